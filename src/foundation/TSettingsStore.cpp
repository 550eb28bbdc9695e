#include "TSettingsStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QMutex>
#include <QSaveFile>
#include <QThread>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <time.h>

#include "TCodePage.h"
#include "TRegularFile.h"

namespace discbook {

namespace {

using ValueType = TSettingsStore::ValueType;
using StoredValues = QList<RStoredValue>;
using ParsedFile = std::shared_ptr<const TSettingsFile>;

enum class LoadState { Ok, Unparseable, Unreadable };

// What a load found; no file (a store never written) reads as empty.
struct RLoaded {
    LoadState state = LoadState::Ok;
    ParsedFile file;
};

const QString kMakerFileName = QStringLiteral("Quorvadel.json");
const QString kBookFileSuffix = QStringLiteral(".book.json");
constexpr int kMaxTitleUtf8 = 100;        // leaves room for the hash and suffix within 255
constexpr int kLockTimeoutMs = 5000;
constexpr int kStaleLockMs = 10000;       // a write takes milliseconds; older locks are dead

// One version of a file on disk. Writers replace the file, which gives it a new inode, and
// an edit in place changes its times, so an equal stamp means the bytes read before.
struct RFileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const RFileStamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
            && modifiedNs == o.modifiedNs && changedNs == o.changedNs;
    }
};

RFileStamp stampOf(const QString& path)
{
    struct stat info {};
    RFileStamp stamp;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = qint64(info.st_size);
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return stamp;
}

// File times advance in clock ticks of a few milliseconds, so two writes in place within one
// tick can leave the same stamp. A file last changed more than this long ago can only change
// again at a later time: its stamp then tells the versions apart.
constexpr qint64 kSettledNs = 50 * 1000000;

bool isSettled(const RFileStamp& stamp)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 nowNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    return stamp.modifiedNs < nowNs - kSettledNs || stamp.modifiedNs > nowNs + kSettledNs;
}

// The parsed store files of this process, each with the stamp of the bytes it was parsed
// from: every read asks the disk whether the file is still that version (one stat), and
// parses again only when it is not.
class TParsedFiles {
public:
    static TParsedFiles& shared()
    {
        static TParsedFiles files;
        return files;
    }

    // The file as parsed when the disk still holds that version. A file this process wrote
    // itself is known by its new inode at once; one read from disk only once it is settled.
    ParsedFile find(const QString& path, const RFileStamp& stamp)
    {
        const QMutexLocker locker(&m_mutex);
        const auto it = m_files.constFind(path);
        if (it == m_files.constEnd() || !(it->stamp == stamp) || !(it->written || isSettled(stamp)))
            return ParsedFile();
        return it->file;
    }

    void keep(const QString& path, const RFileStamp& stamp, ParsedFile file, bool written)
    {
        const QMutexLocker locker(&m_mutex);
        m_files.insert(path, {stamp, std::move(file), written});
    }

    void forget(const QString& path)
    {
        const QMutexLocker locker(&m_mutex);
        m_files.remove(path);
    }

private:
    struct RKept {
        RFileStamp stamp;
        ParsedFile file;
        bool written = false;  // by this process
    };

    QMutex m_mutex;
    QHash<QString, RKept> m_files;
};

// The stamp is taken before the bytes are read: if a writer replaces the file in between,
// the next read sees a new stamp and parses again.
RLoaded load(const QString& path) {
    RLoaded loaded;
    const RFileStamp stamp = stampOf(path);
    if (!stamp.exists)
        return loaded;
    loaded.file = TParsedFiles::shared().find(path, stamp);
    if (loaded.file)
        return loaded;
    RFileRead read = TRegularFile::read(path);
    if (!read.ok()) {
        loaded.state = LoadState::Unreadable;
        return loaded;
    }
    std::optional<TSettingsFile> parsed = TSettingsFile::parse(std::move(read.bytes));
    if (!parsed) {
        loaded.state = LoadState::Unparseable;
        return loaded;
    }
    loaded.file = std::make_shared<const TSettingsFile>(std::move(*parsed));
    TParsedFiles::shared().keep(path, stamp, loaded.file, false);
    return loaded;
}

StoredValues valuesOf(const RLoaded& loaded)
{
    return loaded.file ? loaded.file->values() : StoredValues();
}

bool save(const QString& path, const StoredValues& values) {
    const QByteArray content = TSettingsFile::encode(values);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        TParsedFiles::shared().forget(path);
        return false;
    }
    // What was written is what the next read would parse; keep it under the new stamp.
    std::optional<TSettingsFile> parsed = TSettingsFile::parse(content);
    if (parsed)
        TParsedFiles::shared().keep(path, stampOf(path), std::make_shared<const TSettingsFile>(std::move(*parsed)), true);
    else
        TParsedFiles::shared().forget(path);
    return true;
}

// Keeps the unreadable file for whoever wants to look at it; the store starts afresh.
bool setAside(const QString& path) {
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString target = path + QStringLiteral(".broken-") + stamp;
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".broken-") + stamp + QLatin1Char('-') + QString::number(n);
    return QFile::rename(path, target);
}

// QLockFile's own waiting starts at 100 ms pauses; writes last milliseconds, so poll finer.
bool lockWithin(QLockFile& lock, int timeoutMs) {
    lock.setStaleLockTime(kStaleLockMs);
    QDeadlineTimer deadline(timeoutMs);
    unsigned long pause = 1;
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        QThread::msleep(pause);
        pause = qMin(pause * 2, 20UL);
    }
}

QString lockPathFor(const QString& path) { return path + QStringLiteral(".lock"); }

int indexOfName(const StoredValues& values, const QByteArray& name) {
    for (int i = 0; i < values.size(); ++i) {
        if (TCodePage::equalsNoCase(values[i].name, name))
            return i;
    }
    return -1;
}

// Read-modify-write under the cross-process lock; edit returns false to leave the file alone.
bool mutate(const QString& path, const std::function<bool(StoredValues&)>& edit) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QLockFile lock(lockPathFor(path));
    if (!lockWithin(lock, kLockTimeoutMs))
        return false;
    RLoaded loaded = load(path);
    if (loaded.state == LoadState::Unreadable)
        return false;
    if (loaded.state == LoadState::Unparseable && !setAside(path))
        return false;
    StoredValues values = valuesOf(loaded);
    if (!edit(values))
        return true;
    return save(path, values);
}

// Reads without the lock (replaces are atomic); a broken file is set aside under the lock,
// after checking that no writer replaced it in between.
ParsedFile snapshot(const QString& path) {
    RLoaded loaded = load(path);
    if (loaded.state != LoadState::Unparseable)
        return loaded.file;
    QLockFile lock(lockPathFor(path));
    if (lockWithin(lock, kLockTimeoutMs)) {
        loaded = load(path);
        if (loaded.state == LoadState::Unparseable)
            setAside(path);
        else if (loaded.state == LoadState::Ok)
            return loaded.file;
    }
    return ParsedFile();
}

std::optional<RStoredValue> find(const QString& path, const QByteArray& name) {
    const ParsedFile file = snapshot(path);
    const int index = file ? file->indexOf(name) : -1;
    if (index < 0)
        return std::nullopt;
    return file->value(index);
}

// Every value in one read-modify-write of the file.
bool writeValues(const QString& path, const QList<RStoredValue>& written) {
    return mutate(path, [&written](StoredValues& values) {
        for (const RStoredValue& value : written) {
            const int index = indexOfName(values, value.name);
            if (index < 0) {
                values.append(value);
                continue;
            }
            // Like the registry: the name keeps the spelling it was created with.
            RStoredValue replaced = value;
            replaced.name = values[index].name;
            values[index] = replaced;
        }
        return true;
    });
}

bool writeValue(const QString& path, const RStoredValue& value) {
    return writeValues(path, {value});
}

bool isFileNameSafe(QChar c) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0))
        return false;
    if (c == QChar::ReplacementCharacter || !c.isPrint())
        return false;
    // Separators of every system the folder might be synchronised to.
    static const QString kReserved = QStringLiteral("/\\:*?\"<>|");
    return !kReserved.contains(c);
}

}  // namespace

TSettingsStore::TSettingsStore(const QByteArray& bookTitle)
    : m_filePath(storeFolder() + QLatin1Char('/') + fileNameForTitle(bookTitle)) {}

TSettingsStore TSettingsStore::atFile(const QString& filePath) {
    TSettingsStore store;
    store.m_filePath = filePath;
    return store;
}

TSettingsStore::ValueType TSettingsStore::typeOf(const QByteArray& name) const {
    const std::optional<RStoredValue> value = find(m_filePath, name);
    return value ? value->type : ValueType::Missing;
}

std::optional<qint32> TSettingsStore::readInteger(const QByteArray& name) const {
    const std::optional<RStoredValue> value = find(m_filePath, name);
    if (!value || value->type != ValueType::Integer)
        return std::nullopt;
    return value->integer;
}

std::optional<bool> TSettingsStore::readBool(const QByteArray& name) const {
    const std::optional<qint32> value = readInteger(name);
    if (!value)
        return std::nullopt;
    return *value != 0;
}

std::optional<QByteArray> TSettingsStore::readString(const QByteArray& name) const {
    const std::optional<RStoredValue> value = find(m_filePath, name);
    if (!value || value->type != ValueType::String)
        return std::nullopt;
    return value->bytes;
}

std::optional<QByteArray> TSettingsStore::readBinary(const QByteArray& name) const {
    const std::optional<RStoredValue> value = find(m_filePath, name);
    if (!value || value->type != ValueType::Binary)
        return std::nullopt;
    return value->bytes;
}

bool TSettingsStore::writeInteger(const QByteArray& name, qint32 value) {
    RStoredValue stored;
    stored.name = name;
    stored.type = ValueType::Integer;
    stored.integer = value;
    return writeValue(m_filePath, stored);
}

bool TSettingsStore::writeBool(const QByteArray& name, bool value) { return writeInteger(name, value ? 1 : 0); }

bool TSettingsStore::writeBools(const QList<QPair<QByteArray, bool>>& values) {
    if (values.isEmpty())
        return true;
    QList<RStoredValue> stored;
    for (const auto& [name, value] : values) {
        RStoredValue one;
        one.name = name;
        one.type = ValueType::Integer;
        one.integer = value ? 1 : 0;
        stored.append(one);
    }
    return writeValues(m_filePath, stored);
}

bool TSettingsStore::writeString(const QByteArray& name, const QByteArray& value) {
    RStoredValue stored;
    stored.name = name;
    stored.type = ValueType::String;
    stored.bytes = value;
    return writeValue(m_filePath, stored);
}

bool TSettingsStore::writeBinary(const QByteArray& name, const QByteArray& value) {
    RStoredValue stored;
    stored.name = name;
    stored.type = ValueType::Binary;
    stored.bytes = value;
    return writeValue(m_filePath, stored);
}

bool TSettingsStore::deleteValue(const QByteArray& name) {
    if (!QFileInfo::exists(m_filePath))
        return true;
    return mutate(m_filePath, [&name](StoredValues& values) {
        const int index = indexOfName(values, name);
        if (index < 0)
            return false;
        values.removeAt(index);
        return true;
    });
}

QString TSettingsStore::storeFolder() {
    QString root = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (root.isEmpty() || QDir::isRelativePath(root))
        root = QDir::homePath() + QStringLiteral("/.config");
    return root + QStringLiteral("/Quorvadel");
}

QString TSettingsStore::fileNameForTitle(const QByteArray& bookTitle) {
    if (bookTitle.isEmpty())
        return kMakerFileName;
    QString name = TCodePage::toUnicode(bookTitle);
    bool altered = false;
    for (QChar& c : name) {
        if (!isFileNameSafe(c)) {
            c = u'_';
            altered = true;
        }
    }
    // A leading dot would make "." / ".." or a hidden file.
    for (int i = 0; i < name.size() && name[i] == u'.'; ++i) {
        name[i] = u'_';
        altered = true;
    }
    while (name.toUtf8().size() > kMaxTitleUtf8) {
        name.chop(1);
        altered = true;
    }
    if (altered) {
        const QByteArray hash = QCryptographicHash::hash(bookTitle, QCryptographicHash::Sha1).toHex();
        name += QLatin1Char('-') + QString::fromLatin1(hash.left(10));
    }
    return name + kBookFileSuffix;
}

}  // namespace discbook
