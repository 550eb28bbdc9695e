#pragma once
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "EViewerError.h"
#include "TPageCache.h"
#include "TPagePreparer.h"
#include "ViewerRecords.h"

class QKeyEvent;
class QPainter;
class QTextDocument;

namespace discbook {

class THtmlTextView;
class TPictureCache;
struct RFrameNode;

// The HTML viewer component: one page, or a frame set of pages, read through the book's
// file layer and shown with Qt's rich text. Keeps a history with titles, the visited
// links, and reports link clicks and hovers, keys and the pointer to its owner.
// Operations that load a document throw EViewerError when the document is missing;
// loads the viewer starts by itself (a followed link), and errors thrown by handlers of
// its signals, are reported through loadError instead: no exception may cross Qt's
// event delivery. Connect to the signals directly (their handled flags are references).
class THtmlViewer : public QWidget {
    Q_OBJECT
public:
    explicit THtmlViewer(QWidget* parent = nullptr);
    ~THtmlViewer() override;
    THtmlViewer(const THtmlViewer&) = delete;
    THtmlViewer& operator=(const THtmlViewer&) = delete;

    // Loads a document by DOS path, which may end in "#" and an anchor; a new history
    // entry. An anchor into the document shown only scrolls. Throws EViewerError.
    void loadFromFile(const QByteArray& path);
    // Shows HTML text held in memory; basePath anchors its references. No history entry.
    void loadFromString(const QString& html, const QByteArray& basePath = {});
    // Reads the current document again, keeping the position. Throws EViewerError.
    void reload();
    // DOS path of the current document (the frame set for frame sets), without anchor.
    QByteArray currentFile() const { return m_current.path; }
    QString documentTitle() const { return m_current.title; }
    // A link address expanded against the active document (see TBookUrl::expand).
    QByteArray expandName(const QByteArray& address) const;

    // History: index 0 is the newest page; at most historyLimit() entries.
    int historyCount() const { return int(m_history.size()); }
    const RHistoryEntry& historyEntry(int index) const { return m_history.at(index); }
    QByteArray historyPath(int index) const;
    QString historyTitle(int index) const;
    int historyIndex() const { return m_historyIndex; }
    // Makes an entry current, loading its document again. Throws EViewerError.
    void setHistoryIndex(int index);
    bool canGoBack() const { return m_historyIndex >= 0 && m_historyIndex + 1 < m_history.size(); }
    bool canGoForward() const { return m_historyIndex > 0; }
    void goBack();
    void goForward();
    void setHistoryLimit(int limit);
    int historyLimit() const { return m_historyLimit; }
    void clearHistory();

    // Visited links: the newest first, at most visitedLimit(), compared ignoring case.
    void addVisited(const QByteArray& path);
    // Colours every link of the documents shown by the visited list.
    void checkVisited();
    const QList<QByteArray>& visitedLinks() const { return m_visited; }
    bool isVisited(const QByteArray& expandedPath) const;
    void setVisitedLimit(int limit);
    int visitedLimit() const { return m_visitedLimit; }

    // Vertical scroll position of the active document, in pixels.
    int verticalPosition() const;
    void setVerticalPosition(int position);
    void selectAll();
    // Copies the selection of the active document to the clipboard.
    void copyToClipboard();
    QString selectedText() const;
    // Finds the text from the caret of the active document (or of the named frame when
    // there is one), selecting it and scrolling to it. Never wraps.
    bool findText(const QString& text, bool caseSensitive, const QByteArray& frameName = {});
    int caretPosition() const;
    void setCaretPosition(int position);

    // Frame sets: the names of the frames, the view of one, the document views.
    bool isFrameSet() const { return m_frameRoot != nullptr; }
    QList<QByteArray> frameNames() const;
    THtmlTextView* frameView(const QByteArray& frameName) const;
    // The view of the active document: the one last clicked or loaded by a link, else
    // the frame holding the most text.
    THtmlTextView* activeView() const;
    QList<THtmlTextView*> views() const;

    // The form controls of every document shown, with their current selection.
    QList<RFormControl> formControls() const;
    // The picture at a point of this widget.
    RPictureInfo pictureAt(const QPoint& point) const;
    // The laid-out active document, for printing.
    QTextDocument* activeDocument() const;
    // Size of the picture read last by the active document.
    QSize lastPictureSize() const;

    // Display settings; they apply from the next document (reload to see them at once). A
    // change drops the pages kept laid out with the settings before.
    const RViewerSettings& settings() const { return m_settings; }
    void setDefaultFontName(const QString& name) { changeSetting(m_settings.fontName, name); }
    QString defaultFontName() const { return m_settings.fontName; }
    void setDefaultFontSize(int points) { changeSetting(m_settings.fontSize, qMax(1, points)); }
    int defaultFontSize() const { return m_settings.fontSize; }
    void setDefaultFontColor(const QColor& color) { changeSetting(m_settings.fontColor, color); }
    QColor defaultFontColor() const { return m_settings.fontColor; }
    void setDefaultBackground(const QColor& color) { changeSetting(m_settings.background, color); }
    QColor defaultBackground() const { return m_settings.background; }
    void setHotSpotColor(const QColor& color) { changeSetting(m_settings.hotSpotColor, color); }
    QColor hotSpotColor() const { return m_settings.hotSpotColor; }
    void setVisitedColor(const QColor& color) { changeSetting(m_settings.visitedColor, color); }
    // An invalid colour switches hover highlighting off.
    void setHoverColor(const QColor& color) { changeSetting(m_settings.hoverColor, color); }
    void setUnderlineLinks(bool on) { changeSetting(m_settings.underlineLinks, on); }
    void setShowPictures(bool on) { changeSetting(m_settings.showPictures, on); }
    // Null: pictures are decoded for every document. The default is the shared cache.
    void setPictureCache(TPictureCache* cache) { changeSetting(m_settings.pictureCache, cache); }
    void setBorderless(bool on) { changeSetting(m_settings.borderless, on); }

    // The pages shown last, kept laid out for the history, links and the trees to show
    // again at once (see TPageCache). Dropped when the settings or the width change.
    const TPageCache& keptPages() const { return m_keptPages; }
    void setKeptPagesLimits(int pages, qint64 bytes);
    // The page the reader will likely open after this one (the next chapter): laid out
    // while the reader rests, as is the page of a link the pointer rests on.
    void prepareNextPage(const QByteArray& path);
    // Milliseconds of rest before pages are prepared; negative: none are.
    void setPreparationDelay(int milliseconds);

    // Printing: the page header drawn on each printed page, and whether backgrounds print.
    using PrintHeader = std::function<void(QPainter& painter, int pageNumber, const QRect& pageRect)>;
    void setPrintHeader(PrintHeader header) { m_printHeader = std::move(header); }
    const PrintHeader& printHeader() const { return m_printHeader; }
    void setPrintBackground(bool on) { m_printBackground = on; }
    bool printBackground() const { return m_printBackground; }

signals:
    // A link was clicked. Setting handled keeps the viewer from following it.
    void hotSpotClicked(const QByteArray& target, const QByteArray& address, bool& handled);
    // The pointer entered a link; both empty when it left.
    void hotSpotHovered(const QByteArray& target, const QByteArray& address);
    // The current document or history entry changed.
    void historyChanged();
    // A key was pressed in a document. Setting handled keeps the view from acting on it.
    void keyDown(int key, Qt::KeyboardModifiers modifiers, bool& handled);
    // The pointer moved over a document; the position is in this widget.
    void pointerMoved(const QPoint& position, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // A mouse button went down over a document.
    void buttonPressed(const QPoint& position, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    // A load the viewer started itself failed ("Can't locate file: ...").
    void loadError(const QString& message);
    // A page was laid out in idle time and is kept for its first visit.
    void pagePrepared(const QByteArray& path);
    // The reader acted while a page was being prepared; it was dropped.
    void preparationAbandoned(const QByteArray& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Presses on the page that the views leave (other buttons than the left) end here:
    // they were reported, and the window around the page must not take them as its own.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    struct RDocument;

    template <typename T>
    void changeSetting(T& setting, const T& value)
    {
        if (setting == value)
            return;
        setting = value;
        dropKeptPages();
    }
    void dropKeptPages();
    RPreparerHooks preparerHooks();
    bool preparesLink(const THtmlTextView* view, const RPageLink& link) const;

    static RDocument readDocument(const QByteArray& path);
    static EViewerError missingFile(const QByteArray& path);
    void requireExists(const QByteArray& file) const;

    void navigate(const QByteArray& file, const QByteArray& anchor);
    void showEntry(const RHistoryEntry& entry, bool mayShowKept = true);
    void showTop(const QByteArray& file, const RDocument& document);
    void showKept(THtmlTextView* kept);
    void retireMainView();
    void replaceMainView(THtmlTextView* view);
    void showInView(THtmlTextView* view, const QByteArray& file, const RDocument& document);
    void pushEntry(const RHistoryEntry& entry);
    void rememberPosition();

    THtmlTextView* createView(QWidget* parent);
    QWidget* buildFrameSet(const RFrameNode& set, int depth, QList<QByteArray> ancestors);
    QWidget* buildFrame(const RFrameNode& frame, int depth, const QList<QByteArray>& ancestors);
    void dropFrameSet();
    QWidget* frameSlot(const QByteArray& frameName) const;
    void loadIntoFrame(QWidget* slot, const QByteArray& path);
    void recordFrame(const QByteArray& frameName, const QByteArray& path);

    void onAnchorClicked(THtmlTextView* view, const QUrl& url);
    void onHighlighted(THtmlTextView* view, const QUrl& url);
    void followLink(THtmlTextView* view, const RPageLink& link);
    void scrollToAnchorIn(THtmlTextView* view, const QByteArray& anchor);
    static bool scrollToEdge(THtmlTextView* view, const QKeyEvent& key);
    void colourLinks(THtmlTextView* view, int hovered);
    void guarded(const std::function<void()>& handler);
    THtmlTextView* viewOf(QObject* object) const;

    RViewerSettings m_settings;
    THtmlTextView* m_mainView = nullptr;
    // The main view shows a document read from a file, which the page cache may keep.
    bool m_mainViewKeepable = false;
    TPageCache m_keptPages;
    int m_keptWidth = -1;  // the width the kept pages were laid out for
    TPagePreparer* m_preparer = nullptr;
    QWidget* m_frameRoot = nullptr;
    QPointer<THtmlTextView> m_activeView;
    RHistoryEntry m_current;
    QString m_memoryHtml;
    bool m_fromMemory = false;
    QList<RHistoryEntry> m_history;
    int m_historyIndex = -1;
    int m_historyLimit = 10;
    QList<QByteArray> m_visited;
    int m_visitedLimit = 20;
    PrintHeader m_printHeader;
    bool m_printBackground = true;
};

}  // namespace discbook
