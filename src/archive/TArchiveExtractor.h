#pragma once
#include <QSet>
#include <QString>
#include <functional>

#include "ArchiveRecords.h"
#include "TRarLibrary.h"

namespace discbook {

class TConfinedFolder;

// Unpacks an archive below a destination folder, entry by entry. A refused entry (a name
// that would leave the folder, a link or device, encrypted data, a name the listing's
// pages hold) is skipped and named in the report; a failure that the reader's messages
// know (bad data, create, write errors) ends the unpacking there.
class TArchiveExtractor {
public:
    struct ROptions {
        // Names (TArchiveNames::Key) no entry may take at the top of the destination.
        QSet<QString> reservedNames;
        // When not empty: only the entry of this "\" path (case ignored) is unpacked.
        QString onlyEntry;
        // When not empty: a folder made below the destination once the archive has opened,
        // which the entries go into.
        QString subfolder;
        TRarLibrary::TChangeVolume changeVolume;
        // Called after every entry, e.g. to keep the window alive.
        std::function<void()> afterEntry;
    };

    struct RReport {
        RReadReport read;
        int written = 0;      // files and folders made
        bool found = false;   // with onlyEntry: whether the archive holds it
    };

    static RReport Extract(const QString& archivePath, const TConfinedFolder& destination, const ROptions& options);

    // The subfolder an unpacking into a chosen folder makes: the archive's file name when
    // nothing of that name exists in the folder, else the name without its extension
    // followed by 1, 2, … and the extension, the first that is free.
    static QString ChooseSubfolder(const QString& destinationFolder, const QString& archiveFileName);
};

}  // namespace discbook
