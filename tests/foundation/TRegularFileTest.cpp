/*
 * Reads files through a callback that receives them part by part, and checks the joined bytes, the
 * number of parts and the result. An empty result means success, also when the callback ends the
 * reading early; a non-empty one means refusal.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "TRegularFile.h"

namespace discbook {
namespace {

// The callback holds references, so both variables must outlive the read. It returns false at the
// part numbered `stopAfter`; with 2, the second part is still joined.
auto gather(QByteArray& joined, int& parts, int stopAfter = 1 << 30)
{
    return [&joined, &parts, stopAfter](const char* part, qint64 size) {
        joined.append(part, qsizetype(size));
        return ++parts < stopAfter;
    };
}

TEST(TRegularFile, ReadPartsGivesTheFileInPartsAndStopsWhenAsked)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("index.idx"));
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += QByteArray::number(i) + "\r\n";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    for (const qint64 partSize : {qint64(1), qint64(1000), bytes.size() + qint64(1)}) {
        SCOPED_TRACE(partSize);
        QByteArray joined;
        int parts = 0;
        EXPECT_TRUE(TRegularFile::readParts(path, partSize, gather(joined, parts)).isEmpty());
        EXPECT_EQ(joined, bytes);
        // Rounded up: the 28890 bytes give 29 parts of 1000, and a single part when the part size
        // exceeds the file.
        EXPECT_EQ(parts, (bytes.size() + partSize - 1) / partSize);
    }
    QByteArray head;
    int parts = 0;
    EXPECT_TRUE(TRegularFile::readParts(path, 1000, gather(head, parts, 2)).isEmpty());
    EXPECT_EQ(head, bytes.left(2000));
    head.clear();
    parts = 0;
    EXPECT_FALSE(TRegularFile::readParts(path, 1000, gather(head, parts), 4000).isEmpty());  // past the bound
}

TEST(TRegularFile, ReadPartsRefusesWhatIsNoRegularFileWithoutBlocking)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("pipe"));
    // Opening a pipe for reading normally waits for a writer, so a reader that does not guard
    // against it would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& path : {folder.path(), fifo, folder.filePath(QStringLiteral("absent"))}) {
        SCOPED_TRACE(path.toStdString());
        QByteArray joined;
        int parts = 0;
        EXPECT_FALSE(TRegularFile::readParts(path, 64, gather(joined, parts)).isEmpty());
        EXPECT_EQ(parts, 0);
    }
}

}  // namespace
}  // namespace discbook
