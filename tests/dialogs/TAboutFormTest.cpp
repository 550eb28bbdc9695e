/*
 * Checks the about box from its description to its reactions: composition, hover fades, clicks,
 * keys and hints. The fixture fills an RAbout and supplies a host whose callbacks serve pictures
 * from a table and log sounds and opened addresses, so neither files nor a desktop are involved.
 * Tests that click or hover start from shown(), because the box ignores the pointer until its
 * opening fade has ended. Pointer input goes straight to the FormMouse methods in form
 * coordinates.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <functional>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include "../components/TestSupport.h"
#include "components/TEffBtnCar.h"
#include "components/TEffCar.h"
#include "dialogs/TAboutForm.h"
#include "foundation/TCodePage.h"

namespace discbook {
namespace {

using test::WaitFor;

QImage Solid(int w, int h, QRgb colour)
{
    return test::Solid(QSize(w, h), colour);
}

// The colours differ from one another, so a single pixel shows whether background, normal or hover
// picture is on top.
const QRgb kBackground = 0xff204060, kNormal = 0xffc0c0c0, kHover = 0xffffff00;

// The box of one picture, two buttons (one silent), a plain text and a mail link.
class TAboutFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The keys are the full paths the form should ask for: the host's programDirectory
        // followed by the bare name from the description.
        pictures["D:\\RUN\\bg.bmp"] = Solid(300, 200, kBackground);
        pictures["D:\\RUN\\b_up.bmp"] = Solid(40, 20, kNormal);
        pictures["D:\\RUN\\b_hv.bmp"] = Solid(40, 20, kHover);
        about.picture = "bg.bmp";
        about.buttons.push_back(button(250, 10, "b.wav"));
        about.buttons.push_back(button(250, 50, "no"));
        RText plain;
        plain.left = 10;
        plain.top = 10;
        plain.fontName = "DejaVu Sans";
        plain.fontSize = 12;
        plain.color = 0xFFFFFF;
        plain.value = TCodePage::fromUnicode(QStringLiteral("Велосипед"));
        about.texts.push_back(plain);
        // The "url" ident makes a text a link. The two copies that carry it become buttons 2 and
        // 3, after the two picture buttons, while the plain text adds no button.
        RText mail = plain;
        mail.top = 100;
        mail.value = "bike@example.org?subject=hello";
        mail.ident = "url";
        about.texts.push_back(mail);
        RText script = mail;
        script.top = 150;
        script.value = "file:///etc/passwd";
        about.texts.push_back(script);
    }

    static RAboutButton button(int x, int y, const QByteArray& sound)
    {
        RAboutButton b;
        b.button.left = x;
        b.button.top = y;
        b.button.picUp = "b_up.bmp";
        b.button.picMove = "b_hv.bmp";
        b.button.hint = TCodePage::fromUnicode(QStringLiteral("Закрыть"));
        b.button.sound = sound;
        return b;
    }

    // The callbacks capture the fixture and read wav and hints when called, so a test can flip an
    // option after a form exists. A path missing from the table yields a null image.
    RAboutHost host()
    {
        RAboutHost h;
        h.programDirectory = "D:\\RUN\\";
        h.loadPicture = [this](const QByteArray& path) { return pictures.value(path); };
        h.playSound = [this](const QByteArray& path) { sounds.append(path); };
        h.wavOption = [this] { return wav; };
        h.hintOption = [this] { return hints; };
        h.openUrl = [this](const QUrl& url) { opened.append(url); };
        return h;
    }

    // Shown and faded in.
    std::unique_ptr<TAboutForm> shown()
    {
        auto form = std::make_unique<TAboutForm>(about, host());
        form->show();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(WaitFor([&form] { return !form->WindowFade().Fading(); }));
        return form;
    }

    QHash<QByteArray, QImage> pictures;
    RAbout about;
    QList<QByteArray> sounds;
    QList<QUrl> opened;
    bool wav = true, hints = true;
};

TEST_F(TAboutFormTest, ComposedFromTheDescriptionAndCentredOnTheScreen)
{
    // The triangle's left side runs from (150, 0) to (0, 200). At y = 10 it starts near x = 142,
    // so (10, 10) is cut off, while (150, 150) lies well inside.
    about.outline = {{150, 0}, {300, 200}, {0, 200}};
    TAboutForm form(about, host());
    EXPECT_EQ(form.size(), QSize(300, 200));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form.pos(), QPoint(screen.width() / 2 - 150, screen.height() / 2 - 100));
    EXPECT_TRUE(form.mask().contains(QPoint(150, 150)));
    EXPECT_FALSE(form.mask().contains(QPoint(10, 10))) << "a triangle, not the rectangle";

    // Two picture buttons plus two links.
    ASSERT_EQ(form.Buttons().size(), 4u);
    // Left 250 plus the 40 pixels of b_up.bmp gives 290.
    EXPECT_EQ(form.Buttons()[0].button.right, 290) << "sized by its normal picture";
    EXPECT_EQ(form.Background().pixel(260, 15), kNormal);
    EXPECT_EQ(form.Background().pixel(5, 5), kBackground);
    // The text is drawn into the background.
    bool textDrawn = false;
    // Scans the area where the plain text starts and stops at the first pixel that differs from
    // the background, so the check does not depend on exact glyph shapes.
    for (int x = 10; x < 80 && !textDrawn; ++x)
        for (int y = 10; y < 30 && !textDrawn; ++y)
            textDrawn = form.Background().pixel(x, y) != kBackground;
    EXPECT_TRUE(textDrawn);

    // The link shows the address without its query and opens it with the query.
    const RAboutButton& link = form.Buttons()[2];
    EXPECT_TRUE(link.link);
    EXPECT_EQ(link.target, "mailto:bike@example.org?subject=hello");
    // The width is measured for the visible part alone: "?subject=hello" is cut from the label but
    // kept in the target.
    EXPECT_EQ(link.button.right - link.button.left, QFontMetrics(QFont(QStringLiteral("DejaVu Sans"), 12))
                                                        .horizontalAdvance(QStringLiteral("bike@example.org")));
}

TEST_F(TAboutFormTest, HoverFadesToTheHoverPictureAndBack)
{
    auto form = shown();
    // Button 0 covers x 250 to 290 and y 10 to 30, so this point is inside it and (5, 5) is over
    // plain background.
    form->FormMouseMove(QPoint(260, 20));
    EXPECT_TRUE(form->Hovered(0));
    EXPECT_TRUE(form->ButtonFade(0).Fading());
    ASSERT_TRUE(WaitFor([&form] { return !form->ButtonFade(0).Fading(); }));
    EXPECT_EQ(form->grab().toImage().pixel(260, 15), kHover);
    form->FormMouseMove(QPoint(5, 5));
    EXPECT_FALSE(form->Hovered(0));
    ASSERT_TRUE(WaitFor([&form] { return !form->ButtonFade(0).Fading(); }));
    EXPECT_EQ(form->grab().toImage().pixel(260, 15), kNormal);
    // Only strictly inside: the left edge is outside.
    form->FormMouseMove(QPoint(250, 20));
    EXPECT_FALSE(form->Hovered(0));
}

TEST_F(TAboutFormTest, PointerIsIgnoredWhileTheBoxFadesIn)
{
    TAboutForm form(about, host());
    form.show();
    // No events are processed between show() and the pointer calls, so the fade is still running.
    // The assertion guards this, as the checks below would mean nothing after the fade.
    ASSERT_TRUE(form.WindowFade().Fading());
    form.FormMouseMove(QPoint(260, 20));
    form.FormMouseDown(QPoint(260, 20));
    EXPECT_FALSE(form.Hovered(0));
    EXPECT_TRUE(form.isVisible());
}

TEST_F(TAboutFormTest, ButtonsCloseWithTheirSoundsAndLinksOpenOnlyWebAndMail)
{
    auto form = shown();
    form->FormMouseDown(QPoint(260, 20));
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(sounds, QList<QByteArray>{"D:\\RUN\\b.wav"});

    // The same form is shown again and fades in anew, so the wait has to be repeated before the
    // next click counts.
    form->show();
    ASSERT_TRUE(WaitFor([&form] { return !form->WindowFade().Fading(); }));
    form->FormMouseDown(QPoint(260, 60));  // wav=no: closes silently
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(sounds.size(), 1);

    wav = false;
    // A new form replaces the old one. The sound count must stay at the 1 left by the first click.
    form = shown();
    form->FormMouseDown(QPoint(260, 20));
    EXPECT_EQ(sounds.size(), 1) << "the Wav option is off";

    form = shown();
    const RAboutButton& mail = form->Buttons()[2];
    form->FormMouseDown(QPoint(mail.button.left + 2, mail.button.top + 2));
    EXPECT_TRUE(form->isVisible()) << "a link keeps the box open";
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("mailto:bike@example.org?subject=hello"))});
    // Button 3 is the link made from the third text. The one logged address is still the mail
    // link's.
    const RAboutButton& file = form->Buttons()[3];
    form->FormMouseDown(QPoint(file.button.left + 2, file.button.top + 2));
    EXPECT_EQ(opened.size(), 1) << "a file: address is not handed to the desktop";
}

TEST_F(TAboutFormTest, EscapeAndEnterClose)
{
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        // Each key needs its own form, because the previous one is hidden once its key has been
        // handled.
        auto form = shown();
        // The event is sent directly to the form, so the test does not depend on the window having
        // keyboard focus.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &press);
        EXPECT_FALSE(form->isVisible()) << key;
    }
}

TEST_F(TAboutFormTest, HintsFollowTheOption)
{
    auto withHints = shown();
    const QList<QWidget*> controls = withHints->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // The form has four buttons but only two direct child widgets are expected. The first carries
    // the hint that button() gives to the picture buttons.
    ASSERT_EQ(controls.size(), 2);
    EXPECT_EQ(controls[0]->toolTip(), QStringLiteral("Закрыть"));
    hints = false;
    auto without = shown();
    EXPECT_TRUE(without->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)[0]->toolTip().isEmpty());
}

}  // namespace
}  // namespace discbook
