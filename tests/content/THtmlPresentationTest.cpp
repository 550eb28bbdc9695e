/*
 * Feeds small HTML snippets through the page preparation and checks what becomes of horizontal
 * rules, font sizes and background pictures. Rules are judged by pixels: the page is painted into
 * an image and the extent of one colour is measured. Font sizes and cell pictures are read back
 * from the formats of the finished document instead. A few cases call the preparation or
 * presentation functions directly, where the generated markup or a refused picture name is what
 * matters. The attribute tables drive parameterised tests, and each row gives its test a name.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>

#include "THtmlPrePass.h"
#include "THtmlPresentation.h"
#include "THtmlTagScanner.h"
#include "ViewerTestSupport.h"

using namespace discbook;
using namespace discbook::test;

namespace {

constexpr int kPageWidth = 400;

// The page drawn on white, kPageWidth wide.
QImage draw(const QString& html)
{
    // The width has to be set before the height is asked for, because the wrapping of the text
    // decides how tall the document is. The image is then just tall enough for the whole page,
    // with the height rounded up so that a fraction of a pixel does not cut off the last row.
    const auto document = preparedDocument(html);
    document->setTextWidth(kPageWidth);
    QImage image(kPageWidth, qCeil(document->size().height()), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document->drawContents(&painter);
    return image;
}

QRect areaOf(const QImage& image, QColor colour)
{
    return colourArea(image, colour.rgb());
}

// One rule and where it should appear. Of the expected rectangle the test compares left, width and
// height, the height exactly.
struct RuleCase {
    const char* name;
    const char* html;
    const char* colour;
    QRect expected;  // y as an offset from the first row of the colour; -1 for any
};

// The numbers follow from the page width of 400. Half of it is 200, which leaves 100 on each side
// when centred; 120 pixels at the right start at 400 - 120 = 280; 60% is 240 and starts at 80.
// Inside the cell the share is taken of the table's 200, giving 100 pixels starting at 50. A share
// of 250% stops at 400.
const RuleCase kRules[] = {
    {"ColouredHalfWidthCentred", "<hr color=#ff0000 size=4 width=50%>", "#ff0000", QRect(100, -1, 200, 4)},
    {"ColourWithoutHash", "<hr color=00ff00 size=3 width=100 align=left>", "#00ff00", QRect(0, -1, 100, 3)},
    {"PixelWidthRight", "<hr color=blue size=2 width=120 align=RIGHT>", "#0000ff", QRect(280, -1, 120, 2)},
    {"NoShadeFullWidth", "<hr noshade size=5>", "#808080", QRect(0, -1, 400, 5)},
    {"OnePixelIsALine", "<hr size=1 width=60%>", "#9a9a9a", QRect(80, -1, 240, 1)},
    {"PercentOfACell", "<table width=200 cellspacing=0 cellpadding=0 border=0><tr><td><hr color=red size=2 width=50%>"
                       "</td></tr></table>",
     "#ff0000", QRect(50, -1, 100, 2)},
    {"PercentCappedAtTheBlock", "<hr color=red size=2 width=250%>", "#ff0000", QRect(0, -1, 400, 2)},
};

// The parameterised runs are registered as Attributes/Rules, so the plain tests below that also
// say Rules form a suite of their own and take no parameter.
class Rules : public ::testing::TestWithParam<RuleCase> {};

}  // namespace

TEST_P(Rules, DrawnWithTheirSizeWidthColourAndAlignment)
{
    const RuleCase& c = GetParam();
    const QRect found = areaOf(draw(QString::fromUtf8(c.html)), QColor(QLatin1String(c.colour)));
    // Stops here when the colour was not drawn at all, since comparing the edges of an empty
    // rectangle would only add misleading failures.
    ASSERT_FALSE(found.isEmpty());
    // Percentages of an odd width may round either way.
    EXPECT_NEAR(found.left(), c.expected.left(), 1);
    EXPECT_NEAR(found.width(), c.expected.width(), 1);
    EXPECT_EQ(found.height(), c.expected.height());
}

// The name generator puts the row's name into the test name. It must be unique in the table and
// hold only letters, digits and underscores, or the test framework rejects it.
INSTANTIATE_TEST_SUITE_P(Attributes, Rules, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

TEST(Rules, ShadedRulesAreSunkenGrooves)
{
    // Down the middle of a rule: the dark edge, the inside, the light edge.
    const auto column = [](const QImage& image) {
        QList<QRgb> colours;
        // White above the rule is skipped, but once the first coloured pixel has been taken white
        // is kept too, because the inside of a thick groove is white.
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(image.width() / 2, y) != qRgb(255, 255, 255) || !colours.isEmpty())
                colours.append(image.pixel(image.width() / 2, y));
        // The loop above also gathered the white below the rule, which is dropped here. For a size
        // of 5 this leaves one dark row, three white ones and one light one.
        while (!colours.isEmpty() && colours.last() == qRgb(255, 255, 255))
            colours.removeLast();
        return colours;
    };
    const QRgb dark = qRgb(0x9a, 0x9a, 0x9a);
    const QRgb light = qRgb(0xee, 0xee, 0xee);
    const QRgb white = qRgb(255, 255, 255);
    const QImage plain = draw(QStringLiteral("<hr>"));
    EXPECT_EQ(column(plain), (QList<QRgb>{dark, light}));
    // Room above, as the browsers leave, and the rule across the whole width.
    EXPECT_GT(areaOf(plain, QColor(dark)).top(), 2);
    EXPECT_GE(areaOf(plain, QColor(dark)).width(), kPageWidth - 1);
    const QImage thick = draw(QStringLiteral("<hr size=5 width=100>"));
    EXPECT_EQ(column(thick), (QList<QRgb>{dark, white, white, white, light}));
    EXPECT_NEAR(areaOf(thick, QColor(dark)).width(), 100, 1);
}

TEST(Rules, MarginsOfAdjacentRulesFallTogether)
{
    // Two colours let each rule be found on its own, even though both are on the same page.
    const QImage image = draw(QStringLiteral("<hr color=red size=2>\n<hr color=blue size=2 width=50 align=left>"));
    const QRect first = areaOf(image, QColor(Qt::red));
    const QRect second = areaOf(image, QColor(Qt::blue));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // The room between them is what one rule leaves above itself.
    EXPECT_GT(first.top(), 2);
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1. With a first rule
    // on rows 8 and 9 and a second starting at row 18, the gap is 18 - 9 - 1 = 8 rows, the same as
    // above the first.
    EXPECT_NEAR(second.top() - first.bottom() - 1, first.top(), 1);
}

TEST(Rules, BadAttributesFallBackToTheDefaults)
{
    // Returns the markup for the first tag of the text. Each call starts with a fresh budget, so
    // the second result cannot differ merely because the first one used some of it up.
    const auto markup = [](const char* written) {
        const QString html = QString::fromUtf8(written);
        THtmlTagScanner scanner(html);
        RHtmlTag tag;
        scanner.next(tag);
        RRuleBudget budget;
        return THtmlPresentation::ruleMarkup(tag, false, budget);
    };
    EXPECT_EQ(markup("<hr size=x width=-5 align=middle color=nocolour>"), markup("<hr>"));
}

TEST(Rules, NoPageFillsTheMemoryWithRulePictures)
{
    // Each sunken rule of a fixed width is a picture of its own size; past the page's
    // budget the rest are plain bars, one pixel stretched.
    QString page;
    // The widths run from 2000 to 2099, so no two rules could share one picture. At 100 rows each,
    // the first 19 come to 3,817,100 pixels and a twentieth would make it 4,019,000.
    for (int i = 0; i < 100; ++i)
        page += QStringLiteral("<hr width=%1 size=100>").arg(2000 + i);
    const QString prepared = THtmlPrePass::run(page, "D:\\RUN\\a.htm", {}).html;
    EXPECT_EQ(prepared.count(QLatin1String(":groove")), 19);
    EXPECT_EQ(prepared.count(QLatin1String("rule:1x1:9a9a9a")), 81);
    // A null picture is the answer to a name that asks for too much, has nothing after the prefix
    // or has a size that is no number.
    EXPECT_TRUE(THtmlPresentation::rulePicture(QStringLiteral("rule:5000x5000:groove")).isNull());
    EXPECT_TRUE(THtmlPresentation::rulePicture(QStringLiteral("rule:")).isNull());
    EXPECT_TRUE(THtmlPresentation::rulePicture(QStringLiteral("rule:ax2:groove")).isNull());
    EXPECT_EQ(THtmlPresentation::rulePicture(QStringLiteral("rule:1x1:ff0000")).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(THtmlPresentation::rulePicture(QStringLiteral("rule:30x4:groove")).size(), QSize(30, 4));
}

namespace {

struct FontCase {
    const char* name;
    const char* html;
    double points;  // of the text "x", the page's default being 8 points
};

// With a default of 8 points, step 3 is 8 and the others are fixed by the table. A signed size
// counts from the base font: base 5 and +1 is step 6, so 16 points. A signed base counts from 3:
// -1 makes it 2, and +2 from there is step 4, so 9 points. Base 2 and -4 would be -2 and is held
// at step 1. An enclosing font tag does not move the base, so two nested +1 still give step 4.
const FontCase kFonts[] = {
    {"Size1", "<font size=1>x</font>", 5},
    {"Size2", "<font size=2>x</font>", 8 * 10 / 12.0},
    {"Size3IsTheDefault", "<font size=3>x</font>", 8},
    {"Size4", "<font size=4>x</font>", 9},
    {"Size5", "<font size=5>x</font>", 12},
    {"Size6", "<font size=6>x</font>", 16},
    {"Size7", "<font size=\"7\">x</font>", 24},
    {"AboveSevenIsSeven", "<font size=9>x</font>", 24},
    {"PlusOne", "<font size=+1>x</font>", 9},
    {"MinusOne", "<font size=\"-1\">x</font>", 8 * 10 / 12.0},
    {"RelativeToTheBaseFont", "<basefont size=5><font size=+1>x</font>", 16},
    {"BaseFontRelativeItself", "<basefont size=-1><font size=+2>x</font>", 9},
    {"RelativeClampedAtOne", "<basefont size=2><font size=-4>x</font>", 5},
    {"AbsoluteIgnoresTheBaseFont", "<basefont size=6><font size=2>x</font>", 8 * 10 / 12.0},
    {"NestedRelativeSizesDoNotAddUp", "<font size=+1><font size=+1>x</font></font>", 9},
    {"PageStyleKeepsTheLastWord", "<font size=7 style=\"font-size:11pt\">x</font>", 11},
};

class FontSizes : public ::testing::TestWithParam<FontCase> {};

// Returns the size of the first run of text that is exactly "x". Without one the result is -1,
// which is near none of the expected sizes, so a lost text fails the test as well.
double pointsOfX(const QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text() == QLatin1String("x"))
                return it.fragment().charFormat().font().pointSizeF();
    return -1;
}

}  // namespace

TEST_P(FontSizes, InTheOldBrowsersSteps)
{
    const FontCase& c = GetParam();
    const auto document = preparedDocument(QString::fromUtf8(c.html), 8);
    // The same 8 points the page was prepared with, so that text without a size of its own also
    // measures 8.
    document->setDefaultFont(QFont(QStringLiteral("Arial"), 8));
    EXPECT_NEAR(pointsOfX(*document), c.points, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Values, FontSizes, ::testing::ValuesIn(kFonts),
                         [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

TEST(FontSizes, ValuesThatNameNoSizeAreIgnored)
{
    // A result of 0 means that no size was named. It cannot be mistaken for a real step, because a
    // written 0 is raised to 1.
    EXPECT_EQ(THtmlPresentation::fontSizeStep(u"", 3), 0);
    EXPECT_EQ(THtmlPresentation::fontSizeStep(u"big", 3), 0);
    EXPECT_EQ(THtmlPresentation::fontSizeStep(u"+", 3), 0);
    EXPECT_EQ(THtmlPresentation::fontSizeStep(u" 4 ", 3), 4);
    EXPECT_EQ(THtmlPresentation::fontSizeStep(u"0", 3), 1);
    const auto document = preparedDocument(QStringLiteral("<font size=big color=red>x</font>"), 8);
    document->setDefaultFont(QFont(QStringLiteral("Arial"), 8));
    EXPECT_NEAR(pointsOfX(*document), 8, 0.01);
}

TEST(FontSizes, TheBaseFontLeavesTheLayoutAlone)
{
    const auto document =
        preparedDocument(QStringLiteral("<body style=\"margin:6px\"><p>before</p><basefont size=2><p>after</p></body>"), 8);
    EXPECT_EQ(blocksOf(*document), (QStringList{QStringLiteral(">before"), QStringLiteral(">after")}));
}

TEST(Backgrounds, CellsGetTheirPictureAsTheirStyle)
{
    const QString page = QStringLiteral("<table background=\"t.gif\"><tr><td background=\"..\\pics\\c(1).gif\" "
                                        "style=\"color:red\">a</td><th background=\"http://x/y.gif\">b</th><td>c</td>"
                                        "</tr></table>");
    const auto document = preparedDocument(page);
    // The first child frame that is a table wins; qobject_cast gives null for other frames. The
    // table belongs to the document, which has to stay alive while the cells are read.
    QTextTable* table = nullptr;
    for (QTextFrame* frame : document->rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable*>(frame);
    ASSERT_NE(table, nullptr);
    const auto backgroundOf = [&](int column) {
        return table->cellAt(0, column).format().property(QTextFormat::BackgroundImageUrl).toString();
    };
    // The address is resolved against the page's folder, and the backslashes become slashes. The
    // brackets are percent-encoded, as they have a meaning of their own in a style's url().
    EXPECT_EQ(backgroundOf(0), QStringLiteral("book:///D:/RUN/pics/c%281%29.gif"));
    // The third cell names no picture and carries the one of its table.
    EXPECT_EQ(backgroundOf(2), QStringLiteral("book:///D:/RUN/pages/t.gif"));
    // The cell's own style still counts.
    EXPECT_EQ(table->cellAt(0, 0).firstCursorPosition().charFormat().foreground().color(), QColor(Qt::red));
    // A picture from outside the book gets no style that would have it fetched.
    const QString prepared = THtmlPrePass::run(page, "D:\\RUN\\pages\\a.htm", {}).html;
    // A count of one leaves room for a single picture style among the table and its three cells.
    EXPECT_EQ(prepared.count(QLatin1String("background-image")), 1);
}
