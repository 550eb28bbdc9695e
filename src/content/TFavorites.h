#pragma once
#include <QByteArray>
#include <QObject>
#include <functional>
#include <vector>

#include "foundation/TSettingsStore.h"

namespace discbook {

// One favourite: the page's title when it was added, and the popup command that reopens it,
// "htmlpos=" + page path + "=" + vertical scroll position in pixels.
struct RFavoriteCaption {
    QByteArray caption;
    QByteArray command;
};

// The favourites, oldest first.
using TDynamicFavoriteCaption = std::vector<RFavoriteCaption>;

// What the favourites ask of the window around them: the favourites menu (popup type −3)
// and the page shown. An unset query reads as "no page" and an unset action does nothing.
struct RFavoriteHost {
    // AddPopupItem / SetPopupItem of the popup controller, on the favourites menu.
    std::function<void(const QByteArray& caption, const QByteArray& command)> addPopupItem;
    std::function<void(const QByteArray& caption, const QByteArray& command, int index)> setPopupItem;
    // An HTML frame exists (the popup controller does, since it made the favourites).
    std::function<bool()> htmlFrameExists;
    // The title the current viewer's history holds for its current entry (Windows-1251).
    std::function<QByteArray()> currentTitle;
    // The current viewer's document path (DOS).
    std::function<QByteArray()> currentPath;
    // The active document's vertical scroll position in pixels.
    std::function<int()> currentScrollPosition;
};

// The favourite pages of the book. It lives as long as the favourites menu that owns it:
// creation loads the list from the settings store and fills the menu, destruction stores
// it, so the store keeps the list between screens and between runs.
class THtmlFavorite : public QObject {
public:
    static constexpr int kMaxFavorites = 17;

    // Loads from the store of the book title.
    THtmlFavorite(QObject* owner, RFavoriteHost host);
    // Loads from the given store.
    THtmlFavorite(QObject* owner, RFavoriteHost host, TSettingsStore store);
    // Stores the list.
    ~THtmlFavorite() override;
    Q_DISABLE_COPY(THtmlFavorite)

    // Adds the page shown at its scroll position, unless a favourite has its title
    // (ignoring case); at 17 favourites the oldest is dropped.
    void AddFavorite();
    // Removes a favourite; an index outside the list is ignored.
    void DeleteFavorite(int index);

    const TDynamicFavoriteCaption& Favorites() const { return m_favorites; }

    // Writes every favourite and removes the values past the list's end.
    void Store();

    // "Favorite" + index: the value name of a favourite.
    static QByteArray ValueName(int index);
    // A stored value "{" + caption + "}" + command; a value without the braces is cut where
    // they are found, as it always was.
    static RFavoriteCaption ParseValue(const QByteArray& value);
    static QByteArray FormatValue(const RFavoriteCaption& favorite);

private:
    void Load();

    const RFavoriteHost m_host;
    TSettingsStore m_store;
    TDynamicFavoriteCaption m_favorites;
};

}  // namespace discbook
