/*
 * Shows the documents of a book in one widget, either in a single main view or as a tree of
 * splitters whose leaves are views. A top-level load reads its document first, so that a missing
 * file leaves the screen as it was, then swaps the display, fills in m_current and touches the
 * history. The page being replaced may go into a cache of laid-out views, which later visits take
 * from and which the preparer fills ahead of time. Scrolling, selection and searching act on
 * whichever view activeView picks. Clicks, keys and mouse events from the views come back through
 * signals and the event filter, where errors become loadError.
 */
#include "THtmlViewer.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <optional>

#include "ResourceStreams.h"
#include "TBookUrl.h"
#include "TCodePage.h"
#include "THtmlFrameSet.h"
#include "THtmlFrameSplitter.h"
#include "THtmlTextView.h"
#include "TPageDecoder.h"
#include "TPictureCache.h"

namespace discbook {

namespace {

// Frame documents that are frame sets again nest; a book's deepest need is two or
// three levels, and a set that names itself must not recurse forever.
constexpr int kMaxFrameDepth = 8;

// The comparison is exact, so the extension has to come with its dot and in lower case: ".gif"
// matches, ".GIF" does not.
bool isPictureExtension(const QByteArray& extension)
{
    return extension == ".bmp" || extension == ".gif" || extension == ".jpg" || extension == ".jpeg"
        || extension == ".png" || extension == ".ico";
}

bool isTextExtension(const QByteArray& extension)
{
    return extension == ".txt" || extension == ".inf" || extension == ".diz" || extension == ".nfo"
        || extension == ".ini" || extension == ".log";
}

// A linear scan; it serves the short chain of enclosing frame documents and the visited list,
// which the visited limit bounds.
bool containsNoCase(const QList<QByteArray>& list, const QByteArray& item)
{
    for (const QByteArray& entry : list)
        if (TCodePage::equalsNoCase(entry, item))
            return true;
    return false;
}

// These names stand for a place rather than a frame, so followLink does not look them up in the
// set and replaces the whole page instead. "_self" is left out because followLink treats it as the
// clicked frame.
bool isSpecialTarget(const QByteArray& target)
{
    const QByteArray t = TCodePage::lowerAscii(target);
    return t == "_top" || t == "_parent" || t == "_blank";
}

// The frames of a set in document order: views and the sets that fill a named frame.
void collectFrames(QWidget* widget, QList<QWidget*>& out)
{
    // A set is listed before its children, so a lookup by name meets a nested set before a view
    // inside it that carries the same name.
    out.append(widget);
    if (auto* set = qobject_cast<QSplitter*>(widget))
        for (int i = 0; i < set->count(); ++i)
            collectFrames(set->widget(i), out);
}

}  // namespace

// A document as read, before any widget is touched, which lets callers fail without having changed
// the screen. The kind tells which member counts: text for Html and Text, frames for FrameSet, and
// neither for Picture, which the view shows from its path. Code that sees FrameSet dereferences
// frames without a test, so the two must be set together.
struct THtmlViewer::RDocument {
    enum Kind { Html, FrameSet, Picture, Text };
    Kind kind = Html;
    QString text;
    std::optional<RFrameSetDocument> frames;

    static RDocument fromHtml(const QString& html, const QByteArray& path)
    {
        RDocument document;
        if (THtmlFrameSet::isFrameSet(html)) {
            document.frames = THtmlFrameSet::parse(html, path);
            // A page that looks like a frame set but yields none when parsed falls through and is
            // shown as ordinary HTML.
            if (document.frames) {
                document.kind = FrameSet;
                return document;
            }
        }
        document.text = html;
        return document;
    }
};

THtmlViewer::THtmlViewer(QWidget* parent) : QWidget(parent)
{
    // Must come before the first createView, which passes m_settings to the view it makes.
    m_settings.pictureCache = &TPictureCache::shared();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_mainView = createView(this);
    layout->addWidget(m_mainView);
    m_activeView = m_mainView;
    m_preparer = new TPagePreparer(preparerHooks(), this);
    connect(m_preparer, &TPagePreparer::prepared, this, &THtmlViewer::pagePrepared);
    connect(m_preparer, &TPagePreparer::abandoned, this, &THtmlViewer::preparationAbandoned);
}

THtmlViewer::~THtmlViewer() = default;

// ---------------------------------------------------------------- documents

EViewerError THtmlViewer::missingFile(const QByteArray& path)
{
    return EViewerError(QStringLiteral("Can't locate file: ") + TCodePage::toUnicode(path), path);
}

// An empty path counts as a missing file too, so callers need no test of their own before they
// hand one in.
void THtmlViewer::requireExists(const QByteArray& file) const
{
    if (file.isEmpty() || !ResourceExists(file))
        throw missingFile(file);
}

// Chooses by extension how a file is read; whatever is neither a picture nor plain text is decoded
// as HTML. A picture returns without its file being opened, so this method does not notice a
// missing one and callers check existence beforehand.
THtmlViewer::RDocument THtmlViewer::readDocument(const QByteArray& path)
{
    const QByteArray extension = TBookUrl::extensionOf(path);
    if (isPictureExtension(extension)) {
        RDocument document;
        document.kind = RDocument::Picture;
        return document;
    }
    QByteArray bytes;
    // The stream's own error is turned into EViewerError, the type that callers in this class
    // catch.
    try {
        TComprStream stream(path);
        bytes = stream.bytes();
    } catch (const EFOpenError&) {
        throw missingFile(path);
    }
    if (isTextExtension(extension)) {
        RDocument document;
        document.kind = RDocument::Text;
        document.text = TPageDecoder::decodeText(bytes);
        return document;
    }
    return RDocument::fromHtml(TPageDecoder::decodePage(bytes), path);
}

void THtmlViewer::loadFromFile(const QByteArray& path)
{
    navigate(TBookUrl::withoutAnchor(path), TBookUrl::anchorOf(path));
}

// Loads a page as a new history entry, or just scrolls when the anchor lies in the page already
// shown. Everything that can fail for a missing file comes before the first change, so an
// exception leaves the page, the position and the history as they were.
void THtmlViewer::navigate(const QByteArray& file, const QByteArray& anchor)
{
    requireExists(file);
    // A page loaded from a string has only a base path, and a frame set has no single view to
    // scroll, so neither takes the short way.
    const bool sameDocument = !m_fromMemory && !m_current.path.isEmpty() && !m_frameRoot
        && TCodePage::equalsNoCase(file, m_current.path);
    // The current history entry gets the new anchor and no entry is added. Without an anchor, a
    // link to the same file loads the page again as a new entry.
    if (sameDocument && !anchor.isEmpty()) {
        scrollToAnchorIn(m_mainView, anchor);
        m_current.anchor = anchor;
        if (m_historyIndex >= 0)
            m_history[m_historyIndex].anchor = anchor;
        emit historyChanged();
        return;
    }
    // Taking the view removes it from the cache, and from here on it has to be put on screen. The
    // file is read only when no kept view was found.
    THtmlTextView* kept = m_keptPages.take(file);
    std::optional<RDocument> document;
    if (!kept)
        document = readDocument(file);
    // Has to run while the old page is still on screen: afterwards the scroll bar belongs to the
    // new page, and its value would be stored in the old entry.
    rememberPosition();
    RHistoryEntry entry;
    entry.path = file;
    entry.anchor = anchor;
    if (kept)
        showKept(kept);
    else
        showTop(file, *document);
    // showTop and showKept leave the title in m_current, so it is copied out before the next line
    // overwrites m_current.
    entry.title = m_current.title;
    m_current = entry;
    if (!anchor.isEmpty())
        scrollToAnchorIn(activeView(), anchor);
    pushEntry(entry);
    emit historyChanged();
}

// Shows HTML that has no file of its own. The base path serves to resolve its links. The history
// gets no entry and its index stays, so choosing the current index afterwards returns to the page
// that was there before.
void THtmlViewer::loadFromString(const QString& html, const QByteArray& basePath)
{
    const RDocument document = RDocument::fromHtml(html, basePath);
    // Relies on m_fromMemory still describing the old page: a page from memory has no history
    // entry whose position could be updated.
    rememberPosition();
    showTop(basePath, document);
    // Set after showTop, which clears it.
    m_fromMemory = true;
    // Kept views are found by path, so keeping this one would later show it in place of the file
    // at the base path.
    m_mainViewKeepable = false;
    m_memoryHtml = html;
    const QString title = m_current.title;
    m_current = RHistoryEntry();
    m_current.path = TBookUrl::withoutAnchor(basePath);
    m_current.title = title;
    emit historyChanged();
}

// Shows the same page again at the same scroll position without adding to the history. A page from
// memory is rebuilt from its stored HTML, any other is read again from its file together with the
// documents recorded for its frames.
void THtmlViewer::reload()
{
    const int position = verticalPosition();
    if (m_fromMemory) {
        const QString html = m_memoryHtml;
        const RDocument document = RDocument::fromHtml(html, m_current.path);
        showTop(m_current.path, document);
        // showTop resets these marks of a page from memory, so they are put back as loadFromString
        // sets them.
        m_fromMemory = true;
        m_mainViewKeepable = false;
        m_memoryHtml = html;
        setVerticalPosition(position);
        return;
    }
    if (m_current.path.isEmpty())
        return;
    RHistoryEntry entry = m_current;
    entry.position = position;
    // The page is read again in the view that shows it, and no copy of it is kept.
    m_mainViewKeepable = false;
    // Passing false skips the cache, which could otherwise answer with an older copy instead of
    // the file.
    showEntry(entry, false);
}

// Shows the entry's document with its frames and position. Throws before anything
// changes when the document is gone.
void THtmlViewer::showEntry(const RHistoryEntry& entry, bool mayShowKept)
{
    requireExists(entry.path);
    THtmlTextView* kept = mayShowKept ? m_keptPages.take(entry.path) : nullptr;
    if (kept) {
        showKept(kept);
    } else {
        const RDocument document = readDocument(entry.path);
        showTop(entry.path, document);
    }
    // The title found while showing the page wins; the one stored in the entry fills in when the
    // page has none.
    const QString title = m_current.title;
    m_current = entry;
    m_current.title = title.isEmpty() ? entry.title : title;
    // The slot is looked up anew for each record, because a frame may exist only inside a set that
    // an earlier record has just loaded. A record whose frame is gone is passed over.
    for (const auto& frame : entry.frames) {
        if (QWidget* slot = frameSlot(frame.first)) {
            try {
                loadIntoFrame(slot, frame.second);
            } catch (const EViewerError&) {
                // The frame keeps the document its frame set names.
            }
        }
    }
    // A stored position is preferred to the anchor, since the reader may have scrolled on from it.
    // Position 0 counts as nothing stored, so an entry with position 0 and an anchor scrolls to
    // the anchor.
    if (entry.position > 0)
        setVerticalPosition(entry.position);
    else if (!entry.anchor.isEmpty())
        scrollToAnchorIn(activeView(), entry.anchor);
}

// Puts the document on screen: in the main view, or as a tree of frames.
void THtmlViewer::showTop(const QByteArray& file, const RDocument& document)
{
    m_fromMemory = false;
    // Both steps deal with the outgoing page, so they come before m_mainViewKeepable and the views
    // are changed for the new one.
    dropFrameSet();
    retireMainView();
    if (document.kind == RDocument::FrameSet) {
        m_mainView->showNothing(file);
        m_mainView->hide();
        // The budget starts afresh for each top page and is used up by buildFrame, one per frame,
        // across all nested sets.
        m_framesLeft = THtmlFrameSet::kMaxFrames;
        m_mainViewKeepable = false;
        const RFrameNode& root = document.frames->root;
        // The top file is the first ancestor, so a frame that names the page it belongs to is not
        // loaded into itself.
        m_frameRoot = buildFrameSet(root, root.border, 0, {file});
        m_frameRoot->setParent(this);
        layout()->addWidget(m_frameRoot);
        m_frameRoot->show();
        m_current.title = document.frames->title;
        // With no view chosen yet, activeView falls back to the largest frame until the reader
        // clicks or tabs into one.
        m_activeView = nullptr;
    } else {
        showInView(m_mainView, file, document);
        m_mainView->show();
        m_mainViewKeepable = true;
        m_activeView = m_mainView;
        m_current.title = m_mainView->documentTitle();
    }
    checkVisited();
}

// A page kept laid out takes the main view's place, as a fresh load would leave it.
void THtmlViewer::showKept(THtmlTextView* kept)
{
    m_fromMemory = false;
    dropFrameSet();
    THtmlTextView* previous = m_mainView;
    // Read before the swap, as the flag speaks of the outgoing view and is set for the kept one
    // further down.
    const bool keepPrevious = m_mainViewKeepable;
    replaceMainView(kept);
    if (keepPrevious)
        m_keptPages.put(previous->documentPath(), previous);
    else
        previous->deleteLater();  // it may be the sender of the click that brought us here
    kept->resetForRevisit();
    m_mainViewKeepable = true;
    m_activeView = kept;
    m_current.title = kept->documentTitle();
    checkVisited();
}

// The page the main view shows goes into the cache, and a blank view of the same size
// takes its place; a main view whose page cannot be kept, or a viewer that keeps no pages,
// reuses the main view as it is.
void THtmlViewer::retireMainView()
{
    // In these cases the old page is overwritten in place by whatever showTop shows next.
    if (!m_mainViewKeepable || !m_keptPages.keepsAny())
        return;
    THtmlTextView* previous = m_mainView;
    THtmlTextView* fresh = createView(this);
    fresh->settleHiddenGeometry(rect());
    replaceMainView(fresh);
    // The fresh view is blank; showTop sets the flag again once a page is in it.
    m_mainViewKeepable = false;
    m_keptPages.put(previous->documentPath(), previous);
}

// The view takes the main view's place in the layout and on screen, and its focus.
void THtmlViewer::replaceMainView(THtmlTextView* view)
{
    THtmlTextView* previous = m_mainView;
    // Asked before the old view is hidden, because hiding a widget takes its focus away. The
    // viewport is asked as well, since either of the two may hold the focus.
    const bool focused = previous->hasFocus() || previous->viewport()->hasFocus();
    // replaceWidget hands back the layout item of the old view, which the caller has to delete.
    // The old view itself lives on, and the caller decides whether it is kept or deleted.
    delete layout()->replaceWidget(previous, view);
    view->setGeometry(rect());
    view->show();
    previous->hide();
    if (focused)
        view->setFocus(Qt::OtherFocusReason);
    m_mainView = view;
}

void THtmlViewer::setKeptPagesLimits(int pages, qint64 bytes)
{
    m_keptPages.setLimits(pages, bytes);
}

// Preparation is told to stop before the cache is emptied, so that a page under way does not end
// up in it afterwards.
void THtmlViewer::dropKeptPages()
{
    if (m_preparer)
        m_preparer->abandon();
    m_keptPages.clear();
}

void THtmlViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Pages kept at another width would be laid out anew when shown. The width is compared
    // with the one they were kept at, not with the event's: a widget resized while hidden
    // is told its size on showing without the size it had before.
    if (event->size().width() != m_keptWidth) {
        // A change of height alone does not get here, since line breaks depend on the width.
        dropKeptPages();
        m_keptWidth = event->size().width();
    }
}

// Preparation runs only while the viewer is visible: showing it restarts the wait, hiding it
// abandons the work, and the mayRun hook checks the same condition.
void THtmlViewer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_preparer->restartIdleWait();
}

void THtmlViewer::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_preparer->abandon();
}

// ---------------------------------------------------------------- preparing pages

void THtmlViewer::prepareNextPage(const QByteArray& path)
{
    // Pages are kept per file, so one prepared view serves every anchor in it.
    m_preparer->setNextPage(TBookUrl::withoutAnchor(path));
}

void THtmlViewer::setPreparationDelay(int milliseconds)
{
    m_preparer->setIdleDelay(milliseconds);
}

// Gives the preparer its access to the viewer as lambdas. It decides when to work, while the
// making, loading and keeping of views stays here. The load hook answers false for a page it
// cannot load instead of letting an EViewerError out.
RPreparerHooks THtmlViewer::preparerHooks()
{
    RPreparerHooks hooks;
    hooks.makeView = [this] {
        THtmlTextView* view = createView(this);
        // The hidden view gets the viewer's own size, so the page is laid out at the width it will
        // be shown at.
        view->settleHiddenGeometry(rect());
        return view;
    };
    hooks.load = [this](THtmlTextView* view, const QByteArray& path) {
        try {
            if (!ResourceExists(path))
                return false;
            const RDocument document = readDocument(path);
            // The cache holds single views, which a tree of frames is not.
            if (document.kind == RDocument::FrameSet)
                return false;
            showInView(view, path, document);
            return true;
        } catch (const EViewerError&) {
            return false;
        }
    };
    hooks.wanted = [this](const QByteArray& path) {
        // The page on screen needs no second copy. While a page from memory is shown,
        // m_current.path is just its base path, so the file of that name may still be prepared.
        return !m_keptPages.contains(path) && !(TCodePage::equalsNoCase(path, m_current.path) && !m_fromMemory);
    };
    hooks.keep = [this](const QByteArray& path, THtmlTextView* view) { m_keptPages.put(path, view); };
    hooks.mayRun = [this] { return isVisible(); };
    return hooks;
}

// Links worth preparing lead to a page of the book shown in the main view.
bool THtmlViewer::preparesLink(const THtmlTextView* view, const RPageLink& link) const
{
    // While a frame set is shown nothing is prepared, because a link there may fill just one
    // frame. The anchor is cut off before the extension is taken, so "two.HTM#end" is judged by
    // ".htm", whereas links to pictures and text files are left out.
    const QByteArray address = link.href.trimmed();
    if (m_frameRoot || view != m_mainView || address.isEmpty() || address.startsWith('#')
        || TBookUrl::hasForeignScheme(address) || TCodePage::equalsAsciiNoCase(link.target.trimmed(), "_blank"))
        return false;
    const QByteArray extension = TCodePage::lowerAscii(TBookUrl::extensionOf(TBookUrl::withoutAnchor(address)));
    return extension == ".htm" || extension == ".html";
}

void THtmlViewer::showInView(THtmlTextView* view, const QByteArray& file, const RDocument& document)
{
    switch (document.kind) {
    case RDocument::Picture:
        view->showPicture(file);
        break;
    case RDocument::Text:
        view->showText(document.text, file);
        break;
    case RDocument::Html:
        view->showHtml(document.text, file);
        break;
    // Callers build frame sets from widgets before they get here, so this case just leaves the
    // view empty.
    case RDocument::FrameSet:
        view->showNothing(file);
        break;
    }
}

// ---------------------------------------------------------------- history

void THtmlViewer::rememberPosition()
{
    // A page from memory is not in the history, and its position must not overwrite that of the
    // entry it covers.
    if (m_historyIndex >= 0 && m_historyIndex < m_history.size() && !m_fromMemory)
        m_history[m_historyIndex].position = verticalPosition();
}

void THtmlViewer::pushEntry(const RHistoryEntry& entry)
{
    // A limit of 0 turns the history off, and -1 is the index of an empty history.
    if (m_historyLimit <= 0) {
        m_history.clear();
        m_historyIndex = -1;
        return;
    }
    // A new page after going back drops the pages that were ahead.
    if (m_historyIndex > 0)
        m_history.remove(0, m_historyIndex);
    // The list runs from newest to oldest. With C, B, A and index 2 the reader is on A; the
    // removal drops C and B, and adding D leaves D, A with index 0.
    m_history.prepend(entry);
    while (m_history.size() > m_historyLimit)
        m_history.removeLast();
    m_historyIndex = 0;
}

// An index outside the history gives an empty result, here and in historyTitle, so callers may ask
// without checking the size.
QByteArray THtmlViewer::historyPath(int index) const
{
    return index >= 0 && index < m_history.size() ? m_history[index].path : QByteArray();
}

QString THtmlViewer::historyTitle(int index) const
{
    return index >= 0 && index < m_history.size() ? m_history[index].title : QString();
}

// Moves to another entry without adding one. The index changes after showEntry has succeeded, so a
// page that has vanished throws to the caller with the old page still current. The current index
// is refused unless a page from memory covers it.
void THtmlViewer::setHistoryIndex(int index)
{
    if (index < 0 || index >= m_history.size())
        return;
    if (index == m_historyIndex && !m_fromMemory)
        return;
    rememberPosition();
    const RHistoryEntry entry = m_history[index];
    showEntry(entry);
    // The file may have another title now than when the entry was made.
    m_history[index].title = m_current.title;
    m_historyIndex = index;
    emit historyChanged();
}

void THtmlViewer::goBack()
{
    // Index 0 is the newest entry, so going back counts up and going forward counts down.
    if (canGoBack())
        setHistoryIndex(m_historyIndex + 1);
}

void THtmlViewer::goForward()
{
    if (canGoForward())
        setHistoryIndex(m_historyIndex - 1);
}

// Drops the oldest entries first and then pulls the index back into range. With five entries,
// index 4 and a new limit of 3, three entries remain and the index becomes 2; with none left it
// becomes -1.
void THtmlViewer::setHistoryLimit(int limit)
{
    m_historyLimit = qMax(0, limit);
    while (m_history.size() > m_historyLimit)
        m_history.removeLast();
    if (m_historyIndex >= m_history.size())
        m_historyIndex = int(m_history.size()) - 1;
}

// The page on screen and m_current stay, so reload still works afterwards.
void THtmlViewer::clearHistory()
{
    m_history.clear();
    m_historyIndex = -1;
}

// ---------------------------------------------------------------- visited links

void THtmlViewer::addVisited(const QByteArray& path)
{
    // Keeps the list in order of last visit, newest first, so the limit drops the links not
    // followed for longest.
    if (path.isEmpty() || m_visitedLimit <= 0)
        return;
    // An earlier record is removed in whatever case it was spelled, so an address appears once and
    // one removal is enough.
    for (int i = 0; i < m_visited.size(); ++i) {
        if (TCodePage::equalsNoCase(m_visited[i], path)) {
            m_visited.removeAt(i);
            break;
        }
    }
    m_visited.prepend(path);
    while (m_visited.size() > m_visitedLimit)
        m_visited.removeLast();
}

// Expects an address expanded in the same way as those followLink records. The anchor is part of
// it, so two links to different places in one page are marked separately.
bool THtmlViewer::isVisited(const QByteArray& expandedPath) const
{
    return containsNoCase(m_visited, expandedPath);
}

void THtmlViewer::setVisitedLimit(int limit)
{
    m_visitedLimit = qMax(0, limit);
    while (m_visited.size() > m_visitedLimit)
        m_visited.removeLast();
}

void THtmlViewer::checkVisited()
{
    // The link under the pointer is passed along, so recolouring does not lose its hover colour.
    for (THtmlTextView* view : views())
        colourLinks(view, view->hoveredLink());
}

void THtmlViewer::colourLinks(THtmlTextView* view, int hovered)
{
    view->colourLinks(
        [this, view](int link) {
            // The test for an empty list comes first and spares expanding each link when nothing
            // has been visited.
            if (m_visited.isEmpty() || link < 0 || link >= view->links().size())
                return false;
            return isVisited(TBookUrl::expand(view->links()[link].href, view->documentPath()));
        },
        hovered);
}

// ---------------------------------------------------------------- position, selection, find

int THtmlViewer::verticalPosition() const
{
    return activeView()->verticalScrollBar()->value();
}

void THtmlViewer::setVerticalPosition(int position)
{
    THtmlTextView* view = activeView();
    QScrollBar* bar = view->verticalScrollBar();
    // Long pages are laid out lazily and the scroll range grows with the layout: finish it
    // only when the position lies beyond what is laid out so far.
    if (position > bar->maximum())
        view->document()->documentLayout()->documentSize();
    // The scroll bar clamps the value, so a position past the end of a page that has become
    // shorter shows its end.
    bar->setValue(position);
}

void THtmlViewer::selectAll()
{
    activeView()->selectAll();
}

void THtmlViewer::copyToClipboard()
{
    activeView()->copy();
}

QString THtmlViewer::selectedText() const
{
    // Going through the selection gives ordinary line breaks; the cursor's own selectedText would
    // return paragraph separator characters instead.
    return activeView()->textCursor().selection().toPlainText();
}

bool THtmlViewer::findText(const QString& text, bool caseSensitive, const QByteArray& frameName)
{
    if (text.isEmpty())
        return false;
    // An unknown name, or one that belongs to a nested set, gives no view, and the search then
    // runs in the active one. It starts at the caret, selects what it finds and does not wrap
    // around.
    THtmlTextView* view = frameName.isEmpty() ? nullptr : frameView(frameName);
    if (!view)
        view = activeView();
    return view->find(text, caseSensitive ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags());
}

int THtmlViewer::caretPosition() const
{
    return activeView()->textCursor().position();
}

void THtmlViewer::setCaretPosition(int position)
{
    THtmlTextView* view = activeView();
    QTextCursor cursor(view->document());
    // The count includes the final paragraph separator, so the last valid position is one less: a
    // text of 5 letters counts 6 and allows 0 to 5. An empty document counts 1 and allows just 0.
    cursor.setPosition(qBound(0, position, view->document()->characterCount() - 1));
    view->setTextCursor(cursor);
}

// ---------------------------------------------------------------- frames

THtmlTextView* THtmlViewer::createView(QWidget* parent)
{
    auto* view = new THtmlTextView(m_settings, parent);
    // The filter sits on both widgets because keys arrive at the view and mouse events at its
    // viewport. Main, fresh, prepared and frame views are all made here, so they report in the
    // same way.
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    // The signal carries just the URL, so the lambda adds the view it came from.
    connect(view, &QTextBrowser::anchorClicked, this, [this, view](const QUrl& url) { onAnchorClicked(view, url); });
    connect(view, qOverload<const QUrl&>(&QTextBrowser::highlighted), this,
            [this, view](const QUrl& url) { onHighlighted(view, url); });
    return view;
}

// The frames and nested sets join the splitter hidden and are shown together at the end:
// a splitter measures every shown frame whenever one is added, which made building a set
// quadratic in its frames.
QWidget* THtmlViewer::buildFrameSet(const RFrameNode& set, int border, int depth, const QList<QByteArray>& ancestors)
{
    // The splitter starts without a parent and takes over the children added to it; the caller
    // places it. Sets nested within one document pass the ancestors on unchanged, since no further
    // file is entered.
    auto* splitter = new THtmlFrameSplitter(set, border);
    QList<QWidget*> children;
    for (const RFrameNode& child : set.children) {
        // A nested set without its own border takes the one of the set around it.
        QWidget* widget = child.isFrameSet
            ? buildFrameSet(child, child.border < 0 ? border : child.border, depth + 1, ancestors)
            : buildFrame(child, depth + 1, ancestors);
        // Null comes from buildFrame once the budget is spent; the set then goes without that
        // frame.
        if (!widget)
            continue;
        widget->hide();
        splitter->addWidget(widget);
        children.append(widget);
    }
    for (QWidget* child : std::as_const(children))
        child->show();
    return splitter;
}

QWidget* THtmlViewer::buildFrame(const RFrameNode& frame, int depth, const QList<QByteArray>& ancestors)
{
    // Frame documents that are frame sets again share the page's budget of frames.
    if (m_framesLeft <= 0)
        return nullptr;
    // Counted before the document is read, so empty frames and frames that turn into nested sets
    // use up the budget too.
    --m_framesLeft;
    const QByteArray& path = frame.source;
    std::optional<RDocument> document;
    // A source is skipped when it is one of the documents around this frame, so a.htm framing
    // b.htm framing a.htm ends with an empty view; the same file in two sibling frames is fine.
    // Each nested frame document adds two levels: with no sets nested inside a document, sources
    // are read at depths 1, 3, 5 and 7, and no longer at 9.
    if (!path.isEmpty() && depth < kMaxFrameDepth && !containsNoCase(ancestors, path) && ResourceExists(path)) {
        try {
            document = readDocument(path);
        } catch (const EViewerError&) {
            // A frame whose document cannot be read stays empty.
        }
    }
    if (document && document->kind == RDocument::FrameSet) {
        const RFrameNode& root = document->frames->root;
        auto* nested = static_cast<THtmlFrameSplitter*>(
            buildFrameSet(root, root.border, depth + 1, QList<QByteArray>(ancestors) << path));
        // The nested set takes over the frame's name, so links that target the frame still find
        // it.
        nested->setFrameName(frame.name);
        return nested;
    }
    // Made without a parent: the splitter it is added to, or replaces another widget in, becomes
    // its parent.
    THtmlTextView* view = createView(nullptr);
    // Frames take the size their set gives them, however small.
    view->setMinimumSize(1, 1);
    view->setFrameName(frame.name);
    view->setFrameOptions(frame.scrolling, frame.marginWidth, frame.marginHeight);
    if (document)
        showInView(view, path, *document);
    else
        view->showNothing(path);
    return view;
}

void THtmlViewer::dropFrameSet()
{
    if (!m_frameRoot)
        return;
    // Views of the set may be the very sender of the click that replaces them.
    layout()->removeWidget(m_frameRoot);
    m_frameRoot->hide();
    m_frameRoot->setParent(nullptr);
    m_frameRoot->deleteLater();
    // Cleared at once although the deletion is still pending, so views and activeView return to
    // the main view.
    m_frameRoot = nullptr;
}

// Finds the first frame of that name in document order, ignoring case. The result is either a view
// or a nested set, and callers have to tell the two apart; null means no frame set is shown or
// none of its frames has the name.
QWidget* THtmlViewer::frameSlot(const QByteArray& frameName) const
{
    if (!m_frameRoot || frameName.isEmpty())
        return nullptr;
    QList<QWidget*> widgets;
    collectFrames(m_frameRoot, widgets);
    for (QWidget* widget : widgets) {
        if (auto* view = qobject_cast<THtmlTextView*>(widget)) {
            if (TCodePage::equalsNoCase(view->frameName(), frameName))
                return view;
        } else if (auto* set = qobject_cast<THtmlFrameSplitter*>(widget)) {
            if (TCodePage::equalsNoCase(set->frameName(), frameName))
                return set;
        }
    }
    return nullptr;
}

// Unnamed frames and sets are left out, and a name used twice is listed twice.
QList<QByteArray> THtmlViewer::frameNames() const
{
    QList<QByteArray> names;
    if (!m_frameRoot)
        return names;
    QList<QWidget*> widgets;
    collectFrames(m_frameRoot, widgets);
    for (QWidget* widget : widgets) {
        QByteArray name;
        if (auto* view = qobject_cast<THtmlTextView*>(widget))
            name = view->frameName();
        else if (auto* set = qobject_cast<THtmlFrameSplitter*>(widget))
            name = set->frameName();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

THtmlTextView* THtmlViewer::frameView(const QByteArray& frameName) const
{
    return qobject_cast<THtmlTextView*>(frameSlot(frameName));
}

QList<THtmlTextView*> THtmlViewer::views() const
{
    // While a frame set is shown the main view is hidden and blank, so it is left out.
    if (!m_frameRoot)
        return {m_mainView};
    QList<QWidget*> widgets;
    collectFrames(m_frameRoot, widgets);
    QList<THtmlTextView*> result;
    for (QWidget* widget : widgets)
        if (auto* view = qobject_cast<THtmlTextView*>(widget))
            result.append(view);
    return result;
}

THtmlTextView* THtmlViewer::activeView() const
{
    if (!m_frameRoot)
        return m_mainView;
    // The chosen view counts only while it belongs to the set on screen; one from elsewhere is
    // passed over.
    if (m_activeView && m_frameRoot->isAncestorOf(m_activeView))
        return m_activeView;
    // The frame the reader mostly looks at: the largest one, or, before the set has been
    // laid out, the one with the most text.
    THtmlTextView* best = nullptr;
    // Pairs compare by area first, so a frame of 600 by 400 beats one of 200 by 600 whatever they
    // contain. The character count decides between equal areas.
    auto weight = [](THtmlTextView* view) {
        return QPair<qint64, int>(qint64(view->width()) * view->height(), view->document()->characterCount());
    };
    for (THtmlTextView* view : views())
        if (!best || weight(view) > weight(best))
            best = view;
    // A set can end up without any view, and callers use the result without a null test, so the
    // main view stands in.
    return best ? best : m_mainView;
}

// Loads a document into a frame. A frame whose document changes between a page and a
// frame set is rebuilt in its place.
void THtmlViewer::loadIntoFrame(QWidget* slot, const QByteArray& path)
{
    // Checking and reading come first, so a missing document throws while the frame still shows
    // its old one.
    requireExists(path);
    const RDocument document = readDocument(path);
    auto* view = qobject_cast<THtmlTextView*>(slot);
    if (view && document.kind != RDocument::FrameSet) {
        showInView(view, path, document);
        colourLinks(view, -1);
        m_activeView = view;
        return;
    }
    // Views and nested sets in the tree sit in a splitter that can swap them. The root set sits in
    // the viewer itself and is left alone.
    auto* parentSet = qobject_cast<QSplitter*>(slot->parentWidget());
    if (!parentSet)
        return;
    RFrameNode frame;
    frame.name = view ? view->frameName() : static_cast<THtmlFrameSplitter*>(slot)->frameName();
    frame.source = path;
    // The replacement may have as many frames as the set has left, plus the slot's own.
    const int slotViews = int(slot->findChildren<THtmlTextView*>().size()) + (view ? 1 : 0);
    // The views about to be replaced give their share back: with 10 views on screen and 3 of them
    // in the slot, 7 are counted as used.
    m_framesLeft = THtmlFrameSet::kMaxFrames - int(views().size()) + slotViews;
    // The depth starts again at 1 and just the top page counts as an ancestor, wherever in the
    // tree the slot lies.
    QWidget* replacement = buildFrame(frame, 1, {m_current.path});
    if (!replacement)
        return;
    parentSet->replaceWidget(parentSet->indexOf(slot), replacement);
    slot->hide();
    // Deleted later rather than now, because the click being handled may come from a view inside
    // the slot.
    slot->deleteLater();
    if (auto* newView = qobject_cast<THtmlTextView*>(replacement))
        m_activeView = newView;
    checkVisited();
}

// Adds a history entry that is a copy of m_current with this frame's new document. After loading
// b.htm and then c.htm into one frame, the newest entry holds c.htm and the one behind it b.htm,
// so going back restores b.htm. An unnamed frame could not be found again and is not recorded.
void THtmlViewer::recordFrame(const QByteArray& frameName, const QByteArray& path)
{
    if (frameName.isEmpty())
        return;
    bool replaced = false;
    for (auto& frame : m_current.frames) {
        if (TCodePage::equalsNoCase(frame.first, frameName)) {
            frame.second = path;
            replaced = true;
        }
    }
    if (!replaced)
        m_current.frames.append({frameName, path});
    // The anchor belongs to an earlier step; left in, it would make showEntry scroll to it when
    // this entry is shown again.
    m_current.anchor.clear();
    pushEntry(m_current);
}

// ---------------------------------------------------------------- links and events

void THtmlViewer::onAnchorClicked(THtmlTextView* view, const QUrl& url)
{
    // A link's URL carries its number in the view's list; a URL that gives no valid number is
    // ignored.
    const int index = THtmlTextView::linkIndexOf(url);
    if (index < 0 || index >= view->links().size())
        return;
    // A copy, because the owner's handler or the navigation may load another page into this view
    // and replace its list of links.
    const RPageLink link = view->links()[index];
    // Set before the signal, so an owner that asks for the selection or position gets the clicked
    // frame.
    m_activeView = view;
    guarded([&] {
        bool handled = false;
        // The owner may set handled through the reference to stop the viewer from following the
        // link itself.
        emit hotSpotClicked(link.target, link.href, handled);
        if (!handled)
            followLink(view, link);
    });
}

// Runs a handler called from Qt's event delivery, which no exception may cross: a
// failure of the owner's handler (a page it loads that is missing) is reported instead.
void THtmlViewer::guarded(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const EViewerError& error) {
        emit loadError(error.message());
    } catch (const std::exception& error) {
        emit loadError(QString::fromStdString(error.what()));
    }
}

void THtmlViewer::followLink(THtmlTextView* view, const RPageLink& link)
{
    const QByteArray address = link.href.trimmed();
    if (address.isEmpty())
        return;
    if (address.startsWith('#')) {
        // A bare anchor scrolls the clicked view; it adds no history entry and is not marked as
        // visited.
        scrollToAnchorIn(view, address.mid(1));
        return;
    }
    // Nothing outside the book is fetched.
    if (TBookUrl::hasForeignScheme(address))
        return;
    // Relative addresses are resolved against the document of the clicked view, which in a frame
    // set may differ from the top page.
    const QByteArray expanded = TBookUrl::expand(address, view->documentPath());
    const QByteArray file = TBookUrl::withoutAnchor(expanded);
    const QByteArray anchor = TBookUrl::anchorOf(expanded);
    // Recorded before loading, so a link whose page turns out to be missing is marked as visited
    // as well.
    addVisited(expanded);
    // Errors must not travel through Qt's event delivery: they are reported instead.
    try {
        // Finds the frame the link is meant for: its own when there is no target or "_self",
        // otherwise the one of that name. A special target or an unknown name leaves the slot
        // null, and the link replaces the whole page below.
        if (m_frameRoot && view != m_mainView) {
            QWidget* slot = nullptr;
            const QByteArray target = link.target.trimmed();
            if (target.isEmpty() || TCodePage::equalsAsciiNoCase(target, "_self"))
                slot = view;
            else if (!isSpecialTarget(target))
                slot = frameSlot(target);
            if (slot) {
                auto* slotView = qobject_cast<THtmlTextView*>(slot);
                if (slotView && !anchor.isEmpty() && TCodePage::equalsNoCase(slotView->documentPath(), file)) {
                    scrollToAnchorIn(slotView, anchor);
                } else {
                    // The name is taken before loading, which may replace the slot by another
                    // widget.
                    const QByteArray name = slotView ? slotView->frameName() : static_cast<THtmlFrameSplitter*>(slot)->frameName();
                    // As in navigate, the position has to be stored before the frame's content
                    // changes.
                    rememberPosition();
                    loadIntoFrame(slot, file);
                    if (!anchor.isEmpty())
                        scrollToAnchorIn(activeView(), anchor);
                    recordFrame(name, file);
                    emit historyChanged();
                }
                checkVisited();
                return;
            }
        }
        navigate(file, anchor);
        checkVisited();
    } catch (const EViewerError& error) {
        checkVisited();
        emit loadError(error.message());
    }
}

void THtmlViewer::onHighlighted(THtmlTextView* view, const QUrl& url)
{
    const int index = url.isEmpty() ? -1 : THtmlTextView::linkIndexOf(url);
    if (index < 0 || index >= view->links().size()) {
        // The pointer has left the link, so its page is no longer wanted ahead of time.
        m_preparer->setHoveredPage(QByteArray());
        if (m_settings.hoverColor.isValid())
            colourLinks(view, -1);
        guarded([&] { emit hotSpotHovered(QByteArray(), QByteArray()); });
        return;
    }
    // Recolouring is needed just when links change colour under the pointer, which takes a valid
    // hover colour.
    if (m_settings.hoverColor.isValid())
        colourLinks(view, index);
    const RPageLink link = view->links()[index];
    // The anchor is removed to match the file names that pages are kept under; an empty name says
    // there is nothing worth preparing.
    m_preparer->setHoveredPage(preparesLink(view, link)
                                   ? TBookUrl::withoutAnchor(TBookUrl::expand(link.href.trimmed(), view->documentPath()))
                                   : QByteArray());
    guarded([&] { emit hotSpotHovered(link.target, link.href); });
}

// Home and End, alone or with Ctrl, go to the start and the end of the page. The end is
// where the whole document ends, however little of it has been laid out yet.
bool THtmlViewer::scrollToEdge(THtmlTextView* view, const QKeyEvent& key)
{
    // Home and End on the numeric keypad carry an extra modifier, which is ignored here. With
    // Shift or Alt the key is left to the view, which can extend the selection with it.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ControlModifier)
        return false;
    if (key.key() != Qt::Key_Home && key.key() != Qt::Key_End)
        return false;
    QScrollBar* bar = view->verticalScrollBar();
    if (key.key() == Qt::Key_Home) {
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
    } else {
        // Asking for the size completes the layout; until then the scroll bar's maximum may fall
        // short of the real end.
        view->document()->documentLayout()->documentSize();
        bar->triggerAction(QAbstractSlider::SliderToMaximum);
    }
    return true;
}

void THtmlViewer::scrollToAnchorIn(THtmlTextView* view, const QByteArray& anchor)
{
    if (!view || anchor.isEmpty())
        return;
    // The anchor may lie below the part laid out so far, so the layout is completed before
    // scrolling.
    view->document()->documentLayout()->documentSize();
    view->scrollToAnchor(TCodePage::toUnicode(anchor));
}

THtmlTextView* THtmlViewer::viewOf(QObject* object) const
{
    if (auto* view = qobject_cast<THtmlTextView*>(object))
        return view;
    // A view has other children too, such as its scroll bars; of these just the viewport counts as
    // the view itself.
    if (auto* view = qobject_cast<THtmlTextView*>(object->parent()))
        if (view->viewport() == object)
            return view;
    return nullptr;
}

// Reports what happens in the views to the owner and keeps track of the active one. Returning true
// swallows an event, which happens for keys alone; mouse and focus events go on to the view after
// being reported.
bool THtmlViewer::eventFilter(QObject* watched, QEvent* event)
{
    THtmlTextView* view = viewOf(watched);
    if (!view)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        bool handled = false;
        guarded([&] { emit keyDown(key->key(), key->modifiers(), handled); });
        // The owner is asked first, so a key it has handled does not scroll the page.
        return handled || scrollToEdge(view, *key);
    }
    case QEvent::MouseMove: {
        // A mouse event the viewport leaves unaccepted travels on to the view: one report.
        if (watched != view->viewport())
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Positions are reported in the viewer's coordinates, the ones pictureAt expects.
        const QPoint at = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
        guarded([&] { emit pointerMoved(at, mouse->buttons(), mouse->modifiers()); });
        break;
    }
    case QEvent::MouseButtonPress: {
        if (watched != view->viewport())
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Set before the signal, so that the owner's handler already works on the frame that was
        // pressed.
        m_activeView = view;
        const QPoint at = static_cast<QWidget*>(watched)->mapTo(this, mouse->position().toPoint());
        guarded([&] { emit buttonPressed(at, mouse->button(), mouse->modifiers()); });
        break;
    }
    case QEvent::FocusIn: {
        // Focus that moves by itself (a frame hidden, a window activated) is no choice of
        // the reader's.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (watched == view && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
            m_activeView = view;
        break;
    }
    default:
        break;
    }
    return false;
}

// Accepting the event stops it here; otherwise Qt would offer it to the parent widget. The two
// handlers below do the same for releases and double clicks.
void THtmlViewer::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void THtmlViewer::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void THtmlViewer::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}

// ---------------------------------------------------------------- content

QList<RFormControl> THtmlViewer::formControls() const
{
    // Collects the controls of all frames in document order, or those of the main view when there
    // are no frames.
    QList<RFormControl> controls;
    for (THtmlTextView* view : views())
        controls += view->formControls();
    return controls;
}

RPictureInfo THtmlViewer::pictureAt(const QPoint& point) const
{
    // childAt finds the topmost visible widget at the point, so a control lying over the page
    // hides the picture beneath it.
    QWidget* hit = childAt(point);
    for (THtmlTextView* view : views()) {
        QWidget* viewport = view->viewport();
        if (hit != viewport)
            continue;  // a control over the page, a scroll bar, or another frame
        return view->pictureAt(viewport->mapFrom(this, point));
    }
    return RPictureInfo();
}

QTextDocument* THtmlViewer::activeDocument() const
{
    // The document is that of the view active at this moment; a click into another frame or a new
    // page can change which one it is.
    return activeView()->document();
}

QSize THtmlViewer::lastPictureSize() const
{
    return activeView()->lastPictureSize();
}

QByteArray THtmlViewer::expandName(const QByteArray& address) const
{
    const QByteArray base = activeView()->documentPath();
    // The active view's own path goes first, so that a frame's addresses resolve against the
    // frame's document. When the view has none, the top page's path takes its place.
    return TBookUrl::expand(address, base.isEmpty() ? m_current.path : base);
}

}  // namespace discbook
