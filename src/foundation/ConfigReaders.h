#pragma once
#include <QByteArray>
#include <QList>
#include <QPoint>
#include <stdexcept>
#include <vector>

namespace discbook {

class TComprStream;

// The small readers every description-file parser shares. Lines are Windows-1251 bytes
// without their line ends; positions are 1-based and one past the end reads as NUL.

// A vertex list item that is not "x,y".
class EConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The next line: ends at CR (or the end), LF bytes dropped wherever they are. False at
// the end of the stream.
bool ReadConfigLine(TComprStream& stream, QByteArray& line);
// All lines of a stream, empty ones included, optionally with ASCII letters lowered.
QList<QByteArray> ReadConfigLines(TComprStream& stream, bool lowerAscii);

// 1-based position of the first occurrence of key in line, or 0.
int KeyPos(const QByteArray& line, const QByteArray& key);

// The first signed decimal number at or after start; −1 when none or it does not convert.
int ReadIntAt(const QByteArray& line, int start);
// Text without the bytes of value 0x20 or less at both ends.
QByteArray TrimConfigText(const QByteArray& text);
// Trimmed text from start up to the first value terminator.
QByteArray ReadValueAt(const QByteArray& line, int start);
// red + 256·green + 65536·blue from three numbers, each taken mod 256.
quint32 ReadColorAt(const QByteArray& line, int start);
// Items of the bracketed list that starts on the cursor's line, each resolved; the
// cursor ends on the line holding "]".
void ReadListAt(const QList<QByteArray>& lines, int& cursor, QList<QByteArray>& items);
// Positions and sizes in the description files are window pixels; they are clamped to
// ±kMaxCoordinate where they are read: far beyond any screen, and small enough that sums
// and differences of a few of them never overflow.
constexpr qint32 kMaxCoordinate = 32767;
qint32 ClampCoordinate(qint32 value);
// Vertices of a bracketed "x,y" list (at most 2000), clamped as coordinates; throws
// EConfigError on a bad item.
std::vector<QPoint> ReadVertexRegion(const QList<QByteArray>& lines, int& cursor);

// "<cd>" expanded to the disc root, or a relative path made absolute.
QByteArray ResolveConfigPath(const QByteArray& text);
QByteArray ResolveRelativePath(const QByteArray& base, const QByteArray& rel);
// Resolved text between the first and the last "=" (one "=": after it; none: empty).
QByteArray ValueBetweenEquals(const QByteArray& text);
// Resolved text after the last "=" when there are two or more, else empty.
QByteArray ValueAfterLastEquals(const QByteArray& text);

// The characters that end a text value; {NUL, ';'} unless start-up says otherwise.
void SetValueTerminators(const QByteArray& terminators);
bool IsValueTerminator(char c);

// First index of value, or −1.
int IndexOfNumber(const QList<int>& list, int value);
// True when an item equals text ignoring ASCII case.
bool ListHasText(const QList<QByteArray>& list, const QByteArray& text);
// Breadth-first walk of a DOS directory: files matching the masks (case ignored, '*' and
// '?'), optionally the directories themselves, optionally recursing. DOS paths out.
void CollectFiles(const QByteArray& directory, const QList<QByteArray>& masks, bool recurse,
                  QList<QByteArray>& paths, bool includeDirectories);

}  // namespace discbook
