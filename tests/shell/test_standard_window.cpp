// The standard window: its sizing rules, the window of a process started with a page or
// picture, the skinned window converted and back, and a real standard-window process
// answering other instances.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QWindow>

#include "BookFixture.h"
#include "InstanceMessage.h"
#include "TCommandLine.h"
#include "TInstanceBus.h"
#include "TInstanceRequests.h"
#include "TMainForm.h"
#include "TOptionValues.h"
#include "TStandardWindow.h"
#include "content/THtmlFrame.h"
#include "content/THtmlViewer.h"
#include "content/TPageDisplay.h"
#include "foundation/TCodePage.h"
#include "foundation/TProcessPaths.h"
#include "foundation/TSettingsStore.h"

using namespace discbook;
using discbook::testing::BookFixture;

namespace {

// Tests the standard window on three levels: its sizing and placing rules as plain functions, a
// main form built inside the test process, and a separate reader process reached over the instance
// bus. Tests that need a book activate a BookFixture before they use ProcessPaths(), which
// supplies the paths passed to the window. Settings and book files are written before the form is
// created, so that they are there when it starts. Text going to the book's files or over the bus
// is first turned into code page bytes.
const QString kEnlarged = QStringLiteral("Увеличенная картинка");

// Replaces a file that already exists, which is how tests put their own Struct.txt in the book. A
// failed ASSERT here leaves only this helper; the calling test goes on.
void writeFile(const BookFixture& book, const QString& name, const QString& text)
{
    QFile file(QDir(book.bookFolder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(TCodePage::fromUnicode(text));
}

// The format is named explicitly, so the file is a BMP whatever its name says.
void savePicture(const BookFixture& book, const QString& name, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(QDir(book.bookFolder).filePath(name), "BMP"));
}

// The window of a process started with one parameter, run in this process.
std::unique_ptr<TMainForm> standardWindowWith(const BookFixture& book, const QByteArray& dosPath)
{
    TCommandLine line;
    line.bookFolder = book.bookFolder;
    // Callers pass code page bytes, but the command line holds Unicode text, hence the conversion.
    line.parameters = {TCodePage::toUnicode(dosPath)};
    auto form = std::make_unique<TMainForm>(line);
    // ASSERT_ macros need a function returning void, so a helper that returns the form has to use
    // EXPECT_.
    EXPECT_EQ(form->FormCreate(), -1);
    return form;
}

std::unique_ptr<TMainForm> skinnedWindow(const BookFixture& book)
{
    // Stored under the book's title and before the form exists, since the form is created with no
    // chance to set it in between. With no parameter on the command line, the form then opens as
    // the skinned window.
    TSettingsStore(book.titleBytes()).writeBool(TOptionValues::kDisableEffect, true);
    TCommandLine line;
    line.bookFolder = book.bookFolder;
    auto form = std::make_unique<TMainForm>(line);
    EXPECT_EQ(form->FormCreate(), -1);
    return form;
}

// Swallows the close requests that reach a window, counting them.
class CloseCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        ++count;
        // The event is both ignored and withheld from the window, so close() is refused and the
        // form stays usable for the checks that follow.
        event->ignore();
        return true;
    }
};

}  // namespace

TEST(StandardWindow, SizeFollowsTheStartPath)
{
    // Each path is tried with a 300 x 200 picture and a current window size of 500 x 400. A
    // picture gives 300 + 45 by 200 + 90, the scheme names give a fixed size whatever the picture
    // measures, and a page leaves the current size alone.
    struct Case {
        const char* path;
        QSize expected;
    } cases[] = {
        {"D:\\RUN\\pics\\SCHEME.BMP", QSize(780, 550)},
        {"D:\\RUN\\pics\\scheme_lux.bmp", QSize(780, 550)},
        {"D:\\RUN\\pics\\fig.jpg", QSize(345, 290)},   // the picture plus (45, 90)
        {"D:\\RUN\\pics\\fig.PNG", QSize(345, 290)},   // the viewer shows PNG pictures too
        {"D:\\RUN\\pages\\a.htm", QSize(500, 400)},    // kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(TStandardWindow::SizeForStartPath(c.path, QSize(300, 200), QSize(500, 400)), c.expected) << c.path;
}

TEST(StandardWindow, PlacedAtFortyThirtyUnlessItPassesTheWorkArea)
{
    const QRect area(0, 0, 1024, 768);
    EXPECT_EQ(TStandardWindow::PlaceOnWorkArea(QSize(780, 550), area), QPoint(40, 30));
    // Each axis is judged by itself: 40 + 1000 passes 1024, so x falls back to 0, while 30 + 550
    // fits and y stays. The next case is the reverse, as 30 + 750 passes 768.
    EXPECT_EQ(TStandardWindow::PlaceOnWorkArea(QSize(1000, 550), area), QPoint(0, 30));
    EXPECT_EQ(TStandardWindow::PlaceOnWorkArea(QSize(780, 750), area), QPoint(40, 0));
    // The offsets count from the area's own corner: 100 + 40 and 50 + 30.
    EXPECT_EQ(TStandardWindow::PlaceOnWorkArea(QSize(780, 550), QRect(100, 50, 1024, 768)), QPoint(140, 80));
}

TEST(StandardWindow, OnlyFilesOfTheOwnTemporaryFolderAreDeletedOnRequest)
{
    BookFixture book;
    book.activate();
    const QString inside = QDir(ProcessPaths().tempFolder).filePath(QStringLiteral("print.htm"));
    // Creates an empty file, so that the check runs on a path that exists.
    QFile(inside).open(QIODevice::WriteOnly);
    const QString outside = QDir(book.bookFolder).filePath(QStringLiteral("Title.txt"));
    EXPECT_TRUE(TInstanceRequests::isInsideTemporaryFolder(inside));
    EXPECT_FALSE(TInstanceRequests::isInsideTemporaryFolder(outside));
    // The text of this path begins with the temporary folder, yet it leads out of it, so comparing
    // beginnings is not enough.
    EXPECT_FALSE(TInstanceRequests::isInsideTemporaryFolder(ProcessPaths().tempFolder + QStringLiteral("/../x")));
    const QString link = QDir(ProcessPaths().tempFolder).filePath(QStringLiteral("link"));
    // The link lies in the folder but its target does not; the answer has to follow the target.
    QFile::link(outside, link);
    EXPECT_FALSE(TInstanceRequests::isInsideTemporaryFolder(link)) << "a link out of the folder is not deleted";
}

TEST(StandardWindowProcess, AnswersWhetherItShowsAPictureAndAcknowledgesPages)
{
    const QString program = QStringLiteral(DISCBOOK_BINARY_DIR "/discbook");
    if (!QFile::exists(program))
        GTEST_SKIP() << "the reader is not built";
    BookFixture book;
    book.activate();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child needs no display this way, and the two folders below make it use the fixture's
    // settings and runtime files, not those of the user.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), book.config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), book.runtime);
    QProcess window;
    window.setProcessEnvironment(env);
    const QByteArray picture = ProcessPaths().programDirectory + "b_up.bmp";
    window.start(program, {QStringLiteral("--book"), book.bookFolder, TCodePage::toUnicode(picture)});
    ASSERT_TRUE(window.waitForStarted());

    TInstanceBus bus;
    ASSERT_TRUE(bus.start());
    const QByteArray caption = TCodePage::fromUnicode(QStringLiteral("Увеличенная картинка"));
    bool found = false;
    // Polls for about ten seconds at most, 100 rounds of 100 ms. waitForFinished serves as the
    // pause and returns at once when the child has already ended, so a crash does not cost the
    // full wait.
    for (int i = 0; i < 100 && !found; ++i) {
        found = bus.FindWindowByCaption(caption);
        if (!found)
            window.waitForFinished(100);
    }
    ASSERT_TRUE(found) << "the standard window appears under its caption";

    // Starts at -1 so that a missing answer cannot be mistaken for 0, which is a real reply; it is
    // reset before each question.
    int answer = -1;
    EXPECT_TRUE(bus.SendMessage(caption, InstanceMessage::withText(InstanceMessage::AskPicture, picture), &answer));
    EXPECT_EQ(answer, 1);
    answer = -1;
    // The added letter makes a path that is not the picture on show, so the reply has to be 0.
    bus.SendMessage(caption, InstanceMessage::withText(InstanceMessage::AskPicture, picture + "x"), &answer);
    EXPECT_EQ(answer, 0);
    answer = -1;
    EXPECT_TRUE(bus.SendMessage(caption, InstanceMessage::withText(InstanceMessage::OpenPage, "b_dn.bmp"), &answer));
    EXPECT_EQ(answer, int(window.processId())) << "code 0 is acknowledged with the receiver's id";

    // The reader would otherwise keep running; waiting lets QProcess see it end before the object
    // is destroyed.
    window.kill();
    window.waitForFinished();
}

TEST(StandardWindowProcess, AnEnlargedPictureWindowIsThePictureWithRoomAroundIt)
{
    BookFixture book;
    book.activate();
    // Taken from the real screen because the wide and tall cases are built to cross its edges,
    // whatever its size.
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    // The outer size is the picture plus (45, 90), so 40 x 20 gives 85 x 110. The wide case ends
    // at width - 15, which still passes the edge once 40 is added, and the tall one is 30 higher
    // than the work area: the size is kept and only the position gives way. SCHEME.BMP ignores its
    // 100 x 50 picture.
    struct Case {
        const char* name;
        QSize picture;
        QSize outer;
    } cases[] = {
        {"small.bmp", QSize(40, 20), QSize(85, 110)},
        {"wide.bmp", QSize(workArea.width() - 60, 200), QSize(workArea.width() - 15, 290)},
        {"tall.bmp", QSize(300, workArea.height() - 60), QSize(345, workArea.height() + 30)},
        {"SCHEME.BMP", QSize(100, 50), QSize(780, 550)},
    };
    for (const Case& c : cases) {
        // The picture has to be on disk before the form is built, because the form opens it while
        // starting.
        savePicture(book, QString::fromLatin1(c.name), c.picture);
        const auto form = standardWindowWith(book, ProcessPaths().programDirectory + c.name);
        EXPECT_EQ(form->frameGeometry().size(), c.outer) << c.name << ": the outer size";
        EXPECT_EQ(form->frameGeometry().topLeft(), TStandardWindow::PlaceOnWorkArea(c.outer, workArea)) << c.name;
        EXPECT_EQ(form->windowTitle(), kEnlarged);
    }
}

TEST(StandardWindowProcess, AcceptsDroppedFiles)
{
    BookFixture book;
    writeFile(book, QStringLiteral("first.htm"), QStringLiteral("<p>Первая</p>"));
    writeFile(book, QStringLiteral("dropped.htm"), QStringLiteral("<p>Брошенная</p>"));
    book.activate();
    const auto form = standardWindowWith(book, ProcessPaths().programDirectory + "first.htm");
    EXPECT_TRUE(form->acceptDrops());

    // The events below keep a pointer to this object, so it has to outlive them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QDir(book.bookFolder).filePath(QStringLiteral("dropped.htm")))});
    // Sent straight to the form in the order of a real drag: the enter event has to be accepted
    // before a drop would follow.
    QDragEnterEvent enter(QPoint(10, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.get(), &drop);
    ASSERT_TRUE(form->Frame() && form->Frame()->CurrentViewer());
    // Compares just the end, as the viewer's path also carries the book's folder.
    EXPECT_TRUE(form->Frame()->CurrentViewer()->currentFile().endsWith("dropped.htm"));
}

TEST(StandardWindowProcess, TheBookTitleComesFromTitleTxtElseFromTheTitleKeyword)
{
    // The page fonts are kept under the book title, so the title decides which are used.
    struct Case {
        bool titleFile;
        const char* expected;
    } cases[] = {{true, nullptr}, {false, "Другое название"}};
    for (const Case& c : cases) {
        // A new book for each case, so the removed Title.txt and the stored font size do not carry
        // over.
        BookFixture book;
        // The title keyword is present in both cases; the first therefore shows that Title.txt
        // wins over it, and the second that it is used once that file is gone.
        writeFile(book, QStringLiteral("Struct.txt"), QStringLiteral("title=Другое название\r\n_screen=fon1.bmp\r\n"));
        writeFile(book, QStringLiteral("page.htm"), QStringLiteral("<p>Текст</p>"));
        if (!c.titleFile)
            QFile::remove(QDir(book.bookFolder).filePath(QStringLiteral("Title.txt")));
        book.activate();
        const QByteArray title = c.expected ? TCodePage::fromUnicode(QString::fromUtf8(c.expected)) : book.titleBytes();
        // Stored under the expected title alone, so a form that reads its fonts under another
        // title would not find the 17.
        TSettingsStore(title).writeInteger(TPageDisplay::kFontSize, 17);

        const auto form = standardWindowWith(book, ProcessPaths().programDirectory + "page.htm");
        EXPECT_EQ(ProcessPaths().bookTitle, title) << c.titleFile;
        ASSERT_TRUE(form->Frame());
        EXPECT_EQ(form->Frame()->DisplaySettings().fontSize, 17) << c.titleFile;
    }
}

namespace {

// QDesktopServices calls the handler by slot name through the meta-object, so the class needs
// Q_OBJECT and a slot, and the moc output is included at the end.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

}  // namespace

TEST(StandardWindowProcess, F1OpensTheBooksHelp)
{
    BookFixture book;
    writeFile(book, QStringLiteral("Struct.txt"),
              QStringLiteral("helpwin\r\nvw=640;vh=480\r\nfn=help.pdf\r\n_screen=fon1.bmp\r\n"));
    writeFile(book, QStringLiteral("help.pdf"), QStringLiteral("%PDF"));
    writeFile(book, QStringLiteral("page.htm"), QStringLiteral("<p>Текст</p>"));
    book.activate();
    UrlRecorder recorder;
    // From here file addresses go to the recorder and no outside program is started.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    const auto form = standardWindowWith(book, ProcessPaths().programDirectory + "page.htm");
    QTest::keyClick(form.get(), Qt::Key_F1);
    // Has to come before the assertions: a failed ASSERT returns from the test, and the handler
    // would be left pointing at a destroyed recorder.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls[0], QUrl::fromLocalFile(QDir(book.bookFolder).filePath(QStringLiteral("help.pdf"))));
}

TEST(StandardWindowFromSkin, BackToTheSkinTheWindowKeepsTheBookTitleAndExitClosesIt)
{
    BookFixture book;
    // vertexmain gives the window its outline, which the mask checks rely on, and the close line
    // gives the screen its one button.
    writeFile(book, QStringLiteral("Struct.txt"), QStringLiteral(
        "vertexmain=[10,0;230,0;240,10;240,150;230,160;10,160;0,150;0,10]\r\n"
        "close vx=200;vy=30;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;hint=Выход;wav=no\r\n"
        "_screen=fon1.bmp\r\n"
        "_html1 vx=10;vy=60;vw=150;vh=150;fn=one.htm;number=1\r\n"));
    writeFile(book, QStringLiteral("one.htm"), QStringLiteral("<p>Один</p>"));
    writeFile(book, QStringLiteral("two.htm"), QStringLiteral("<p>Два</p>"));
    book.activate();
    const auto form = skinnedWindow(book);
    // Kept from before the conversion, to be compared with the outline after the return.
    const QRegion outline = form->mask();
    EXPECT_FALSE(outline.isEmpty());
    form->DispatchCommand("standartwin", "", 0, ekButton, true);
    form->DispatchCommand("standartwin", "", 0, ekButton, true);  // a second time changes nothing
    EXPECT_EQ(form->windowTitle(), kEnlarged);
    ASSERT_TRUE(form->windowHandle());
    EXPECT_TRUE(form->windowHandle()->mask().isEmpty()) << "a framed window has no outline";
    ASSERT_TRUE(form->Standard() && form->Standard()->ToolBar());
    QAction* back = nullptr;
    // The button has no accessor of its own here, so it is found by its visible text; a changed
    // caption ends the test at the assertion below.
    for (QAction* action : form->Standard()->ToolBar()->actions())
        if (action->text() == QStringLiteral("Свернуть"))
            back = action;
    ASSERT_TRUE(back);
    back->trigger();
    EXPECT_EQ(form->windowTitle(), book.title);
    // Read from the native window and not from the form, so it shows what is really applied on
    // screen.
    EXPECT_EQ(form->windowHandle()->mask(), outline);
    form->Frame()->OpenPage(ProcessPaths().programDirectory + "two.htm");
    EXPECT_EQ(form->windowTitle(), book.title) << "a page change in the skin keeps the caption";
    EXPECT_TRUE(form->acceptDrops());

    CloseCounter closes;
    // Installed after the switch to the standard window and back, so a close request made by those
    // steps would not be counted.
    form->installEventFilter(&closes);
    form->DispatchCommand("exit", "", 0, ekButton, false);
    EXPECT_EQ(closes.count, 1) << "exit closes its own window";
    // The form is still alive because the counter swallowed the close. The exit button is the
    // first in the list, so its index is 0.
    EXPECT_EQ(form->ExitButtonIndex(), 0);
}

#include "test_standard_window.moc"
