/*
 * Keeps decoded pictures in a QCache that drops the least recently used ones when their summed
 * cost passes the bound. Look-up and storing both go through keyOf, so one path in different
 * spellings reaches one entry.
 */
#include "TPictureCache.h"

#include <QCoreApplication>

#include "TCodePage.h"

namespace discbook {

namespace {

qint64 bytesOf(const QPixmap& picture)
{
    // Width times height times bits per pixel, over 8: 100 x 50 at 32 bits costs 20000. The floor
    // of 1 keeps a tiny picture from counting as free.
    return qMax<qint64>(1, qint64(picture.width()) * picture.height() * qMax(1, picture.depth()) / 8);
}

}  // namespace

TPictureCache::TPictureCache(qint64 maxBytes) : m_cache(qMax<qint64>(0, maxBytes)) {}

TPictureCache& TPictureCache::shared()
{
    static TPictureCache cache;
    static const bool registered = [] {
        // Pixmaps must not outlive the application object.
        qAddPostRoutine([] { cache.clear(); });
        return true;
    }();
    Q_UNUSED(registered);
    return cache;
}

QPixmap TPictureCache::find(const QByteArray& dosPath)
{
    if (const QPixmap* picture = m_cache.object(keyOf(dosPath))) {
        ++m_hits;
        return *picture;
    }
    ++m_misses;
    return QPixmap();
}

void TPictureCache::insert(const QByteArray& dosPath, const QPixmap& picture)
{
    if (picture.isNull())
        return;
    const qint64 cost = bytesOf(picture);
    // QCache would delete an object dearer than the whole bound, so the copy is not even made.
    if (cost > m_cache.maxCost())
        return;
    // The cache owns the new pixmap and deletes it on eviction, which is why find returns a copy
    // and not the pointer.
    m_cache.insert(keyOf(dosPath), new QPixmap(picture), cost);
}

void TPictureCache::clear()
{
    m_cache.clear();
}

void TPictureCache::setMaxBytes(qint64 maxBytes)
{
    m_cache.setMaxCost(qMax<qint64>(0, maxBytes));
}

void TPictureCache::resetCounters()
{
    m_hits = 0;
    m_misses = 0;
}

QByteArray TPictureCache::keyOf(const QByteArray& dosPath)
{
    QByteArray key = TCodePage::upperCase(dosPath);
    key.replace('/', '\\');
    return key;
}

}  // namespace discbook
