#include "StringUtils.h"

#include <cstring>

#include "foundation/ResourceStreams.h"

namespace discbook {

namespace {

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 32;
}

// Where the next line lies in bytes: from begin (after a leading LF) to end, which may still
// hold LF bytes, then where the following line starts.
struct RStreamLine {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
    bool endedByCr = false;
};

RStreamLine NextStreamLine(const QByteArray& bytes, qsizetype from)
{
    RStreamLine line;
    const qsizetype size = bytes.size();
    const char* data = bytes.constData();
    from = qBound<qsizetype>(0, from, size);
    // Most lines of a CR LF file begin with the LF of the line before.
    if (from < size && data[from] == '\n')
        ++from;
    const void* cr = from < size ? std::memchr(data + from, '\r', size_t(size - from)) : nullptr;
    line.begin = from;
    line.end = cr ? static_cast<const char*>(cr) - data : size;
    line.next = cr ? line.end + 1 : size;
    line.endedByCr = cr != nullptr;
    return line;
}

bool HasLineFeeds(const QByteArray& bytes, const RStreamLine& line)
{
    return line.end > line.begin && std::memchr(bytes.constData() + line.begin, '\n', size_t(line.end - line.begin));
}

}  // namespace

std::unique_ptr<TComprStream> OpenIndexFile(const QByteArray& path)
{
    try {
        return OpenResourceStream(path, fmShareCompat);
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool ReadStreamLine(TComprStream& stream, QByteArray& line)
{
    const RStreamLine span = NextStreamLine(stream.bytes(), stream.position());
    const char* data = stream.bytes().constData();
    // The line's buffer is kept: index files are read line by line by the thousand.
    line.resize(span.end - span.begin);
    if (!HasLineFeeds(stream.bytes(), span)) {
        std::memcpy(line.data(), data + span.begin, size_t(span.end - span.begin));
    } else {
        char* out = line.data();
        for (qsizetype i = span.begin; i < span.end; ++i)
            if (data[i] != '\n')
                *out++ = data[i];
        line.resize(out - line.data());
    }
    stream.seek(span.next);
    return span.endedByCr;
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
    // The last piece keeps its blanks, but blanks alone are no piece.
    const QByteArray last = text.mid(at);
    if (!TrimIndexText(last).isEmpty() || (separatorSeen && pieces.size() == 1))
        pieces.append(last);
    return pieces;
}

}  // namespace discbook
