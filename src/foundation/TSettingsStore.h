#pragma once
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

#include "TSettingsFile.h"

namespace discbook {

// The per-user store of one book's values (what the reader keeps between runs): one file
// per book title under $XDG_CONFIG_HOME/Quorvadel/. Values are typed (32-bit integer,
// string, binary); names compare ignoring case. Every write is a read-modify-write under a
// cross-process lock with an atomic replace, so concurrent processes lose nothing. A file
// that cannot be parsed is set aside and read as empty. Each file is parsed once and kept
// (for the whole process) until it changes on disk or is written.
class TSettingsStore {
public:
    using ValueType = TSettingsValueType;

    // bookTitle: Windows-1251 bytes; empty gives the maker's own file.
    explicit TSettingsStore(const QByteArray& bookTitle);
    // For tests and tools: a store in an explicit file.
    static TSettingsStore atFile(const QString& filePath);

    QString filePath() const { return m_filePath; }

    ValueType typeOf(const QByteArray& name) const;
    // Empty when missing or of another type.
    std::optional<qint32> readInteger(const QByteArray& name) const;
    std::optional<bool> readBool(const QByteArray& name) const;  // an integer, non-zero = true
    std::optional<QByteArray> readString(const QByteArray& name) const;  // Windows-1251 bytes
    std::optional<QByteArray> readBinary(const QByteArray& name) const;

    // False when the file could not be written; nothing else is lost then.
    bool writeInteger(const QByteArray& name, qint32 value);
    bool writeBool(const QByteArray& name, bool value);
    // Several booleans in one write of the file.
    bool writeBools(const QList<QPair<QByteArray, bool>>& values);
    bool writeString(const QByteArray& name, const QByteArray& value);
    bool writeBinary(const QByteArray& name, const QByteArray& value);
    // True when the value is gone afterwards (also when it never existed).
    bool deleteValue(const QByteArray& name);

    // The folder that holds every book's file: $XDG_CONFIG_HOME/Quorvadel (default
    // ~/.config/Quorvadel).
    static QString storeFolder();
    // The store file name for a title: no separators, no "..", no control characters, of
    // bounded length; titles that had to be altered get a hash of the original so two
    // titles never share a file, and the empty title's file is distinct from every title's.
    static QString fileNameForTitle(const QByteArray& bookTitle);

private:
    TSettingsStore() = default;
    QString m_filePath;
};

}  // namespace discbook
