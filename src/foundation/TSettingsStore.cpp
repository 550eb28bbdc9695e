#include "TSettingsStore.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>
#include <functional>

#include "TCodePage.h"

namespace discbook {

namespace {

using ValueType = TSettingsStore::ValueType;

struct RStoredValue {
    QByteArray name;
    ValueType type = ValueType::Missing;
    qint32 integer = 0;
    QByteArray bytes;  // string or binary data
};
using StoredValues = QList<RStoredValue>;

enum class LoadState { Ok, Unparseable, Unreadable };

struct RLoaded {
    LoadState state = LoadState::Ok;
    StoredValues values;
};

// File format: {"values": [{"name": ..., "type": "integer"|"string"|"binary", ...}]}.
// Names and strings are Windows-1251 bytes; they are written as readable text when the
// code page maps them back unchanged, else as hex ("nameHex", "hex") so any byte survives.
const QString kValuesKey = QStringLiteral("values");
const QString kNameKey = QStringLiteral("name");
const QString kNameHexKey = QStringLiteral("nameHex");
const QString kTypeKey = QStringLiteral("type");
const QString kValueKey = QStringLiteral("value");
const QString kTextKey = QStringLiteral("text");
const QString kHexKey = QStringLiteral("hex");
const QString kTypeInteger = QStringLiteral("integer");
const QString kTypeString = QStringLiteral("string");
const QString kTypeBinary = QStringLiteral("binary");

const QString kMakerFileName = QStringLiteral("Quorvadel.json");
const QString kBookFileSuffix = QStringLiteral(".book.json");
constexpr int kMaxTitleUtf8 = 100;        // leaves room for the hash and suffix within 255
constexpr int kLockTimeoutMs = 5000;
constexpr int kStaleLockMs = 10000;       // a write takes milliseconds; older locks are dead

bool textRoundTrips(const QByteArray& bytes) {
    return TCodePage::fromUnicode(TCodePage::toUnicode(bytes)) == bytes;
}

bool isHexText(const QString& text) {
    if (text.size() % 2 != 0)
        return false;
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

void putBytes(QJsonObject& object, const QString& textKey, const QString& hexKey, const QByteArray& bytes) {
    if (textRoundTrips(bytes))
        object.insert(textKey, TCodePage::toUnicode(bytes));
    else
        object.insert(hexKey, QString::fromLatin1(bytes.toHex()));
}

std::optional<QByteArray> takeBytes(const QJsonObject& object, const QString& textKey, const QString& hexKey) {
    const QJsonValue text = object.value(textKey);
    if (text.isString())
        return TCodePage::fromUnicode(text.toString());
    const QJsonValue hex = object.value(hexKey);
    if (hex.isString() && isHexText(hex.toString()))
        return QByteArray::fromHex(hex.toString().toLatin1());
    return std::nullopt;
}

QJsonObject encodeValue(const RStoredValue& value) {
    QJsonObject object;
    putBytes(object, kNameKey, kNameHexKey, value.name);
    switch (value.type) {
    case ValueType::Integer:
        object.insert(kTypeKey, kTypeInteger);
        object.insert(kValueKey, value.integer);
        break;
    case ValueType::String:
        object.insert(kTypeKey, kTypeString);
        putBytes(object, kTextKey, kHexKey, value.bytes);
        break;
    case ValueType::Binary:
        object.insert(kTypeKey, kTypeBinary);
        object.insert(kHexKey, QString::fromLatin1(value.bytes.toHex()));
        break;
    case ValueType::Missing:
        break;
    }
    return object;
}

std::optional<RStoredValue> decodeValue(const QJsonValue& json) {
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const std::optional<QByteArray> name = takeBytes(object, kNameKey, kNameHexKey);
    if (!name)
        return std::nullopt;
    RStoredValue value;
    value.name = *name;
    const QString type = object.value(kTypeKey).toString();
    if (type == kTypeInteger) {
        const QJsonValue number = object.value(kValueKey);
        const double d = number.toDouble();
        if (!number.isDouble() || d != qint64(d) || d < INT32_MIN || d > INT32_MAX)
            return std::nullopt;
        value.type = ValueType::Integer;
        value.integer = qint32(d);
        return value;
    }
    std::optional<QByteArray> bytes;
    if (type == kTypeString) {
        value.type = ValueType::String;
        bytes = takeBytes(object, kTextKey, kHexKey);
    } else if (type == kTypeBinary) {
        value.type = ValueType::Binary;
        bytes = takeBytes(object, QString(), kHexKey);
    }
    if (!bytes)
        return std::nullopt;
    value.bytes = *bytes;
    return value;
}

// Any part not understood makes the whole file unparseable: it is then set aside whole
// rather than rewritten without the parts we could not read.
std::optional<StoredValues> parse(const QByteArray& content) {
    if (content.trimmed().isEmpty())
        return StoredValues();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue list = document.object().value(kValuesKey);
    if (!list.isArray())
        return std::nullopt;
    StoredValues values;
    for (const QJsonValue& item : list.toArray()) {
        std::optional<RStoredValue> value = decodeValue(item);
        if (!value)
            return std::nullopt;
        values.append(*value);
    }
    return values;
}

RLoaded load(const QString& path) {
    RLoaded loaded;
    QFile file(path);
    if (!file.exists())
        return loaded;
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.state = LoadState::Unreadable;
        return loaded;
    }
    std::optional<StoredValues> values = parse(file.readAll());
    if (values)
        loaded.values = *values;
    else
        loaded.state = LoadState::Unparseable;
    return loaded;
}

bool save(const QString& path, const StoredValues& values) {
    QJsonArray list;
    for (const RStoredValue& value : values)
        list.append(encodeValue(value));
    QJsonObject root;
    root.insert(kValuesKey, list);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray content = QJsonDocument(root).toJson(QJsonDocument::Indented);
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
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
    if (!edit(loaded.values))
        return true;
    return save(path, loaded.values);
}

// Reads without the lock (replaces are atomic); a broken file is set aside under the lock,
// after checking that no writer replaced it in between.
StoredValues readAll(const QString& path) {
    RLoaded loaded = load(path);
    if (loaded.state != LoadState::Unparseable)
        return loaded.values;
    QLockFile lock(lockPathFor(path));
    if (lockWithin(lock, kLockTimeoutMs)) {
        loaded = load(path);
        if (loaded.state == LoadState::Unparseable)
            setAside(path);
        else if (loaded.state == LoadState::Ok)
            return loaded.values;
    }
    return StoredValues();
}

std::optional<RStoredValue> find(const QString& path, const QByteArray& name) {
    const StoredValues values = readAll(path);
    const int index = indexOfName(values, name);
    if (index < 0)
        return std::nullopt;
    return values[index];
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
