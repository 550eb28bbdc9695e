/*
 * Checks which pages are offered for searching and how a page gets its title from files.idx.
 * addPages lays out the same seven files in a book on disk or in a container, and the lists built
 * from them are compared by relative path or by size. The paths and the container belong to the
 * whole process, so a book has to be activated right before its lists are asked for.
 */
#include <gtest/gtest.h>

#include "SearchBook.h"
#include "TFilesIndex.h"
#include "TPageLists.h"

namespace discbook {
namespace {

using testing::SearchBook;
using testing::Where;

QStringList relative(const QList<QByteArray>& pages, const QByteArray& programDirectory)
{
    QStringList out;
    // An empty entry stands for no page at all and is passed through, since it has no path to make
    // relative.
    for (const QByteArray& page : pages)
        out << TCodePage::toUnicode(page.isEmpty() ? page : TPageLists::RelativeToProgram(page, programDirectory));
    return out;
}

void addPages(const SearchBook& book)
{
    // Six of the seven files are pages; notes.txt must never be listed. The folders man and man_
    // lie directly below RUN, while pages/man lies deeper and tests that only the top level is
    // left out.
    for (const char* page : {"intro.htm", "pages/a.htm", "pages/b.html", "man/m.htm", "man_/n.htm", "pages/man/x.htm",
                             "pages/notes.txt"})
        book.add(QString::fromLatin1(page), "<html><body>x</body></html>");
}

TEST(IndexFallbackList, ContainerPagesLeaveOutTheManFoldersAndTheBoxExclusions)
{
    SearchBook book(Where::Container);
    addPages(book);
    book.activate();
    const QByteArray dir = book.programDirectory();
    const QByteArray base = ProcessPaths().baseDirectory;
    // With true as the last argument the exclusion list has no effect and b.html stays. With
    // false, as in the second call, it is dropped whatever its case, and the empty exclusion
    // removes nothing.
    QStringList all = relative(TPageLists::IndexFallbackList(dir, base, {"b.HTML"}, true), dir);
    // Sorted so that the comparison does not depend on the order of the container's entries.
    all.sort();
    EXPECT_EQ(all, QStringList({"intro.htm", "pages\\a.htm", "pages\\b.html", "pages\\man\\x.htm"}));
    QStringList limited = relative(TPageLists::IndexFallbackList(dir, base, {"B.html", ""}, false), dir);
    limited.sort();
    EXPECT_EQ(limited, QStringList({"intro.htm", "pages\\a.htm", "pages\\man\\x.htm"}));
}

TEST(IndexFallbackList, WithoutContainerPagesTheDiskListingServes)
{
    SearchBook book(Where::Disk);
    addPages(book);
    book.activate();
    const QByteArray dir = book.programDirectory();
    // The disk listing keeps the man folders, which gives 6 pages where the container list above
    // has 4.
    const QStringList pages = relative(TPageLists::IndexFallbackList(dir, ProcessPaths().baseDirectory, {}, false), dir);
    EXPECT_EQ(pages.size(), 6) << pages.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(pages.first(), QStringLiteral("intro.htm")) << "breadth first";
}

TEST(PageSearchList, DiskPagesElseThoseOfTheContainerElseOneEmptyEntry)
{
    SearchBook disk(Where::Disk);
    addPages(disk);
    disk.activate();
    EXPECT_EQ(TPageLists::PageSearchList(disk.programDirectory(), ProcessPaths().baseDirectory).size(), 6);

    SearchBook packed(Where::Container);
    addPages(packed);
    packed.activate();
    EXPECT_EQ(TPageLists::PageSearchList(packed.programDirectory(), ProcessPaths().baseDirectory).size(), 6)
        << "pages only in the container are searched too";

    SearchBook empty(Where::Disk);
    empty.activate();
    // A book without pages still gives one entry, an empty one, so a size of 1 does not prove that
    // a page exists.
    EXPECT_EQ(TPageLists::PageSearchList(empty.programDirectory(), ProcessPaths().baseDirectory),
              QList<QByteArray>({QByteArray()}));
}

TEST(FilesIndex, NamesWithAFolderMatchTheRelativePathBareNamesTheFileName)
{
    SearchBook book(Where::Disk);
    book.addText(QStringLiteral("files.idx"), QStringLiteral(
        "pages\\a.htm#:# Первая \r\n"
        "b.htm#:#Вторая\r\n"
        "other\\a.htm#:#Чужая\r\n"));
    book.activate();
    TFilesIndex index;
    // The file name is appended directly because the program directory already ends in a
    // separator.
    ASSERT_TRUE(index.Load(book.programDirectory() + "files.idx"));
    const QByteArray dir = book.programDirectory();
    struct Case {
        QByteArray page;
        bool found;
        const char* title;
    };
    const Case cases[] = {
        {dir + "PAGES\\A.HTM", true, "Первая"},
        {dir + "deep\\b.htm", true, "Вторая"},
        {dir + "a.htm", false, ""},
        {dir + "x\\pages\\a.htm", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        QByteArray title;
        EXPECT_EQ(index.TitleOf(c.page, dir, title), c.found);
        EXPECT_EQ(TCodePage::toUnicode(title), QString::fromUtf8(c.title));
    }
    EXPECT_FALSE(TFilesIndex().Load(dir + "none.idx"));
}

}  // namespace
}  // namespace discbook
