#pragma once
#include <QByteArray>
#include <QString>

namespace discbook {

// A page's text as the viewer's find sees it: the bytes decoded and pre-passed as for a page
// shown, laid into a rich-text document without pictures or layout. Frame sets and pictures
// hold no text of their own.
struct RPageText {
    bool read = false;  // false when the page cannot be opened
    QString text;       // lines separated by "\n"
    QString title;      // the <title>, as the viewer keeps it
};

class TPageText {
public:
    static RPageText Read(const QByteArray& dosPath);
    // Whether text holds needle the way the viewer's find matches (within one block).
    static bool Contains(const QString& text, const QString& needle, bool caseSensitive);

    TPageText() = delete;
};

}  // namespace discbook
