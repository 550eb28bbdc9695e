#include "TProcessPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <exception>
#include <sys/stat.h>
#include <unistd.h>

#include "ConfigReaders.h"
#include "ResourceStreams.h"
#include "TCodePage.h"
#include "TDosPathSpace.h"

namespace discbook {

namespace {

// Stand-ins for the folders a Windows book asks the system for. Books look there for
// system libraries and for "Fonts"; the DOS path space matches names ignoring case, so
// Z:\usr\share\Fonts\ reaches /usr/share/fonts.
const QByteArray kSystemDirectory = QByteArrayLiteral("Z:\\usr\\lib\\");
const QByteArray kWindowsDirectory = QByteArrayLiteral("Z:\\usr\\share\\");

TProcessPaths& current()
{
    static TProcessPaths paths;
    return paths;
}

// A real directory (not a link to one), ours, that nobody else can enter.
bool isPrivateFolder(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The per-user folder under a base, made if missing. A folder of that name that is not
// private (someone else's, a link, open to the group) is left alone and a fresh one with
// a unique name is made beside it.
QString privateFolderUnder(const QString& base)
{
    if (base.isEmpty() || !QFileInfo(base).isDir())
        return {};
    const QString path = base + QStringLiteral("/discbook-") + QString::number(::getuid());
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) == 0) {
        // The umask may have taken the owner's bits too.
        ::chmod(native.constData(), 0700);
        return path;
    }
    if (errno == EEXIST && isPrivateFolder(path))
        return path;
    QByteArray pattern = native + "-XXXXXX";
    if (::mkdtemp(pattern.data()))
        return QFile::decodeName(pattern);
    return {};
}

QString privateTempFolder()
{
    // The runtime folder is private by definition; check anyway, since it is only an
    // environment variable.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime)) {
        const QString folder = privateFolderUnder(runtime);
        if (!folder.isEmpty())
            return folder;
    }
    return privateFolderUnder(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
}

QByteArray withTrailingBackslash(QByteArray path)
{
    if (!path.isEmpty() && !path.endsWith('\\'))
        path.append('\\');
    return path;
}

}  // namespace

TProcessPaths TProcessPaths::forBook(const QString& nativeBookFolder)
{
    TProcessPaths paths;
    paths.bookFolder = QDir::cleanPath(QDir(nativeBookFolder).absolutePath());
    const QFileInfo book(paths.bookFolder);
    // For a book in "/" itself the disc is "/" as well and the program directory is D:\ .
    const QString name = book.fileName();
    TDosPathSpace::setDiscFolder(name.isEmpty() ? paths.bookFolder : book.path());

    paths.programDirectory = QByteArrayLiteral("D:\\");
    if (!name.isEmpty())
        paths.programDirectory += TCodePage::fromUnicode(name) + '\\';
    paths.discRoot = QByteArrayLiteral("d:\\");
    paths.baseDirectory = baseDirectoryOf(paths.programDirectory);
    paths.systemDirectory = kSystemDirectory;
    paths.windowsDirectory = kWindowsDirectory;
    paths.tempFolder = privateTempFolder();
    if (!paths.tempFolder.isEmpty())
        paths.tempDirectory = withTrailingBackslash(TDosPathSpace::fromNative(paths.tempFolder));
    paths.bookTitle = readBookTitle(paths.programDirectory + "Title.txt");
    return paths;
}

QString TProcessPaths::locateBookFolder(QStringList& args, const QString& exeFolder)
{
    QString chosen;
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] == QLatin1String("--book")) {
            if (i + 1 < args.size()) {
                chosen = args[i + 1];
                args.remove(i, 2);
            } else {
                args.removeAt(i);
            }
        } else if (args[i].startsWith(QLatin1String("--book="))) {
            chosen = args[i].mid(7);
            args.removeAt(i);
        } else {
            ++i;
        }
    }
    if (chosen.isEmpty())
        chosen = qEnvironmentVariable("DISCBOOK_BOOK");
    if (chosen.isEmpty())
        chosen = exeFolder;
    return QDir::cleanPath(QDir(chosen).absolutePath());
}

QByteArray TProcessPaths::baseDirectoryOf(const QByteArray& programDirectory)
{
    QByteArray base = programDirectory;
    const qsizetype run = TCodePage::lowerAscii(programDirectory).indexOf("run\\");
    if (run >= 0)
        base.remove(run, 4);
    return base;
}

QByteArray TProcessPaths::readBookTitle(const QByteArray& titleFilePath)
{
    try {
        return titleOf(OpenResourceStream(titleFilePath)->bytes());
    } catch (const std::exception&) {
        return {};
    }
}

QByteArray TProcessPaths::titleOf(const QByteArray& titleFileBytes)
{
    TComprStream stream;
    stream.setBytes(titleFileBytes);
    QByteArray line, title;
    while (ReadConfigLine(stream, line)) {
        if (!line.isEmpty())
            title = line;
    }
    return title;
}

const TProcessPaths& ProcessPaths() { return current(); }

void SetProcessPaths(const TProcessPaths& paths) { current() = paths; }

}  // namespace discbook
