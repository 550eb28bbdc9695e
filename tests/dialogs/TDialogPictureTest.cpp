/*
 * Checks the two drawing steps behind a message dialog: Widen, which stretches a picture at its
 * middle column, and Compose, which measures the text, widens the picture if needed and draws the
 * text into its area. Expected values come from the same font metrics or from simple column
 * arithmetic, so no reference images are needed. Results are read back pixel by pixel.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "TDialogPicture.h"
#include "components/TTextMsg.h"

namespace discbook {
namespace {

// Column x is red x, so every column says where it came from.
QImage columnPicture(int width)
{
    // The column number is kept in the 8-bit red channel, so the width must not exceed 256.
    QImage picture(width, 4, QImage::Format_RGB32);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < 4; ++y)
            picture.setPixel(x, y, qRgb(x, 10, 20));
    return picture;
}

TEST(DialogPicture, WideningRepeatsTheMiddleColumnAndShiftsTheRightHalf)
{
    struct Case {
        int width;
        int columns;
    };
    // Covers an odd and an even width, a tiny picture and the case where nothing is added.
    for (const Case c : {Case{201, 7}, Case{200, 7}, Case{9, 1}, Case{9, 0}}) {
        SCOPED_TRACE(QStringLiteral("width %1 + %2").arg(c.width).arg(c.columns).toStdString());
        const QImage wide = TDialogPicture::Widen(columnPicture(c.width), c.columns);
        ASSERT_EQ(wide.width(), c.width + c.columns);
        const int middle = c.width / 2;
        for (int x = 0; x < wide.width(); ++x) {
            // With width 9 and one added column the middle is 4: columns 0 to 3 stay, 4 and 5 both
            // show source 4, and 6 to 9 show 5 to 8.
            const int source = x < middle ? x : x < middle + c.columns ? middle : x - c.columns;
            ASSERT_EQ(qRed(wide.pixel(x, 2)), source) << "column " << x;
        }
    }
}

class DialogCompose : public ::testing::Test {
protected:
    DialogCompose()
    {
        line.left = 20;
        line.top = 5;
        line.right = 120;  // an area of 100 pixels
        line.fontName = "DejaVu Sans";
        line.fontSize = 9;
        line.color = 0xFFFFFF;
        picture = QImage(160, 40, QImage::Format_RGB32);
        picture.fill(Qt::black);
    }

    int textWidth(const QString& text) const
    {
        // Uses FontFor and the picture as paint device, so the font and resolution match the image
        // the text is drawn on.
        return QFontMetrics(TTextMsg::FontFor(line), &picture).horizontalAdvance(text);
    }

    // Left and right edge of the drawn text (white pixels), −1 when nothing was drawn.
    static std::pair<int, int> inkColumns(const QImage& image)
    {
        // Pixels of antialiased edges may fall below the threshold, so the tests allow a few
        // pixels of tolerance.
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (qGreen(image.pixel(x, y)) > 128) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
        return {first, last};
    }

    RText line;
    QImage picture;
};

TEST_F(DialogCompose, ShortTextIsCentredInItsArea)
{
    const QString text = QStringLiteral("Нет");
    const RComposedPicture composed = TDialogPicture::Compose(picture, &line, text, 2000);
    EXPECT_EQ(composed.widening, 0);
    EXPECT_EQ(composed.picture.size(), picture.size());
    const auto [first, last] = inkColumns(composed.picture);
    // A text 30 pixels wide would start at 20 + (100 - 30) / 2 = 55, leaving 35 pixels on each
    // side.
    const int expectedLeft = line.left + (100 - textWidth(text)) / 2;
    EXPECT_NEAR(first, expectedLeft, 2);
    EXPECT_NEAR(line.left - 0 + 100 - (last + 1), first - line.left, 4) << "as much room on both sides";
}

TEST_F(DialogCompose, LongTextWidensByTheDifferenceAndStartsAtTheLeftEdge)
{
    const QString text = QStringLiteral("Архив повреждён или не найден: выберите другой файл");
    const int width = textWidth(text);
    ASSERT_GT(width, 100);
    const RComposedPicture composed = TDialogPicture::Compose(picture, &line, text, 2000);
    // The area holds 100 pixels, so a text of 300 would add 200 and make the picture 360 wide. The
    // limit of 2000 plays no part.
    EXPECT_EQ(composed.widening, width - 100);
    EXPECT_EQ(composed.picture.width(), 160 + width - 100);
    const auto [first, last] = inkColumns(composed.picture);
    EXPECT_NEAR(first, line.left, 2);
    EXPECT_LT(last, line.right + composed.widening) << "clipped to the widened area";
}

TEST_F(DialogCompose, WideningStopsAtTheScreenAndTheTextIsElided)
{
    const QString text = QString(QStringLiteral("очень длинное сообщение ")).repeated(20);
    const RComposedPicture composed = TDialogPicture::Compose(picture, &line, text, 400);
    EXPECT_EQ(composed.picture.width(), 400);
    // The limit of 400 less the picture's 160 leaves 240. The text area then ends at 120 + 240 =
    // 360, which is the 400 - 40 checked below.
    EXPECT_EQ(composed.widening, 240);
    const auto [first, last] = inkColumns(composed.picture);
    EXPECT_GE(first, line.left - 1);
    EXPECT_LT(last, 400 - 40 + 1) << "the text keeps to its area";
}

TEST_F(DialogCompose, DialogWithoutTextLineKeepsItsPicture)
{
    // A null text line means there is no area to draw into, so the text is ignored and the picture
    // comes back pixel for pixel.
    const RComposedPicture composed = TDialogPicture::Compose(picture, nullptr, QStringLiteral("текст"), 2000);
    EXPECT_EQ(composed.widening, 0);
    EXPECT_EQ(composed.picture, picture);
}

}  // namespace
}  // namespace discbook
