/*
 * Checks texts that are placed on a window or its dialog: their fonts and colours, how a new text
 * finds its element, and what gets painted again. Painting picks the elements by screen and by
 * canvas, and also records the rectangle each drawn text took up. A later change uses that
 * rectangle to repaint the old place as well as the new one. The first tests paint into an image,
 * where pixels can be inspected; the redraw tests use two real widgets that count their paint
 * events.
 */
#include "components/TTextMsg.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/TCodePage.h"

using namespace discbook;
using discbook::test::WaitFor;

namespace {

// Element values are held as code page bytes, so Russian literals are converted before they go in.
QByteArray Cp1251(const char* utf8)
{
    return TCodePage::fromUnicode(QString::fromUtf8(utf8));
}

RText Element(int left, int top, int screen, int number, const QByteArray& ident = {},
              const QByteArray& value = {})
{
    RText text;
    text.left = left;
    text.top = top;
    text.right = left + 200;
    text.fontName = "DejaVu Sans";
    text.fontSize = 12;
    // The lowest byte is red and the third is blue, the reverse of the usual RRGGBB order.
    text.color = 0x0000FF;  // red
    text.value = value;
    text.number = number;
    text.screenIndex = screen;
    text.ident = ident;
    return text;
}

// A host that paints white and then the texts of its screen, counting what it repaints.
class TextCanvas : public QWidget {
public:
    TTextMsg* texts = nullptr;
    int screen = 0;
    // Tells PaintTexts which group of texts to draw, so one class can play both the main window
    // and the dialog.
    TTextMsg::Canvas canvas = TTextMsg::Canvas::MainWindow;
    int paints = 0;
    QRegion painted;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        // Regions are added up because one change may arrive as several paint events.
        painted += event->region();
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        if (texts)
            texts->PaintTexts(painter, screen, canvas);
    }
};

// Paints the texts of a screen onto a white picture.
QImage Painted(TTextMsg& texts, int screen, TTextMsg::Canvas canvas = TTextMsg::Canvas::MainWindow)
{
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    texts.PaintTexts(painter, screen, canvas);
    return image;
}

bool HasInk(const QImage& image, const QRect& area)
{
    // Clipped to the picture so that pixel() is not asked for a point outside it. An area wholly
    // outside leaves nothing to scan and counts as having no ink.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

}  // namespace

TEST(TextMsgFont, StyleWordsCountInLowerCaseOnly)
{
    struct Case {
        QByteArray style;
        bool bold, italic, underline, strikeOut;
    };
    // The words are searched for anywhere in the style, so "boldunderline" without a separator
    // sets both, while capitals set nothing.
    const Case cases[] = {
        {"bold,italic", true, true, false, false},
        {"BOLD ITALIC", false, false, false, false},
        {"underline strikeout", false, false, true, true},
        {"boldunderline", true, false, true, false},
        {"", false, false, false, false},
    };
    for (const Case& c : cases) {
        RText element = Element(0, 0, 0, 0);
        element.style = c.style;
        const QFont font = TTextMsg::FontFor(element);
        EXPECT_EQ(font.bold(), c.bold) << c.style.constData();
        EXPECT_EQ(font.italic(), c.italic) << c.style.constData();
        EXPECT_EQ(font.underline(), c.underline) << c.style.constData();
        EXPECT_EQ(font.strikeOut(), c.strikeOut) << c.style.constData();
    }
}

TEST(TextMsgFont, FaceSizeAndColourComeFromTheElement)
{
    RText element = Element(0, 0, 0, 0);
    // Gives 0x1E140A: red 10 in the low byte, green 20 in the next and blue 30 above it.
    element.color = 10 + 256 * 20 + 65536 * 30;
    TTextMsg texts({element}, nullptr);
    EXPECT_EQ(texts.Font(0).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(texts.Font(0).pointSize(), 12);
    EXPECT_EQ(texts.FontColor(0), QColor(10, 20, 30));
}

TEST(TextMsgSetText, AddressesByNumberOrByStatusLineIdent)
{
    // The list holds the doubtful cases: two elements share number 1, two status lines differ in
    // letter case and screen, and "status" is only the beginning of the ident.
    TTextMsg texts({Element(0, 0, 0, 1, "title", "first"), Element(0, 20, 0, 1, "", "second"),
                    Element(0, 40, 0, 5, "StatusLine"), Element(0, 60, 1, 6, "statusline"),
                    Element(0, 80, 0, 7, "status")},
                   nullptr);
    EXPECT_EQ(texts.Text(0), QStringLiteral("first"));

    texts.SetText(QStringLiteral("Page  "), 1, false);
    EXPECT_EQ(texts.Text(0), QStringLiteral("Page  "));
    EXPECT_EQ(texts.Text(1), QStringLiteral("second"));  // only the first with the number

    // Unlike a number, which stops at the first match, the status line index reaches every element
    // with that ident, whatever its letter case or screen.
    texts.SetText(QStringLiteral("Файл скопирован"), TTextMsg::kStatusLineIndex, false);
    EXPECT_EQ(texts.Text(2), QStringLiteral("Файл скопирован"));
    EXPECT_EQ(texts.Text(3), QStringLiteral("Файл скопирован"));
    EXPECT_EQ(texts.Text(4), QString());

    // No element carries any of these numbers, so the call must leave the texts alone. A redraw is
    // asked for although no window was given.
    for (int unknown : {2, 1000, -2}) {
        texts.SetText(QStringLiteral("x"), unknown, true);
        for (int i = 0; i < texts.Count(); ++i)
            EXPECT_NE(texts.Text(i), QStringLiteral("x")) << unknown;
    }
}

TEST(TextMsgPaint, DrawsOnlyTheCurrentScreensWindowTexts)
{
    TTextMsg texts({Element(10, 10, 0, 1, "statusline", Cp1251("Текст не найден")),
                    Element(10, 60, 1, 2, "statusline", Cp1251("Текст не найден")),
                    Element(10, 110, 0, 1000, "", "Dialog line")},
                   nullptr);
    // The rectangle becomes valid through painting, so it shows whether an element has been drawn
    // at all.
    const QRect unpainted = texts.TextRect(1);
    EXPECT_FALSE(unpainted.isValid());  // nothing drawn yet

    const QImage window = Painted(texts, 0);
    const QRect drawn = texts.TextRect(0);
    EXPECT_EQ(drawn.topLeft(), QPoint(10, 10));
    EXPECT_GT(drawn.width(), 20);
    // The metrics are taken for the image, because its resolution, and so the height of a 12 point
    // font, may differ from the screen's.
    EXPECT_EQ(drawn.height(), QFontMetrics(texts.Font(0), &window).height());
    EXPECT_TRUE(HasInk(window, drawn));
    EXPECT_FALSE(HasInk(window, QRect(0, 50, 400, 150)));  // other screen, dialog text
    EXPECT_EQ(texts.TextRect(1), unpainted);

    // The element numbered 1000 belongs to the dialog canvas. It has the same screen as the first
    // one, so only the canvas can keep the two apart.
    const QImage dialog = Painted(texts, 0, TTextMsg::Canvas::Dialog);
    EXPECT_TRUE(HasInk(dialog, texts.TextRect(2)));
    EXPECT_FALSE(HasInk(dialog, QRect(0, 0, 400, 100)));
}

TEST(TextMsgPaint, TextColourIsTheElements)
{
    // Smoothed edges mix red with white. Letters with several strokes make it likely that some
    // pixel is covered completely and has the exact colour.
    TTextMsg texts({Element(5, 5, 0, 1, "", Cp1251("ЖЖЖ"))}, nullptr);
    const QImage image = Painted(texts, 0);
    bool red = false;
    const QRect r = texts.TextRect(0);
    for (int y = r.top(); y <= r.bottom() && !red; ++y)
        for (int x = r.left(); x <= r.right() && !red; ++x)
            red = image.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);
}

class TextMsgRedraw : public ::testing::Test {
protected:
    TextMsgRedraw()
    {
        window.resize(400, 200);
        window.screen = 0;
        window.texts = &texts;
        dialog.resize(300, 100);
        dialog.canvas = TTextMsg::Canvas::Dialog;
        dialog.texts = &texts;
        window.show();
        dialog.show();
        // Both widgets must have painted once before a test starts, since the text rectangles that
        // the tests compare come from painting.
        EXPECT_TRUE(WaitFor([this] { return window.paints > 0 && dialog.paints > 0; }));
        Settle();
    }

    void Settle()
    {
        // Paint events still waiting are handled before the counters go back to zero, so they are
        // not taken for the effect of the next change.
        QCoreApplication::processEvents();
        window.paints = dialog.paints = 0;
        window.painted = dialog.painted = QRegion();
    }

    TextCanvas window;
    TextCanvas dialog;
    // Only the window is given here. The dialog has to be made known separately, which the last
    // test relies on.
    TTextMsg texts{{Element(10, 10, 0, 1, "statusline", "Short"), Element(10, 40, 0, 1000, "", "In dialog")},
                   &window};
};

TEST_F(TextMsgRedraw, ChangedTextRepaintsOldAndNewAreaAndTheSameTextNothing)
{
    // Copied before the change, because painting the longer text replaces the stored rectangle.
    const QRect old = texts.TextRect(0);
    texts.SetText(QStringLiteral("A much longer status message"), TTextMsg::kStatusLineIndex, true);
    ASSERT_TRUE(WaitFor([this] { return window.paints > 0; }));
    // The old area must be repainted to wipe the previous text, and the new one to show all of the
    // longer text.
    EXPECT_TRUE(window.painted.contains(old));
    EXPECT_TRUE(window.painted.contains(texts.TextRect(0)));
    EXPECT_GT(texts.TextRect(0).width(), old.width());

    Settle();
    texts.SetText(QStringLiteral("A much longer status message"), TTextMsg::kStatusLineIndex, true);
    // A repaint would only come through the event loop, so it has to run for a while before zero
    // paints means anything.
    discbook::test::RunEventLoopFor(50);
    EXPECT_EQ(window.paints, 0);
}

TEST_F(TextMsgRedraw, WithoutRedrawOnlyTheTextChanges)
{
    texts.SetText(QStringLiteral("Quiet"), 1, false);
    discbook::test::RunEventLoopFor(50);
    EXPECT_EQ(window.paints, 0);
    EXPECT_EQ(texts.Text(0), QStringLiteral("Quiet"));
}

TEST_F(TextMsgRedraw, DialogTextRepaintsTheDialogWhileItExists)
{
    texts.SetText(QStringLiteral("Search"), 1000, true);
    discbook::test::RunEventLoopFor(50);
    EXPECT_EQ(dialog.paints, 0);  // not known as the dialog yet
    EXPECT_EQ(window.paints, 0);
    EXPECT_EQ(texts.Text(1), QStringLiteral("Search"));

    // From here on the text numbered 1000 has a widget to repaint. The main window still stays
    // untouched, as it does not show this text.
    texts.SetDialog(&dialog);
    texts.SetText(QStringLiteral("Search again"), 1000, true);
    ASSERT_TRUE(WaitFor([this] { return dialog.paints > 0; }));
    EXPECT_EQ(window.paints, 0);
}
