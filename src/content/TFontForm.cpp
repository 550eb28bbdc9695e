/*
 * Lets the reader choose a page's font, text and link colours, size and background in a modal
 * dialog with a live HTML sample. Execute copies the frame's display settings in through
 * Initialise, runs the dialog and writes the result back through ApplyTo if it was accepted. A
 * change in a control goes through a slot to a setter, which updates m_preview and redraws the
 * sample; Initialise and the reset button use the same setters. While they set a list or the spin
 * box its signals are blocked, so a value set from code does not come back as a reader's choice.
 * Choice builds the result from the lists' selections and the stored colours and size.
 */
#include "TFontForm.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>

#include "TColorGrid.h"
#include "TColorNames.h"
#include "THtmlFrame.h"
#include "THtmlTextView.h"
#include "THtmlViewer.h"

namespace discbook {

namespace {

const QString kArial = QStringLiteral("Arial");

// Fragments the page sets in a fixed-pitch font (the code sample) take this one.
const QString kFixedPitchFont = QStringLiteral("Courier New");

// Both marks are tested because either one alone may be missing; a format without a family list
// gives an empty list here and fails the second test.
bool IsFixedPitch(const QTextCharFormat& format)
{
    // The rich-text engine marks code either way, depending on its version.
    return format.fontFixedPitch()
        || format.fontFamilies().toStringList().contains(QStringLiteral("monospace"), Qt::CaseInsensitive);
}

// Sets every fixed-pitch fragment of the document in the given family; a machine
// without it keeps a fixed-pitch one.
void UseFixedPitchFamily(QTextDocument* document, const QString& family)
{
    // Ranges first: merging formats splits and joins the fragments being walked.
    QList<QPair<int, int>> ranges;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().isValid() && IsFixedPitch(it.fragment().charFormat()))
                ranges.append({it.fragment().position(), it.fragment().length()});
    // The format carries nothing but the family list, so merging it leaves a fragment's weight,
    // size and colour as they were.
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family, QStringLiteral("monospace")});
    for (const auto& [position, length] : std::as_const(ranges)) {
        QTextCursor cursor(document);
        // Merging formats changes no characters, so the positions gathered above stay right. A
        // range at position 40 of length 10 puts the anchor at 40 and the cursor at 50, which
        // selects exactly that fragment.
        cursor.setPosition(position);
        cursor.setPosition(position + length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(format);
    }
}

// The buddy makes the caption's "&" letter a shortcut that moves the focus to the control. The
// label belongs to parent, not to the buddy.
QLabel* BuddyLabel(const QString& caption, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// The sample has a piece of text for what the dialog changes: plain, bold and italic text for the
// font, a link for the link colour, and a code run that UseFixedPitchFamily finds again after
// loading.
QString TFontForm::PreviewHtml()
{
    return QStringLiteral(
        "<center><h1>Заголовок</h1></center><ul>Нормальный текст<li><a href=NoWhere>Ссылка</a>"
        "<li><b>Жирный текст</b><li><i>Наклонный текст</i><li><code>Текст кода</code></ul> <hr>");
}

// The order matters: m_preview and the colours are set first, BuildControls then creates the
// widgets and connects them, the lists are filled, and RefreshPreview comes last because it needs
// the viewer.
TFontForm::TFontForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Шрифт"));
    QFont dialogFont = font();
    dialogFont.setFamilies({kArial});
    setFont(dialogFont);
    setFixedSize(kClientWidth, kClientHeight);

    m_preview.fontName = QStringLiteral("Times New Roman");
    m_preview.fontSize = m_fontSize;
    m_textColor = m_preview.fontColor;
    m_linkColor = m_preview.hotSpotColor;

    BuildControls();
    FillFontList();
    FillBackList();
    RefreshPreview();
}

TFontForm::~TFontForm() = default;

void TFontForm::BuildControls()
{
    m_fontList = new QListWidget(this);
    m_fontList->setObjectName(QStringLiteral("FontListBox"));
    m_backList = new QListWidget(this);
    m_backList->setObjectName(QStringLiteral("BackListBox"));

    m_fontColorGrid = new TColorGrid(this);
    m_fontColorGrid->setObjectName(QStringLiteral("FontColorGrid"));
    // The signals are connected at the end of this method, so setting a start value here or in the
    // spin box does not yet call a slot.
    m_fontColorGrid->SetSelection(3);
    m_hotSpotColorGrid = new TColorGrid(this);
    m_hotSpotColorGrid->setObjectName(QStringLiteral("HotSpotColorGrid"));

    m_fontSizeEdit = new QSpinBox(this);
    m_fontSizeEdit->setObjectName(QStringLiteral("FontSizeEdit"));
    // The range comes before the value, since a spin box clamps a value to the range it has at
    // that moment.
    m_fontSizeEdit->setRange(kMinimumSize, kMaximumSize);
    m_fontSizeEdit->setValue(m_fontSize);

    m_fontViewer = new THtmlViewer(this);
    m_fontViewer->setObjectName(QStringLiteral("FontViewer"));
    m_fontViewer->setShowPictures(false);
    m_fontViewer->setBorderless(false);
    m_fontViewer->setHistoryLimit(0);
    m_fontViewer->setPictureCache(nullptr);
    // The sample can be clicked but its text cannot be selected or edited. The view pointer is
    // tested because the viewer may have no active view.
    if (THtmlTextView* view = m_fontViewer->activeView()) {
        view->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // The sample link leads nowhere: the preview never follows it.
    connect(m_fontViewer, &THtmlViewer::hotSpotClicked, this,
            [](const QByteArray&, const QByteArray&, bool& handled) { handled = true; });

    m_okButton = new QPushButton(QStringLiteral("O&K"), this);
    m_okButton->setObjectName(QStringLiteral("OKButton"));
    // Enter accepts the dialog. The other two buttons have auto-default off, so taking the focus
    // does not make them the default button in place of this one.
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancelButton->setObjectName(QStringLiteral("Cancel"));
    m_cancelButton->setAutoDefault(false);
    m_resetButton = new QPushButton(QStringLiteral("&Сброс"), this);
    m_resetButton->setObjectName(QStringLiteral("ResetButton"));
    m_resetButton->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    grid->addWidget(BuddyLabel(QStringLiteral("&Шрифт"), m_fontList, this), 0, 0);
    grid->addWidget(BuddyLabel(QStringLiteral("&Цвет фона"), m_backList, this), 0, 1);
    grid->addWidget(m_fontList, 1, 0);
    grid->addWidget(m_backList, 1, 1);
    grid->addWidget(BuddyLabel(QStringLiteral("Цвет &текста"), m_fontColorGrid, this), 2, 0);
    grid->addWidget(BuddyLabel(QStringLiteral("Цвет &ссылки"), m_hotSpotColorGrid, this), 2, 1);
    grid->addWidget(m_fontColorGrid, 3, 0);
    grid->addWidget(m_hotSpotColorGrid, 3, 1);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(BuddyLabel(QStringLiteral("&Размер"), m_fontSizeEdit, this));
    sizeRow->addWidget(m_fontSizeEdit);
    sizeRow->addStretch();
    grid->addLayout(sizeRow, 4, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_resetButton);
    buttons->addStretch();
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    // Stretch factors 3 and 2 share the spare height between the lists and the sample; the button
    // row has none and keeps its own height.
    column->addLayout(grid, 3);
    column->addWidget(m_fontViewer, 2);
    column->addLayout(buttons);

    // Selection, not the current row: a list taking the focus makes its first row current
    // without selecting it, which is no choice of the reader's.
    connect(m_fontList, &QListWidget::itemSelectionChanged, this, &TFontForm::FontListBoxClick);
    connect(m_backList, &QListWidget::itemSelectionChanged, this, &TFontForm::BackListBoxClick);
    connect(m_fontSizeEdit, &QSpinBox::valueChanged, this, &TFontForm::FontSizeEditChange);
    connect(m_fontColorGrid, &TColorGrid::changed, this, &TFontForm::FontColorGridChange);
    connect(m_hotSpotColorGrid, &TColorGrid::changed, this, &TFontForm::HotSpotColorGridChange);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_resetButton, &QPushButton::clicked, this, &TFontForm::ResetButtonClick);
}

void TFontForm::FillFontList()
{
    QStringList families = QFontDatabase::families();
    families.removeDuplicates();
    // Names that differ only in case compare equal here, and the stable sort keeps them in the
    // order the font database gave.
    std::stable_sort(families.begin(), families.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    const QSignalBlocker blocker(m_fontList);
    m_fontList->addItems(families);
}

void TFontForm::FillBackList()
{
    // The list is already connected to BackListBoxClick, so its signals are held back while it
    // fills.
    const QSignalBlocker blocker(m_backList);
    for (const TColorNames::RNamedColor& entry : TColorNames::Table())
        m_backList->addItem(QString::fromLatin1(entry.name));
}

// ---------------------------------------------------------------- the frame's ChooseFont

bool TFontForm::Execute(THtmlFrame& frame, QWidget* parent)
{
    const QPointer<THtmlFrame> target(&frame);
    const QPointer<TFontForm> form = new TFontForm(parent);
    // The settings must be in place before exec, because showing the dialog takes the snapshot
    // that the reset button returns to.
    form->Initialise(frame.DisplaySettings());
    form->exec();
    // The window (and the frame with it) may have gone while the dialog ran.
    const bool applied = form && target && form->ApplyTo(*target);
    // If the parent was destroyed during exec it took the dialog with it; the guarded pointer is
    // then null and the delete does nothing.
    delete form.data();
    return applied;
}

void TFontForm::Initialise(const RPageDisplay& display)
{
    SetFontName(display.fontName);
    SetTextColor(display.fontColor);
    SetFontSize(display.fontSize);
    SetLinkColor(display.hotSpotColor);
    SetBackground(display.background);
}

// The font and background are read back from the lists, not from m_preview. If the frame's font is
// not listed and Arial is, the sample is given the frame's font name but the result says Arial.
RPageDisplay TFontForm::Choice() const
{
    RPageDisplay choice;
    choice.fontName = GetFontName();
    choice.fontColor = m_textColor;
    choice.fontSize = m_fontSize;
    choice.hotSpotColor = m_linkColor;
    choice.background = GetBackground();
    return choice;
}

bool TFontForm::ApplyTo(THtmlFrame& frame) const
{
    // Cancelling or closing the dialog leaves the result at something other than Accepted, and the
    // frame is then not touched.
    if (result() != QDialog::Accepted)
        return false;
    frame.ApplyDisplaySettings(Choice());
    return true;
}

// ---------------------------------------------------------------- the settings

int TFontForm::SelectName(QListWidget* list, const QString& name)
{
    // MatchFixedString compares whole names without regard to case, so "arial" finds "Arial" but
    // not "Arial Black". With several matches the first one is taken; with none the row is -1.
    const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchFixedString);
    const int row = found.isEmpty() ? -1 : list->row(found.first());
    // Without the block the new selection would come back through itemSelectionChanged and run the
    // calling setter again from inside itself.
    const QSignalBlocker blocker(list);
    list->setCurrentRow(row);
    // The getters read the selection, not the current row, so a failed search has to clear it or
    // they would go on returning the earlier choice.
    if (row < 0)
        list->clearSelection();
    else
        list->scrollToItem(list->item(row));
    return row;
}

void TFontForm::SetFontName(const QString& name)
{
    // If Arial is not listed either, nothing stays selected and GetFontName falls back to the name
    // Arial.
    if (SelectName(m_fontList, name) < 0)
        SelectName(m_fontList, kArial);
    // A font the list lacks still goes to the preview: the platform substitutes one.
    m_preview.fontName = name;
    RefreshPreview();
}

QString TFontForm::GetFontName() const
{
    const QList<QListWidgetItem*> selected = m_fontList->selectedItems();
    return selected.isEmpty() ? kArial : selected.first()->text();
}

void TFontForm::SetTextColor(quint32 color)
{
    // The colour is stored here because Choice reads m_textColor and does not ask the grid. The
    // same path serves a pick in the grid, whose colour has been read before this call changes the
    // grid.
    m_textColor = color;
    m_preview.fontColor = color;
    m_fontColorGrid->SetForegroundEnabled(false);
    RefreshPreview();
}

void TFontForm::SetLinkColor(quint32 color)
{
    m_linkColor = color;
    m_preview.hotSpotColor = color;
    m_hotSpotColorGrid->SetForegroundEnabled(false);
    RefreshPreview();
}

void TFontForm::SetFontSize(int size)
{
    m_fontSize = size;
    m_preview.fontSize = size;
    {
        // The spin box clamps to its range but m_fontSize does not. With the signals on, a frame's
        // size one above kMaximumSize would come back as kMaximumSize through FontSizeEditChange
        // and replace the stored size.
        const QSignalBlocker blocker(m_fontSizeEdit);
        m_fontSizeEdit->setValue(size);
    }
    RefreshPreview();
}

void TFontForm::SetBackground(quint32 color)
{
    // The colour is looked up by its text, cut to kColorTextLimit. A colour without a row gets one
    // at the end of the list, and setting it again finds that row, so no second one is added.
    const QString name = TColorNames::ToText(color).left(kColorTextLimit);
    if (SelectName(m_backList, name) < 0) {
        {
            const QSignalBlocker blocker(m_backList);
            m_backList->addItem(name);
        }
        SelectName(m_backList, name);
    }
    m_preview.background = color;
    // The viewer shows a background only with a document, so the preview is shown again.
    RefreshPreview();
}

quint32 TFontForm::GetBackground() const
{
    const QList<QListWidgetItem*> selected = m_backList->selectedItems();
    if (selected.isEmpty())
        return TColorNames::kButtonFace;
    // The row's text is turned back into a colour; text that does not parse gives the button face
    // colour, as an empty selection does.
    return TColorNames::FromText(selected.first()->text()).value_or(TColorNames::kButtonFace);
}

void TFontForm::RefreshPreview()
{
    // The settings go in before the sample is loaded. The code font comes last because loading
    // builds the text formats anew and would drop an earlier change, so it is repeated on each
    // refresh.
    TPageDisplay::Apply(*m_fontViewer, m_preview);
    m_fontViewer->loadFromString(PreviewHtml());
    if (THtmlTextView* view = m_fontViewer->activeView())
        UseFixedPitchFamily(view->document(), kFixedPitchFont);
}

// ---------------------------------------------------------------- events

void TFontForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window restored by the window system is no new showing.
    if (!event->spontaneous())
        FormShow();
}

void TFontForm::FormShow()
{
    // Taken at each new showing, after Initialise when the dialog runs through Execute, so a reset
    // returns to the settings the dialog opened with.
    m_shown = Choice();
}

void TFontForm::FontListBoxClick()
{
    const QList<QListWidgetItem*> selected = m_fontList->selectedItems();
    if (!selected.isEmpty())
        SetFontName(selected.first()->text());
}

void TFontForm::BackListBoxClick()
{
    // The selection signal also comes when a selection is cleared. GetBackground would then answer
    // with the button face colour, and without this test that would become the background.
    if (!m_backList->selectedItems().isEmpty())
        SetBackground(GetBackground());
}

void TFontForm::FontSizeEditChange(int value)
{
    SetFontSize(value);
}

void TFontForm::FontColorGridChange()
{
    SetTextColor(m_fontColorGrid->ForegroundColor());
}

void TFontForm::HotSpotColorGridChange()
{
    SetLinkColor(m_hotSpotColorGrid->ForegroundColor());
}

void TFontForm::ResetButtonClick()
{
    // Reset changes the controls and the sample but leaves the dialog open; the frame gets these
    // values only if the reader then accepts.
    SetFontName(m_shown.fontName);
    SetFontSize(m_shown.fontSize);
    SetTextColor(m_shown.fontColor);
    SetLinkColor(m_shown.hotSpotColor);
    SetBackground(m_shown.background);
}

}  // namespace discbook
