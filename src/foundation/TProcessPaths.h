#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace discbook {

// The process-wide paths every subsystem reads, computed once at start-up.
struct TProcessPaths {
    QString bookFolder;            // native folder holding Struct.txt
    QByteArray programDirectory;   // DOS, with trailing '\', e.g. D:\RUN\ .
    QByteArray baseDirectory;      // programDirectory without its first "run\" (any case)
    QByteArray discRoot;           // lower-cased drive + '\', e.g. d:\ .
    QByteArray systemDirectory;    // DOS, trailing '\': Z:\usr\lib\ stands in
    QByteArray windowsDirectory;   // DOS, trailing '\': Z:\usr\share\ (its Fonts\ is /usr/share/fonts)
    QByteArray tempDirectory;      // DOS path of a private per-user folder (mode 0700)
    QString tempFolder;            // the same folder, native
    QByteArray bookTitle;          // last non-empty line of Title.txt, empty without it

    // Paths for a book folder (native). Sets the DOS disc folder (the book folder's parent)
    // as a side effect and creates the private temporary folder. The title is read through
    // the resource layer as it stands: read it again once the container is open.
    static TProcessPaths forBook(const QString& nativeBookFolder);

    // Takes "--book DIR" (or "--book=DIR") out of args; else DISCBOOK_BOOK; else exeFolder.
    static QString locateBookFolder(QStringList& args, const QString& exeFolder);

    // The base directory of a program directory: its first "run\" removed, case ignored.
    static QByteArray baseDirectoryOf(const QByteArray& programDirectory);
    // The last non-empty line of the file (via the resource layer), empty when missing.
    static QByteArray readBookTitle(const QByteArray& titleFilePath);
    // The title a Title.txt of those bytes gives: its last non-empty line.
    static QByteArray titleOf(const QByteArray& titleFileBytes);
};

// The values in force for this process.
const TProcessPaths& ProcessPaths();
void SetProcessPaths(const TProcessPaths& paths);

}  // namespace discbook
