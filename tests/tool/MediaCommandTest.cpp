// discbook-tool media BOOK_DIR: the media a book names, found where the reader finds them,
// with their containers and whether this machine's GStreamer decodes them.

#include <QDir>
#include <QTemporaryDir>

#include "foundation/TCodePage.h"
#include "test_container_tool_support.h"

namespace discbook::tooltest {
namespace {

// Builds small AVI, WAV and MIDI files in memory, lays them out as a book in a temporary folder
// and compares the media command's output with exact text. le32 and chunk assemble the RIFF bytes,
// and the two header builders nest chunks into files that carry a format but next to no content.
// The tests write these files beside a Struct.txt that names them, run the tool, and check the
// exit code, standard output and, where something fails, standard error.
QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xff);
    return b;
}

// The size field counts the data alone, not the eight bytes of id and size before it. RIFF pads
// chunks of odd length and this does not, so the data passed in must have an even length, as it
// has throughout here.
QByteArray chunk(const QByteArray& id, const QByteArray& data)
{
    return id + le32(quint32(data.size())) + data;
}

// The headers of an AVI with one video stream of the given compression, without frames.
QByteArray aviHeader(const QByteArray& fourcc)
{
    QByteArray avih(56, '\0');
    QByteArray strh = "vids" + fourcc + QByteArray(48, '\0');
    // A BITMAPINFOHEADER of 40 bytes: its own size, width 64, height 48, four zero bytes, the
    // compression code, then 20 zero bytes, so 16 + 4 + 20 = 40. The code must stand in both strh
    // and strf.
    QByteArray strf = le32(40) + le32(64) + le32(48) + QByteArray(4, '\0') + fourcc + QByteArray(20, '\0');
    const QByteArray strl = chunk("LIST", "strl" + chunk("strh", strh) + chunk("strf", strf));
    const QByteArray hdrl = chunk("LIST", "hdrl" + chunk("avih", avih) + strl);
    return chunk("RIFF", "AVI " + hdrl);
}

QByteArray waveHeader()
{
    // PCM (tag 1), one channel, 22050 Hz (0x5622, low byte first), two bytes a frame, 16 bits a
    // sample. The 64 zero data bytes are therefore 32 silent samples.
    const QByteArray fmt = QByteArray::fromHex("01000100225600004487000002001000");
    return chunk("RIFF", "WAVE" + chunk("fmt ", fmt) + chunk("data", QByteArray(64, '\0')));
}

TEST(MediaToolTest, ListsEveryMediumWithWhatItNeeds)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString book = QDir(root.path()).filePath(QStringLiteral("RUN"));
    QDir(root.path()).mkpath(QStringLiteral("RUN/music"));
    QDir(root.path()).mkpath(QStringLiteral("RUN/pages"));
    QDir(root.path()).mkpath(QStringLiteral("RUN/snd"));
    auto put = [&](const QString& name, const QByteArray& bytes) { writeFile(QDir(book).filePath(name), bytes); };
    put(QStringLiteral("Title.txt"), "Media\r\n");
    put(QStringLiteral("Struct.txt"),
        "rolic=intro.avi\r\n"
        "bgsounddef=[music\\song.mid;no]\r\n"
        "_screen=fon.bmp\r\n"
        "button1 vx=1;vy=1;fn1=b.bmp;fn2=b.bmp;fn3=b.bmp;go=clip=odd.avi=pages\\p.htm;hint=a;wav=no\r\n"
        "button1 vx=1;vy=30;fn1=b.bmp;fn2=b.bmp;fn3=b.bmp;go=clip=notes.mpg;hint=b;wav=no\r\n"
        "button1 vx=1;vy=60;fn1=b.bmp;fn2=b.bmp;fn3=b.bmp;go=3d;hint=c;wav=no\r\n");
    put(QStringLiteral("intro.avi"), aviHeader("MJPG"));
    put(QStringLiteral("odd.avi"), aviHeader("ZZZZ"));
    put(QStringLiteral("notes.mpg"), "plain text");
    // The length is passed because the bytes contain zeros; without it the array would end after
    // "MThd".
    put(QStringLiteral("music/song.mid"), QByteArray("MThd\0\0\0\6\0\0\0\1\0\x60", 14));
    put(QStringLiteral("snd/Bell.WAV"), waveHeader());
    // The sound link is relative to the page, so it leads out of pages into snd. The link to x.htm
    // names no medium and must not be listed.
    put(QStringLiteral("pages/p.htm"), "<p><a href=\"../snd/Bell.WAV\">bell</a> <a href='x.htm'>x</a></p>");

    const RToolRun run = runTool({QStringLiteral("media"), book});
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The order is fixed: songs, start clip, clips, model clip, sound links. "no" inside the
    // bgsounddef list counts as a file name. The lines ending in "plays" hold only where GStreamer
    // has the decoders for them.
    const QStringList expected = {
        QStringLiteral("song: D:\\RUN\\music\\song.mid: MIDI (Sequencer), plays"),
        QStringLiteral("song: D:\\RUN\\no: missing"),
        QStringLiteral("start clip: D:\\RUN\\intro.avi: AVI (AVIVideo), plays"),
        QStringLiteral("clip: D:\\RUN\\odd.avi: AVI (AVIVideo), cannot play: video coded as \"ZZZZ\" needs a decoder "
                       "(no known Debian package)"),
        QStringLiteral("clip: D:\\RUN\\notes.mpg: no medium of a known kind"),
        QStringLiteral("model clip: D:\\RUN\\car.avi: missing"),
        QStringLiteral("sound link: D:\\RUN\\snd\\Bell.WAV (in D:\\RUN\\pages\\p.htm): WAV (WaveAudio), plays"),
    };
    EXPECT_EQ(lines, expected) << run.out.toStdString();
    // The four are the missing song, the ZZZZ clip, the text file named .mpg and the missing
    // car.avi.
    EXPECT_EQ(run.err, QByteArray("discbook-tool: media: 4 medium/media cannot be played\n"));
}

TEST(MediaToolTest, ABookWhoseMediaAllPlayExitsWithZero)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString book = QDir(root.path()).filePath(QStringLiteral("RUN"));
    QDir().mkpath(book);
    // fon.bmp is never written, yet the run must succeed: a missing picture is no matter for this
    // command.
    writeFile(QDir(book).filePath(QStringLiteral("Struct.txt")), "bgsounddef=[a.wav]\r\n_screen=fon.bmp\r\n");
    writeFile(QDir(book).filePath(QStringLiteral("a.wav")), waveHeader());
    const RToolRun run = runTool({QStringLiteral("media"), book});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QByteArray("song: D:\\RUN\\a.wav: WAV (WaveAudio), plays\n"));
    expectOneLineFailure(runTool({QStringLiteral("media"), QDir(book).filePath(QStringLiteral("absent"))}),
                         QStringLiteral("no such folder"));
}

}  // namespace
}  // namespace discbook::tooltest
