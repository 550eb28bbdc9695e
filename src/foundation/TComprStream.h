#pragma once
#include <QByteArray>
#include <stdexcept>
#include <string>

namespace discbook {

// Sharing modes of the open-mode word; they only matter for files read from disk.
enum FileShareMode : int {
    fmShareCompat = 0,
    fmShareDenyWrite = 32,
    fmShareDenyNone = 64,
};

// The file-open error: a path found neither in the container nor on disk, or an entry
// that cannot be unpacked.
class EFOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An in-memory copy of one book file, positioned at 0 after construction. Reading,
// seeking and the size behave as for any memory stream; there is no link back to the
// container or the disk file.
class TComprStream {
public:
    TComprStream() = default;
    // Fills the stream from the container first, else from the disk. Throws EFOpenError.
    explicit TComprStream(const QByteArray& dosPath, int mode = fmShareDenyNone);

    qint64 size() const { return m_bytes.size(); }
    qint64 position() const { return m_position; }
    bool atEnd() const { return m_position >= m_bytes.size(); }
    // Clamps to [0, size].
    void seek(qint64 position);
    // Copies up to count bytes from the position; returns how many were copied.
    qint64 read(char* destination, qint64 count);
    // One byte, or false at the end.
    bool readByte(char& byte);

    const QByteArray& bytes() const { return m_bytes; }
    // Replaces the contents and rewinds.
    void setBytes(QByteArray bytes);

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
};

}  // namespace discbook
