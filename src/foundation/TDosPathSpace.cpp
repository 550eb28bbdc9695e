#include "TDosPathSpace.h"

#include "TCodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>

namespace discbook {

namespace {

// A directory's names, kept so that resolving many paths in one folder does not list it
// again and again. A miss is trusted only while the folder's change time is the one seen
// at listing and that time lies well before the listing (timestamps are coarse, so a
// name added in the same tick would otherwise go unseen).
struct Listing {
    QSet<QString> exact;
    QHash<QString, QString> folded;  // case-folded name -> first name in sorted order
    qint64 mtimeNs = 0;
    qint64 listedNs = 0;
};

constexpr qint64 kSettleNs = 2'000'000'000;  // FAT keeps two-second stamps
constexpr int kMaxCachedFolders = 256;

struct PathSpaceState {
    QMutex mutex;
    QString disc;
    QHash<QString, Listing> listings;
};

PathSpaceState& state()
{
    static PathSpaceState s;
    return s;
}

qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

bool folderMtime(const QString& folder, qint64& mtimeNs)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    mtimeNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return true;
}

bool listFolder(const QString& folder, Listing& out)
{
    qint64 mtime = 0;
    if (!folderMtime(folder, mtime))
        return false;
    const qint64 listed = nowNs();
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    QStringList names;
    while (dirent* e = ::readdir(dir)) {
        const char* n = e->d_name;
        if ((n[0] == '.' && n[1] == 0) || (n[0] == '.' && n[1] == '.' && n[2] == 0))
            continue;
        names.append(QFile::decodeName(n));
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    Listing l;
    l.mtimeNs = mtime;
    l.listedNs = listed;
    l.exact.reserve(names.size());
    for (const QString& n : names) {
        l.exact.insert(n);
        const QString key = n.toCaseFolded();
        if (!l.folded.contains(key))
            l.folded.insert(key, n);
    }
    out = std::move(l);
    return true;
}

bool settled(const Listing& l)
{
    return l.listedNs - l.mtimeNs > kSettleNs;
}

QString joinPath(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// The name as it is spelt in the folder, or a null string when the folder holds no such
// name in any case. The exact spelling wins. Names found in the cached listing are
// trusted (a file removed since simply fails to open); a name missing from it is looked
// for again when the folder may have changed since. Caller holds the state lock.
QString matchInFolder(PathSpaceState& s, const QString& folder, const QString& name)
{
    auto it = s.listings.find(folder);
    bool fresh = false;
    if (it == s.listings.end()) {
        Listing l;
        if (!listFolder(folder, l))
            return QString();
        if (s.listings.size() >= kMaxCachedFolders)
            s.listings.clear();
        it = s.listings.insert(folder, std::move(l));
        fresh = true;
    }
    if (it->exact.contains(name))
        return name;
    const QString folded = name.toCaseFolded();
    const QString other = it->folded.value(folded);
    if (fresh || !other.isNull())
        return other;

    qint64 mtime = 0;
    if (!folderMtime(folder, mtime)) {
        s.listings.erase(it);
        return QString();
    }
    if (mtime == it->mtimeNs && settled(*it))
        return QString();
    Listing l;
    if (!listFolder(folder, l)) {
        s.listings.erase(it);
        return QString();
    }
    *it = std::move(l);
    if (it->exact.contains(name))
        return name;
    return it->folded.value(folded);
}

QString cleanAbsolute(const QString& nativePath)
{
    if (nativePath.isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(nativePath).absoluteFilePath());
}

bool underFolder(const QString& path, const QString& folder)
{
    if (folder.isEmpty())
        return false;
    if (folder == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

}  // namespace

void TDosPathSpace::setDiscFolder(const QString& nativeFolder)
{
    PathSpaceState& s = state();
    QMutexLocker lock(&s.mutex);
    s.disc = cleanAbsolute(nativeFolder);
    s.listings.clear();
}

QString TDosPathSpace::discFolder()
{
    PathSpaceState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.disc;
}

QString TDosPathSpace::toNative(const QByteArray& dosPathIn)
{
    // The system calls below end a name at its first NUL; so does the book's path.
    const qsizetype nul = dosPathIn.indexOf('\0');
    const QByteArray dosPath = nul >= 0 ? dosPathIn.left(nul) : dosPathIn;
    if (dosPath.isEmpty())
        return QString();

    PathSpaceState& s = state();
    QMutexLocker lock(&s.mutex);

    QString root;
    qsizetype pos = 0;
    const char first = dosPath[0];
    if (dosPath.size() >= 2 && dosPath[1] == ':') {
        const char drive = char(first | 0x20);
        if (drive == 'd')
            root = s.disc;
        else if (drive == 'z')
            root = QStringLiteral("/");
        if (root.isEmpty())
            return QString();
        pos = 2;
    } else if (isSeparator(first)) {
        // Rooted without a drive: the root of the drive the current folder lies on.
        const QString cwd = QDir::currentPath();
        root = underFolder(cwd, s.disc) ? s.disc : QStringLiteral("/");
    } else {
        root = QDir::currentPath();
    }

    // Each level remembers whether it exists on disk; below a missing one names are
    // kept as written.
    struct Level {
        QString path;
        bool exists;
    };
    std::vector<Level> levels;
    levels.push_back({root, true});

    const qsizetype n = dosPath.size();
    while (pos < n) {
        while (pos < n && isSeparator(dosPath[pos]))
            ++pos;
        qsizetype end = pos;
        while (end < n && !isSeparator(dosPath[end]))
            ++end;
        if (end == pos)
            break;
        const QByteArray component = dosPath.mid(pos, end - pos);
        pos = end;
        if (component == ".")
            continue;
        if (component == "..") {
            if (levels.size() > 1)
                levels.pop_back();
            continue;
        }
        const Level& parent = levels.back();
        const QString name = TCodePage::toUnicode(component);
        QString spelt;
        if (parent.exists)
            spelt = matchInFolder(s, parent.path, name);
        const bool found = !spelt.isNull();
        levels.push_back({joinPath(parent.path, found ? spelt : name), found});
    }

    QString result = levels.back().path;
    if (levels.size() > 1 && isSeparator(dosPath[n - 1]))
        result += QLatin1Char('/');
    return result;
}

QByteArray TDosPathSpace::fromNative(const QString& nativePath)
{
    const QString path = cleanAbsolute(nativePath);
    if (path.isEmpty())
        return QByteArray();
    const QString disc = discFolder();
    QString dos;
    if (underFolder(path, disc)) {
        const QString rest = disc == QLatin1String("/") ? path.mid(1) : path.mid(disc.size() + 1);
        dos = QStringLiteral("D:\\") + rest;
    } else {
        dos = QStringLiteral("Z:\\") + path.mid(1);
    }
    dos.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (nativePath.endsWith(QLatin1Char('/')) && !dos.endsWith(QLatin1Char('\\')))
        dos += QLatin1Char('\\');
    return TCodePage::fromUnicode(dos);
}

}  // namespace discbook
