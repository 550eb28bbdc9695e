// Media headers read without decoding: the container, the picture's size and what each
// stream needs; and the decoder registry's answers for them.
#include <gtest/gtest.h>

#include "../../demo/art/ArtSound.h"
#include "../../demo/art/MediaWriters.h"
#include "MediaFixtures.h"
#include "media/TCodecDiagnosis.h"
#include "media/probe/TDecoderRegistry.h"
#include "media/probe/TMediaHeader.h"

using namespace discbook;

namespace {

// Shifts the value down by 8 bits for each further byte, so the least significant byte comes
// first: 0x01020304 becomes 04 03 02 01. RIFF and ASF keep their sizes in this order.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

// The length written is that of the data alone and leaves out the eight bytes of id and length. No
// padding byte follows, so data of odd length would need one from the caller; the calls below pass
// even lengths.
QByteArray chunk(const QByteArray& id, const QByteArray& data)
{
    return id + le32(quint32(data.size())) + data;
}

// Overwrites the first two bytes of the format block, low byte first, so 0x55 is stored as 55 00.
// The other fields keep their values, which leaves the tag alone to decide which decoder is asked
// for.
QByteArray waveWithTag(quint16 tag)
{
    QByteArray fmt = QByteArray::fromHex("01000100225600004487000002001000");
    fmt[0] = char(tag & 0xff);
    fmt[1] = char(tag >> 8);
    return chunk("RIFF", "WAVE" + chunk("fmt ", fmt) + chunk("data", QByteArray(16, '\0')));
}

// The sequence header packs width and height as two 12-bit numbers: the bytes 16 01 20 read as
// 0x160 = 352 and 0x120 = 288, the size the test expects. The length field of 8 in both packets
// matches the eight zero bytes that follow it.
QByteArray mpegProgram()
{
    // An MPEG-1 pack header, a sequence header of 352 x 288, a video and an audio packet.
    return QByteArray::fromHex("000001BA2100010001800001") + QByteArray::fromHex("000001B316012013")
        + QByteArray::fromHex("000001E00008") + QByteArray(8, '\0') + QByteArray::fromHex("000001C00008")
        + QByteArray(8, '\0');
}

// Builds the header from the inside out, because the outer size can be written only once the body
// is complete. The 64-bit sizes of ASF are written as a low le32 and a zero high one.
QByteArray asfWithStreams()
{
    const QByteArray header = QByteArray::fromHex("3026b2758e66cf11a6d900aa0062ce6c");
    const QByteArray properties = QByteArray::fromHex("9107dcb7b7a9cf118ee600c00c205365");
    const QByteArray audio = QByteArray::fromHex("409e69f84d5bcf11a8fd00805f5c442b");
    // The object's size counts its own start: 16 for the id, 8 for the size, 16 + 16 for two more
    // ids and 22 further bytes make 78. The format block added next has 2 + 16 = 18 bytes.
    QByteArray object = properties + le32(78 + 18) + le32(0) + audio + QByteArray(16, '\0') + QByteArray(22, '\0');
    object += QByteArray::fromHex("6101") + QByteArray(16, '\0');  // WAVEFORMATEX of WMA 2
    const QByteArray body = le32(2) + QByteArray(2, '\0') + object;
    // The 16 bytes of id and 8 of size count too: a body of 6 + 96 = 102 bytes gives 126.
    const quint32 size = quint32(16 + 8 + body.size());
    return header + le32(size) + le32(0) + body;
}

// Keeps the order of the needs, so comparing the lists also checks that the container's own need
// comes before those of its streams.
QList<QByteArray> needCaps(const RMediaHeader& header)
{
    QList<QByteArray> caps;
    for (const RDecoderNeed& need : header.needs)
        caps << need.caps;
    return caps;
}

TEST(MediaHeader, ContainersAndTheirNeedsComeFromTheFirstBytes)
{
    // Both codes have four letters, so the replacement moves no byte and the sizes inside the AVI
    // still hold.
    QByteArray indeo = WriteMjpegAvi({QImage(64, 48, QImage::Format_RGB32)}, 10);
    indeo.replace("MJPG", "IV50");
    // An empty QSize() stands for a header without a picture. The last rows show that a known
    // first word is not enough: an AVI without a stream or a WAV without its format block is
    // Unknown and needs nothing. Byte strings with zeros inside are given their length, since they
    // would otherwise end at the first zero.
    struct Case {
        const char* name;
        QByteArray bytes;
        EContainer container;
        QList<QByteArray> caps;
        QSize size;
    } cases[] = {
        {"PCM WAV", SynthesizeSound(10, {}, 0), EContainer::Wave, {"audio/x-wav"}, QSize()},
        {"MP3 in WAV", waveWithTag(0x55), EContainer::Wave,
         {"audio/x-wav", "audio/mpeg, mpegversion=(int)1, layer=(int)3"}, QSize()},
        {"Motion JPEG AVI", WriteMjpegAvi({QImage(64, 48, QImage::Format_RGB32)}, 10), EContainer::Avi,
         {"video/x-msvideo", "image/jpeg"}, QSize(64, 48)},
        {"Indeo AVI", indeo, EContainer::Avi, {"video/x-msvideo", "video/x-indeo, indeoversion=(int)5"}, QSize(64, 48)},
        {"MIDI", WriteMidi({{0, 96, 60, 90, 0}}, {0}, 500000), EContainer::Midi,
         {"audio/midi", "audio/x-midi-event"}, QSize()},
        {"RIFF MIDI", chunk("RIFF", "RMID" + chunk("data", "MThd")), EContainer::RiffMidi,
         {"audio/riff-midi", "audio/x-midi-event"}, QSize()},
        {"MPEG-1 program stream", mpegProgram(), EContainer::MpegProgram,
         {"video/mpeg, systemstream=(boolean)true", "video/mpeg, mpegversion=(int)1, systemstream=(boolean)false",
          "audio/mpeg, mpegversion=(int)1"},
         QSize(352, 288)},
        {"MP3 with a tag", QByteArray("ID3\3\0\0\0\0\0\2", 10) + QByteArray(2, '\0') + QByteArray::fromHex("FFFB9064"),
         EContainer::MpegAudio, {"audio/mpeg, mpegversion=(int)1, layer=(int)3"}, QSize()},
        {"ASF with WMA", asfWithStreams(), EContainer::Asf, {"video/x-ms-asf", "audio/x-wma, wmaversion=(int)2"}, QSize()},
        {"an AVI that declares no stream", QByteArray("RIFF\x10\0\0\0AVI LIST\0\0\0\0", 20), EContainer::Unknown, {},
         QSize()},
        {"a WAV without its format", chunk("RIFF", "WAVE" + chunk("data", "ab")), EContainer::Unknown, {}, QSize()},
        {"text", "plain text", EContainer::Unknown, {}, QSize()},
        {"nothing", QByteArray(), EContainer::Unknown, {}, QSize()},
    };
    for (const Case& c : cases) {
        // The name goes with each expectation, because a failure inside the loop would otherwise
        // not tell which row caused it.
        const RMediaHeader header = TMediaHeader::Inspect(c.bytes);
        EXPECT_EQ(header.container, c.container) << c.name;
        EXPECT_EQ(needCaps(header), c.caps) << c.name;
        EXPECT_EQ(header.videoSize, c.size) << c.name;
    }
}

// The first part asks the GStreamer set-up of the machine that runs the test, so it fails where
// the AVI demuxer or the JPEG decoder is not installed.
TEST(DecoderRegistry, TellsWhatIsInstalledAndWhichPackageAddsTheRest)
{
    const auto checks = TDecoderRegistry::Check(TMediaHeader::Inspect(WriteMjpegAvi({QImage(8, 8, QImage::Format_RGB32)}, 10)));
    // Ends the test on a wrong count, since checks[1], the picture's decoder after the container's
    // demuxer, is read below.
    ASSERT_EQ(checks.size(), 2);
    EXPECT_TRUE(TDecoderRegistry::CanDecode(checks)) << "the set-up installs the AVI demuxer and the JPEG decoder";
    EXPECT_EQ(checks[1].package, QStringLiteral("gstreamer1.0-plugins-good"));

    // A need made by hand, without a file, for a code no decoder handles. It must come back
    // undecodable and with an empty package name, which tells that there is no package to suggest.
    RMediaHeader unknown;
    unknown.needs.append({RDecoderNeed::ERole::Decoder, "video/x-fourcc-5a5a5a5a", QStringLiteral("ZZZZ video")});
    const auto missing = TDecoderRegistry::Check(unknown);
    EXPECT_FALSE(TDecoderRegistry::CanDecode(missing));
    EXPECT_TRUE(missing[0].package.isEmpty());

    // The media type alone does not settle the package: video/mpeg leads to three different ones,
    // depending on systemstream and mpegversion.
    const std::pair<const char*, const char*> packages[] = {
        {"video/mpeg, systemstream=(boolean)true", "gstreamer1.0-plugins-bad"},
        {"video/mpeg, mpegversion=(int)1, systemstream=(boolean)false", "gstreamer1.0-plugins-ugly"},
        {"video/mpeg, mpegversion=(int)4", "gstreamer1.0-libav"},
        {"video/x-ms-asf", "gstreamer1.0-plugins-ugly"},
        {"video/x-indeo, indeoversion=(int)5", "gstreamer1.0-libav"},
        {"audio/x-midi-event", "gstreamer1.0-plugins-bad"},
    };
    for (const auto& [caps, package] : packages)
        EXPECT_EQ(TDecoderRegistry::PackageFor(caps), QString::fromLatin1(package)) << caps;
}

// The result lists just the needs that are not met. The AVI container is readable, so of the two
// needs only the stream's remains.
TEST(CodecDiagnosis, NamesTheDecodersAClipLacks)
{
    test::MediaFolder media;
    QByteArray odd = WriteMjpegAvi({QImage(8, 8, QImage::Format_RGB32)}, 10);
    odd.replace("MJPG", "ZZZZ");
    const QList<RNeedCheck> missing = TCodecDiagnosis::InstallMpegDriver(media.write(QStringLiteral("odd.avi"), odd));
    ASSERT_EQ(missing.size(), 1);
    EXPECT_EQ(missing[0].need.what, QStringLiteral("video coded as \"ZZZZ\""));
    EXPECT_TRUE(TCodecDiagnosis::InstallMpegDriver(media.avi(QStringLiteral("fine.avi"), QSize(8, 8), 1, 10)).isEmpty());
    // A file that does not exist also gives an empty list, so an empty result does not prove that
    // the clip can be played.
    EXPECT_TRUE(TCodecDiagnosis::InstallMpegDriver(media.dosPath(QStringLiteral("absent.avi"))).isEmpty());
}

}  // namespace
