/*
 * Opens a container, checks its directory tables once, then finds, reads and lists the files in
 * it. The unpacked directory block stays in memory and entry records are read straight out of it.
 * A lookup walks a path from the root range, one component at a time, to an entry index, and the
 * reading methods turn that index into bytes from the file, which stays open. Even const methods
 * change shared state, since lookups build hash tables on demand and reads move the file position,
 * so calls on one object must not overlap. The free functions at the end work on one process-wide
 * container.
 */
#include "TPackedContainer.h"

#include "TCodePage.h"
#include "TComprStream.h"
#include "TRegularFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>
#include <zlib.h>

namespace discbook {

namespace {

using H = ContainerHeader;

// Puts the number together byte by byte, so p need not be aligned. Going through unsigned char
// keeps a byte of 0x80 or more from spreading its sign over the higher bits.
qint32 le32(const char* p)
{
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return qint32(quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24);
}

// Deflate cannot expand a byte to more than 1032 bytes, so a size announced beyond that
// is never reached; capping the buffer there keeps a lying header from reserving
// gigabytes.
qint64 inflateCapacity(qint64 storedSize, qint64 announced)
{
    // 100 stored bytes announced as a gigabyte give 100 * 1032 + 1024 = 104224 bytes.
    return std::min(announced, storedSize * 1032 + 1024);
}

// Stored bytes are read, and unpacked bytes gathered, this many at a time.
constexpr qint64 kPartBytes = 256 * 1024;

// Unpacks the zlib stream of storedSize bytes at the file's position, reading it a part at a
// time, and hands the unpacked bytes to take a part of at most partSize bytes at a time, until
// the stream ends or take returns false. False when the file ends early, the stream is
// damaged, or it unpacks to more than limit bytes.
bool inflateParts(QFile& file, qint64 storedSize, qint64 limit, qint64 partSize,
                  const std::function<bool(const char* part, qint64 size)>& take)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    // No larger than the stream needs, and at least one byte even when storedSize is 0.
    std::vector<char> in(size_t(std::clamp<qint64>(storedSize, 1, kPartBytes)));
    std::vector<char> out(size_t(std::max<qint64>(partSize, 1)));
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    qint64 left = storedSize;
    qint64 total = 0;
    bool ok = false;
    for (int rc = Z_OK; rc != Z_STREAM_END;) {
        // Input is refilled only when zlib has used it up, and never past storedSize, because the
        // bytes after it belong to something else.
        if (zs.avail_in == 0) {
            const qint64 got = left > 0 ? file.read(in.data(), std::min<qint64>(qint64(in.size()), left)) : 0;
            if (got <= 0)
                break;  // the stream does not end within its stored bytes
            left -= got;
            zs.next_in = reinterpret_cast<Bytef*>(in.data());
            zs.avail_in = uInt(got);
        }
        rc = inflate(&zs, Z_NO_FLUSH);
        // Z_BUF_ERROR is not damage: it says that no progress was possible with the present
        // buffers, and the next round supplies more input.
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            break;
        const qint64 produced = qint64(out.size()) - zs.avail_out;
        // A part is handed over only when the buffer is full or the stream has ended, so each part
        // but the last has the full size.
        if (produced > 0 && (zs.avail_out == 0 || rc == Z_STREAM_END)) {
            total += produced;
            // Tested before the part is handed over, so take is not given a part that goes past
            // limit.
            if (total > limit)
                break;
            // Stopping at the taker's wish counts as success; the rest of the stream is neither
            // unpacked nor checked.
            if (!take(out.data(), produced)) {
                ok = true;
                break;
            }
            zs.next_out = reinterpret_cast<Bytef*>(out.data());
            zs.avail_out = uInt(out.size());
        }
        ok = rc == Z_STREAM_END;
    }
    // The loop is left by break rather than return so that zlib's state is released here.
    inflateEnd(&zs);
    return ok;
}

// The whole unpacked stream in out (see inflateParts).
bool inflateWhole(QFile& file, qint64 storedSize, qint64 limit, QByteArray& out)
{
    const qint64 capacity = inflateCapacity(storedSize, limit);
    if (capacity < 0 || capacity > std::numeric_limits<qint32>::max())
        return false;
    out.clear();
    // Reserved at once, so that appending the parts does not keep moving the bytes gathered so
    // far.
    out.reserve(qsizetype(capacity));
    return inflateParts(file, storedSize, limit, kPartBytes, [&out](const char* part, qint64 size) {
        out.append(part, qsizetype(size));
        return true;
    });
}

// Copies a name out of its fixed-width field. The search stops at the field's end because a name
// of full length has no NUL.
QByteArray entryName(const char* field)
{
    const void* nul = std::memchr(field, 0, H::kNameSize);
    const int length = nul ? int(static_cast<const char*>(nul) - field) : H::kNameSize;
    return QByteArray(field, length);
}

// Gives a byte the form used in stored names: a slash becomes a backslash, small letters become
// capitals. In Windows-1251 the main Cyrillic capitals lie 0x20 below their small letters, so 0xE0
// becomes 0xC0.
inline char normalizedByte(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u == '/')
        return '\\';
    if (u >= 'a' && u <= 'z')
        return char(u - 0x20);
    if (u >= 0xE0)  // cp1251 а–я; ё (0xB8) stays as it is
        return char(u - 0x20);
    return c;
}

}  // namespace

// --- opening -------------------------------------------------------------------------

bool TPackedContainer::open(const QString& nativePath)
{
    // The previous container goes first, so a missing file returns false with nothing open rather
    // than with the old one still in use.
    close();
    const QFileInfo info(nativePath);
    if (!info.exists())
        return false;
    // Set before the first check, because fail puts the path into its message.
    m_path = nativePath;
    try {
        if (info.isDir())
            fail(QStringLiteral("it is a folder"));
        // A pipe would block the open; the container is read in parts, so its size is free.
        if (!TRegularFile::isRegular(nativePath, std::numeric_limits<qint64>::max()))
            fail(QStringLiteral("not a regular file (a device, pipe or socket)"));
        m_file.setFileName(nativePath);
        if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            fail(m_file.errorString());
        load();
    } catch (...) {
        // Empties a half-loaded container before the error travels on, so later lookups find
        // nothing instead of tables that were only partly checked.
        close();
        throw;
    }
    return true;
}

// Returns to the state before any open. The base is cleared as well, and open calls this first, so
// setBase has to come after open.
void TPackedContainer::close()
{
    m_file.close();
    m_path.clear();
    m_ranges.clear();
    m_directory.clear();
    // It points into m_directory, so the two have to be dropped together.
    m_entryTable = nullptr;
    m_entryCount = 0;
    m_rangeSlot.clear();
    m_rangeIndex.clear();
    m_slotOfSpan.clear();
    m_hashBudget = 0;
    m_reserved = 0;
    m_rootRange = 0;
    m_dataBase = 0;
    m_base.clear();
    m_baseMatchable = true;
}

// Does not return: the checks that call it carry on without an else and rely on the throw.
void TPackedContainer::fail(const QString& reason) const
{
    throw EContainerError(
        QStringLiteral("The container \"%1\" cannot be read: %2").arg(m_path, reason).toStdString());
}

void TPackedContainer::load()
{
    const qint64 fileSize = m_file.size();
    char header[H::kHeaderSize];
    if (m_file.read(header, H::kHeaderSize) != H::kHeaderSize)
        fail(QStringLiteral("the header is cut short"));
    // Unmasked, 600 and 400 mean a block of 400 bytes in the file that unpacks to 1000.
    const qint32 extra = qint32(quint32(le32(header)) ^ H::kMaskA);
    const qint32 stored = qint32(quint32(le32(header + 4)) ^ H::kMaskB);
    if (extra < 0 || stored < 0)
        fail(QStringLiteral("the header holds a negative directory size"));
    // Compared with the real file size before any buffer is made, so the header cannot ask for a
    // block longer than the file.
    if (H::kHeaderSize + qint64(stored) > fileSize)
        fail(QStringLiteral("the directory block runs past the end of the file"));
    const qint64 unpacked = qint64(stored) + extra;

    // Nothing saved means that the block was stored raw.
    if (extra == 0) {
        m_directory = QByteArray(stored, Qt::Uninitialized);
        if (m_file.read(m_directory.data(), stored) != stored)
            fail(QStringLiteral("the directory block is cut short"));
    } else if (!inflateWhole(m_file, stored, unpacked, m_directory)) {
        fail(QStringLiteral("the directory block does not unpack"));
    }

    readTables();
    // Offsets of file entries count from here, the first byte after the stored directory block.
    m_dataBase = H::kHeaderSize + qint64(stored);
}

// Everything a later lookup or read relies on is checked here, once, so that those can
// index the tables without further tests. The entries are checked where they lie in the
// block: nothing is copied or allocated per entry.
void TPackedContainer::readTables()
{
    const QByteArray& block = m_directory;
    // The tests use the size the block really came out with, not the one the header announced.
    if (block.size() < H::kDirectoryPrologue)
        fail(QStringLiteral("the directory block is too short"));
    const char* p = block.constData();
    const qint32 rangeCount = le32(p);
    const qint32 entryCount = le32(p + 4);
    m_reserved = le32(p + 8);
    m_rootRange = le32(p + 12);
    if (rangeCount < 0 || entryCount < 0)
        fail(QStringLiteral("negative table sizes"));
    // Worked out in 64 bits, since a large count times the record size could overflow 32 bits and
    // slip through the test below.
    const qint64 rangeBytes = qint64(rangeCount) * H::kRangeRecordSize;
    const qint64 entryBytes = qint64(entryCount) * H::kEntryRecordSize;
    if (H::kDirectoryPrologue + rangeBytes + entryBytes > block.size())
        fail(QStringLiteral("the tables are larger than the directory block"));
    if (m_rootRange < 0 || m_rootRange >= rangeCount)
        fail(QStringLiteral("the root range %1 does not exist").arg(m_rootRange));

    m_ranges.resize(size_t(rangeCount));
    const char* r = p + H::kDirectoryPrologue;
    for (qint32 i = 0; i < rangeCount; ++i, r += H::kRangeRecordSize) {
        RangeRecord& range = m_ranges[size_t(i)];
        range.firstEntry = le32(r);
        range.entryCount = le32(r + 4);
        // A range with no entries may hold any firstEntry: users of a range test its count before
        // touching its entries. For the others, the bound also lets later loops add the two
        // numbers in 32 bits.
        if (range.entryCount > 0
            && (range.firstEntry < 0 || qint64(range.firstEntry) + range.entryCount > entryCount))
            fail(QStringLiteral("range %1 lies outside the entry table").arg(i));
    }

    // The loop has moved r past the last range, to the first entry record. The pointer goes into
    // the block's own bytes, so m_directory must not change while the container is open.
    m_entryTable = r;
    m_entryCount = entryCount;
    for (qint32 i = 0; i < entryCount; ++i) {
        const char* e = entryField(i);
        // After the 64-byte name come the offset at 64, the stored size at 68, the unpacked size
        // at 72 and the kind at 76. A folder's offset is a range index and is checked as one.
        const qint32 offset = le32(e + 64);
        const qint32 kind = le32(e + 76);
        if (kind == H::kKindDirectory && (offset < 0 || offset >= rangeCount))
            fail(QStringLiteral("directory entry %1 names the missing range %2").arg(i).arg(offset));
        if (kind == H::kKindFile && (offset < 0 || le32(e + 68) < 0 || le32(e + 72) < 0))
            fail(QStringLiteral("file entry %1 has a negative offset or size").arg(i));
    }
    m_rangeSlot.assign(m_ranges.size(), kNotHashed);
    // Ranges of a well-formed container never overlap, so hashing every range costs one
    // insert per entry. A crafted one can make thousands of ranges cover the same long
    // run; beyond this budget those ranges are scanned instead.
    m_hashBudget = 2 * qint64(entryCount) + 65536;
}

// Makes no bounds test: index must be from 0 to m_entryCount - 1.
const char* TPackedContainer::entryField(int index) const
{
    return m_entryTable + qint64(index) * H::kEntryRecordSize;
}

// The name of an entry as stored, pointing into the directory block (no copy).
QByteArray TPackedContainer::nameAt(int index) const
{
    const char* field = entryField(index);
    const void* nul = std::memchr(field, 0, H::kNameSize);
    const int length = nul ? int(static_cast<const char*>(nul) - field) : H::kNameSize;
    // Shares the bytes of the directory block, so the name is good only while the container stays
    // open.
    return QByteArray::fromRawData(field, length);
}

qint32 TPackedContainer::kindAt(int index) const
{
    return le32(entryField(index) + 76);
}

// Unlike nameAt, this copies the name, so the record may outlive the container. The index must
// already be in range.
EntryRecord TPackedContainer::entry(int index) const
{
    const char* e = entryField(index);
    EntryRecord record;
    record.name = entryName(e);
    record.offset = le32(e + 64);
    record.storedSize = le32(e + 68);
    record.unpackedSize = le32(e + 72);
    record.kind = le32(e + 76);
    return record;
}

// The lookup table of a range, hashed on the first lookup that passes through it.
int TPackedContainer::rangeSlot(int range) const
{
    // Holds kNotHashed until the first lookup, then either an index into m_rangeIndex or kScanned,
    // which makes findInRange go through the entries one by one.
    int& slot = m_rangeSlot[size_t(range)];
    if (slot != kNotHashed)
        return slot;
    // Set through the reference before the early returns, so the decision is made once per range.
    slot = kScanned;
    const RangeRecord& r = m_ranges[size_t(range)];
    if (r.entryCount <= 0)
        return slot;
    // Ranges with the same first entry and count share one table. The key holds both numbers:
    // first entry 2 with count 3 gives 0x0000000200000003.
    const quint64 span = quint64(quint32(r.firstEntry)) << 32 | quint32(r.entryCount);
    const auto known = m_slotOfSpan.constFind(span);
    if (known != m_slotOfSpan.constEnd())
        return slot = *known;
    // The budget only shrinks while a container is open. A range too large for the remainder is
    // scanned from then on, though a smaller one may still be hashed.
    if (r.entryCount > m_hashBudget)
        return slot;
    m_hashBudget -= r.entryCount;
    QHash<QByteArray, int> names;
    names.reserve(r.entryCount);
    for (qint32 k = r.firstEntry; k < r.firstEntry + r.entryCount; ++k) {
        // The keys are views into the directory block, not copies, so the tables must not be used
        // after the block is gone.
        const QByteArray name = nameAt(k);
        if (!names.contains(name))  // the first of a name wins, whatever its kind
            names.insert(name, k);
    }
    // Taken before the push below, which puts the table at exactly this index.
    slot = int(m_rangeIndex.size());
    m_slotOfSpan.insert(span, slot);
    m_rangeIndex.push_back(std::move(names));
    return slot;
}

// --- names and lookup ----------------------------------------------------------------

void TPackedContainer::setBase(const QByteArray& prefix)
{
    m_base = normalized(prefix);
    // A longer base is kept but not matched, and paths are then looked up whole.
    m_baseMatchable = m_base.size() <= H::kMaxBaseLength;
}

void TPackedContainer::normalize(char* bytes, int length)
{
    if (!bytes)
        return;
    for (int i = 0; i < length; ++i)
        bytes[i] = normalizedByte(bytes[i]);
}

QByteArray TPackedContainer::normalized(QByteArray path)
{
    // The path came by value and data() detaches it, so the caller's bytes stay as they were.
    normalize(path.data(), int(std::min<qsizetype>(path.size(), std::numeric_limits<int>::max())));
    return path;
}

// Gives the index of the entry called name, or -1. The comparison is byte for byte, so name has to
// be normalised already, as findFile does with the whole path.
int TPackedContainer::findInRange(const QByteArray& name, int range, int kind) const
{
    if (range < 0 || size_t(range) >= m_ranges.size())
        return -1;
    const RangeRecord& r = m_ranges[size_t(range)];
    if (r.entryCount <= 0)
        return -1;
    int found = -1;
    const int slot = rangeSlot(range);
    if (slot >= 0) {
        found = m_rangeIndex[size_t(slot)].value(name, -1);
    } else {
        for (qint32 k = r.firstEntry; k < r.firstEntry + r.entryCount; ++k) {
            if (nameAt(k) == name) {
                found = k;
                break;
            }
        }
    }
    // The kind is tested after the name, so the first entry of a name hides later ones: if that is
    // a folder, asking for a file of the same name gives -1.
    if (found < 0 || kindAt(found) != kind)
        return -1;
    return found;
}

// With the base D:\BOOK, the path d:/book/pics/a.bmp becomes D:\BOOK\PICS\A.BMP; the base and one
// backslash are skipped, PICS is looked up as a folder in the root range, and A.BMP as a file in
// the range PICS names.
int TPackedContainer::findFile(const QByteArray& path) const
{
    if (m_ranges.empty() || path.size() > H::kMaxPathLength)
        return -1;
    // The length test above keeps the copy inside this buffer.
    char buffer[H::kMaxPathLength];
    const int length = int(path.size());
    std::memcpy(buffer, path.constData(), size_t(length));
    normalize(buffer, length);

    int pos = 0;
    // A path that does not begin with the base is looked up from the root as it stands. The sizes
    // are compared first, so memcmp stays within the bytes copied.
    if (m_baseMatchable && m_base.size() <= length
        && std::memcmp(buffer, m_base.constData(), size_t(m_base.size())) == 0)
        pos = int(m_base.size());
    // One leading separator is skipped; a second one makes an empty component, which ends the
    // search with -1, as does a separator at the end of the path.
    if (pos < length && buffer[pos] == '\\')
        ++pos;

    int range = m_rootRange;
    for (;;) {
        const void* sep = std::memchr(buffer + pos, '\\', size_t(length - pos));
        const int end = sep ? int(static_cast<const char*>(sep) - buffer) : length;
        const int componentLength = end - pos;
        if (componentLength == 0 || componentLength > H::kMaxComponentLength)
            return -1;
        const QByteArray component = QByteArray::fromRawData(buffer + pos, componentLength);
        if (!sep)
            return findInRange(component, range, H::kKindFile);
        const int dir = findInRange(component, range, H::kKindDirectory);
        if (dir < 0)
            return -1;
        // A folder's offset is its range, checked when the tables were read. Folders that point
        // back at an ancestor cannot keep this loop running, since each step uses up part of the
        // path.
        range = le32(entryField(dir) + 64);
        pos = end + 1;
    }
}

// --- reading and listing -------------------------------------------------------------

// Where entry index's stored bytes begin, the file positioned there; throws EFOpenError
// when they cannot be reached. False when the entry is not a file.
bool TPackedContainer::seekEntry(int index, EntryRecord& e) const
{
    // The index comes from the caller and is tested here, because entry does not test it.
    if (index < 0 || index >= m_entryCount)
        return false;
    e = entry(index);
    if (e.kind != H::kKindFile)
        return false;
    // Both sizes are tested before readEntry makes a buffer from them.
    if (e.unpackedSize > TRegularFile::kMaxBytes || e.storedSize > TRegularFile::kMaxBytes)
        failEntry(e, QStringLiteral("the file is larger than %1 MiB").arg(TRegularFile::kMaxBytes / (1024 * 1024)));
    const qint64 start = m_dataBase + e.offset;
    // The tables were not compared with the length of the data area at opening, so the end of the
    // entry is tested on each read.
    if (!m_file.isOpen() || start + e.storedSize > m_file.size())
        failEntry(e, QStringLiteral("the container is cut short"));
    if (!m_file.seek(start))
        failEntry(e, QStringLiteral("its bytes cannot be reached"));
    return true;
}

void TPackedContainer::failEntry(const EntryRecord& e, const QString& reason) const
{
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\" of the container \"%2\": %3")
                          .arg(TCodePage::toUnicode(e.name), m_path, reason)
                          .toStdString());
}

// Returns 0 with the stream filled, or -1 when index names no file; data that is cut short or does
// not unpack throws.
int TPackedContainer::readEntry(int index, TComprStream& stream) const
{
    EntryRecord e;
    if (!seekEntry(index, e))
        return -1;
    // Equal sizes mean raw bytes, as the writer keeps a packed form only when it is strictly
    // smaller.
    if (e.storedSize == e.unpackedSize) {
        QByteArray stored(e.storedSize, Qt::Uninitialized);
        if (m_file.read(stored.data(), e.storedSize) != e.storedSize)
            failEntry(e, QStringLiteral("the container is cut short"));
        stream.setBytes(std::move(stored));
        return 0;
    }
    QByteArray unpacked;
    if (!inflateWhole(m_file, e.storedSize, e.unpackedSize, unpacked))
        failEntry(e, QStringLiteral("its bytes do not unpack"));
    // Reached only when unpacking succeeded, so after a failure the stream keeps what it had.
    stream.setBytes(std::move(unpacked));
    return 0;
}

// Works like readEntry, but holds a part at a time instead of the whole entry. When take returns
// false the reading stops, and the result is still 0.
int TPackedContainer::readEntryParts(int index, qint64 partSize,
                                     const std::function<bool(const char* part, qint64 size)>& take) const
{
    EntryRecord e;
    if (!seekEntry(index, e))
        return -1;
    if (e.storedSize != e.unpackedSize) {
        // Damage may show only after some parts were handed over, so a caller has to be ready to
        // drop what it took when this throws.
        if (!inflateParts(m_file, e.storedSize, e.unpackedSize, partSize, take))
            failEntry(e, QStringLiteral("its bytes do not unpack"));
        return 0;
    }
    // An entry of 100 bytes read with a partSize of 4096 gets a 100-byte buffer. An empty one gets
    // a single byte, and take is not called for it.
    std::vector<char> part(size_t(std::clamp<qint64>(e.storedSize, 1, std::max<qint64>(partSize, 1))));
    for (qint64 left = e.storedSize; left > 0;) {
        // A read may give fewer bytes than asked; the loop goes on with the rest.
        const qint64 got = m_file.read(part.data(), std::min<qint64>(qint64(part.size()), left));
        if (got <= 0)
            failEntry(e, QStringLiteral("the container is cut short"));
        left -= got;
        if (!take(part.data(), got))
            break;
    }
    return 0;
}

// Gives paths from the root, without the base, in table order, going down into a folder where its
// entry is met.
QList<QByteArray> TPackedContainer::listFiles() const
{
    QList<QByteArray> out;
    if (m_ranges.empty())
        return out;
    // Walked with an explicit stack and each range at most once: a crafted directory can
    // nest deeper than the call stack allows, point back at an ancestor, or share one
    // range between many directories.
    struct Frame {
        qint32 next;
        qint32 end;
        // Path of the folder with its closing backslash, empty for the root.
        QByteArray prefix;
    };
    std::vector<char> visited(m_ranges.size(), 0);
    std::vector<Frame> stack;
    auto enter = [&](int range, QByteArray prefix) {
        // Marked on entering and not unmarked, so a range shared by two folders is listed only
        // under the first one reached.
        visited[size_t(range)] = 1;
        const RangeRecord& r = m_ranges[size_t(range)];
        if (r.entryCount > 0)
            stack.push_back({r.firstEntry, r.firstEntry + r.entryCount, std::move(prefix)});
    };
    enter(m_rootRange, QByteArray());
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.end) {
            stack.pop_back();
            continue;
        }
        const int index = top.next++;
        const QByteArray name = nameAt(index);
        // A name that begins with a dot is left out, with all below it if it is a folder, though
        // findFile can still find it.
        if (name.isEmpty() || name.startsWith('.'))
            continue;
        QByteArray path = top.prefix + name;
        if (kindAt(index) == H::kKindDirectory) {
            path += '\\';
            const qint32 range = le32(entryField(index) + 64);
            // A folder path already at the limit leaves no room for a name below it. Together with
            // the test on files, this keeps out paths that findFile would refuse as too long. The
            // call may move the stack's frames, so top must not be used after it.
            if (path.size() < H::kMaxPathLength && !visited[size_t(range)])
                enter(range, std::move(path));
        } else if (path.size() <= H::kMaxPathLength) {
            out.append(std::move(path));
        }
    }
    return out;
}

// --- the process-wide container ------------------------------------------------------

TPackedContainer& Container()
{
    static TPackedContainer container;
    return container;
}

// Gives 0 for a missing file too: the process-wide container is then empty and lookups return -1.
// A file that cannot be read as a container throws.
int OpenContainer(const QString& nativePath)
{
    Container().open(nativePath);
    return 0;
}

int SetContainerBase(const QByteArray& text)
{
    Container().setBase(text);
    return 0;
}

void NormalizeContainerPath(char* bytes, int length)
{
    TPackedContainer::normalize(bytes, length);
}

// The index belongs to the container open now; after another OpenContainer it has to be looked up
// again.
int FindContainerFile(const QByteArray& path)
{
    return Container().findFile(path);
}

int FindEntryInRange(const QByteArray& name, int range, int kind)
{
    return Container().findInRange(name, range, kind);
}

int ReadContainerEntry(int index, TComprStream& stream)
{
    return Container().readEntry(index, stream);
}

}  // namespace discbook
