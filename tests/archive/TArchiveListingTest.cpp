/*
 * Checks the way from archive headers to the HTML pages that list an archive. Read collects the
 * headers of the entries to be listed, Build sorts them into folders with linked pages, and
 * FolderPage, MainPage and BarPage turn the result into page bytes. The tests enter at each stage
 * with data made by hand, so a failure points to one stage; only the last test reads real
 * archives. Page text is decoded through TCodePage before it is compared with Cyrillic strings.
 */
#include "ArchiveTestSupport.h"
#include "TArchiveListing.h"
#include "TCodePage.h"

#include <gtest/gtest.h>

namespace discbook {
namespace {

using namespace archive_test;

// Stands in for a header from the reader. parts has to agree with fileName, so paths are given
// with backslashes: "x\y\z.txt" becomes x, y, z.txt.
RRarHeader Header(const QString& path, bool folder = false, qint64 size = 0, quint32 time = kTime)
{
    RRarHeader header;
    header.fileName = path;
    header.parts = path.split(QLatin1Char('\\'));
    header.kind = folder ? EEntryKind::Folder : EEntryKind::File;
    header.unpackedSize = size;
    header.fileTime = time;
    return header;
}

// "path: link>page, link>page | file, file" for every folder, so a whole listing reads in one line.
QStringList Shape(const std::vector<RInfoFiles>& folders)
{
    QStringList out;
    for (const RInfoFiles& folder : folders) {
        QStringList links, files;
        for (const RListDir& link : folder.links)
            links.append(link.name + QLatin1Char('>') + link.page);
        for (const RListFiles& file : folder.files)
            files.append(file.path);
        // The root has an empty path, so its line begins with the space before the bracket, as in
        // " [as_07.htm]: docs>as_17.htm | b.txt".
        out.append(QStringLiteral("%1 [%2]: %3 | %4").arg(folder.path, folder.page, links.join(QStringLiteral(", ")),
                                                          files.join(QStringLiteral(", "))));
    }
    return out;
}

// A page name joins the folder's place in the list with the number passed to Build: with 7, the
// root at place 0 is as_07.htm and docs at place 1 is as_17.htm. Folders below the root get a ".."
// link to their parent's page.
TEST(TArchiveListingTest, FoldersWithoutEntriesComeFromTheFilesPaths)
{
    const std::vector<RInfoFiles> folders =
        TArchiveListing::Build({Header(QStringLiteral("docs\\a.txt")), Header(QStringLiteral("b.txt"))}, 7);
    EXPECT_EQ(Shape(folders), (QStringList{QStringLiteral(" [as_07.htm]: docs>as_17.htm | b.txt"),
                                           QStringLiteral("docs [as_17.htm]: ..>as_07.htm | docs\\a.txt")}));
}

// A file's own folder is added before its missing parents, so p\q takes place 3 and p place 4, and
// the ".." of p\q points forward to as_41.htm. X\top.txt joins folder x because case is ignored,
// but keeps its own spelling in the list.
TEST(TArchiveListingTest, NestedFoldersWithAndWithoutEntries)
{
    // "x" has an entry of its own; "x\y" and "p\q" are named only by the files in them.
    const std::vector<RInfoFiles> folders = TArchiveListing::Build(
        {Header(QStringLiteral("x"), true, 0, 5), Header(QStringLiteral("x\\y\\z.txt")), Header(QStringLiteral("p\\q\\r.txt")),
         Header(QStringLiteral("X\\top.txt"))},
        1);
    EXPECT_EQ(Shape(folders), (QStringList{
                                  QStringLiteral(" [as_01.htm]: x>as_11.htm, p>as_41.htm | "),
                                  QStringLiteral("x [as_11.htm]: ..>as_01.htm, y>as_21.htm | X\\top.txt"),
                                  QStringLiteral("x\\y [as_21.htm]: ..>as_11.htm | x\\y\\z.txt"),
                                  QStringLiteral("p\\q [as_31.htm]: ..>as_41.htm | p\\q\\r.txt"),
                                  QStringLiteral("p [as_41.htm]: ..>as_01.htm, q>as_31.htm | "),
                              }));
    // The time comes from the folder's own entry, which was given 5, not from the files in it,
    // which have kTime.
    EXPECT_EQ(folders[1].time, 5u);
}

// Below 1000 the size is shown in bytes, from there in thousands. Halves round to the even
// neighbour: 1500 and 2500 both give 2, 3500 gives 4, and 999500 gives 1000. Digits are grouped
// with a no-break space. Dates drop the seconds, and a time of 0 gives an empty string.
TEST(TArchiveListingTest, SizesAndDates)
{
    const struct {
        qint64 size;
        const char* shown;
    } sizes[] = {
        {0, "0 байт"},          {999, "999 байт"},         {1000, "1 Кбайт"},          {1499, "1 Кбайт"},
        {1500, "2 Кбайт"},      {2500, "2 Кбайт"},         {3500, "4 Кбайт"},          {999499, "999 Кбайт"},
        {999500, "1\u00A0000 Кбайт"}, {1234567, "1\u00A0235 Кбайт"}, {5000000000, "5\u00A0000\u00A0000 Кбайт"},
    };
    for (const auto& c : sizes)
        EXPECT_EQ(TArchiveListing::FormatSize(c.size), QString::fromUtf8(c.shown)) << c.size;
    EXPECT_EQ(TArchiveListing::FormatTime(TRar4Writer::DosTime(2011, 6, 26, 14, 53, 10)), QStringLiteral("26 июн 11 14:53"));
    EXPECT_EQ(TArchiveListing::FormatTime(TRar4Writer::DosTime(2003, 1, 5, 8, 7)), QStringLiteral("05 янв 03 08:07"));
    EXPECT_EQ(TArchiveListing::FormatTime(0), QString());
}

TEST(TArchiveListingTest, PagesAreWindows1251WithCrLfAndEscapedNames)
{
    RInfoFiles folder;
    folder.page = QStringLiteral("as_00.htm");
    folder.links.push_back(RListDir{QStringLiteral("Фото"), QStringLiteral("as_10.htm"), kTime});
    // Unescaped, the quote and bracket in this name would close the href attribute and start a
    // link of their own.
    folder.files.push_back(RListFiles{QStringLiteral("x\"><a href=\"evil.htm\">y<b>.txt"), 2500, 0});
    folder.files.push_back(RListFiles{QStringLiteral("表.txt"), 5, kTime});
    const QByteArray page = TArchiveListing::FolderPage(folder, QStringLiteral("/m/a&b.rar"));
    const QString text = TCodePage::toUnicode(page);
    // Holds when each line feed belongs to a CR LF pair, since the two counts are then equal.
    EXPECT_FALSE(page.contains("\n") && page.count("\n") != page.count("\r\n"));
    EXPECT_TRUE(text.contains(QStringLiteral("<title>Содержимое архива: /m/a&amp;b.rar</title>")));
    // A folder row leaves the size cell empty but keeps it, so the date stays in the third column.
    EXPECT_TRUE(text.contains(QStringLiteral("<tr> <td width=\"50%\"><a href=\"as_10.htm\">Фото</a></td><td align=\"right\" width=\"25%\"></td> <td width=\"25%\">26 июн 11 14:53</td> </tr>\r\n")))
        << qPrintable(text);
    // One link per row: the planted markup is text.
    EXPECT_EQ(page.count("<a href="), 3);
    EXPECT_TRUE(text.contains(QStringLiteral("x&quot;&gt;&lt;a href=&quot;evil.htm&quot;&gt;y&lt;b&gt;.txt")));
    EXPECT_TRUE(text.contains(QStringLiteral("<td align=\"right\" width=\"25%\">2 Кбайт</td>")));
    // What the code page lacks is a numeric reference.
    EXPECT_TRUE(page.contains("&#34920;.txt"));
    EXPECT_TRUE(page.endsWith("</table>\r\n</body>\r\n</html>\r\n"));
}

TEST(TArchiveListingTest, MainAndHeadingPages)
{
    const QString main = TCodePage::toUnicode(TArchiveListing::MainPage(QStringLiteral("/книги/demo.rar"), QStringLiteral("as_01.htm")));
    EXPECT_TRUE(main.contains(QStringLiteral("<title>Содержимое архива: /книги/demo.rar</title>\r\n")));
    EXPECT_TRUE(main.contains(QStringLiteral("<frame src=\"as_bar.htm\" name=\"Top\">\r\n<frame src=\"as_01.htm\" name=\"Bot\">\r\n")));
    const QString bar = TCodePage::toUnicode(TArchiveListing::BarPage());
    EXPECT_TRUE(bar.contains(QStringLiteral("<title>archivename</title>")));
    EXPECT_TRUE(bar.contains(QStringLiteral("<th align=\"right\" width=\"25%\" nowrap>Размер</th>")));
    // The archive's extension is kept inside the page name, so demo.rar and demo.zip would get
    // different pages.
    EXPECT_EQ(TArchiveListing::MainPageName(QStringLiteral("demo.rar")), QStringLiteral("as_demo.rar.htm"));
}

// The climbing name and the link are left out, but the encrypted entry stays in the listing
// although the extractor refuses to unpack it. The same path is written three times, so each Read
// has to come before the next write.
TEST(TArchiveListingTest, ReadLeavesOutWhatCannotBeUnpackedAndReportsTheEnd)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("r.rar"));
    TEntry secret = File(QStringLiteral("secret.txt"), "s");
    secret.extraFlags = TRar4Writer::fhPassword;
    ASSERT_TRUE(WriteBytes(archive, TRar4Writer::Archive({File(QStringLiteral("a.txt"), "a"), File(QStringLiteral("..\\up.txt"), "u"),
                                                          Link(QStringLiteral("l"), "a.txt"), secret})));
    const TArchiveListing::RRead read = TArchiveListing::Read(archive, {});
    QStringList names;
    for (const RRarHeader& header : read.headers)
        names.append(header.fileName);
    EXPECT_EQ(names, (QStringList{"a.txt", "secret.txt"}));
    EXPECT_TRUE(read.report.readable());

    // A header broken after the first entry: the listing keeps what came before.
    QByteArray bytes = TRar4Writer::Archive({File(QStringLiteral("one.txt"), "1"), File(QStringLiteral("two.txt"), "2")});
    // The name starts 32 bytes into an entry's header and the header opens with its checksum, so
    // this is the checksum's first byte. Flipping its bits makes the sum wrong and leaves the rest
    // of the header intact.
    const int second = bytes.indexOf("two.txt") - 32;
    bytes[second] = char(bytes[second] ^ 0xFF);  // its header checksum
    ASSERT_TRUE(WriteBytes(archive, bytes));
    const TArchiveListing::RRead broken = TArchiveListing::Read(archive, {});
    ASSERT_EQ(broken.headers.size(), 1u);
    EXPECT_EQ(broken.report.endResult, rrBadData);
    EXPECT_TRUE(broken.report.endedInHeader);
    // The broken header's name is not taken over: lastName stays at the last entry that was read
    // whole.
    EXPECT_EQ(broken.report.lastName, QStringLiteral("one.txt"));

    // An older solid archive the reader stops in is given up, not shown as a short listing.
    TEntry solid = File(QStringLiteral("second.txt"), "2");
    solid.extraFlags = TRar4Writer::fhSolid;
    ASSERT_TRUE(WriteBytes(archive, TRar4Writer::Archive({File(QStringLiteral("first.txt"), "1"), solid}, TRar4Writer::mhSolid)));
    const TArchiveListing::RRead stopped = TArchiveListing::Read(archive, {});
    EXPECT_EQ(stopped.report.endResult, rrSolidArchive);
    EXPECT_FALSE(stopped.report.readable());
}

}  // namespace
}  // namespace discbook
