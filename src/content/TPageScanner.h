#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

namespace discbook {

class THtmlViewer;

// What a page scan loads each page into: a hidden viewer without history, picture cache,
// link underlining or pictures, so a page is found as the reader's find would find it.
class TPageScanner {
public:
    TPageScanner();
    ~TPageScanner();
    TPageScanner(const TPageScanner&) = delete;
    TPageScanner& operator=(const TPageScanner&) = delete;

    // Loads page (one that fails to load holds nothing) and searches it from the top.
    bool PageHolds(const QByteArray& page, const QString& text, bool caseSensitive);
    // The title of the page loaded last.
    QString Title() const;

private:
    std::unique_ptr<THtmlViewer> m_viewer;
};

}  // namespace discbook
