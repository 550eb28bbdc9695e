#include "TPageScanner.h"

#include "THtmlViewer.h"

namespace discbook {

TPageScanner::TPageScanner() : m_viewer(std::make_unique<THtmlViewer>())
{
    m_viewer->setHistoryLimit(1);
    m_viewer->setPictureCache(nullptr);
    m_viewer->setUnderlineLinks(false);
    m_viewer->setShowPictures(false);
    // A scan never goes back to a page: keeping none lets the one view take every page,
    // and a view never laid out at a width lays out nothing.
    m_viewer->setKeptPagesLimits(0, 0);
}

TPageScanner::~TPageScanner() = default;

bool TPageScanner::PageHolds(const QByteArray& page, const QString& text, bool caseSensitive)
{
    try {
        m_viewer->loadFromFile(page);
    } catch (const std::exception&) {
        return false;
    }
    m_viewer->setCaretPosition(0);
    return m_viewer->findText(text, caseSensitive);
}

QString TPageScanner::Title() const
{
    return m_viewer->documentTitle();
}

}  // namespace discbook
