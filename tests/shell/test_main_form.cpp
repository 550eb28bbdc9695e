// The skinned window started in-process on a fixture book, and as real processes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>

#include "BookFixture.h"
#include "TCommandLine.h"
#include "TMainForm.h"
#include "TOptionValues.h"
#include "TSwitchStates.h"
#include "components/TNavFont.h"
#include "content/THtmlFrame.h"
#include "content/THtmlTextView.h"
#include "content/THtmlViewer.h"
#include "foundation/ShellServices.h"
#include "foundation/TSettingsStore.h"

using namespace discbook;
using discbook::testing::BookFixture;

namespace {

// The command line as it is when only the book folder is known; the other fields keep their
// defaults.
TCommandLine noParameters(const BookFixture& book)
{
    TCommandLine line;
    line.bookFolder = book.bookFolder;
    return line;
}

void click(QWidget* form, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // QTest delivers events straight to the widget it is given, so the child under the point has
    // to be found first. Where there is none, the form itself takes the click. The position is
    // then converted to the target's own coordinates.
    QWidget* target = form->childAt(at);
    if (!target)
        target = form;
    const QPoint local = target->mapFrom(form, at);
    QTest::mouseMove(target, local);
    QTest::mousePress(target, button, Qt::NoModifier, local);
    QTest::mouseRelease(target, button, Qt::NoModifier, local);
}

}  // namespace

TEST(MainForm, StartsOnScreenOneSizedToItsBackground)
{
    BookFixture book;
    book.activate();
    // Stored under the book's title before the form is made, so the setting is already there when
    // the form starts.
    TSettingsStore(book.titleBytes()).writeBool(TOptionValues::kDisableEffect, true);
    TMainForm form(noParameters(book));
    // FormCreate gives -1 when the window is up; the test without Struct.txt gets 1 and no window.
    ASSERT_EQ(form.FormCreate(), -1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.size(), QSize(240, 160));
    EXPECT_EQ(form.windowTitle(), book.title);
    EXPECT_EQ(form.currentScreen(), 0);
    ASSERT_EQ(form.Interface().screens.size(), 2u);
    // Two declared buttons... screen 1 holds minimize and close copies, then its button.
    const RScreen& first = form.Interface().screens[0];
    // Two copied buttons precede the screen's own, so the first button declared for the screen has
    // index 2.
    ASSERT_EQ(first.buttons.size(), 3u);
    EXPECT_EQ(first.buttons[0].command, "minimize");
    EXPECT_EQ(first.buttons[1].command, "exit");
    EXPECT_EQ(first.buttons[2].right, 60) << "sized from its up picture";
    EXPECT_EQ(first.buttons[2].bottom, 60);
    // The first point is bare background. The second lies inside the declared button, whose
    // picture must already be painted into the background.
    EXPECT_EQ(form.Skin().background.pixel(5, 5), 0xff2040a0u);
    EXPECT_EQ(form.Skin().background.pixel(25, 45), 0xffc0c0c0u) << "up pictures composited";
}

TEST(MainForm, ButtonSwitchesScreensAndStoredSwitchSurvivesARestart)
{
    BookFixture book;
    book.activate();
    TSettingsStore(book.titleBytes()).writeBool(TOptionValues::kDisableEffect, true);
    {
        TMainForm form(noParameters(book));
        ASSERT_EQ(form.FormCreate(), -1);
        // The switch comes first because the next click leaves its screen.
        click(&form, QPoint(30, 90));  // the one-way switch
        EXPECT_TRUE(form.Interface().screens[0].switchesOne[0].isDown);
        click(&form, QPoint(30, 50));  // the "2" button
        EXPECT_EQ(form.currentScreen(), 1);
        EXPECT_EQ(form.Skin().background.pixel(5, 5), 0xff20a040u);
        // The same point as before, but another screen is showing now, so another button is hit.
        click(&form, QPoint(30, 50));  // "1" on screen 2
        EXPECT_EQ(form.currentScreen(), 0);
    }
    // The first form is gone by now, and a fresh store object still finds the value. The first
    // switch of the first screen is kept under oneName(0, 0).
    EXPECT_EQ(TSettingsStore(book.titleBytes()).readBool(TSwitchStates::oneName(0, 0)), std::optional<bool>(true));
    TMainForm again(noParameters(book));
    ASSERT_EQ(again.FormCreate(), -1);
    EXPECT_TRUE(again.Interface().screens[0].switchesOne[0].isDown);
}

TEST(MainForm, CtrlAltEStoresDisableEffect)
{
    BookFixture book;
    book.activate();
    TSettingsStore(book.titleBytes()).writeBool(TOptionValues::kDisableEffect, true);
    TMainForm form(noParameters(book));
    ASSERT_EQ(form.FormCreate(), -1);
    // The option was stored as true, so one press turns it to false, both in the store and in the
    // running form.
    QTest::keyClick(&form, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(TSettingsStore(book.titleBytes()).readBool(TOptionValues::kDisableEffect), std::optional<bool>(false));
    EXPECT_FALSE(form.Options().disableEffect);
}

TEST(MainForm, MissingStructTxtEndsWithoutAWindow)
{
    BookFixture book;
    // Removed before the form is made, as the form needs this file to start.
    QFile::remove(QDir(book.bookFolder).filePath(QStringLiteral("Struct.txt")));
    book.activate();
    TMainForm form(noParameters(book));
    EXPECT_EQ(form.FormCreate(), 1);
    EXPECT_FALSE(form.isVisible());
}

TEST(MainFormProcess, SecondStartOfTheSameBookEndsAtOnceAnotherBookRunsBeside)
{
    const QString program = QStringLiteral(DISCBOOK_BINARY_DIR "/discbook");
    if (!QFile::exists(program))
        GTEST_SKIP() << "the reader is not built";
    BookFixture book;
    BookFixture other;
    auto start = [&program](const BookFixture& b, QProcess& p) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Two starts of one book share these folders, so the second meets the first one's lock.
        // The other fixture brings its own.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), b.config);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), b.runtime);
        p.setProcessEnvironment(env);
        p.start(program, {QStringLiteral("--book"), b.bookFolder});
    };
    QProcess first, second, beside;
    start(book, first);
    ASSERT_TRUE(first.waitForStarted());
    // Give the first one time to take the book's lock.
    EXPECT_FALSE(first.waitForFinished(1500));
    start(book, second);
    EXPECT_TRUE(second.waitForFinished(10000)) << "a second instance must end by itself";
    // Being second is not an error, so the exit code is 0.
    EXPECT_EQ(second.exitCode(), 0);
    start(other, beside);
    EXPECT_FALSE(beside.waitForFinished(1500)) << "another book runs beside";
    // These two would go on running, so they are killed and waited for before the QProcess objects
    // go away.
    for (QProcess* p : {&first, &beside}) {
        p->kill();
        p->waitForFinished();
    }
}

TEST(Dispatcher, ScreenNumbersBusyFlagAndCaseOfWords)
{
    BookFixture book;
    book.activate();
    TSettingsStore(book.titleBytes()).writeBool(TOptionValues::kDisableEffect, true);
    TMainForm form(noParameters(book));
    ASSERT_EQ(form.FormCreate(), -1);

    // The fixture has two screens, so 9 is out of range both as a screen word and as a bare
    // number.
    form.DispatchCommand("screen9", "", 0, ekButton, false);
    EXPECT_EQ(form.currentScreen(), 0) << "a screen that does not exist is ignored";
    form.DispatchCommand("9", "", 0, ekButton, false);
    EXPECT_EQ(form.currentScreen(), 0);

    // The flag belongs to the process and not to the form. It has to be cleared again, or the
    // commands below would do nothing.
    SetBusy(true);
    form.DispatchCommand("2", "", 0, ekButton, false);
    EXPECT_EQ(form.currentScreen(), 0) << "nothing runs while the busy flag is set";
    SetBusy(false);

    form.DispatchCommand("Exit", "", 0, ekButton, false);
    EXPECT_TRUE(form.isVisible()) << "command words are lower case: Exit is not exit";
    // The capitalised word must not leave a trace of an exit either.
    EXPECT_EQ(form.ExitButtonIndex(), -1);

    form.DispatchCommand("caseon", "", 0, ekButton, false);
    EXPECT_TRUE(form.CaseSensitiveSearch());
    // Only the number in the word counts, and what follows the equals sign does not prevent the
    // switch. Screens are numbered from 1 in commands but from 0 in currentScreen(), so SCREEN2
    // gives 1.
    form.DispatchCommand("SCREEN2=x", "", 0, ekButton, false);
    EXPECT_EQ(form.currentScreen(), 1) << "the screen word ignores case";
    form.DispatchCommand("1", "", 0, ekButton, false);
    EXPECT_EQ(form.currentScreen(), 0) << "a bare number selects a screen";
}

TEST(MainForm, DescriptionWithoutScreensStartsAnEmptyWindow)
{
    BookFixture book;
    QFile structFile(QDir(book.bookFolder).filePath(QStringLiteral("Struct.txt")));
    ASSERT_TRUE(structFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    structFile.write("codec=no\r\nrolic=no\r\n");  // a header and not one screen
    structFile.close();
    book.activate();
    TSettingsStore(book.titleBytes()).writeBool(TOptionValues::kDisableEffect, true);
    TMainForm form(noParameters(book));
    // Having no screens is accepted, unlike having no file. The command and the click that follow
    // must cope with an empty list and leave the number at 0.
    EXPECT_EQ(form.FormCreate(), -1);
    form.DispatchCommand("1", "", 0, ekButton, false);
    QTest::mouseClick(&form, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    EXPECT_EQ(form.currentScreen(), 0);
}

TEST(MainForm, EveryMouseButtonWorksTheSkin)
{
    BookFixture book;
    book.activate();
    TSettingsStore(book.titleBytes()).writeBool(TOptionValues::kDisableEffect, true);
    TMainForm form(noParameters(book));
    ASSERT_EQ(form.FormCreate(), -1);
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        // The state carries over from one button to the next, so the test compares with the state
        // before the click: the first round puts the switch down and the second lifts it.
        const bool wasDown = form.Interface().screens[0].switchesOne[0].isDown;
        click(&form, QPoint(30, 90), button);  // the one-way switch
        EXPECT_NE(form.Interface().screens[0].switchesOne[0].isDown, wasDown) << button;
        click(&form, QPoint(30, 50), button);  // the "2" button
        EXPECT_EQ(form.currentScreen(), 1) << button;
        // Going back to the first screen is needed for the next round, which clicks its switch
        // again.
        click(&form, QPoint(30, 50), button);  // "1" on screen 2
        EXPECT_EQ(form.currentScreen(), 0) << button;
    }
}

TEST(MainForm, TheRightButtonDragsTheWindowByItsBackground)
{
    BookFixture book;
    book.activate();
    TSettingsStore(book.titleBytes()).writeBool(TOptionValues::kDisableEffect, true);
    TMainForm form(noParameters(book));
    ASSERT_EQ(form.FormCreate(), -1);
    form.move(100, 100);
    const QPoint start = form.pos();
    // The pointer and the events are set to the same places, so the result is the same whether the
    // form reads one or the other.
    QCursor::setPos(form.mapToGlobal(QPoint(120, 140)));
    QTest::mousePress(&form, Qt::RightButton, Qt::NoModifier, QPoint(120, 140));
    QCursor::setPos(form.mapToGlobal(QPoint(150, 150)));
    // Built by hand to say that no button changed while the right one is held down, which is what
    // makes the move a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 150), QPointF(form.mapToGlobal(QPoint(150, 150))),
                     Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &move);
    // The pointer went from (120, 140) to (150, 150), a step of (30, 10), and the window has to
    // move by the same amount.
    EXPECT_EQ(form.pos(), start + QPoint(30, 10)) << "the window follows the pointer";
    QTest::mouseRelease(&form, Qt::RightButton, Qt::NoModifier, QPoint(150, 150));
}

TEST(MainForm, InstallingFontsShowsTheBusyCursorAndLaysThePagesOutAgain)
{
    BookFixture book;
    QDir(book.bookFolder).mkpath(QStringLiteral("pages"));
    // Writes in the code page the book's files use and replaces what is there. The test calls it
    // both before the start and while the form is running.
    auto write = [&book](const QString& name, const QString& text) {
        QFile file(QDir(book.bookFolder).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(TCodePage::fromUnicode(text));
    };
    // Replaces the fixture's description with one screen holding an HTML area that shows the page.
    // The book names the page with a backslash, while the file itself is created in a subfolder.
    write(QStringLiteral("Struct.txt"), QStringLiteral(
        "_screen=fon1.bmp\r\n_html1 vx=10;vy=10;vw=200;vh=150;fn=pages\\page.htm;number=1\r\n"));
    write(QStringLiteral("pages/page.htm"), QStringLiteral("<p>Шрифт ещё не поставлен</p>"));
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    // Points the data folder into the fixture's own directory, so that nothing from the
    // installation lands in the user's.
    qputenv("XDG_DATA_HOME", QDir(book.root.path()).filePath(QStringLiteral("data")).toUtf8());
    book.activate();
    TSettingsStore(book.titleBytes()).writeBool(TOptionValues::kDisableEffect, true);
    TMainForm form(noParameters(book));
    ASSERT_EQ(form.FormCreate(), -1);
    ASSERT_TRUE(form.FontInstaller() && form.Frame() && form.Frame()->CurrentViewer());

    // Stays without a value if the signal never comes, so the comparison below fails in that case
    // too.
    std::optional<Qt::CursorShape> cursorDuringInstall;
    // The cursor has to be sampled while the installation runs, because it is back to normal once
    // the command returns.
    QObject::connect(form.FontInstaller(), &TNavFont::FontsChanged, [&cursorDuringInstall] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        cursorDuringInstall = cursor ? cursor->shape() : Qt::ArrowCursor;
    });
    // A page that names a font shows it only when it is laid out again.
    write(QStringLiteral("pages/page.htm"), QStringLiteral("<p>Шрифт поставлен</p>"));
    // The file on disk now differs from the page laid out at the start. Only a page read again
    // during this command can show the new text.
    form.DispatchCommand("installfonts", "", 0, ekButton, false);
    qputenv("XDG_DATA_HOME", savedData);

    EXPECT_EQ(cursorDuringInstall, std::optional<Qt::CursorShape>(Qt::WaitCursor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the cursor is restored";
    // The viewer still has the same page open, so the new sentence can only come from the file
    // rewritten above.
    EXPECT_TRUE(form.Frame()->CurrentViewer()->activeView()->toPlainText().contains(QStringLiteral("Шрифт поставлен")));
}
