/*
 * Laid-out views sit in a list with the newest first, each beside its key, a stamp of its file and
 * a memory estimate. put adds at the front and trims from the back. take removes the entry and
 * hands the view over, so a page stays cached only if it is put again after use.
 */
#include "TPageCache.h"

#include <QFileInfo>

#include "TDosPathSpace.h"
#include "THtmlTextView.h"
#include "TPackedContainer.h"
#include "TPictureCache.h"

namespace discbook {

bool TPageCache::RFileStamp::operator==(const RFileStamp& other) const
{
    return inContainer == other.inContainer && size == other.size && modified == other.modified;
}

TPageCache::TPageCache(int maxPages, qint64 maxBytes) : m_maxPages(maxPages), m_maxBytes(maxBytes) {}

TPageCache::~TPageCache()
{
    clear();
}

TPageCache::RFileStamp TPageCache::stampOf(const QByteArray& path)
{
    // Container stamps leave size and modified at their defaults, so two of them compare equal and
    // none equals a disk stamp.
    RFileStamp stamp;
    // The container is read before the disk, and what it holds never changes.
    if (FindContainerFile(path) >= 0) {
        stamp.inContainer = true;
        return stamp;
    }
    const QFileInfo info(TDosPathSpace::toNative(path));
    stamp.size = info.size();
    stamp.modified = info.lastModified();
    return stamp;
}

int TPageCache::indexOf(const QByteArray& key) const
{
    for (int i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].key == key)
            return i;
    return -1;
}

void TPageCache::put(const QByteArray& path, THtmlTextView* view)
{
    if (!view)
        return;
    const QByteArray key = TPictureCache::keyOf(path);
    const int old = indexOf(key);
    // The same view put again must only leave the list: drop would schedule the deletion of the
    // view about to be stored.
    if (old >= 0 && m_pages[old].view != view)
        drop(old);
    else if (old >= 0)
        m_pages.removeAt(old);
    m_pages.prepend({key, view, stampOf(path), view->memoryEstimate()});
    trim();
}

THtmlTextView* TPageCache::take(const QByteArray& path)
{
    const int index = indexOf(TPictureCache::keyOf(path));
    if (index < 0)
        return nullptr;
    if (!(m_pages[index].stamp == stampOf(path))) {
        drop(index);
        return nullptr;
    }
    THtmlTextView* view = m_pages[index].view;
    m_pages.removeAt(index);
    return view;
}

bool TPageCache::contains(const QByteArray& path) const
{
    // No stamp is compared here, so take may still return null after this says true.
    return indexOf(TPictureCache::keyOf(path)) >= 0;
}

void TPageCache::clear()
{
    while (!m_pages.isEmpty())
        drop(0);
}

void TPageCache::setLimits(int maxPages, qint64 maxBytes)
{
    m_maxPages = qMax(0, maxPages);
    m_maxBytes = qMax<qint64>(0, maxBytes);
    trim();
}

qint64 TPageCache::usedBytes() const
{
    qint64 total = 0;
    for (const RPage& page : m_pages)
        total += page.bytes;
    return total;
}

void TPageCache::drop(int index)
{
    m_pages[index].view->deleteLater();
    m_pages.removeAt(index);
}

void TPageCache::trim()
{
    // Three pages of 30 MB under a 64 MB bound make 90, so the oldest goes and 60 stay. A single
    // page over the bound goes too, even the one put has just added.
    while (!m_pages.isEmpty() && (m_pages.size() > m_maxPages || usedBytes() > m_maxBytes))
        drop(int(m_pages.size()) - 1);
}

}  // namespace discbook
