#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace discbook {

// Writes archives in the RAR 4 block layout with every file stored (no compression): the
// marker block, the archive header, one file header per entry followed by its bytes, and
// the end-of-archive block, each header with its CRC. Enough to ship small archives with
// a book and to build test archives of any shape, including broken ones.
class TRar4Writer {
public:
    // Archive header flags.
    enum : quint16 {
        mhVolume = 0x0001,
        mhSolid = 0x0008,
        mhNewNumbering = 0x0010,
        mhFirstVolume = 0x0100,
    };
    // File header flags.
    enum : quint16 {
        fhSplitBefore = 0x0001,
        fhSplitAfter = 0x0002,
        fhPassword = 0x0004,
        fhSolid = 0x0010,
        fhDirectory = 0x00E0,
        fhUnicode = 0x0200,
        fhLongBlock = 0x8000,
    };
    enum HostOs : quint8 { hoMsDos = 0, hoWin32 = 2, hoUnix = 3 };

    struct REntry {
        QString name;          // path inside the archive, '\' between folders
        QByteArray data;       // the file's bytes (a link's target for a Unix link)
        bool folder = false;
        bool unicodeName = false;  // also store the name in the Unicode form
        quint32 dosTime = 0;   // MS-DOS date and time
        HostOs hostOs = hoWin32;
        quint32 attributes = 0;  // 0: the usual ones for a file or folder of hostOs
        quint16 extraFlags = 0;  // e.g. fhPassword or fhSolid
        bool wrongCrc = false;   // store a data CRC that does not match
        QByteArray rawName;      // when set, stored as the name bytes exactly
    };

    // One archive holding the entries, in order.
    static QByteArray Archive(const QList<REntry>& entries, quint16 archiveFlags = 0);
    // The same entries cut into volumes of at most volumeData bytes of file data each (at
    // least 1); the new numbering flag marks names of the "name.partN.rar" kind.
    static QList<QByteArray> Volumes(const QList<REntry>& entries, qint64 volumeData, bool newNumbering);

    // The MS-DOS date and time of a moment (seconds are kept in steps of two).
    static quint32 DosTime(int year, int month, int day, int hour, int minute, int second = 0);
    // The name bytes of the older form: code page 866 ("OEM"), '?' for what it lacks.
    static QByteArray OemName(const QString& name);

private:
    static QByteArray MarkerAndArchiveHeader(quint16 archiveFlags);
    static QByteArray FileHeader(const REntry& entry, quint16 flags, const QByteArray& part, quint32 crc,
                                 qint64 fullSize);
    static QByteArray EndBlock(bool moreVolumes);
    static QByteArray Block(quint8 type, quint16 flags, const QByteArray& body);
    static QByteArray UnicodeName(const QString& name);
};

}  // namespace discbook
