/*
 * Runs the book's window: builds it from Struct.txt, paints the skin, turns mouse, key and drop
 * events into commands, switches screens and takes it all down again. FormCreate() chooses between
 * the thesaurus, the standard window and the skinned one, which shows a first frame early and
 * leaves slower work to prepareAfterFirstFrame(). m_ui holds the parsed records and m_skin the
 * pictures and input areas of the screen numbered m_currentScreen; the two are matched by index
 * and must change together. A skinned window closes through RunExitSequence(), and the destructor
 * runs FormDestroy().
 */
#include "TMainForm.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPolygon>
#include <QProcess>
#include <QTimer>
#include <QWindow>
#include <cstdio>

#include "TBookFonts.h"
#include "TCommandDispatcher.h"
#include "TFormKeys.h"
#include "TFrameWiring.h"
#include "TInstanceBus.h"
#include "TInstanceLock.h"
#include "TInstanceRequests.h"
#include "TMainMedia.h"
#include "TMyControl.h"
#include "widgets/TPanelBkgrd.h"
#include "TSkinLoader.h"
#include "TSkinPainter.h"
#include "TStandardWindow.h"
#include "TStartPath.h"
#include "TSearchWiring.h"
#include "TStructParser.h"
#include "TSwitchStates.h"
#include "TThesaurusWindow.h"
#include "TWindowShapeEffect.h"
#include "components/TBookColor.h"
#include "components/TEffBtnCar.h"
#include "components/TNavFont.h"
#include "components/TPathInputBox.h"
#include "components/TScaleBar.h"
#include "components/TStatusLine.h"
#include "components/TTextMsg.h"
#include "components/TUnRar.h"
#include "components/TWavePlayer.h"
#include "dialogs/TAboutForm.h"
#include "content/TFavorites.h"
#include "content/TFindTxtHtml.h"
#include "content/THtmlFrame.h"
#include "content/THtmlViewer.h"
#include "dialogs/TCoolDialog.h"
#include "foundation/ConfigReaders.h"
#include "foundation/ResourceStreams.h"
#include "foundation/ShellServices.h"
#include "foundation/TCodePage.h"
#include "foundation/TDosPathSpace.h"
#include "foundation/TProcessPaths.h"
#include "foundation/TSettingsStore.h"
#include "widgets/TPopupController.h"

namespace discbook {

namespace {

// The companions the exit closes by caption, as the book's other windows are titled: the
// help window once, every other kind wherever it is open (the thesaurus goes by its book).
struct RCompanion {
    // UTF-8 as written in this source; cp1251() converts it before it is handed to the bus.
    const char* caption;
    bool everyWindow;
};
const RCompanion kCompanions[] = {
    {"Помощь", false},
    {"Электросхема", true},
    {"Help System: Руководство по ремонту и эксплуатации автомобиля", true},
    {"Справка: Руководство по ремонту и эксплуатации автомобиля", true},
    {"Help Topics: Руководство по ремонту и эксплуатации автомобиля", true},
    {"Руководство по ремонту и эксплуатации автомобиля", true},
    {"Увеличенная картинка", true},
};

QByteArray cp1251(const char* utf8)
{
    return TCodePage::fromUnicode(QString::fromUtf8(utf8));
}

// The fade step of a button: context menu buttons fade a little slower.
int buttonFadeStep(const RBtn& button)
{
    return button.command.contains("contextmenu") ? 3 : 4;
}

}  // namespace

TMainForm::TMainForm(TCommandLine commandLine, QElapsedTimer startClock)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      m_commandLine(std::move(commandLine)),
      m_startClock(startClock),
      m_pointer(*this),
      m_fonts(std::make_unique<TBookFonts>()),
      m_dispatcher(std::make_unique<TCommandDispatcher>(*this))
{
    // A clock the caller has already started is kept, so the startup report counts from that
    // earlier moment.
    if (!m_startClock.isValid())
        m_startClock.start();
    // These two attributes stop Qt from filling the background before paintEvent(), so the
    // painting code itself has to cover the area it is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, move events come only while a mouse button is held, and hovering would not
    // be noticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_sounds = new TWavePlayer(this);
    // Installed on the application, because keys go to the focused child and eventFilter() has to
    // see them there.
    qApp->installEventFilter(this);
}

TMainForm::~TMainForm()
{
    // Done in the destructor body, while the members still exist; m_tornDown turns a second call
    // into nothing.
    FormDestroy();
}

// Null when the current index has no screen, which callers have to check. The pointer goes into
// m_ui.screens, so it must not be kept across a change of that list.
RScreen* TMainForm::CurrentScreenRecords()
{
    if (m_currentScreen < 0 || size_t(m_currentScreen) >= m_ui.screens.size())
        return nullptr;
    return &m_ui.screens[size_t(m_currentScreen)];
}

int TMainForm::FormCreate()
{
    // Two terminator bytes, NUL and semicolon. The NUL is built by count, because a plain literal
    // starting with it would count as empty. Set before the first description is read.
    SetValueTerminators(QByteArray(1, '\0') + ';');
    const TProcessPaths& paths = ProcessPaths();
    // Any parameter at all rules out the skinned window; the thesaurus switch is tested next and
    // goes first.
    m_standardWindow = !m_commandLine.parameters.isEmpty();
    if (m_commandLine.hasThesaurusSwitch())
        return TThesaurusWindow::Enter(*this);
    if (m_standardWindow) {
        const TStartPath start = TStartPath::fromCommandLine(
            TStartPath::commandLineOf(QCoreApplication::applicationFilePath(), m_commandLine.parameters),
            QCoreApplication::applicationFilePath());
        m_standard = new TStandardWindow(*this);
        m_standard->ReadBookDescription();
        m_store = std::make_unique<TSettingsStore>(ProcessPaths().bookTitle);
        m_options = TOptionValues::load(*m_store);
        // The bus must exist before the shell services, which take their window finder from m_bus.
        connectBus();
        installShellServices();
        m_standard->EnterAsProcess(start.path, start.helpWindow);
        return -1;
    }

    // From here on closing goes through the exit sequence and FormDestroy() does the full
    // teardown, also when one of the early returns below is taken.
    m_skinned = true;
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TMainForm::onApplicationStateChanged);
    const QByteArray structPath = paths.programDirectory + "Struct.txt";
    if (!ResourceExists(structPath)) {
        std::fprintf(stderr, "discbook: no Struct.txt in %s\n", qPrintable(paths.bookFolder));
        return 1;
    }
    // Only the header is parsed at this point. The elements wait until the title lock is held, so
    // a second start ends without that work.
    std::optional<TStructParser> description = readHeader(structPath);
    if (!description)
        return 1;

    // One skinned window per book title; a second start ends quietly.
    m_instanceLock = std::make_unique<TInstanceLock>();
    if (!m_instanceLock->acquire(paths.bookTitle)) {
        // Makes FormDestroy() leave the stored switch states alone, as they belong to the process
        // that holds the title.
        m_standardWindow = true;
        return 0;
    }
    const QString title = TCodePage::toUnicode(paths.bookTitle);
    QGuiApplication::setApplicationDisplayName(title);
    setWindowTitle(title);
    m_messages.SetCaption(title);

    m_store = std::make_unique<TSettingsStore>(paths.bookTitle);
    // The defaults of missing options are stored after the first frame: writing syncs to disk.
    m_options = TOptionValues::read(*m_store, m_missingOptions);
    // The command line wins over the stored option, but only in memory here.
    if (m_commandLine.disableEffect)
        m_options.disableEffect = true;
    connectBus();
    installShellServices();

    // The element pass works on the lines the header pass read.
    description->parseElements(m_ui.header, m_ui);
    description.reset();

    // The loader: screen 1 with its stored switch states, then the book's fonts.
    setAcceptDrops(true);
    m_currentScreen = 0;
    // The stored states go into the records before the pictures are loaded and before
    // ReplaySwitches() reads isDown.
    TSwitchStates::restore(m_ui, *m_store);
    if (RScreen* screen = CurrentScreenRecords())
        TSkinLoader::LoadScreen(*screen, m_skin, paths.programDirectory, QImage(), TSkinLoader::Pictures::AtRest);
    // The window takes its size from the background picture, so the skin must be loaded by now.
    resize(m_skin.background.size());
    buildCurrentScreenWidgets();
    createComponents();
    createFrameAndPopups();
    m_media = new TMainMedia(*this);
    m_media->Create();
    createFindBoxes();
    createSkinnedDialog();
    createAnimation();
    updateAnimationForScreen();
    m_fonts->registerFolder(paths.programDirectory);
    // Comes after the frame, popups, media, find boxes and dialog have been set up, since a
    // replayed command may act on them.
    ReplaySwitches(false);
    // Without a default play list there is no background music this run.
    if (m_ui.header.bgSoundDefault.isEmpty())
        m_options.bgSound = false;

    // What the first screen does not show is made once it is on screen.
    connect(this, &TMainForm::firstFramePainted, this, &TMainForm::prepareAfterFirstFrame, Qt::QueuedConnection);
    // The media object gets the showing of the window as a callback, so the window appears when it
    // calls back and not necessarily on this line.
    m_media->ShowFirstView([this] { showMainWindow(); }, !m_commandLine.noStartClip);
    return -1;
}

// Reached through a queued connection, so the paintEvent() that reported the first frame has
// returned before any of this slower work begins.
void TMainForm::prepareAfterFirstFrame()
{
    TOptionValues::StoreDefaults(*m_store, m_missingOptions);
    m_missingOptions.clear();
    applyBookIcon();
    loadStatePictures();
    if (m_frame) {
        m_frame->LoadHeldPages();
        m_frame->MakeViewers();
    }
    PathInput();
    // Trees() makes the trees here unless something asked for them earlier. Either one of the pair
    // may be null.
    for (TTreeViews* tree : {Trees().first, Trees().second})
        if (tree)
            tree->BuildItemsInIdleTime();
    // The media engine takes longest to start: in a turn of its own, so events queued
    // meanwhile come first.
    QTimer::singleShot(0, this, [this] {
        if (m_media)
            m_media->PrepareAfterFirstFrame();
    });
}

// Hands back the parser itself, because parseElements() still needs the lines it has read. An
// empty result means the file could not be read and the reason went to stderr.
std::optional<TStructParser> TMainForm::readHeader(const QByteArray& structPath)
{
    std::optional<TStructParser> description;
    try {
        description.emplace(TStructParser::fromFile(structPath));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "discbook: %s\n", error.what());
        return std::nullopt;
    }
    description->parseHeader(m_ui.header);
    // With no outline points the window stays a plain rectangle.
    if (!m_ui.header.windowOutline.empty())
        setMask(outlineRegion());
    return description;
}

// The book's icon is no part of the first frame: it comes right after it, with its
// transparency.
void TMainForm::applyBookIcon()
{
    if (m_ui.header.icon.isEmpty())
        return;
    try {
        const auto stream = OpenResourceStream(ProcessPaths().programDirectory + m_ui.header.icon);
        QPixmap picture;
        if (!picture.loadFromData(stream->bytes()))
            return;
        const QIcon windowIcon(picture);
        QApplication::setWindowIcon(windowIcon);
        setWindowIcon(windowIcon);
    } catch (const std::exception&) {
        // A missing icon leaves the default one.
    }
}

// Winding fill lets overlapping parts of an outline stay filled where the odd-even rule would cut
// holes. No points give an empty region.
QRegion TMainForm::outlineRegion() const
{
    QPolygon polygon;
    for (const QPoint& p : m_ui.header.windowOutline)
        polygon << p;
    return polygon.isEmpty() ? QRegion() : QRegion(polygon, Qt::WindingFill);
}

void TMainForm::showMainWindow()
{
    m_options.animation = false;
    if (m_options.disableEffect) {
        show();
        return;
    }
    m_shapeEffect = new TWindowShapeEffect(this, outlineRegion(), this);
    // Applied before show(), so it is already in force when the window first appears and
    // startOpening() takes over.
    TWindowShapeEffect::applyRegion(this, QRegion());
    show();
    m_shapeEffect->startOpening();
}

bool TMainForm::EffectRunning() const
{
    return m_shapeEffect && m_shapeEffect->running();
}

void TMainForm::buildCurrentScreenWidgets()
{
    if (const RScreen* screen = CurrentScreenRecords())
        attachElementWidgets(m_skin, *screen);
    // The pointer handler is given the addresses of the records and the skin, so it has to be told
    // again when the screen changes, as swapInScreenSkin() and ResetForStandardWindow() do.
    m_pointer.setScreen(CurrentScreenRecords(), &m_skin);
}

void TMainForm::attachElementWidgets(TScreenSkin& skin, const RScreen& screen)
{
    // Each element gets its input area (with its hint) and its fade.
    auto attach = [this](auto& skins, const auto& records, auto fadeStep) {
        // Skins and records are paired by index, and the loop ends with the shorter list, so a
        // record without a skin gets no input area.
        for (size_t i = 0; i < skins.size() && i < records.size(); ++i) {
            const auto& e = records[i];
            // Records store right and bottom as exclusive, while this QRect constructor takes
            // inclusive corners. With left 10 and right 30 the area covers 10 to 29, which is 20
            // pixels.
            const QRect rect(QPoint(e.left, e.top), QPoint(e.right - 1, e.bottom - 1));
            // The control is held by a plain pointer and the effect by a unique_ptr, so a skin
            // being dropped must go through releaseScreenWidgets() to delete its controls.
            skins[i].control = new TMyControl(this, rect, TCodePage::toUnicode(e.hint));
            skins[i].effect = std::make_unique<TEffBtnCar>(int(i), this, fadeStep(e));
            skins[i].control->show();
        }
    };
    attach(skin.buttons, screen.buttons, [](const RBtn& b) { return buttonFadeStep(b); });
    attach(skin.switchesOne, screen.switchesOne, [](const RSwthOne&) { return 4; });
    attach(skin.switchesGroup, screen.switchesGroup, [](const RSwthGrp&) { return 4; });
}

// A screen is loaded the first time it is shown: its pictures with their captions, the
// background with the normal pictures composited in, the elements' input areas and fades.
// Leaving it keeps all of that (the input areas hidden), so a later switch costs neither
// decoding nor drawing; the states come back as a fresh load leaves them.
void TMainForm::swapInScreenSkin(int previous, int index)
{
    // Switching to the screen already shown keeps its pictures and input areas and only puts them
    // back to rest.
    if (previous == index) {
        resetScreenSkin(m_skin);
        return;
    }
    TScreenSkin next;
    const auto kept = m_keptSkins.find(index);
    const bool known = kept != m_keptSkins.end();
    if (known) {
        // Moved out and then erased, so a skin is either the current one or in the map, never
        // both.
        next = std::move(kept->second);
        m_keptSkins.erase(kept);
    } else {
        // The new screen is built completely before it replaces the one shown.
        TSkinLoader::LoadScreen(m_ui.screens[size_t(index)], next, ProcessPaths().programDirectory,
                                m_skin.background);
    }
    // The old skin is put to rest and hidden before it is stored. Input areas left visible would
    // go on lying over the new screen.
    resetScreenSkin(m_skin);
    showScreenWidgets(m_skin, false);
    // A negative previous index offers no key to store the skin under, so its widgets are deleted
    // instead.
    if (previous >= 0)
        m_keptSkins[previous] = std::move(m_skin);
    else
        releaseScreenWidgets(m_skin);
    m_skin = std::move(next);
    // A kept skin still has its input areas and only needs them shown again; a freshly loaded one
    // has none yet.
    if (known) {
        resetScreenSkin(m_skin);
        showScreenWidgets(m_skin, true);
    } else if (const RScreen* screen = CurrentScreenRecords()) {
        attachElementWidgets(m_skin, *screen);
    }
    // The address of m_skin is the same as before but its contents and the records are new, so the
    // pointer handler starts afresh.
    m_pointer.setScreen(CurrentScreenRecords(), &m_skin);
}

// Puts a skin back to rest: composed is the untouched copy from which the background is restored.
// The lasting up or down state of a switch is kept in the records and is not changed here.
void TMainForm::resetScreenSkin(TScreenSkin& skin)
{
    skin.background = skin.composed;
    for (TButtonSkin& button : skin.buttons) {
        button.hover = false;
        button.pressed = false;
        if (button.effect)
            button.effect->StopButtonFade();
    }
    for (auto* list : {&skin.switchesOne, &skin.switchesGroup}) {
        for (TSwitchSkin& sw : *list) {
            sw.forcedDown = false;
            if (sw.effect)
                sw.effect->StopButtonFade();
        }
    }
}

void TMainForm::showScreenWidgets(TScreenSkin& skin, bool shown)
{
    auto apply = [shown](auto& list) {
        for (auto& element : list)
            if (element.control)
                element.control->setVisible(shown);
    };
    apply(skin.buttons);
    apply(skin.switchesOne);
    apply(skin.switchesGroup);
}

void TMainForm::releaseKeptSkins()
{
    // The widgets go first, since clearing the map alone would drop the plain pointers to the
    // controls without deleting them.
    for (auto& kept : m_keptSkins)
        releaseScreenWidgets(kept.second);
    m_keptSkins.clear();
}

void TMainForm::releaseScreenWidgets(TScreenSkin& skin)
{
    auto release = [](auto& list) {
        for (auto& element : list) {
            // The fade is stopped before its object goes. With both pointers null afterwards, a
            // second call on the same skin does nothing.
            if (element.effect)
                element.effect->StopButtonFade();
            element.effect.reset();
            delete element.control;
            element.control = nullptr;
        }
    };
    release(skin.buttons);
    release(skin.switchesOne);
    release(skin.switchesGroup);
}

void TMainForm::createComponents()
{
    m_statusLine = new TStatusLine(this);
    m_fontInstaller = new TNavFont(TNavFont::DefaultFontsFolder(), this);
    // Pages laid out before the fonts came name them in vain until they are laid out again.
    connect(m_fontInstaller, &TNavFont::FontsChanged, this, [this] {
        if (m_frame)
            m_frame->ReloadPages();
    });
    // Without texts m_texts stays null, and paintSkin() then draws the skin alone.
    if (!m_ui.texts.empty()) {
        m_texts = std::make_unique<TTextMsg>(m_ui.texts, this);
        m_statusLine->SetTextMsg(m_texts.get());
    }
    // Path boxes on other screens than the first are made after the first frame.
    for (const RPathInput& box : m_ui.pathInputs)
        if (box.screenIndex == m_currentScreen)
            PathInput();
    m_scaleBar = new TScaleBar(RScaleBarLayout(), this);
    // Made now so the listings that readers which ended left behind go at start.
    Archives();
    // At this point neither the find boxes nor, in the skinned start, the media object exists, so
    // this reaches the path boxes and the scale bar.
    tellComponentsScreenChanged();
}

// Made on first use and kept until FormDestroy(), so callers get a reference that is valid until
// then.
TUnRar& TMainForm::Archives()
{
    if (!m_unrar) {
        const TProcessPaths& paths = ProcessPaths();
        m_unrar = new TUnRar(TFrameWiring::unrarHost(*this), paths.tempFolder, paths.tempDirectory, this);
        connect(m_unrar, &TUnRar::WorkFinished, this, [this] {
            // Second half of a close that closeEvent() put off while an archive was being
            // unpacked. The flag is cleared first, so the close is repeated once.
            if (m_closeAfterArchiveWork) {
                m_closeAfterArchiveWork = false;
                close();
            }
        });
    }
    return *m_unrar;
}

void TMainForm::createFrameAndPopups()
{
    // The fixed colour stands in when the description has no splitter; otherwise the first one
    // decides.
    const QColor splitter =
        m_ui.splitters.empty() ? QColor(128, 141, 142) : TBookColor::toColor(m_ui.splitters[0].color);
    m_panel = new TPanelBkgrd(this, splitter);
    connect(m_panel, &TPanelBkgrd::splitterMoved, this, &TMainForm::onSplitterMoved);
    m_frame = THtmlFrame::Create(m_ui.htmlPanes, TFrameWiring::frameHost(*this), *m_store, this);
    // The frame can be null when nothing came of Create(), which is why code all over this class
    // tests m_frame before using it.
    if (m_frame)
        connect(m_frame.get(), &THtmlFrame::CurrentPageChanged, this, &TMainForm::prepareNextChapter);
    // One popup window serves all screens, and it is made as soon as any of them declares a popup,
    // not just the first. Without any, m_popups stays null.
    bool anyPopup = false;
    for (const RScreen& screen : m_ui.screens)
        anyPopup = anyPopup || !screen.popups.empty();
    if (anyPopup)
        m_popups = new TControlPopupWindow(TControlPopupWindow::PopupsOf(m_ui), m_currentScreen, this,
                                           TFrameWiring::popupHost(*this));
}

const RTreePair& TMainForm::Trees()
{
    if (!m_treesMade)
        createTrees();
    return m_trees;
}

// The trees are not part of the first screen: they are made after its first frame, or at
// once when something asks for them earlier.
void TMainForm::createTrees()
{
    // Set before the trees are built, so a call to Trees() made during the building returns at
    // once and does not start it again.
    m_treesMade = true;
    m_trees = TTreeViews::CreateTrees(m_ui.trees, m_panel, TFrameWiring::treeHost(*this));
    for (TTreeViews* tree : {m_trees.first, m_trees.second}) {
        if (!tree)
            continue;
        connect(tree, &TTreeViews::openPageRequested, this, [this](const QByteArray& path) {
            if (m_frame) {
                try {
                    // A page that fails to open is passed over; an exception must not travel out
                    // of a slot into the event loop.
                    m_frame->OpenPage(path);
                } catch (const std::exception&) {
                }
            }
        });
        connect(tree, &TTreeViews::showInPaneRequested, this, [this](int pane, const QByteArray& path) {
            if (m_frame)
                m_frame->ShowInPane(pane, path);
        });
        // The point (-1, -1) lies outside the window, so no element of the skin counts as under
        // the pointer while it is over a tree.
        connect(tree, &TTreeViews::pointerMoved, this, [this] { FormMouseMove(QPoint(-1, -1), Qt::NoModifier); });
        connect(tree, &TTreeViews::contextPopupCloseRequested, this, &TMainForm::closePopups);
        connect(tree, &TTreeViews::chapterHintsChanged, this, &TMainForm::applyChapterHints);
        connect(tree, &TTreeViews::panelLayoutChanged, this, [this] {
            if (m_frame)
                m_frame->UpdateFill();
        });
    }
}

// The chapter after the page shown is the page most likely opened next.
void TMainForm::prepareNextChapter()
{
    // Asking for the active tree makes the trees if they do not exist yet, so a page change can
    // bring their creation forward.
    TTreeViews* tree = TTreeViews::ActiveTree(Trees());
    THtmlViewer* viewer = m_frame ? m_frame->CurrentViewer() : nullptr;
    if (tree && viewer)
        viewer->prepareNextPage(tree->NextChapterPage());
}

void TMainForm::createFindBoxes()
{
    if (m_ui.findBoxes.empty())
        return;
    m_find = std::make_unique<TFindTxtHtml>(m_ui.findBoxes, TSearchWiring::findHost(*this));
    connect(m_find.get(), &TFindTxtHtml::searchFinished, this, &TMainForm::onSearchFinished);
}

void TMainForm::onSearchFinished()
{
    if (m_dialog)
        m_dialog->SearchEnded();
    // Second half of an exit asked for during a search: RunExitSequence() set the flag and
    // returned, and the end of the search brings it back. The dialog has been told by then.
    if (m_exitAfterSearch) {
        m_exitAfterSearch = false;
        RunExitSequence();
    }
}

void TMainForm::createSkinnedDialog()
{
    const QByteArray programDirectory = ProcessPaths().programDirectory;
    if (!ResourceExists(programDirectory + "Dialog.txt"))
        return;
    m_dialog = new TCoolDialog(TCoolDialog::ReadDialogs(programDirectory), m_store.get(),
                               TSearchWiring::dialogHost(*this), this);
    // The callback looks at m_dialog on each call, so it gives false once the dialog is gone, and
    // also when the dialog reports that it showed nothing.
    m_messages.SetSkinnedDialog([this](int index, const QString& text) {
        return m_dialog && m_dialog->ShowDialog(index, text) != TCoolDialog::kNotShown;
    });
}

// Puts the first findnext1 button of the current screen back to rest, as if the mouse had let go
// of it. Both flags are cleared before the release is played, so the pointer handler does not find
// the button still pressed.
void TMainForm::ReleaseSearchButton()
{
    const RScreen* screen = CurrentScreenRecords();
    if (!screen)
        return;
    for (size_t i = 0; i < screen->buttons.size() && i < m_skin.buttons.size(); ++i) {
        if (!TCodePage::equalsAsciiNoCase(screen->buttons[i].command, "findnext1"))
            continue;
        TButtonSkin& button = m_skin.buttons[i];
        button.hover = false;
        button.pressed = false;
        if (button.effect)
            button.effect->StopButtonFade();
        const RBtn& record = screen->buttons[i];
        // One pixel inside the top left corner, to be sure of hitting the button: a record at 100,
        // 50 gives the point 101, 51.
        FormMouseUp(Qt::LeftButton, QPoint(record.left + 1, record.top + 1), Qt::NoModifier);
        repaintElement(ekButton, int(i));
        return;
    }
}

void TMainForm::applyChapterHints(const QByteArray& previous, const QByteArray& next)
{
    RScreen* screen = CurrentScreenRecords();
    if (!screen)
        return;
    // The records are changed first and the indices of the changed ones come back, so tooltips are
    // touched just for those. Buttons without a control are passed over.
    const QList<int> changed = TTreeViews::ApplyChapterHints(screen->buttons, previous, next);
    for (int index : changed)
        if (size_t(index) < m_skin.buttons.size() && m_skin.buttons[size_t(index)].control)
            m_skin.buttons[size_t(index)].control->setToolTip(TCodePage::toUnicode(screen->buttons[size_t(index)].hint));
}

void TMainForm::onSplitterMoved(int left)
{
    if (TTreeViews* tree = TTreeViews::ActiveTree(Trees())) {
        // A hidden tree keeps its width. After a visible one has been resized, the frame must work
        // out its share of the panel again.
        if (tree->isVisible()) {
            tree->resize(left, tree->height());
            if (m_frame)
                m_frame->UpdateFill();
        }
    }
}

// Makes the boxes on first use. The result is null when the book declares none or when the
// settings store, which the boxes need, does not exist yet.
TPathInputBox* TMainForm::PathInput()
{
    if (!m_pathInput && !m_ui.pathInputs.empty() && m_store) {
        m_pathInput = new TPathInputBox(m_ui.pathInputs, this, *m_store, this);
        connect(m_pathInput, &TPathInputBox::PointerMoved, this, &TMainForm::FormMouseMove);
        // Boxes made late have missed earlier screen changes, so they are told the current screen
        // straight away.
        m_pathInput->ShowPathBoxes(m_currentScreen);
    }
    return m_pathInput;
}

// Runs from createComponents() as well as on a screen switch, so each component may still be
// missing here.
void TMainForm::tellComponentsScreenChanged()
{
    if (m_find)
        m_find->ScreenChanged();
    if (m_pathInput)
        m_pathInput->ShowPathBoxes(m_currentScreen);
    if (m_scaleBar)
        m_scaleBar->SetScreen(m_currentScreen);
    if (m_media)
        m_media->ScreenChanged(m_currentScreen);
}

void TMainForm::createAnimation()
{
    // The book's small animation in the lower right of every screen but the manual screen.
    const QByteArray path = ProcessPaths().programDirectory + "piston.gif";
    if (!ResourceExists(path))
        return;
    try {
        auto stream = OpenResourceStream(path);
        auto* buffer = new QBuffer(this);
        buffer->setData(stream->bytes());
        // QMovie reads from the buffer while it plays and does not own it, so the buffer belongs
        // to the form. The empty format lets Qt detect the picture type from the data.
        m_animationMovie = new QMovie(buffer, QByteArray(), this);
        if (!m_animationMovie->isValid()) {
            delete m_animationMovie;
            m_animationMovie = nullptr;
            // m_animation is still null here, so updateAnimationForScreen() does nothing in this
            // run.
            return;
        }
        m_animation = new QLabel(this);
        m_animation->setMovie(m_animationMovie);
        m_animation->move(583, 470);
        // Decodes the first frame, since the size for the label is not known until there is a
        // current image.
        m_animationMovie->jumpToFrame(0);
        m_animation->resize(m_animationMovie->currentImage().size());
    } catch (const std::exception&) {
    }
}

void TMainForm::updateAnimationForScreen()
{
    if (!m_animation)
        return;
    // Screens count from zero, so this is the second one. The movie is stopped as well as hidden,
    // which saves decoding frames nobody sees.
    if (m_currentScreen == 1) {
        m_animationMovie->stop();
        m_animation->hide();
    } else {
        m_animation->show();
        m_animationMovie->start();
    }
}

// The order counts: the index changes first, because the components look up the current screen;
// then come the skin, popups, frame and trees; the switches are replayed last, once there is
// something for them to act on. An index without a screen is ignored.
void TMainForm::SwitchScreen(int index, ElementKind callerKind, int callerIndex)
{
    if (index < 0 || size_t(index) >= m_ui.screens.size())
        return;
    // The calling button is released while m_skin is still the screen it sits on; after the swap
    // the same index would mean another button.
    if (callerKind == ekButton && callerIndex >= 0 && size_t(callerIndex) < m_skin.buttons.size()) {
        TButtonSkin& caller = m_skin.buttons[size_t(callerIndex)];
        caller.pressed = false;
        caller.hover = false;
        if (caller.effect)
            caller.effect->StopButtonFade();
    }
    // Tells swapInScreenSkin() under which index to keep the skin being left.
    const int previous = m_currentScreen;
    m_currentScreen = index;
    Trees();  // made before the page pane takes what they leave of the panel
    if (m_media)
        m_media->ScreenSwitching(index);
    // Override cursors form a stack, so the restore at the end must be reached; a return added in
    // between would leave the wait cursor on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    swapInScreenSkin(previous, index);
    tellComponentsScreenChanged();
    updateAnimationForScreen();
    if (m_popups)
        m_popups->RebuildPopups(index);
    if (m_frame)
        m_frame->ActivateScreen();
    for (TTreeViews* tree : {Trees().first, Trees().second})
        if (tree)
            tree->ApplyScreen();
    ReplaySwitches(true);
    if (m_media)
        m_media->ScreenBuilt(index);
    update();
    QGuiApplication::restoreOverrideCursor();
}

void TMainForm::ReplaySwitches(bool afterScreenSwitch)
{
    // A screen switch goes over the one-way switches twice and leaves the 3D view to its
    // own timer; start-up replays each switch once.
    const int screen = m_currentScreen;
    const int passes = afterScreenSwitch ? 2 : 1;
    // A replayed command may itself switch the screen. The replay stops then, since the remaining
    // indices would belong to other switches.
    auto stillThere = [this, screen] { return m_currentScreen == screen && CurrentScreenRecords(); };
    for (int pass = 0; pass < passes; ++pass) {
        // With two one-way switches A and B, a screen switch sends A, B, A, B and start-up sends
        // A, B. The group switches follow once in either case.
        for (size_t i = 0; stillThere() && i < CurrentScreenRecords()->switchesOne.size(); ++i) {
            // Copied, not referenced, because the command can change the screen list while it
            // runs.
            const RSwthOne sw = CurrentScreenRecords()->switchesOne[i];
            if (afterScreenSwitch && sw.commandDown == "3d")
                continue;
            // A one-way switch sends a command in either position, up or down. A group switch
            // below sends its command only when it is down.
            DispatchCommand(sw.isDown ? sw.commandDown : sw.commandUp, sw.sound, int(i), ekSwitchOne, true);
        }
    }
    for (size_t i = 0; stillThere() && i < CurrentScreenRecords()->switchesGroup.size(); ++i) {
        const RSwthGrp sw = CurrentScreenRecords()->switchesGroup[i];
        if (!sw.isDown || (afterScreenSwitch && sw.command == "3d"))
            continue;
        DispatchCommand(sw.command, sw.sound, int(i), ekSwitchGroup, true);
    }
}

void TMainForm::DispatchCommand(const QByteArray& command, const QByteArray& sound, int elementIndex,
                                ElementKind elementKind, bool silent)
{
    m_dispatcher->DispatchCommand(command, sound, elementIndex, elementKind, silent);
}

// --- painting ---------------------------------------------------------------------------

void TMainForm::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    paintSkin(painter, event->rect());
    // Ended by hand, so no painter is active on the window when firstFramePainted goes out.
    painter.end();
    reportFirstFrame();
}

void TMainForm::paintSkin(QPainter& painter, const QRect& area)
{
    // A standard window has no skin to draw, so the area is just filled with the palette colour
    // that SetFramed() chose.
    if (m_standard && m_standard->Active()) {
        painter.fillRect(area, palette().color(QPalette::Window));
        return;
    }
    TSkinPainter::paint(painter, area, CurrentScreenRecords(), m_skin);
    // Drawn after the skin, so the texts lie on top of the pictures.
    if (m_texts)
        m_texts->PaintTexts(painter, m_currentScreen);
}

void TMainForm::reportFirstFrame()
{
    if (m_firstFrameReported)
        return;
    m_firstFrameReported = true;
    emit firstFramePainted();
    if (m_commandLine.startupReport) {
        std::printf("startup: first frame painted after %.1f ms\n", m_startClock.nsecsElapsed() / 1e6);
        std::fflush(stdout);
        // Set before quitting, so that closeEvent() accepts if the quit asks the window to close,
        // and does not start the exit sequence.
        m_quitting = true;
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

// Gives a null rectangle for an unknown screen, kind or index. Updating such a rectangle repaints
// nothing, so callers that only repaint need no check of their own.
QRect TMainForm::elementRect(ElementKind kind, int index) const
{
    if (m_currentScreen < 0 || size_t(m_currentScreen) >= m_ui.screens.size() || index < 0)
        return QRect();
    const RScreen& screen = m_ui.screens[size_t(m_currentScreen)];
    auto rectOf = [](const auto& e) { return QRect(QPoint(e.left, e.top), QPoint(e.right - 1, e.bottom - 1)); };
    switch (kind) {
    case ekButton:
        return size_t(index) < screen.buttons.size() ? rectOf(screen.buttons[size_t(index)]) : QRect();
    case ekSwitchOne:
        return size_t(index) < screen.switchesOne.size() ? rectOf(screen.switchesOne[size_t(index)]) : QRect();
    case ekSwitchGroup:
        return size_t(index) < screen.switchesGroup.size() ? rectOf(screen.switchesGroup[size_t(index)]) : QRect();
    }
    return QRect();
}

// --- TSkinHost --------------------------------------------------------------------------

void TMainForm::fadeElement(ElementKind kind, int index, const QImage& from, const QImage& to)
{
    TEffBtnCar* effect = nullptr;
    // A negative index turns into a very large number in the cast and fails the range test, so one
    // comparison covers both ends.
    if (kind == ekButton && size_t(index) < m_skin.buttons.size())
        effect = m_skin.buttons[size_t(index)].effect.get();
    else if (kind == ekSwitchOne && size_t(index) < m_skin.switchesOne.size())
        effect = m_skin.switchesOne[size_t(index)].effect.get();
    else if (kind == ekSwitchGroup && size_t(index) < m_skin.switchesGroup.size())
        effect = m_skin.switchesGroup[size_t(index)].effect.get();
    const QRect rect = elementRect(kind, index);
    // A fade needs two pictures of the same size. Otherwise a running fade is stopped and the
    // plain repaint below shows the new state at once.
    if (effect && !from.isNull() && !to.isNull() && from.size() == to.size())
        effect->StartButtonFade(from, to, rect.topLeft());
    else if (effect)
        effect->StopButtonFade();
    update(rect);
}

void TMainForm::repaintElement(ElementKind kind, int index)
{
    update(elementRect(kind, index));
}

void TMainForm::dispatch(const QByteArray& command, const QByteArray& sound, bool silent, ElementKind kind,
                         int index)
{
    // The host interface puts silent before the element, while DispatchCommand() takes the index
    // first and then the kind; both calls must keep to their own order.
    DispatchCommand(command, sound, index, kind, silent);
}

void TMainForm::startWindowDrag()
{
    m_drag.Start(*this, m_pressedButton);
}

void TMainForm::closePopups()
{
    if (m_popups)
        m_popups->HideAllPopups();
}

void TMainForm::ShowPopupAtButton(int type, int buttonIndex, bool rightCorner)
{
    if (!m_popups)
        return;
    const QRect rect = elementRect(ekButton, buttonIndex);
    if (rect.isNull())
        return;
    // QRect's right and bottom are inclusive, so one is added to stand just past the button: a
    // record with right 30 has rect.right() 29, and the corner lies at 30.
    const QPoint corner = rightCorner ? QPoint(rect.right() + 1, rect.bottom() + 1) : QPoint(rect.left(), rect.bottom() + 1);
    m_popups->ShowPopup(type, mapToGlobal(corner));
}

bool TMainForm::isCommandSuppressed(const QByteArray& command) const
{
    // The search button does nothing while the search dialog is shown, a history button
    // nothing while a popup list is open.
    if (m_dialog && m_dialog->isVisible() && TCodePage::equalsAsciiNoCase(command, "findnext1"))
        return true;
    return m_popups && m_popups->PopupOpen()
        && (TCodePage::equalsAsciiNoCase(command, "historyback") || TCodePage::equalsAsciiNoCase(command, "historyforward"));
}

bool TMainForm::treeGuardActive() const
{
    // Trees not made yet are hidden ones; a first tree exists when two elements declare trees.
    if (!m_treesMade)
        return m_ui.trees.size() == 2;
    // True when a first tree exists and no tree is visible; a missing second tree counts as
    // hidden.
    return m_trees.first && !m_trees.first->isVisible() && (!m_trees.second || !m_trees.second->isVisible());
}

bool TMainForm::skinnedDialogExists() const
{
    return m_dialog != nullptr;
}

bool TMainForm::modelViewCovers(QPoint point) const
{
    return m_media && m_media->ModelViewCovers(point);
}

bool TMainForm::modelViewTakesPress(QPoint point)
{
    return m_media && m_media->ModelViewTakesPress(point);
}

void TMainForm::freezePlayingModelView()
{
    if (m_media)
        m_media->FreezePlayingModelView();
}

// --- input ------------------------------------------------------------------------------

// The first screen's hover and press pictures come after its first frame; the pointer
// may be quicker.
void TMainForm::loadStatePictures()
{
    if (const RScreen* screen = CurrentScreenRecords())
        TSkinLoader::LoadStatePictures(*screen, m_skin, ProcessPaths().programDirectory);
}

void TMainForm::FormMouseMove(QPoint point, Qt::KeyboardModifiers)
{
    loadStatePictures();
    // While the window is being dragged the move belongs to the drag, and no element under the
    // pointer reacts to it.
    if (m_drag.Follow(*this))
        return;
    m_pointer.FormMouseMove(point);
}

void TMainForm::FormMouseDown(Qt::MouseButton button, QPoint point, Qt::KeyboardModifiers modifiers)
{
    loadStatePictures();
    // Any button arms a button, turns a switch and drags the window.
    m_pressedButton = button;
    // The button has been stored by now, because this call can lead to startWindowDrag(), which
    // hands m_pressedButton to the drag.
    m_pointer.FormMouseDown(point, modifiers & Qt::ShiftModifier);
}

void TMainForm::FormMouseUp(Qt::MouseButton button, QPoint point, Qt::KeyboardModifiers)
{
    loadStatePictures();
    // A release that ends a drag goes no further, so it does not also count as a click on the
    // element beneath.
    if (m_drag.End(button))
        return;
    m_pointer.FormMouseUp(point);
}

void TMainForm::mouseMoveEvent(QMouseEvent* event)
{
    FormMouseMove(event->position().toPoint(), event->modifiers());
}

void TMainForm::mousePressEvent(QMouseEvent* event)
{
    FormMouseDown(event->button(), event->position().toPoint(), event->modifiers());
}

void TMainForm::mouseReleaseEvent(QMouseEvent* event)
{
    FormMouseUp(event->button(), event->position().toPoint(), event->modifiers());
}

void TMainForm::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click in place of the second press. Treated as a press, it makes two quick
    // clicks count as two.
    mousePressEvent(event);
}

void TMainForm::leaveEvent(QEvent*)
{
    // Leaving for a child input area is not leaving the window.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        m_pointer.FormMouseMove(QPoint(-1, -1));
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    if (!TFormKeys::FormKeyDown(*this, *event))
        QWidget::keyPressEvent(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    // The window sees keys before its child controls (the pages, the trees).
    // Text boxes keep their own keys (Ctrl+A selects the box's text).
    if (event->type() == QEvent::KeyPress && watched != this && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this && !qobject_cast<QLineEdit*>(watched)) {
        // Returning true keeps the key from the child. Keys sent to the form itself are excluded
        // above because keyPressEvent() handles them.
        if (TFormKeys::FormKeyDown(*this, *static_cast<QKeyEvent*>(event)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // m_standard is set only for a standard window; the skinned one has no layout to redo.
    if (m_standard)
        m_standard->LayOut();
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // Of several dropped files the first is taken, and only if it is local. Its path is cut at 200
    // characters.
    if (!urls.isEmpty() && urls.first().isLocalFile())
        OpenDroppedFile(urls.first().toLocalFile().left(200));
}

void TMainForm::OpenDroppedFile(const QString& nativePath)
{
    const QString lower = nativePath.toLower();
    // Looks for the text anywhere in the lower-cased path, which is how ".htm" covers ".html" and
    // "PAGE.HTM" alike.
    auto has = [&lower](std::initializer_list<const char*> extensions) {
        for (const char* ext : extensions)
            if (lower.contains(QLatin1String(ext)))
                return true;
        return false;
    };
    const QByteArray path = TDosPathSpace::fromNative(nativePath);
    if (has({".htm", ".txt", ".bmp", ".jpg", ".jpeg", ".gif", ".png"})) {
        if (m_frame) {
            try {
                m_frame->OpenPage(path);
            } catch (const std::exception&) {
            }
        }
    } else if (has({".rar"})) {
        const THtmlViewer* viewer = m_frame ? m_frame->CurrentViewer() : nullptr;
        Archives().OpenArchiveListing(path, viewer ? viewer->currentFile() : QByteArray());
    } else if (has({".wav", ".mp3", ".mpa"})) {
        PlaySound(path);
    }
}

void TMainForm::PlaySound(const QByteArray& path)
{
    // m_media is made only on the skinned start. The other windows fall back on the player from
    // the constructor.
    if (m_media)
        m_media->PlaySound(path);
    else
        m_sounds->playAsync(path);
}

void TMainForm::OpenThesaurus(const QByteArray& query)
{
    TThesaurusWindow::OpenThesaurus(*this, query);
}

void TMainForm::StartInstanceBus(const QByteArray& address, const QByteArray& caption)
{
    connectBus();
    // connectBus() has just created m_bus, so the address can be set only now.
    m_bus->SetAddress(address, caption);
    installShellServices();
}

bool TMainForm::AcquireInstanceLock(const QByteArray& name)
{
    // Replacing the object gives up a lock held under an earlier name, even if the new one cannot
    // be had.
    m_instanceLock = std::make_unique<TInstanceLock>();
    return m_instanceLock->acquire(name);
}

void TMainForm::BuildThesaurusWindow(RInterface ui, const QByteArray& page, bool described)
{
    m_thesaurus = true;
    m_standardWindow = true;
    const QByteArray programDirectory = ProcessPaths().programDirectory;
    m_store = std::make_unique<TSettingsStore>(ProcessPaths().bookTitle);
    m_options = TOptionValues::load(*m_store);
    m_ui = std::move(ui);
    // Set together with the new records, so the lookups below find the first screen.
    m_currentScreen = 0;
    for (RHTML& pane : m_ui.htmlPanes)
        pane.startPage = page;  // the page of the command line, whatever fn says
    // An interface that comes with a description must have at least one screen, as the other
    // branch uses the first one unchecked.
    if (!described || m_ui.htmlPanes.empty()) {
        // Without a description: a plain framed window with one pane.
        RHTML pane;
        pane.startPage = page;
        pane.right = 640;
        pane.bottom = 480;
        m_ui.htmlPanes = {pane};
        SetFramed(true);
        resize(pane.right, pane.bottom);
    } else {
        TSkinLoader::LoadScreen(m_ui.screens[0], m_skin, programDirectory);
        resize(m_skin.background.size());
        if (!m_ui.header.icon.isEmpty()) {
            const QImage icon = TSkinLoader::LoadPicture(programDirectory + m_ui.header.icon);
            if (!icon.isNull())
                QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
        }
    }
    // Comes after SetFramed(), which sets a background of its own from the button colour, so that
    // white is what remains.
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    setAcceptDrops(true);
    buildCurrentScreenWidgets();
    createComponents();
    m_frame = THtmlFrame::Create(m_ui.htmlPanes, TFrameWiring::frameHost(*this), *m_store, this);
    if (m_frame && !described)
        m_frame->FillWindow();
    createFindBoxes();
    show();
    if (m_find)
        m_find->ShowBoxes(false);
}

void TMainForm::ResetForStandardWindow(const RHTML& pane)
{
    m_ui = RInterface();
    // One empty screen keeps index 0 valid, so CurrentScreenRecords() does not return null in the
    // standard window.
    m_ui.screens.resize(1);
    m_ui.htmlPanes.push_back(pane);
    m_currentScreen = 0;
    releaseKeptSkins();
    m_skin = TScreenSkin();
    // The records the pointer handler knew went with the old m_ui, so it gets the new ones before
    // any mouse event can arrive.
    m_pointer.setScreen(CurrentScreenRecords(), &m_skin);
    // m_store must exist by now, as the frame is given a reference to it.
    m_frame = THtmlFrame::Create(m_ui.htmlPanes, TFrameWiring::frameHost(*this), *m_store, this);
}

// The window title is more than decoration: connectBus() compares it with the caption in a close
// request to see whether this window is meant.
void TMainForm::SetBookCaption(const QByteArray& caption)
{
    const QString title = TCodePage::toUnicode(caption);
    QGuiApplication::setApplicationDisplayName(title);
    setWindowTitle(title);
    m_messages.SetCaption(title);
}

void TMainForm::SetFramed(bool framed)
{
    // Remembered because setWindowFlags() hides the widget; without the show() at the end a
    // visible window would vanish.
    const bool visible = isVisible();
    // Before the flags change: after it the widget has forgotten its outline while the
    // window system keeps it, and clearing would no longer reach the window.
    if (framed)
        clearMask();
    setWindowFlags(framed ? Qt::Window : (Qt::Window | Qt::FramelessWindowHint));
    QPalette background = palette();
    background.setColor(QPalette::Window, framed ? palette().color(QPalette::Button) : QColor(Qt::white));
    setPalette(background);
    if (visible)
        show();
}

void TMainForm::PressSwitchesWithCommand(const QByteArray& command)
{
    RScreen* screen = CurrentScreenRecords();
    if (!screen)
        return;
    const int before = m_currentScreen;
    // Pressing a switch can run a command that changes the screen. The loop ends then, as the
    // records it walks through no longer belong to the screen shown.
    for (size_t i = 0; i < screen->switchesOne.size() && m_currentScreen == before; ++i) {
        const RSwthOne& sw = screen->switchesOne[i];
        if (TCodePage::equalsAsciiNoCase(sw.commandUp, command) || TCodePage::equalsAsciiNoCase(sw.commandDown, command))
            m_pointer.PressSwitchOne(int(i));
    }
}

void TMainForm::EnterStandardWindowFromSkin()
{
    if (!m_standard)
        m_standard = new TStandardWindow(*this);
    m_standard->EnterStandardWindow();
}

void TMainForm::StartStandardWindowProcess(const QByteArray& page)
{
    // Starts this same program with the book folder and page as arguments. It is detached, so the
    // new window outlives this one.
    QStringList arguments{QStringLiteral("--book"), ProcessPaths().bookFolder, TCodePage::toUnicode(page)};
    QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments);
}

void TMainForm::onApplicationStateChanged(Qt::ApplicationState state)
{
    // On return the pointer may be anywhere, so hovering is worked out again from where it is now.
    // On leaving, open popups are closed.
    if (state == Qt::ApplicationActive)
        FormMouseMove(mapFromGlobal(QCursor::pos()), Qt::NoModifier);
    else
        closePopups();
}

// --- instances --------------------------------------------------------------------------

void TMainForm::connectBus()
{
    // Meant to run once per start: a second call would leave the first bus and handler connected
    // beside the new ones.
    m_bus = new TInstanceBus(this);
    m_bus->start();
    m_requests = new TInstanceRequests(*this);
    connect(m_bus, &TInstanceBus::messageReceived, m_requests, &TInstanceRequests::handle);
    connect(m_bus, &TInstanceBus::closeRequested, this, [this](const QByteArray& caption) {
        // Letter case does not count in the comparison. The request goes through close(), so
        // closeEvent() still decides, and a skinned window runs its exit sequence.
        if (TCodePage::equalsNoCase(caption, TCodePage::fromUnicode(windowTitle())))
            close();
    });
}

void TMainForm::installShellServices()
{
    // Takes the window finder from m_bus, so connectBus() must have run.
    InstallShellServices(ShellServiceHooks{
        m_bus->findWindowHook(),
        [](bool busy) {
            if (busy) {
                QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            } else {
                // Events that piled up during the work are handled while the wait cursor is still
                // shown, and only then is it taken away. Each busy call needs its matching end.
                QCoreApplication::processEvents();
                QGuiApplication::restoreOverrideCursor();
            }
        }});
}

// --- the end ----------------------------------------------------------------------------

void TMainForm::closeEvent(QCloseEvent* event)
{
    // An unpacking lets events run; a close that arrives meanwhile waits until it ends.
    if (m_unrar && m_unrar->Working()) {
        event->ignore();
        // The close is remembered here and repeated by the WorkFinished handler set up in
        // Archives().
        m_closeAfterArchiveWork = true;
        return;
    }
    // Windows without a skin close at once, and so does the skinned one after the exit sequence or
    // the startup report has set m_quitting.
    if (!m_skinned || m_quitting) {
        event->accept();
        return;
    }
    // The skinned window never closes directly: the exit sequence ends the program.
    event->ignore();
    RunExitSequence();
}

void TMainForm::closeCompanionWindows()
{
    if (!m_bus)
        return;
    // This book's thesaurus, not another book's.
    m_bus->RequestClose(TThesaurusWindow::Address(ProcessPaths().bookFolder), TInstanceBus::CloseScope::FirstWindow,
                        TInstanceBus::Self::Exclude);
    // This window is left out of the requests, as its own title may be one of these captions and
    // would bring the close straight back here.
    for (const RCompanion& companion : kCompanions)
        m_bus->RequestClose(cp1251(companion.caption),
                            companion.everyWindow ? TInstanceBus::CloseScope::EveryWindow
                                                  : TInstanceBus::CloseScope::FirstWindow,
                            TInstanceBus::Self::Exclude);
}

void TMainForm::ShowAbout()
{
    // Made on the first call and reused afterwards. A book without About.txt shows nothing.
    if (!m_about) {
        const QByteArray description = ProcessPaths().programDirectory + "About.txt";
        if (!ResourceExists(description))
            return;
        m_about = new TAboutForm(TAboutFile::read(description), TFrameWiring::aboutHost(*this), this);
    }
    m_about->exec();
}

void TMainForm::RunExitSequence()
{
    // A close during the opening or closing effect is ignored, so a second click on the exit
    // cannot start the closing twice.
    if (EffectRunning())
        return;
    if (m_find && m_find->IsScanning()) {
        // The scan's loop is on the stack: stop it, and leave once it has returned.
        m_exitAfterSearch = true;
        m_find->SetIdle(true);
        return;
    }
    // Reached only when no search is running, so an exit that was put off sends these requests
    // when it comes back, not at the first attempt.
    closeCompanionWindows();
    if (m_about)
        m_about->close();
    if (m_dialog && m_dialog->isVisible())
        m_dialog->CloseDialog();
    auto quit = [this] {
        // Must come before quit(), or a closeEvent() caused by it would refuse and start this
        // sequence again.
        m_quitting = true;
        QCoreApplication::quit();
    };
    if (m_options.disableEffect) {
        quit();
        return;
    }
    // Missing when the window was opened with effects disabled and they have been turned on since.
    if (!m_shapeEffect)
        m_shapeEffect = new TWindowShapeEffect(this, outlineRegion(), this);
    // The quit is handed over and not called here, which leaves the event loop running for the
    // effect.
    m_shapeEffect->startClosing(quit);
}

void TMainForm::FormDestroy()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    // The listings of this run go with the browser.
    delete m_unrar;
    m_unrar = nullptr;
    // The other windows have nothing further to do here; what follows belongs to the skinned
    // window.
    if (!m_skinned)
        return;
    const TProcessPaths& paths = ProcessPaths();
    if (const RScreen* screen = CurrentScreenRecords()) {
        if (m_exitButtonIndex >= 0 && size_t(m_exitButtonIndex) < screen->buttons.size()) {
            const QByteArray sound = screen->buttons[size_t(m_exitButtonIndex)].sound;
            // Played synchronously, because the process is about to end and would cut off a sound
            // left playing. The text "no" stands for no sound.
            if (!sound.isEmpty() && sound != "no" && m_options.wav)
                m_sounds->playSync(paths.programDirectory + sound);
        }
    }
    if (m_media)
        m_media->Teardown();
    // The find boxes and the dialog first: they reach the frame, and the boxes sit on the dialog.
    m_find.reset();
    delete m_dialog;
    m_dialog = nullptr;
    m_messages.SetSkinnedDialog(nullptr);
    // The frame first: its viewers live in the panel and the window, and the trees ask it.
    delete m_favorites;
    delete m_popups;
    m_popups = nullptr;
    m_frame.reset();
    delete m_panel;
    m_panel = nullptr;
    // The trees were created in the panel and went with it, so only the pointers are cleared.
    m_trees = RTreePair();
    // Keeps a late call to Trees() from building new ones on a panel that is gone.
    m_treesMade = true;
    m_fonts->withdrawAll();
    if (m_pathInput)
        m_pathInput->SaveTexts();
    releaseScreenWidgets(m_skin);
    releaseKeptSkins();
    // Skipped when a second start ended early or the window became a standard one, so that such a
    // run does not overwrite the stored states. The store is null if the start failed before it
    // was made.
    if (!m_standardWindow && m_store)
        TSwitchStates::save(m_ui, *m_store);
    // The installed hooks include one taken from m_bus, so they are replaced by empty ones before
    // the form's children go.
    InstallShellServices(ShellServiceHooks{});
}

}  // namespace discbook
