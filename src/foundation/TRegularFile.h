#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

namespace discbook {

// What a read of a whole file gave: the bytes, or why there are none.
struct RFileRead {
    QByteArray bytes;
    QString error;  // empty when the read succeeded

    bool ok() const { return error.isEmpty(); }
};

// Reads files whose path comes from outside (a book, a folder to pack, a settings file):
// regular files only, since a pipe would block and a device may never end, and never more
// than a bound far above any real book's file, so a lying or endless file cannot exhaust
// the process.
class TRegularFile {
public:
    TRegularFile() = delete;

    // The bound on one file: pictures, pages and index files of a book are far smaller.
    static constexpr qint64 kMaxBytes = qint64(512) * 1024 * 1024;

    // The whole file, or the reason it cannot be read (missing, a folder, not a regular
    // file, larger than limit, shorter than its size).
    static RFileRead read(const QString& nativePath, qint64 limit = kMaxBytes);
    // At most count bytes from the start of a regular file.
    static RFileRead readHead(const QString& nativePath, qint64 count);
    // Hands the bytes of a regular file to take a part of at most partSize bytes at a time,
    // in one buffer reused for every part, until the end or until take returns false; an
    // empty result, or the reason the file cannot be read (also when it grows past limit).
    static QString readParts(const QString& nativePath, qint64 partSize,
                             const std::function<bool(const char* part, qint64 size)>& take,
                             qint64 limit = kMaxBytes);
    // True for a regular file (links followed) of at most limit bytes.
    static bool isRegular(const QString& nativePath, qint64 limit = kMaxBytes);
};

}  // namespace discbook
