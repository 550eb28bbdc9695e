/*
 * Builds AVI and MIDI files as byte arrays, with no file access. Small helpers append numbers and
 * wrap data in sized chunks, and the two public functions nest their results from the inside out,
 * because a size has to be known before its data is written. AVI numbers go out low byte first and
 * MIDI numbers high byte first, so the helpers of the two formats must not be mixed.
 */
#include "MediaWriters.h"

#include <QBuffer>

#include <algorithm>

namespace discbook {
namespace {

// Appends the low byte first whatever the machine's own order: 0x10 becomes 10 00 00 00.
void put32(QByteArray& b, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
}

void put16(QByteArray& b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

// The id must have four characters. Odd data gets a zero byte to keep the next chunk on an even
// offset, but the stored size leaves it out: 5 bytes of data give size 5 and a chunk of 14 bytes.
QByteArray chunk(const char* id, const QByteArray& data)
{
    QByteArray b(id, 4);
    put32(b, quint32(data.size()));
    b += data;
    if (data.size() & 1)
        b.append('\0');
    return b;
}

// The type word is part of the data, so the LIST size counts its four bytes.
QByteArray list(const char* type, const QByteArray& data)
{
    return chunk("LIST", QByteArray(type, 4) + data);
}

QByteArray jpeg(const QImage& frame, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    frame.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", quality);
    return bytes;
}

// fps must be above zero. The frame time is rounded down, so 12 frames a second give 83333
// microseconds.
QByteArray mainHeader(int frames, int fps, QSize size, quint32 largest)
{
    QByteArray h;
    put32(h, quint32(1000000 / fps));  // microseconds per frame
    put32(h, largest * quint32(fps));  // maximum bytes per second
    put32(h, 0);                       // padding granularity
    put32(h, 0x10);                    // has an index
    put32(h, quint32(frames));
    put32(h, 0);                       // initial frames
    put32(h, 1);                       // streams
    put32(h, largest);                 // suggested buffer size
    put32(h, quint32(size.width()));
    put32(h, quint32(size.height()));
    for (int i = 0; i < 4; ++i)
        put32(h, 0);
    return h;
}

QByteArray streamHeader(int frames, int fps, QSize size, quint32 largest)
{
    QByteArray h("vidsMJPG", 8);
    put32(h, 0);                  // flags
    put16(h, 0);                  // priority
    put16(h, 0);                  // language
    put32(h, 0);                  // initial frames
    put32(h, 1);                  // scale
    put32(h, quint32(fps));       // rate: frames per second
    put32(h, 0);                  // start
    put32(h, quint32(frames));    // length
    put32(h, largest);            // suggested buffer size
    put32(h, 0xFFFFFFFF);         // default quality
    put32(h, 0);                  // sample size: varies
    // The last four values are the picture's rectangle: left, top, right, bottom.
    put16(h, 0);
    put16(h, 0);
    put16(h, quint16(size.width()));
    put16(h, quint16(size.height()));
    return h;
}

QByteArray bitmapInfo(QSize size)
{
    QByteArray f;
    // This is the structure's own length in bytes, so the fields below must go on adding up to 40.
    put32(f, 40);
    put32(f, quint32(size.width()));
    put32(f, quint32(size.height()));
    put16(f, 1);   // planes
    put16(f, 24);  // bits per pixel once decoded
    f += "MJPG";
    put32(f, quint32(size.width() * size.height() * 3));
    for (int i = 0; i < 4; ++i)
        put32(f, 0);
    return f;
}

// Keeps the low 8 bits of each value. be32 relies on this when it passes shifted numbers without
// masking them.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v & 0xFF));
    return b;
}

// Writes seven bits a byte, highest group first, with the top bit set on all but the last byte. 90
// becomes 5A, 192 becomes 81 40, and zero still gives one byte.
void putVariable(QByteArray& b, quint32 value)
{
    QByteArray bytes(1, char(value & 0x7F));
    while (value >>= 7)
        bytes.prepend(char((value & 0x7F) | 0x80));
    b += bytes;
}

}  // namespace

QByteArray WriteMjpegAvi(const QList<QImage>& frames, int framesPerSecond, int jpegQuality)
{
    // The headers carry one size, taken from the first frame, so the others must match it.
    const QSize size = frames.isEmpty() ? QSize() : frames.first().size();
    QByteArray movi, index;
    quint32 largest = 0;
    for (const QImage& frame : frames) {
        const QByteArray picture = jpeg(frame, jpegQuality);
        // Must be taken before the chunk is appended. The first offset is 4; after a picture of
        // 1001 bytes the next is 4 + 8 + 1001 + 1 = 1014.
        const quint32 offset = quint32(4 + movi.size());  // from the "movi" type word
        movi += chunk("00dc", picture);
        index += "00dc";
        put32(index, 0x10);  // a key frame
        put32(index, offset);
        put32(index, quint32(picture.size()));
        largest = std::max(largest, quint32(picture.size()));
    }
    const int count = int(frames.size());
    // The headers come after the loop because they need the largest picture's size.
    const QByteArray streamList = chunk("strh", streamHeader(count, framesPerSecond, size, largest))
        + chunk("strf", bitmapInfo(size));
    const QByteArray headers = chunk("avih", mainHeader(count, framesPerSecond, size, largest)) + list("strl", streamList);
    return chunk("RIFF", QByteArray("AVI ") + list("hdrl", headers) + list("movi", movi) + chunk("idx1", index));
}

QByteArray WriteMidi(const std::vector<RMidiNote>& notes, const std::vector<int>& programs, int microsecondsPerQuarter)
{
    struct REvent {
        int tick;
        int order;  // note-offs before note-ons at one tick
        QByteArray bytes;
    };
    std::vector<REvent> events;
    for (const RMidiNote& n : notes) {
        const int channel = n.channel & 0x0F;
        // Key and velocity must already be 0 to 127, since a higher byte would read as a status
        // byte.
        events.push_back({n.startTick, 1, bytesOf({0x90 | channel, n.key, n.velocity})});
        events.push_back({n.startTick + n.lengthTicks, 0, bytesOf({0x80 | channel, n.key, 0})});
    }
    // With note-offs first, a key that ends and starts again at the same tick is not silenced at
    // once. The stable sort keeps the callers' order among equals.
    std::stable_sort(events.begin(), events.end(),
                     [](const REvent& a, const REvent& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
    QByteArray track;
    putVariable(track, 0);
    track += QByteArray("\xFF\x51\x03", 3);
    // The tempo takes three bytes, high first: 500000 becomes 07 A1 20.
    track.append(char((microsecondsPerQuarter >> 16) & 0xFF));
    track.append(char((microsecondsPerQuarter >> 8) & 0xFF));
    track.append(char(microsecondsPerQuarter & 0xFF));
    // The position in programs is the channel, held in four bits, so there may be at most 16
    // entries.
    for (size_t channel = 0; channel < programs.size(); ++channel) {
        putVariable(track, 0);
        track.append(char(0xC0 | int(channel)));
        track.append(char(programs[channel] & 0x7F));
    }
    int tick = 0;
    for (const REvent& e : events) {
        // Times are stored as steps from the previous event; the sort keeps them from going
        // negative.
        putVariable(track, quint32(e.tick - tick));
        track += e.bytes;
        tick = e.tick;
    }
    putVariable(track, 0);
    track += QByteArray("\xFF\x2F\x00", 3);

    auto be32 = [](quint32 v) { return bytesOf({int(v >> 24), int(v >> 16), int(v >> 8), int(v)}); };
    QByteArray file("MThd");
    file += be32(6);
    // The explicit length is needed because the text contains zero bytes.
    file += QByteArray("\x00\x00\x00\x01\x00\x60", 6);  // type 0, one track, 96 ticks a quarter
    file += "MTrk";
    file += be32(quint32(track.size()));
    file += track;
    return file;
}

}  // namespace discbook
