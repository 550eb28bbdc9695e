/*
 * Checks the word search over three index files joined by line number: a word's line in
 * keywords.idx selects the same line of index.idx, whose numbers, counted from 1, select lines of
 * files.idx. The FindWord fixture writes the files, activates the book and points the search at
 * it; lookUp then fills found, which files() and titles() read back. These tests run once with the
 * files on disk and once packed in the container. A separate test builds a container by hand to
 * make single entries unreadable.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "../foundation/ContainerFixture.h"
#include "SearchBook.h"
#include "TMakeFind.h"

namespace discbook {
namespace {

using testing::SearchBook;
using testing::Where;

// Line n of keywords.idx is key n; line n of index.idx its pages.
const char* const kKeywords =
    "тормоз\r\n"    // 1
    "цепь\r\n"      // 2
    "колесо\r\n"    // 3
    "пробел \r\n"   // 4
    "пусто\r\n"     // 5
    "мусор\r\n"     // 6
    "далеко\r\n"    // 7
    "Ёж\r\n"        // 8
    "последний";    // 9, no line end
// Key 1 has "3:1:3", which yields pages 1 and 3, each once and in the order of files.idx. Key 6
// keeps just the 2 out of "x:2: ", and key 7 has no number within 1 to 4, so it finds nothing.
const char* const kIndex =
    "3:1:3\r\n"
    "2\r\n"
    "4\r\n"
    "1\r\n"
    "\r\n"
    "x:2: \r\n"
    "99:0:-1\r\n"
    "1\r\n"
    "1:2\r\n";
// Blanks before the separator are trimmed from the name, while those after it stay in the title. A
// line without a separator is a name with an empty title.
const char* const kFiles =
    "a.htm#:#Первая\r\n"
    "b.htm #:#  Вторая\r\n"
    "pages\\c.htm#:#\r\n"
    "без_заголовка.htm\r\n";

class FindWord : public ::testing::TestWithParam<Where> {
protected:
    FindWord() : book(GetParam()) {}

    // The files must be written before activate(), which packs them in container mode. The
    // directory is set last because programDirectory() reads the paths that activate() has just
    // put in place.
    void writeIndex(const char* keywords = kKeywords, const char* index = kIndex, const char* files = kFiles)
    {
        book.addText(QStringLiteral("keywords.idx"), QString::fromUtf8(keywords));
        book.addText(QStringLiteral("index.idx"), QString::fromUtf8(index));
        book.addText(QStringLiteral("files.idx"), QString::fromUtf8(files));
        book.activate();
        find.SetIndexDir(book.programDirectory());
    }

    TFindStatus lookUp(const QString& word, bool caseSensitive = false)
    {
        // One result object serves all look-ups of a test, so it is emptied to keep earlier pages
        // from passing as new ones.
        found.clear();
        // The index files are stored in Windows-1251, so the word is converted to the same bytes
        // before the search.
        return find.FindWord(TCodePage::fromUnicode(word), found, caseSensitive);
    }

    QStringList files() const
    {
        QStringList out;
        for (const QByteArray& f : found.Files)
            out << TCodePage::toUnicode(f);
        return out;
    }
    QStringList titles() const
    {
        QStringList out;
        for (const QByteArray& t : found.Titles)
            out << TCodePage::toUnicode(t);
        return out;
    }

    SearchBook book;
    TMakeFind find;
    // Files and Titles run in parallel: the title at a position belongs to the file at that
    // position.
    RFoundPages found;
};

TEST_P(FindWord, KeysSelectTheirPagesInTheOrderOfTheFilesIndex)
{
    writeIndex();
    struct Case {
        const char* word;
        bool caseSensitive;
        TFindStatus status;
        QStringList files;
        QStringList titles;
    };
    // A word must equal the whole key, blanks included: "торм" and "тормоз " find nothing, and
    // "пробел " needs its trailing blank. Ignoring case also covers Ё, so "ёж" finds the key "Ёж".
    const Case cases[] = {
        {"тормоз", false, TFindStatus::Found, {"a.htm", "pages\\c.htm"}, {"Первая", ""}},
        {"ТОРМОЗ", false, TFindStatus::Found, {"a.htm", "pages\\c.htm"}, {"Первая", ""}},
        {"ТОРМОЗ", true, TFindStatus::Nothing, {}, {}},
        {"ёж", false, TFindStatus::Found, {"a.htm"}, {"Первая"}},
        {"Цепь", false, TFindStatus::Found, {"b.htm"}, {"  Вторая"}},
        {"колесо", false, TFindStatus::Found, {"без_заголовка.htm"}, {""}},
        {"торм", false, TFindStatus::Nothing, {}, {}},
        {"тормоз ", false, TFindStatus::Nothing, {}, {}},
        {"пробел", false, TFindStatus::Nothing, {}, {}},
        {"пробел ", false, TFindStatus::Found, {"a.htm"}, {"Первая"}},
        {"пусто", false, TFindStatus::Nothing, {}, {}},
        {"мусор", false, TFindStatus::Found, {"b.htm"}, {"  Вторая"}},
        {"далеко", false, TFindStatus::Nothing, {}, {}},
        {"последний", false, TFindStatus::Found, {"a.htm", "b.htm"}, {"Первая", "  Вторая"}},
        {"нет такого", false, TFindStatus::Nothing, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // Has to come first, since files() and titles() read what this call found.
        EXPECT_EQ(lookUp(QString::fromUtf8(c.word), c.caseSensitive), c.status);
        EXPECT_EQ(files(), c.files);
        EXPECT_EQ(titles(), c.titles);
    }
}

TEST_P(FindWord, AKeyBeyondTheLastPageListAndBareLineFeedsFindNothing)
{
    // The bare line feed is dropped, which joins the third and fourth words into key 3. With one
    // page list in index.idx, keys 2 and 3 have no pages, and that counts as nothing found, not as
    // a missing index.
    writeIndex("один\r\nдва\r\nтри\nчетыре\r\n", "1\r\n", kFiles);
    EXPECT_EQ(lookUp(QStringLiteral("два")), TFindStatus::Nothing) << "index.idx has no line 2 with pages";
    EXPECT_EQ(lookUp(QStringLiteral("тричетыре")), TFindStatus::Nothing) << "line 3 exists only as one line";
    EXPECT_EQ(lookUp(QStringLiteral("один")), TFindStatus::Found);
}

TEST_P(FindWord, AMissingIndexFileIsReportedAndNothingIsFound)
{
    // Written without writeIndex, so that index.idx is left out while the other two files exist.
    book.addText(QStringLiteral("keywords.idx"), QStringLiteral("тормоз\r\n"));
    book.addText(QStringLiteral("files.idx"), QString::fromUtf8(kFiles));
    book.activate();
    find.SetIndexDir(book.programDirectory());
    EXPECT_FALSE(find.IndexFilesExist());
    EXPECT_EQ(lookUp(QStringLiteral("тормоз")), TFindStatus::IndexMissing);
    EXPECT_TRUE(found.isEmpty());
    EXPECT_EQ(TMakeFind::MessageFor(TFindStatus::IndexMissing), QStringLiteral("Индескный(е) файл(ы) не найден"));
}

// The generator ends the test names in disk or container, so a failure tells which storage it came
// from.
INSTANTIATE_TEST_SUITE_P(Both, FindWord, ::testing::Values(Where::Disk, Where::Container),
                         [](const auto& info) { return std::string(testing::whereName(info.param)); });

TEST(FindWordDirectory, OneTrailingBackslashIsDropped)
{
    TMakeFind find;
    // IndexFile puts its own backslash between folder and name, so keeping the trailing one would
    // double it.
    find.SetIndexDir("D:\\RUN\\");
    EXPECT_EQ(find.IndexDir(), "D:\\RUN");
    EXPECT_EQ(find.IndexFile(TMakeFind::kFiles), "D:\\RUN\\files.idx");
}

// A container whose entry cannot be unpacked: it exists, but does not open.
TEST(FindWordUnreadable, AnEntryThatDoesNotOpenNamesItsFile)
{
    using namespace discbook::fixture;
    // Created as a disk book on purpose: in container mode activate() would pack the stage folder
    // over the interface.dat written by hand below.
    SearchBook book(Where::Disk);
    struct Case {
        const char* broken;
        TFindStatus status;
    };
    for (const Case c : {Case{"KEYWORDS.IDX", TFindStatus::KeywordsUnreadable}, Case{"INDEX.IDX", TFindStatus::IndexUnreadable},
                         Case{"FILES.IDX", TFindStatus::FilesUnreadable}}) {
        SCOPED_TRACE(c.broken);
        auto entry = [&c](const char* name, const QByteArray& content) {
            Node node = fixture::file(name, content);
            // Just the named entry gets a wrong size. For "w\r\n" the content has 3 bytes and the
            // entry claims 2, while the other entries keep their true size.
            if (QByteArray(name) == c.broken)
                node.unpackedSize = content.size() - 1;  // the entry does not unpack
            return node;
        };
        ASSERT_TRUE(writeFile(QDir(book.bookFolder).filePath(QStringLiteral("interface.dat")),
                              build({dir("RUN", {entry("KEYWORDS.IDX", "w\r\n"), entry("INDEX.IDX", "1\r\n"),
                                                 entry("FILES.IDX", "a.htm#:#A\r\n")})})));
        // Repeated for each case, because the container file has just been rewritten and must be
        // opened again.
        book.activate();
        TMakeFind find;
        find.SetIndexDir(book.programDirectory());
        RFoundPages found;
        // The word is key 1 and leads to page 1, so the search needs all three files and reaches
        // whichever one is broken.
        EXPECT_EQ(find.FindWord("w", found, false), c.status);
        EXPECT_FALSE(TMakeFind::MessageFor(c.status).isEmpty());
    }
}

}  // namespace
}  // namespace discbook
