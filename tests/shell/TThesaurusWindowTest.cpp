// The thesaurus window: its command line, its window, one per book, and pages handed to it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>

#include "BookFixture.h"
#include "InstanceMessage.h"
#include "TCommandLine.h"
#include "TInstanceBus.h"
#include "TMainForm.h"
#include "TThesaurusWindow.h"
#include "content/THtmlFrame.h"
#include "content/THtmlViewer.h"
#include "foundation/TCodePage.h"
#include "foundation/TProcessPaths.h"

using namespace discbook;
using discbook::testing::BookFixture;

namespace {

// Writes two pages and a word index, and on request a window description that differs on purpose
// from what the window should show: its title is not the caption expected below, and it has a
// switch that must be dropped.
void addThesaurus(BookFixture& book, bool withDescription = true)
{
    book.text("tez/a.htm", QStringLiteral("<html><body><p>Цепь передаёт усилие.</p></body></html>"));
    book.text("tez/b.htm", QStringLiteral("<html><body><p>Тормоз останавливает.</p></body></html>"));
    // The second entry has spaces round its file name. Paths use backslashes, while the files
    // themselves are written with a forward slash.
    book.text("tezaurus.idx", QStringLiteral("цепь~tez\\a.htm\r\nтормоз~ tez\\b.htm \r\n"));
    if (withDescription)
        book.text("Tesaurus.txt", QStringLiteral(
            "title=Другое название\r\n"
            "close vx=200;vy=2;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;hint=Закрыть;wav=no\r\n"
            "_screen=fon1.bmp\r\n"
            "switchone1 vx=20;vy=80;fn1=s_up.bmp;fn2=s_mu.bmp;fn3=s_md.bmp;fn4=s_dn.bmp;state=off;store=off;goup=a;godown=b;hint=h;wav=no\r\n"
            "_html1 vx=10;vy=30;vw=230;vh=150;fn=tez\\b.htm;number=1\r\n"
            "_findtxt1 vx=10;vy=5;vw=100;vh=25;frame=;nofiles=[];number=1;hint=Искать\r\n"));
}

// Puts the page first and "/t" after it as a separate parameter, one of the two forms that the
// command line test below accepts.
TCommandLine thesaurusLine(const BookFixture& book, const QString& page)
{
    TCommandLine line;
    line.bookFolder = book.bookFolder;
    line.parameters = {page, QStringLiteral("/t")};
    return line;
}

}  // namespace

TEST(ThesaurusCommandLine, SlashTCountsOnlyAsAWordOfItsOwn)
{
    struct Case {
        QStringList parameters;
        bool thesaurus;
        const char* page;
    };
    // The second case passes everything as one quoted parameter: the quotes and the "/t" are cut
    // off and the space inside the page's name stays. In the third and fourth, "/t" is only the
    // start of a longer name such as "/t.htm" or "/tmp", so it does not count. The last has the
    // switch alone and gives an empty page.
    const Case cases[] = {
        {{QStringLiteral("D:\\RUN\\tez\\a.htm"), QStringLiteral("/t")}, true, "D:\\RUN\\tez\\a.htm"},
        {{QStringLiteral("\"D:\\RUN\\tez\\a b.htm /t\"")}, true, "D:\\RUN\\tez\\a b.htm"},
        {{QStringLiteral("/media/disc/t.htm")}, false, ""},
        {{QStringLiteral("/tmp/x.htm")}, false, ""},
        {{QStringLiteral("/t")}, true, ""},
    };
    for (const Case& c : cases) {
        TCommandLine line;
        line.parameters = c.parameters;
        SCOPED_TRACE(c.parameters.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(line.hasThesaurusSwitch(), c.thesaurus);
        // The page is compared only where the switch is expected, since without it the test sets
        // no rule for the result.
        if (c.thesaurus)
            EXPECT_EQ(line.thesaurusPage(), QString::fromUtf8(c.page));
    }
}

TEST(ThesaurusWindow, OpensOnTheCommandLinePageWithItsOwnCaption)
{
    BookFixture book;
    addThesaurus(book);
    book.activate();
    // The command line names a.htm while Tesaurus.txt names b.htm for its pane, so the check
    // further down shows that the command line wins.
    TMainForm form(thesaurusLine(book, QStringLiteral("D:\\RUN\\tez\\a.htm")));
    ASSERT_EQ(form.FormCreate(), -1);
    EXPECT_TRUE(form.ThesaurusFlag());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Тезаурус")) << "whatever title says";
    EXPECT_EQ(form.size(), QSize(240, 160)) << "sized to its background";
    ASSERT_EQ(form.Interface().screens.size(), 1u);
    // Tesaurus.txt does describe a "switchone1", so an empty list means that it was left out while
    // reading.
    EXPECT_TRUE(form.Interface().screens[0].switchesOne.empty()) << "a thesaurus window has buttons only";
    ASSERT_NE(form.Frame(), nullptr);
    ASSERT_NE(form.Frame()->CurrentViewer(), nullptr);
    // File names are compared without regard to case, and the message prints the name actually
    // found.
    EXPECT_TRUE(TCodePage::equalsNoCase(form.Frame()->CurrentViewer()->currentFile(), "D:\\RUN\\tez\\a.htm"))
        << form.Frame()->CurrentViewer()->currentFile().toStdString();
    EXPECT_NE(form.Find(), nullptr);
}

TEST(ThesaurusWindow, WithoutTesaurusTxtAPlainFramedWindowWithOnePane)
{
    BookFixture book;
    // False leaves Tesaurus.txt out, while the pages and the index are still there.
    addThesaurus(book, false);
    book.activate();
    TMainForm form(thesaurusLine(book, QStringLiteral("D:\\RUN\\tez\\b.htm")));
    ASSERT_EQ(form.FormCreate(), -1);
    // Without a skin the window keeps the system's frame, so the frameless flag must not be set.
    EXPECT_FALSE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_GT(form.width(), 0);
    ASSERT_EQ(form.Frame()->PaneCount(), 1);
    EXPECT_TRUE(form.Frame()->CurrentViewer()->isVisible());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&form, &escape);
    EXPECT_FALSE(form.isVisible()) << "Esc closes it";
}

// Real thesaurus processes for two books: one window per book, reached by its own address.
TEST(ThesaurusProcess, OnePerBookReachedByItsOwnBookAndClosedByIt)
{
    // The folder comes from a macro set at build time and is joined to the program's name as a
    // string literal. The test is skipped when the program is not there.
    const QString program = QStringLiteral(DISCBOOK_BINARY_DIR "/discbook");
    if (!QFile::exists(program))
        GTEST_SKIP() << "the reader is not built";
    BookFixture book;
    BookFixture other;
    addThesaurus(book);
    addThesaurus(other);
    // Both books' processes share one runtime folder, as one user's do.
    auto start = [&](const BookFixture& b, QProcess& p, const char* page) {
        // Each process gets its own book's settings folder, but the runtime folder is taken from
        // the first book for both, so that all of them meet on one bus. The offscreen platform
        // lets them run without a display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), b.config);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), book.runtime);
        p.setProcessEnvironment(env);
        p.start(program, {QStringLiteral("--book"), b.bookFolder, QString::fromUtf8(page), QStringLiteral("/t")});
    };
    book.activate();
    TInstanceBus bus;
    // The address is derived from the book folder, so two folders must give two addresses.
    // Everything below rests on that difference.
    const QByteArray address = TThesaurusWindow::Address(book.bookFolder);
    const QByteArray otherAddress = TThesaurusWindow::Address(other.bookFolder);
    ASSERT_NE(address, otherAddress);
    // Polls up to 100 times at 50 ms, about five seconds, then looks once more and returns that
    // answer. qWait keeps this process's events running meanwhile.
    auto waitFor = [&bus](const QByteArray& a) {
        for (int i = 0; i < 100 && !bus.FindWindowByCaption(a); ++i)
            QTest::qWait(50);
        return bus.FindWindowByCaption(a);
    };

    QProcess first, second, beside;
    start(book, first, "D:\\RUN\\tez\\a.htm");
    ASSERT_TRUE(waitFor(address)) << first.readAllStandardError().toStdString();
    // The second process must end with code 0 while the first keeps running, which leaves one
    // window for the book.
    start(book, second, "D:\\RUN\\tez\\b.htm");
    EXPECT_TRUE(second.waitForFinished(10000)) << "a second thesaurus of the book ends by itself";
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    start(other, beside, "D:\\RUN\\tez\\b.htm");
    ASSERT_TRUE(waitFor(otherAddress)) << "another book's thesaurus runs beside";
    for (const auto& [a, process] : {std::pair{address, &first}, std::pair{otherAddress, &beside}}) {
        int answer = 0;
        ASSERT_TRUE(bus.SendMessage(a, InstanceMessage::withText(InstanceMessage::OpenPage, "D:\\RUN\\tez\\b.htm"), &answer));
        // The reply is the id of the process that handled the message, so it proves which window
        // got the page and not only that some window did.
        EXPECT_EQ(answer, int(process->processId())) << "the page reaches its own book's window";
    }
    // The exit of a book's main window closes that book's thesaurus only.
    EXPECT_EQ(bus.RequestClose(address, TInstanceBus::CloseScope::FirstWindow, TInstanceBus::Self::Exclude), 1);
    EXPECT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(beside.state(), QProcess::Running);
    // Kills whatever still runs and waits for it, so no process outlives the book folders. For the
    // first one, which has already ended, this does nothing.
    for (QProcess* p : {&first, &beside}) {
        p->kill();
        p->waitForFinished();
    }
}
