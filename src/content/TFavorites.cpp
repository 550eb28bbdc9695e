/*
 * Keeps the list of favourite pages in step with the settings store and the favourites menu.
 * Construction loads the stored values and adds them to the menu; AddFavorite then changes list
 * and menu together, and destruction writes the list back. A favourite's index is its place in the
 * list and the number in its value name, so removing one renumbers those after it at the next
 * Store.
 */
#include "TFavorites.h"

#include <algorithm>

#include "foundation/TCodePage.h"
#include "foundation/TProcessPaths.h"

namespace discbook {

namespace {

// The text of count characters from a 1-based position, the way the stored values were
// always cut: a position before the start reads from the start, a count of zero or less
// gives nothing.
QByteArray cut(const QByteArray& text, qsizetype position, qsizetype count)
{
    if (count <= 0)
        return {};
    position = std::max<qsizetype>(position, 1);
    return text.mid(position - 1, count);
}

}  // namespace

// The host's addPopupItem is called during construction, so the menu behind it must already accept
// items.
THtmlFavorite::THtmlFavorite(QObject* owner, RFavoriteHost host)
    : THtmlFavorite(owner, std::move(host), TSettingsStore(ProcessPaths().bookTitle))
{
}

THtmlFavorite::THtmlFavorite(QObject* owner, RFavoriteHost host, TSettingsStore store)
    : QObject(owner), m_host(std::move(host)), m_store(std::move(store))
{
    Load();
}

THtmlFavorite::~THtmlFavorite()
{
    Store();
}

QByteArray THtmlFavorite::ValueName(int index)
{
    return "Favorite" + QByteArray::number(index);
}

RFavoriteCaption THtmlFavorite::ParseValue(const QByteArray& value)
{
    // For "{A}htmlpos=x=0" open is 1 and close is 3, giving the caption "A" and the rest from
    // position 4 as the command. Without braces both are 0, so the caption is empty and the whole
    // value is the command.
    const qsizetype open = value.indexOf('{') + 1;  // 1-based, 0 when missing
    const qsizetype close = value.indexOf('}') + 1;
    return RFavoriteCaption{cut(value, open + 1, close - open - 1), cut(value, close + 1, value.size())};
}

QByteArray THtmlFavorite::FormatValue(const RFavoriteCaption& favorite)
{
    return "{" + favorite.caption + "}" + favorite.command;
}

void THtmlFavorite::Load()
{
    for (int n = 0; n < kMaxFavorites; ++n) {
        // A missing value, or one of another type, counts as empty.
        const QByteArray value = m_store.readString(ValueName(n)).value_or(QByteArray());
        // Gaps in the numbering are skipped and the list closes up.
        if (!value.isEmpty())
            m_favorites.push_back(ParseValue(value));
    }
    if (m_host.addPopupItem)
        for (const RFavoriteCaption& favorite : m_favorites)
            m_host.addPopupItem(favorite.caption, favorite.command);
}

void THtmlFavorite::Store()
{
    // A value that cannot be written is skipped; the others still are.
    for (size_t i = 0; i < m_favorites.size(); ++i)
        m_store.writeString(ValueName(int(i)), FormatValue(m_favorites[i]));
    // Without this, values left from a longer list would come back as favourites at the next Load.
    for (int n = int(m_favorites.size()); n < kMaxFavorites; ++n)
        m_store.deleteValue(ValueName(n));
}

void THtmlFavorite::AddFavorite()
{
    if (!m_host.htmlFrameExists || !m_host.htmlFrameExists() || !m_host.currentTitle)
        return;
    // Only the title decides what is a duplicate; the path and scroll position are not compared.
    const QByteArray title = m_host.currentTitle();
    for (const RFavoriteCaption& favorite : m_favorites)
        if (TCodePage::equalsNoCase(favorite.caption, title))
            return;

    const QByteArray path = m_host.currentPath ? m_host.currentPath() : QByteArray();
    const int position = m_host.currentScrollPosition ? m_host.currentScrollPosition() : 0;
    const RFavoriteCaption added{title, "htmlpos=" + path + "=" + QByteArray::number(position)};

    // Dropping the oldest moves each remaining favourite down one index, so the existing menu
    // items are rewritten by index and none is added.
    if (int(m_favorites.size()) >= kMaxFavorites) {
        m_favorites.erase(m_favorites.begin());
        m_favorites.push_back(added);
        if (m_host.setPopupItem)
            for (size_t i = 0; i < m_favorites.size(); ++i)
                m_host.setPopupItem(m_favorites[i].caption, m_favorites[i].command, int(i));
        return;
    }
    m_favorites.push_back(added);
    if (m_host.addPopupItem)
        m_host.addPopupItem(added.caption, added.command);
}

void THtmlFavorite::DeleteFavorite(int index)
{
    if (index < 0 || index >= int(m_favorites.size()))
        return;
    // Only the list changes here: the menu is not told, and the stored values follow at the next
    // Store.
    m_favorites.erase(m_favorites.begin() + index);
}

}  // namespace discbook
