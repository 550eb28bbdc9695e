#include "THtmlFrameSet.h"

#include <cmath>

#include "TBookUrl.h"
#include "TCodePage.h"
#include "THtmlTagScanner.h"

namespace discbook {

namespace {

int intAttribute(const RHtmlTag& tag, const char* name, int fallback)
{
    bool ok = false;
    const int value = tag.value(QLatin1String(name)).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

RFrameNode frameFrom(const RHtmlTag& tag, const QByteArray& documentPath)
{
    RFrameNode frame;
    frame.name = TCodePage::fromUnicode(tag.value(QLatin1String("name")).trimmed());
    const QString src = tag.value(QLatin1String("src")).trimmed();
    if (!src.isEmpty())
        frame.source = TBookUrl::expand(TCodePage::fromUnicode(src), documentPath);
    frame.scrolling = tag.value(QLatin1String("scrolling")).trimmed().compare(QLatin1String("no"), Qt::CaseInsensitive) != 0;
    frame.noResize = tag.attribute(QLatin1String("noresize")) != nullptr;
    frame.marginWidth = intAttribute(tag, "marginwidth", -1);
    frame.marginHeight = intAttribute(tag, "marginheight", -1);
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
    set.border = intAttribute(tag, "border", -1);
    const QString frameBorder = tag.value(QLatin1String("frameborder")).trimmed().toLower();
    if (frameBorder == QLatin1String("0") || frameBorder == QLatin1String("no"))
        set.border = 0;
    const QString rows = tag.value(QLatin1String("rows")).trimmed();
    const QString cols = tag.value(QLatin1String("cols")).trimmed();
    set.vertical = !rows.isEmpty() || cols.isEmpty();
    set.lengths = THtmlFrameSet::parseLengths(set.vertical ? rows : cols);
    if (set.lengths.isEmpty())
        set.lengths.append(RFrameLength());
    if (!rows.isEmpty() && !cols.isEmpty()) {
        pending.grid = true;
        const QList<RFrameLength> columns = THtmlFrameSet::parseLengths(cols);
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
        dropEmptySets(*it);
        if (it->isFrameSet && it->children.empty()) {
            node.lengths.removeAt(int(it - node.children.begin()));
            it = node.children.erase(it);
        } else {
            ++it;
        }
    }
    while (node.lengths.size() > int(node.children.size()))
        node.lengths.removeLast();
}

void finishSet(std::vector<RPendingSet>& stack, RFrameSetDocument& document, bool& done)
{
    RFrameNode finished = std::move(stack.back().node);
    stack.pop_back();
    if (stack.empty()) {
        document.root = std::move(finished);
        done = true;
    } else {
        addChild(stack.back(), std::move(finished));
    }
}

}  // namespace

bool THtmlFrameSet::isFrameSet(const QString& html)
{
    if (!html.contains(QLatin1String("frameset"), Qt::CaseInsensitive))
        return false;
    THtmlTagScanner scanner(html);
    RHtmlTag tag;
    while (scanner.next(tag)) {
        if (tag.closing)
            continue;
        if (tag.name == QLatin1String("frameset"))
            return true;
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
    std::vector<RPendingSet> stack;
    bool done = false;
    THtmlTagScanner scanner(html);
    RHtmlTag tag;
    while (!done && scanner.next(tag)) {
        const QString& name = tag.name;
        if (!tag.closing && (name == QLatin1String("script") || name == QLatin1String("style")
                             || name == QLatin1String("noframes"))) {
            scanner.skipRawText(name);
        } else if (!tag.closing && name == QLatin1String("title")) {
            const int from = tag.end;
            const int to = scanner.skipRawText(name);
            if (document.title.isEmpty())
                document.title = THtmlTagScanner::collapseWhitespace(
                    THtmlTagScanner::decodeEntities(QStringView(html).mid(from, to - from)));
        } else if (name == QLatin1String("frameset") && !tag.closing) {
            stack.push_back(setFrom(tag));
        } else if (name == QLatin1String("frameset") && tag.closing && !stack.empty()) {
            finishSet(stack, document, done);
        } else if (name == QLatin1String("frame") && !tag.closing && !stack.empty()) {
            addChild(stack.back(), frameFrom(tag, documentPath));
        }
    }
    // Unclosed sets end with the text.
    while (!done && !stack.empty())
        finishSet(stack, document, done);
    if (!done)
        return std::nullopt;
    dropEmptySets(document.root);
    return document;
}

QList<RFrameLength> THtmlFrameSet::parseLengths(const QString& text)
{
    QList<RFrameLength> lengths;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        if (part.isEmpty() && parts.size() == 1)
            break;
        RFrameLength length;
        if (part.endsWith(QLatin1Char('*'))) {
            length.unit = RFrameLength::Relative;
            bool ok = false;
            const double weight = QStringView(part).chopped(1).trimmed().toDouble(&ok);
            length.value = ok && weight > 0 ? weight : 1;
        } else if (part.endsWith(QLatin1Char('%'))) {
            length.unit = RFrameLength::Percent;
            length.value = qMax(0.0, QStringView(part).chopped(1).trimmed().toDouble());
        } else {
            bool ok = false;
            const double pixels = part.toDouble(&ok);
            if (ok) {
                length.unit = RFrameLength::Pixels;
                length.value = qMax(0.0, pixels);
            }  // anything unreadable counts as "*"
        }
        lengths.append(length);
    }
    return lengths;
}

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
        const int rounded = i == n - 1 ? total : int(std::lround(edge));
        result.append(qMax(0, rounded - previous));
        previous = qMax(previous, rounded);
    }
    return result;
}

}  // namespace discbook
