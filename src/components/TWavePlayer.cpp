/*
 * Plays sounds through one QSoundEffect, created at the first start and reused. Both play calls
 * turn the DOS path into a native file with localFileFor and pass it to start, which refuses while
 * a sound is playing. playAsync therefore gives way to a running sound, while playSync stops it
 * first and then waits in a nested event loop.
 */
#include "TWavePlayer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSaveFile>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

#include "foundation/ResourceStreams.h"
#include "foundation/TDosPathSpace.h"
#include "foundation/TPackedContainer.h"
#include "foundation/TProcessPaths.h"
#include "foundation/TRegularFile.h"

namespace discbook {

namespace {
constexpr int kStartTimeoutMs = 500;
}  // namespace

TWavePlayer::TWavePlayer(QObject* parent) : QObject(parent) {}

TWavePlayer::~TWavePlayer() = default;

QString TWavePlayer::localFileFor(const QByteArray& dosPath)
{
    // A negative result leads to the plain file on disk; otherwise the sound is extracted from the
    // container.
    if (FindContainerFile(dosPath) < 0) {
        const QString native = TDosPathSpace::toNative(dosPath);
        // The sound is read whole by the player: no pipe, no device, nothing beyond the bound.
        return TRegularFile::isRegular(native) ? native : QString();
    }
    // Only successful extractions are entered, so a failed one is tried again at the next call.
    const auto cached = m_extracted.constFind(dosPath);
    if (cached != m_extracted.constEnd())
        return *cached;
    const QString folder = ProcessPaths().tempFolder;
    if (folder.isEmpty())
        return QString();
    try {
        const auto stream = OpenResourceStream(dosPath);
        // The digest is of the path, not the content: it gives each path its own file name without
        // characters a file name cannot hold.
        const QByteArray digest = QCryptographicHash::hash(dosPath, QCryptographicHash::Sha1).toHex();
        const QString file = QDir(folder).filePath(QStringLiteral("sound-%1.wav").arg(QString::fromLatin1(digest)));
        // QSaveFile puts the file under its final name only at commit, so a short or failed write
        // leaves no partial sound there.
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(stream->bytes()) != stream->size() || !out.commit())
            return QString();
        m_extracted.insert(dosPath, file);
        return file;
    } catch (const std::exception&) {
        return QString();
    }
}

bool TWavePlayer::isPlaying() const
{
    return m_effect && m_effect->isPlaying();
}

bool TWavePlayer::start(const QString& file)
{
    if (isPlaying())
        return false;
    if (file.isEmpty())
        return false;
    if (!m_effect)
        m_effect = new QSoundEffect(this);
    const QUrl url = QUrl::fromLocalFile(file);
    // Setting the source loads the file, so a repeated sound skips that.
    if (m_effect->source() != url)
        m_effect->setSource(url);
    m_effect->play();
    return true;
}

bool TWavePlayer::playAsync(const QByteArray& dosPath)
{
    return start(localFileFor(dosPath));
}

// Walks the chunks in the first 4096 bytes and divides the data size by the byte rate: 88200 bytes
// at 176400 per second give 500 ms. The result is −1 when no data chunk header lies in that part,
// or no nonzero rate precedes it.
int TWavePlayer::WaveDurationMs(const QString& file)
{
    const RFileRead read = TRegularFile::readHead(file, 4096);
    const QByteArray& head = read.bytes;
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return -1;
    auto le32 = [&head](int at) {
        return quint32(quint8(head[at])) | quint32(quint8(head[at + 1])) << 8 | quint32(quint8(head[at + 2])) << 16
            | quint32(quint8(head[at + 3])) << 24;
    };
    quint32 byteRate = 0;
    for (int at = 12; at + 8 <= head.size();) {
        const QByteArray id = head.mid(at, 4);
        const quint32 size = le32(at + 4);
        // The byte rate lies 8 bytes into the chunk's content, after its 8-byte header, hence 16.
        if (id == "fmt " && at + 20 <= head.size())
            byteRate = le32(at + 16);
        if (id == "data")
            return byteRate ? int(qint64(size) * 1000 / byteRate) : -1;
        // Chunks are padded to even length: size 25 advances by 8 + 26 = 34. The cap keeps the sum
        // within int and still leads past the bytes read.
        at += 8 + int(qMin<quint32>(size + (size & 1), 1u << 20));
    }
    return -1;
}

bool TWavePlayer::playSync(const QByteArray& dosPath, int maxWaitMs)
{
    if (m_effect)
        m_effect->stop();
    const QString file = localFileFor(dosPath);
    if (!start(file))
        return false;
    // A sound back-end without a device may report playing for ever: wait no longer than
    // the sound lasts.
    const int duration = WaveDurationMs(file);
    // A 500 ms sound cuts the default 5000 to 800; an unknown duration leaves the limit as given.
    if (duration > 0)
        maxWaitMs = qMin(maxWaitMs, duration + 300);
    QElapsedTimer clock;
    clock.start();
    // The effect loads asynchronously: wait for it to start and then to end.
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    bool started = false;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Remembered, because not playing means "still loading" before the start and "ended" after
        // it.
        if (m_effect->isPlaying())
            started = true;
        const bool failed = m_effect->status() == QSoundEffect::Error;
        // Without a sound device the effect never starts: do not hold the caller for long.
        const bool neverStarted = !started && clock.elapsed() > kStartTimeoutMs;
        if (failed || neverStarted || (started && !m_effect->isPlaying()) || clock.elapsed() > maxWaitMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
    return started;
}

}  // namespace discbook
