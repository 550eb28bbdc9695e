/*
 * Builds path edit boxes from three elements and checks where they stand, when they show, what
 * they keep in a settings store and which DOS path they report. A test types into the line edits
 * and reads the result back as box text, as a stored string or as the current screen's path. The
 * boxes and the tests meet only through one store file in a temporary folder. A saved text is
 * looked up after the box object is gone, so its lifetime plays the part of one program run. The
 * screen shown last decides which boxes are visible and which one supplies the current path.
 */
#include "components/TPathInputBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "foundation/TCodePage.h"
#include "foundation/TDosPathSpace.h"

using namespace discbook;

namespace {

// The default top gives a box from 10 to 28. A second element on the same screen passes another
// top, such as 40, so that it stands from 40 to 58 and the two do not overlap.
RPathInput PathElement(int screen, const QByteArray& defaultPath, int top = 10)
{
    RPathInput element;
    element.left = 20;
    element.top = top;
    element.right = 220;
    element.bottom = top + 18;
    element.defaultPath = defaultPath;
    element.screenIndex = screen;
    // The hint travels as code page bytes, and the tooltip check expects the same Russian text
    // back in Unicode.
    element.hint = TCodePage::fromUnicode(QStringLiteral("Папка для распаковки"));
    return element;
}

class PathInput : public ::testing::Test {
protected:
    PathInput()
    {
        QDir(folder.path()).mkpath(QStringLiteral("unpack"));
        QDir(folder.path()).mkpath(QStringLiteral("copies"));
        // The closing slash matters: it becomes the final backslash that the current path is
        // expected to end with.
        unpack = Dos(QStringLiteral("/unpack/"));
        copies = Dos(QStringLiteral("/copies/"));
        // Box numbers follow this order and not the screens: box 0 is on screen 0, boxes 1 and 2
        // are on screen 1. The stored names PathInstall0 to PathInstall2 use the same numbers.
        elements = {PathElement(0, unpack), PathElement(1, copies), PathElement(1, unpack, 40)};
    }

    QByteArray Dos(const QString& under) const { return TDosPathSpace::fromNative(folder.path() + under); }
    static QByteArray Cp1251(const QString& text) { return TCodePage::fromUnicode(text); }
    QString Native(const QString& under) const { return folder.path() + under; }
    // Opens the store by file name on each call, so a later call can stand for a later run of the
    // program.
    TSettingsStore Store() const { return TSettingsStore::atFile(folder.filePath(QStringLiteral("book.store"))); }
    std::unique_ptr<TPathInputBox> Boxes() const
    {
        return std::make_unique<TPathInputBox>(elements, window.get(), Store());
    }

    // Declared first so that it exists before the constructor body makes folders in it, and is
    // removed last, after the other members are gone.
    QTemporaryDir folder;
    // Held by pointer so that a test can destroy the window while the box object lives on.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QByteArray unpack, copies;
    std::vector<RPathInput> elements;
};

}  // namespace

TEST_F(PathInput, BoxesStandOnTheirElementsHiddenUntilShown)
{
    const auto boxes = Boxes();
    ASSERT_EQ(boxes->Count(), 3);
    QLineEdit* box = boxes->PathEdit(0);
    EXPECT_EQ(box->parentWidget(), window.get());
    // The element's edges become a position and a size: 220 - 20 = 200 wide and 28 - 10 = 18 high.
    EXPECT_EQ(box->geometry(), QRect(20, 10, 200, 18));
    EXPECT_EQ(box->font().pixelSize(), 17);
    EXPECT_FALSE(box->hasFrame());
    EXPECT_EQ(box->toolTip(), QStringLiteral("Папка для распаковки"));
    // isHidden() tells the box's own state even though the window is never shown. isVisible()
    // would be false for a shown box as well, because its parent is not on screen.
    EXPECT_TRUE(box->isHidden());
    EXPECT_EQ(boxes->PathPrevScreen(), -1);
    EXPECT_EQ(boxes->CurrentPath(), QByteArray());
}

TEST_F(PathInput, TextsPersistBetweenRuns)
{
    {
        // The inner block destroys the boxes before the store is read, as the end of a run would.
        const auto boxes = Boxes();
        // First run: the defaults, shown as native folders.
        EXPECT_EQ(boxes->PathEdit(0)->text(), Native(QStringLiteral("/unpack/")));
        EXPECT_EQ(boxes->PathEdit(1)->text(), Native(QStringLiteral("/copies/")));
        boxes->PathEdit(1)->setText(Native(QStringLiteral("/mine")));
        boxes->PathEdit(2)->clear();
    }
    // The texts are kept as the reader left them.
    TSettingsStore store = Store();
    EXPECT_EQ(store.readString("PathInstall0"), std::optional<QByteArray>(Cp1251(Native(QStringLiteral("/unpack/")))));
    EXPECT_EQ(store.readString("PathInstall1"), std::optional<QByteArray>(Cp1251(Native(QStringLiteral("/mine")))));
    // A cleared box is stored as an empty string, which is not the same as a missing value: the
    // optional must hold something.
    EXPECT_EQ(store.readString("PathInstall2"), std::optional<QByteArray>(QByteArray()));
    EXPECT_EQ(store.typeOf("PathInstall3"), TSettingsStore::ValueType::Missing);

    const auto again = Boxes();
    EXPECT_EQ(again->PathEdit(0)->text(), Native(QStringLiteral("/unpack/")));
    EXPECT_EQ(again->PathEdit(1)->text(), Native(QStringLiteral("/mine")));
    // An empty stored text gives the default back.
    EXPECT_EQ(again->PathEdit(2)->text(), Native(QStringLiteral("/unpack/")));
}

TEST_F(PathInput, TypedTextsComeBackAsTheyWereTyped)
{
    // Each text must survive two steps: into the store letter for letter, and back into a new box.
    // A home sign is not expanded on the way and outer spaces are not trimmed.
    struct Case {
        QString typed;   // what the reader leaves in the box
        QString shown;   // what the box shows at the next run
    } cases[] = {
        {QStringLiteral("~/Велосипед"), QStringLiteral("~/Велосипед")},
        {QStringLiteral("~"), QStringLiteral("~")},
        {QStringLiteral("  ~/с пробелами "), QStringLiteral("  ~/с пробелами ")},
        {Native(QStringLiteral("/copies")), Native(QStringLiteral("/copies"))},
    };
    for (const Case& c : cases) {
        // The temporary box object dies at the end of this statement, so the text has been saved
        // when the next line opens the store.
        Boxes()->PathEdit(0)->setText(c.typed);
        EXPECT_EQ(Store().readString("PathInstall0"), std::optional<QByteArray>(Cp1251(c.typed))) << c.typed.toStdString();
        EXPECT_EQ(Boxes()->PathEdit(0)->text(), c.shown) << c.typed.toStdString();
    }
}

TEST_F(PathInput, AStoredFolderInTheBooksPathFormIsShownAsANativeFolder)
{
    // Stores written by earlier versions hold the book's DOS form of the folder.
    Store().writeString("PathInstall0", Dos(QStringLiteral("/copies/")));
    // The DOS form is turned back on loading, and its final backslash comes back as the slash at
    // the end of the native text.
    EXPECT_EQ(Boxes()->PathEdit(0)->text(), Native(QStringLiteral("/copies/")));
}

TEST_F(PathInput, ValuesOfAnotherTypeFallBackToTheDefault)
{
    TSettingsStore store = Store();
    // An integer is not turned into the text "7". The box starts from its element's default, as it
    // does when nothing is stored.
    store.writeInteger("PathInstall0", 7);
    const auto boxes = Boxes();
    EXPECT_EQ(boxes->PathEdit(0)->text(), Native(QStringLiteral("/unpack/")));
}

TEST_F(PathInput, TextsAreSavedEvenWhenTheWindowWentFirst)
{
    auto boxes = Boxes();
    boxes->PathEdit(0)->setText(Native(QStringLiteral("/late")));
    // The edits are children of the window and are deleted with it. The box object must therefore
    // have their texts before that, since its own destruction comes too late to ask them.
    window.reset();
    boxes.reset();
    EXPECT_EQ(Store().readString("PathInstall0"), std::optional<QByteArray>(Cp1251(Native(QStringLiteral("/late")))));
}

TEST_F(PathInput, OnlyTheCurrentScreensBoxesAreShown)
{
    const auto boxes = Boxes();
    boxes->ShowPathBoxes(1);
    EXPECT_TRUE(boxes->PathEdit(0)->isHidden());
    EXPECT_FALSE(boxes->PathEdit(1)->isHidden());
    EXPECT_FALSE(boxes->PathEdit(2)->isHidden());

    boxes->ShowPathBoxes(1);  // the same screen again keeps its boxes
    EXPECT_FALSE(boxes->PathEdit(1)->isHidden());

    boxes->ShowPathBoxes(0);
    EXPECT_FALSE(boxes->PathEdit(0)->isHidden());
    EXPECT_TRUE(boxes->PathEdit(1)->isHidden());
    EXPECT_TRUE(boxes->PathEdit(2)->isHidden());

    // Hiding does not forget the current screen: the call with false brings back box 0 of screen 0
    // and leaves the boxes of screen 1 hidden.
    boxes->HidePathBoxes(true);
    EXPECT_TRUE(boxes->PathEdit(0)->isHidden());
    EXPECT_TRUE(boxes->PathEdit(1)->isHidden());
    boxes->HidePathBoxes(false);
    EXPECT_FALSE(boxes->PathEdit(0)->isHidden());
    EXPECT_TRUE(boxes->PathEdit(1)->isHidden());

    // Moving to a screen without boxes still hides those of the screen before, and there is then
    // no path to report.
    boxes->ShowPathBoxes(2);  // a screen without boxes
    EXPECT_TRUE(boxes->PathEdit(0)->isHidden());
    EXPECT_EQ(boxes->CurrentPath(), QByteArray());
}

TEST_F(PathInput, CurrentPathIsTheFirstBoxOfTheScreenWithOneBackslash)
{
    const auto boxes = Boxes();
    boxes->ShowPathBoxes(1);
    EXPECT_EQ(boxes->CurrentPath(), copies);  // the first of two boxes on the screen

    struct Case {
        QString typed;
        QByteArray expected;
    };
    const Case cases[] = {
        {Native(QStringLiteral("/copies")), copies},
        {Native(QStringLiteral("/copies/")), copies},
        {QStringLiteral("/"), QByteArray("Z:\\")},
        {QStringLiteral("  "), QByteArray()},
        {QString(), QByteArray()},
        {QStringLiteral("~/books"), TDosPathSpace::fromNative(QDir::homePath() + QStringLiteral("/books/"))},
    };
    for (const Case& c : cases) {
        boxes->PathEdit(1)->setText(c.typed);
        EXPECT_EQ(boxes->CurrentPath(), c.expected) << c.typed.toStdString();
    }
    // Guards the expected value itself: if the fixture's path had no final backslash, the first
    // two cases would prove nothing about it.
    EXPECT_TRUE(copies.endsWith('\\'));
}

TEST(PathInputText, HomeFolderIsShownAsWrittenAndReadBack)
{
    EXPECT_EQ(TPathInputBox::NativeText("~\\books"), QStringLiteral("~/books"));
    EXPECT_EQ(TPathInputBox::NativeText("~"), QStringLiteral("~"));
    // DosPath is compared with a folder written without a closing slash, whereas CurrentPath above
    // is compared with one that has it.
    EXPECT_EQ(TPathInputBox::DosPath(TPathInputBox::NativeText("~\\books")),
              TDosPathSpace::fromNative(QDir::homePath() + QStringLiteral("/books")));
}

TEST_F(PathInput, PointerOverABoxReachesTheWindowAsNoPosition)
{
    const auto boxes = Boxes();
    std::vector<QPoint> moves;
    QObject::connect(boxes.get(), &TPathInputBox::PointerMoved,
                     [&moves](QPoint point, Qt::KeyboardModifiers) { moves.push_back(point); });
    // The two positions describe one spot: the box stands at (20, 10), so (5, 5) inside it is (25,
    // 15). Neither may be reported, only (-1, -1).
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(25, 15), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent() delivers at once, so the signal has been emitted before the count is checked and
    // no event loop is needed.
    QCoreApplication::sendEvent(boxes->PathEdit(0), &move);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], QPoint(-1, -1));
}

TEST(PathInputEmpty, NoElementsMeansNoBoxesAndNothingStored)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("book.store"));
    {
        QWidget window;
        TPathInputBox boxes({}, &window, TSettingsStore::atFile(file));
        boxes.ShowPathBoxes(0);
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_EQ(boxes.CurrentPath(), QByteArray());
    }
    // Checked after the block has destroyed the boxes, since saving without elements must not even
    // create the file.
    EXPECT_FALSE(QFileInfo::exists(file));
}
