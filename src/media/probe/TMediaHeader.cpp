/*
 * Works out from the first bytes of a media file which container it is, which demuxer and decoders
 * it needs and how large its picture is. Inspect lets containerOf choose the container, then runs
 * the one inspector for it, which appends to the needs of a shared RMediaHeader. The RIFF
 * inspectors walk chunks with forEachChunk, the ASF one walks sized objects, and the MPEG ones
 * search for byte patterns. All of them read through the bounded helpers at the top, so a head cut
 * off anywhere gives fewer or zero values. Inspectors that return false make Inspect discard what
 * they had already added.
 */
#include "TMediaHeader.h"

#include <QFile>

namespace discbook {

namespace {

using ERole = RDecoderNeed::ERole;

// Little- and big-endian reads that give 0 past the end, so a truncated header reads as
// zeros instead of out of bounds.
quint32 le32(const QByteArray& b, qint64 at)
{
    // A value that is only partly there reads as 0 as a whole. Going through quint8 keeps bytes of
    // 0x80 and above from being sign-extended where char is signed.
    if (at < 0 || at + 4 > b.size())
        return 0;
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
        | quint32(quint8(b[at + 3])) << 24;
}

quint16 le16(const QByteArray& b, qint64 at)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

quint64 le64(const QByteArray& b, qint64 at)
{
    // Each half is checked by itself, so when only the upper half lies past the end the lower half
    // still counts.
    return quint64(le32(b, at)) | quint64(le32(b, at + 4)) << 32;
}

quint8 byteAt(const QByteArray& b, qint64 at)
{
    return at >= 0 && at < b.size() ? quint8(b[at]) : 0;
}

bool startCodeAt(const QByteArray& b, qint64 at)
{
    // byteAt gives 0 past the end, which would pass for the two zero bytes; the 1 and the last
    // test ensure that the code byte at + 3 really exists.
    return byteAt(b, at) == 0 && byteAt(b, at + 1) == 0 && byteAt(b, at + 2) == 1 && at + 3 < b.size();
}

struct RCodecName {
    const char* id;
    // Goes unchanged into RDecoderNeed. TDecoderRegistry parses it and also compares its beginning
    // with the package rows, so the order of the fields matters: mpegversion has to come before
    // systemstream for the MPEG-1 row to match.
    const char* caps;
    const char* what;
};

// Video compressions of AVI and ASF streams by their four-character code (upper case).
const RCodecName kVideoCodecs[] = {
    {"MJPG", "image/jpeg", "Motion JPEG video"},
    {"IV50", "video/x-indeo, indeoversion=(int)5", "Indeo 5 video"},
    {"IV41", "video/x-indeo, indeoversion=(int)4", "Indeo 4 video"},
    {"IV32", "video/x-indeo, indeoversion=(int)3", "Indeo 3 video"},
    {"IV31", "video/x-indeo, indeoversion=(int)3", "Indeo 3 video"},
    {"CVID", "video/x-cinepak", "Cinepak video"},
    {"MSVC", "video/x-msvideocodec, msvideoversion=(int)1", "Microsoft Video 1"},
    {"CRAM", "video/x-msvideocodec, msvideoversion=(int)1", "Microsoft Video 1"},
    {"WHAM", "video/x-msvideocodec, msvideoversion=(int)1", "Microsoft Video 1"},
    {"MRLE", "video/x-rle, layout=(string)microsoft", "RLE video"},
    {"MP42", "video/x-msmpeg, msmpegversion=(int)42", "MPEG-4 v2 video"},
    {"MP43", "video/x-msmpeg, msmpegversion=(int)43", "MPEG-4 v3 video"},
    {"DIV3", "video/x-msmpeg, msmpegversion=(int)43", "MPEG-4 v3 video"},
    {"DIVX", "video/mpeg, mpegversion=(int)4", "MPEG-4 video"},
    {"DX50", "video/mpeg, mpegversion=(int)4", "MPEG-4 video"},
    {"XVID", "video/mpeg, mpegversion=(int)4", "MPEG-4 video"},
    {"FMP4", "video/mpeg, mpegversion=(int)4", "MPEG-4 video"},
    {"MPG1", "video/mpeg, mpegversion=(int)1, systemstream=(boolean)false", "MPEG-1 video"},
    {"H264", "video/x-h264", "H.264 video"},
    {"X264", "video/x-h264", "H.264 video"},
    {"AVC1", "video/x-h264", "H.264 video"},
    {"WMV1", "video/x-wmv, wmvversion=(int)1", "Windows Media Video 7"},
    {"WMV2", "video/x-wmv, wmvversion=(int)2", "Windows Media Video 8"},
    {"WMV3", "video/x-wmv, wmvversion=(int)3", "Windows Media Video 9"},
};

struct RAudioFormat {
    quint16 tag;
    const char* caps;  // null: plain samples, nothing to decode
    const char* what;
};

// Audio formats of WAV, AVI and ASF streams by their format tag.
const RAudioFormat kAudioFormats[] = {
    {0x0001, nullptr, "PCM audio"},
    {0x0003, nullptr, "PCM audio"},
    {0x0002, "audio/x-adpcm, layout=(string)microsoft", "Microsoft ADPCM audio"},
    {0x0011, "audio/x-adpcm, layout=(string)dvi", "IMA ADPCM audio"},
    {0x0006, "audio/x-alaw", "A-law audio"},
    {0x0007, "audio/x-mulaw", "mu-law audio"},
    {0x0031, "audio/ms-gsm", "GSM 6.10 audio"},
    {0x0050, "audio/mpeg, mpegversion=(int)1, layer=(int)2", "MPEG audio layer 2"},
    {0x0055, "audio/mpeg, mpegversion=(int)1, layer=(int)3", "MPEG audio layer 3"},
    {0x0160, "audio/x-wma, wmaversion=(int)1", "Windows Media Audio 1"},
    {0x0161, "audio/x-wma, wmaversion=(int)2", "Windows Media Audio 2"},
};

RDecoderNeed need(ERole role, const QByteArray& caps, const QString& what)
{
    RDecoderNeed n;
    n.role = role;
    n.caps = caps;
    n.what = what;
    return n;
}

void addVideoCodec(RMediaHeader& header, quint32 code)
{
    // Set for uncompressed pictures too, because Inspect drops videoSize when hasVideo is false.
    header.hasVideo = true;
    if (code == 0 || code == 3)  // uncompressed or bit fields
        return;
    QByteArray fourcc(4, '\0');
    // The lowest byte is the first letter: 0x47504a4d gives 4d 4a 50 47, "MJPG".
    for (int i = 0; i < 4; ++i)
        fourcc[i] = char((code >> (8 * i)) & 0xff);
    const QByteArray upper = fourcc.toUpper();
    for (const RCodecName& codec : kVideoCodecs) {
        if (upper == codec.id) {
            header.needs.append(need(ERole::Decoder, codec.caps, QString::fromLatin1(codec.what)));
            return;
        }
    }
    // An unlisted code still becomes a need, so the medium does not pass as playable unnoticed.
    // The caps carry the code in hex because its bytes may not be valid in caps text; no package
    // row matches them, so PackageFor gives an empty name.
    const QString printable = QString::fromLatin1(fourcc).trimmed();
    header.needs.append(need(ERole::Decoder, "video/x-fourcc-" + upper.toHex(),
                             QStringLiteral("video coded as \"%1\"").arg(printable)));
}

void addAudioFormat(RMediaHeader& header, quint16 tag)
{
    for (const RAudioFormat& format : kAudioFormats) {
        if (format.tag != tag)
            continue;
        if (format.caps)
            header.needs.append(need(ERole::Decoder, format.caps, QString::fromLatin1(format.what)));
        // Plain samples end here as well, with no need added; only a tag missing from the table
        // reaches the code below.
        return;
    }
    // A tag cut off by the end of the data reads as 0 and lands here too. The caps hold the bare
    // hex digits, the text pads them to four: tag 0x92 gives "audio/x-format-tag-92" and "audio
    // format 0x0092".
    header.needs.append(need(ERole::Decoder, "audio/x-format-tag-" + QByteArray::number(tag, 16),
                             QStringLiteral("audio format 0x%1").arg(tag, 4, 16, QLatin1Char('0'))));
}

// Calls visit(id, dataOffset, size) for each chunk between from and to, stepping into
// nothing; sizes are bounded by the data there.
template <typename Visit>
void forEachChunk(const QByteArray& b, qint64 from, qint64 to, Visit visit)
{
    to = qMin<qint64>(to, b.size());
    for (qint64 at = from; at + 8 <= to;) {
        const QByteArray id = b.mid(at, 4);
        // Kept in 64 bits, so that adding a 32-bit size near its maximum to the offset cannot
        // wrap.
        const qint64 size = le32(b, at + 4);
        // A chunk running past the end is still visited, with the size cut to what is there; a
        // visitor may therefore get less than the chunk declares, even 0.
        visit(id, at + 8, qMin<qint64>(size, to - at - 8));
        // Moves on by the declared size, not the cut one, plus the pad byte that follows an odd
        // size: size 5 advances 8 + 5 + 1 = 14. The step is at least 8, so the loop ends.
        at += 8 + size + (size & 1);
    }
}

// False when the file has no format chunk: no WAV file then.
bool inspectWave(const QByteArray& b, RMediaHeader& header)
{
    header.needs.append(need(ERole::Demuxer, "audio/x-wav", QStringLiteral("WAV container")));
    bool format = false;
    // Chunks start at 12, after "RIFF", the size and the form. Only chunks whose headers lie
    // within the head are seen, so a format chunk behind a long data chunk can be missed.
    forEachChunk(b, 12, b.size(), [&](const QByteArray& id, qint64 data, qint64) {
        if (id == "fmt ") {
            addAudioFormat(header, le16(b, data));
            format = true;
        }
    });
    return format;
}

// False when the stream list declares no stream.
bool inspectAviStream(const QByteArray& b, qint64 from, qint64 to, RMediaHeader& header)
{
    QByteArray type;
    forEachChunk(b, from, to, [&](const QByteArray& id, qint64 data, qint64) {
        if (id == "strh") {
            // Remembered for the strf chunk, whose layout depends on it; a strf that comes before
            // its strh is ignored.
            type = b.mid(data, 4);
        } else if (id == "strf" && type == "vids") {
            const qint32 width = qint32(le32(b, data + 4));
            const qint32 height = qint32(le32(b, data + 8));
            // The size from avih takes precedence, and this one fills in when there was none. A
            // negative height marks rows stored top down, so its sign is dropped.
            if (!header.videoSize.isValid() && width > 0)
                header.videoSize = QSize(width, height < 0 ? -height : height);
            // Offset 16 of the bitmap header holds the compression code, after the header size,
            // width, height, planes and bit count.
            addVideoCodec(header, le32(b, data + 16));
        } else if (id == "strf" && type == "auds") {
            addAudioFormat(header, le16(b, data));
        }
    });
    // Streams that are neither video nor audio count as well, though they add no need.
    return !type.isEmpty();
}

// False when the header list declares no stream: no AVI file then.
bool inspectAvi(const QByteArray& b, RMediaHeader& header)
{
    header.needs.append(need(ERole::Demuxer, "video/x-msvideo", QStringLiteral("AVI container")));
    bool streams = false;
    forEachChunk(b, 12, b.size(), [&](const QByteArray& id, qint64 data, qint64 size) {
        if (id != "LIST" || b.mid(data, 4) != "hdrl")
            return;
        // The first four bytes of a LIST are its type, so the inner chunks begin at data + 4.
        forEachChunk(b, data + 4, data + size, [&](const QByteArray& inner, qint64 innerData, qint64 innerSize) {
            if (inner == "avih") {
                const qint32 width = qint32(le32(b, innerData + 32));
                const qint32 height = qint32(le32(b, innerData + 36));
                if (width > 0 && height > 0)
                    header.videoSize = QSize(width, height);
            } else if (inner == "LIST" && b.mid(innerData, 4) == "strl") {
                // The call stands left of || on purpose: the other way round, the first stream
                // found would short-circuit it and the needs of later streams, often the sound,
                // would be lost.
                streams = inspectAviStream(b, innerData + 4, innerData + innerSize, header) || streams;
            }
        });
    });
    return streams;
}

void inspectMidi(RMediaHeader& header, bool riff)
{
    if (riff)
        header.needs.append(need(ERole::Demuxer, "audio/riff-midi", QStringLiteral("RIFF MIDI container")));
    else
        header.needs.append(need(ERole::Demuxer, "audio/midi", QStringLiteral("MIDI sequence")));
    // TDecoderRegistry recognises the synthesizer by these caps and then also asks for a sound
    // font.
    header.needs.append(need(ERole::Decoder, "audio/x-midi-event", QStringLiteral("MIDI synthesizer")));
}

QSize mpegSequenceSize(const QByteArray& b, qint64 at)
{
    // Width and height are 12 bits each, packed into three bytes: 16 01 20 gives 0x160 = 352 and
    // 0x120 = 288. A zero in either gives an invalid size.
    const int width = byteAt(b, at + 4) << 4 | byteAt(b, at + 5) >> 4;
    const int height = (byteAt(b, at + 5) & 0x0f) << 8 | byteAt(b, at + 6);
    return width > 0 && height > 0 ? QSize(width, height) : QSize();
}

// Goes by the first byte after the pack start code for the version: 0x44 & 0xc0 is 0x40, so 2,
// while 0x21 gives 0, so 1. The streams are found by scanning the whole head for start codes, so
// one that first appears later in the file is not reported.
void inspectMpegProgram(const QByteArray& b, RMediaHeader& header)
{
    // The pack header tells MPEG-1 ('0010' after the start code) from MPEG-2 ('01').
    const int version = (byteAt(b, 4) & 0xc0) == 0x40 ? 2 : 1;
    header.needs.append(need(ERole::Demuxer, "video/mpeg, systemstream=(boolean)true",
                             QStringLiteral("MPEG program stream")));
    bool video = false, audio = false;
    for (qint64 at = 0; at + 4 <= b.size(); ++at) {
        if (!startCodeAt(b, at))
            continue;
        const quint8 code = byteAt(b, at + 3);
        // The first sequence header that gives a usable size decides; later ones are ignored.
        if (code == 0xb3 && !header.videoSize.isValid())
            header.videoSize = mpegSequenceSize(b, at);
        // Stream ids e0 to ef are video and c0 to df audio. The flags fold several streams of a
        // kind into one need.
        video = video || (code >= 0xe0 && code <= 0xef);
        audio = audio || (code >= 0xc0 && code <= 0xdf);
    }
    if (video) {
        header.hasVideo = true;
        header.needs.append(need(ERole::Decoder,
                                 "video/mpeg, mpegversion=(int)" + QByteArray::number(version)
                                     + ", systemstream=(boolean)false",
                                 QStringLiteral("MPEG-%1 video").arg(version)));
    }
    // The stream id does not tell the layer, so the caps leave it open.
    if (audio)
        header.needs.append(need(ERole::Decoder, "audio/mpeg, mpegversion=(int)1", QStringLiteral("MPEG audio")));
}

// The first MPEG audio frame header at or after at: the layer (1–3), or 0.
int mpegAudioLayerAt(const QByteArray& b, qint64 at)
{
    for (; at + 1 < b.size(); ++at) {
        const quint8 first = byteAt(b, at), second = byteAt(b, at + 1);
        // The two bits count backwards: 3 is layer 1, 2 is layer 2, 1 is layer 3, and 0 is
        // reserved. A second byte of 0xfb gives 1, hence layer 3.
        const int layerBits = (second >> 1) & 3;
        if (first == 0xff && (second & 0xe0) == 0xe0 && layerBits != 0)
            return 4 - layerBits;
    }
    return 0;
}

// Either an ID3 tag or a frame header at the very first byte is enough. Unlike mpegAudioLayerAt it
// does not search onward, as a chance match somewhere in other data would be likely.
bool looksLikeMpegAudio(const QByteArray& b)
{
    if (b.startsWith("ID3"))
        return true;
    return byteAt(b, 0) == 0xff && (byteAt(b, 1) & 0xe0) == 0xe0 && ((byteAt(b, 1) >> 1) & 3) != 0;
}

void inspectMpegAudio(const QByteArray& b, RMediaHeader& header)
{
    qint64 start = 0;
    if (b.startsWith("ID3")) {
        // The tag's size is four bytes of seven bits each.
        start = 10 + (qint64(byteAt(b, 6) & 0x7f) << 21 | qint64(byteAt(b, 7) & 0x7f) << 14
                      | qint64(byteAt(b, 8) & 0x7f) << 7 | qint64(byteAt(b, 9) & 0x7f));
    }
    // A tag longer than the head, for instance one with a cover picture, puts the first frame out
    // of reach. The layer is then unknown, as it is when no frame header is found, and 3 is
    // assumed. With size bytes 00 00 02 01 the tag holds 2 * 128 + 1 = 257 bytes and the search
    // starts at 267.
    const int layer = start < b.size() ? mpegAudioLayerAt(b, start) : 0;
    const int known = layer ? layer : 3;
    header.needs.append(need(ERole::Decoder,
                             "audio/mpeg, mpegversion=(int)1, layer=(int)" + QByteArray::number(known),
                             QStringLiteral("MPEG audio layer %1").arg(known)));
}

// These four are 16 bytes each, in the order in which they lie in the file, so they compare
// directly with slices of the head.
const QByteArray kAsfHeader = QByteArray::fromHex("3026b2758e66cf11a6d900aa0062ce6c");
const QByteArray kAsfStreamProperties = QByteArray::fromHex("9107dcb7b7a9cf118ee600c00c205365");
const QByteArray kAsfAudioMedia = QByteArray::fromHex("409e69f84d5bcf11a8fd00805f5c442b");
const QByteArray kAsfVideoMedia = QByteArray::fromHex("c0ef19bc4d5bcf11a8fd00805f5c442b");

void inspectAsf(const QByteArray& b, RMediaHeader& header)
{
    header.needs.append(need(ERole::Demuxer, "video/x-ms-asf", QStringLiteral("ASF container")));
    // The declared header size is limited to the data before the cast, so a huge value cannot turn
    // negative. If it is cut off it reads as 0 and the loop does not run, leaving just the
    // container's need.
    const qint64 end = qMin<qint64>(b.size(), qint64(qMin<quint64>(le64(b, 16), quint64(b.size()))));
    // The header object's own fields take 30 bytes: id 16, size 8, object count 4 and 2 reserved.
    // Each object inside needs 24 for its id and size.
    for (qint64 at = 30; at + 24 <= end;) {
        const quint64 size = le64(b, at + 16);
        // An object's size includes its own 24 bytes; anything smaller is malformed, and 0 would
        // keep the loop in place for ever.
        if (size < 24)
            break;
        if (b.mid(at, 16) == kAsfStreamProperties) {
            const QByteArray type = b.mid(at + 24, 16);
            // The data specific to the stream type follows the object's 24 bytes and 54 bytes of
            // fixed fields, 24 + 54 = 78.
            const qint64 specific = at + 78;
            if (type == kAsfAudioMedia) {
                addAudioFormat(header, le16(b, specific));
            } else if (type == kAsfVideoMedia) {
                const qint32 width = qint32(le32(b, specific));
                const qint32 height = qint32(le32(b, specific + 4));
                if (!header.videoSize.isValid() && width > 0 && height > 0)
                    header.videoSize = QSize(width, height);
                // Width and height, a flag byte and a two-byte length make 11 bytes before the
                // bitmap header, whose compression code is at 16, as in an AVI strf chunk.
                addVideoCodec(header, le32(b, specific + 11 + 16));
            }
        }
        // Tested after the object is read, so one cut off by the head still gives its codec, and
        // before the cast, so that at never passes end.
        if (size > quint64(end - at))
            break;
        at += qint64(size);
    }
}

// Runs from the distinct signatures to the weakest: MPEG audio is tried last because its frame
// header is only a few set bits. On a very short head the slices come out short and match nothing.
EContainer containerOf(const QByteArray& b)
{
    const QByteArray form = b.mid(8, 4);
    if (b.startsWith("RIFF") && form == "WAVE")
        return EContainer::Wave;
    if (b.startsWith("RIFF") && form == "AVI ")
        return EContainer::Avi;
    if (b.startsWith("RIFF") && form == "RMID")
        return EContainer::RiffMidi;
    if (b.startsWith("MThd"))
        return EContainer::Midi;
    if (startCodeAt(b, 0) && byteAt(b, 3) == 0xba)
        return EContainer::MpegProgram;
    if (startCodeAt(b, 0) && byteAt(b, 3) == 0xb3)
        return EContainer::MpegVideo;
    if (b.startsWith(kAsfHeader))
        return EContainer::Asf;
    if (looksLikeMpegAudio(b))
        return EContainer::MpegAudio;
    return EContainer::Unknown;
}

}  // namespace

RMediaHeader TMediaHeader::Inspect(const QByteArray& head)
{
    RMediaHeader header;
    header.container = containerOf(head);
    switch (header.container) {
    case EContainer::Wave:
        // A RIFF file without the chunks of its form is no medium of that kind.
        if (!inspectWave(head, header))
            return RMediaHeader();
        break;
    case EContainer::Avi:
        if (!inspectAvi(head, header))
            return RMediaHeader();
        break;
    case EContainer::Midi:
    case EContainer::RiffMidi:
        inspectMidi(header, header.container == EContainer::RiffMidi);
        break;
    case EContainer::MpegProgram:
        inspectMpegProgram(head, header);
        break;
    case EContainer::MpegVideo:
        // containerOf has already found the sequence header at offset 0, so the size is read there
        // without a search.
        header.hasVideo = true;
        header.videoSize = mpegSequenceSize(head, 0);
        header.needs.append(need(ERole::Decoder, "video/mpeg, mpegversion=(int)1, systemstream=(boolean)false",
                                 QStringLiteral("MPEG-1 video")));
        break;
    case EContainer::MpegAudio:
        inspectMpegAudio(head, header);
        break;
    case EContainer::Asf:
        inspectAsf(head, header);
        break;
    case EContainer::Unknown:
        break;
    }
    // An AVI main header can state a picture size although no video stream follows; dropping it
    // here keeps videoSize invalid without video.
    if (!header.hasVideo)
        header.videoSize = QSize();
    return header;
}

RMediaHeader TMediaHeader::InspectFile(const QString& nativePath)
{
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly))
        return RMediaHeader();
    // A shorter file gives a shorter head, and a failed read an empty one, which Inspect reports
    // as Unknown.
    return Inspect(file.read(kHeadBytes));
}

QString TMediaHeader::ContainerName(EContainer container)
{
    // There is no default case, so compilers that check enum switches can point out a container
    // added later without a name.
    switch (container) {
    case EContainer::Wave: return QStringLiteral("WAV");
    case EContainer::Avi: return QStringLiteral("AVI");
    case EContainer::Midi: return QStringLiteral("MIDI");
    case EContainer::RiffMidi: return QStringLiteral("RIFF MIDI");
    case EContainer::MpegProgram: return QStringLiteral("MPEG program stream");
    case EContainer::MpegVideo: return QStringLiteral("MPEG video");
    case EContainer::MpegAudio: return QStringLiteral("MPEG audio");
    case EContainer::Asf: return QStringLiteral("ASF");
    case EContainer::Unknown: break;
    }
    return QStringLiteral("unknown");
}

// Coarser than ContainerName: both MIDI forms share one device type, and ASF opens as the same
// type as the three MPEG kinds. Unknown gives "Other", never an empty string.
QString TMediaHeader::DeviceTypeName(EContainer container)
{
    switch (container) {
    case EContainer::Wave: return QStringLiteral("WaveAudio");
    case EContainer::Avi: return QStringLiteral("AVIVideo");
    case EContainer::Midi:
    case EContainer::RiffMidi: return QStringLiteral("Sequencer");
    case EContainer::MpegProgram:
    case EContainer::MpegVideo:
    case EContainer::MpegAudio:
    case EContainer::Asf: return QStringLiteral("MPEGVideo");
    case EContainer::Unknown: break;
    }
    return QStringLiteral("Other");
}

}  // namespace discbook
