#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QPoint>
#include <QRegion>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>

#include "MyTypes.h"
#include "TCommandLine.h"
#include "TOptionValues.h"
#include "TScreenSkin.h"
#include "TSkinHost.h"
#include "TSkinPointer.h"
#include "TStructParser.h"
#include "components/TWindowDrag.h"
#include "content/TFavorites.h"
#include "dialogs/TBookMessages.h"
#include "widgets/TTreeList.h"

class QLabel;
class QMovie;

namespace discbook {

class TAboutForm;
class TBookFonts;
class TCoolDialog;
class TFindTxtHtml;
class THtmlFrame;
class TControlPopupWindow;
class TInstanceRequests;
class TPanelBkgrd;
class TStandardWindow;
class TCommandDispatcher;
class TNavFont;
class TPathInputBox;
class TScaleBar;
class TStatusLine;
class TTextMsg;
class TUnRar;
class TInstanceBus;
class TMainMedia;
class TInstanceLock;
class TSettingsStore;
class TWavePlayer;
class TWindowShapeEffect;

// The skinned main window: a borderless picture described by Struct.txt. It runs the
// start-up sequence, paints the current screen, turns pointer and key input into commands
// and shuts down in order, saving the switch states. The dispatcher, the loader and the
// pointer logic live in their own classes; this window hosts them.
class TMainForm : public QWidget, public TSkinHost {
    Q_OBJECT
public:
    explicit TMainForm(TCommandLine commandLine, QElapsedTimer startClock = QElapsedTimer());
    ~TMainForm() override;
    Q_DISABLE_COPY(TMainForm)

    // The start-up sequence up to the window being shown. Returns −1 when the window runs,
    // else the exit code of a process that ends at once (no book, second instance).
    int FormCreate();

    // Pointer input in window coordinates, also from the elements' input areas.
    void FormMouseMove(QPoint point, Qt::KeyboardModifiers modifiers);
    void FormMouseDown(Qt::MouseButton button, QPoint point, Qt::KeyboardModifiers modifiers);
    void FormMouseUp(Qt::MouseButton button, QPoint point, Qt::KeyboardModifiers modifiers);

    // Every command of the book goes through here (see TCommandDispatcher).
    void DispatchCommand(const QByteArray& command, const QByteArray& sound, int elementIndex,
                         ElementKind elementKind, bool silent);

    // The screen switch: rebuilds the skin of screen index and replays its switches.
    void SwitchScreen(int index, ElementKind callerKind, int callerIndex);
    // The replay of the current screen's switch commands, silently: once at start-up, as a
    // screen switch does after it.
    void ReplaySwitches(bool afterScreenSwitch);

    // The exit sequence of the skinned window (close companions, closing effect, quit).
    void RunExitSequence();
    // The "about" command: the About box of About.txt, made once and shown modally; nothing
    // when the book has no About.txt.
    void ShowAbout();
    TAboutForm* About() { return m_about; }

    RInterface& Interface() { return m_ui; }
    const RInterface& Interface() const { return m_ui; }
    RScreen* CurrentScreenRecords();
    TScreenSkin& Skin() { return m_skin; }
    TOptionValues& Options() { return m_options; }
    TSettingsStore* Store() { return m_store.get(); }
    TWavePlayer& Sounds() { return *m_sounds; }
    TInstanceBus* Bus() { return m_bus; }
    // The media, the Options dialog and the model view; null outside the skinned window.
    TMainMedia* Media() { return m_media; }
    TSkinPointer& Pointer() { return m_pointer; }
    // The components of the skin; null when the book declares none of them.
    TTextMsg* TextMessages() { return m_texts.get(); }
    TStatusLine* StatusLine() { return m_statusLine; }
    // Made on first use: the boxes of screens not shown yet are no start-up work.
    TPathInputBox* PathInput();
    TScaleBar* ScaleBar() { return m_scaleBar; }
    TNavFont* FontInstaller() { return m_fontInstaller; }
    THtmlFrame* Frame() { return m_frame.get(); }
    // The archive browser, made when first needed.
    TUnRar& Archives();
    // The archive browser if it has been made.
    TUnRar* ArchivesIfMade() { return m_unrar; }
    TControlPopupWindow* Popups() { return m_popups; }
    THtmlFavorite* Favorites() { return m_favorites; }
    void SetFavorites(THtmlFavorite* favorites) { m_favorites = favorites; }
    // Opens a popup list at an element's corner (bottom-right or bottom-left), in screen
    // coordinates.
    void ShowPopupAtButton(int type, int buttonIndex, bool rightCorner);
    // The contents trees, made on first use (see createTrees).
    const RTreePair& Trees();
    // Until the first frame is painted, the skinned window's pages wait (see THtmlFrame).
    bool HoldsPageLoads() const { return m_skinned && !m_firstFrameReported; }
    TPanelBkgrd* Panel() { return m_panel; }
    TStandardWindow* Standard() { return m_standard; }
    const TCommandLine& CommandLine() const { return m_commandLine; }
    // The find boxes; null when the book declares none.
    TFindTxtHtml* Find() const { return m_find.get(); }
    // The skinned dialog; null in the standard window mode and without Dialog.txt.
    TCoolDialog* SkinnedDialog() const { return m_dialog; }
    // After the skinned dialog hid: the search button ("FindNext1") shows released.
    void ReleaseSearchButton();
    // The reader's messages: the skinned message dialog, else a plain box.
    const TBookMessages& Messages() const { return m_messages; }
    TBookMessages& Messages() { return m_messages; }

    // "tesaurus" and Shift+T: the thesaurus window on the page tezaurus.idx gives for query.
    void OpenThesaurus(const QByteArray& query);
    // The thesaurus window mode, pieces of its start-up: the instance bus started with the
    // address this window answers to as well as caption; the single instance taken under
    // name; the window built from ui (Tesaurus.txt, when described) on page and shown.
    void StartInstanceBus(const QByteArray& address, const QByteArray& caption);
    bool AcquireInstanceLock(const QByteArray& name);
    void BuildThesaurusWindow(RInterface ui, const QByteArray& page, bool described);
    bool ThesaurusFlag() const { return m_thesaurus; }

    // The standard window of a process started with a page: one screen without elements
    // and a frame with the one pane given.
    void ResetForStandardWindow(const RHTML& pane);
    // The window caption and the application title (Windows-1251 text).
    void SetBookCaption(const QByteArray& caption);
    // Framed and resizable (standard window) or borderless (skin).
    void SetFramed(bool framed);
    // Runs the press of every one-way switch of the current screen whose up or down command
    // equals command (ASCII case ignored), as the keyboard shortcuts do.
    void PressSwitchesWithCommand(const QByteArray& command);
    // The "standartwin" command: this skinned window becomes a standard window.
    void EnterStandardWindowFromSkin();
    // Starts this program again in standard window mode with a page.
    void StartStandardWindowProcess(const QByteArray& page);
    // Loads a dropped or handed-over file in the frame, plays it, or ignores it.
    void OpenDroppedFile(const QString& nativePath);
    // A sound of a page link or a drop: through the sound player, else the skin's sounds.
    void PlaySound(const QByteArray& path);
    bool StandardWindowFlag() const { return m_standardWindow; }
    int ExitButtonIndex() const { return m_exitButtonIndex; }
    void SetExitButtonIndex(int index) { m_exitButtonIndex = index; }
    bool CaseSensitiveSearch() const { return m_caseSensitive; }
    void SetCaseSensitiveSearch(bool on) { m_caseSensitive = on; }
    bool EffectRunning() const;

    // TSkinHost
    void fadeElement(ElementKind kind, int index, const QImage& from, const QImage& to) override;
    void repaintElement(ElementKind kind, int index) override;
    void dispatch(const QByteArray& command, const QByteArray& sound, bool silent, ElementKind kind,
                  int index) override;
    void startWindowDrag() override;
    void closePopups() override;
    int currentScreen() const override { return m_currentScreen; }
    bool isCommandSuppressed(const QByteArray& command) const override;
    bool treeGuardActive() const override;
    bool skinnedDialogExists() const override;
    bool modelViewCovers(QPoint point) const override;
    bool modelViewTakesPress(QPoint point) override;
    void freezePlayingModelView() override;

    // The rectangle of an element of the current screen.
    QRect elementRect(ElementKind kind, int index) const;

signals:
    // The first frame of the skin has been painted.
    void firstFramePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Reads Struct.txt and runs its header pass; the lines are kept for the element pass.
    std::optional<TStructParser> readHeader(const QByteArray& structPath);
    void buildCurrentScreenWidgets();
    void releaseScreenWidgets(TScreenSkin& skin);
    void swapInScreenSkin(int previous, int index);
    static void resetScreenSkin(TScreenSkin& skin);
    static void showScreenWidgets(TScreenSkin& skin, bool shown);
    void releaseKeptSkins();
    void attachElementWidgets(TScreenSkin& skin, const RScreen& screen);
    void createComponents();
    void createFrameAndPopups();
    void createTrees();
    void createSkinnedDialog();
    void createFindBoxes();
    void onSearchFinished();
    void applyChapterHints(const QByteArray& previous, const QByteArray& next);
    void prepareNextChapter();
    void prepareAfterFirstFrame();
    void applyBookIcon();
    void loadStatePictures();
    void onSplitterMoved(int left);
    void tellComponentsScreenChanged();
    void createAnimation();
    void updateAnimationForScreen();
    void showMainWindow();
    void FormDestroy();
    void onApplicationStateChanged(Qt::ApplicationState state);
    void connectBus();
    void installShellServices();
    void closeCompanionWindows();
    QRegion outlineRegion() const;
    void paintSkin(QPainter& painter, const QRect& area);
    void reportFirstFrame();

    TCommandLine m_commandLine;
    QElapsedTimer m_startClock;
    RInterface m_ui;
    TScreenSkin m_skin;
    // The skins of the screens shown before, by screen index (see swapInScreenSkin).
    std::map<int, TScreenSkin> m_keptSkins;
    TSkinPointer m_pointer;
    TOptionValues m_options;
    QList<QPair<QByteArray, bool>> m_missingOptions;  // stored after the first frame
    std::unique_ptr<TSettingsStore> m_store;
    std::unique_ptr<TInstanceLock> m_instanceLock;
    std::unique_ptr<TBookFonts> m_fonts;
    std::unique_ptr<TCommandDispatcher> m_dispatcher;
    TBookMessages m_messages{this};
    TWavePlayer* m_sounds = nullptr;
    TMainMedia* m_media = nullptr;
    TInstanceBus* m_bus = nullptr;
    TWindowShapeEffect* m_shapeEffect = nullptr;
    std::unique_ptr<TTextMsg> m_texts;
    TStatusLine* m_statusLine = nullptr;
    TPathInputBox* m_pathInput = nullptr;
    TScaleBar* m_scaleBar = nullptr;
    TNavFont* m_fontInstaller = nullptr;
    TUnRar* m_unrar = nullptr;
    TAboutForm* m_about = nullptr;
    TPanelBkgrd* m_panel = nullptr;
    std::unique_ptr<THtmlFrame> m_frame;
    RTreePair m_trees;
    bool m_treesMade = false;
    TStandardWindow* m_standard = nullptr;
    TCoolDialog* m_dialog = nullptr;
    std::unique_ptr<TFindTxtHtml> m_find;
    bool m_exitAfterSearch = false;  // an exit asked for while a scan ran
    TControlPopupWindow* m_popups = nullptr;
    QPointer<THtmlFavorite> m_favorites;
    TInstanceRequests* m_requests = nullptr;
    QLabel* m_animation = nullptr;
    QMovie* m_animationMovie = nullptr;

    int m_currentScreen = 0;
    int m_exitButtonIndex = -1;
    bool m_standardWindow = false;
    bool m_thesaurus = false;
    bool m_skinned = false;
    bool m_caseSensitive = false;
    bool m_tornDown = false;
    bool m_firstFrameReported = false;
    bool m_quitting = false;
    // A close asked for while an archive was unpacked; it is carried out when that ends.
    bool m_closeAfterArchiveWork = false;

    TWindowDrag m_drag;
    Qt::MouseButton m_pressedButton = Qt::LeftButton;
};

}  // namespace discbook
