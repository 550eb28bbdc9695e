/*
 * Walks HTML text tag by tag without building a tree, and holds the helpers that turn attribute
 * text into plain strings and back. A single cursor, m_pos, drives it: next() looks for the
 * following tag from there, readTag() parses it and leaves the cursor just past its end. Elements
 * whose content is not markup need skipRawText() right after their opening tag, or next() would
 * report tags found inside them. Broken markup is never an error; whatever lacks its end runs to
 * the end of the text.
 */
#include "THtmlTagScanner.h"

#include <QHash>

namespace discbook {

namespace {

// The no-break space is left out on purpose, so it does not end a name or an unquoted value;
// collapseWhitespace() adds it for itself.
bool isSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
        || c == QLatin1Char('\f');
}

bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Built once, on first use. Names are matched with their case, so "&AMP;" is not found, and a
// value is a single UTF-16 unit.
const QHash<QString, char16_t>& namedEntities()
{
    static const QHash<QString, char16_t> table = {
        {QStringLiteral("amp"), u'&'},     {QStringLiteral("lt"), u'<'},      {QStringLiteral("gt"), u'>'},
        {QStringLiteral("quot"), u'"'},    {QStringLiteral("apos"), u'\''},   {QStringLiteral("nbsp"), 0x00A0},
        {QStringLiteral("copy"), 0x00A9},  {QStringLiteral("reg"), 0x00AE},   {QStringLiteral("laquo"), 0x00AB},
        {QStringLiteral("raquo"), 0x00BB}, {QStringLiteral("ndash"), 0x2013}, {QStringLiteral("mdash"), 0x2014},
        {QStringLiteral("hellip"), 0x2026}, {QStringLiteral("deg"), 0x00B0},  {QStringLiteral("middot"), 0x00B7},
        {QStringLiteral("bull"), 0x2022},  {QStringLiteral("trade"), 0x2122}, {QStringLiteral("sect"), 0x00A7},
        {QStringLiteral("plusmn"), 0x00B1}, {QStringLiteral("times"), 0x00D7}, {QStringLiteral("shy"), 0x00AD},
    };
    return table;
}

}  // namespace

// The first of several attributes with the same name wins. readTag() stores names in lower case
// and the comparison is exact, so ask in lower case. The pointer leads into this tag's list and
// does not outlive the tag being filled again by next().
const RHtmlAttribute* RHtmlTag::attribute(QLatin1String attributeName) const
{
    for (const RHtmlAttribute& a : attributes)
        if (a.name == attributeName)
            return &a;
    return nullptr;
}

const RHtmlAttribute* RHtmlTag::attribute(QStringView attributeName) const
{
    for (const RHtmlAttribute& a : attributes)
        if (a.name == attributeName)
            return &a;
    return nullptr;
}

// An absent attribute and one without a value both give an empty string; use attribute() where
// mere presence counts, as for noshade.
QString RHtmlTag::value(QLatin1String attributeName) const
{
    const RHtmlAttribute* a = attribute(attributeName);
    return a ? a->value : QString();
}

bool THtmlTagScanner::next(RHtmlTag& tag)
{
    const int length = int(m_html.size());
    while (m_pos < length) {
        const int lt = int(m_html.indexOf(QLatin1Char('<'), m_pos));
        if (lt < 0) {
            m_pos = length;
            return false;
        }
        // Comments have to be tested before the "<!" case below, which would stop at the first '>'
        // inside the comment and then report the tags that follow it there.
        if (m_html.mid(lt, 4) == QLatin1String("<!--")) {
            const int close = int(m_html.indexOf(QLatin1String("-->"), lt + 4));
            m_pos = close < 0 ? length : close + 3;
            continue;
        }
        const QChar after = lt + 1 < length ? m_html[lt + 1] : QChar();
        if (after == QLatin1Char('!') || after == QLatin1Char('?')) {
            const int close = int(m_html.indexOf(QLatin1Char('>'), lt));
            m_pos = close < 0 ? length : close + 1;
            continue;
        }
        const bool closing = after == QLatin1Char('/');
        const QChar first = closing ? (lt + 2 < length ? m_html[lt + 2] : QChar()) : after;
        // A '<' with no letter after it, as in "a < b" or "<3", is plain text. The search resumes
        // one character on, so a real tag right behind it is still found.
        if (!isNameStart(first)) {
            m_pos = lt + 1;
            continue;
        }
        if (readTag(lt, tag))
            return true;
    }
    return false;
}

// Expects start at a '<' that next() has already seen followed by a letter, or by '/' and a
// letter; the unchecked read of the next character relies on that. Offsets in the tag refer to the
// source text, and end is one past the '>'.
bool THtmlTagScanner::readTag(int start, RHtmlTag& tag)
{
    const int length = int(m_html.size());
    tag = RHtmlTag();
    tag.begin = start;
    int i = start + 1;
    if (m_html[i] == QLatin1Char('/')) {
        tag.closing = true;
        ++i;
    }
    const int nameBegin = i;
    while (i < length && !isSpace(m_html[i]) && m_html[i] != QLatin1Char('>') && m_html[i] != QLatin1Char('/'))
        ++i;
    tag.name = m_html.mid(nameBegin, i - nameBegin).toLower();

    while (i < length) {
        while (i < length && (isSpace(m_html[i]) || m_html[i] == QLatin1Char('/'))) {
            // Only a '/' directly before '>' counts. In <a href=x/> the slash belongs to the
            // unquoted value, which becomes "x/", and the tag is not self-closing.
            if (m_html[i] == QLatin1Char('/') && i + 1 < length && m_html[i + 1] == QLatin1Char('>'))
                tag.selfClosing = true;
            ++i;
        }
        if (i >= length || m_html[i] == QLatin1Char('>'))
            break;
        RHtmlAttribute attribute;
        const int attrBegin = i;
        while (i < length && !isSpace(m_html[i]) && m_html[i] != QLatin1Char('>') && m_html[i] != QLatin1Char('=')
               && !(m_html[i] == QLatin1Char('/') && i > attrBegin))
            ++i;
        attribute.name = m_html.mid(attrBegin, i - attrBegin).toLower();
        attribute.nameBegin = attrBegin;
        // Looks ahead with j so that "name = value" is accepted. When no '=' follows, i stays at
        // the end of the name and the next word is read as an attribute of its own.
        int j = i;
        while (j < length && isSpace(m_html[j]))
            ++j;
        if (j < length && m_html[j] == QLatin1Char('=')) {
            ++j;
            while (j < length && isSpace(m_html[j]))
                ++j;
            // The span covers the value as written, quotes included, whereas value holds it
            // decoded and without quotes. An attribute with no '=' gets no span.
            attribute.spanBegin = j;
            if (j < length && (m_html[j] == QLatin1Char('"') || m_html[j] == QLatin1Char('\''))) {
                const QChar quote = m_html[j];
                const int close = int(m_html.indexOf(quote, j + 1));
                // A '>' inside quotes does not end the tag. Without a closing quote the value
                // takes the rest of the text, and the tag ends there too.
                const int valueEnd = close < 0 ? length : close;
                attribute.value = decodeEntities(QStringView(m_html).mid(j + 1, valueEnd - j - 1));
                i = close < 0 ? length : close + 1;
            } else {
                int k = j;
                while (k < length && !isSpace(m_html[k]) && m_html[k] != QLatin1Char('>'))
                    ++k;
                attribute.value = decodeEntities(QStringView(m_html).mid(j, k - j));
                i = k;
            }
            attribute.spanEnd = i;
        }
        // A stray '=' with no name before it yields an empty name; its value has been consumed, so
        // the loop moves on, but nothing is recorded.
        if (!attribute.name.isEmpty())
            tag.attributes.append(attribute);
    }
    tag.end = i < length ? i + 1 : length;
    m_pos = tag.end;
    return true;
}

// Returns the offset where the closing tag begins, so the raw content lies between the old cursor
// and the result, and moves the cursor past that tag's '>'. With no closing tag, both become the
// text's length.
int THtmlTagScanner::skipRawText(const QString& elementName)
{
    const QString closing = QLatin1String("</") + elementName;
    const int length = int(m_html.size());
    int from = m_pos;
    while (true) {
        const int found = int(m_html.indexOf(closing, from, Qt::CaseInsensitive));
        if (found < 0) {
            m_pos = length;
            return length;
        }
        const int after = found + int(closing.size());
        // The name must end here: when skipping "script", "</scripts>" is passed over and the
        // search goes on.
        if (after >= length || !m_html[after].isLetterOrNumber()) {
            const int close = int(m_html.indexOf(QLatin1Char('>'), after));
            m_pos = close < 0 ? length : close + 1;
            return found;
        }
        from = after;
    }
}

QString THtmlTagScanner::decodeEntities(QStringView text)
{
    if (!text.contains(QLatin1Char('&')))
        return text.toString();
    QString out;
    out.reserve(text.size());
    const int length = int(text.size());
    for (int i = 0; i < length; ++i) {
        if (text[i] != QLatin1Char('&')) {
            out.append(text[i]);
            continue;
        }
        int end = i + 1;
        // Looks at no more than ten characters after the '&', so a lone ampersand cannot cause a
        // long scan. White space or another '&' also ends the candidate.
        while (end < length && end - i <= 10 && text[end] != QLatin1Char(';') && !isSpace(text[end])
               && text[end] != QLatin1Char('&'))
            ++end;
        const QStringView body = text.mid(i + 1, end - i - 1);
        const bool terminated = end < length && text[end] == QLatin1Char(';');
        char32_t code = 0;
        if (body.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            const bool hex = body.size() > 1 && (body[1] == QLatin1Char('x') || body[1] == QLatin1Char('X'));
            const uint value = hex ? body.mid(2).toUInt(&ok, 16) : body.mid(1).toUInt(&ok, 10);
            if (ok && value > 0 && value <= 0x10FFFF)
                code = value;
        } else {
            const auto it = namedEntities().constFind(body.toString());
            if (it != namedEntities().constEnd())
                code = *it;
        }
        // Zero means nothing was recognised, which includes "&#0;". Only the '&' is copied and the
        // following characters are then read normally, so a query such as "?a=1&b=2" survives
        // unchanged.
        if (code == 0) {
            out.append(text[i]);
            continue;
        }
        out.append(QString::fromUcs4(&code, 1));
        // The loop's own increment steps over the last character consumed. For "&amp;" at 0, i
        // becomes 4, the semicolon; for "&amp x" it becomes 3, so the space is kept.
        i = terminated ? end : end - 1;
    }
    return out;
}

QString THtmlTagScanner::collapseWhitespace(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (const QChar c : text) {
        if (isSpace(c) || c == QChar(0x00A0)) {
            // A space is only noted here and written before the next visible character. Leading
            // white space is dropped because out is still empty, trailing because nothing follows:
            // " a \n b " gives "a b".
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (pendingSpace)
            out.append(QLatin1Char(' '));
        pendingSpace = false;
        out.append(c);
    }
    return out;
}

QString THtmlTagScanner::quoteAttribute(const QString& value)
{
    QString escaped = value;
    // The ampersand goes first, or those of the entities added below would be escaped again. A '>'
    // can stay, since readTag() does not end a tag inside quotes; a"b&c becomes "a&quot;b&amp;c",
    // which decodeEntities() turns back.
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

}  // namespace discbook
