#pragma once
#include <QDialog>
#include <QPoint>
#include <functional>
#include <memory>

#include "RPreviewHost.h"
#include "THtmlPrinter.h"
#include "TPreviewLayout.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QScrollArea;
class QStatusBar;
class QToolButton;

namespace discbook {

class THtmlViewer;
class TPageRecorder;
class TPreviewSheet;

// The print preview: the viewer's document laid out into printer pages, shown one or two
// sheets at a time at a view zoom, with the print scale, orientation, page numbers and
// backgrounds to change, and printing of a page range. Created by the caller, which
// shows it modally unless it failed, and frees it (and with it the page recorder).
class TPreviewForm : public QDialog {
    Q_OBJECT
public:
    enum ETool { tPrintZoom, tViewZoom, tHand };

    // Lays the document out (with progress) into pages of the printer; a picture page of
    // pictureWidth × pictureHeight is fitted to one sheet. Failed() tells the caller not
    // to show the form: no printer to ask, or formatting cancelled.
    TPreviewForm(QWidget* parent, THtmlViewer& viewer, bool picturePage, int pictureWidth, int pictureHeight,
                 RPreviewHost host);
    ~TPreviewForm() override;
    TPreviewForm(const TPreviewForm&) = delete;
    TPreviewForm& operator=(const TPreviewForm&) = delete;

    // Builds the preview and shows it modally; false when it failed and was not shown.
    static bool Execute(QWidget* parent, THtmlViewer& viewer, bool picturePage, int pictureWidth,
                        int pictureHeight, RPreviewHost host);

    bool Failed() const { return m_failed; }

    // Shows page index (from 0) on the left sheet and updates the page number panel.
    void ShowPage(int index);
    // Enables the page buttons for the current page; one page switches two sheets off.
    void UpdatePageButtons();
    // The sheets' layout for the window, zoom row and page mode (FormResize).
    void LayoutSheets();

    // The print button: the print dialog, then printing with progress.
    void Print();
    // Print scale, orientation, page numbers, backgrounds: set, record the pages again
    // with progress, and show them; a cancelled recording takes the setting back.
    void SetPrintScale(float scale);
    void SetLandscape(bool landscape);
    void SetPageNumbers(bool on);
    void SetPrintBackground(bool on);
    void RestoreStartPrintScale();
    void SelectTool(ETool tool);
    void SetTwoPages(bool two);
    void FitPage();
    void FitWidth();
    void SelectZoomRow(int row);
    void GoToPage();
    void SetCaptionsShown(bool shown);

    int CurrentPage() const { return m_currentPage; }
    int PageCount() const;
    float PrintScale() const { return m_printScale; }
    float StartPrintScale() const { return m_startPrintScale; }
    double ViewZoom() const { return m_viewZoom; }
    ETool Tool() const { return m_tool; }
    bool TwoPages() const;
    const TPageRecorder& Recorder() const { return *m_recorder; }
    TPreviewSheet* Sheet(int index) const;
    QString StatusText(int panel) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    QToolButton* AddButton(const char* name, int glyph, const char* caption, const char* hint);
    void CreatePopupMenu();
    void ApplyHints();
    bool Open(bool picturePage, QSize picture);

    bool Reformat(bool withProgress);
    // Applies a change of the pages; on a cancelled recording undo runs and false returns.
    bool ChangePages(const std::function<void()>& apply, const std::function<void()>& undo);
    void PagesChanged();
    void ApplyZoomRow();
    void SyncOrientationButton();
    void Warn(const QString& text);
    bool ChoosePrintRange(int& first, int& last);
    bool HandleKey(const QKeyEvent& key);

    void SheetPressed(TPreviewSheet* sheet, Qt::MouseButton button, const QPoint& position);
    void SheetMoved(Qt::MouseButtons buttons, const QPoint& position);
    void SheetReleased();
    void ZoomView(TPreviewSheet* sheet, Qt::MouseButton button, const QPoint& position);
    void SetSheetCursors(int number);

    THtmlViewer& m_viewer;
    THtmlPrinter m_printer;
    RPreviewHost m_host;
    std::unique_ptr<TPageRecorder> m_recorder;
    bool m_failed = false;

    int m_currentPage = 0;
    float m_printScale = 1;
    float m_startPrintScale = 1;
    double m_viewZoom = 1;
    QPoint m_panStart;
    bool m_dragging = false;
    ETool m_tool = tViewZoom;

    QWidget* m_toolbar = nullptr;
    QToolButton* m_printBut = nullptr;
    QToolButton* m_orientationBut = nullptr;
    QToolButton* m_firstBut = nullptr;
    QToolButton* m_prevBut = nullptr;
    QToolButton* m_nextBut = nullptr;
    QToolButton* m_lastBut = nullptr;
    QToolButton* m_goToBut = nullptr;
    QComboBox* m_zoomBox = nullptr;
    QToolButton* m_fitPageBut = nullptr;
    QToolButton* m_fitWidthBut = nullptr;
    QToolButton* m_restoreBut = nullptr;
    QToolButton* m_printZoomBut = nullptr;
    QToolButton* m_viewZoomBut = nullptr;
    QToolButton* m_handBut = nullptr;
    QToolButton* m_onePageBut = nullptr;
    QToolButton* m_twoPageBut = nullptr;
    QToolButton* m_helpBut = nullptr;
    QToolButton* m_closeBut = nullptr;
    QList<QToolButton*> m_buttons;
    QButtonGroup* m_toolGroup = nullptr;
    QScrollArea* m_scrollBox = nullptr;
    QWidget* m_containPanel = nullptr;
    TPreviewSheet* m_sheet1 = nullptr;
    TPreviewSheet* m_sheet2 = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_panels[4] = {};
    QMenu* m_popup = nullptr;
    QAction* m_numbersOn = nullptr;
    QAction* m_numbersOff = nullptr;
    QAction* m_captionsShow = nullptr;
    QAction* m_printBackground = nullptr;
};

}  // namespace discbook
