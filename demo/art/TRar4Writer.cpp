/*
 * Builds RAR 4 archives in memory, with the file data stored uncompressed. Block frames every
 * header with its checksum and size; FileHeader adds one entry's fields and appends its data.
 * Archive joins marker, archive header, entries and end block into one file, while Volumes spreads
 * the same sequence over several, splitting entries where a volume's data allowance runs out. All
 * multi-byte numbers go through Put16 and Put32, which write the low byte first on any machine.
 */
#include "TRar4Writer.h"

#include <QtEndian>

#include <zlib.h>

namespace discbook {

namespace {

const char kMarker[] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
const quint8 kArchiveHeader = 0x73;
const quint8 kFileHeader = 0x74;
const quint8 kEndOfArchive = 0x7B;
const quint16 kEndMoreVolumes = 0x0001;
// Stored data is as long as the original, so the packed size in a header is simply the length of
// the part that follows it.
const quint8 kStoredMethod = 0x30;
const quint8 kVersionToExtract = 20;  // 2.0: stored files need nothing newer
const quint32 kDosDirectory = 0x10;
const quint32 kDosArchive = 0x20;

quint32 Crc32(const QByteArray& bytes)
{
    // The inner call returns zlib's starting value, from which the outer one continues over the
    // bytes.
    return quint32(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

void Put16(QByteArray& out, quint16 value)
{
    char b[2];
    qToLittleEndian(value, b);
    out.append(b, 2);
}

void Put32(QByteArray& out, quint32 value)
{
    char b[4];
    qToLittleEndian(value, b);
    out.append(b, 4);
}

quint32 DefaultAttributes(const TRar4Writer::REntry& entry)
{
    // Unix entries carry an octal file mode including the type bits, other systems DOS attribute
    // bits.
    if (entry.hostOs == TRar4Writer::hoUnix)
        return entry.folder ? 040755 : 0100644;
    return entry.folder ? kDosDirectory : kDosArchive;
}

// Code page 866 for the letters a Russian name uses; ASCII as it is.
char OemChar(QChar c)
{
    const ushort u = c.unicode();
    if (u < 0x80)
        return char(u);
    // Code page 866 keeps these letters in two runs: п (U+043F) becomes 0xAF, but the next letter,
    // р (U+0440), continues at 0xE0.
    if (u >= 0x0410 && u <= 0x043F)  // А..п
        return char(0x80 + (u - 0x0410));
    if (u >= 0x0440 && u <= 0x044F)  // р..я
        return char(0xE0 + (u - 0x0440));
    if (u == 0x0401)  // Ё
        return char(0xF0);
    if (u == 0x0451)  // ё
        return char(0xF1);
    // One question mark per UTF-16 unit, so the OEM name has as many bytes as the QString has
    // units.
    return '?';
}

}  // namespace

// Years count from 1980 and seconds are halved, so odd seconds are rounded down. 07:08:10 gives 7
// << 11 | 8 << 5 | 5 = 0x3905 in the low half. Values out of range are not checked and would run
// into neighbouring fields.
quint32 TRar4Writer::DosTime(int year, int month, int day, int hour, int minute, int second)
{
    const quint32 date = quint32(((year - 1980) << 9) | (month << 5) | day);
    const quint32 time = quint32((hour << 11) | (minute << 5) | (second / 2));
    return (date << 16) | time;
}

QByteArray TRar4Writer::OemName(const QString& name)
{
    QByteArray out;
    out.reserve(name.size());
    for (QChar c : name)
        out.append(OemChar(c));
    return out;
}

// The Unicode form after the OEM name and a zero byte: a high byte shared by the
// characters that use it, then groups of four two-bit operations, each group led by its
// flag byte: 0 a low byte (high byte zero), 1 a low byte with the shared high byte, 2 a
// low and a high byte.
QByteArray TRar4Writer::UnicodeName(const QString& name)
{
    // Taken from the first character at or above U+0100; stays zero if there is none, and then
    // each operation is 0.
    quint8 high = 0;
    for (QChar c : name)
        if (c.unicode() >= 0x100) {
            high = quint8(c.unicode() >> 8);
            break;
        }
    QByteArray out(1, char(high));
    int flagAt = -1;
    for (int i = 0; i < name.size(); ++i) {
        if (i % 4 == 0) {
            // The flag byte is reserved before its group and filled in afterwards, so its position
            // is remembered while the character bytes are appended.
            flagAt = out.size();
            out.append('\0');
        }
        const ushort u = name.at(i).unicode();
        int op = 2;
        if (u < 0x100)
            op = 0;
        else if ((u >> 8) == high)
            op = 1;
        // The first character of a group takes the top two bits. "aЖ" gives 04 10 61 16: shared
        // high byte 04, flags 00 01 00 00, then the low bytes of U+0061 and U+0416.
        out[flagAt] = char(quint8(out[flagAt]) | (op << (6 - 2 * (i % 4))));
        out.append(char(u & 0xFF));
        if (op == 2)
            out.append(char(u >> 8));
    }
    return out;
}

QByteArray TRar4Writer::Block(quint8 type, quint16 flags, const QByteArray& body)
{
    QByteArray header;
    header.append(char(type));
    Put16(header, flags);
    // The 7 counts checksum, type, flags and this size field itself. The total must fit in 16
    // bits, so body may hold at most 65528 bytes.
    Put16(header, quint16(7 + body.size()));
    header.append(body);
    QByteArray block;
    // The low half of the CRC-32 over everything after the checksum field, which is why the header
    // is built separately first.
    Put16(block, quint16(Crc32(header) & 0xFFFF));
    block.append(header);
    return block;
}

QByteArray TRar4Writer::MarkerAndArchiveHeader(quint16 archiveFlags)
{
    QByteArray out(kMarker, sizeof kMarker);
    out.append(Block(kArchiveHeader, archiveFlags, QByteArray(6, '\0')));
    return out;
}

// part is the data placed in this volume and fullSize the length of the whole file; the two differ
// when an entry is split.
QByteArray TRar4Writer::FileHeader(const REntry& entry, quint16 flags, const QByteArray& part, quint32 crc,
                                   qint64 fullSize)
{
    // A raw name is written byte for byte, and unicodeName then has no effect.
    QByteArray name = entry.rawName;
    if (name.isEmpty()) {
        name = OemName(entry.name);
        if (entry.unicodeName) {
            name += '\0' + UnicodeName(entry.name);
            flags |= fhUnicode;
        }
    }
    if (entry.folder)
        flags |= fhDirectory;
    QByteArray body;
    Put32(body, quint32(part.size()));
    Put32(body, quint32(fullSize));
    body.append(char(entry.hostOs));
    // Inverting the bits guarantees a stored value that differs from crc.
    Put32(body, entry.wrongCrc ? ~crc : crc);
    Put32(body, entry.dosTime);
    body.append(char(kVersionToExtract));
    body.append(char(kStoredMethod));
    Put16(body, quint16(name.size()));
    Put32(body, entry.attributes ? entry.attributes : DefaultAttributes(entry));
    body.append(name);
    // The data follows the finished block, so neither the header's size nor its checksum includes
    // it.
    return Block(kFileHeader, flags | fhLongBlock | entry.extraFlags, body) + part;
}

QByteArray TRar4Writer::EndBlock(bool moreVolumes)
{
    return Block(kEndOfArchive, moreVolumes ? kEndMoreVolumes : 0, QByteArray());
}

QByteArray TRar4Writer::Archive(const QList<REntry>& entries, quint16 archiveFlags)
{
    QByteArray out = MarkerAndArchiveHeader(archiveFlags);
    for (const REntry& entry : entries)
        out.append(FileHeader(entry, 0, entry.data, Crc32(entry.data), entry.data.size()));
    out.append(EndBlock(false));
    return out;
}

// volumeData limits the file data per volume; headers come on top. With 10, a 25-byte entry
// becomes parts of 10, 10 and 5 bytes, the middle one flagged as split on both sides.
QList<QByteArray> TRar4Writer::Volumes(const QList<REntry>& entries, qint64 volumeData, bool newNumbering)
{
    // At least one byte per volume, since with zero the loop below would never advance.
    volumeData = qMax<qint64>(1, volumeData);
    const quint16 naming = newNumbering ? mhNewNumbering : 0;
    QList<QByteArray> volumes;
    QByteArray current = MarkerAndArchiveHeader(mhVolume | naming | mhFirstVolume);
    qint64 room = volumeData;
    auto nextVolume = [&] {
        current.append(EndBlock(true));
        volumes.append(current);
        // The first-volume flag is left out here; it belongs to the header made before the loop.
        current = MarkerAndArchiveHeader(mhVolume | naming);
        room = volumeData;
    };
    for (const REntry& entry : entries) {
        qint64 done = 0;
        // Runs at least once, so folders and empty files get a header too.
        do {
            // A new volume starts only when there are bytes left to place, so data that exactly
            // fills a volume does not leave an empty one behind, and an empty entry stays in the
            // full volume.
            if (room == 0 && done < entry.data.size())
                nextVolume();
            const qint64 take = qMin(room, entry.data.size() - done);
            const QByteArray part = entry.data.mid(done, take);
            quint16 flags = done > 0 ? fhSplitBefore : 0;
            const bool last = done + take >= entry.data.size();
            if (!last)
                flags |= fhSplitAfter;
            // A part that does not end the file carries the CRC of its own bytes.
            const quint32 crc = last ? Crc32(entry.data) : Crc32(part);
            current.append(FileHeader(entry, flags, part, crc, entry.data.size()));
            done += take;
            room -= take;
        } while (done < entry.data.size());
    }
    current.append(EndBlock(false));
    volumes.append(current);
    return volumes;
}

}  // namespace discbook
