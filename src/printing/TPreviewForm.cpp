/*
 * Shows the recorded pages of a document in a modal window and lets the reader zoom, turn, rescale
 * and print them. Construction opens a printer, builds the controls and makes the first recording.
 * After that, settings that alter the pages go through ChangePages, which records again and puts
 * the old setting back if that fails, while settings of the view go to LayoutSheets. LayoutSheets
 * reads its mode from the zoom box and the page buttons, so callers set those first and then ask
 * for a layout. Keys reach HandleKey through a filter on the application, and mouse work on the
 * sheets goes to the chosen tool.
 */
#include "TPreviewForm.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <iterator>

#include "EPrintError.h"
#include "TFlowLayout.h"
#include "TGoPageForm.h"
#include "TPageRecorder.h"
#include "TPreviewGlyphs.h"
#include "TPreviewSheet.h"
#include "TPrnStatusForm.h"
#include "TSystemPrinter.h"
#include "content/THtmlViewer.h"
#include "foundation/ShellServices.h"
#include "foundation/TCodePage.h"

namespace discbook {

namespace {

// SheetPressed and ZoomView compare with these bounds before taking a step, not after it, so the
// last step can pass a bound. From a print scale of 1, eleven left clicks give about 2.85, the
// twelfth gives about 3.14, and a thirteenth changes nothing.
constexpr float kMaxPrintScale = 3.0f;
constexpr float kMinPrintScale = 0.05f;
constexpr float kPrintZoomStep = 1.1f;
constexpr double kMaxViewZoom = 20;
constexpr double kMinViewZoom = 0.1;
constexpr double kViewZoomStep = 1.25;
constexpr int kArrowStep = 10;

// The position of a text is its zoom row: LayoutSheets hands the index of the combo box straight
// to the layout as zoomRow. A new row must therefore go in at the same place here and among the zr
// constants.
const char* const kZoomRows[] = {"Страница целиком", "По ширине страницы", "Вручную", "25%", "50%", "75%",
                                 "100%", "125%", "150%", "200%", "300%", "400%"};
static_assert(std::size(kZoomRows) == zrLastPercent + 1, "one text per zoom row");

// " Масштаб …: 125%": the percentage without decimals, with the reader's digit groups.
QString percentText(const char* label, double value)
{
    return QString::fromUtf8(label) + QLocale(QLocale::Russian).toString(value * 100, 'f', 0) + QLatin1Char('%');
}

// Sets a control without running its change handlers: the program, not the reader, set it.
template <typename Widget, typename Setter>
void setQuietly(Widget* widget, Setter set)
{
    // The blocker restores the previous signal state when it leaves scope, also when the setter
    // throws.
    const QSignalBlocker blocker(widget);
    set(widget);
}

}  // namespace

// Failures end in m_failed, not in an exception, so the caller has to ask Failed() before showing
// the form. The order of the steps matters: the sheets take a reference to the recorder, and the
// first recording needs the controls and the background setting.
TPreviewForm::TPreviewForm(QWidget* parent, THtmlViewer& viewer, bool picturePage, int pictureWidth,
                           int pictureHeight, RPreviewHost host)
    : QDialog(parent), m_viewer(viewer), m_printer(viewer), m_host(std::move(host))
{
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(QApplication::windowIcon());
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    resize(634, 453);
    try {
        // A host can supply its own printer; without one the system printer is used. An exception
        // from opening it or from the recorder leaves the form without controls, which is why
        // PageCount and TwoPages test their pointers.
        std::unique_ptr<TPrinterPort> port =
            m_host.openPrinter ? m_host.openPrinter() : std::make_unique<TSystemPrinter>();
        m_recorder = std::make_unique<TPageRecorder>(std::move(port), m_host.printerMessages);
    } catch (const std::exception&) {
        m_failed = true;
        return;
    }
    CreateControls();
    // The menu item holds the initial choice, and the viewer must have it before Open records the
    // pages.
    m_viewer.setPrintBackground(m_printBackground->isChecked());
    m_failed = !Open(picturePage, QSize(pictureWidth, pictureHeight));
    // Installed last, so that no key is handled while the first recording is still running.
    qApp->installEventFilter(this);
}

TPreviewForm::~TPreviewForm()
{
    // A form that failed early never installed the filter; Qt ignores the removal of a filter that
    // is not there.
    qApp->removeEventFilter(this);
}

// Returns false when the form could not be prepared, in which case nothing is shown. Otherwise it
// returns true once the reader has closed the window, whether or not anything was printed.
bool TPreviewForm::Execute(QWidget* parent, THtmlViewer& viewer, bool picturePage, int pictureWidth,
                           int pictureHeight, RPreviewHost host)
{
    TPreviewForm form(parent, viewer, picturePage, pictureWidth, pictureHeight, std::move(host));
    if (form.Failed())
        return false;
    // Maximized; the whole work area also where no window manager maximizes.
    if (const QScreen* screen = form.screen())
        form.setGeometry(screen->availableGeometry());
    form.setWindowState(Qt::WindowMaximized);
    form.exec();
    return true;
}

// ---------------------------------------------------------------- building

QToolButton* TPreviewForm::AddButton(const char* name, int glyph, const char* caption, const char* hint)
{
    // Buttons stand in the tool bar in the order of these calls. Each is also kept in m_buttons,
    // from which SetCaptionsShown switches them all between icon and captioned form.
    auto* button = new QToolButton(m_toolbar);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(TPreviewGlyphs::Icon(TPreviewGlyphs::EGlyph(glyph)));
    button->setText(QString::fromUtf8(caption));
    button->setToolTip(QString::fromUtf8(hint));
    button->setStatusTip(QString::fromUtf8(hint));
    button->setAutoRaise(true);
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFixedSize(23, 22);
    m_toolbar->layout()->addWidget(button);
    m_buttons.append(button);
    return button;
}

// Builds everything before connecting anything. Filling the zoom box already changes its current
// index, and a handler connected at that time would run LayoutSheets without sheets to lay out.
void TPreviewForm::CreateControls()
{
    using G = TPreviewGlyphs;
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("MainToolbar"));
    new TFlowLayout(m_toolbar);
    m_toolbar->setContextMenuPolicy(Qt::CustomContextMenu);

    m_printBut = AddButton("PrintBut", G::gPrint, "Печать", "Печать");
    // The caption stays empty because this button gets its text in SetCaptionsShown, while
    // captions are visible.
    m_orientationBut = AddButton("PageOrientationBut", G::gPortrait, "", "Ориентация листа");
    m_orientationBut->setCheckable(true);
    m_firstBut = AddButton("FirstPageBut", G::gFirst, "Первая станица", "На первую страницу");
    m_prevBut = AddButton("PrevPageBut", G::gPrevious, "Предыдущая страница", "На предыдущую страницу");
    m_nextBut = AddButton("NextPageBut", G::gNext, "Следующая страница", "На следующую страницу");
    m_lastBut = AddButton("LastPageBut", G::gLast, "Последняя страница", "На последнюю страницу");
    m_goToBut = AddButton("GoToPageBut", G::gGoTo, "Переход на страницу", "Переход на страницу");

    m_zoomBox = new QComboBox(m_toolbar);
    m_zoomBox->setObjectName(QStringLiteral("ZoomBox"));
    for (const char* row : kZoomRows)
        m_zoomBox->addItem(QString::fromUtf8(row));
    m_zoomBox->setMaxVisibleItems(12);
    m_zoomBox->setToolTip(QStringLiteral("Выбор масштаба отображения документа"));
    m_zoomBox->setStatusTip(m_zoomBox->toolTip());
    m_zoomBox->setCurrentIndex(zrWholePage);
    m_toolbar->layout()->addWidget(m_zoomBox);

    m_fitPageBut = AddButton("FitPageBut", G::gFitPage, "Лист целиком", "Лист целиком");
    m_fitWidthBut = AddButton("FitWidthBut", G::gFitWidth, "По ширине", "По ширине");
    m_restoreBut = AddButton("RestoreStartPrintZoomBut", G::gRestoreScale, "Восстановить масштаб",
                             "Восстановить исходный масштаб печати");
    m_printZoomBut = AddButton("ZoomCursorPrintBut", G::gPrintZoom, "Масштаб печати",
                               "Увеличение/уменьшение масштаба печати");
    m_viewZoomBut = AddButton("ZoomCursorBut", G::gViewZoom, "Масштаб просмотра",
                              "Увеличение/уменьшение масштаба просмотра");
    m_handBut = AddButton("HandCursorBut", G::gHand, "Перемещение", "Перемещение");
    m_onePageBut = AddButton("OnePageBut", G::gOnePage, "Один лист", "Один лист на странице");
    m_twoPageBut = AddButton("TwoPageBut", G::gTwoPages, "Два листа", "Два листа на странице");
    m_helpBut = AddButton("HelpBut", G::gHelp, "Помощь", "Помощь");
    m_closeBut = AddButton("CloseBut", G::gClose, "Выход", "Завершить просмотр");
    m_onePageBut->setShortcut(QKeySequence(Qt::ALT | Qt::Key_1));
    m_twoPageBut->setShortcut(QKeySequence(Qt::ALT | Qt::Key_2));
    for (QToolButton* button : {m_fitPageBut, m_fitWidthBut, m_printZoomBut, m_viewZoomBut, m_handBut,
                                m_onePageBut, m_twoPageBut})
        button->setCheckable(true);
    // The group is exclusive by default, so one tool is down at a time, and its ids are the ETool
    // values that the idClicked handler casts back. The fit and page-count buttons belong to no
    // group; their methods keep them consistent by hand.
    m_toolGroup = new QButtonGroup(this);
    m_toolGroup->addButton(m_printZoomBut, tPrintZoom);
    m_toolGroup->addButton(m_viewZoomBut, tViewZoom);
    m_toolGroup->addButton(m_handBut, tHand);

    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // LayoutSheets sizes the panel itself. Scroll bars appear when that size exceeds the viewport,
    // which a panel resized by the scroll area would never do.
    m_scrollBox->setWidgetResizable(false);
    // Created without a parent, since setWidget below hands it to the scroll area, which then owns
    // it together with both sheets.
    m_containPanel = new QWidget;
    m_containPanel->setObjectName(QStringLiteral("ContainPanel"));
    m_containPanel->setAutoFillBackground(true);
    QPalette shadow = m_containPanel->palette();
    shadow.setColor(QPalette::Window, shadow.color(QPalette::Dark));
    m_containPanel->setPalette(shadow);
    const QString sheetHint = QStringLiteral("Просмотр страницы. Используйте правую/левую кнопку мыши для уменьшения/увеличения.");
    m_sheet1 = new TPreviewSheet(*m_recorder, m_containPanel);
    m_sheet1->setObjectName(QStringLiteral("PB1"));
    m_sheet2 = new TPreviewSheet(*m_recorder, m_containPanel);
    m_sheet2->setObjectName(QStringLiteral("PB2"));
    for (TPreviewSheet* sheet : {m_sheet1, m_sheet2}) {
        sheet->setToolTip(sheetHint);
        sheet->setStatusTip(sheetHint);
        connect(sheet, &TPreviewSheet::pressed, this,
                [this, sheet](Qt::MouseButton button, const QPoint& at) { SheetPressed(sheet, button, at); });
        connect(sheet, &TPreviewSheet::moved, this, &TPreviewForm::SheetMoved);
        connect(sheet, &TPreviewSheet::released, this, [this] { SheetReleased(); });
    }
    m_sheet2->hide();
    m_scrollBox->setWidget(m_containPanel);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setSizeGripEnabled(false);
    const int widths[] = {125, 150, 150, 50};
    for (int i = 0; i < 4; ++i) {
        // The first three panels have fixed widths for page number, view zoom and print scale. The
        // fourth stretches over the rest of the bar and receives the hints from event().
        m_panels[i] = new QLabel(m_statusBar);
        if (i < 3)
            m_panels[i]->setFixedWidth(widths[i]);
        else
            m_panels[i]->setMinimumWidth(widths[i]);
        m_statusBar->addWidget(m_panels[i], i < 3 ? 0 : 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_scrollBox, 1);
    layout->addWidget(m_statusBar);

    CreatePopupMenu();
    setMinimumSize(250, 300);

    connect(m_printBut, &QToolButton::clicked, this, &TPreviewForm::Print);
    // The argument is the state the click has already given the button. If the printer refuses the
    // turn, SyncOrientationButton at the end of SetLandscape sets the button back.
    connect(m_orientationBut, &QToolButton::clicked, this, [this](bool down) { SetLandscape(down); });
    connect(m_firstBut, &QToolButton::clicked, this, [this] {
        ShowPage(0);
        UpdatePageButtons();
    });
    // There is no range test here: UpdatePageButtons disables this button on the first page and
    // the next button on the last, so it has to follow every change of page.
    connect(m_prevBut, &QToolButton::clicked, this, [this] {
        ShowPage(m_currentPage - 1);
        UpdatePageButtons();
    });
    connect(m_nextBut, &QToolButton::clicked, this, [this] {
        ShowPage(m_currentPage + 1);
        UpdatePageButtons();
    });
    connect(m_lastBut, &QToolButton::clicked, this, [this] {
        ShowPage(PageCount() - 1);
        UpdatePageButtons();
    });
    connect(m_goToBut, &QToolButton::clicked, this, &TPreviewForm::GoToPage);
    connect(m_zoomBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ApplyZoomRow(); });
    connect(m_fitPageBut, &QToolButton::clicked, this, &TPreviewForm::FitPage);
    connect(m_fitWidthBut, &QToolButton::clicked, this, &TPreviewForm::FitWidth);
    connect(m_restoreBut, &QToolButton::clicked, this, &TPreviewForm::RestoreStartPrintScale);
    connect(m_toolGroup, &QButtonGroup::idClicked, this, [this](int tool) { SelectTool(ETool(tool)); });
    connect(m_onePageBut, &QToolButton::clicked, this, [this] { SetTwoPages(false); });
    connect(m_twoPageBut, &QToolButton::clicked, this, [this] { SetTwoPages(true); });
    connect(m_helpBut, &QToolButton::clicked, this, [this] {
        if (m_host.help)
            m_host.help();
    });
    connect(m_closeBut, &QToolButton::clicked, this, &QDialog::close);
    connect(m_toolbar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_popup->popup(m_toolbar->mapToGlobal(at)); });

    // The view-zoom tool, its cursor on the sheets only.
    m_viewZoomBut->setChecked(true);
    SetSheetCursors(TPreviewGlyphs::cZoom);
}

// The initial marks must agree with the state they stand for: the recorder starts with page
// numbers on, and the constructor copies the background mark to the viewer.
void TPreviewForm::CreatePopupMenu()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu* numbers = m_popup->addMenu(QStringLiteral("Номера страниц"));
    numbers->setObjectName(QStringLiteral("PageNumberFormat"));
    auto* group = new QActionGroup(numbers);
    m_numbersOn = numbers->addAction(QStringLiteral("Выводить"));
    m_numbersOn->setObjectName(QStringLiteral("PageNumberFormat_strN"));
    m_numbersOff = numbers->addAction(QStringLiteral("Не выводить"));
    m_numbersOff->setObjectName(QStringLiteral("PageNumberFormat_none"));
    for (QAction* action : {m_numbersOn, m_numbersOff}) {
        action->setCheckable(true);
        group->addAction(action);
    }
    m_numbersOn->setChecked(true);
    m_captionsShow = m_popup->addAction(QStringLiteral("Подписи  к кнопкам"));
    m_captionsShow->setObjectName(QStringLiteral("CapionsShow"));
    m_captionsShow->setCheckable(true);
    m_printBackground = m_popup->addAction(QStringLiteral("Печатать фон"));
    m_printBackground->setObjectName(QStringLiteral("PrintBackground"));
    m_printBackground->setCheckable(true);
    m_printBackground->setChecked(true);

    // The triggered signal comes from the reader's choice and not from setChecked, so the marks
    // set above start no recording.
    connect(m_numbersOn, &QAction::triggered, this, [this] { SetPageNumbers(true); });
    connect(m_numbersOff, &QAction::triggered, this, [this] { SetPageNumbers(false); });
    connect(m_captionsShow, &QAction::triggered, this, [this](bool on) { SetCaptionsShown(on); });
    connect(m_printBackground, &QAction::triggered, this, [this](bool on) { SetPrintBackground(on); });
}

// Step 3 of creation: the first recording at the scale chosen for the page.
bool TPreviewForm::Open(bool picturePage, QSize picture)
{
    // Mind the opposite senses: Open returns true for success, whereas Reformat, used below,
    // returns true when the pages were not made.
    if (!m_recorder->QueryGeometry())
        return false;
    m_startPrintScale = 1;
    // A picture without a usable size skips the fitting and starts at scale 1, but it still goes
    // through the shrinking to one page below.
    if (picturePage && picture.width() > 0 && picture.height() > 0)
        m_startPrintScale = float(m_recorder->FitPicture(picture, THtmlPrinter::kLayoutPpi));
    m_printScale = m_startPrintScale;
    if (Reformat(true))
        return false;
    if (picturePage) {
        try {
            // The result becomes the start scale as well, so restoring the print scale later goes
            // back to the one-page size and not to the first estimate.
            m_printScale = m_startPrintScale = m_printer.ShrinkToOnePage(*m_recorder, m_printScale);
        } catch (const EPrintError&) {
            return false;
        }
    }
    // FitPicture may have chosen landscape, and a printer may already have been set to it, so the
    // button is matched to the recorder at the end.
    SyncOrientationButton();
    return true;
}

// ---------------------------------------------------------------- pages

int TPreviewForm::PageCount() const
{
    return m_recorder ? m_recorder->PageCount() : 0;
}

bool TPreviewForm::TwoPages() const
{
    return m_twoPageBut && m_twoPageBut->isChecked();
}

TPreviewSheet* TPreviewForm::Sheet(int index) const
{
    return index == 0 ? m_sheet1 : m_sheet2;
}

QString TPreviewForm::StatusText(int panel) const
{
    // A panel number outside 0 to 3, or a panel not yet created, gives an empty string.
    return panel >= 0 && panel < 4 && m_panels[panel] ? m_panels[panel]->text() : QString();
}

// Index counts from 0 and the label from 1. An index outside the pages gives the sheet -1, meaning
// no page. With five pages and two sheets, index 4 reads as page 5 of 5, the first sheet shows it
// and the second gets -1. The buttons are left alone, so callers follow with UpdatePageButtons
// where their state can change.
void TPreviewForm::ShowPage(int index)
{
    m_currentPage = index;
    const int count = PageCount();
    m_panels[0]->setText(QStringLiteral("Страница %1 из %2").arg(index + 1).arg(count));
    m_sheet1->SetPage(index >= 0 && index < count ? index : -1);
    m_sheet2->SetPage(TwoPages() && index + 1 < count ? index + 1 : -1);
    m_sheet1->update();
    m_sheet2->update();
}

void TPreviewForm::UpdatePageButtons()
{
    const int count = PageCount();
    m_nextBut->setEnabled(m_currentPage + 1 < count);
    m_lastBut->setEnabled(m_currentPage + 1 < count);
    m_prevBut->setEnabled(m_currentPage > 0);
    m_firstBut->setEnabled(m_currentPage > 0);
    m_goToBut->setEnabled(count > 1);
    // A single page cannot fill two sheets, so the form returns to one sheet before the button is
    // disabled. The layout has to run here because the second sheet may still be visible.
    if (count == 1) {
        m_twoPageBut->setChecked(false);
        m_onePageBut->setChecked(true);
        LayoutSheets();
        m_twoPageBut->setEnabled(false);
    } else {
        m_twoPageBut->setEnabled(true);
    }
}

// Records the pages with the current settings, with or without the progress window. True means
// that the new pages did not come about, and ChangePages then undoes its setting; the status
// window's own result is passed on in the same sense.
bool TPreviewForm::Reformat(bool withProgress)
{
    try {
        if (withProgress) {
            TPrnStatusForm status(this);
            return status.FormatPages(m_printer, *m_recorder, m_printScale);
        }
        m_printer.PrintPreview(*m_recorder, m_printScale);
        return false;
    } catch (const EPrintError&) {
        // The printer went away: the pages stay as they were.
        if (isVisible())
            Warn(QStringLiteral("Принтер не доступен!"));
        return true;
    }
}

// Runs apply, records, and on failure runs undo, so that the settings keep describing the pages on
// show. Both functions run before this returns, which lets callers capture their locals by
// reference. After a failure the view is not touched; callers put their own controls right.
bool TPreviewForm::ChangePages(const std::function<void()>& apply, const std::function<void()>& undo)
{
    apply();
    if (Reformat(true)) {
        undo();
        return false;
    }
    PagesChanged();
    return true;
}

void TPreviewForm::PagesChanged()
{
    LayoutSheets();
    // The new recording may be shorter: with index 6 and four pages left, the index becomes 3.
    // Without pages the inner maximum gives 0, and ShowPage then leaves the sheet without a page.
    m_currentPage = qBound(0, m_currentPage, qMax(0, PageCount() - 1));
    ShowPage(m_currentPage);
    UpdatePageButtons();
}

// ---------------------------------------------------------------- settings that change the pages

void TPreviewForm::SetPrintScale(float scale)
{
    // The old value is kept outside the functions because apply has already overwritten the member
    // by the time undo runs.
    const float old = m_printScale;
    ChangePages([&] { m_printScale = scale; }, [&] { m_printScale = old; });
}

void TPreviewForm::RestoreStartPrintScale()
{
    SetPrintScale(m_startPrintScale);
}

void TPreviewForm::SetLandscape(bool landscape)
{
    const bool old = m_recorder->Landscape();
    ChangePages([&] { m_recorder->SetLandscape(landscape); }, [&] { m_recorder->SetLandscape(old); });
    // Runs after success and failure alike, and reads the recorder instead of the argument, since
    // the printer may not have taken the requested orientation.
    SyncOrientationButton();
}

void TPreviewForm::SetPageNumbers(bool on)
{
    const bool old = m_recorder->PrintPageNumbers();
    ChangePages([&] { m_recorder->SetPrintPageNumbers(on); }, [&] { m_recorder->SetPrintPageNumbers(old); });
    // Both marks follow what the recorder holds now, so a refused change also takes back the mark
    // the reader has just set.
    const bool now = m_recorder->PrintPageNumbers();
    setQuietly(m_numbersOn, [now](QAction* a) { a->setChecked(now); });
    setQuietly(m_numbersOff, [now](QAction* a) { a->setChecked(!now); });
}

void TPreviewForm::SetPrintBackground(bool on)
{
    const bool old = m_viewer.printBackground();
    ChangePages([&] { m_viewer.setPrintBackground(on); }, [&] { m_viewer.setPrintBackground(old); });
    const bool now = m_viewer.printBackground();
    setQuietly(m_printBackground, [now](QAction* a) { a->setChecked(now); });
}

void TPreviewForm::SyncOrientationButton()
{
    const bool landscape = m_recorder->Landscape();
    m_orientationBut->setChecked(landscape);
    m_orientationBut->setIcon(
        TPreviewGlyphs::Icon(landscape ? TPreviewGlyphs::gLandscape : TPreviewGlyphs::gPortrait));
}

// ---------------------------------------------------------------- view

void TPreviewForm::LayoutSheets()
{
    // FitPage and FitWidth clear the two-page button without setting its counterpart, and a click
    // on a checked button clears it too. One-sheet mode is the fallback.
    if (!m_onePageBut->isChecked() && !m_twoPageBut->isChecked())
        m_onePageBut->setChecked(true);
    if (m_zoomBox->currentIndex() == -1)
        SelectZoomRow(zrWholePage);
    const int row = m_zoomBox->currentIndex();
    if (m_onePageBut->isChecked()) {
        m_fitPageBut->setChecked(row == zrWholePage);
        m_fitWidthBut->setChecked(row == zrPageWidth);
    }
    RPreviewLayoutInput input;
    input.geometry = m_recorder->RecordedGeometry();
    input.zoomRow = row;
    input.manualZoom = m_viewZoom;
    input.twoPages = m_twoPageBut->isChecked();
    input.client = m_scrollBox->viewport()->size();
    input.ppi = logicalDpiY();
    // Without a recorded paper size there is nothing to scale, so sheets and zoom stay as they
    // are.
    if (input.geometry.physicalWidth <= 0 || input.geometry.physicalHeight <= 0)
        return;
    const RPreviewLayout layout = TPreviewLayout::Compute(input);
    // The layout may turn down two sheets. From here on the button, not input.twoPages, says which
    // mode is in force, and the visibility of the second sheet follows it.
    if (layout.onePageForced && m_twoPageBut->isChecked()) {
        m_twoPageBut->setChecked(false);
        m_onePageBut->setChecked(true);
    }
    m_containPanel->resize(layout.panel);
    m_sheet1->setGeometry(QRect(layout.firstSheet, layout.sheet));
    m_sheet2->setGeometry(QRect(layout.secondSheet, layout.sheet));
    m_sheet2->setVisible(m_twoPageBut->isChecked());
    m_sheet2->SetPage(TwoPages() && m_currentPage + 1 < PageCount() ? m_currentPage + 1 : -1);
    // Keeps the zoom really used, also for fit and percentage rows, so that a click with the zoom
    // tool continues from what is on the screen.
    m_viewZoom = layout.zoom;
    m_panels[1]->setText(percentText(" Масштаб просмотра: ", layout.zoom));
    m_panels[2]->setText(percentText(" Масштаб печати: ", m_printScale));
}

void TPreviewForm::SelectZoomRow(int row)
{
    setQuietly(m_zoomBox, [row](QComboBox* box) { box->setCurrentIndex(row); });
}

// The second pass sees the scroll bars the first one brought or took away.
void TPreviewForm::ApplyZoomRow()
{
    LayoutSheets();
    LayoutSheets();
}

void TPreviewForm::FitPage()
{
    m_fitPageBut->setChecked(true);
    m_fitWidthBut->setChecked(false);
    // LayoutSheets sees that neither page button is down and sets the one-page button.
    m_twoPageBut->setChecked(false);
    SelectZoomRow(zrWholePage);
    LayoutSheets();
}

void TPreviewForm::FitWidth()
{
    m_fitWidthBut->setChecked(true);
    m_fitPageBut->setChecked(false);
    m_twoPageBut->setChecked(false);
    SelectZoomRow(zrPageWidth);
    LayoutSheets();
}

void TPreviewForm::SetTwoPages(bool two)
{
    if (!two) {
        m_twoPageBut->setChecked(false);
        m_fitWidthBut->setChecked(false);
        m_onePageBut->setChecked(true);
        SelectZoomRow(zrWholePage);
        LayoutSheets();
        return;
    }
    // The manual row passes m_viewZoom to the layout, so the change to two sheets starts from the
    // zoom last shown and not from a fitted row.
    SelectZoomRow(zrManual);
    ApplyZoomRow();
    // LayoutSheets updates the fit buttons in one-page mode only, so they are cleared here by
    // hand.
    m_fitPageBut->setChecked(false);
    m_fitWidthBut->setChecked(false);
    m_twoPageBut->setChecked(true);
    m_onePageBut->setChecked(false);
    LayoutSheets();
    ShowPage(m_currentPage);
}

void TPreviewForm::SetCaptionsShown(bool shown)
{
    setQuietly(m_captionsShow, [shown](QAction* a) { a->setChecked(shown); });
    for (QToolButton* button : m_buttons) {
        button->setToolButtonStyle(shown ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        // A fixed size is a minimum and a maximum together. Both have to be lifted before a button
        // can grow to hold its caption.
        if (shown) {
            button->setMinimumSize(0, 0);
            button->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        } else {
            button->setFixedSize(23, 22);
        }
    }
    m_orientationBut->setText(shown ? QStringLiteral("Ориентация листа") : QString());
    // Must come after the loop, which would otherwise lift this width again. When captions are
    // hidden, the loop has already restored the small size.
    if (shown)
        m_orientationBut->setFixedWidth(125);
    setMinimumSize(shown ? QSize(300, 600) : QSize(250, 300));
    // The tool bar takes its new rows now, so the sheets fit what it leaves.
    m_toolbar->layout()->invalidate();
    layout()->activate();
    LayoutSheets();
}

void TPreviewForm::GoToPage()
{
    const int count = PageCount();
    // Page numbers are exchanged counting from 1, and an answer of 0 or less leaves the page as it
    // is. A larger number than there are pages goes to the last one: 12 of 8 gives index 7.
    const int page = m_host.askPage ? m_host.askPage(count, m_currentPage + 1)
                                    : TGoPageForm::Ask(this, count, m_currentPage + 1);
    if (page <= 0)
        return;
    ShowPage(qBound(1, page, count) - 1);
    UpdatePageButtons();
}

// ---------------------------------------------------------------- tools and the pointer

void TPreviewForm::SelectTool(ETool tool)
{
    // The cursor needs setting even when the tool was picked by a click, because the group changes
    // the buttons but not the sheets.
    m_tool = tool;
    setQuietly(m_toolGroup->button(tool), [](QAbstractButton* b) { b->setChecked(true); });
    SetSheetCursors(tool == tHand ? TPreviewGlyphs::cHandOpen : TPreviewGlyphs::cZoom);
}

void TPreviewForm::SetSheetCursors(int number)
{
    m_sheet1->SetCursorNumber(number);
    m_sheet2->SetCursorNumber(number);
}

void TPreviewForm::SheetPressed(TPreviewSheet* sheet, Qt::MouseButton button, const QPoint& position)
{
    if (m_zoomBox->hasFocus())
        m_scrollBox->setFocus();
    const bool left = button == Qt::LeftButton;
    const bool right = button == Qt::RightButton;
    switch (m_tool) {
    case tPrintZoom:
        // Multiplying and dividing by the same step makes a right click undo a left one, apart
        // from rounding. Each accepted click records the pages again, unlike the view zoom, which
        // just lays them out.
        if (left && m_printScale < kMaxPrintScale)
            SetPrintScale(m_printScale * kPrintZoomStep);
        else if (right && m_printScale > kMinPrintScale)
            SetPrintScale(m_printScale / kPrintZoomStep);
        break;
    case tViewZoom:
        ZoomView(sheet, button, position);
        break;
    case tHand:
        SetSheetCursors(TPreviewGlyphs::cHandClosed);
        // The grip point stays fixed for the whole drag; SheetMoved measures against it. The early
        // return keeps the closed hand from being replaced by a zoom cursor.
        m_panStart = position;
        m_dragging = true;
        return;
    }
    // Other buttons leave the cursor alone. The sign shows the direction of the click, also when
    // the scale was already at its bound.
    if (left || right)
        SetSheetCursors(right ? TPreviewGlyphs::cZoomOut : TPreviewGlyphs::cZoomIn);
}

// The clicked point comes to the middle of the scroll box at the new zoom.
void TPreviewForm::ZoomView(TPreviewSheet* sheet, Qt::MouseButton button, const QPoint& position)
{
    // Taken before the layout resizes the sheet, since the click position belongs to the old size.
    const QSize oldSize = sheet->size();
    if (button == Qt::LeftButton && m_viewZoom < kMaxViewZoom)
        m_viewZoom *= kViewZoomStep;
    else if (button == Qt::RightButton && m_viewZoom > kMinViewZoom)
        m_viewZoom /= kViewZoomStep;
    SelectZoomRow(zrManual);
    LayoutSheets();
    if (oldSize.isEmpty())
        return;
    const QPoint offset = sheet == m_sheet2 ? m_sheet2->pos() : QPoint();
    const double relativeX = double(position.x() + offset.x()) / oldSize.width();
    const double relativeY = double(position.y() + offset.y()) / oldSize.height();
    const QSize newSize = sheet->size();
    const QSize client = m_scrollBox->viewport()->size();
    // A click at x 300 on a sheet 600 wide is at 0.5. If the sheet grows to 750 and the viewport
    // is 500 wide, the bar goes to 375 - 250 = 125, which centres the point. The scroll bar itself
    // clamps values beyond its range.
    m_scrollBox->horizontalScrollBar()->setValue(int(relativeX * newSize.width() - client.width() / 2.0));
    m_scrollBox->verticalScrollBar()->setValue(int(relativeY * newSize.height() - client.height() / 2.0));
}

void TPreviewForm::SheetMoved(Qt::MouseButtons buttons, const QPoint& position)
{
    if (m_dragging) {
        QScrollBar* across = m_scrollBox->horizontalScrollBar();
        QScrollBar* down = m_scrollBox->verticalScrollBar();
        // The position is relative to the sheet, which moves along when the box scrolls, so the
        // grip point needs no update. Gripped at 100 and dragged to 80, the bar rises by 20, the
        // sheet shifts left by 20, and the pointer is over 100 again.
        across->setValue(across->value() + m_panStart.x() - position.x());
        down->setValue(down->value() + m_panStart.y() - position.y());
        return;
    }
    // While a button is held the plus or minus cursor stays; the first move without one brings
    // back the tool's own.
    if (!(buttons & (Qt::LeftButton | Qt::RightButton)))
        SetSheetCursors(m_tool == tHand ? TPreviewGlyphs::cHandOpen : TPreviewGlyphs::cZoom);
}

// The zoom tools keep their + or - cursor until the pointer moves on.
void TPreviewForm::SheetReleased()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    SetSheetCursors(m_tool == tHand ? TPreviewGlyphs::cHandOpen : TPreviewGlyphs::cZoom);
}

// ---------------------------------------------------------------- printing

void TPreviewForm::Warn(const QString& text)
{
    if (m_host.warning)
        m_host.warning(text);
    else
        QMessageBox::warning(this, windowTitle(), text);
}

// Prepares the printer's job name and output file, then asks for the range. False means the job
// was declined. The two numbers count from 1 and are written by the dialog branch only for a
// chosen range, so the caller must fill them with the full range beforehand.
bool TPreviewForm::ChoosePrintRange(int& first, int& last)
{
    const int count = PageCount();
    QPrinter& printer = m_recorder->Printer().Device();
    printer.setDocName(m_viewer.documentTitle());
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    // A name already set on the printer is kept. Backslashes are turned so that QFileInfo finds
    // the last path part on every platform: C:\docs\a.b.htm gives a.b.pdf in the home folder. A
    // document without a file name becomes page.pdf.
    if (toFile && printer.outputFileName().isEmpty()) {
        QString name = QFileInfo(TCodePage::toUnicode(m_viewer.currentFile()).replace(QLatin1Char('\\'), QLatin1Char('/')))
                           .completeBaseName();
        if (name.isEmpty())
            name = QStringLiteral("page");
        printer.setOutputFileName(QDir::home().filePath(name + QStringLiteral(".pdf")));
    }
    if (m_host.choosePrintRange)
        return m_host.choosePrintRange(printer, count, first, last);
    QPrintDialog dialog(&printer, this);
    // The page range only; a file to print to when no printer is installed.
    QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintPageRange;
    if (toFile)
        options |= QAbstractPrintDialog::PrintToFile;
    dialog.setOptions(options);
    dialog.setMinMax(1, count);
    dialog.setFromTo(1, count);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
        first = dialog.fromPage();
        last = dialog.toPage();
    }
    return true;
}

void TPreviewForm::Print()
{
    // A second print key while a job runs does nothing.
    if (IsBusy())
        return;
    // Besides testing the printer, this sets it to the recorder's orientation, so the print dialog
    // opens with the orientation of the preview.
    if (!m_recorder->QueryGeometry()) {
        Warn(QStringLiteral("Принтер не доступен!"));
        return;
    }
    int first = 1;
    int last = PageCount();
    if (!ChoosePrintRange(first, last))
        return;
    const bool wasLandscape = m_recorder->Landscape();
    // A copy and not a reference, because printing may replace the recorded geometry, and the
    // comparison below needs the earlier one.
    const RPrinterGeometry recordedFor = m_recorder->RecordedGeometry();
    // The print dialog may have turned the paper.
    m_recorder->TakePrinterOrientation();
    try {
        TPrnStatusForm status(this);
        status.PrintPages(m_printer, *m_recorder, m_printScale, first, last);
    } catch (const EPrintError&) {
        Warn(QStringLiteral("Принтер не доступен!"));
    }
    // This test also runs after a failed job, since the pages may have been replaced before the
    // failure.
    if (m_recorder->RecordedGeometry() != recordedFor) {
        // Recorded again for the printer chosen: the preview shows those pages now.
        PagesChanged();
    } else if (m_recorder->Landscape() != wasLandscape) {
        // The pages on show still have the old orientation, so recorder and printer go back to it;
        // otherwise the next recording would come out turned.
        m_recorder->SetLandscape(wasLandscape);
    }
    SyncOrientationButton();
}

// ---------------------------------------------------------------- events

bool TPreviewForm::HandleKey(const QKeyEvent& key)
{
    // Other modifiers, such as the keypad flag, are masked out, so keypad arrows and paging keys
    // work like the main ones.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (key.key() == Qt::Key_P && modifiers == Qt::ControlModifier) {
        Print();
        return true;
    }
    if (modifiers != Qt::NoModifier)
        return false;
    const int count = PageCount();
    QScrollBar* across = m_scrollBox->horizontalScrollBar();
    QScrollBar* down = m_scrollBox->verticalScrollBar();
    auto scroll = [](QScrollBar* bar, int by) {
        // A hidden bar means the sheet fits in that direction, and the key does nothing.
        if (bar->isVisible())
            bar->setValue(bar->value() + by);
    };
    switch (key.key()) {
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_PageUp:
        if (m_currentPage > 0)
            ShowPage(m_currentPage - 1);
        break;
    case Qt::Key_PageDown:
        if (m_currentPage + 1 < count)
            ShowPage(m_currentPage + 1);
        break;
    case Qt::Key_Home:
        ShowPage(0);
        break;
    case Qt::Key_End:
        ShowPage(count - 1);
        break;
    case Qt::Key_Left:
        scroll(across, -kArrowStep);
        return true;
    case Qt::Key_Right:
        scroll(across, kArrowStep);
        return true;
    case Qt::Key_Up:
        scroll(down, -kArrowStep);
        return true;
    case Qt::Key_Down:
        scroll(down, kArrowStep);
        return true;
    case Qt::Key_F1:
        if (m_host.help)
            m_host.help();
        return true;
    default:
        return false;
    }
    // Reached by the four paging keys alone; the other cases return earlier because they do not
    // change the page.
    UpdatePageButtons();
    return true;
}

// The form sees its keys before its controls do; the open zoom list keeps its own. A click
// on the panel around the sheets takes the focus away from the zoom box.
bool TPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sits on the application and so sees events of every window. The window test
    // limits it to this form's own controls: the open zoom list and dialogs are windows of their
    // own and keep their keys. The busy test leaves keys alone while a job runs.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this && isVisible() && !IsBusy())
        return HandleKey(*static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::MouseButtonPress && watched == m_containPanel && m_zoomBox->hasFocus())
        m_scrollBox->setFocus();
    return QDialog::eventFilter(watched, event);
}

bool TPreviewForm::event(QEvent* event)
{
    // Qt sends hints for the control under the pointer up to its window. They are shown in the
    // last panel and end here, and an empty hint clears the panel when the pointer leaves.
    if (event->type() == QEvent::StatusTip) {
        m_panels[3]->setText(QLatin1Char(' ') + static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

void TPreviewForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A resize can arrive before the recorder and sheets exist, and LayoutSheets needs both. A
    // fitted row gets its new zoom from the changed viewport here.
    if (m_recorder && m_sheet1)
        LayoutSheets();
}

void TPreviewForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Open records the pages without putting them on the sheets, so the first page is assigned
    // here. The buttons come before the final layout because a single page switches two-sheet mode
    // off.
    ShowPage(0);
    UpdatePageButtons();
    LayoutSheets();
    raise();
    activateWindow();
}

}  // namespace discbook
