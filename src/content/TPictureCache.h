#pragma once
#include <QByteArray>
#include <QCache>
#include <QPixmap>

namespace discbook {

// Decoded pictures kept across documents, keyed by DOS path (compared the way the
// container compares names) and bounded by their pixel bytes. A book's pages share
// their headings, buttons and photos; decoding them once per run saves most of the
// time of a page change.
class TPictureCache {
public:
    explicit TPictureCache(qint64 maxBytes = kDefaultMaxBytes);
    TPictureCache(const TPictureCache&) = delete;
    TPictureCache& operator=(const TPictureCache&) = delete;

    static constexpr qint64 kDefaultMaxBytes = 64ll * 1024 * 1024;

    // The cache all viewers of the process share.
    static TPictureCache& shared();

    // The picture, or a null pixmap when it is not held.
    QPixmap find(const QByteArray& dosPath);
    // Keeps the picture unless it alone exceeds the bound; older pictures make room.
    void insert(const QByteArray& dosPath, const QPixmap& picture);
    void clear();

    void setMaxBytes(qint64 maxBytes);
    qint64 maxBytes() const { return m_cache.maxCost(); }
    qint64 usedBytes() const { return m_cache.totalCost(); }
    int count() const { return int(m_cache.count()); }
    // Look-ups answered and missed since creation (or since resetCounters).
    qint64 hits() const { return m_hits; }
    qint64 misses() const { return m_misses; }
    void resetCounters();

    // The key of a path: slashes as backslashes, letters upper-cased (Latin and Cyrillic).
    static QByteArray keyOf(const QByteArray& dosPath);

private:
    QCache<QByteArray, QPixmap> m_cache;
    qint64 m_hits = 0;
    qint64 m_misses = 0;
};

}  // namespace discbook
