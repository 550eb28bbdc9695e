#pragma once
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <stdexcept>
#include <vector>

#include "ContainerHeader.h"

namespace discbook {

class TComprStream;

// A container that could not be opened (missing file is reported separately, see open()).
class EContainerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RangeRecord {
    qint32 firstEntry = 0;
    qint32 entryCount = 0;
};

struct EntryRecord {
    QByteArray name;  // normalised, at most 64 bytes, without the NUL
    qint32 offset = 0;
    qint32 storedSize = 0;
    qint32 unpackedSize = 0;
    qint32 kind = 0;
};

// The packed, read-only file tree of interface.dat: open, normalise, find by path with the
// base prefix, unpack one entry, list. The directory is unpacked and checked once when the
// container opens; entries are read from it where they lie, and each folder's lookup table
// is hashed the first time a path goes through that folder, keeping the rule that the
// first entry of a name wins whatever its kind.
class TPackedContainer {
public:
    TPackedContainer() = default;
    TPackedContainer(const TPackedContainer&) = delete;
    TPackedContainer& operator=(const TPackedContainer&) = delete;

    // Opens the container at a native path. A missing file returns false and leaves the
    // container empty (the book is then read from disk). A damaged header or directory
    // block throws EContainerError naming the file. The base prefix becomes empty.
    bool open(const QString& nativePath);
    // Drops any open container.
    void close();
    bool isOpen() const { return m_file.isOpen(); }

    // Stores the normalised prefix that FindContainerFile strips from paths. Longer than
    // 1023 bytes: stored as unmatchable.
    void setBase(const QByteArray& prefix);
    const QByteArray& base() const { return m_base; }

    // Slash to backslash, ASCII and cp1251 Cyrillic lower case to upper case (ё kept).
    static void normalize(char* bytes, int length);
    static QByteArray normalized(QByteArray path);

    // Entry index of the file named by the path, or −1.
    int findFile(const QByteArray& path) const;
    // Entry index of the first entry named name in the range if it has the kind, else −1.
    int findInRange(const QByteArray& name, int range, int kind) const;
    // Unpacked bytes of file entry index into the stream (rewound). Returns −1 when the
    // entry is not a file; throws EFOpenError when its bytes cannot be read or unpacked.
    int readEntry(int index, TComprStream& stream) const;
    // The same bytes handed to take a part of at most partSize bytes at a time, unpacked
    // while they are read, until the end or until take returns false. Returns −1 when the
    // entry is not a file; throws EFOpenError as readEntry does.
    int readEntryParts(int index, qint64 partSize, const std::function<bool(const char* part, qint64 size)>& take) const;
    // Paths of all file entries, depth first in table order, dot-names skipped.
    QList<QByteArray> listFiles() const;

    int rangeCount() const { return int(m_ranges.size()); }
    int entryCount() const { return m_entryCount; }
    int rootRange() const { return m_rootRange; }
    // The record of entry index, read from the directory (index must be below entryCount()).
    EntryRecord entry(int index) const;
    const RangeRecord& range(int index) const { return m_ranges[size_t(index)]; }

private:
    bool seekEntry(int index, EntryRecord& e) const;
    [[noreturn]] void failEntry(const EntryRecord& e, const QString& reason) const;
    [[noreturn]] void fail(const QString& reason) const;
    void load();
    void readTables();
    const char* entryField(int index) const;
    QByteArray nameAt(int index) const;
    qint32 kindAt(int index) const;
    int rangeSlot(int range) const;

    mutable QFile m_file;
    QString m_path;
    // The unpacked directory block, kept whole: entry records are read where they lie and
    // the lookup tables' names point into it.
    QByteArray m_directory;
    const char* m_entryTable = nullptr;
    qint32 m_entryCount = 0;
    std::vector<RangeRecord> m_ranges;
    // Per range: index into m_rangeIndex once hashed, kNotHashed before its first lookup,
    // kScanned where the range is scanned linearly (empty, or beyond the hashing budget that
    // overlapping ranges could otherwise blow).
    static constexpr int kNotHashed = -2;
    static constexpr int kScanned = -1;
    mutable std::vector<int> m_rangeSlot;
    mutable std::vector<QHash<QByteArray, int>> m_rangeIndex;  // name -> first entry index
    mutable QHash<quint64, int> m_slotOfSpan;  // (first entry, count) -> table, shared by equal ranges
    mutable qint64 m_hashBudget = 0;
    qint32 m_reserved = 0;
    qint32 m_rootRange = 0;
    qint64 m_dataBase = 0;
    QByteArray m_base;
    bool m_baseMatchable = true;
};

// The process-wide container that the resource streams read through.
TPackedContainer& Container();

// The operations by their book names, on the process-wide container.
int OpenContainer(const QString& nativePath);  // returns 0; throws EContainerError
int SetContainerBase(const QByteArray& text);  // returns 0
void NormalizeContainerPath(char* bytes, int length);
int FindContainerFile(const QByteArray& path);
int FindEntryInRange(const QByteArray& name, int range, int kind);
int ReadContainerEntry(int index, TComprStream& stream);

}  // namespace discbook
