#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>
#include <vector>

#include "RFindHost.h"
#include "model/MyTypes.h"
#include "search/RFoundPages.h"

class QLineEdit;
class QWidget;

namespace discbook {

class TFilesIndex;
class THtmlViewer;

// The find boxes and the three searches on their text: the page search (the next
// occurrence in the page shown, then, with the scope "all pages", in the book's other
// pages), the contents search (the next tree item whose caption holds the text) and the
// index search (the word index's pages for the text, else a scan of the pages). The boxes
// sit on the search dialog, or on the main window in the standard and thesaurus windows.
class TFindTxtHtml : public QObject {
    Q_OBJECT
public:
    TFindTxtHtml(const std::vector<RFindTxt>& boxes, RFindHost host, QObject* parent = nullptr);
    ~TFindTxtHtml() override;
    Q_DISABLE_COPY(TFindTxtHtml)

    // Shows the boxes of the current screen, hides those of the screen shown before; a box
    // takes the text of the box of its number on the screen shown before.
    void ScreenChanged();
    // Shows (hide false) or hides the boxes of the current screen; the visible ones take
    // the focus in box order.
    void ShowBoxes(bool hide);
    // The search dialog shows its search form (the boxes move onto it) or another form.
    void AttachToDialog(QWidget* dialog, bool searchForm);

    // The next search on box number's text (see the .cpp for the steps).
    void FindNext(int number);
    // FindNext with the index search off for this one call (a page of the results list has
    // just been opened: the text is selected in it).
    void FindNextInPage(int number);
    // The scope of the page search: all pages, or the page shown. The next search is a page
    // search.
    void SetSearchAll(bool value);
    // The search dialog's "findtxtall" and "findtxtcontents": the next search is an index
    // or a contents search.
    void SetIndexMode();
    void SetContentsMode();
    // idle true asks a running scan to stop; the search button's hint follows.
    void SetIdle(bool value);
    bool IsIdle() const { return m_idle; }
    // A page scan is on the stack: no search may start, and a close must wait for it.
    bool IsScanning() const { return m_scanning; }
    // Enter pressed in a page: the Enter handling of every visible box.
    void EnterFromPages();
    // Forgets where the scans stopped and what the index search found (a box's text changed).
    void ResetScan();

    // ---- state, for the dialog, the tool and tests
    const RFoundPages& Found() const { return m_found; }
    bool IndexMode() const { return m_indexMode; }
    int PageCursor() const { return m_pageCursor; }
    const QByteArray& SearchStartPage() const { return m_searchStartPage; }
    QLineEdit* Box(int index) const;
    // The box a number names: the current screen's first, else the first of any screen.
    int BoxIndexOf(int number) const;

signals:
    // The idle state changed (true: no search runs, or a stop was asked for).
    void idleChanged(bool idle);
    // A search has returned: nothing of it is on the stack any more.
    void searchFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RBox {
        QPointer<QLineEdit> edit;
        RFindTxt record;
        QList<QByteArray> pages;  // still to be scanned, built on demand
    };

    QString normalisedText(RBox& box) const;
    void carryText(RBox& shown);
    bool caseSensitive() const;
    void message(const QString& text, int blinks) const;
    void clearMessage() const;
    void pressFindSwitch(bool on) const;

    void pageSearch(RBox* box);
    bool findInShownPage(RBox& box, const QString& text, THtmlViewer* viewer);
    bool scanOtherPages(RBox& box, const QString& text);
    void contentsSearch(RBox* box);
    void indexSearch(RBox* box);
    void scanForIndex(RBox& box, const QString& text);
    // The title a page found by the scan is listed under; nothing when files.idx leaves it out.
    std::optional<QByteArray> scanTitle(const QByteArray& page, const TFilesIndex& index,
                                        const QString& documentTitle) const;
    void stepBarTo(int page, int pageCount) const;
    void onTextChanged();
    bool onBoxKey(RBox& box, int key);
    void enterInBox(const RBox& box);

    RFindHost m_host;
    std::vector<RBox> m_boxes;
    QWidget* m_holder = nullptr;  // parent of the boxes while no window shows them
    RFoundPages m_found;
    QByteArray m_searchStartPage;
    int m_pageCursor = -1;
    int m_previousScreen = -1;
    bool m_searchAll = false;
    bool m_tildeTried = false;
    bool m_idle = true;
    bool m_contentsMode = false;
    bool m_indexMode = false;
    bool m_scanning = false;
};

}  // namespace discbook
