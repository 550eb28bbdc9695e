/*
 * Runs the text searches started from the skin's edit boxes: in the shown page and then the other
 * pages, in the contents tree, or in the word index with a page scan as fallback. FindNext chooses
 * the route from the two mode flags, and it ends by setting the idle state and emitting
 * searchFinished. The scans process events while they run, so other handlers can be called in the
 * middle of one: m_scanning keeps a second search out, and m_idle turning true asks the scan to
 * stop. m_pageCursor and m_searchStartPage carry the place reached from one search to the next,
 * and new text in a box resets the cursor.
 */
#include "TFindTxtHtml.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include "THtmlViewer.h"
#include "TPageScanner.h"
#include "components/TScaleBar.h"
#include "components/TStatusLine.h"
#include "foundation/ShellServices.h"
#include "foundation/TCodePage.h"
#include "foundation/TProcessPaths.h"
#include "search/TFilesIndex.h"
#include "search/TMakeFind.h"
#include "search/TPageLists.h"

namespace discbook {

namespace {

constexpr int kShortBlinks = 10;
constexpr int kLongBlinks = 1000000;
// The box whose Enter starts a search.
constexpr int kEnterBox = 1;

QString enterWord() { return QStringLiteral("Введите слово для поиска"); }
QString notFound() { return QStringLiteral("Текст не найден"); }

// A scan on the stack: the busy flag is set and no search may start until it returns,
// however it returns.
class TScanScope {
public:
    // Scopes must not nest, since the inner one would clear the flag under the outer; FindNext
    // keeps to this by returning while the flag is set. The flag is held by reference, so its
    // owner must outlive the scope.
    explicit TScanScope(bool& scanning) : m_scanning(scanning)
    {
        m_scanning = true;
        SetBusy(true);
    }
    ~TScanScope()
    {
        SetBusy(false);
        m_scanning = false;
    }
    TScanScope(const TScanScope&) = delete;
    TScanScope& operator=(const TScanScope&) = delete;

private:
    bool& m_scanning;
};

// Control characters, tabs and line breaks count as blank along with the space; a no-break space
// does not.
bool isBlank(QChar c) { return c.unicode() <= 32; }

}  // namespace

// Creates one edit per record, in the order of the records, so Box(index) matches the caller's
// numbering. Outside a standard window the edits start in m_holder, a parentless widget that is
// not shown here, and come into view when AttachToDialog moves them.
TFindTxtHtml::TFindTxtHtml(const std::vector<RFindTxt>& boxes, RFindHost host, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_holder(new QWidget)
{
    const bool onMainWindow = m_host.standardWindow && m_host.standardWindow() && m_host.mainWindow;
    QWidget* parentWidget = onMainWindow ? m_host.mainWindow() : m_holder;
    for (const RFindTxt& record : boxes) {
        auto* edit = new QLineEdit(parentWidget);
        edit->setFrame(false);
        edit->setGeometry(record.left, record.top, record.right - record.left, record.bottom - record.top);
        QFont font = edit->font();
        // The text is sized to the box height less one pixel, and at least 1 because setPixelSize
        // needs a positive size.
        font.setPixelSize(qMax(1, record.bottom - record.top - 1));
        edit->setFont(font);
        edit->setToolTip(TCodePage::toUnicode(record.hint));
        // With tracking on, moves arrive without a pressed button, which eventFilter needs to tell
        // the host about the pointer.
        edit->setMouseTracking(true);
        edit->hide();
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, &TFindTxtHtml::onTextChanged);
        m_boxes.push_back({edit, record, {}});
    }
    ScreenChanged();
}

TFindTxtHtml::~TFindTxtHtml()
{
    // Boxes may sit in the main window or a dialog, so deleting m_holder alone would not free
    // them. Those still inside it detach themselves as they are deleted, so nothing is deleted
    // twice.
    for (RBox& box : m_boxes)
        delete box.edit.data();
    delete m_holder;
}

QLineEdit* TFindTxtHtml::Box(int index) const
{
    return index >= 0 && size_t(index) < m_boxes.size() ? m_boxes[size_t(index)].edit.data() : nullptr;
}

// Prefers the box of the current screen, then the first box with the number on another screen; −1
// when no box has it.
int TFindTxtHtml::BoxIndexOf(int number) const
{
    // Several screens may each have a box of one number: the one in view is meant.
    const int screen = m_host.currentScreen ? m_host.currentScreen() : 0;
    int first = -1;
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes[i].record.number != number)
            continue;
        if (m_boxes[i].record.screenIndex == screen)
            return int(i);
        if (first < 0)
            first = int(i);
    }
    return first;
}

// ---- boxes on screens and windows ------------------------------------------------------

void TFindTxtHtml::ScreenChanged()
{
    const int screen = m_host.currentScreen ? m_host.currentScreen() : 0;
    // Only boxes of the new screen and the one just left are touched; the others were hidden at
    // creation or when their screen was left.
    for (RBox& box : m_boxes) {
        if (!box.edit)
            continue;
        if (box.record.screenIndex == screen) {
            carryText(box);
            box.edit->show();
        } else if (box.record.screenIndex == m_previousScreen && m_previousScreen != screen) {
            box.edit->hide();
        }
    }
    // This is updated last because carryText and the hiding above still need the screen being
    // left.
    m_previousScreen = screen;
}

void TFindTxtHtml::carryText(RBox& shown)
{
    // A box of the same number on the screen left keeps its text in view: a search that
    // switches the screen goes on with what was typed.
    for (const RBox& left : m_boxes) {
        // The source must be a box on the screen just left and not on the same screen as the
        // target, so calling ScreenChanged again without a change copies nothing.
        if (&left == &shown || !left.edit || left.record.number != shown.record.number
            || left.record.screenIndex != m_previousScreen || left.record.screenIndex == shown.record.screenIndex)
            continue;
        // Without the blocker, setText would run onTextChanged and the search would lose its
        // place.
        const QSignalBlocker quiet(shown.edit.data());
        shown.edit->setText(left.edit->text());
        return;
    }
}

void TFindTxtHtml::ShowBoxes(bool hide)
{
    const int screen = m_host.currentScreen ? m_host.currentScreen() : 0;
    for (RBox& box : m_boxes)
        if (box.edit && box.record.screenIndex == screen)
            box.edit->setVisible(!hide);
    // Each call takes the focus from the one before, so the last visible box ends up with it.
    for (RBox& box : m_boxes)
        if (box.edit && box.edit->parentWidget() && box.edit->isVisible())
            box.edit->setFocus();
}

void TFindTxtHtml::AttachToDialog(QWidget* dialog, bool searchForm)
{
    // Without a search form the boxes return to m_holder. A box still inside a dialog when that is
    // destroyed would be deleted with it.
    QWidget* parent = searchForm && dialog ? dialog : m_holder;
    for (RBox& box : m_boxes) {
        if (!box.edit || box.edit->parentWidget() == parent)
            continue;
        // setParent hides a widget, so its state is read first. isVisibleTo tells whether the box
        // itself is meant to show even while its parent is hidden, where isVisible would answer
        // false.
        const bool shown = box.edit->isVisibleTo(box.edit->parentWidget());
        box.edit->setParent(parent);
        box.edit->setVisible(shown);
    }
}

// ---- helpers -----------------------------------------------------------------------------

bool TFindTxtHtml::caseSensitive() const
{
    return m_host.caseSensitive && m_host.caseSensitive();
}

void TFindTxtHtml::message(const QString& text, int blinks) const
{
    if (TStatusLine* line = m_host.statusLine ? m_host.statusLine() : nullptr)
        line->ShowMessage(text, blinks);
}

void TFindTxtHtml::clearMessage() const
{
    if (TStatusLine* line = m_host.statusLine ? m_host.statusLine() : nullptr)
        line->ClearMessage();
}

void TFindTxtHtml::pressFindSwitch(bool on) const
{
    if (m_host.pressFindSwitch)
        m_host.pressFindSwitch(on);
}

QString TFindTxtHtml::normalisedText(RBox& box) const
{
    QString text = box.edit ? box.edit->text() : QString();
    qsizetype first = 0, last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    text = text.mid(first, last - first);
    // One pass only halves a long run, so it repeats: three spaces become two, then one. Only
    // spaces are joined; a tab inside the text stays.
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    if (box.edit && box.edit->text() != text) {
        // The box shows what is searched; that is no new text to restart the scans for.
        const QSignalBlocker quiet(box.edit.data());
        box.edit->setText(text);
    }
    return text;
}

void TFindTxtHtml::SetIdle(bool value)
{
    // The flag is state and stop request in one: setting it to true while a scan processes events
    // ends that scan at its next check.
    m_idle = value;
    if (m_host.searchDialogExists && m_host.searchDialogExists() && m_host.setFindButtonHint)
        m_host.setFindButtonHint(value ? QStringLiteral("Искать") : QStringLiteral("Остановить поиск"));
    emit idleChanged(value);
}

void TFindTxtHtml::SetSearchAll(bool value)
{
    // The boxes' page lists were gathered for the other scope, and the cursor is a position in
    // such a list, so both go together.
    if (value != m_searchAll) {
        for (RBox& box : m_boxes)
            box.pages.clear();
        m_pageCursor = -1;
        m_searchAll = value;
    }
    // Choosing a scope also returns to the page search, whether or not the scope changed.
    m_contentsMode = false;
    m_indexMode = false;
}

void TFindTxtHtml::SetIndexMode()
{
    m_indexMode = true;
    m_contentsMode = false;
}

void TFindTxtHtml::SetContentsMode()
{
    m_contentsMode = true;
    m_indexMode = false;
}

void TFindTxtHtml::ResetScan()
{
    // The page lists and the start page are kept; only the position, the results and the "~ "
    // attempt begin again.
    m_pageCursor = -1;
    m_tildeTried = false;
    m_found.clear();
    clearMessage();
}

// ---- the searches ------------------------------------------------------------------------

void TFindTxtHtml::FindNext(int number)
{
    if (m_scanning)
        return;  // a scan runs below: it is not started again inside itself
    clearMessage();
    const int index = BoxIndexOf(number);
    RBox* box = index >= 0 ? &m_boxes[size_t(index)] : nullptr;
    if (m_contentsMode) {
        contentsSearch(box);
        SetIdle(true);
    } else if (m_indexMode) {
        indexSearch(box);
        SetIdle(true);
    } else {
        pageSearch(box);
        SetIdle(true);
        // The other two routes press the switch themselves; the page search has early returns, so
        // it is done here for each of them.
        pressFindSwitch(true);
    }
    emit searchFinished();
}

void TFindTxtHtml::FindNextInPage(int number)
{
    // Index mode is put aside for one search and then restored. Contents mode is not touched, so
    // FindNext still follows it when it is set.
    const bool indexMode = m_indexMode;
    m_indexMode = false;
    FindNext(number);
    m_indexMode = indexMode;
}

void TFindTxtHtml::contentsSearch(RBox* box)
{
    const QString text = box ? normalisedText(*box) : QString();
    // An unset findInContents is reported the same way as a text that is not found.
    if (text.isEmpty())
        message(enterWord(), kShortBlinks);
    else if (!m_host.findInContents || !m_host.findInContents(TCodePage::fromUnicode(text)))
        message(notFound(), kLongBlinks);
    pressFindSwitch(true);
}

void TFindTxtHtml::pageSearch(RBox* box)
{
    // This must come before the scan, whose loop ends as soon as it sees m_idle true. FindNext
    // sets it back after the early returns too.
    SetIdle(false);
    if (!box)
        return;
    const QString text = normalisedText(*box);
    if (text.isEmpty()) {
        message(enterWord(), kShortBlinks);
        return;
    }
    THtmlViewer* viewer = m_host.currentViewer ? m_host.currentViewer() : nullptr;
    if (!viewer)
        return;
    // Remembered only at the start of a cycle: the scan opens other pages in the viewer, and the
    // page where the search began must still be recognised and skipped.
    if (m_searchStartPage.isEmpty())
        m_searchStartPage = viewer->currentFile();
    if (findInShownPage(*box, text, viewer))
        return;
    scanOtherPages(*box, text);
}

bool TFindTxtHtml::findInShownPage(RBox& box, const QString& text, THtmlViewer* viewer)
{
    const bool caseOn = caseSensitive();
    // A standard window's first search after typing looks for the text behind a "~ " mark.
    if (m_host.standardWindow && m_host.standardWindow() && !m_tildeTried) {
        // Set before the attempt, so the mark is tried once until ResetScan; a miss goes on to the
        // plain text below.
        m_tildeTried = true;
        if (viewer->findText(QStringLiteral("~ ") + text, caseOn, box.record.frameName))
            return true;
    }
    return viewer->findText(text, caseOn, box.record.frameName);
}

bool TFindTxtHtml::scanOtherPages(RBox& box, const QString& text)
{
    const bool caseOn = caseSensitive();
    // Zero means that this scan starts from the first page, which decides below whether a miss
    // covers the whole list.
    const int firstPage = m_pageCursor + 1;
    bool found = false;
    {
        const TScanScope scope(m_scanning);
        box.pages.clear();
        // Without the all-pages scope the list stays empty, the loop does not run, and control
        // goes straight to the end-of-list handling.
        if (m_searchAll)
            box.pages = TPageLists::PageSearchList(ProcessPaths().programDirectory, ProcessPaths().baseDirectory);
        const QByteArray startPage = TCodePage::lowerCase(m_searchStartPage);
        TPageScanner scanner;
        // Steps past the page of the previous hit: a hit at index 4 leaves the cursor there, and
        // the next search begins at 5.
        ++m_pageCursor;
        while (m_pageCursor < box.pages.size()) {
            // Lets a stop request come in between pages; it is checked on the next line.
            QCoreApplication::processEvents();
            if (m_idle)
                break;  // a stop was asked for
            const QByteArray page = box.pages[m_pageCursor];
            // The start page was already searched in the viewer before the scan. Case is ignored
            // because DOS paths may be spelled either way.
            if (TCodePage::lowerCase(page) == startPage || !scanner.PageHolds(page, text, caseOn)) {
                ++m_pageCursor;
                continue;
            }
            // EViewerError derives from std::exception, so a page that cannot be loaded does not
            // throw out of the search.
            try {
                if (m_host.openPage)
                    m_host.openPage(page);
            } catch (const std::exception&) {
            }
            // The viewer is asked for again, since opening a page may have changed which one is
            // current.
            if (THtmlViewer* viewer = m_host.currentViewer ? m_host.currentViewer() : nullptr)
                viewer->findText(text, caseOn);
            found = true;
            break;
        }
    }
    // A cursor still inside the list means a hit or a stop, so the position is kept for the next
    // call.
    if (m_pageCursor < box.pages.size())
        return found;
    // Past the last page: the next search starts with the shown page again.
    m_pageCursor = -1;
    m_searchStartPage.clear();
    // A miss is reported only if the scan covered the whole list. With ten pages and the last hit
    // at 6, the next scan starts at 7; if it finds nothing it ends without a message, and the
    // search after it starts a full cycle.
    const bool wholeCycle = m_searchAll && firstPage == 0;
    if (!m_searchAll || wholeCycle) {
        THtmlViewer* viewer = m_host.currentViewer ? m_host.currentViewer() : nullptr;
        if (viewer) {
            // The shown page is tried once more from its top, so text before the old caret
            // position is found before the message appears.
            viewer->setCaretPosition(0);
            if (viewer->findText(text, caseOn, box.record.frameName))
                return true;
        }
        message(notFound(), kLongBlinks);
    }
    return false;
}

void TFindTxtHtml::indexSearch(RBox* box)
{
    const QString text = box ? normalisedText(*box) : QString();
    if (text.isEmpty()) {
        message(enterWord(), kShortBlinks);
        pressFindSwitch(true);
        return;
    }
    const QByteArray programDirectory = ProcessPaths().programDirectory;
    TMakeFind find;
    find.SetIndexDir(programDirectory);
    m_found.clear();
    const TFindStatus status = find.FindWord(TCodePage::fromUnicode(text), m_found, false);
    if (status == TFindStatus::Found) {
        // The index gives names relative to the program directory. The fallback scan adds full
        // paths, so only this branch puts the directory in front.
        for (QByteArray& file : m_found.Files)
            file.prepend(programDirectory);
    } else {
        // A status other than Found leads to the scan, with a warning first when it has a message.
        // The box is not null here, because a missing one gives empty text and returned above.
        const QString problem = TMakeFind::MessageFor(status);
        if (!problem.isEmpty() && m_host.warning)
            m_host.warning(problem);
        scanForIndex(*box, text);
    }
    if (TScaleBar* bar = m_host.scaleBar ? m_host.scaleBar() : nullptr)
        bar->ResetBar();
    // An empty result is passed on too, so the host can replace an earlier list.
    if (m_host.showFoundPages)
        m_host.showFoundPages(m_found);
    if (m_found.isEmpty())
        message(notFound(), kLongBlinks);
    pressFindSwitch(true);
}

void TFindTxtHtml::scanForIndex(RBox& box, const QString& text)
{
    // Clears the stop flag before the loop checks it; FindNext sets it again afterwards.
    SetIdle(false);
    m_pageCursor = -1;
    const TScanScope scope(m_scanning);
    const TProcessPaths& paths = ProcessPaths();
    // The list stays in the box, so repeating the fallback does not gather the pages again;
    // SetSearchAll empties it when the scope changes.
    if (box.pages.isEmpty())
        box.pages = TPageLists::IndexFallbackList(paths.programDirectory, paths.baseDirectory,
                                                  box.record.excludedFiles, m_searchAll);
    TFilesIndex titles;
    titles.Load(paths.programDirectory + TMakeFind::kFiles);
    TPageScanner scanner;
    const bool caseOn = caseSensitive();
    const int count = int(box.pages.size());
    for (int k = 0; k < count; ++k) {
        stepBarTo(k + 1, count);
        QCoreApplication::processEvents();
        if (m_idle)
            break;
        const QByteArray page = box.pages[k];
        const bool holds = scanner.PageHolds(page, text, caseOn);
        // Events are handled after the page as well, since reading one may take long. A stop that
        // arrives here still lets this page be recorded, and the loop ends at its next check.
        QCoreApplication::processEvents();
        if (!holds)
            continue;
        const std::optional<QByteArray> title = scanTitle(page, titles, scanner.Title());
        if (!title)
            continue;  // files.idx does not list the page
        // Files and Titles are parallel lists, so both are extended together or not at all.
        m_found.Files.append(page);
        m_found.Titles.append(*title);
    }
}

std::optional<QByteArray> TFindTxtHtml::scanTitle(const QByteArray& page, const TFilesIndex& index,
                                                   const QString& documentTitle) const
{
    // A loaded index decides which pages are listed: one it does not know gives nullopt, and the
    // caller leaves that page out.
    if (index.Loaded()) {
        QByteArray title;
        if (!index.TitleOf(page, ProcessPaths().programDirectory, title))
            return std::nullopt;
        return title;
    }
    // Without files.idx the page is still listed, under its own title or its file name.
    const QString title = documentTitle.trimmed();
    if (!title.isEmpty())
        return TCodePage::fromUnicode(title);
    // "D:\RUN\a.htm" gives "a.htm"; without a backslash lastIndexOf returns −1 and the whole name
    // is used.
    return page.mid(page.lastIndexOf('\\') + 1);
}

void TFindTxtHtml::stepBarTo(int page, int pageCount) const
{
    TScaleBar* bar = m_host.scaleBar ? m_host.scaleBar() : nullptr;
    if (!bar || pageCount <= 0)
        return;
    // Maps pages to the bar's width: with the bar from 100 to 300 and 50 pages, page 10 gives 10 *
    // (200 / 50) = 40. The division is in double because with more pages than pixels an integer
    // step would be 0. The loop relies on StepBar moving BarPos to the right.
    const double target = page * (double(bar->BarRight() - bar->BarX()) / pageCount);
    while (bar->BarPos() - bar->BarX() <= target)
        bar->StepBar();
}

// ---- the boxes' events -------------------------------------------------------------------

void TFindTxtHtml::onTextChanged()
{
    // A running scan still uses the cursor and the results, so a text change during it must not
    // clear them.
    if (!IsBusy())
        ResetScan();
}

void TFindTxtHtml::enterInBox(const RBox& box)
{
    if (box.record.number != kEnterBox)
        return;
    // With a search dialog open, Enter goes through its switch, so the dialog's button and the
    // search stay in step; without one the search is called directly.
    if (m_host.searchDialogExists && m_host.searchDialogExists())
        pressFindSwitch(false);
    else
        FindNext(kEnterBox);
}

void TFindTxtHtml::EnterFromPages()
{
    for (const RBox& box : m_boxes)
        if (box.edit && box.edit->isVisible() && box.record.number == kEnterBox) {
            enterInBox(box);
            // One box is enough; going on could start the same search twice.
            return;
        }
}

bool TFindTxtHtml::onBoxKey(RBox& box, int key)
{
    // Returning true from the filter keeps the key from the edit, so the text cannot be typed over
    // during a scan.
    if (IsBusy())
        return true;  // a scan runs: the boxes take no keys
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        enterInBox(box);
        return true;
    }
    // Escape is swallowed here; other keys go on to the edit for normal typing.
    return key == Qt::Key_Escape;
}

bool TFindTxtHtml::eventFilter(QObject* watched, QEvent* event)
{
    for (RBox& box : m_boxes) {
        if (box.edit != watched)
            continue;
        if (event->type() == QEvent::KeyPress)
            return onBoxKey(box, static_cast<QKeyEvent*>(event)->key());
        // The move is only reported, not consumed: control reaches the base filter and the edit
        // still receives the event.
        if (event->type() == QEvent::MouseMove && m_host.formMouseMove)
            m_host.formMouseMove(QPoint(-1, -1));
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace discbook
