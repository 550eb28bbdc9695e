/*
 * Parses short about-box descriptions and compares the resulting pictures, outlines, buttons and
 * texts with what the lines say. The lines are written here in UTF-8, turned into the program's
 * code page and passed to the parser as bytes, so texts are turned back before they are compared.
 * The value terminators, the paths and the problem list are shared by the process and are set up
 * afresh before each test. The link helpers are checked on their own, without a parse.
 */
#include <gtest/gtest.h>

#include "StructTestSupport.h"
#include "TAboutFile.h"
#include "TCodePage.h"

namespace discbook {
namespace {

using test::FileOf;

class TAboutFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UseRunFolderPaths();
        // The NUL is built by count because a string literal would end at it. A space is not in
        // the set, which lets "DejaVu Sans" come through as one value.
        SetValueTerminators(QByteArray(1, '\0') + ';');
        // Some tests count the problems, and leftovers from an earlier test would be counted with
        // them.
        TDiagnostics::take();
    }
    static RAbout parse(std::initializer_list<const char*> lines)
    {
        return TAboutFile::parseBytes(TCodePage::fromUnicode(QString::fromUtf8(FileOf(lines))));
    }
};

TEST_F(TAboutFileTest, TwoPassesOverTheLines)
{
    const RAbout about = parse({
        "Button vx=300;vy=12;fn1=pics\\close_up.bmp;fn2=pics\\close_hv.bmp;hint=Закрыть;wav=PICS\\Click.WAV",
        "TEXT vx=20; vy=40; font=DejaVu Sans; size=14; style=Bold,Italic; color=10,20,30; value=Книга о велосипеде",
        "text vx=20;vy=90;font=Arial;size=9;style=underline;color=0,0,255;value=https://example.org/bike?from=about;idenf=URL",
        // A line of both kinds: the background picture and a button, taken by each pass.
        "picture=pics\\about.bmp; button vx=5;vy=6;fn1=pics\\ok.bmp",
        "vertex=[0,0;400,0",
        "400,300;0,300]",
    });
    EXPECT_EQ(about.picture, "pics\\about.bmp");
    // The list breaks off after "400,0" and goes on in the next line with no semicolon between, so
    // the line end itself must part the two points.
    EXPECT_EQ(about.outline, (std::vector<QPoint>{{0, 0}, {400, 0}, {400, 300}, {0, 300}}));
    ASSERT_EQ(about.buttons.size(), 2u);
    const RBtn& close = about.buttons[0].button;
    EXPECT_EQ(close.left, 300);
    EXPECT_EQ(close.top, 12);
    EXPECT_EQ(close.picUp, "pics\\close_up.bmp");
    EXPECT_EQ(close.picMove, "pics\\close_hv.bmp");
    EXPECT_EQ(TCodePage::toUnicode(close.hint), QStringLiteral("Закрыть"));
    // The sound path, the style and the ident come back in small letters, while hints and values
    // keep their case.
    EXPECT_EQ(close.sound, "pics\\click.wav");
    EXPECT_EQ(about.buttons[1].button.picUp, "pics\\ok.bmp");
    ASSERT_EQ(about.texts.size(), 2u);
    const RText& title = about.texts[0];
    EXPECT_EQ(title.left, 20);
    EXPECT_EQ(title.top, 40);
    EXPECT_EQ(title.fontName, "DejaVu Sans");
    EXPECT_EQ(title.fontSize, 14);
    EXPECT_EQ(title.style, "bold,italic");
    // Red is in the lowest byte: 10 + 5120 + 1966080 = 1971210.
    EXPECT_EQ(title.color, 10u + 256u * 20u + 65536u * 30u);
    EXPECT_EQ(TCodePage::toUnicode(title.value), QStringLiteral("Книга о велосипеде"));
    EXPECT_EQ(about.texts[1].ident, "url");
    EXPECT_EQ(about.texts[1].value, "https://example.org/bike?from=about");
}

TEST_F(TAboutFileTest, WordsInValuesMakeNoPictureOutlineOrButton)
{
    const RAbout about = parse({
        "picture=pics\\real.bmp",
        "button vx=1;vy=2;fn1=pics\\picture.bmp;hint=the picture of us, vertex of all",
        // A hint that says "text" makes the line a text line.
        "button vx=3;vy=4;fn1=pics\\b.bmp;hint=text me",
    });
    // The next line has "picture" in a file name and in its hint. If either counted as the key,
    // this path would be replaced.
    EXPECT_EQ(about.picture, "pics\\real.bmp");
    EXPECT_TRUE(about.outline.empty());
    ASSERT_EQ(about.buttons.size(), 1u);
    EXPECT_EQ(about.buttons[0].button.picUp, "pics\\picture.bmp");
    ASSERT_EQ(about.texts.size(), 1u);
    EXPECT_EQ(about.texts[0].left, 3);
}

TEST_F(TAboutFileTest, OutlinesOfFewerThanThreePointsOrBadPointsAreIgnored)
{
    EXPECT_EQ(parse({"vertex=[10,0;20,20;0,20]"}).outline.size(), 3u);
    EXPECT_TRUE(parse({"vertex=[10,0;20,20]"}).outline.empty());
    // No take() stands between the two parses, so a count of 1 also shows that the valid triangle
    // reported nothing. Taking the list here leaves the count below to the third parse.
    EXPECT_EQ(TDiagnostics::take().size(), 1);
    // One unreadable point drops the whole outline, not just that point, and is reported once.
    const RAbout bad = parse({"vertex=[10,0;x,y;0,20]", "button vx=1;vy=1;fn1=a.bmp"});
    EXPECT_TRUE(bad.outline.empty());
    EXPECT_EQ(bad.buttons.size(), 1u) << "the rest of the file is still read";
    EXPECT_EQ(TDiagnostics::take().size(), 1);
}

TEST_F(TAboutFileTest, LinkTargetsAndCaptions)
{
    // A bare mail address gains the mail scheme in its target, but an "@" inside a web address
    // does not bring this about. Captions stop at the question mark, while targets keep the query.
    // A name without a scheme or an "@" stays as it is in both.
    const struct {
        const char* value;
        const char* target;
        const char* caption;
    } cases[] = {
        {"bike@example.org?subject=Отзыв", "mailto:bike@example.org?subject=Отзыв", "bike@example.org"},
        {"mailto:bike@example.org", "mailto:bike@example.org", "mailto:bike@example.org"},
        {"https://user@example.org/page", "https://user@example.org/page", "https://user@example.org/page"},
        {"http://example.org/a?b=1", "http://example.org/a?b=1", "http://example.org/a"},
        {"www.example.org", "www.example.org", "www.example.org"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TAboutFile::LinkTarget(QByteArray(c.value)), QByteArray(c.target)) << c.value;
        EXPECT_EQ(TAboutFile::LinkCaption(QByteArray(c.value)), QByteArray(c.caption)) << c.value;
    }
}

TEST_F(TAboutFileTest, PositionsAndFontSizesAreClampedAsTheyAreRead)
{
    const RAbout about = parse({
        "button vx=2147483647;vy=-2147483648;fn1=pics\\ok.bmp",
        "text vx=-2147483648;vy=0;font=Arial;size=2147483647;value=x",
    });
    ASSERT_EQ(about.buttons.size(), 1u);
    const RBtn& button = about.buttons[0].button;
    // The line names no right or bottom edge, and these are expected to equal the clamped left and
    // top. The range is symmetric, so the smallest 32-bit number becomes -kMaxCoordinate.
    EXPECT_EQ(QList<qint32>({button.left, button.top, button.right, button.bottom}),
              QList<qint32>({kMaxCoordinate, -kMaxCoordinate, kMaxCoordinate, -kMaxCoordinate}));
    ASSERT_EQ(about.texts.size(), 1u);
    EXPECT_EQ(about.texts[0].left, -kMaxCoordinate);
    EXPECT_EQ(about.texts[0].fontSize, kMaxFontSize);
}

}  // namespace
}  // namespace discbook
