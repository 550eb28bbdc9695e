#include "TTopicTrails.h"

#include "TCodePage.h"

namespace discbook {

int TTopicTrails::IndexHolding(const QByteArray& text) const
{
    for (int i = 0; i < m_trails.size(); ++i)
        if (m_trails[i].contains(text))
            return i;
    return -1;
}

void TTopicTrails::SelectTopic(const QByteArray& page)
{
    const int found = IndexHolding(page);
    if (found >= 0) {
        m_current = found;
        return;
    }
    m_trails.append(page);
    m_current = int(m_trails.size()) - 1;
}

void TTopicTrails::Follow(const QByteArray& path)
{
    if (m_trails.isEmpty())
        return;
    // Pages are added in small letters: a page reached by a link written with capitals
    // is found again in that form too, or going back to it would light another topic.
    int found = IndexHolding(path);
    if (found < 0)
        found = IndexHolding(TCodePage::lowerCase(path));
    if (found >= 0) {
        m_current = found;
        return;
    }
    // Before the first topic the trails exist only through SelectTopic, so a current
    // trail is always there; the check keeps a stray call harmless.
    if (m_current < 0 || m_current >= m_trails.size())
        return;
    m_trails[m_current] += "; " + TCodePage::lowerCase(path);
}

QByteArray TTopicTrails::CurrentTopicPage() const
{
    if (m_current < 0 || m_current >= m_trails.size())
        return QByteArray();
    const QByteArray& trail = m_trails[m_current];
    const int semicolon = trail.indexOf(';');
    return (semicolon < 0 ? trail : trail.left(semicolon)).trimmed();
}

}  // namespace discbook
