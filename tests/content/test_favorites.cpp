// The favourites: adding, the 17-entry limit, deleting, and the values they leave in the
// settings store between runs.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include "content/TFavorites.h"
#include "foundation/TCodePage.h"
#include "foundation/TSettingsStore.h"

namespace discbook {
namespace {

// Puts expected text in the code page that the favourites use, so Cyrillic captions compare byte
// for byte.
QByteArray cp(const char* utf8) { return TCodePage::fromUnicode(QString::fromUtf8(utf8)); }

// Stands in for the menu and the frame around the favourites. The host's callbacks read these
// members through this, so a test changes the page by assigning them between calls, and the
// fixture has to outlive the favourites object.
class FavoritesTest : public ::testing::Test {
protected:
    // Every call opens the same file in the temporary folder, which is how a second favourites
    // object sees what the first one left.
    TSettingsStore store() const { return TSettingsStore::atFile(m_dir.filePath(QStringLiteral("book.store"))); }

    // The favourites over the test store, with a page that the test sets and a menu that
    // logs what it is told.
    std::unique_ptr<THtmlFavorite> open()
    {
        RFavoriteHost host;
        host.addPopupItem = [this](const QByteArray& caption, const QByteArray& command) {
            menu.push_back({caption, command});
        };
        host.setPopupItem = [this](const QByteArray& caption, const QByteArray& command, int index) {
            // Counted before the range check, so a call with a wrong index still shows in the
            // total although it changes no item.
            ++rewrites;
            if (index >= 0 && size_t(index) < menu.size())
                menu[size_t(index)] = {caption, command};
        };
        host.htmlFrameExists = [this] { return frame; };
        host.currentTitle = [this] { return title; };
        host.currentPath = [this] { return path; };
        host.currentScrollPosition = [this] { return scroll; };
        return std::make_unique<THtmlFavorite>(nullptr, host, store());
    }
    void show(const QByteArray& pageTitle, const QByteArray& pagePath, int position = 0)
    {
        title = pageTitle;
        path = pagePath;
        scroll = position;
    }
    // The marker keeps a value that cannot be read as a string apart from one stored as an empty
    // string.
    QByteArray stored(int index) const { return store().readString(THtmlFavorite::ValueName(index)).value_or("<none>"); }

    QTemporaryDir m_dir;
    std::vector<RFavoriteCaption> menu;
    int rewrites = 0;
    bool frame = true;
    QByteArray title, path;
    int scroll = 0;
};

TEST_F(FavoritesTest, AddedPagesReopenFromTheirMenuAndSurviveARestart)
{
    {
        // The inner scope destroys the favourites before the store is read and before a second
        // object opens it, as the end of a run would.
        auto favorites = open();
        show(cp("Двигатель"), "D:\\RUN\\engine.htm", 1200);
        favorites->AddFavorite();
        show("Brakes", "D:\\RUN\\brakes.htm", 0);
        favorites->AddFavorite();
        ASSERT_EQ(menu.size(), 2u);
        EXPECT_EQ(menu[0].caption, cp("Двигатель"));
        EXPECT_EQ(menu[0].command, QByteArray("htmlpos=D:\\RUN\\engine.htm=1200"));
    }
    EXPECT_EQ(stored(0), cp("{Двигатель}htmlpos=D:\\RUN\\engine.htm=1200"));
    EXPECT_EQ(stored(1), QByteArray("{Brakes}htmlpos=D:\\RUN\\brakes.htm=0"));

    // Opening fills the menu from the store again; without clearing, the first run's two items
    // would be counted as well.
    menu.clear();
    auto again = open();
    ASSERT_EQ(again->Favorites().size(), 2u);
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[1].caption, QByteArray("Brakes"));
    EXPECT_EQ(menu[1].command, QByteArray("htmlpos=D:\\RUN\\brakes.htm=0"));
}

TEST_F(FavoritesTest, ATitleAlreadyThereIsNotAddedAgain)
{
    auto favorites = open();
    show(cp("Тормоза"), "D:\\RUN\\a.htm");
    favorites->AddFavorite();
    favorites->AddFavorite();                         // the same page
    // Only the title decides, and its comparison ignores case for Cyrillic too: the path differs
    // here, yet the page is refused and the first path stays.
    show(cp("ТОРМОЗА"), "D:\\RUN\\b.htm");             // another page of that title
    favorites->AddFavorite();
    ASSERT_EQ(favorites->Favorites().size(), 1u);
    EXPECT_EQ(favorites->Favorites()[0].command, QByteArray("htmlpos=D:\\RUN\\a.htm=0"));
    EXPECT_EQ(menu.size(), 1u);

    // Without an HTML frame nothing is added.
    frame = false;
    // The title is new, so the absent frame is the one reason left for refusing it.
    show("Other", "D:\\RUN\\c.htm");
    favorites->AddFavorite();
    EXPECT_EQ(favorites->Favorites().size(), 1u);
}

TEST_F(FavoritesTest, TheEighteenthAdditionDropsTheOldest)
{
    {
        auto favorites = open();
        // Pages 0 to 16 fill the list. Adding Page 17 drops Page 0 and moves the rest down by one,
        // so Page n ends up at index n - 1.
        for (int n = 0; n < 18; ++n) {
            show("Page " + QByteArray::number(n), "D:\\RUN\\p" + QByteArray::number(n) + ".htm", n);
            favorites->AddFavorite();
        }
        ASSERT_EQ(favorites->Favorites().size(), 17u);
        EXPECT_EQ(favorites->Favorites().front().caption, QByteArray("Page 1"));
        EXPECT_EQ(favorites->Favorites().back().caption, QByteArray("Page 17"));
        // The menu kept its 17 items and was rewritten in place.
        ASSERT_EQ(menu.size(), 17u);
        // The first 17 additions append menu items. The eighteenth changes the caption at every
        // index, which takes one rewrite for each of the 17 items.
        EXPECT_EQ(rewrites, 17);
        EXPECT_EQ(menu[0].caption, QByteArray("Page 1"));
        EXPECT_EQ(menu[16].command, QByteArray("htmlpos=D:\\RUN\\p17.htm=17"));
    }
    for (int n = 0; n < 17; ++n)
        EXPECT_EQ(stored(n), "{Page " + QByteArray::number(n + 1) + "}htmlpos=D:\\RUN\\p" + QByteArray::number(n + 1) +
                                 ".htm=" + QByteArray::number(n + 1));
    // The stored names run from 0 to 16, so the addition over the limit must not create another.
    EXPECT_EQ(stored(17), QByteArray("<none>"));
}

TEST_F(FavoritesTest, DeletingLeavesNoStaleValues)
{
    {
        TSettingsStore s = store();
        // The last slot is used on purpose: loading moves this entry to the front of the list, so
        // its old value would linger at index 16 if saving wrote only the entries in use.
        s.writeString("Favorite16", "{Old}htmlpos=D:\\RUN\\old.htm=0");  // from an older list
    }
    {
        auto favorites = open();
        for (int n = 0; n < 4; ++n) {
            show("Page " + QByteArray::number(n), "D:\\RUN\\p.htm");
            favorites->AddFavorite();
        }
        ASSERT_EQ(favorites->Favorites().size(), 5u);  // the stored one and four
        // The list starts as Old, 0, 1, 2, 3. Deleting index 1 leaves Old, 1, 2, 3; index 3 then
        // takes Page 3, and index 0 takes Old, which leaves Pages 1 and 2.
        favorites->DeleteFavorite(1);
        favorites->DeleteFavorite(3);
        favorites->DeleteFavorite(0);
        favorites->DeleteFavorite(2);   // outside the list of two: ignored
        favorites->DeleteFavorite(-1);
        ASSERT_EQ(favorites->Favorites().size(), 2u);
    }
    EXPECT_EQ(stored(0), QByteArray("{Page 1}htmlpos=D:\\RUN\\p.htm=0"));
    EXPECT_EQ(stored(1), QByteArray("{Page 2}htmlpos=D:\\RUN\\p.htm=0"));
    // Asking for the type is stricter than reading a string: a slot that was emptied but not
    // removed would fail here.
    for (int n = 2; n <= 16; ++n)
        EXPECT_EQ(store().typeOf(THtmlFavorite::ValueName(n)), TSettingsStore::ValueType::Missing) << n;
}

TEST_F(FavoritesTest, LoadingSkipsEmptyAndUnreadableValues)
{
    {
        TSettingsStore s = store();
        // An empty value ends nothing: loading goes on to the later names, and the entries from
        // slots 1 and 3 close up to indexes 0 and 1.
        s.writeString("Favorite0", "");
        s.writeString("Favorite1", "{One}htmlpos=D:\\RUN\\one.htm=5");
        s.writeInteger("Favorite2", 7);  // not a string: absent
        s.writeString("favorite3", "{Two}htmlpos=D:\\RUN\\two.htm=6");  // names ignore case
        s.writeString("Favorite17", "{Beyond}x");                        // past the last name
    }
    auto favorites = open();
    ASSERT_EQ(favorites->Favorites().size(), 2u);
    EXPECT_EQ(favorites->Favorites()[0].caption, QByteArray("One"));
    EXPECT_EQ(favorites->Favorites()[1].command, QByteArray("htmlpos=D:\\RUN\\two.htm=6"));
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].command, QByteArray("htmlpos=D:\\RUN\\one.htm=5"));
}

TEST_F(FavoritesTest, StoredValuesAreCutWhereTheBracesAre)
{
    struct Case {
        QByteArray value, caption, command;
    };
    // The first "}" ends the caption, wherever a "{" stands. In "}x{y}z" it is at position 0, so
    // the caption is empty and the later pair stays in the command; in "{a}b}c" the second brace
    // belongs to the command.
    const Case cases[] = {
        {"{Title}htmlpos=a=1", "Title", "htmlpos=a=1"},
        {"{}htmlpos=a=1", "", "htmlpos=a=1"},
        {"Title}htmlpos=a=1", "Title", "htmlpos=a=1"},  // no "{": the caption starts at the start
        {"{Titlehtmlpos=a=1", "", "{Titlehtmlpos=a=1"},  // no "}": all of it is the command
        {"plain", "", "plain"},
        {"}x{y}z", "", "x{y}z"},
        {"{a}b}c", "a", "b}c"},
    };
    for (const Case& c : cases) {
        const RFavoriteCaption parsed = THtmlFavorite::ParseValue(c.value);
        EXPECT_EQ(parsed.caption, c.caption) << c.value.constData();
        EXPECT_EQ(parsed.command, c.command) << c.value.constData();
    }
    EXPECT_EQ(THtmlFavorite::FormatValue({"T", "htmlpos=p=3"}), QByteArray("{T}htmlpos=p=3"));
}

}  // namespace
}  // namespace discbook
