// The find boxes' searches over a small book: the page search in the shown page and over
// all pages, the index search with its page scan, and the boxes' keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>

#include "TFindTxtHtml.h"
#include "THtmlTextView.h"
#include "THtmlViewer.h"
#include "components/TStatusLine.h"
#include "components/TTextMsg.h"
#include "foundation/ShellServices.h"
#include "foundation/TCodePage.h"
#include "foundation/TContainerWriter.h"
#include "foundation/TPackedContainer.h"
#include "foundation/TProcessPaths.h"

namespace discbook {
namespace {

// FindNext and BoxIndexOf take the box's number, while Box takes its place in the list given to
// TFindTxtHtml; the tests pass 1 to the former and 0 to the latter for the same box.
RFindTxt boxRecord(int number, QList<QByteArray> excluded = {})
{
    RFindTxt box;
    box.left = 5;
    box.top = 5;
    box.right = 205;
    box.bottom = 25;
    box.number = number;
    box.excludedFiles = std::move(excluded);
    return box;
}

// Joins a book in a temporary folder, a window with a viewer and status line, and the search that
// reaches them through RFindHost. A test calls makeBook first, because it sets the process paths
// that page() reads, then makeFind, which creates the viewer, and only then loads a page or types.
class FindFixture : public ::testing::Test {
protected:
    // pages: relative path -> body text (UTF-8 here, Windows-1251 in the book); packed: the
    // pages live in the container only.
    void makeBook(const QList<QPair<QString, QString>>& pages, bool packed = false)
    {
        const QString base = QDir(disc.path()).filePath(packed ? QStringLiteral("stage/RUN") : QStringLiteral("RUN"));
        QDir().mkpath(QDir(disc.path()).filePath(QStringLiteral("RUN")));
        for (const auto& [relative, body] : pages) {
            const QString path = QDir(base).filePath(relative);
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            // A body starting with < is written as a whole page; other text is wrapped in one
            // paragraph.
            file.write(TCodePage::fromUnicode(body.startsWith(QLatin1Char('<')) ? body
                                                                                   : QStringLiteral("<html><body><p>%1</p></body></html>").arg(body)));
        }
        const QString book = QDir(disc.path()).filePath(QStringLiteral("RUN"));
        if (packed) {
            QString error;
            // The folder above RUN is packed, so that RUN is part of the packed names, and the
            // pages themselves stay outside the book folder on the disc.
            TContainerWriter::packFolder(QDir(disc.path()).filePath(QStringLiteral("stage")),
                                         QDir(book).filePath(QStringLiteral("interface.dat")), &error);
        }
        TProcessPaths paths = TProcessPaths::forBook(book);
        OpenContainer(QDir(book).filePath(QStringLiteral("interface.dat")));
        SetContainerBase(paths.baseDirectory);
        SetProcessPaths(paths);
    }

    // The two parts are joined as they are, so programDirectory has to end with a separator.
    QByteArray page(const char* relative) const { return ProcessPaths().programDirectory + relative; }

    void makeFind(std::vector<RFindTxt> boxes = {boxRecord(1)})
    {
        window.resize(400, 300);
        viewer = new THtmlViewer(&window);
        viewer->setGeometry(0, 40, 400, 260);
        RText status;
        status.ident = "statusline";
        texts = std::make_unique<TTextMsg>(std::vector<RText>{status}, &window);
        statusLine.SetTextMsg(texts.get());
        RFindHost host;
        host.mainWindow = [this] { return &window; };
        // Host callbacks read the fixture's fields at each call, so a test can change screen after
        // makeFind and the search sees the new value.
        host.currentScreen = [this] { return screen; };
        host.standardWindow = [this] { return standard; };
        host.caseSensitive = [] { return false; };
        host.currentViewer = [this] { return viewer; };
        // Only pages the search opens land in opened; a page the test loads itself goes straight
        // to the viewer. The load happens inside the call, so the search can go on in the new page
        // at once.
        host.openPage = [this](const QByteArray& path) {
            opened.append(path);
            viewer->loadFromFile(path);
        };
        host.statusLine = [this] { return &statusLine; };
        host.warning = [this](const QString& text) { warnings.append(text); };
        host.showFoundPages = [this](const RFoundPages& pages) { shown = pages; };
        find = std::make_unique<TFindTxtHtml>(boxes, host);
        window.show();
    }

    void type(const QString& text, int box = 0) { find->Box(box)->setText(text); }
    // The selected text and where it starts in the current document.
    QString selection() const { return viewer->selectedText(); }
    int selectionStart() const { return viewer->activeView()->textCursor().selectionStart(); }

    QTemporaryDir disc;
    QWidget window;
    THtmlViewer* viewer = nullptr;
    std::unique_ptr<TTextMsg> texts;
    TStatusLine statusLine;
    // Declared after the window, the texts and the status line, so it is destroyed before them.
    std::unique_ptr<TFindTxtHtml> find;
    bool standard = true;  // the boxes on the window, as in a standard window
    int screen = 0;
    QList<QByteArray> opened;
    QStringList warnings;
    RFoundPages shown;
};

// The two words stand 13 characters apart and differ in case from the typed one, so three searches
// go first, second, first again. Wrapping says nothing; a word that is absent and an empty box
// each have a message of their own.
TEST_F(FindFixture, ShownPageOnlyWrapsAroundAndSaysWhenThereIsNothing)
{
    makeBook({{QStringLiteral("a.htm"), QStringLiteral("тормоз один, Тормоз два")}});
    makeFind();
    viewer->loadFromFile(page("a.htm"));
    type(QStringLiteral("  ТОРМОЗ  "));
    find->FindNext(1);
    EXPECT_EQ(find->Box(0)->text(), QStringLiteral("ТОРМОЗ")) << "blanks go in the box itself";
    const int first = selectionStart();
    EXPECT_EQ(selection().toLower(), QStringLiteral("тормоз"));
    find->FindNext(1);
    EXPECT_GT(selectionStart(), first);
    find->FindNext(1);
    EXPECT_EQ(selectionStart(), first) << "past the last occurrence: the first again";
    EXPECT_TRUE(statusLine.Message().isEmpty());
    EXPECT_TRUE(find->IsIdle());

    type(QStringLiteral("цепь"));
    find->FindNext(1);
    EXPECT_EQ(statusLine.Message(), QStringLiteral("Текст не найден"));
    type(QString());
    find->FindNext(1);
    EXPECT_EQ(statusLine.Message(), QStringLiteral("Введите слово для поиска"));
}

TEST_F(FindFixture, AllPagesSkipTheStartPageResumeAndWrapWithoutAMessage)
{
    makeBook({{QStringLiteral("a.htm"), QStringLiteral("цепь на первой")},
              {QStringLiteral("b.htm"), QStringLiteral("ничего")},
              {QStringLiteral("c.htm"), QStringLiteral("цепь на третьей")},
              {QStringLiteral("d.htm"), QStringLiteral("и цепь на четвёртой")}});
    makeFind();
    // Upper-cased, so the start page has to be recognised whatever its letters; otherwise the scan
    // would open a.htm as if it were another page.
    viewer->loadFromFile(TCodePage::upperCase(page("a.htm")));  // the start page in other letters
    find->SetSearchAll(true);
    type(QStringLiteral("цепь"));
    find->FindNext(1);
    EXPECT_TRUE(opened.isEmpty()) << "the shown page first";
    find->FindNext(1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.last().endsWith("c.htm"));
    EXPECT_EQ(selection(), QStringLiteral("цепь"));
    find->FindNext(1);
    ASSERT_EQ(opened.size(), 2) << "resumes after c, and a is never scanned again";
    EXPECT_TRUE(opened.last().endsWith("d.htm"));
    find->FindNext(1);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(find->PageCursor(), -1) << "past the last page";
    EXPECT_TRUE(find->SearchStartPage().isEmpty());
    EXPECT_TRUE(statusLine.Message().isEmpty()) << "a wrap after finding says nothing";
    EXPECT_FALSE(IsBusy());
}

// The shown page is searched first, then b.htm; with no hit in the whole cycle the message comes,
// unlike the wrap after a hit in the test above.
TEST_F(FindFixture, AWholeCycleWithoutAHitSaysTextNotFound)
{
    makeBook({{QStringLiteral("a.htm"), QStringLiteral("раз")}, {QStringLiteral("b.htm"), QStringLiteral("два")}});
    makeFind();
    viewer->loadFromFile(page("a.htm"));
    find->SetSearchAll(true);
    type(QStringLiteral("колесо"));
    find->FindNext(1);
    EXPECT_EQ(statusLine.Message(), QStringLiteral("Текст не найден"));
}

TEST_F(FindFixture, AStopEndsTheScanAndTypingStartsItAgain)
{
    makeBook({{QStringLiteral("a.htm"), QStringLiteral("раз")}, {QStringLiteral("b.htm"), QStringLiteral("два")},
              {QStringLiteral("c.htm"), QStringLiteral("три колесо")}});
    makeFind();
    viewer->loadFromFile(page("a.htm"));
    find->SetSearchAll(true);
    type(QStringLiteral("колесо"));
    bool scanningWhenStopped = false;
    // A zero timer fires only when events are processed, so this runs inside the FindNext below,
    // during the scan. It has to be set before that call, since FindNext returns only after the
    // scan has ended.
    QTimer::singleShot(0, [this, &scanningWhenStopped] {
        scanningWhenStopped = find->IsScanning();
        find->FindNext(1);  // nothing starts inside the running scan
        find->SetIdle(true);
    });
    find->FindNext(1);
    EXPECT_TRUE(scanningWhenStopped);
    EXPECT_TRUE(opened.isEmpty()) << "stopped before it reached c";
    // A stopped scan keeps its place, 0 here; -1 means that no scan is under way to go on with.
    EXPECT_EQ(find->PageCursor(), 0);
    EXPECT_FALSE(find->IsScanning());
    EXPECT_FALSE(IsBusy());
    EXPECT_TRUE(find->IsIdle());
    type(QStringLiteral("колесо!"));
    EXPECT_EQ(find->PageCursor(), -1) << "typing resets the scan";
}

// Both boxes hold the same word, so only the place of the box decides. The second box gets the key
// first, as a selection left by the first would hide a search started there.
TEST_F(FindFixture, EnterSearchesOnlyFromTheFirstBox)
{
    makeBook({{QStringLiteral("a.htm"), QStringLiteral("седло и руль")}});
    makeFind({boxRecord(1), boxRecord(2)});
    viewer->loadFromFile(page("a.htm"));
    type(QStringLiteral("руль"), 0);
    type(QStringLiteral("руль"), 1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(find->Box(1), &enter);
    EXPECT_TRUE(selection().isEmpty());
    QApplication::sendEvent(find->Box(0), &enter);
    EXPECT_EQ(selection(), QStringLiteral("руль"));
}

TEST_F(FindFixture, ABoxOfTheNextScreenGoesOnWithTheTextTyped)
{
    makeBook({{QStringLiteral("keywords.idx"), QStringLiteral("x")}});
    // Both records have number 1 and differ only in screenIndex, so the number alone does not tell
    // which box is meant: BoxIndexOf picks the one of the current screen.
    RFindTxt second = boxRecord(1);
    second.screenIndex = 1;
    makeFind({boxRecord(1), second});
    type(QStringLiteral("спица"), 0);
    EXPECT_EQ(find->BoxIndexOf(1), 0);
    screen = 1;
    find->ScreenChanged();
    EXPECT_EQ(find->BoxIndexOf(1), 1) << "the box in view";
    EXPECT_EQ(find->Box(1)->text(), QStringLiteral("спица"));
    EXPECT_TRUE(find->Box(1)->isVisibleTo(&window));
    EXPECT_FALSE(find->Box(0)->isVisibleTo(&window));
}

// The bare word comes first in the text, so selecting the marked one shows that the search tried
// the tilde, a blank and the word before the plain word.
TEST_F(FindFixture, StandardWindowFirstTriesTheTildeMark)
{
    makeBook({{QStringLiteral("a.htm"), QStringLiteral("руль здесь, а ~ руль там")}});
    makeFind();
    viewer->loadFromFile(page("a.htm"));
    type(QStringLiteral("руль"));
    find->FindNext(1);
    EXPECT_EQ(selection(), QStringLiteral("~ руль"));
    find->FindNext(1);
    EXPECT_EQ(selection(), QStringLiteral("руль")) << "only the first search after typing";
}

TEST_F(FindFixture, IndexScanLeavesOutManFoldersAndTheBoxExclusionsAndTitlesFromFilesIdx)
{
    makeBook({{QStringLiteral("a.htm"), QStringLiteral("<html><head><title>Своя</title></head><body>спица</body></html>")},
              {QStringLiteral("man/m.htm"), QStringLiteral("спица")},
              {QStringLiteral("pages/draft.htm"), QStringLiteral("спица")},
              {QStringLiteral("pages/b.htm"), QStringLiteral("спица")},
              {QStringLiteral("pages/c.htm"), QStringLiteral("ничего")}},
             true);
    makeFind({boxRecord(1, {"DRAFT"})});
    find->SetIndexMode();
    type(QStringLiteral("спица"));
    find->FindNext(1);
    EXPECT_EQ(warnings, QStringList({QStringLiteral("Индескный(е) файл(ы) не найден")}));
    QStringList files;
    for (const QByteArray& f : shown.Files)
        files << TCodePage::toUnicode(f.mid(ProcessPaths().baseDirectory.size()));
    files.sort();
    EXPECT_EQ(files, QStringList({QStringLiteral("run\\a.htm"), QStringLiteral("run\\pages\\b.htm")}));
    EXPECT_TRUE(shown.Titles.contains(TCodePage::fromUnicode(QStringLiteral("Своя")))) << "no files.idx: the page's title";
    EXPECT_TRUE(shown.Titles.contains("b.htm")) << "no title: the file name";
    EXPECT_FALSE(IsBusy());
    EXPECT_FALSE(find->IsScanning());
}

TEST_F(FindFixture, IndexSearchListsTheIndexPagesWithTheProgramFolder)
{
    makeBook({{QStringLiteral("keywords.idx"), QStringLiteral("x")}});
    for (const auto& [name, text] : {std::pair{"keywords.idx", "спица\r\n"}, std::pair{"index.idx", "2\r\n"},
                                     std::pair{"files.idx", "a.htm#:#A\r\npages\\b.htm#:#Б\r\n"}}) {
        QFile file(QDir(ProcessPaths().bookFolder).filePath(QString::fromLatin1(name)));
        file.open(QIODevice::WriteOnly);
        file.write(TCodePage::fromUnicode(QString::fromUtf8(text)));
    }
    makeFind();
    find->SetIndexMode();
    type(QStringLiteral("СПИЦА"));
    find->FindNext(1);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(shown.Files, QList<QByteArray>({page("pages\\b.htm")}));
    EXPECT_EQ(find->Found().Files, shown.Files);
    // Even a shorter form of the same word clears the result, before any new search.
    type(QStringLiteral("спиц"));
    EXPECT_TRUE(find->Found().isEmpty()) << "typing forgets what was found";
}

}  // namespace
}  // namespace discbook
