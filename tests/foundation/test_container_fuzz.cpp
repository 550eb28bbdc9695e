// Randomly damaged containers must be refused or read safely; run under the sanitizers to
// catch what a plain build would not notice.

#include "ContainerFixture.h"
#include "TComprStream.h"
#include "TPackedContainer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace discbook {
namespace {

using namespace fixture;
using H = ContainerHeader;

// Builds the undamaged container content that each round starts from. Page sizes run from 0 bytes
// for P0.HTM to 585 for P39.HTM (39 * 3 repeats of 5 bytes), so empty and repetitive entries are
// both present, along with a nested folder and a dot file.
Tables sampleTables()
{
    std::vector<Node> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(file("P" + QByteArray::number(i) + ".HTM", QByteArray("page ").repeated(i * 3), i % 2));
    return layOut({
        file("STRUCT.TXT", QByteArray("[screen]\r\n").repeated(30)),
        dir("PAGES", many),
        dir("IMG", {file("A.GIF", "GIF89a", false), dir("SUB", {file("B.JPG", QByteArray(300, 'j'))})}),
        file(".HIDDEN", "x"),
        file("EMPTY", "", false),
    });
}

const qint32 kInteresting[] = {0, 1, -1, 2, 3, 79, 80, 0x7FFFFFFF, qint32(0x80000000), 1 << 16, 1 << 24};

class Mutator {
public:
    // The standard fixes the output of mt19937 for a given seed, so a failing round comes back on
    // the next run.
    explicit Mutator(std::uint32_t seed) : m_random(seed) {}

    // Gives 0 to n - 1. n must be positive, because zero would divide by zero; callers add 1 to a
    // size or check for emptiness first.
    int below(int n) { return int(m_random() % std::uint32_t(n)); }

    qint32 value()
    {
        return below(3) == 0 ? qint32(m_random()) : kInteresting[below(int(std::size(kInteresting)))];
    }

    // Damage to the unpacked tables, so that the damage survives packing and reaches the
    // structural checks rather than the unpacker.
    void damageFields(QByteArray& block)
    {
        const int edits = 1 + below(4);
        for (int i = 0; i < edits; ++i) {
            const qsizetype words = block.size() / 4;
            // Picks a word-aligned offset. The block needs at least 4 bytes, or the modulus would
            // be zero.
            const qsizetype at = 4 * qsizetype(m_random() % std::uint32_t(words));
            const qint32 old = getLe32(block, at);
            switch (below(3)) {
            case 0: setLe32(block, at, value()); break;
            // Moves the word up or down by one; adding ~0u subtracts 1. The sum is unsigned, so
            // stepping past 0x7FFFFFFF wraps instead of overflowing a signed value.
            case 1: setLe32(block, at, qint32(quint32(old) + (below(2) ? 1u : ~0u))); break;
            default: block[at + below(4)] = char(m_random()); break;
            }
        }
    }

    // Damage to the bytes of the file as written.
    void damageBytes(QByteArray& bytes)
    {
        switch (below(4)) {
        case 0:
            // The extra 1 makes both ends possible: 100 bytes may be cut to anything from 0 to
            // 100.
            bytes.truncate(below(int(bytes.size()) + 1));
            break;
        case 1:
            bytes.insert(below(int(bytes.size()) + 1), QByteArray(1 + below(16), char(m_random())));
            break;
        // Takes two of the four draws, so half of the damage overwrites bytes and leaves the
        // length alone.
        default: {
            const int flips = 1 + below(8);
            for (int i = 0; i < flips && !bytes.isEmpty(); ++i)
                bytes[below(int(bytes.size()))] = char(m_random());
        }
        }
    }

private:
    std::mt19937 m_random;
};

// Reads everything a damaged container offers; returns how many entries unpacked.
int exercise(const TPackedContainer& c)
{
    int read = 0;
    for (const QByteArray& path : c.listFiles()) {
        EXPECT_LE(path.size(), H::kMaxPathLength);
        const int index = c.findFile(path);
        EXPECT_GE(index, -1);
        EXPECT_LT(index, c.entryCount());
    }
    // These are tried whether or not the listing offered them. The last two contain empty path
    // components.
    for (const char* path : {"STRUCT.TXT", "PAGES\\P7.HTM", "IMG\\SUB\\B.JPG", "IMG\\\\", "\\"}) {
        const int index = c.findFile(path);
        EXPECT_LT(index, c.entryCount());
    }
    for (int i = 0; i < c.entryCount(); ++i) {
        TComprStream stream;
        try {
            if (c.readEntry(i, stream) == 0) {
                // A damaged size may be negative; it then counts as a limit of 0.
                EXPECT_LE(stream.size(), qint64(qMax(0, c.entry(i).unpackedSize)));
                ++read;
            }
        } catch (const EFOpenError&) {
        }
        // Called only for the memory it touches, so the result is dropped. With no ranges, qMax
        // avoids a modulo by zero and range 0 is asked for although it does not exist.
        c.findInRange(c.entry(i).name, i % qMax(1, c.rangeCount()), H::kKindFile);
    }
    return read;
}

TEST(ContainerFuzz, MutatedContainersAreRefusedOrReadSafely)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("interface.dat"));
    const Tables tables = sampleTables();
    const QByteArray block = directoryBlock(tables.ranges, tables.entries);
    Mutator mutate(20240611u);
    int opened = 0, refused = 0, entriesRead = 0;
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        if (round % 2 == 0) {
            // A fresh copy each round keeps damage from piling up.
            QByteArray damaged = block;
            mutate.damageFields(damaged);
            bytes = assemble(damaged, round % 4 == 0, tables.data);
        } else {
            bytes = assemble(block, round % 3 == 0, tables.data);
            mutate.damageBytes(bytes);
        }
        ASSERT_TRUE(writeFile(path, bytes));
        TPackedContainer c;
        try {
            // A plain false is counted neither as opened nor as refused. An exception other than
            // EContainerError escapes and fails the test.
            if (!c.open(path))
                continue;
        } catch (const EContainerError&) {
            ++refused;
            continue;
        }
        ++opened;
        c.setBase(round % 5 == 0 ? QByteArray("D:\\") : QByteArray());
        entriesRead += exercise(c);
    }
    // Both outcomes must occur, or the mutations are not reaching the reader.
    EXPECT_GT(opened, 40);
    EXPECT_GT(refused, 40);
    EXPECT_GT(entriesRead, 0);
}

}  // namespace
}  // namespace discbook
