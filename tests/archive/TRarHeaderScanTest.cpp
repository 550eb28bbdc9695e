#include "ArchiveTestSupport.h"
#include "TRarHeaderScan.h"

#include <gtest/gtest.h>

namespace discbook {
namespace {

using namespace archive_test;

// A file cut anywhere (a copy broken off, a volume not yet complete) is walked up to the cut
// and never past it: what it lists is the start of what the whole file lists.
TEST(TRarHeaderScanTest, AFileCutAnywhereListsThePartsBeforeTheCut)
{
    for (const char* name : {"rar.rar", "rar_subblock.rar", "rar5_multiple_files.rar", "rar_unicode.rar",
                             "rar_multivolume_single_file.vol1.rar"}) {
        const QByteArray bytes = ReadBytes(Fixture(QString::fromLatin1(name)));
        ASSERT_FALSE(bytes.isEmpty()) << name;
        const TRarHeaderScan::RScan whole = TRarHeaderScan::ScanBytes(bytes);
        ASSERT_FALSE(whole.parts.isEmpty()) << name;
        for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
            // A copy, so that a read past the cut reads outside the bytes.
            const QByteArray head(bytes.constData(), cut);
            const TRarHeaderScan::RScan scan = TRarHeaderScan::ScanBytes(head);
            ASSERT_LE(scan.parts.size(), whole.parts.size()) << name << " cut at " << cut;
            for (qsizetype i = 0; i < scan.parts.size(); ++i)
                ASSERT_EQ(scan.parts[i].name, whole.parts[i].name) << name << " cut at " << cut;
        }
    }
}

// Older-layout blocks that name sizes past the file's end: a long block cut before its
// data size, and a large file whose packed size is near the largest 64-bit number.
TEST(TRarHeaderScanTest, BlocksNamingSizesPastTheEndEndTheWalk)
{
    const QByteArray marker("Rar!\x1a\x07\x00", 7);
    for (const QByteArray& blocks : {
             QByteArray("\x02\x80\x0b\x00\xf7\xff\xff\xff", 8),
             QByteArray::fromHex("75a574000129ffffffffffffffff000300000000000000000000010000"
                                 "a00000ffffff7f0000000078"),
         }) {
        const TRarHeaderScan::RScan scan = TRarHeaderScan::ScanBytes(marker + blocks);
        EXPECT_EQ(scan.format, TRarHeaderScan::EFormat::Rar4) << blocks.toHex().constData();
        EXPECT_LE(scan.parts.size(), 1) << blocks.toHex().constData();
        EXPECT_FALSE(scan.complete) << blocks.toHex().constData();
    }
}

}  // namespace
}  // namespace discbook
