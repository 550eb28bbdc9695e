#pragma once
#include <QByteArray>
#include <QList>

namespace discbook {

// The topic trails of one viewer: per topic, the page an "html" command named followed by
// "; " and every page reached from it in small letters. They map a page shown back to the
// command that opened its topic, so back and forward can light the right switch.
class TTopicTrails {
public:
    // SelectTopic: the first trail holding page (case-sensitive) becomes current, else
    // page starts a new trail.
    void SelectTopic(const QByteArray& page);
    // A page the viewer shows: the first trail holding it (as written, else in small
    // letters) becomes current; else it is added, in small letters, to the current trail.
    // Nothing happens without trails.
    void Follow(const QByteArray& path);
    // The current trail up to its first ";", trimmed: the page of the topic.
    QByteArray CurrentTopicPage() const;

    bool IsEmpty() const { return m_trails.isEmpty(); }
    int Count() const { return int(m_trails.size()); }
    const QByteArray& Trail(int index) const { return m_trails[index]; }
    // Index of the current trail, −1 before the first topic.
    int Current() const { return m_current; }

private:
    int IndexHolding(const QByteArray& text) const;

    QList<QByteArray> m_trails;
    int m_current = -1;
};

}  // namespace discbook
