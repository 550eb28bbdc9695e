#pragma once
#include <QByteArray>
#include <QList>
#include <memory>

#include "TComprStream.h"

namespace discbook {

// The one read-only name space of the book: the container first, then the disk.
// Paths are the book's DOS paths (Windows-1251 bytes, e.g. "D:\RUN\Struct.txt").

// A stream of the file's bytes; throws EFOpenError when the file exists nowhere.
std::unique_ptr<TComprStream> OpenResourceStream(const QByteArray& dosPath, int mode = fmShareDenyNone);

// True for an existing disk file or a file entry of the container; never throws.
bool ResourceExists(const QByteArray& dosPath);

// Every file entry of the open container, as stored (see TPackedContainer::listFiles).
QList<QByteArray> ListContainerFiles();

}  // namespace discbook
