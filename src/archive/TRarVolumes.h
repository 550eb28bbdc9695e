#pragma once
#include <QString>
#include <QStringList>

#include "TRarHeaderScan.h"

namespace discbook {

// The volumes of a multi-volume archive. The archive reader takes a list of files and
// has no way to ask for the next one, so the volumes are found here, in both naming
// schemes: "name.part1.rar", "name.part2.rar", … and "name.rar", "name.r00", "name.r01", ….
class TRarVolumes {
public:
    struct RChain {
        QStringList files;  // native paths, the archive first
        QString missing;    // the volume that should follow but is not there; empty if none
        QList<TRarHeaderScan::RScan> scans;  // one per file
    };

    // The name of the volume after fileName (a file name, no folder) in its scheme; empty
    // when the name fits no scheme.
    static QString NextName(const QString& fileName, bool newNumbering);
    // The archive and every volume that follows it, as long as each says another follows;
    // names are matched ignoring letter case when no file has the exact one.
    static RChain Find(const QString& archivePath);

    // A chain longer than this is cut, so a loop of names cannot go on for ever.
    static constexpr int kMaxVolumes = 1000;
};

}  // namespace discbook
