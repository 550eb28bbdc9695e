/*
 * Checks how the volumes of a split archive are found from the first one. NextName is tested on
 * names alone, in the partN scheme and in the older r00 scheme. Find is tested on volume sets
 * written to a temporary directory, whole, with one file removed, and with one file renamed.
 */
#include "ArchiveTestSupport.h"
#include "TRarVolumes.h"

#include <gtest/gtest.h>

namespace discbook {
namespace {

using namespace archive_test;

TEST(TRarVolumesTest, NextNamesInBothSchemes)
{
    // A number that outgrows its width gets longer (part9 to part10), leading zeros keep the width
    // (part09 to part10), r99 rolls over to s00, and the letter case of the name is kept.
    struct RCase {
        const char* name;
        bool newNumbering;
        const char* next;
    } const cases[] = {
        {"data.part1.rar", true, "data.part2.rar"},
        {"data.part09.rar", true, "data.part10.rar"},
        {"data.part9.rar", true, "data.part10.rar"},
        {"DATA.PART001.RAR", true, "DATA.PART002.RAR"},
        {"data.rar", false, "data.r00"},
        {"DATA.RAR", false, "DATA.R00"},
        {"data.r00", false, "data.r01"},
        {"data.r99", false, "data.s00"},
        {"data.R41", false, "data.R42"},
        {"data.part1.rar", false, "data.part1.r00"},
        // A volume of the new scheme renamed to the old one is looked for in the old one.
        {"data.rar", true, "data.r00"},
    };
    for (const RCase& c : cases)
        EXPECT_EQ(TRarVolumes::NextName(QString::fromLatin1(c.name), c.newNumbering), QString::fromLatin1(c.next))
            << c.name;
}

class TRarVolumesChainTest : public ::testing::Test {
protected:
    QStringList writeVolumes(bool newNumbering) { return WriteVolumeSet(QDir(m_dir.path()), newNumbering); }

    QTemporaryDir m_dir;
};

TEST_F(TRarVolumesChainTest, FindsEveryVolumeAndTheFirstMissingOne)
{
    for (bool newNumbering : {true, false}) {
        const QStringList names = writeVolumes(newNumbering);
        ASSERT_EQ(names.size(), 3);
        const TRarVolumes::RChain whole = TRarVolumes::Find(names.first());
        EXPECT_EQ(whole.files, names);
        // A fourth name could be worked out but has no file, so a name without a file must not by
        // itself count as a missing volume.
        EXPECT_TRUE(whole.missing.isEmpty());

        ASSERT_TRUE(QFile::remove(names[2]));
        const TRarVolumes::RChain cut = TRarVolumes::Find(names.first());
        EXPECT_EQ(cut.files, names.mid(0, 2));
        EXPECT_EQ(cut.missing, names[2]);
        // Both schemes use the same directory, so the files go before the next pass. The third is
        // already gone, and its failed removal is ignored.
        for (const QString& name : names)
            QFile::remove(name);
    }
}

TEST_F(TRarVolumesChainTest, VolumeNamesMatchWithoutRegardToCase)
{
    const QStringList names = writeVolumes(true);
    ASSERT_TRUE(QFile::rename(names[1], m_dir.filePath(QStringLiteral("SET.PART2.RAR"))));
    const TRarVolumes::RChain chain = TRarVolumes::Find(names.first());
    ASSERT_EQ(chain.files.size(), 3);
    // The chain must give the name found on disk, not the one worked out from the first volume.
    EXPECT_EQ(QFileInfo(chain.files[1]).fileName(), QStringLiteral("SET.PART2.RAR"));
}

TEST(TRarVolumesFixtureTest, TheFixtureVolumesFormOneChain)
{
    QTemporaryDir dir;
    const QString first = SplitFixture(dir);
    ASSERT_FALSE(first.isEmpty());
    const TRarVolumes::RChain chain = TRarVolumes::Find(first);
    EXPECT_EQ(chain.files.size(), 3);
    EXPECT_TRUE(chain.missing.isEmpty());
    const TRarVolumes::RChain single = TRarVolumes::Find(Fixture(QStringLiteral("rar.rar")));
    EXPECT_EQ(single.files.size(), 1);
    EXPECT_TRUE(single.missing.isEmpty());
}

}  // namespace
}  // namespace discbook
