#pragma once
#include <QList>
#include <QString>
#include <QStringView>
#include <initializer_list>

namespace discbook {

struct RHtmlTag;

// Follows the block structure of a page while it is written out and gives inline content
// that stands between blocks a block of its own, as browsers do: a picture or a line of
// text after a closed paragraph, a table or a heading, directly in the body, a cell, a
// division, a centred part, a quotation or a list item, is wrapped in a <div>. Qt's rich
// text would otherwise put a picture on the previous paragraph's last line and drop the
// indent of text that follows a paragraph in a quotation.
//
// The tracker is told of every tag and every run of text just before they are written to
// the output, and writes the opening and closing of the blocks it adds into that output.
class THtmlBlockTracker {
public:
    explicit THtmlBlockTracker(QString& out);
    THtmlBlockTracker(const THtmlBlockTracker&) = delete;
    THtmlBlockTracker& operator=(const THtmlBlockTracker&) = delete;

    // A start or end tag is about to be written.
    void tag(const RHtmlTag& tag);
    // Text between tags (comments included) is about to be written.
    void text(QStringView text);
    // The end of the page: an added block still open is closed.
    void finish();

private:
    enum class Kind {
        Container,  // holds blocks and inline content: body, div, center, blockquote, li, td
        Paragraph,  // holds inline content only and ends at the next block: p, h1, pre
        Structure,  // table, tr and sections, whose text browsers move out
        Inline,     // b, font, a, span ...
    };
    struct RFrame {
        QString name;
        Kind kind;
        bool afterBlock = false;  // a block of this container has ended since its last inline run
    };

    void startBlock(const QString& name);
    void endBlock(const QString& name);
    void endInline(const QString& name);
    void inlineContent(bool visible);
    void closeAnonymous();
    void popTo(int index);
    int find(const QString& name, std::initializer_list<const char*> boundaries) const;
    int findAny(std::initializer_list<const char*> names, std::initializer_list<const char*> boundaries) const;
    int nearestBlock() const;

    QString& m_out;
    QList<RFrame> m_stack;
    int m_pendingAt = -1;     // where an inline run after a block began in the output
    int m_pendingDepth = -1;  // stack size at that point
    int m_anonymousDepth = -1;  // stack size where the open added block sits, -1 when none
};

}  // namespace discbook
