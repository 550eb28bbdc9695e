#pragma once
#include <QByteArray>
#include <QObject>
#include <QRect>
#include <QRegion>
#include <QString>

#include "MyTypes.h"

class QAction;
class QMenu;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace discbook {

class TMainForm;
class TViewer;

// The main window as an ordinary framed window showing one page or picture with a small
// tool bar: as a process started with a page or picture (the enlarged-picture and help
// windows), or converted from the skinned window by the "standartwin" command and back.
class TStandardWindow : public QObject {
    Q_OBJECT
public:
    static constexpr int kHistoryItems = 7;
    static constexpr int kCaptionLimit = 80;

    explicit TStandardWindow(TMainForm& form);
    ~TStandardWindow() override;
    Q_DISABLE_COPY(TStandardWindow)

    // A process started with parameters, before its settings are opened: the book title
    // (Title.txt, else the title keyword of Struct.txt), the icon and the help file.
    void ReadBookDescription();
    // A process started with parameters: builds the one-pane frame (or the picture viewer
    // for a picture) and enters the window. startPath and help come from the command line.
    void EnterAsProcess(const QByteArray& startPath, bool helpWindow);
    // The part shared with the "standartwin" command.
    void EnterStandardWindow();
    // "Свернуть": back to the skinned window.
    void ReturnToSkin();
    // After every history change of the frame: buttons, history menus, caption.
    void RefreshHistoryControls();

    bool Active() const { return m_active; }
    bool StartedWithParameters() const { return m_process; }
    const QByteArray& StartPath() const { return m_startPath; }
    QStatusBar* StatusBar() const { return m_statusBar; }
    QToolBar* ToolBar() const { return m_toolBar; }
    // The area between the tool bar and the status bar, in window coordinates.
    QRect ContentArea() const;
    // Lays the tool bar, status bar and content out for the window's size.
    void LayOut();

    // Where a window of this size goes on a work area: (40, 30), moved to 0 on an axis
    // where it would pass the work area's edge.
    static QPoint PlaceOnWorkArea(QSize window, QRect workArea);
    // The window's outer size for a start path: 780 × 550 for the wiring schemes, the last
    // picture plus (45, 90) for pictures, else the current size.
    static QSize SizeForStartPath(const QByteArray& startPath, QSize lastPicture, QSize current);

private:
    void createToolBar();
    // Sizes the window with its frame to outer (the frame as the window system has it now).
    void setOuterSize(QSize outer);
    void fillHistoryMenu(QMenu* menu, bool back);
    void goBack();
    void goForward();
    void print();

    TMainForm& m_form;
    QByteArray m_startPath;
    RHelpWin m_helpWin;
    bool m_help = false;
    bool m_process = false;
    bool m_active = false;
    QRegion m_savedRegion;
    QToolBar* m_toolBar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QToolButton* m_backButton = nullptr;
    QToolButton* m_forwardButton = nullptr;
    QAction* m_divider = nullptr;
    QAction* m_backAction = nullptr;
    QAction* m_forwardAction = nullptr;
    QAction* m_printAction = nullptr;
    QAction* m_returnAction = nullptr;
    QMenu* m_backMenu = nullptr;
    QMenu* m_forwardMenu = nullptr;
    TViewer* m_pictureViewer = nullptr;
};

}  // namespace discbook
