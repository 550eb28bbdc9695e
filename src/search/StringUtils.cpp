#include "StringUtils.h"

#include <cstring>

#include "foundation/TComprStream.h"

namespace discbook {

namespace {

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// bytes without their LF bytes.
void appendWithoutLineFeeds(QByteArray& line, const char* bytes, qsizetype count)
{
    const char* end = bytes + count;
    while (bytes < end) {
        const char* feed = static_cast<const char*>(std::memchr(bytes, '\n', size_t(end - bytes)));
        const char* stop = feed ? feed : end;
        line.append(bytes, stop - bytes);
        bytes = feed ? feed + 1 : end;
    }
}

}  // namespace

bool ReadStreamLine(TComprStream& stream, QByteArray& line)
{
    line.clear();
    const QByteArray& bytes = stream.bytes();
    const qint64 start = stream.position();
    const qint64 size = stream.size();
    if (start >= size)
        return false;
    const char* from = bytes.constData() + start;
    const char* cr = static_cast<const char*>(std::memchr(from, '\r', size_t(size - start)));
    const qint64 length = cr ? cr - from : size - start;
    appendWithoutLineFeeds(line, from, length);
    stream.seek(start + length + (cr ? 1 : 0));
    return cr != nullptr;
}

QByteArray TrimIndexText(const QByteArray& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

MyArray SplitString(const QByteArray& separator, const QByteArray& text)
{
    MyArray pieces;
    if (separator.isEmpty()) {
        if (!text.isEmpty())
            pieces.append(text);
        return pieces;
    }
    bool separatorSeen = false;
    qsizetype at = 0;
    for (;;) {
        const qsizetype next = text.indexOf(separator, at);
        if (next < 0)
            break;
        const QByteArray piece = TrimIndexText(text.mid(at, next - at));
        if (!piece.isEmpty())
            pieces.append(piece);
        separatorSeen = true;
        at = next + separator.size();
    }
    const QByteArray last = text.mid(at);
    if (!last.isEmpty() || (separatorSeen && pieces.size() == 1))
        pieces.append(last);
    return pieces;
}

}  // namespace discbook
