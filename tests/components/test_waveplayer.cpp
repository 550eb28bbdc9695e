// Sound lengths read from WAV headers bound how long the exit sound holds the program.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/stat.h>

#include "components/TWavePlayer.h"

using namespace discbook;

namespace {

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A mono 16-bit PCM file with an extra chunk before its data.
QByteArray wave(quint32 sampleRate, quint32 dataBytes)
{
    QByteArray fmt = le16(1) + le16(1) + le32(sampleRate) + le32(sampleRate * 2) + le16(2) + le16(16);
    QByteArray body = "WAVE" + QByteArray("fmt ") + le32(quint32(fmt.size())) + fmt + QByteArray("LIST") + le32(3)
        + QByteArray("abc\0", 4) + QByteArray("data") + le32(dataBytes) + QByteArray(int(dataBytes), '\0');
    return "RIFF" + le32(quint32(body.size())) + body;
}

}  // namespace

TEST(WavePlayer, DurationComesFromTheHeader)
{
    QTemporaryDir dir;
    struct Case {
        QByteArray bytes;
        int expected;
    } cases[] = {
        {wave(8000, 16000), 1000},   // one second of 8 kHz
        {wave(22050, 4410), 100},
        {QByteArray("not a sound at all"), -1},
        {QByteArray("RIFF\4\0\0\0WAVE", 12), -1},  // no data chunk
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString file = dir.filePath(QStringLiteral("s%1.wav").arg(n++));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        EXPECT_EQ(TWavePlayer::WaveDurationMs(file), c.expected) << n;
    }
    EXPECT_EQ(TWavePlayer::WaveDurationMs(dir.filePath(QStringLiteral("missing.wav"))), -1);
    // The exit sound of a book may name a pipe: it has no length, and the open must not wait.
    const QString pipe = dir.filePath(QStringLiteral("pipe.wav"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_EQ(TWavePlayer::WaveDurationMs(pipe), -1);
}
