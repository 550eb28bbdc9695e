#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>

namespace discbook {

class THtmlTextView;

// The pages a viewer showed last, each kept in the view that laid it out, hidden, so that
// showing one again costs neither parsing nor layout. Bounded by a number of pages and by
// an estimate of their memory; the oldest page goes first. The cache owns the views it
// holds and frees them later than at once, since one may be the sender of the very event
// that evicts it.
class TPageCache {
public:
    static constexpr int kDefaultPages = 12;  // the history's ten, the next chapter, the hovered link
    static constexpr qint64 kDefaultBytes = 64ll * 1024 * 1024;

    explicit TPageCache(int maxPages = kDefaultPages, qint64 maxBytes = kDefaultBytes);
    ~TPageCache();
    TPageCache(const TPageCache&) = delete;
    TPageCache& operator=(const TPageCache&) = delete;

    // Keeps a hidden view that shows the page at path as the newest page, in place of one
    // kept for that path before; older pages go beyond the bounds. A page larger than the
    // whole bound is not kept.
    void put(const QByteArray& path, THtmlTextView* view);
    // The view of the page, given back to the caller, or null. A page whose file changed on
    // the disk since it was read is dropped instead.
    THtmlTextView* take(const QByteArray& path);
    bool contains(const QByteArray& path) const;
    // Frees every page (the display settings or the width changed).
    void clear();

    void setLimits(int maxPages, qint64 maxBytes);
    // False when the limits let no page be kept.
    bool keepsAny() const { return m_maxPages > 0 && m_maxBytes > 0; }
    int maxPages() const { return m_maxPages; }
    qint64 maxBytes() const { return m_maxBytes; }
    int count() const { return int(m_pages.size()); }
    qint64 usedBytes() const;

private:
    // What the page's file was when it was read: entries of the container never change, a
    // disk file is known by its size and time.
    struct RFileStamp {
        bool inContainer = false;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const RFileStamp& other) const;
    };
    struct RPage {
        QByteArray key;
        THtmlTextView* view;
        RFileStamp stamp;
        qint64 bytes;
    };

    static RFileStamp stampOf(const QByteArray& path);
    int indexOf(const QByteArray& key) const;
    void drop(int index);
    void trim();

    QList<RPage> m_pages;  // newest first
    int m_maxPages;
    qint64 m_maxBytes;
};

}  // namespace discbook
