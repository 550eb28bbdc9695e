#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include "THtmlPrePass.h"
#include "THtmlTagScanner.h"
#include "TPageBounds.h"
#include "TPageDecoder.h"

using namespace discbook;

namespace {

QString prePass(const QString& html)
{
    return THtmlPrePass::run(html, "D:\\RUN\\pages\\a.htm", {}).html;
}

int countOf(const QString& html, const char* text)
{
    return int(html.count(QLatin1String(text), Qt::CaseInsensitive));
}

QString repeated(const char* text, int times)
{
    return QString::fromLatin1(text).repeated(times);
}

// Every verdict TPageBounds gives on a page, and whether any number had to be bounded.
bool passesUnchanged(const QString& html, QString& why)
{
    TPageBounds bounds;
    THtmlTagScanner scanner(html);
    RHtmlTag tag;
    while (scanner.next(tag)) {
        if (!tag.closing && (tag.name == QLatin1String("script") || tag.name == QLatin1String("style")))
            scanner.skipRawText(tag.name);
        const TPageBounds::Verdict verdict = tag.closing ? bounds.end(tag) : bounds.start(tag);
        if (verdict != TPageBounds::Verdict::Keep) {
            why = QStringLiteral("tag at %1 left out: ").arg(tag.begin) + html.mid(tag.begin, tag.end - tag.begin);
            return false;
        }
        for (const RHtmlAttribute& a : tag.attributes) {
            const QString bounded = a.name == QLatin1String("style") ? TPageBounds::boundedStyle(a.value)
                                                                     : TPageBounds::boundedAttribute(a.name, a.value);
            if (bounded != a.value) {
                why = QStringLiteral("attribute bounded: ") + a.name + QLatin1Char('=') + a.value;
                return false;
            }
        }
    }
    return true;
}

}  // namespace

// The bounds are for hostile pages: the book's own pages, the demo's and the fixtures',
// pass without a tag or number changed; but the demo's page that shows the bounds at work.
TEST(TPageBounds, RealPagesPassUnchanged)
{
    const QString showsTheBounds = QStringLiteral("damaged.htm");
    int pages = 0;
    for (const char* folder : {"/demo/RUN", "/tests/content/fixtures"}) {
        QDirIterator it(QStringLiteral(DISCBOOK_SOURCE_DIR) + QLatin1String(folder), {QStringLiteral("*.htm")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QString why;
            const bool unchanged = passesUnchanged(TPageDecoder::decodePage(file.readAll()), why);
            EXPECT_EQ(unchanged, !path.endsWith(showsTheBounds)) << path.toStdString() << ": " << why.toStdString();
            ++pages;
        }
    }
    EXPECT_GT(pages, 20);
}

// Sloppy pages of the time that never close their paragraphs, items or rows, nor the inline
// tags inside paragraphs: Qt closes them itself, so they never come near the nesting bound.
// (An inline tag left open in a list item is not closed by the next item: Qt nests those.)
TEST(TPageBounds, UnclosedElementsThatQtClosesKeepEveryTag)
{
    const QString pages[] = {
        repeated("<p><font face=Arial><b>text", 500),
        QStringLiteral("<ul>") + repeated("<li>item", 500) + QStringLiteral("</ul>"),
        QStringLiteral("<dl>") + repeated("<dt>term<dd>meaning", 500) + QStringLiteral("</dl>"),
        QStringLiteral("<table>") + repeated("<tr><td>a<td>b", 300) + QStringLiteral("</table>"),
        repeated("<div>a</div><span>b</span>", 500),
    };
    for (const QString& html : pages) {
        QString why;
        EXPECT_TRUE(passesUnchanged(html, why)) << html.left(60).toStdString() << ": " << why.toStdString();
    }
}

// Deep nesting that Qt's reader walks up for every element, and pays for as the square of
// its depth: cut at the bound, the text kept.
TEST(TPageBounds, DeepNestingIsCutAndTheTextKept)
{
    const struct {
        const char* open;
        const char* tag;
    } cases[] = {{"<div>", "<div"}, {"<blockquote>", "<blockquote"}, {"<span>", "<span"}, {"<ul><li>", "<ul"},
                 {"<font size=2>", "<font"}, {"<input>", "<input"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        const QString html = prePass(repeated(c.open, 100000) + QStringLiteral("deep text"));
        EXPECT_LE(countOf(html, c.tag), TPageBounds::kMaxNesting);
        EXPECT_GE(countOf(html, c.tag), TPageBounds::kMaxNesting / 2);
        EXPECT_TRUE(html.contains(QStringLiteral("deep text")));
    }
}

// 3 000 nested tables overflowed the stack inside Qt's layout, whose time doubles with
// every level: the tables beyond the bound lose their table tags; each cell's text stays.
TEST(TPageBounds, TablesTooDeepLoseTheirTableTags)
{
    const QString html = prePass(repeated("<table><tr><td>cell ", 3000) + repeated("</td></tr></table>", 3000));
    EXPECT_EQ(countOf(html, "<table"), TPageBounds::kMaxTableNesting);
    EXPECT_EQ(countOf(html, "</table"), TPageBounds::kMaxTableNesting);
    EXPECT_EQ(countOf(html, "<td"), TPageBounds::kMaxTableNesting);
    EXPECT_EQ(countOf(html, "cell "), 3000);
}

// A table's layout costs its grid, rows by columns: 400 000 cells, or one cell 1 000 columns
// wide over 1 000 rows, keep the reader busy for minutes. The grid beyond the page's budget
// loses its cells' tags (rows become line breaks); all text stays.
TEST(TPageBounds, TableGridsAreBoundedAndTheTextKept)
{
    const QString cells = prePass(QStringLiteral("<table>") + repeated("<tr>" "<td>x</td><td>x</td><td>x</td><td>x</td>", 100000)
                                  + QStringLiteral("</table>after"));
    EXPECT_LE(countOf(cells, "<td"), TPageBounds::kMaxGridCells);
    EXPECT_GT(countOf(cells, "<td"), TPageBounds::kMaxGridCells / 2);
    EXPECT_EQ(countOf(cells, "x"), 400000);
    EXPECT_EQ(countOf(cells, "</table>"), 1);
    EXPECT_GT(cells.indexOf(QStringLiteral("after")), cells.indexOf(QStringLiteral("</table>")));

    const QString wide = prePass(QStringLiteral("<table><tr><td colspan=1000>wide") + repeated("<tr><td>row", 1000)
                                 + QStringLiteral("</table>"));
    EXPECT_LE(qint64(countOf(wide, "<tr")) * 1000, TPageBounds::kMaxGridCells);
    EXPECT_EQ(countOf(wide, "row"), 1000);

    const QString spans = prePass(QStringLiteral("<table><tr>") + repeated("<td colspan=2147483647>s", 100)
                                  + QStringLiteral("<tr><td>b</table>"));
    EXPECT_FALSE(spans.contains(QStringLiteral("2147483647")));
    EXPECT_LE(qint64(countOf(spans, "<td")) * TPageBounds::kMaxSpan, TPageBounds::kMaxGridCells);
}

// Numbers in the tens of millions overflow Qt's fixed-point layout (a cell padding of
// 2 147 483 647 hung it): bounded in attributes and style sheets, everything else untouched.
TEST(TPageBounds, NumbersAreBoundedInAttributesAndStyleSheets)
{
    const struct {
        QString written;
        QString bounded;
    } styles[] = {
        {QStringLiteral("padding: 2147483647px"), QStringLiteral("padding: 10000px")},
        {QStringLiteral("margin:-99999999.5pt 1px"), QStringLiteral("margin:-10000pt 1px")},
        {QStringLiteral("width: 3000000000%; font-size:.5em"), QStringLiteral("width: 10000%; font-size:.5em")},
        {QStringLiteral("color: #123456789; background: url(a2147483647.png)"),
         QStringLiteral("color: #123456789; background: url(a2147483647.png)")},
        {QStringLiteral("p.c2147483647 { content: \"2147483647\" } /* 2147483647 */ h1 { z-index: 5 }"),
         QStringLiteral("p.c2147483647 { content: \"2147483647\" } /* 2147483647 */ h1 { z-index: 5 }")},
        {QStringLiteral("td { padding: 0002147483647px }"), QStringLiteral("td { padding: 10000px }")},
    };
    for (const auto& s : styles)
        EXPECT_EQ(TPageBounds::boundedStyle(s.written), s.bounded) << s.written.toStdString();

    const struct {
        const char* name;
        const char* written;
        const char* bounded;
    } attributes[] = {
        {"cellpadding", "2147483647", "10000"}, {"width", " 99999999%", " 10000%"}, {"colspan", "2147483647", "1000"},
        {"size", "+2147483647", "+10000"},      {"width", "640", "640"},            {"alt", "2147483647", "2147483647"},
        {"href", "2147483647.htm", "2147483647.htm"}, {"height", "-2147483648", "-10000"},
    };
    for (const auto& a : attributes)
        EXPECT_EQ(TPageBounds::boundedAttribute(QLatin1String(a.name), QLatin1String(a.written)), QLatin1String(a.bounded))
            << a.name << "=" << a.written;

    const QString html = prePass(QStringLiteral(
        "<style>td { padding: 2147483647px }</style>"
        "<table cellspacing=2147483647 style='border-width:2147483647px'><tr><td>a</td></tr></table>"));
    EXPECT_FALSE(html.contains(QStringLiteral("2147483647"))) << html.toStdString();
    EXPECT_EQ(countOf(html, "10000"), 3);
}

// A tag that names one attribute twice once had both rewrites applied to the first one's
// span, which copied the rest of the page into the tag again and again.
TEST(TPageBounds, RepeatedAttributesAreRewrittenOnce)
{
    const QString page = QStringLiteral("<p>") + QStringLiteral("text ").repeated(1000) + QStringLiteral("</p>");
    const QString html = prePass(QStringLiteral("<img src=\"a.png\" src=\"b.png\" width=99999999 width=5>") + page);
    EXPECT_LT(html.size(), page.size() + 200);
    EXPECT_EQ(countOf(html, "text "), 1000);
    EXPECT_TRUE(html.contains(QStringLiteral("book:///D:/RUN/pages/a.png")));
    EXPECT_TRUE(html.contains(QStringLiteral("book:///D:/RUN/pages/b.png")));
}
