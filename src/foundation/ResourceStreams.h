#pragma once
#include <QByteArray>
#include <QList>
#include <functional>
#include <memory>

#include "TComprStream.h"

namespace discbook {

// The one read-only name space of the book: the container first, then the disk.
// Paths are the book's DOS paths (Windows-1251 bytes, e.g. "D:\RUN\Struct.txt").

// A stream of the file's bytes; throws EFOpenError when the file exists nowhere.
std::unique_ptr<TComprStream> OpenResourceStream(const QByteArray& dosPath, int mode = fmShareDenyNone);

// Hands the file's bytes to take a part at a time, until the end or until take returns
// false: parts of at most partSize bytes, each read (and a container entry's unpacked) into
// one buffer, so a reader that stops early reads and unpacks no further. Throws EFOpenError when
// the file exists nowhere or cannot be read.
void ReadResourceParts(const QByteArray& dosPath, qint64 partSize,
                       const std::function<bool(const char* part, qint64 size)>& take);

// True for an existing disk file or a file entry of the container; never throws.
bool ResourceExists(const QByteArray& dosPath);

// Every file entry of the open container, as stored (see TPackedContainer::listFiles).
QList<QByteArray> ListContainerFiles();

}  // namespace discbook
