/*
 * Finds inline runs that follow a closed block in a container and wraps them in a <div> written
 * into the output. The caller reports tags and text before writing them, so the output's size is
 * the place where the next item will stand. A run is first only noted in m_pendingAt; visible
 * content then inserts the opening tag there, and the next block, the end of a surrounding element
 * or finish writes the closing tag. The open elements are kept in m_stack, and the two depth
 * fields are sizes of that stack.
 */
#include "THtmlBlockTracker.h"

#include "THtmlTagScanner.h"

namespace discbook {

namespace {

// Deeper nesting than this is not followed: its inline runs stay as the page wrote them.
constexpr int kMaxDepth = 256;

// The comparison is case-sensitive, so names must arrive in lower case.
bool isOneOf(const QString& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name == QLatin1String(candidate))
            return true;
    return false;
}

// A dt counts as a paragraph but a dd as a container, so only the dd can receive an added block.
bool isParagraph(const QString& name)
{
    return isOneOf(name,
                   {"p", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "address", "dt", "listing", "xmp", "plaintext"});
}

bool isContainer(const QString& name)
{
    return isOneOf(name, {"div", "center", "blockquote", "li", "dd", "td", "th", "caption", "form", "fieldset", "ul",
                          "ol", "dl", "dir", "menu"});
}

bool isStructure(const QString& name)
{
    return isOneOf(name, {"table", "tr", "thead", "tbody", "tfoot"});
}

// Inline elements that hold content of their own until their end tag.
bool isInline(const QString& name)
{
    return isOneOf(name, {"a", "abbr", "acronym", "b", "bdo", "big", "blink", "button", "cite", "code", "del", "dfn",
                          "em", "font", "i", "ins", "kbd", "label", "nobr", "q", "s", "samp", "small", "span", "strike",
                          "strong", "sub", "sup", "textarea", "tt", "u", "var", "object", "applet", "iframe", "noscript",
                          "noembed", "marquee", "layer", "ilayer", "nolayer"});
}

// Inline elements without content that always show something.
bool isVisibleVoid(const QString& name)
{
    return isOneOf(name, {"img", "br", "input", "select"});
}

// Text other than white space, comments and declarations.
bool hasVisibleText(QStringView text)
{
    // Only these five characters count as white space; a no-break space is visible text and opens
    // a block.
    const int length = int(text.size());
    for (int i = 0; i < length; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
            || c == QLatin1Char('\f'))
            continue;
        const bool declaration =
            c == QLatin1Char('<') && i + 1 < length && (text[i + 1] == QLatin1Char('!') || text[i + 1] == QLatin1Char('?'));
        if (declaration) {
            const bool comment = text.mid(i, 4) == QLatin1String("<!--");
            const int close =
                comment ? int(text.indexOf(QLatin1String("-->"), i + 4)) : int(text.indexOf(QLatin1Char('>'), i));
            // An unclosed comment or declaration swallows the rest of the run, so nothing after it
            // shows.
            if (close < 0)
                return false;
            // Leaves i on the closing '>', which the loop then steps over: for "<!--a-->b" close
            // is 5, i becomes 7 and 'b' is read next.
            i = close + (comment ? 2 : 0);
            continue;
        }
        return true;
    }
    return false;
}

}  // namespace

THtmlBlockTracker::THtmlBlockTracker(QString& out) : m_out(out)
{
    // The body entry at index 0 is never popped, because the searches stop above it; nearestBlock
    // can therefore always return a valid index.
    m_stack.append({QStringLiteral("body"), Kind::Container});
}

void THtmlBlockTracker::tag(const RHtmlTag& tag)
{
    const QString& name = tag.name;
    if (tag.closing) {
        if (isParagraph(name) || isContainer(name) || isStructure(name))
            endBlock(name);
        else if (isInline(name))
            endInline(name);
        else if (name == QLatin1String("body") || name == QLatin1String("html"))
            closeAnonymous();
        return;
    }
    if (name == QLatin1String("hr")) {
        startBlock(name);
        // A rule has no content and is not pushed, so its container is marked at once.
        m_stack[nearestBlock()].afterBlock = true;
        return;
    }
    if (isParagraph(name) || isContainer(name) || isStructure(name)) {
        // Runs before the push, so that elements the new block closes are off the stack and it
        // lands under its real parent.
        startBlock(name);
        if (m_stack.size() < kMaxDepth) {
            const Kind kind = isParagraph(name)   ? Kind::Paragraph
                              : isContainer(name) ? Kind::Container
                                                  : Kind::Structure;
            m_stack.append({name, kind});
        }
        return;
    }
    if (isVisibleVoid(name)) {
        inlineContent(true);
        return;
    }
    if (isInline(name) && !tag.selfClosing) {
        // Called before the push, so a pending run begins ahead of this tag and its depth leaves
        // the element out.
        inlineContent(false);
        if (m_stack.size() < kMaxDepth)
            m_stack.append({name, Kind::Inline});
    }
}

void THtmlBlockTracker::text(QStringView text)
{
    if (hasVisibleText(text))
        inlineContent(true);
}

void THtmlBlockTracker::finish()
{
    closeAnonymous();
}

// A block begins: an added block before it ends, and so do the elements it closes by
// itself (a paragraph, a list item, a cell), as browsers close them.
void THtmlBlockTracker::startBlock(const QString& name)
{
    closeAnonymous();
    m_pendingAt = -1;
    int closes = -1;
    if (name == QLatin1String("li"))
        closes = findAny({"li"}, {"ul", "ol", "dir", "menu", "table", "td", "th"});
    else if (name == QLatin1String("dt") || name == QLatin1String("dd"))
        closes = findAny({"dt", "dd"}, {"dl", "table", "td", "th"});
    else if (name == QLatin1String("td") || name == QLatin1String("th"))
        closes = findAny({"td", "th"}, {"tr", "table"});
    else if (name == QLatin1String("tr"))
        closes = findAny({"tr", "td", "th"}, {"table"});
    else if (isOneOf(name, {"thead", "tbody", "tfoot"}))
        closes = findAny({"thead", "tbody", "tfoot", "tr", "td", "th"}, {"table"});
    // For a tr with stack body, table, tr, td, findAny gives 2, and the old row goes together with
    // its cell.
    if (closes > 0)
        popTo(closes);
    // A paragraph cannot hold a block, so a table or a second p ends the open one.
    const int block = nearestBlock();
    if (block > 0 && m_stack[block].kind == Kind::Paragraph)
        popTo(block);
}

void THtmlBlockTracker::endBlock(const QString& name)
{
    int index = -1;
    // The boundaries keep a stray end tag inside a cell from closing an element outside the table.
    if (isOneOf(name, {"td", "th", "tr", "thead", "tbody", "tfoot"}))
        index = find(name, {"table"});
    else if (name == QLatin1String("table"))
        index = find(name, {});
    else if (name == QLatin1String("li"))
        index = find(name, {"ul", "ol", "dir", "menu", "table", "td", "th"});
    else
        index = find(name, {"table", "td", "th", "caption"});
    if (index > 0)
        popTo(index);
}

void THtmlBlockTracker::endInline(const QString& name)
{
    // Stops at the nearest block: an inline end tag does not close anything across a block's edge.
    for (int i = int(m_stack.size()) - 1; i > 0 && m_stack[i].kind == Kind::Inline; --i) {
        if (m_stack[i].name == name) {
            popTo(i);
            return;
        }
    }
}

void THtmlBlockTracker::inlineContent(bool visible)
{
    RFrame& block = m_stack[nearestBlock()];
    // Text directly in a table or row, or in a paragraph, gets no block, and neither does content
    // ahead of the container's first block.
    if (m_anonymousDepth < 0 && m_pendingAt < 0 && block.kind == Kind::Container && block.afterBlock) {
        m_pendingAt = int(m_out.size());
        m_pendingDepth = int(m_stack.size());
    }
    if (visible && m_pendingAt >= 0) {
        // After "<p>a</p><b>" a picture puts the div before the <b>, not before the picture, so
        // the tags nest properly.
        m_out.insert(m_pendingAt, QLatin1String("<div>"));
        m_anonymousDepth = m_pendingDepth;
        m_pendingAt = -1;
        block.afterBlock = false;
    }
}

// Ends the added block; the inline elements opened inside it end with it.
void THtmlBlockTracker::closeAnonymous()
{
    if (m_anonymousDepth < 0)
        return;
    m_out += QLatin1String("</div>");
    // Inline elements opened inside the div are forgotten here; their later end tags find no entry
    // and change nothing.
    m_stack.resize(m_anonymousDepth);
    m_anonymousDepth = -1;
    m_stack[nearestBlock()].afterBlock = true;
}

// Ends the element at index and everything opened inside it.
void THtmlBlockTracker::popTo(int index)
{
    // A <b> opened inside the div sits at or above m_anonymousDepth, so its end leaves the div
    // open; one opened before the div closes it first.
    if (m_anonymousDepth > index)
        closeAnonymous();
    // The pending run lay inside the element now ending and showed nothing, so it needs no block.
    if (m_pendingAt >= 0 && m_pendingDepth > index)
        m_pendingAt = -1;
    const bool block = m_stack[index].kind != Kind::Inline;
    m_stack.resize(index);
    // Read after the resize, so the mark goes to the parent and not to the element just ended.
    if (block)
        m_stack[nearestBlock()].afterBlock = true;
}

// The nearest open element of that name above the first boundary, or -1.
int THtmlBlockTracker::find(const QString& name, std::initializer_list<const char*> boundaries) const
{
    for (int i = int(m_stack.size()) - 1; i > 0; --i) {
        if (m_stack[i].name == name)
            return i;
        if (isOneOf(m_stack[i].name, boundaries))
            return -1;
    }
    return -1;
}

// The outermost open element of any of the names above the first boundary, or -1.
int THtmlBlockTracker::findAny(std::initializer_list<const char*> names,
                               std::initializer_list<const char*> boundaries) const
{
    // Keeps searching after a match, so with a td inside a tr the tr is returned and both are
    // popped.
    int found = -1;
    for (int i = int(m_stack.size()) - 1; i > 0; --i) {
        if (isOneOf(m_stack[i].name, boundaries))
            break;
        if (isOneOf(m_stack[i].name, names))
            found = i;
    }
    return found;
}

int THtmlBlockTracker::nearestBlock() const
{
    int i = int(m_stack.size()) - 1;
    while (i > 0 && m_stack[i].kind == Kind::Inline)
        --i;
    return i;
}

}  // namespace discbook
