/*
 * Checks what a clicked link leads to, first as a decision and then as an effect. The table feeds
 * THtmlLinkRouter::Route a context, a target and an address and compares the action it returns.
 * The fixture tests then send links through a real frame and watch its host callbacks, the
 * clipboard, the status line and the disk. Callbacks have to be set before make, because the frame
 * receives its own copy of the host. The same frame tests cover printing, page copies, hover texts
 * and clicks on the areas of a picture.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QGuiApplication>
#include <QLineEdit>
#include <QWidget>
#include <set>

#include "TCodePage.h"
#include "TDosPathSpace.h"
#include "THtmlFrame.h"
#include "THtmlLinkRouter.h"
#include "THtmlTextView.h"
#include "THtmlViewer.h"
#include "ShellServices.h"
#include "TPathInputBox.h"
#include "TPrintFrameViewer.h"
#include "TStatusLine.h"
#include "TTextMsg.h"
#include "ViewerTestSupport.h"
#include "test_frame_book.h"

using namespace discbook;
using namespace discbook::test;

namespace {

// One row of the routing table: the first fields are what Route is given, those from kind on are
// what it must return.
struct LinkCase {
    const char* name;
    const char* target;
    const char* address;
    bool archiveView;
    const char* discRoot;
    RLinkAction::Kind kind;
    // False leaves the link to the viewer. A missing _blank file is still true with kind Nothing,
    // so the viewer does not try to follow it.
    bool handled;
    // Compared byte by byte, so case counts: a copy link is expected in lower case, a printhtml
    // link keeps the case it was written in.
    const char* argument;
    bool extractFirst;
};

// The document is d:\run\pages\doc.htm; files named "here*" exist, every other is missing.
const LinkCase kLinkCases[] = {
    {"BlankExisting", "_blank", "Here.JPG#Top", false, "d:\\", RLinkAction::OpenBlank, true, "d:\\run\\pages\\here.jpg#top", false},
    {"BlankMissingDoesNothing", "_BLANK", "gone.jpg", false, "d:\\", RLinkAction::Nothing, true, "", false},
    {"Http", "", "http://Example.com/A", false, "d:\\", RLinkAction::OpenUrl, true, "http://Example.com/A", false},
    {"MailtoAnyCase", "", "MAILTO:me@example.com", false, "d:\\", RLinkAction::OpenUrl, true, "MAILTO:me@example.com", false},
    {"PrintHtml", "", "printhtml:sub\\Page.htm", false, "d:\\", RLinkAction::PrintPage, true, "d:\\run\\pages\\sub\\Page.htm", false},
    {"PrintHtmlCapitalsKeepThePrefix", "", "PRINTHTML:page.htm", false, "d:\\", RLinkAction::PrintPage, true, "PRINTHTML:page.htm", false},
    {"Copy", "", "copy:Sub\\Data.TXT", false, "d:\\", RLinkAction::CopyFile, true, "d:\\run\\pages\\sub\\data.txt", false},
    {"CopyList", "", "copylist:serial", false, "d:\\", RLinkAction::CopyListEntry, true, "serial", false},
    {"RunDropsTheFourthCharacter", "", "run:=setup.exe=/s", false, "d:\\", RLinkAction::RunCommand, true, "run=setup.exe=/s", false},
    {"ExeMovesToTheDiscDrive", "", "d:\\soft\\setup.exe", false, "e:\\", RLinkAction::RunProgram, true, "e:\\soft\\setup.exe", false},
    {"ComOnTheDiscDrive", "", "tool.com", false, "d:\\", RLinkAction::RunProgram, true, "d:\\run\\pages\\tool.com", false},
    {"ArchiveListingKeepsTheDrive", "", "d:\\soft\\setup.exe", true, "e:\\", RLinkAction::RunProgram, true, "d:\\soft\\setup.exe", true},
    {"Zip", "", "data.zip", false, "d:\\", RLinkAction::SaveZip, true, "d:\\run\\pages\\data.zip", false},
    {"Rar", "", "data.rar", false, "d:\\", RLinkAction::OpenArchive, true, "d:\\run\\pages\\data.rar", false},
    {"Wav", "", "ding.wav", false, "d:\\", RLinkAction::PlaySound, true, "d:\\run\\pages\\ding.wav", false},
    {"OtherFile", "", "manual.pdf", false, "d:\\", RLinkAction::OpenFile, true, "d:\\run\\pages\\manual.pdf", false},
    {"NoExtensionIsAFile", "", "readme", false, "d:\\", RLinkAction::OpenFile, true, "d:\\run\\pages\\readme", false},
    {"PageFollowed", "", "next.html", false, "d:\\", RLinkAction::Follow, false, "", false},
    {"PictureFollowed", "main", "pic.jpeg", false, "d:\\", RLinkAction::Follow, false, "", false},
    {"AnchorFollowed", "", "#bottom", true, "d:\\", RLinkAction::Follow, false, "", false},
    {"ListingFileUnpackedThenOpened", "", "docs\\a.txt", true, "d:\\", RLinkAction::OpenPage, true, "d:\\run\\pages\\docs\\a.txt", true},
    {"ListingPageFollowed", "", "here_as_1.htm", true, "d:\\", RLinkAction::Follow, false, "", false},
};

class LinkRouting : public ::testing::TestWithParam<LinkCase> {};

}  // namespace

TEST_P(LinkRouting, DecidesWhatAClickDoes)
{
    const LinkCase& c = GetParam();
    RLinkContext context;
    context.documentPath = "d:\\run\\pages\\doc.htm";
    context.archiveView = c.archiveView;
    context.discRoot = c.discRoot;
    // The match is case-sensitive, so the Here.JPG row passes only if Route asks for the path in
    // lower case. It also splits the listing rows: here_as_1.htm exists and is followed,
    // docs\a.txt does not and must be unpacked.
    context.exists = [](const QByteArray& path) { return path.contains("\\here"); };
    const RLinkAction action = THtmlLinkRouter::Route(context, c.target, c.address);
    EXPECT_EQ(action.kind, c.kind);
    EXPECT_EQ(action.handled, c.handled);
    EXPECT_EQ(action.argument, QByteArray(c.argument));
    EXPECT_EQ(action.extractFirst, c.extractFirst);
    // Every link the frame takes counts as visited; the viewer marks the ones it follows,
    // and OpenPage the pages it loads.
    EXPECT_EQ(!action.visited.isEmpty(), c.handled && c.kind != RLinkAction::OpenPage);
}

// The row name becomes the end of the test name, as in
// Forms/LinkRouting.DecidesWhatAClickDoes/Http, so names must be unique and free of spaces and
// punctuation. The Forms prefix keeps these cases apart from the plain LinkRouting suite below.
INSTANTIATE_TEST_SUITE_P(Forms, LinkRouting, ::testing::ValuesIn(kLinkCases),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST(LinkRouting, CopyTakesOnlyAPlainFileName)
{
    EXPECT_EQ(THtmlLinkRouter::SafeFileName("d:\\run\\sub\\data.txt"), QByteArray("data.txt"));
    EXPECT_EQ(THtmlLinkRouter::SafeFileName("d:\\run\\sub\\"), QByteArray());
    EXPECT_EQ(THtmlLinkRouter::SafeFileName("d:\\run\\.."), QByteArray());
    EXPECT_EQ(THtmlLinkRouter::SafeFileName("d:"), QByteArray());
    EXPECT_EQ(THtmlLinkRouter::SafeFileName("d:\\run\\x/../../y"), QByteArray("y"));
    EXPECT_EQ(THtmlLinkRouter::SafeFileName("d:\\run\\a..b"), QByteArray());
}

namespace {

// A status line with its one skin element, so that its messages are kept.
struct StatusLine {
    explicit StatusLine(QWidget* window) : texts({[] { RText t; t.ident = "statusline"; return t; }()}, window)
    {
        line.SetTextMsg(&texts);
    }
    // Declared before line, which is given a pointer to it: members are destroyed in reverse
    // order, so the texts outlast their user.
    TTextMsg texts;
    TStatusLine line;
};

class FrameLinks : public FrameFixture {
protected:
    void make(const QByteArray& startPage) { makeFrame({pane(1, 0, QRect(0, 0, 500, 400), startPage)}); }
    // Calls the frame's handler directly, without a mouse event. True means the frame has dealt
    // with the link, false that the viewer is to follow it. Inside these tests this name hides the
    // free function click from the test support.
    bool click(const QByteArray& target, const QByteArray& address)
    {
        return frame->HandleLinkClick(frame->CurrentViewer(), target, address);
    }
};

}  // namespace

TEST_F(FrameLinks, RunAndBlankLinksGoToTheHost)
{
    QList<QByteArray> commands, asked, started;
    bool pictureWindowShowsIt = false;
    host.dispatchCommand = [&](const QByteArray& command) { commands.append(command); };
    host.findWindowAndAskPicture = [&](const QByteArray& page) {
        asked.append(page);
        // Captured by reference, so the test can change the answer between two clicks on the same
        // frame.
        return pictureWindowShowsIt;
    };
    host.startStandardWindowProcess = [&](const QByteArray& page) { started.append(page); };
    make(FrameTestBook::page(1));

    EXPECT_TRUE(click("", "run:=setup.exe=/s"));
    EXPECT_EQ(commands, (QList<QByteArray>{"run=setup.exe=/s"}));

    EXPECT_TRUE(click("_blank", "P2.htm#a"));
    // The relative address is resolved against the open page d:\run\p1.htm and put in lower case,
    // with its anchor kept. The host is asked first, and a process is started only because it
    // answered false.
    EXPECT_EQ(asked, (QList<QByteArray>{"d:\\run\\p2.htm#a"}));
    EXPECT_EQ(started, (QList<QByteArray>{"d:\\run\\p2.htm#a"}));
    EXPECT_TRUE(frame->CurrentViewer()->isVisited("d:\\run\\p2.htm#a"));
    // A window already showing it is raised instead of a new process.
    pictureWindowShowsIt = true;
    EXPECT_TRUE(click("_blank", "p2.htm#a"));
    EXPECT_EQ(started.size(), 1);
    // The viewer follows ordinary pages itself.
    EXPECT_FALSE(click("", "p3.htm"));
}

TEST_F(FrameLinks, PrintLinksAndPrintRequestsReachThePreview)
{
    struct Request {
        QByteArray file;
        bool imagePage;
        int width, height;
        bool printViewer;
    };
    QList<Request> requests;
    host.printPreview = [&](THtmlViewer& viewer, bool imagePage, int width, int height) {
        // The viewer is only lent for the call, so its values are copied out here. The cast tells
        // a separate print viewer, used for a file given by name, from the frame's own viewer.
        requests.append({viewer.currentFile(), imagePage, width, height,
                         dynamic_cast<TPrintFrameViewer*>(&viewer) != nullptr});
        return true;
    };
    make(FrameTestBook::page(1));

    EXPECT_TRUE(click("", "printhtml:p5.htm"));
    // A request from another instance: its picture flag and size go with the next file.
    frame->SetImagePage(true);
    frame->SetPrintWidth(640);
    frame->SetPrintHeight(480);
    frame->PrintPage(FrameTestBook::page(6));
    // The picture flag serves one request. If it stayed set, the next file printed would be taken
    // for a picture too.
    EXPECT_FALSE(frame->ImagePage());
    // PrintPage without a name prints what is shown. For a picture the size comes from the picture
    // itself, 40 by 30, and not from the 640 by 480 set earlier.
    frame->OpenPage(FrameTestBook::path("blue.bmp"));
    frame->PrintPage();
    // A missing file is swallowed.
    frame->PrintPage(FrameTestBook::path("missing.htm"));

    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests[0].file, QByteArray("d:\\run\\p5.htm"));
    EXPECT_TRUE(requests[0].printViewer);
    EXPECT_FALSE(requests[0].imagePage);
    EXPECT_EQ(requests[1].file, FrameTestBook::page(6));
    EXPECT_TRUE(requests[1].imagePage);
    EXPECT_EQ(requests[1].width, 640);
    EXPECT_EQ(requests[1].height, 480);
    EXPECT_FALSE(requests[2].printViewer);
    EXPECT_TRUE(requests[2].imagePage);
    EXPECT_EQ(QSize(requests[2].width, requests[2].height), QSize(40, 30));
}

TEST_F(FrameLinks, PrintRequestsWhilePagesArePrintedDoNothing)
{
    int previews = 0;
    host.printPreview = [&](THtmlViewer&, bool, int, int) {
        ++previews;
        return true;
    };
    make(FrameTestBook::page(1));
    // This state belongs to no frame, so it would carry over into later tests. Only EXPECT checks
    // may stand before it is cleared, since a failed ASSERT returns at once.
    SetBusy(true);
    frame->PrintPage();
    frame->PrintPage(FrameTestBook::page(6));
    // Still reported as handled, otherwise the viewer would try to follow a printhtml: address as
    // a page.
    EXPECT_TRUE(click("", "printhtml:p5.htm"));
    SetBusy(false);
    EXPECT_EQ(previews, 0);
    // Shows that the zero above came from the busy state and not from a preview that is out of
    // reach.
    frame->PrintPage();
    EXPECT_EQ(previews, 1);
}

TEST_F(FrameLinks, CopyLinksAndPageCopiesLandInThePathInputFolder)
{
    QTemporaryDir out;
    // The folder is not created here, so the first copy also depends on the copying code to make
    // it.
    const QString target = out.filePath(QStringLiteral("copies"));
    RPathInput element;
    element.defaultPath = TDosPathSpace::fromNative(target);
    QTemporaryDir storeDir;
    // The box gets a settings file of its own, apart from the store the frame uses.
    TPathInputBox box({element}, &window, TSettingsStore::atFile(storeDir.filePath(QStringLiteral("s.ini"))));
    box.ShowPathBoxes(0);
    StatusLine status(&window);
    host.pathInput = [&box] { return &box; };
    host.statusLine = [&status] { return &status.line; };
    make(FrameTestBook::page(1));

    EXPECT_TRUE(click("", "copy:sub\\data.txt"));
    QFile copied(target + QStringLiteral("/data.txt"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("serial data\n"));
    // A name that walks out of the folder is the file's own name inside it.
    EXPECT_TRUE(click("", "copy:..\\run\\sub\\data.txt"));
    // QDir::Files leaves the copies folder out of the list, so an empty list means no file landed
    // beside it.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList());

    // The page and its companion folder.
    QDir(book.nativeRoot()).mkpath(QStringLiteral("run/p1.files/img"));
    // The folder is named after the page, p1.files for p1.htm, and the file lies one level deeper
    // to show that subfolders are copied as well.
    QFile companion(book.nativeRoot() + QStringLiteral("/run/p1.files/img/a.png"));
    ASSERT_TRUE(companion.open(QIODevice::WriteOnly));
    companion.write("png");
    // Closing flushes the bytes to disk before the page and its folder are copied.
    companion.close();
    frame->SavePageCopy();
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/p1.htm")));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/p1.files/img/a.png")));
    EXPECT_EQ(status.line.Message(), QString::fromUtf8("Файл скопирован"));

    // With the box emptied nothing is copied anywhere.
    box.PathEdit(0)->setText(QString());
    // The copy made earlier has to go, or the last check would find it and fail although nothing
    // new was copied.
    QFile::remove(target + QStringLiteral("/data.txt"));
    EXPECT_TRUE(click("", "copy:sub\\data.txt"));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/data.txt")));
}

TEST_F(FrameLinks, CopyListAndCtrlCPutTextOnTheClipboard)
{
    StatusLine status(&window);
    host.statusLine = [&status] { return &status.line; };
    make(FrameTestBook::path("form.htm"));

    // The list is named serial in the page, so its name is matched without regard to case. The
    // selected second option is copied, not the first.
    EXPECT_TRUE(click("", "copylist:SERIAL"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("BBBB-2222"));
    EXPECT_EQ(status.line.Message(), QString::fromUtf8("Серийный номер скопирован"));

    frame->OpenPage(FrameTestBook::page(2));
    frame->SelectAll();
    // The copy is made with Ctrl+Insert. It replaces the serial number on the clipboard, so the
    // text checked next can only come from page 2.
    pressKey(frame->CurrentViewer()->activeView(), Qt::Key_Insert, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Text 2"))) << copied.toStdString();
    // The selection covers several paragraphs, yet the line end after the last one must not be
    // copied.
    EXPECT_FALSE(copied.endsWith(QLatin1Char('\n')));
}

TEST_F(FrameLinks, HoverTextsForTheStatusBar)
{
    QStringList texts;
    host.statusBarText = [&](const QString& text) { texts.append(text); };
    make(FrameTestBook::page(1));
    THtmlViewer* viewer = frame->CurrentViewer();
    const QString native = book.nativeRoot() + QStringLiteral("/run/");

    EXPECT_EQ(frame->LinkHoverText(viewer, "", "#end"), native + QStringLiteral("p1.htm#end"));
    EXPECT_EQ(frame->LinkHoverText(viewer, "", "p2.htm"), native + QStringLiteral("p2.htm"));
    EXPECT_EQ(frame->LinkHoverText(viewer, "main", "http://example.com/"),
              QStringLiteral("Url: http://example.com/  Target: main"));
    EXPECT_EQ(frame->LinkHoverText(viewer, "", "copy:sub\\data.txt"), native + QStringLiteral("sub/data.txt"));
    EXPECT_EQ(frame->LinkHoverText(viewer, "", ""), QString());
    frame->SetArchiveView(true);
    // In the archive view even a link that gave a path a moment ago gives an empty text.
    EXPECT_EQ(frame->LinkHoverText(viewer, "", "p2.htm"), QString());
}

TEST_F(FrameLinks, AreasOfAPictureTakeTheRoutesOfLinks)
{
    QList<QByteArray> commands;
    host.dispatchCommand = [&](const QByteArray& command) { commands.append(command); };
    QFile page(book.nativeRoot() + QStringLiteral("/run/map.htm"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    // The two areas split the 40 by 30 picture at x = 20: the left half is a run link, which the
    // frame handles, the right half a page, which the viewer follows.
    page.write("<html><body><p>Callouts</p><img src=\"blue.bmp\" usemap=\"#parts\"><map name=\"parts\">"
               "<area shape=\"rect\" coords=\"0,0,20,30\" href=\"run:=setup.exe=/s\">"
               "<area shape=\"rect\" coords=\"20,0,40,30\" href=\"p2.htm\"></map></body></html>");
    page.close();
    make(FrameTestBook::path("map.htm"));
    QWidget* viewport = frame->CurrentViewer()->activeView()->viewport();
    // The place of the picture depends on the page layout, so it is found by its plain blue colour
    // in a grab of the viewport.
    const QRect picture = colourArea(viewport->grab().toImage(), qRgb(0, 0, 255));
    // Unless the picture is drawn whole and unscaled, the offsets clicked below would not match
    // the coordinates of the areas.
    ASSERT_EQ(picture.size(), QSize(40, 30));

    // The full name is needed because the fixture's own click would be chosen otherwise. This one
    // sends a real click, at x = 5 in the left area; the next, at x = 30, falls in the right one.
    discbook::test::click(viewport, picture.topLeft() + QPoint(5, 5));
    EXPECT_EQ(commands, (QList<QByteArray>{"run=setup.exe=/s"}));
    discbook::test::click(viewport, picture.topLeft() + QPoint(30, 5));
    EXPECT_EQ(frame->CurrentViewer()->currentFile(), FrameTestBook::page(2));
}
