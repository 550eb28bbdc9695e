#pragma once
#include <QString>
#include <QStringList>

namespace discbook {

// The one reading of an entry name that listing and unpacking share. Archives come from
// anywhere, so a name is taken apart into components and refused when it could reach
// outside the folder it is unpacked into.
class TArchiveNames {
public:
    struct RSplit {
        QStringList parts;  // components in order; empty when refused
        int refusal = 0;    // 0, or rrRefusedName
    };

    // Splits at "\" and "/", drops empty and "." components; refuses "..", a drive letter
    // ("c:" first), a leading separator and a name that leaves no component.
    static RSplit Split(const QString& name);
    // The folder part of a "\" path ("" for a name at the top).
    static QString FolderOf(const QString& dosPath);
    // The last component of a "\" path.
    static QString LastComponent(const QString& dosPath);
    // The key two names compare equal by: letter case ignored, Cyrillic included.
    static QString Key(const QString& name);
};

}  // namespace discbook
