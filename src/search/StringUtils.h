#pragma once
#include <QByteArray>
#include <QList>
#include <memory>

namespace discbook {

class TComprStream;

// The pieces SplitString gives.
using MyArray = QList<QByteArray>;

// An index file opened as the index readers open it (container first, then the disk);
// nullptr when it exists nowhere or cannot be opened.
std::unique_ptr<TComprStream> OpenIndexFile(const QByteArray& path);

// The line reader of the index files: a line ends at CR; LF bytes are dropped wherever
// they stand, so a file of bare LFs is one line. True when the line ended at a CR (more
// may follow); false when the end of the stream ended it (the line then holds what was
// read, possibly nothing). Not the description files' reader: that one stops at the end
// without a last empty line.
bool ReadStreamLine(TComprStream& stream, QByteArray& line);

// Splits text at every occurrence of separator (bytes compared exactly). Each piece before
// a separator is trimmed (bytes up to 32 at both ends) and kept when not empty; the piece
// after the last separator is kept untrimmed when it holds more than blanks, or as it is
// when a separator was seen and exactly one piece was kept: "a:" gives "a" and "", ":a"
// gives "a", "a#:# b" gives "a" and " b", and blanks and separators alone give nothing.
MyArray SplitString(const QByteArray& separator, const QByteArray& text);

// Bytes up to 32 removed at both ends.
QByteArray TrimIndexText(const QByteArray& text);

}  // namespace discbook
