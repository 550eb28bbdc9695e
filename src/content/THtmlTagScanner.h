#pragma once
#include <QList>
#include <QString>
#include <QStringView>

namespace discbook {

// One attribute of a tag: the name lower-cased, the value with its entities decoded, and
// where the value was written (quotes included) so that it can be replaced in place.
struct RHtmlAttribute {
    QString name;
    QString value;
    int nameBegin = -1;
    int spanBegin = -1;  // -1: written without a value
    int spanEnd = -1;
};

// A start or end tag: its span in the source, its name lower-cased, its attributes.
struct RHtmlTag {
    int begin = 0;
    int end = 0;  // one past '>'
    QString name;
    bool closing = false;
    bool selfClosing = false;
    QList<RHtmlAttribute> attributes;

    const RHtmlAttribute* attribute(QLatin1String attributeName) const;
    const RHtmlAttribute* attribute(QStringView attributeName) const;
    QString value(QLatin1String attributeName) const;
};

// A forgiving scanner over the tags of an HTML text, as browsers of the pages' time read
// them: comments, declarations and processing instructions are stepped over, a '<' that
// starts no tag is text, an unterminated tag runs to the end.
class THtmlTagScanner {
public:
    explicit THtmlTagScanner(const QString& html) : m_html(html) {}
    THtmlTagScanner(const THtmlTagScanner&) = delete;
    THtmlTagScanner& operator=(const THtmlTagScanner&) = delete;

    // The next tag from the position; false at the end of the text.
    bool next(RHtmlTag& tag);
    // The position where scanning continues.
    int position() const { return m_pos; }
    void setPosition(int position) { m_pos = position; }
    // Skips the raw text of an element such as <script> or <style>: returns where its end
    // tag begins (or the text's length) and continues after that end tag.
    int skipRawText(const QString& elementName);

    // Character references (&amp; &#1071; &#x42F; and the common named ones) decoded.
    static QString decodeEntities(QStringView text);
    // Runs of white space as one space, trimmed.
    static QString collapseWhitespace(QStringView text);
    // The value escaped for a double-quoted attribute.
    static QString quoteAttribute(const QString& value);

private:
    bool readTag(int start, RHtmlTag& tag);

    const QString& m_html;
    int m_pos = 0;
};

}  // namespace discbook
