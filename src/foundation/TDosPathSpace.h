#pragma once
#include <QByteArray>
#include <QString>

namespace discbook {

// The book's DOS path space on Linux: D: is the folder holding the book folder (the
// "disc"), Z: is the root. Book paths are Windows-1251 bytes with backslashes.
class TDosPathSpace {
public:
    // The native folder that D: stands for.
    static void setDiscFolder(const QString& nativeFolder);
    static QString discFolder();

    // A native path for a DOS path: drive to mount point, '\' to '/', names to UTF-8, each
    // existing component matched exactly first and else ignoring case. Components that do
    // not exist are kept as written (so a file can be created). Relative paths are taken
    // from the current directory. An unknown drive letter gives an empty string.
    static QString toNative(const QByteArray& dosPath);
    // The DOS path of a native path: under the disc folder on D:, anything else on Z:.
    static QByteArray fromNative(const QString& nativePath);
};

}  // namespace discbook
