// find, thesaurus and pages: the contract the reader's search is checked by.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TCodePage.h"
#include "TContainerWriter.h"
#include "test_container_tool_support.h"

namespace discbook {
namespace {

using tooltest::RToolRun;
using tooltest::runTool;
using tooltest::writeFile;

// Writes the index, thesaurus and description files of a tiny book in Windows-1251, runs the
// search subcommands on it and checks output and exit status; a last test runs lint over faulty
// versions of the same files. The fixture keeps the book in a RUN folder that starts out empty, so
// each test writes the files it needs before calling the tool. For the search commands, status 0
// means something was found, 1 nothing found and 2 an error, and two shared helpers check the last
// two.
QByteArray cp1251(const char* utf8) { return TCodePage::fromUnicode(QString::fromUtf8(utf8)); }

class SearchTool : public ::testing::Test {
protected:
    QString book() const { return m_disc.filePath(QStringLiteral("RUN")); }
    QString inBook(const char* name) const { return book() + QLatin1Char('/') + QString::fromUtf8(name); }
    // Line n of index.idx holds the page numbers for line n of keywords.idx, separated by colons.
    // The numbers count the lines of files.idx from 1. So the first keyword has pages 2 and 1, the
    // second has page 9, which files.idx does not reach, and the third has none.
    void writeIndex()
    {
        writeFile(inBook("keywords.idx"), cp1251("тормоз\r\nцепь\r\nпусто\r\n"));
        writeFile(inBook("index.idx"), cp1251("2:1\r\n9\r\n\r\n"));
        writeFile(inBook("files.idx"), cp1251("pages\\a.htm#:# Первая\r\nb.htm#:#Вторая \r\n"));
    }
    // Every failure: status 2, nothing on standard output, one line on standard error.
    static void expectError(const RToolRun& run, const char* what)
    {
        EXPECT_EQ(run.exitCode, 2) << what;
        EXPECT_TRUE(run.out.isEmpty()) << what;
        EXPECT_EQ(run.err.count('\n'), 1) << what << ": " << run.err.toStdString();
    }
    // Nothing found is told by the status alone: both streams stay empty, which sets it apart from
    // an error.
    static void expectNothing(const RToolRun& run, const char* what)
    {
        EXPECT_EQ(run.exitCode, 1) << what;
        EXPECT_TRUE(run.out.isEmpty()) << what;
        EXPECT_TRUE(run.err.isEmpty()) << what << ": " << run.err.toStdString();
    }

    QTemporaryDir m_disc;
};

TEST_F(SearchTool, FindListsPagesInFilesOrderWithTitlesUntrimmed)
{
    writeIndex();
    const RToolRun run = runTool({QStringLiteral("find"), book(), QStringLiteral("ТОРМОЗ")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The index lists page 2 before page 1, but the output follows files.idx. The space before the
    // first title and the one after the second are kept.
    EXPECT_EQ(QString::fromUtf8(run.out), QStringLiteral("pages\\a.htm\t Первая\nb.htm\tВторая \n"));
    // The upper-case query matches by default and must stop matching once --case is given, as the
    // keyword is stored in lower case.
    expectNothing(runTool({QStringLiteral("find"), book(), QStringLiteral("ТОРМОЗ"), QStringLiteral("--case")}), "--case");
    expectNothing(runTool({QStringLiteral("find"), book(), QStringLiteral("тормоз ")}), "no trimming");
    expectNothing(runTool({QStringLiteral("find"), book(), QStringLiteral("цепь")}), "page 9 is no line");
    expectNothing(runTool({QStringLiteral("find"), book(), QStringLiteral("пусто")}), "empty page list");
}

TEST_F(SearchTool, FindErrorsExitWithTwo)
{
    writeIndex();
    // These characters have no place in the code page of the index files, so the query is an error
    // and not merely a search without a match.
    expectError(runTool({QStringLiteral("find"), book(), QStringLiteral("日本")}), "not in Windows-1251");
    expectError(runTool({QStringLiteral("find"), book()}), "no text");
    expectError(runTool({QStringLiteral("find"), book(), QStringLiteral("a"), QStringLiteral("--bogus")}), "option");
    // Removed only at this point, so that the failures above cannot come from a missing file.
    QFile::remove(inBook("index.idx"));
    const RToolRun missing = runTool({QStringLiteral("find"), book(), QStringLiteral("тормоз")});
    expectError(missing, "missing index.idx");
    EXPECT_TRUE(QString::fromUtf8(missing.err).contains(QStringLiteral("Индескный(е) файл(ы) не найден")));
}

TEST_F(SearchTool, ThesaurusPrintsTheTrimmedTargetOfTheTrimmedQuery)
{
    // The first line has blanks around the tilde and at its end to show that the target is printed
    // without them, while its #top anchor stays.
    writeFile(inBook("tezaurus.idx"), cp1251("Тормоз ~ tez\\brakes.htm#top \r\nцепь~tez\\chain.htm\r\n"));
    // Without a query the first entry's target is printed.
    const RToolRun first = runTool({QStringLiteral("thesaurus"), book()});
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.out, "tez\\brakes.htm#top\n");
    // The query is longer than the term: the entry for цепь matches because the phrase contains
    // it, with case and outer blanks ignored.
    const RToolRun chain = runTool({QStringLiteral("thesaurus"), book(), QStringLiteral("  Натяжение ЦЕПЬ  ")});
    EXPECT_EQ(chain.out, "tez\\chain.htm\n");
    expectNothing(runTool({QStringLiteral("thesaurus"), book(), QStringLiteral("колесо")}), "no match");
    QFile::remove(inBook("tezaurus.idx"));
    // A missing thesaurus counts as nothing found, unlike find, where a missing index file is an
    // error.
    expectNothing(runTool({QStringLiteral("thesaurus"), book()}), "no tezaurus.idx");
}

TEST_F(SearchTool, PagesWalksThePageSearchOrTheIndexScanWithTheBoxExclusions)
{
    // Box number 4 excludes names containing "draft". The runs below differ in whether that
    // exclusion applies.
    writeFile(inBook("Struct.txt"), "_findtxt1 vx=1;vy=1;vw=9;vh=9;frame=;nofiles=[draft];number=4;hint=h\r\n");
    for (const char* page : {"intro.htm", "pages/a.htm", "pages/draft_b.htm", "pages/c.txt"})
        writeFile(inBook(page), "<p>x</p>");
    const QString dir = QStringLiteral("D:\\RUN\\");
    const RToolRun all = runTool({QStringLiteral("pages"), book()});
    EXPECT_EQ(all.exitCode, 0) << all.err.toStdString();
    // Without --index the box has no say and the draft page is listed. c.txt is left out as it is
    // no .htm page.
    EXPECT_EQ(QString::fromUtf8(all.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({dir + "intro.htm", dir + "pages\\a.htm", dir + "pages\\draft_b.htm"}));
    const RToolRun box = runTool({QStringLiteral("pages"), book(), QStringLiteral("--index"), QStringLiteral("--box"),
                                  QStringLiteral("4")});
    EXPECT_EQ(QString::fromUtf8(box.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({dir + "intro.htm", dir + "pages\\a.htm"}));
    const RToolRun every = runTool({QStringLiteral("pages"), book(), QStringLiteral("--index"), QStringLiteral("--box"),
                                    QStringLiteral("4"), QStringLiteral("--all")});
    // --all lifts the box's exclusion, so the count goes from two back to three.
    EXPECT_EQ(QString::fromUtf8(every.out).count(QLatin1Char('\n')), 3);
    expectError(runTool({QStringLiteral("pages"), book(), QStringLiteral("--index"), QStringLiteral("--box"),
                         QStringLiteral("7")}),
                "no box 7");
    expectError(runTool({QStringLiteral("pages"), book(), QStringLiteral("--all")}), "--all without --index");
}

}  // namespace
}  // namespace discbook

namespace discbook {
namespace {

TEST_F(SearchTool, LintNamesTheProblemsOfDialogTxtAndTheIndexFiles)
{
    writeFile(inBook("Struct.txt"), "_screen=fon1.bmp\r\n");
    writeFile(inBook("fon1.bmp"), "BM");
    writeFile(inBook("dlg1.bmp"), "BM");
    writeFile(inBook("Dialog.txt"),
              "_picture=dlg1.bmp\r\n"
              "_button1 vx=1;vy=1;align=left;fn1=dlg1.bmp;fn2=dlg1.bmp;fn3=dlg1.bmp;go=yes;hint=h\r\n"
              "_picture=dlg2.bmp\r\n"
              "_button0 vx=1;vy=1;align=left;fn1=a;fn2=b;fn3=c;go=yes;hint=h;wav=no\r\n");
    // The second keyword differs from the first only in case, which search ignores, so it counts
    // as a repeat.
    writeFile(inBook("keywords.idx"), cp1251("тормоз\r\nТормоз\r\n"));
    // Page 1 exists, but page 7 does not, since files.idx has a single line.
    writeFile(inBook("index.idx"), "1\r\n1:7\r\n");
    writeFile(inBook("files.idx"), "a.htm#:#A\r\n");
    writeFile(inBook("tezaurus.idx"), cp1251("тормоз~нет.htm\r\n"));
    const RToolRun run = runTool({QStringLiteral("lint"), book()});
    EXPECT_EQ(run.exitCode, 1);
    QStringList places;
    // Only the file name and line number of each report are kept, so the wording of the messages
    // can change without breaking the test. A second report for the same line would still show up
    // as an extra place.
    for (const QString& line : QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        places << line.section(QLatin1Char(':'), 0, 1);
    EXPECT_EQ(places, QStringList({"Dialog.txt:2", "Dialog.txt:3", "Dialog.txt:4", "keywords.idx:2", "index.idx:2",
                                   "tezaurus.idx:1"}))
        << run.out.toStdString();
}

}  // namespace
}  // namespace discbook
