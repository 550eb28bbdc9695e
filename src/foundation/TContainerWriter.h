#pragma once
#include <QByteArray>
#include <QString>

namespace discbook {

// Writes a container from a folder tree: names normalised, each directory's entries
// contiguous, an entry packed only when that makes it smaller, the directory block
// likewise, the same bytes for the same input.
class TContainerWriter {
public:
    // Packs the tree under nativeSourceDir (its contents become the root) into outFile.
    // Returns false and sets error on failure (unreadable file, name over 64 bytes,
    // two names equal after normalising).
    static bool packFolder(const QString& nativeSourceDir, const QString& outFile, QString* error);
};

}  // namespace discbook
