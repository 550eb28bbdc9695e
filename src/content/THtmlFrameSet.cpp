/*
 * Turns frameset markup into a tree of nested sets and frames, and divides pixel lengths among a
 * set's parts. Parsing walks the tags once and keeps the open sets on a stack. Each set joins its
 * parent when it closes, and the outermost one becomes the document's root and ends the reading.
 * Empty sets are then pruned, so that lengths and children pair up by index throughout the tree.
 * Distribution is a separate step that needs only a list of lengths and a total.
 */
#include "THtmlFrameSet.h"

#include <cmath>

#include "TBookUrl.h"
#include "TCodePage.h"
#include "THtmlTagScanner.h"

namespace discbook {

namespace {

// The whole trimmed value must be a number: "12" gives 12, while "12px", "50%" or an empty value
// gives the fallback.
int intAttribute(const RHtmlTag& tag, const char* name, int fallback)
{
    bool ok = false;
    const int value = tag.value(QLatin1String(name)).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// A margin or border in pixels: negative ones count as not written, huge ones (which
// would overflow Qt's layout arithmetic and hang it) as the largest sane one.
int pixelAttribute(const RHtmlTag& tag, const char* name)
{
    // With -1 as fallback, missing, unreadable and negative values all come out as -1, which keeps
    // them apart from a written 0.
    const int value = intAttribute(tag, name, -1);
    return value < 0 ? -1 : qMin(value, THtmlFrameSet::kMaxMargin);
}

RFrameNode frameFrom(const RHtmlTag& tag, const QByteArray& documentPath)
{
    RFrameNode frame;
    frame.name = TCodePage::fromUnicode(tag.value(QLatin1String("name")).trimmed());
    const QString src = tag.value(QLatin1String("src")).trimmed();
    // Without a src the source stays empty. Expanding an empty reference would produce a path from
    // the document's own.
    if (!src.isEmpty())
        frame.source = TBookUrl::expand(TCodePage::fromUnicode(src), documentPath);
    // Only "no" in any case turns scrolling off; a missing value, "yes" and "auto" leave it on.
    frame.scrolling = tag.value(QLatin1String("scrolling")).trimmed().compare(QLatin1String("no"), Qt::CaseInsensitive) != 0;
    // The attribute counts by its presence, whatever its value.
    frame.noResize = tag.attribute(QLatin1String("noresize")) != nullptr;
    frame.marginWidth = pixelAttribute(tag, "marginwidth");
    frame.marginHeight = pixelAttribute(tag, "marginheight");
    return frame;
}

// A set being read; a grid (rows and cols together) is kept as a row set of column
// sets whose cells are filled row by row.
struct RPendingSet {
    RFrameNode node;
    bool grid = false;
};

RPendingSet setFrom(const RHtmlTag& tag)
{
    RPendingSet pending;
    RFrameNode& set = pending.node;
    set.isFrameSet = true;
    set.border = pixelAttribute(tag, "border");
    const QString frameBorder = tag.value(QLatin1String("frameborder")).trimmed().toLower();
    // Tested after border is read, so a frameborder of "0" or "no" wins over a written border
    // width.
    if (frameBorder == QLatin1String("0") || frameBorder == QLatin1String("no"))
        set.border = 0;
    const QString rows = tag.value(QLatin1String("rows")).trimmed();
    const QString cols = tag.value(QLatin1String("cols")).trimmed();
    // Rows decide the direction when both are written. A set with neither is vertical too and gets
    // the single default length below, so it holds one child.
    set.vertical = !rows.isEmpty() || cols.isEmpty();
    set.lengths = THtmlFrameSet::parseLengths(set.vertical ? rows : cols);
    if (set.lengths.isEmpty())
        set.lengths.append(RFrameLength());
    if (!rows.isEmpty() && !cols.isEmpty()) {
        pending.grid = true;
        const QList<RFrameLength> columns = THtmlFrameSet::parseLengths(cols);
        // All rows are made up front, because addChild fills only rows that already exist. For
        // rows="50%,50%" and cols="100,*" this makes two row sets of two cells each, and the third
        // frame read lands in the first cell of the second row.
        for (int r = 0; r < set.lengths.size(); ++r) {
            RFrameNode row;
            row.isFrameSet = true;
            row.vertical = false;
            row.lengths = columns;
            row.border = set.border;
            set.children.push_back(row);
        }
    }
    return pending;
}

// Keeps a set from having more children than lengths, which dropEmptySets relies on. A child
// without a free place is discarded, together with its subtree if it is a set.
void addChild(RPendingSet& pending, RFrameNode child)
{
    RFrameNode& set = pending.node;
    if (pending.grid) {
        for (RFrameNode& row : set.children) {
            if (int(row.children.size()) < row.lengths.size()) {
                row.children.push_back(std::move(child));
                return;
            }
        }
        return;  // more frames than the grid has cells: ignored, as browsers do
    }
    if (int(set.children.size()) < set.lengths.size())
        set.children.push_back(std::move(child));
}

// Sets left without children (grid rows never reached, empty nested sets) are dropped,
// and lengths without a child with them.
void dropEmptySets(RFrameNode& node)
{
    if (!node.isFrameSet)
        return;
    for (auto it = node.children.begin(); it != node.children.end();) {
        // Children are pruned first, so a set holding only empty sets becomes empty itself and
        // goes as well. The node passed in is never removed, so the root can end up without
        // children.
        dropEmptySets(*it);
        if (it->isFrameSet && it->children.empty()) {
            // The index must be taken before the erase, while the iterator still points at the
            // child that this length belongs to.
            node.lengths.removeAt(int(it - node.children.begin()));
            it = node.children.erase(it);
        } else {
            ++it;
        }
    }
    // Children fill from the front, so surplus lengths are at the end: "100,*,50" with two
    // children becomes "100,*".
    while (node.lengths.size() > int(node.children.size()))
        node.lengths.removeLast();
}

void finishSet(std::vector<RPendingSet>& stack, RFrameSetDocument& document, bool& done)
{
    // The node is moved out before the pop destroys its stack entry; after the pop, back() is the
    // parent.
    RFrameNode finished = std::move(stack.back().node);
    stack.pop_back();
    if (stack.empty()) {
        document.root = std::move(finished);
        done = true;
    } else {
        addChild(stack.back(), std::move(finished));
    }
}

// The sets being read, and what the bounds let in: a set beyond the nesting or the frame
// budget is ignored together with everything inside it.
class TFrameSetReader {
public:
    TFrameSetReader(RFrameSetDocument& document, const QByteArray& documentPath)
        : m_document(document), m_documentPath(documentPath)
    {
    }

    bool done() const { return m_done; }

    void openSet(const RHtmlTag& tag)
    {
        // The budget is asked last, so sets already ignored or nested too deeply use none of it.
        // Counting ignored sets lets closeSet match each closing tag to its own opening one.
        if (m_ignoredSets > 0 || int(m_stack.size()) >= THtmlFrameSet::kMaxNesting || !take()) {
            ++m_ignoredSets;
            return;
        }
        m_stack.push_back(setFrom(tag));
    }

    void closeSet()
    {
        // Ignored sets are always the innermost, so they close first. A closing tag with nothing
        // open has no effect.
        if (m_ignoredSets > 0)
            --m_ignoredSets;
        else if (!m_stack.empty())
            finishSet(m_stack, m_document, m_done);
    }

    void frame(const RHtmlTag& tag)
    {
        if (m_ignoredSets == 0 && !m_stack.empty() && take())
            addChild(m_stack.back(), frameFrom(tag, m_documentPath));
    }

    // Unclosed sets end with the text.
    void finish()
    {
        while (!m_done && !m_stack.empty())
            finishSet(m_stack, m_document, m_done);
    }

private:
    // Sets and frames draw on one budget. A frame that addChild later discards has still used its
    // share.
    bool take()
    {
        if (m_nodes >= THtmlFrameSet::kMaxFrames)
            return false;
        ++m_nodes;
        return true;
    }

    RFrameSetDocument& m_document;
    const QByteArray& m_documentPath;
    std::vector<RPendingSet> m_stack;
    int m_ignoredSets = 0;
    int m_nodes = 0;
    bool m_done = false;
};

double boundedLength(double value)
{
    return qBound(0.0, value, THtmlFrameSet::kMaxLength);
}

}  // namespace

bool THtmlFrameSet::isFrameSet(const QString& html)
{
    // A cheap text search spares ordinary pages the tag scan. The scan is still needed, since the
    // word may stand in a script or in plain text.
    if (!html.contains(QLatin1String("frameset"), Qt::CaseInsensitive))
        return false;
    THtmlTagScanner scanner(html);
    RHtmlTag tag;
    while (scanner.next(tag)) {
        if (tag.closing)
            continue;
        if (tag.name == QLatin1String("frameset"))
            return true;
        // A body before any frameset makes it an ordinary page.
        if (tag.name == QLatin1String("body"))
            return false;
        if (tag.name == QLatin1String("script") || tag.name == QLatin1String("style") || tag.name == QLatin1String("noframes")
            || tag.name == QLatin1String("title"))
            scanner.skipRawText(tag.name);
    }
    return false;
}

std::optional<RFrameSetDocument> THtmlFrameSet::parse(const QString& html, const QByteArray& documentPath)
{
    RFrameSetDocument document;
    TFrameSetReader sets(document, documentPath);
    THtmlTagScanner scanner(html);
    RHtmlTag tag;
    while (!sets.done() && scanner.next(tag)) {
        const QString& name = tag.name;
        if (!tag.closing && (name == QLatin1String("script") || name == QLatin1String("style")
                             || name == QLatin1String("noframes"))) {
            scanner.skipRawText(name);
        } else if (!tag.closing && name == QLatin1String("title")) {
            const int from = tag.end;
            const int to = scanner.skipRawText(name);
            // The first title with text wins; skipRawText gives the position where that text ends.
            if (document.title.isEmpty())
                document.title = THtmlTagScanner::collapseWhitespace(
                    THtmlTagScanner::decodeEntities(QStringView(html).mid(from, to - from)));
        } else if (name == QLatin1String("frameset")) {
            if (tag.closing)
                sets.closeSet();
            else
                sets.openSet(tag);
        } else if (name == QLatin1String("frame") && !tag.closing) {
            sets.frame(tag);
        }
    }
    sets.finish();
    // After finish() this fails only when no set was ever opened.
    if (!sets.done())
        return std::nullopt;
    dropEmptySets(document.root);
    return document;
}

QList<RFrameLength> THtmlFrameSet::parseLengths(const QString& text)
{
    QList<RFrameLength> lengths;
    const QList<QStringView> parts = QStringView(text).split(QLatin1Char(','));
    for (const QStringView raw : parts) {
        if (lengths.size() >= kMaxFrames)
            break;
        const QStringView part = raw.trimmed();
        // Blank text gives an empty list, but a blank part among others counts as "*": "100,,50"
        // has three lengths.
        if (part.isEmpty() && parts.size() == 1)
            break;
        RFrameLength length;
        if (part.endsWith(QLatin1Char('*'))) {
            length.unit = RFrameLength::Relative;
            bool ok = false;
            const double weight = part.chopped(1).trimmed().toDouble(&ok);
            // A bare "*" has no number and weighs 1, as do "0*" and negative weights.
            length.value = ok && weight > 0 ? boundedLength(weight) : 1;
        } else if (part.endsWith(QLatin1Char('%'))) {
            length.unit = RFrameLength::Percent;
            length.value = boundedLength(part.chopped(1).trimmed().toDouble());
        } else {
            bool ok = false;
            const double pixels = part.toDouble(&ok);
            if (ok) {
                length.unit = RFrameLength::Pixels;
                length.value = boundedLength(pixels);
            }  // anything unreadable counts as "*"
        }
        lengths.append(length);
    }
    return lengths;
}

// Pixels and percentages come first and relative parts share the rest by weight: "100,20%,*,2*"
// over 500 gives 100, 100, 100 and 200. Without relative parts, the fixed ones are scaled to fill
// the total.
QList<int> THtmlFrameSet::distribute(const QList<RFrameLength>& lengths, int total)
{
    const int n = int(lengths.size());
    QList<double> sizes(n, 0.0);
    if (n == 0)
        return {};
    total = qMax(0, total);
    double fixed = 0;
    double weights = 0;
    for (int i = 0; i < n; ++i) {
        const RFrameLength& l = lengths[i];
        if (l.unit == RFrameLength::Pixels)
            sizes[i] = l.value;
        else if (l.unit == RFrameLength::Percent)
            sizes[i] = total * l.value / 100.0;
        else
            weights += l.value;
        if (l.unit != RFrameLength::Relative)
            fixed += sizes[i];
    }
    if (weights > 0) {
        // Fixed parts that are too large shrink in proportion and leave nothing for relative ones:
        // "300,300,*" over 400 gives 200, 200 and 0.
        if (fixed > total) {
            for (int i = 0; i < n; ++i)
                if (lengths[i].unit != RFrameLength::Relative)
                    sizes[i] = sizes[i] * total / fixed;
            fixed = total;
        }
        const double rest = total - fixed;
        for (int i = 0; i < n; ++i)
            if (lengths[i].unit == RFrameLength::Relative)
                sizes[i] = rest * lengths[i].value / weights;
    } else if (fixed > 0) {
        for (double& s : sizes)
            s = s * total / fixed;
    } else {
        for (double& s : sizes)
            s = double(total) / n;
    }
    // Round so that the parts add up exactly: each boundary rounded once.
    QList<int> result;
    double edge = 0;
    int previous = 0;
    for (int i = 0; i < n; ++i) {
        edge += sizes[i];
        // The last boundary is the total itself, so no rounding error is left over. Three equal
        // parts of 100 have boundaries 33, 67 and 100, giving 33, 34 and 33.
        const int rounded = i == n - 1 ? total : int(std::lround(edge));
        result.append(qMax(0, rounded - previous));
        previous = qMax(previous, rounded);
    }
    return result;
}

}  // namespace discbook
