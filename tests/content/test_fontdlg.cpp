/*
 * Opens the font dialog over a frame with two viewers and checks that the controls, the live
 * preview, the viewers and the settings store agree. The order matters: stored values are written
 * first, because the frame takes them up when it is made, and the dialog is then initialised from
 * the frame. A test works the controls and presses a button; ApplyTo afterwards passes the choice
 * to the frame only if the dialog was accepted. Colours travel as integers with red in the low
 * byte, while the viewers answer with QColor.
 */
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QWidget>
#include <memory>

#include "TColorGrid.h"
#include "TColorNames.h"
#include "TFontForm.h"
#include "THtmlFrame.h"
#include "THtmlTextView.h"
#include "THtmlViewer.h"
#include "ViewerTestSupport.h"
#include "test_frame_book.h"

using namespace discbook;
using namespace discbook::test;

namespace {

QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

QString selectedText(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    // Clearing a list's selection leaves its current item in place, so being current is not
    // enough. An empty string means that nothing is selected.
    return item && item->isSelected() ? item->text() : QString();
}

// The character format of the first fragment holding the text.
QTextCharFormat formatOf(THtmlTextView* view, const QString& text)
{
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
    // An empty format has no font families, so value(0) on its list gives an empty string and not
    // a failure.
    return QTextCharFormat();
}

// A screen font other than the default's, when the machine has two.
QString someInstalledFont()
{
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        if (family.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) != 0)
            return family;
    // Empty when Arial is the only family or there is none; callers then leave the font out of the
    // test.
    return QString();
}

}  // namespace

TEST(ColorNamesTest, NamesAndTheHexadecimalFormGoBothWays)
{
    struct Case {
        quint32 value;
        const char* text;
    };
    // 13158 is 0x3366. It has no name, so it is written as "$" and eight digits with leading
    // zeros. Names are not confined to plain colours: clDefault and clNone lie above 0xFFFFFF.
    const Case cases[] = {
        {0, "clBlack"},         {13158, "$00003366"},        {0xF0FBFF, "clCream"},
        {0x20000000, "clDefault"}, {0x1FFFFFFF, "clNone"},   {0x8000000F, "$8000000F"},
        {0x00ABCDEF, "$00ABCDEF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TColorNames::ToText(c.value), QString::fromLatin1(c.text));
        EXPECT_EQ(TColorNames::FromText(QString::fromLatin1(c.text)), c.value) << c.text;
    }
    // Names are matched without regard to case, and digits without "$" are read as decimal.
    EXPECT_EQ(TColorNames::FromText(QStringLiteral("CLWHITE")), 0xFFFFFFu);
    EXPECT_EQ(TColorNames::FromText(QStringLiteral("13158")), 13158u);
    EXPECT_EQ(TColorNames::FromText(QStringLiteral("clNoSuchColour")), std::nullopt);
    EXPECT_EQ(TColorNames::FromText(QStringLiteral("$")), std::nullopt);
    // One bad digit rejects the whole text; the valid 12 in front of it is not taken as a value.
    EXPECT_EQ(TColorNames::FromText(QStringLiteral("$12G4")), std::nullopt);
}

class FontFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        window.show();
        host = book.host();
        // Set after book.host(), whose result would otherwise overwrite it.
        host.mainWindow = [this] { return &window; };
    }
    void TearDown() override
    {
        // The form is a child of window but owned by its pointer, so it has to go while window
        // still lives. Settling then runs the deletions that closing may have deferred.
        form.reset();
        frame.reset();
        settle();
    }
    // Two screens with a viewer each; screen 0 shown.
    void makeFrame()
    {
        frame = book.makeFrame({pane(1, 0, QRect(0, 0, 400, 300), FrameTestBook::page(1)),
                                pane(2, 2, QRect(0, 0, 400, 300), FrameTestBook::page(2))},
                               host);
        settle();
    }
    // As ChooseFont does it, up to the modal run.
    void openForm()
    {
        form = std::make_unique<TFontForm>(&window);
        form->Initialise(frame->DisplaySettings());
        form->show();
        settle();
    }
    template <typename T>
    T* control(const char* name) const
    {
        // Both the object name and the type have to match, so these names are part of what the
        // dialog promises; a miss is reported with the name that was sought.
        T* widget = form->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QListWidget* fontList() const { return control<QListWidget>("FontListBox"); }
    QListWidget* backList() const { return control<QListWidget>("BackListBox"); }
    QSpinBox* sizeEdit() const { return control<QSpinBox>("FontSizeEdit"); }
    TColorGrid* textGrid() const { return control<TColorGrid>("FontColorGrid"); }
    TColorGrid* linkGrid() const { return control<TColorGrid>("HotSpotColorGrid"); }
    THtmlViewer* preview() const { return control<THtmlViewer>("FontViewer"); }
    QPushButton* button(const char* name) const { return control<QPushButton>(name); }
    // The cell's rectangle is in the grid's own coordinates, so the click goes to the grid itself
    // and passes through its mouse handling.
    void clickCell(TColorGrid* grid, int cell) { click(grid, grid->CellRect(cell).center()); }

    // Every control to something else than what it shows.
    void changeEverything()
    {
        // Row 0 moves to row 1, and any other row to row 0. With a single font there is nothing to
        // move to, so callers cannot count on a changed font name.
        const int fontRow = fontList()->currentRow() == 0 ? 1 : 0;
        if (fontList()->count() > 1)
            fontList()->setCurrentRow(fontRow);
        // Both 20 and 21 lie within the spin box's range of 6 to 24, so the new value is not
        // clamped.
        sizeEdit()->setValue(sizeEdit()->value() == 20 ? 21 : 20);
        clickCell(textGrid(), 9);   // clRed
        clickCell(linkGrid(), 13);  // clFuchsia
        backList()->setCurrentRow(11);  // clYellow
    }

    // Call this before makeFrame: a frame that already exists has taken its settings from the
    // store.
    void writeStored(const RPageDisplay& display)
    {
        TSettingsStore store = book.store();
        TPageDisplay::Save(store, display);
    }

    // Members are destroyed in reverse order, so the form and the frame go before the window and
    // the book that they use.
    FrameTestBook book;
    QWidget window;
    RFrameHost host;
    std::unique_ptr<THtmlFrame> frame;
    std::unique_ptr<TFontForm> form;
};

TEST_F(FontFormTest, TheDialogHoldsItsControlsAsMade)
{
    makeFrame();
    // Initialise is left out on purpose. The checks below see the values from construction, such
    // as size 12, where a first start with the frame's settings shows 8.
    form = std::make_unique<TFontForm>(&window);

    EXPECT_EQ(form->windowTitle(), QStringLiteral("Шрифт"));
    // Equal minimum and maximum sizes keep the user from resizing the dialog.
    EXPECT_EQ(form->minimumSize(), QSize(315, 339));
    EXPECT_EQ(form->maximumSize(), QSize(315, 339));
    EXPECT_EQ(button("OKButton")->text(), QStringLiteral("O&K"));
    EXPECT_TRUE(button("OKButton")->isDefault());
    EXPECT_EQ(button("Cancel")->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(button("ResetButton")->text(), QStringLiteral("&Сброс"));
    EXPECT_EQ(sizeEdit()->minimum(), 6);
    EXPECT_EQ(sizeEdit()->maximum(), 24);
    EXPECT_EQ(sizeEdit()->value(), 12);
    EXPECT_EQ(textGrid()->Selection(), 3);
    EXPECT_EQ(linkGrid()->Selection(), 0);
    EXPECT_FALSE(textGrid()->ForegroundEnabled());
    EXPECT_FALSE(linkGrid()->ForegroundEnabled());

    QStringList names;
    for (const auto& entry : TColorNames::Table())
        names.append(QString::fromLatin1(entry.name));
    // The order counts as well as the names, since other tests pick a background by its row: 11 is
    // clYellow.
    EXPECT_EQ(itemTexts(backList()), names);
    EXPECT_EQ(names.first(), QStringLiteral("clBlack"));
    EXPECT_EQ(names.at(15), QStringLiteral("clWhite"));
    EXPECT_EQ(names.last(), QStringLiteral("clNone"));
    // Grid cells follow the start of the same table, so a cell number and a list row mean the same
    // colour.
    for (int i = 0; i < TColorGrid::kCellCount; ++i)
        EXPECT_EQ(TColorGrid::CellColor(i), TColorNames::Table()[size_t(i)].value);

    // Every screen font, sorted without regard to case.
    const QStringList fonts = itemTexts(fontList());
    QStringList expected = QFontDatabase::families();
    // The dialog lists a family once, so repeated names must not raise the expected count.
    expected.removeDuplicates();
    EXPECT_EQ(fonts.size(), expected.size());
    // Neighbours may compare equal, because two families can differ in case alone.
    for (int i = 1; i < fonts.size(); ++i)
        EXPECT_LE(QString::compare(fonts[i - 1], fonts[i], Qt::CaseInsensitive), 0) << fonts[i].toStdString();

    EXPECT_TRUE(preview()->activeView()->toPlainText().contains(QStringLiteral("Заголовок")));
    EXPECT_FALSE(preview()->settings().showPictures);
}

TEST_F(FontFormTest, AFirstStartShowsTheDefaults)
{
    makeFrame();
    openForm();

    EXPECT_EQ(sizeEdit()->value(), 8);
    EXPECT_EQ(form->GetFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(selectedText(backList()), QStringLiteral("clWhite"));
    // A default RPageDisplay holds the first-start values, so an empty store has to lead to
    // exactly this.
    EXPECT_EQ(form->Choice(), RPageDisplay());
    EXPECT_EQ(preview()->defaultFontSize(), 8);
    EXPECT_EQ(preview()->defaultFontName(), QStringLiteral("Arial"));
    // As an integer this is 0x003366: the low byte 0x66 gives red 102, the next 0x33 gives green
    // 51, and blue is 0.
    EXPECT_EQ(preview()->hotSpotColor(), QColor(102, 51, 0));
    EXPECT_EQ(preview()->defaultBackground(), QColor(Qt::white));
}

TEST_F(FontFormTest, EveryControlChangesTheChoiceAndThePreviewAtOnce)
{
    makeFrame();
    openForm();
    // This one pointer serves all the checks below, so they rely on the preview restyling its view
    // and not replacing it.
    THtmlTextView* view = preview()->activeView();

    clickCell(textGrid(), 9);
    EXPECT_EQ(form->TextColor(), 255u);
    EXPECT_EQ(textGrid()->ForegroundIndex(), 9);
    EXPECT_FALSE(textGrid()->ForegroundEnabled());  // the new colour turns the marker off
    EXPECT_EQ(view->palette().color(QPalette::Text), QColor(255, 0, 0));

    clickCell(linkGrid(), 12);
    EXPECT_EQ(form->LinkColor(), 0xFF0000u);
    EXPECT_EQ(preview()->hotSpotColor(), QColor(0, 0, 255));

    sizeEdit()->setValue(15);
    EXPECT_EQ(form->FontSize(), 15);
    EXPECT_EQ(view->document()->defaultFont().pointSize(), 15);

    backList()->setCurrentRow(11);
    EXPECT_EQ(form->GetBackground(), 0x00FFFFu);
    EXPECT_EQ(view->palette().color(QPalette::Base), QColor(255, 255, 0));

    const QString font = someInstalledFont();
    if (!font.isEmpty()) {
        // The list holds every installed family, so the search for one of them finds an item and
        // first() has something to return.
        fontList()->setCurrentRow(fontList()->row(fontList()->findItems(font, Qt::MatchExactly).first()));
        EXPECT_EQ(form->GetFontName(), font);
        EXPECT_EQ(view->document()->defaultFont().family(), font);
    }
    // The code sample in the fixed-pitch font, as the page is shown again after each change.
    EXPECT_EQ(formatOf(view, QStringLiteral("Текст кода")).fontFamilies().toStringList().value(0),
              QStringLiteral("Courier New"));
    // Ordinary text is checked too, since a page set wholly in the fixed-pitch font would pass the
    // check above.
    EXPECT_NE(formatOf(view, QStringLiteral("Нормальный")).fontFamilies().toStringList().value(0),
              QStringLiteral("Courier New"));
    EXPECT_TRUE(view->toPlainText().contains(QStringLiteral("Жирный текст")));
}

TEST_F(FontFormTest, ABackgroundWithoutANameIsAddedOnceAtTheEndAndSelected)
{
    makeFrame();
    openForm();
    const int named = TColorNames::kCount;

    // The list had rows 0 to named - 1, so the added colour takes row named.
    form->SetBackground(0x00123456);
    ASSERT_EQ(backList()->count(), named + 1);
    EXPECT_EQ(backList()->item(named)->text(), QStringLiteral("$00123456"));
    EXPECT_EQ(backList()->currentRow(), named);
    EXPECT_EQ(form->GetBackground(), 0x00123456u);
    EXPECT_EQ(preview()->defaultBackground(), QColor(0x56, 0x34, 0x12));

    form->SetBackground(0x00F0FBFF);
    EXPECT_EQ(selectedText(backList()), QStringLiteral("clCream"));
    // Leaving for a named colour and coming back shows that the added row is found again, not
    // appended a second time.
    form->SetBackground(0x00123456);
    EXPECT_EQ(backList()->count(), named + 1);
    EXPECT_EQ(backList()->currentRow(), named);

    // A system colour has no entry either, and comes back as itself.
    form->SetBackground(0x80000005);
    EXPECT_EQ(backList()->count(), named + 2);
    EXPECT_EQ(form->GetBackground(), 0x80000005u);
    // The earlier added row still gives its own value after another one has followed it.
    backList()->setCurrentRow(named);
    EXPECT_EQ(form->GetBackground(), 0x00123456u);

    // The row stays current but is no longer selected, and the background then falls back to the
    // button face, not to the last colour chosen.
    backList()->clearSelection();
    EXPECT_EQ(form->GetBackground(), TColorNames::kButtonFace);
}

TEST_F(FontFormTest, AFontTheListLacksSelectsArialWhileThePreviewKeepsIt)
{
    RPageDisplay stored;
    stored.fontName = QStringLiteral("No Such Font Here");
    writeStored(stored);
    makeFrame();
    openForm();

    EXPECT_EQ(form->GetFontName(), QStringLiteral("Arial"));
    // The list can only offer installed fonts, so the form's font name and the preview's differ
    // until the user picks one. The stored name is not lost just by opening the dialog.
    EXPECT_EQ(form->PreviewDisplay().fontName, stored.fontName);
    EXPECT_EQ(preview()->defaultFontName(), stored.fontName);
    const QString shown = selectedText(fontList());
    // Arial itself may not be installed. Then no row is selected, though GetFontName still answers
    // Arial.
    EXPECT_TRUE(shown.isEmpty() || shown.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) == 0);

    // Reset brings back what the list showed: Arial.
    changeEverything();
    button("ResetButton")->click();
    EXPECT_EQ(form->Choice().fontName, QStringLiteral("Arial"));
}

TEST_F(FontFormTest, ResetBringsBackTheOpeningValuesAndCancelChangesNothing)
{
    RPageDisplay stored;
    const QString font = someInstalledFont();
    if (!font.isEmpty())
        stored.fontName = font;
    stored.fontSize = 10;
    stored.fontColor = 0x800000;     // clNavy
    stored.hotSpotColor = 0x008000;  // clGreen
    stored.background = 0x00123456;  // no name
    writeStored(stored);
    makeFrame();
    // Without a second font the test sets no name of its own, so it expects whatever name the
    // frame reports.
    if (font.isEmpty())
        stored.fontName = frame->DisplaySettings().fontName;
    openForm();
    ASSERT_EQ(form->Choice(), stored);

    changeEverything();
    // The font name is left out of these checks, because a machine with one font cannot change it.
    ASSERT_NE(form->Choice().fontSize, stored.fontSize);
    ASSERT_NE(form->Choice().fontColor, stored.fontColor);
    ASSERT_NE(form->Choice().hotSpotColor, stored.hotSpotColor);
    ASSERT_NE(form->Choice().background, stored.background);

    // Reset: the values the dialog opened with, not the defaults.
    button("ResetButton")->click();
    EXPECT_EQ(form->Choice(), stored);
    EXPECT_NE(form->Choice(), RPageDisplay());
    EXPECT_EQ(sizeEdit()->value(), 10);
    EXPECT_EQ(selectedText(backList()), QStringLiteral("$00123456"));
    EXPECT_EQ(form->PreviewDisplay(), stored);
    EXPECT_TRUE(form->isVisible());  // Reset does not close

    // Cancel after changing every control: the pages and the store stay as they were.
    changeEverything();
    button("Cancel")->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_FALSE(form->isVisible());
    // A rejected dialog makes ApplyTo return false, and the checks below show that calling it left
    // the frame alone.
    EXPECT_FALSE(form->ApplyTo(*frame));
    EXPECT_EQ(frame->DisplaySettings(), stored);
    for (int i = 0; i < frame->ViewerCount(); ++i) {
        EXPECT_EQ(frame->Viewer(i)->defaultFontSize(), 10);
        // Navy is 0x800000, so its high byte 0x80 gives blue 128.
        EXPECT_EQ(frame->Viewer(i)->defaultFontColor(), QColor(0, 0, 128));
    }
    EXPECT_EQ(frame->CurrentViewer()->activeView()->document()->defaultFont().pointSize(), 10);
    // Destroying the frame first lets anything it saves on closing reach the store before the
    // store is read.
    frame.reset();
    EXPECT_EQ(TPageDisplay::Load(book.store()), stored);
}

TEST_F(FontFormTest, OkGivesEveryViewerTheChoiceAndTheStoreKeepsIt)
{
    makeFrame();
    openForm();
    changeEverything();
    // Copied before the click, so the later checks do not depend on what the form answers once
    // closed.
    const RPageDisplay chosen = form->Choice();
    ASSERT_NE(chosen, RPageDisplay());

    button("OKButton")->click();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(form->ApplyTo(*frame));
    EXPECT_EQ(frame->DisplaySettings(), chosen);
    ASSERT_EQ(frame->ViewerCount(), 2);
    // The viewer on the screen not shown has to take the choice as well, or it would appear in the
    // old style later.
    for (int i = 0; i < frame->ViewerCount(); ++i) {
        const THtmlViewer* viewer = frame->Viewer(i);
        EXPECT_EQ(viewer->defaultFontName(), chosen.fontName);
        EXPECT_EQ(viewer->defaultFontSize(), chosen.fontSize);
        EXPECT_EQ(viewer->defaultFontColor(), QColor(255, 0, 0));
        EXPECT_EQ(viewer->hotSpotColor(), QColor(255, 0, 255));
        EXPECT_EQ(viewer->defaultBackground(), QColor(255, 255, 0));
    }
    // The page shown takes it at once.
    THtmlTextView* shown = frame->CurrentViewer()->activeView();
    EXPECT_EQ(shown->document()->defaultFont().pointSize(), chosen.fontSize);
    EXPECT_EQ(shown->palette().color(QPalette::Base), QColor(255, 255, 0));
    // Restyling must not lead away from the page that was open.
    EXPECT_EQ(frame->CurrentViewer()->currentFile(), FrameTestBook::page(1));

    frame.reset();
    EXPECT_EQ(TPageDisplay::Load(book.store()), chosen);
    // A second frame over the same store stands for the next start of the program.
    makeFrame();
    EXPECT_EQ(frame->DisplaySettings(), chosen);
}

TEST_F(FontFormTest, ThePreviewLinkLeadsNowhere)
{
    makeFrame();
    openForm();
    THtmlTextView* view = preview()->activeView();
    int errors = 0;
    QObject::connect(preview(), &THtmlViewer::loadError, [&errors](const QString&) { ++errors; });

    click(view->viewport(), linkPoint(view, 0));
    // A followed link could end in a load error or in another page, so both the error count and
    // the text are checked.
    EXPECT_EQ(errors, 0);
    EXPECT_TRUE(preview()->activeView()->toPlainText().contains(QStringLiteral("Ссылка")));
    EXPECT_FALSE(view->textInteractionFlags() & Qt::TextSelectableByMouse);
}
