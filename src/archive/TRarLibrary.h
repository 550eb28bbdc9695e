#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "ArchiveRecords.h"

namespace discbook {

class TConfinedFolder;

// The archive library the reader works with: five operations over one open RAR archive
// (RAR 1.5 to 4.x and RAR 5, stored or compressed, in one file or in volumes), answering
// with the result codes of RarResult. Reading is done by libarchive with only its two RAR
// readers; what libarchive does not do is done here: finding the volumes, checking the
// data of stored files against their checksums, refusing encrypted data, and writing the
// files (only regular files and folders, never outside the destination, each complete or
// not at all).
class TRarLibrary {
public:
    enum OpenMode { omList = 0, omExtract = 1 };
    enum Operation { opSkip = 0, opExtract = 2 };
    // How the change-volume callback is called: vmAsk when the next volume is missing.
    enum VolumeMode { vmAsk = 0, vmNotify = 1 };
    // Gets the next volume's native path and the mode; returns 0 to stop, 1 to go on.
    using TChangeVolume = std::function<int(const QString& volume, int mode)>;

    TRarLibrary();
    ~TRarLibrary();
    TRarLibrary(const TRarLibrary&) = delete;
    TRarLibrary& operator=(const TRarLibrary&) = delete;

    // Opens the archive at a native path; 0, or rrOpen (no such file), rrBadArchive (not
    // a RAR archive), rrBadData (a broken archive header), rrEncryptedArchive, rrNoMemory.
    // Older-format names without a Unicode form are read in code page 866.
    int OpenArchive(const QString& archivePath, OpenMode mode);
    // Closes the archive (also done by the destructor and by the next open).
    void CloseArchive();
    // The next entry; 0, rrEndArchive after the last, or the code of the failure.
    int ReadHeader(RRarHeader& header);
    // Skips the entry just read, or writes it below destination (folders made on the
    // way). Returns 0, the refusal code of a refused entry (nothing written), or the code
    // of the failure (the file removed).
    int ProcessFile(Operation operation, const TConfinedFolder* destination);
    // The callback that is asked when a volume is missing; without one the reading stops.
    void SetChangeVolumeCallback(TChangeVolume callback);

    // libarchive's or the file system's words for the last failure.
    QString LastError() const;

    // The MS-DOS date and time of a moment in local time; 0 outside 1980 to 2107.
    static quint32 DosTimeOf(qint64 secondsSinceEpoch);

private:
    struct TState;
    std::unique_ptr<TState> m;
};

}  // namespace discbook
