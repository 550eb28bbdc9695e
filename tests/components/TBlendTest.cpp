/*
 * Checks the blend of two pictures against a byte formula, pixel by pixel. RandomImage and Solid
 * make the inputs, TBlend::blend fills a result picture, and ExpectFormula compares its bytes with
 * BlendByte from the test support. The expected numbers fit from + (to - from) * level / 256,
 * rounded down, with level held to 0..255. The later tests cover what surrounds the formula:
 * clamping, unequal sizes, mixed formats and null pictures.
 */
#include "components/TBlend.h"

#include <gtest/gtest.h>
#include <random>

#include "TestSupport.h"

using namespace discbook;
using discbook::test::BlendByte;
using discbook::test::Solid;

namespace {

QImage RandomImage(QSize size, QImage::Format format, std::mt19937& random) {
    QImage image(size, format);
    // Random bytes are palette indexes in this format, so all 256 need an entry. The table is the
    // same on each call, which gives both pictures of a pair one palette.
    if (format == QImage::Format_Indexed8) {
        QList<QRgb> table;
        for (int i = 0; i < 256; ++i)
            table.append(qRgb(i, 255 - i, i / 2));
        image.setColorTable(table);
    }
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < image.height(); ++y)
        for (qsizetype i = 0; i < image.bytesPerLine(); ++i)
            image.scanLine(y)[i] = uchar(byte(random));
    return image;
}

// Every byte of every pixel against the formula; row padding is not the blend's business.
void ExpectFormula(const QImage& from, const QImage& to, const QImage& result, int level) {
    ASSERT_EQ(result.size(), from.size());
    ASSERT_EQ(result.format(), from.format());
    // At 7 pixels of 24 bits this is 21 bytes, while the row takes 24 because QImage aligns rows
    // to four bytes.
    const qsizetype rowBytes = qsizetype(from.width()) * from.depth() / 8;
    for (int y = 0; y < from.height(); ++y)
        for (qsizetype i = 0; i < rowBytes; ++i)
            ASSERT_EQ(result.constScanLine(y)[i],
                      BlendByte(from.constScanLine(y)[i], to.constScanLine(y)[i], level))
                << "level " << level << " row " << y << " byte " << i;
}

class TBlendFormat : public ::testing::TestWithParam<QImage::Format> {};

TEST_P(TBlendFormat, EveryLevelFollowsTheFormulaOnRandomBytes) {
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(1234);
    // An odd width leaves padding at the end of 8- and 24-bit rows.
    const QImage from = RandomImage(QSize(7, 5), GetParam(), random);
    const QImage to = RandomImage(QSize(7, 5), GetParam(), random);
    // One result picture serves all the levels, so each blend must start from the two inputs and
    // not from what the last level left there.
    QImage result;
    for (int level = 0; level < 256; ++level) {
        TBlend::blend(from, to, result, level);
        ExpectFormula(from, to, result, level);
    }
    EXPECT_EQ(result.colorTable(), from.colorTable());
}

INSTANTIATE_TEST_SUITE_P(ByteFormats, TBlendFormat,
                         ::testing::Values(QImage::Format_RGB888, QImage::Format_BGR888,
                                           QImage::Format_RGB32, QImage::Format_ARGB32,
                                           QImage::Format_RGBA8888, QImage::Format_Grayscale8,
                                           QImage::Format_Indexed8));

// Column x holds the from byte and row y the to byte, so the 65536 pixels cover each pair once per
// level.
TEST(TBlend, EveryPairOfBytesAtEveryLevel) {
    QImage from(256, 256, QImage::Format_Grayscale8);
    QImage to(256, 256, QImage::Format_Grayscale8);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            from.scanLine(y)[x] = uchar(x);
            to.scanLine(y)[x] = uchar(y);
        }
    QImage result;
    for (int level = 0; level < 256; ++level) {
        TBlend::blend(from, to, result, level);
        ExpectFormula(from, to, result, level);
        // A fatal assertion in a helper leaves just the helper. Without this check a wrong formula
        // would be reported again for each remaining level.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST(TBlend, AtLevel255AByteMayStayOneBelowTo) {
    struct Case {
        int from, to, expected;
    };
    // Rounding down makes the two directions differ. From 0 to 255 the step is 255 * 255 / 256 =
    // 254.004, cut to 254. From 255 to 0 it is -254.004, which goes down to -255 and reaches 0
    // exactly.
    for (const Case& c : {Case{0, 255, 254}, Case{10, 200, 199}, Case{254, 255, 254},
                          Case{255, 0, 0}, Case{200, 10, 10}, Case{77, 77, 77}}) {
        const QImage from = Solid(QSize(3, 2), qRgb(c.from, c.from, c.from));
        const QImage to = Solid(QSize(3, 2), qRgb(c.to, c.to, c.to));
        QImage result;
        TBlend::blend(from, to, result, 255);
        EXPECT_EQ(qRed(result.pixel(2, 1)), c.expected) << c.from << " -> " << c.to;
    }
}

TEST(TBlend, LevelsOutsideTheRangeAreClamped) {
    const QImage from = Solid(QSize(2, 2), qRgb(0, 0, 0));
    const QImage to = Solid(QSize(2, 2), qRgb(255, 255, 255));
    QImage result;
    TBlend::blend(from, to, result, -40);
    EXPECT_EQ(qRed(result.pixel(0, 0)), 0);
    // 4000 is taken as 255, and level 255 gives 254 here, not 255.
    TBlend::blend(from, to, result, 4000);
    EXPECT_EQ(qRed(result.pixel(0, 0)), 254);
}

TEST(TBlend, DifferentSizesBlendOnlyTheCommonArea) {
    const QImage from = Solid(QSize(10, 8), qRgb(200, 0, 0));
    QImage result = Solid(QSize(1, 1), qRgb(1, 2, 3), QImage::Format_RGB888);  // remade
    TBlend::blend(from, Solid(QSize(4, 3), qRgb(0, 0, 200)), result, 128);
    ASSERT_EQ(result.size(), from.size());
    ASSERT_EQ(result.format(), from.format());
    // Pixel (3, 2) is the last one inside the common 4 by 3 area. The next two checks sit just
    // right of it and just below it, where from must remain unchanged.
    EXPECT_EQ(result.pixel(3, 2), qRgb(100, 0, 100));
    EXPECT_EQ(result.pixel(4, 2), qRgb(200, 0, 0));
    EXPECT_EQ(result.pixel(3, 3), qRgb(200, 0, 0));
    EXPECT_EQ(result.pixel(9, 7), qRgb(200, 0, 0));

    TBlend::blend(from, Solid(QSize(30, 20), qRgb(0, 0, 200)), result, 128);
    ASSERT_EQ(result.size(), from.size());
    EXPECT_EQ(result.pixel(9, 7), qRgb(100, 0, 100));
}

TEST(TBlend, ToInAnotherFormatIsConverted) {
    const QImage from = Solid(QSize(5, 5), qRgb(0, 100, 250));
    const QImage to = Solid(QSize(5, 5), qRgb(250, 100, 0), QImage::Format_RGB888);
    QImage result;
    TBlend::blend(from, to, result, 64);
    EXPECT_EQ(result.format(), QImage::Format_RGB32);
    // At level 64 red gains 250 * 64 / 256 = 62.5, cut to 62, and blue changes by -62.5, which
    // rounds down to -63. Green is equal in both and stays.
    EXPECT_EQ(result.pixel(4, 4), qRgb(62, 100, 250 - 63));
}

TEST(TBlend, OtherFormatsBlendThroughThirtyTwoBits) {
    const QImage from = Solid(QSize(6, 4), qRgb(0, 0, 0), QImage::Format_RGB16);
    const QImage to = Solid(QSize(6, 4), qRgb(255, 255, 255), QImage::Format_RGB16);
    QImage result;
    TBlend::blend(from, to, result, 0);
    EXPECT_EQ(result.format(), QImage::Format_RGB16);
    EXPECT_EQ(result.pixel(5, 3), qRgb(0, 0, 0));
    TBlend::blend(from, to, result, 128);
    // The formula gives 127, but red has five bits in this format, in steps of about 8, hence the
    // tolerance.
    EXPECT_NEAR(qRed(result.pixel(5, 3)), 127, 8);
}

// With either input null the old result must keep its pixels; it is neither cleared nor remade.
TEST(TBlend, NullPicturesLeaveTheResultAlone) {
    QImage result = Solid(QSize(2, 2), qRgb(9, 9, 9));
    TBlend::blend(QImage(), Solid(QSize(2, 2), qRgb(0, 0, 0)), result, 100);
    TBlend::blend(Solid(QSize(2, 2), qRgb(0, 0, 0)), QImage(), result, 100);
    EXPECT_EQ(result.pixel(1, 1), qRgb(9, 9, 9));
}

}  // namespace
