#include "TPageBounds.h"

#include <initializer_list>
#include <utility>

#include "THtmlTagScanner.h"

namespace discbook {

namespace {

bool isOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

// Elements Qt never lets hold others.
bool isLeaf(const QString& name)
{
    return isOneOf(name, {"img", "hr", "br", "meta"});
}

// Elements whose text the pre-pass copies or drops whole, end tag included, so that their
// end tag never comes here; they hold no elements.
bool isRawText(const QString& name)
{
    return isOneOf(name, {"script", "style", "title"});
}

// Elements Qt lays out inline: a paragraph looks past them for a paragraph it closes. A
// name not listed counts as a block, which can only make the depth counted larger.
bool isInline(const QString& name)
{
    return isOneOf(name, {"a", "abbr", "acronym", "b", "big", "cite", "code", "dfn", "em", "font", "i", "kbd",
                          "nobr", "q", "s", "samp", "small", "span", "strike", "strong", "sub", "sup", "tt", "u",
                          "var"});
}

bool isTablePart(const QString& name)
{
    return isOneOf(name, {"table", "tr", "td", "th", "thead", "tbody", "tfoot", "caption", "col", "colgroup"});
}

bool isCell(const QString& name)
{
    return name == QLatin1String("td") || name == QLatin1String("th");
}

// Where Qt lets an element stand: it looks up the open elements for the first that may hold it.
bool allowedIn(const QString& name, const QString& parent)
{
    if (name == QLatin1String("dd"))
        return parent == QLatin1String("dt") || parent == QLatin1String("dl");
    if (name == QLatin1String("dt"))
        return parent == QLatin1String("dl");
    if (name == QLatin1String("tr"))
        return isOneOf(parent, {"table", "thead", "tbody", "tfoot"});
    if (isCell(name))
        return parent == QLatin1String("tr");
    if (isOneOf(name, {"thead", "tbody", "tfoot", "caption"}))
        return parent == QLatin1String("table");
    if (name == QLatin1String("body"))
        return parent != QLatin1String("head");
    return true;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('\\')
        || c.unicode() >= 0x80;
}

// The number that starts at from (digits, a fraction): where it ends, and whether its value
// is beyond limit.
int numberEnd(const QString& text, int from, int limit, bool& beyond)
{
    int i = from;
    qint64 value = 0;
    int digits = 0;
    while (i < text.size() && isDigit(text[i])) {
        if (value > 0 || text[i] != QLatin1Char('0'))
            ++digits;
        value = digits > 12 ? value : value * 10 + (text[i].unicode() - '0');
        ++i;
    }
    if (i + 1 < text.size() && text[i] == QLatin1Char('.') && isDigit(text[i + 1])) {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
    }
    beyond = digits > 12 || value > limit;
    return i;
}

QString boundedLeadingNumber(const QString& value, int limit)
{
    int i = 0;
    while (i < value.size() && value[i].isSpace())
        ++i;
    if (i < value.size() && (value[i] == QLatin1Char('-') || value[i] == QLatin1Char('+')))
        ++i;
    if (i >= value.size() || !isDigit(value[i]))
        return value;
    bool beyond = false;
    const int end = numberEnd(value, i, limit, beyond);
    return beyond ? value.left(i) + QString::number(limit) + value.mid(end) : value;
}

// Where the quoted string or comment at i ends, or i when none starts there.
int skipQuoted(const QString& css, int i)
{
    const QChar c = css[i];
    if (c == QLatin1Char('/') && i + 1 < css.size() && css[i + 1] == QLatin1Char('*')) {
        const int close = int(css.indexOf(QLatin1String("*/"), i + 2));
        return close < 0 ? int(css.size()) : close + 2;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
        int j = i + 1;
        while (j < css.size() && css[j] != c)
            j += css[j] == QLatin1Char('\\') ? 2 : 1;
        return qMin(int(css.size()), j + 1);
    }
    return i;
}

}  // namespace

// ---------------------------------------------------------------- numbers

QString TPageBounds::boundedAttribute(const QString& attributeName, const QString& value)
{
    if (isOneOf(attributeName, {"colspan", "rowspan"}))
        return boundedLeadingNumber(value, kMaxSpan);
    if (isOneOf(attributeName, {"width", "height", "border", "cellpadding", "cellspacing", "hspace", "vspace", "size",
                                "start", "marginwidth", "marginheight", "leftmargin", "topmargin", "rightmargin",
                                "bottommargin"}))
        return boundedLeadingNumber(value, kMaxNumber);
    return value;
}

QString TPageBounds::boundedStyle(const QString& css)
{
    QString out;
    int copied = 0;
    int i = 0;
    const int length = int(css.size());
    while (i < length) {
        const int skipped = skipQuoted(css, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = css[i];
        if (QStringView(css).mid(i, 4).compare(QLatin1String("url("), Qt::CaseInsensitive) == 0) {
            const int close = int(css.indexOf(QLatin1Char(')'), i + 4));
            i = close < 0 ? length : close + 1;
        } else if (isDigit(c) || (c == QLatin1Char('.') && i + 1 < length && isDigit(css[i + 1]))) {
            bool beyond = false;
            const int end = numberEnd(css, i, kMaxNumber, beyond);
            if (beyond) {
                out += QStringView(css).mid(copied, i - copied);
                out += QString::number(kMaxNumber);
                copied = end;
            }
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < length && (isDigit(css[i + 1]) || css[i + 1] == QLatin1Char('.'))) {
            ++i;  // a sign: the number follows
        } else if (isNameChar(c) || c == QLatin1Char('#') || c == QLatin1Char('@')) {
            // Names, units, hex colours: digits inside them are no numbers.
            ++i;
            while (i < length && isNameChar(css[i]))
                ++i;
        } else {
            ++i;
        }
    }
    if (copied == 0)
        return css;
    out += QStringView(css).mid(copied);
    return out;
}

QString TPageBounds::boundedTag(const QString& tagText)
{
    // No number beyond the bounds without four digits in a row.
    int run = 0;
    bool longNumber = false;
    for (const QChar c : tagText) {
        run = isDigit(c) ? run + 1 : 0;
        if (run >= 4) {
            longNumber = true;
            break;
        }
    }
    if (!longNumber)
        return tagText;
    THtmlTagScanner scanner(tagText);
    RHtmlTag tag;
    if (!scanner.next(tag) || tag.begin != 0)
        return tagText;
    QString out;
    int copied = 0;
    for (const RHtmlAttribute& a : tag.attributes) {
        if (a.spanBegin < 0)
            continue;
        const QString bounded = a.name == QLatin1String("style") ? boundedStyle(a.value) : boundedAttribute(a.name, a.value);
        if (bounded == a.value)
            continue;
        out += QStringView(tagText).mid(copied, a.spanBegin - copied);
        out += THtmlTagScanner::quoteAttribute(bounded);
        copied = a.spanEnd;
    }
    if (copied == 0)
        return tagText;
    out += QStringView(tagText).mid(copied);
    return out;
}

// ---------------------------------------------------------------- elements

TPageBounds::Verdict TPageBounds::start(const RHtmlTag& tag)
{
    const QString& name = tag.name;
    spend(kTagUnits);
    if (isRawText(name) || isLeaf(name))
        return Verdict::Keep;
    if (m_flattenedTables > 0 && isTablePart(name)) {
        if (name == QLatin1String("table"))
            ++m_flattenedTables;
        return name == QLatin1String("tr") ? Verdict::LineBreak : isCell(name) ? Verdict::Space : Verdict::Drop;
    }
    const int parent = parentFor(name);
    if (parent + 1 >= kMaxNesting) {
        if (name == QLatin1String("table"))
            ++m_flattenedTables;
        // Inline tags may stand inside a word; a block left out must still part the words.
        return isInline(name) ? Verdict::Drop : Verdict::Space;
    }
    if (name == QLatin1String("table"))
        return startTable(parent);
    if (isCell(name))
        return startCell(tag, parent);
    if (name == QLatin1String("tr"))
        return startRow(parent);
    if (name == QLatin1String("li"))
        return startItem(parent);
    return keep(name, parent);
}

TPageBounds::Verdict TPageBounds::end(const RHtmlTag& tag)
{
    const QString& name = tag.name;
    if (isRawText(name) || isLeaf(name))
        return Verdict::Keep;
    if (m_flattenedTables > 0 && isTablePart(name)) {
        if (name == QLatin1String("table"))
            --m_flattenedTables;
        return Verdict::Drop;
    }
    // Once the grid budget is spent, the text of the cells left out stays in the last cell.
    if (m_gridFull && (isCell(name) || name == QLatin1String("tr")))
        return Verdict::Drop;
    for (int i = int(m_open.size()) - 1; i >= 0; --i) {
        if (m_open[size_t(i)].name == name) {
            closeAbove(i - 1);
            break;
        }
    }
    return Verdict::Keep;
}

// The open element that becomes the new element's parent, by Qt's rules; −1: none.
int TPageBounds::parentFor(const QString& name) const
{
    int parent = int(m_open.size()) - 1;
    if (name == QLatin1String("p")) {
        int block = parent;
        while (block >= 0 && isInline(m_open[size_t(block)].name))
            --block;
        if (block >= 0 && m_open[size_t(block)].name == name)
            parent = block;
    }
    // Paragraphs and list items do not nest in themselves: they close the one they are in.
    if (parent >= 0 && m_open[size_t(parent)].name == name && (name == QLatin1String("p") || name == QLatin1String("li")))
        --parent;
    while (parent >= 0 && !allowedIn(name, m_open[size_t(parent)].name))
        --parent;
    return parent;
}

void TPageBounds::closeAbove(int index)
{
    while (int(m_open.size()) > index + 1) {
        if (m_open.back().table >= 0)
            m_tables.pop_back();
        m_open.pop_back();
    }
}

// The tables around the element at index, nearest last.
int TPageBounds::tablesAround(int index) const
{
    int count = 0;
    for (int i = 0; i <= index; ++i)
        count += m_open[size_t(i)].table >= 0;
    return count;
}

// The table a row or cell with that parent belongs to, or null.
TPageBounds::RTable* TPageBounds::tableOf(int parent)
{
    for (int i = parent; i >= 0; --i) {
        if (m_open[size_t(i)].table >= 0)
            return &m_tables[size_t(m_open[size_t(i)].table)];
    }
    return nullptr;
}

void TPageBounds::text(qint64 characters)
{
    spend(characters);
}

QString TPageBounds::takeClosing()
{
    return std::exchange(m_closing, QString());
}

// Content outside nested tables is laid out in linear time and costs nothing here.
void TPageBounds::spend(qint64 units)
{
    if (m_contentFull || m_tables.size() < 2)
        return;
    m_nestedContent += units << qMin<size_t>(m_tables.size() - 1, 30);
    if (m_nestedContent > kMaxNestedContent) {
        m_contentFull = true;
        closeNestedTables();
    }
}

// Ends everything inside the outermost table's cell; the page's own end tags for the tables
// closed here, and all their table tags in between, are then left out.
void TPageBounds::closeNestedTables()
{
    int second = 0;
    while (second < int(m_open.size()) && m_open[size_t(second)].table != 1)
        ++second;
    for (int i = int(m_open.size()) - 1; i >= second; --i) {
        m_closing += QLatin1String("</") + m_open[size_t(i)].name + QLatin1Char('>');
        if (m_open[size_t(i)].table >= 0)
            ++m_flattenedTables;
    }
    closeAbove(second - 1);
}

bool TPageBounds::charge(qint64 cells)
{
    if (m_gridCells + cells > kMaxGridCells) {
        m_gridFull = true;
        return false;
    }
    m_gridCells += cells;
    return true;
}

TPageBounds::Verdict TPageBounds::startTable(int parent)
{
    const int around = tablesAround(parent);
    if (around >= kMaxTableNesting || m_gridFull || (m_contentFull && around > 0)) {
        ++m_flattenedTables;
        return Verdict::Drop;
    }
    closeAbove(parent);
    m_tables.push_back({qint64(1) << around, 0, 0, 0});
    m_open.push_back({QStringLiteral("table"), int(m_tables.size()) - 1, 0});
    return Verdict::Keep;
}

TPageBounds::Verdict TPageBounds::startRow(int parent)
{
    RTable* table = tableOf(parent);
    if (!table)
        return keep(QStringLiteral("tr"), parent);
    // A row adds a row of as many cells as the grid is wide.
    if (m_gridFull || !charge(qMax<qint64>(table->columns, 1) * table->weight))
        return Verdict::LineBreak;
    ++table->rows;
    table->columnsInRow = 0;
    return keep(QStringLiteral("tr"), parent);
}

TPageBounds::Verdict TPageBounds::startCell(const RHtmlTag& tag, int parent)
{
    RTable* table = tableOf(parent);
    if (!table)
        return keep(tag.name, parent);
    bool ok = false;
    const int span = qBound(1, boundedAttribute(QStringLiteral("colspan"), tag.value(QLatin1String("colspan"))).toInt(&ok), kMaxSpan);
    const qint64 columns = table->columnsInRow + (ok ? span : 1);
    // A cell beyond the grid's width widens every row.
    const qint64 added = qMax<qint64>(0, columns - table->columns) * qMax<qint64>(table->rows, 1);
    if (m_gridFull || !charge(added * table->weight))
        return Verdict::Space;
    table->columnsInRow = columns;
    table->columns = qMax(table->columns, columns);
    return keep(tag.name, parent);
}

TPageBounds::Verdict TPageBounds::startItem(int parent)
{
    for (int i = parent; i >= 0; --i) {
        ROpen& open = m_open[size_t(i)];
        if (isOneOf(open.name, {"ul", "ol", "menu", "dir"})) {
            if (open.items >= kMaxListItems)
                return Verdict::LineBreak;
            ++open.items;
            break;
        }
    }
    return keep(QStringLiteral("li"), parent);
}

TPageBounds::Verdict TPageBounds::keep(const QString& name, int parent)
{
    closeAbove(parent);
    m_open.push_back({name, -1, 0});
    return Verdict::Keep;
}

}  // namespace discbook
