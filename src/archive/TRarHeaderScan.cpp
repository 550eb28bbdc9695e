/*
 * Reads the block headers of a RAR file one after another and collects what they say, jumping over
 * the packed data. The bytes come from a file or from memory behind one small interface, and the
 * leading marker picks the walk for the older layout or for RAR 5. Each walk reads a header, fills
 * the result and moves on by header size plus data size. On bad sizes or a cut file it just
 * returns, so the parts found so far stay and complete remains false.
 */
#include "TRarHeaderScan.h"

#include <QFile>
#include <QtEndian>

namespace discbook {

namespace {

const QByteArray kRar4Marker("Rar!\x1A\x07\x00", 7);
const QByteArray kRar5Marker("Rar!\x1A\x07\x01\x00", 8);

// RAR 4 block types and flags.
const quint8 kRar4Archive = 0x73, kRar4File = 0x74, kRar4Service = 0x7A, kRar4End = 0x7B;
const quint16 kRar4MainVolume = 0x0001, kRar4MainSolid = 0x0008, kRar4MainNewNumbering = 0x0010,
              kRar4MainEncrypted = 0x0080;
// The three directory bits count only together: 0x00E0 marks a folder, while 0x00C0 has just two
// of them and is taken as a file.
const quint16 kRar4SplitBefore = 0x0001, kRar4SplitAfter = 0x0002, kRar4Password = 0x0004, kRar4Solid = 0x0010,
              kRar4Directory = 0x00E0, kRar4Large = 0x0100, kRar4Unicode = 0x0200, kRar4LongBlock = 0x8000;
const quint16 kRar4EndMoreVolumes = 0x0001;
const int kRar4FileFixed = 32;  // the file header up to the name

// RAR 5 header types and flags.
const quint64 kRar5Main = 1, kRar5File = 2, kRar5Service = 3, kRar5Encryption = 4, kRar5End = 5;
const quint64 kRar5HasExtra = 0x0001, kRar5HasData = 0x0002, kRar5SplitBefore = 0x0008, kRar5SplitAfter = 0x0010;
const quint64 kRar5ArchiveVolume = 0x0001, kRar5ArchiveSolid = 0x0004;
const quint64 kRar5FileDirectory = 0x0001, kRar5FileTime = 0x0002, kRar5FileCrc = 0x0004;
const quint64 kRar5SolidCompression = 0x0040;
const quint64 kRar5ExtraEncryption = 0x01;
const quint64 kRar5EndMoreVolumes = 0x0001;
const qint64 kRar5MaxHeader = 2 * 1024 * 1024;  // the header size takes at most three bytes

// Bytes at positions of a file or of memory.
class TSource {
public:
    virtual ~TSource() = default;
    virtual qint64 size() const = 0;
    // Up to length bytes at position (fewer at the end).
    virtual QByteArray read(qint64 position, qint64 length) = 0;
};

class TMemorySource : public TSource {
public:
    explicit TMemorySource(const QByteArray& bytes) : m_bytes(bytes) {}
    qint64 size() const override { return m_bytes.size(); }
    QByteArray read(qint64 position, qint64 length) override { return m_bytes.mid(position, length); }

private:
    // A reference, not a copy, so the bytes must outlive the source; in ScanBytes they do, as both
    // last for the whole walk.
    const QByteArray& m_bytes;
};

class TFileSource : public TSource {
public:
    explicit TFileSource(const QString& path) : m_file(path) { m_file.open(QIODevice::ReadOnly); }
    bool isOpen() const { return m_file.isOpen(); }
    qint64 size() const override { return m_file.size(); }
    QByteArray read(qint64 position, qint64 length) override
    {
        if (!m_file.seek(position))
            return QByteArray();
        return m_file.read(length);
    }

private:
    QFile m_file;
};

quint16 le16(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 le32(const QByteArray& b, int at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// A cursor over one header's bytes that reads RAR 5's variable-length numbers; a read
// past the end sets failed.
struct TFields {
    // Referenced, not copied: the header bytes must stay alive and unchanged while the cursor is
    // in use.
    const QByteArray& bytes;
    qint64 at = 0;
    // Stays set once a read has failed, and a failed read gives zero or nothing, so callers can
    // read several fields and test once at the end.
    bool failed = false;

    // Seven bits a byte, lowest group first, with the top bit saying that another byte follows:
    // 0xAC 0x02 gives 0x2C + (2 << 7) = 300. A tenth byte that still asks for more fails the read.
    quint64 vint()
    {
        quint64 value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= bytes.size()) {
                failed = true;
                return 0;
            }
            const quint8 byte = quint8(bytes.at(int(at++)));
            value |= quint64(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                return value;
        }
        failed = true;
        return 0;
    }
    quint32 u32()
    {
        if (at + 4 > bytes.size()) {
            failed = true;
            return 0;
        }
        const quint32 value = le32(bytes, int(at));
        at += 4;
        return value;
    }
    QByteArray take(quint64 length)
    {
        // Compared with the bytes left, not as at + length, which a huge stored length could
        // overflow.
        if (length > quint64(bytes.size() - at)) {
            failed = true;
            return QByteArray();
        }
        const QByteArray value = bytes.mid(int(at), int(length));
        at += qint64(length);
        return value;
    }
};

// False once the limit is reached; both walks then return without setting complete.
bool addPart(TRarHeaderScan::RScan& scan, TRarHeaderScan::RPart part)
{
    if (scan.parts.size() >= TRarHeaderScan::kMaxParts)
        return false;
    scan.parts.append(std::move(part));
    return true;
}

// One file header of the older layout; false when it does not hold together.
bool rar4FilePart(const QByteArray& header, quint16 flags, TRarHeaderScan::RPart& part, qint64& packed)
{
    if (header.size() < kRar4FileFixed)
        return false;
    packed = le32(header, 7);
    part.unpackedSize = le32(header, 11);
    part.crc = le32(header, 16);
    part.hasCrc = true;
    const int nameSize = le16(header, 26);
    int nameAt = kRar4FileFixed;
    // Large files keep the high halves of both sizes in eight more bytes before the name, so the
    // name moves from 32 to 40. With a low half of 5 and a high half of 1 the packed size is
    // 4294967301.
    if (flags & kRar4Large) {
        if (header.size() < kRar4FileFixed + 8)
            return false;
        packed |= qint64(le32(header, 32)) << 32;
        part.unpackedSize |= qint64(le32(header, 36)) << 32;
        nameAt += 8;
    }
    // A high half with its top bit set makes packed negative, which would send the walk backwards.
    if (nameAt + nameSize > header.size() || packed < 0)
        return false;
    part.name = header.mid(nameAt, nameSize);
    // A Unicode name follows the OEM one after a zero byte.
    if (flags & kRar4Unicode) {
        const int zero = part.name.indexOf('\0');
        if (zero >= 0)
            part.name.truncate(zero);
    }
    part.splitBefore = flags & kRar4SplitBefore;
    part.splitAfter = flags & kRar4SplitAfter;
    part.encrypted = flags & kRar4Password;
    part.solid = flags & kRar4Solid;
    part.folder = (flags & kRar4Directory) == kRar4Directory;
    return true;
}

void scanRar4(TSource& source, TRarHeaderScan::RScan& scan)
{
    scan.format = TRarHeaderScan::EFormat::Rar4;
    qint64 position = kRar4Marker.size();
    while (position + 7 <= source.size()) {
        const QByteArray base = source.read(position, 7);
        if (base.size() < 7)
            return;
        const quint8 type = quint8(base.at(2));
        const quint16 flags = le16(base, 3);
        const int size = le16(base, 5);
        // The size counts the seven base bytes too, so a smaller one is broken, and zero could
        // keep the walk on the same spot for good.
        if (size < 7)
            return;
        qint64 added = 0;
        if (type == kRar4Archive) {
            scan.volume = flags & kRar4MainVolume;
            scan.solid = flags & kRar4MainSolid;
            scan.newNumbering = flags & kRar4MainNewNumbering;
            scan.encryptedHeaders = flags & kRar4MainEncrypted;
            if (scan.encryptedHeaders)
                return;  // the rest cannot be read without the password
        } else if (type == kRar4File || type == kRar4Service) {
            // A service block is parsed like a file, for its packed size, but is not listed. A
            // file part is stored before its data is checked against the file size, so a volume
            // cut within the data still lists it.
            TRarHeaderScan::RPart part;
            if (!rar4FilePart(source.read(position, size), flags, part, added))
                return;
            if (type == kRar4File && !addPart(scan, std::move(part)))
                return;
        } else if (type == kRar4End) {
            scan.complete = true;
            scan.moreVolumes = flags & kRar4EndMoreVolumes;
            return;
        } else if (flags & kRar4LongBlock) {
            // The data size follows the base header; a file cut before it ends the walk.
            const QByteArray block = size < 11 ? QByteArray() : source.read(position, 11);
            if (block.size() < 11)
                return;
            added = le32(block, 7);
        }
        // A block whose data would end past the file leaves no header after it.
        if (added > source.size() - position - size)
            return;
        position += size + added;
    }
}

bool rar5Encrypted(const QByteArray& header, qint64 extraStart)
{
    TFields extra{header, extraStart};
    while (extra.at < header.size()) {
        const quint64 size = extra.vint();
        // A record's size counts from its type on, so the next record starts that many bytes after
        // this position, however much of this one was read.
        const qint64 recordStart = extra.at;
        const quint64 type = extra.vint();
        if (extra.failed)
            return false;
        if (type == kRar5ExtraEncryption)
            return true;
        if (size > quint64(header.size() - recordStart))
            return false;
        extra.at = recordStart + qint64(size);
    }
    return false;
}

// The fields have no fixed positions, so they must be read in stored order, the unused ones too.
// Whether the file is split comes from the flags of the block, not from those of the file.
bool rar5FilePart(TFields& fields, quint64 headerFlags, qint64 extraSize, TRarHeaderScan::RPart& part)
{
    const quint64 fileFlags = fields.vint();
    part.unpackedSize = qint64(fields.vint());
    fields.vint();  // attributes
    if (fileFlags & kRar5FileTime)
        fields.u32();
    if (fileFlags & kRar5FileCrc) {
        part.crc = fields.u32();
        part.hasCrc = true;
    }
    const quint64 compression = fields.vint();
    fields.vint();  // host system
    part.name = fields.take(fields.vint());
    if (fields.failed)
        return false;
    part.folder = fileFlags & kRar5FileDirectory;
    part.solid = compression & kRar5SolidCompression;
    part.splitBefore = headerFlags & kRar5SplitBefore;
    part.splitAfter = headerFlags & kRar5SplitAfter;
    // The extra area is the tail of the header: with 60 header bytes and 20 extra ones it starts
    // at 40. It is searched only when it begins at or after the end of the fields just read.
    const qint64 extraStart = fields.bytes.size() - extraSize;
    part.encrypted = extraSize > 0 && extraStart >= fields.at && rar5Encrypted(fields.bytes, extraStart);
    return true;
}

void scanRar5(TSource& source, TRarHeaderScan::RScan& scan)
{
    scan.format = TRarHeaderScan::EFormat::Rar5;
    scan.newNumbering = true;  // RAR 5 volumes are always named "name.partN.rar"
    qint64 position = kRar5Marker.size();
    while (position + 5 <= source.size()) {
        const QByteArray lead = source.read(position + 4, 3);
        TFields sizeField{lead};
        const quint64 headerSize = sizeField.vint();
        if (sizeField.failed || headerSize == 0 || headerSize > quint64(kRar5MaxHeader))
            return;
        // The stored size counts from behind the size field: for a block at 8 with a one-byte size
        // field of 13, the header runs from 13 up to 26, and the next block starts at 26 plus the
        // data size.
        const qint64 headerStart = position + 4 + sizeField.at;
        const QByteArray header = source.read(headerStart, qint64(headerSize));
        if (header.size() != qint64(headerSize))
            return;
        TFields fields{header};
        const quint64 type = fields.vint();
        const quint64 flags = fields.vint();
        const quint64 extraSize = (flags & kRar5HasExtra) ? fields.vint() : 0;
        const quint64 dataSize = (flags & kRar5HasData) ? fields.vint() : 0;
        // Capping the data size by the source size keeps the sum for the next position from
        // overflowing; data that runs past the end just ends the loop.
        if (fields.failed || extraSize > headerSize || dataSize > quint64(source.size()))
            return;
        if (type == kRar5Main) {
            const quint64 archiveFlags = fields.vint();
            scan.volume = archiveFlags & kRar5ArchiveVolume;
            scan.solid = archiveFlags & kRar5ArchiveSolid;
        } else if (type == kRar5File || type == kRar5Service) {
            TRarHeaderScan::RPart part;
            if (!rar5FilePart(fields, flags, qint64(extraSize), part))
                return;
            if (type == kRar5File && !addPart(scan, std::move(part)))
                return;
        } else if (type == kRar5Encryption) {
            scan.encryptedHeaders = true;
            return;
        } else if (type == kRar5End) {
            scan.complete = true;
            scan.moreVolumes = fields.vint() & kRar5EndMoreVolumes;
            return;
        }
        position = headerStart + qint64(headerSize) + qint64(dataSize);
    }
}

TRarHeaderScan::RScan scanSource(TSource& source)
{
    TRarHeaderScan::RScan scan;
    // One read serves both tests: the markers differ in their seventh byte, so a file cannot match
    // both.
    const QByteArray lead = source.read(0, kRar5Marker.size());
    if (lead.startsWith(kRar5Marker))
        scanRar5(source, scan);
    else if (lead.startsWith(kRar4Marker))
        scanRar4(source, scan);
    return scan;
}

}  // namespace

bool TRarHeaderScan::RScan::continues() const
{
    // Once the end block was read, its flag alone decides. Without it, a volume counts as
    // continued when its last part is split after. An archive that is not a volume never
    // continues.
    return volume && (moreVolumes || (!complete && !parts.isEmpty() && parts.last().splitAfter));
}

TRarHeaderScan::RScan TRarHeaderScan::Scan(const QString& nativePath)
{
    TFileSource source(nativePath);
    if (!source.isOpen())
        return RScan();
    return scanSource(source);
}

TRarHeaderScan::RScan TRarHeaderScan::ScanBytes(const QByteArray& bytes)
{
    TMemorySource source(bytes);
    return scanSource(source);
}

}  // namespace discbook
