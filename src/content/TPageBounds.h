#pragma once
#include <QString>
#include <vector>

namespace discbook {

struct RHtmlTag;

// What a page hands to Qt's rich text, bounded where the page is read. Qt walks up the open
// elements for every element it reads (deep nesting costs the square of its depth), lays
// out nested tables in time that doubles with every level and grows with each table's
// grid of rows by columns, adds each item of a list in time that grows with the list, and
// overflows its fixed-point layout on numbers in the tens of millions. So the pre-pass asks here about every tag and text it writes: elements beyond
// the nesting bound are left out, tables too deep or beyond the page's budgets lose their
// table tags (their text stays, cell after cell), and numbers in attributes and style
// sheets are bounded. Pages within the bounds pass unchanged.
//
// The open elements are followed as Qt's reader attaches them (a paragraph closes the
// paragraph around it, a list item the item it is in, cells and rows look up for their
// row and table, an end tag closes up to its element), so the depth counted is Qt's.
class TPageBounds {
public:
    // Elements open inside each other.
    static constexpr int kMaxNesting = 100;
    // Tables inside tables.
    static constexpr int kMaxTableNesting = 10;
    // Grid cells (rows by columns) of the page's tables; a table nested n deep counts its
    // cells 2^(n−1) times, as its layout costs.
    static constexpr qint64 kMaxGridCells = 10000;
    // Text (characters) and tags (kTagUnits each) inside nested tables, where every level
    // doubles the cost of its layout: text n tables deep counts 2^(n−1) times. Once spent,
    // the tables inside the outermost one are closed and no table nests in a table again.
    static constexpr qint64 kMaxNestedContent = 1000000;
    static constexpr qint64 kTagUnits = 16;
    // Items of one list: Qt's list takes time in the square of its items. Later items
    // become lines of the last one.
    static constexpr int kMaxListItems = 1000;
    // Pixels, percents and sizes in attributes and style sheets.
    static constexpr int kMaxNumber = 10000;
    // colspan and rowspan.
    static constexpr int kMaxSpan = 1000;

    enum class Verdict {
        Keep,       // the tag goes to Qt as written
        Drop,       // left out
        Space,      // left out; a space keeps the words around it apart (a cell)
        LineBreak,  // replaced by <br> (a row of a flattened table)
    };

    // A start tag: whether it goes to Qt; a kept one opens its element.
    Verdict start(const RHtmlTag& tag);
    // An end tag: whether it goes to Qt; a kept one closes up to its element.
    Verdict end(const RHtmlTag& tag);
    // Text of that many characters written at the current place.
    void text(qint64 characters);
    // End tags to write before the tag or text just asked about: the nested tables that the
    // content budget closes early. Empty almost always.
    QString takeClosing();

    // An attribute's value with its number bounded when the attribute is a size, a span or
    // a margin; any other value unchanged.
    static QString boundedAttribute(const QString& attributeName, const QString& value);
    // Style sheet text with every number bounded; strings, url(), comments, names and hex
    // colours untouched.
    static QString boundedStyle(const QString& css);
    // A start tag as written, its size attributes and its style bounded as above.
    static QString boundedTag(const QString& tagText);

private:
    struct RTable {
        qint64 weight = 1;  // 2^(nesting − 1)
        qint64 rows = 0;
        qint64 columnsInRow = 0;
        qint64 columns = 0;
    };
    struct ROpen {
        QString name;
        int table = -1;  // index into m_tables for a table
        int items = 0;   // for a list: its items so far
    };

    int parentFor(const QString& name) const;
    void closeAbove(int index);
    int tablesAround(int index) const;
    RTable* tableOf(int parent);
    bool charge(qint64 cells);
    void spend(qint64 units);
    void closeNestedTables();
    Verdict startTable(int parent);
    Verdict startCell(const RHtmlTag& tag, int parent);
    Verdict startRow(int parent);
    Verdict startItem(int parent);
    Verdict keep(const QString& name, int parent);

    std::vector<ROpen> m_open;
    std::vector<RTable> m_tables;
    int m_flattenedTables = 0;  // tables open that lost their table tags
    qint64 m_gridCells = 0;
    bool m_gridFull = false;
    qint64 m_nestedContent = 0;
    bool m_contentFull = false;
    QString m_closing;
};

}  // namespace discbook
