#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

namespace discbook {

// Result codes of the archive operations. 0 and 10 to 19 are the ones the reader's
// messages know; the codes from 30 on are this program's own, for entries that are
// refused and skipped (the reading goes on) and for archives it cannot read on.
enum RarResult : int {
    rrSuccess = 0,
    rrEndArchive = 10,
    rrNoMemory = 11,
    rrBadData = 12,
    rrBadArchive = 13,
    rrUnknownFormat = 14,
    rrOpen = 15,
    rrCreate = 16,
    rrClose = 17,
    rrRead = 18,
    rrWrite = 19,
    rrRefusedName = 30,       // the name would leave the destination
    rrRefusedKind = 31,       // a link, a device or anything but a file or folder
    rrEncryptedEntry = 32,    // encrypted data: no password can be given
    rrReservedName = 33,      // the name of a page the listing made
    rrEncryptedArchive = 34,  // encrypted headers: nothing can be listed
    rrSolidArchive = 35,      // a solid archive of the older format the reader stops in
};

// Codes 12 to 19 end a listing or an extraction; any other code goes on to the next entry.
inline bool EndsReading(int code)
{
    return code >= rrBadData && code <= rrWrite;
}

// What an entry of an archive is.
enum class EEntryKind { File, Folder, Link, Other };

// One entry header as the reader sees it.
struct RRarHeader {
    QString fileName;      // as stored, folders separated by "\"
    QStringList parts;     // the sanitised components (empty when refused)
    int refusal = 0;       // 0, or the rr code that refuses the entry
    EEntryKind kind = EEntryKind::File;
    qint64 unpackedSize = 0;
    quint32 fileTime = 0;  // MS-DOS date and time, 0 when none
    qint64 modified = 0;   // seconds since the epoch, 0 when none
    bool encrypted = false;
    bool executable = false;

    bool isFolder() const { return kind == EEntryKind::Folder; }
    // The sanitised path with "\" between the components.
    QString dosPath() const { return parts.join(QLatin1Char('\\')); }
};

// A link of a listing page: to the parent (".."), or to a folder below.
struct RListDir {
    QString name;
    QString page;
    quint32 time = 0;
};
using TListDir = std::vector<RListDir>;

// A file of a listing page: its path inside the archive, unpacked size and time.
struct RListFiles {
    QString path;
    qint64 size = 0;
    quint32 time = 0;
};

// A folder of the archive as one listing page.
struct RInfoFiles {
    QString path;  // inside the archive, "\" between components; empty for the top
    QString page;  // the page's file name
    quint32 time = 0;
    TListDir links;
    std::vector<RListFiles> files;
};

// An entry that was not written, and why.
struct RRefusedEntry {
    QString name;
    int reason = 0;
};

// How one reading of an archive (a listing or an extraction) went.
struct RReadReport {
    int openResult = rrSuccess;    // not 0: the archive could not be opened, nothing was read
    int endResult = rrEndArchive;  // the code that ended the reading
    bool endedInHeader = false;    // ended by a header that could not be read
    QString lastName;              // the entry read last
    std::vector<RRefusedEntry> refused;
    QString error;                 // the library's or the file system's words for a failure

    // Whether what was read may be shown: the archive opened and was not given up on.
    bool readable() const { return openResult == rrSuccess && endResult != rrSolidArchive; }
};

}  // namespace discbook
