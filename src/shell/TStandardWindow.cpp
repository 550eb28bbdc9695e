/*
 * Switches the main form between its skinned look and an ordinary framed window with a tool bar
 * and a status bar. A process started with a page calls ReadBookDescription and then
 * EnterAsProcess, which prepares the form and goes through EnterStandardWindow; the skinned window
 * calls EnterStandardWindow directly and comes back through ReturnToSkin. m_process tells the two
 * cases apart, and m_active says whether the framed look is on, which layout and caption changes
 * depend on. The tool bar's history menus are refilled from the current viewer and jump by the
 * history index stored in each item.
 */
#include "TStandardWindow.h"

#include <QAction>
#include <QBuffer>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include "TMainForm.h"
#include "TSkinLoader.h"
#include "TStructParser.h"
#include "content/THtmlFrame.h"
#include "content/THtmlViewer.h"
#include "foundation/ConfigReaders.h"
#include "foundation/ResourceStreams.h"
#include "foundation/TCodePage.h"
#include "foundation/TProcessPaths.h"
#include "media/TViewer.h"
#include "components/TPathInputBox.h"

namespace discbook {

namespace {

const char* const kEnlargedCaption = "Увеличенная картинка";
const char* const kHelpCaption = "Помощь";

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Judges by the extension alone, in either letter case; the file is not opened.
bool isPicture(const QByteArray& path)
{
    const QByteArray lower = TCodePage::lowerCase(path);
    for (const char* ext : {".bmp", ".gif", ".jpg", ".jpeg", ".png"})
        if (lower.endsWith(ext))
            return true;
    return false;
}

// Asks the image reader for the size instead of decoding the whole picture. An invalid size means
// that the resource could not be opened or its size could not be read, and callers must check for
// it.
QSize pictureSize(const QByteArray& path)
{
    try {
        auto stream = OpenResourceStream(path);
        QByteArray bytes = stream->bytes();
        // The buffer refers to bytes without copying them, so bytes must outlive both buffer and
        // reader.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        return QImageReader(&buffer).size();
    } catch (const std::exception&) {
        return QSize();
    }
}

QRect workAreaOf(const QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

TStandardWindow::TStandardWindow(TMainForm& form) : QObject(&form), m_form(form) {}

TStandardWindow::~TStandardWindow() = default;

QPoint TStandardWindow::PlaceOnWorkArea(QSize window, QRect workArea)
{
    // The offsets are relative to the work area. On a 1024 × 768 area a 1000 × 700 window gets
    // left 0, since 40 + 1000 passes 1024, but keeps top 30, since 30 + 700 fits.
    int left = 40, top = 30;
    if (left + window.width() > workArea.width())
        left = 0;
    if (top + window.height() > workArea.height())
        top = 0;
    return workArea.topLeft() + QPoint(left, top);
}

QSize TStandardWindow::SizeForStartPath(const QByteArray& startPath, QSize lastPicture, QSize current)
{
    QByteArray name = startPath;
    // Accepts both kinds of slash. Without one the index is −1, and mid(0) keeps the whole name.
    const int slash = qMax(name.lastIndexOf('\\'), name.lastIndexOf('/'));
    name = TCodePage::lowerCase(name.mid(slash + 1));
    // Must come before the picture test, which would also match these .bmp names.
    if (name == "scheme.bmp" || name == "scheme_lux.bmp")
        return QSize(780, 550);
    // A 400 × 300 picture gives a 445 × 390 window. Without a valid last picture the current size
    // is kept.
    if (isPicture(startPath) && lastPicture.isValid())
        return lastPicture + QSize(45, 90);
    return current;
}

// The process flag and start path must be set before EnterStandardWindow, which uses them to
// choose the tool bar's contents, the window size and the show mode. ReadBookDescription must
// already have run, or the help settings copied into the header below are still the defaults.
void TStandardWindow::EnterAsProcess(const QByteArray& startPath, bool helpWindow)
{
    m_process = true;
    m_startPath = startPath;
    m_help = helpWindow;
    RHTML pane;
    pane.startPage = startPath;
    pane.number = 0;
    pane.screenIndex = 0;
    m_form.ResetForStandardWindow(pane);
    m_form.Interface().header.helpWin = m_helpWin;
    m_form.SetBookCaption(ProcessPaths().bookTitle);
    if (m_help) {
        QApplication::setWindowIcon(m_form.style()->standardIcon(QStyle::SP_MessageBoxQuestion));
        m_form.SetBookCaption(TCodePage::fromUnicode(text(kHelpCaption)));
    }
    EnterStandardWindow();

    // A picture larger than the work area is shown by the picture viewer, which pans it.
    if (isPicture(startPath)) {
        const QSize size = pictureSize(startPath);
        const QRect area = workAreaOf(m_form);
        // Exceeding the work area in one direction is enough. The page viewer is then hidden so
        // that the picture viewer takes its place.
        if (size.isValid() && (size.width() > area.width() || size.height() > area.height())) {
            if (THtmlFrame* frame = m_form.Frame())
                if (THtmlViewer* viewer = frame->CurrentViewer())
                    viewer->hide();
            m_pictureViewer = new TViewer(&m_form, m_toolBar ? m_toolBar->sizeHint().height() : 0);
            m_pictureViewer->ShowPicture(startPath);
            // The layout done while entering ran before the picture viewer existed, so its panel
            // is placed only now.
            LayOut();
        }
    }
    m_form.show();
}

// Title.txt takes precedence over Struct.txt, and when neither gives a title the current one
// stays. An exception while reading Struct.txt is swallowed, so the window still opens with
// whatever was read up to then.
void TStandardWindow::ReadBookDescription()
{
    TProcessPaths paths = ProcessPaths();
    const QByteArray structPath = paths.programDirectory + "Struct.txt";
    QByteArray title;
    if (ResourceExists(structPath)) {
        try {
            // The help file and the icon are read as the skinned header reads them.
            const TStructParser description = TStructParser::fromFile(structPath);
            RHeader header;
            description.parseHeader(header);
            m_helpWin = header.helpWin;
            if (!header.icon.isEmpty()) {
                const QImage icon = TSkinLoader::LoadPicture(paths.programDirectory + header.icon);
                if (!icon.isNull())
                    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
            }
            // The loop does not stop at a match, so the last title line wins.
            for (const QByteArray& line : description.lines())
                if (const int at = KeyPos(line, "title"))
                    title = ReadValueAt(line, at + 6);
        } catch (const std::exception&) {
        }
    }
    const QByteArray titleFile = TProcessPaths::readBookTitle(paths.programDirectory + "Title.txt");
    if (!titleFile.isEmpty())
        title = titleFile;
    if (!title.isEmpty()) {
        // paths is a local copy; the new title reaches the rest of the program only through
        // SetProcessPaths.
        paths.bookTitle = title;
        SetProcessPaths(paths);
    }
}

// Runs once, on the first entry; later entries show the same widgets again.
void TStandardWindow::createToolBar()
{
    m_toolBar = new QToolBar(&m_form);
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle* style = m_form.style();

    m_backMenu = new QMenu(text("Назад"), &m_form);
    m_forwardMenu = new QMenu(text("Вперед"), &m_form);
    // Each menu gets a fixed set of empty items that fillHistoryMenu fills or hides. The handler
    // reads the index and looks up the frame at the click, so it follows later refills.
    for (QMenu* menu : {m_backMenu, m_forwardMenu})
        for (int i = 0; i < kHistoryItems; ++i) {
            QAction* item = menu->addAction(QString());
            connect(item, &QAction::triggered, this, [this, item] {
                if (THtmlFrame* frame = m_form.Frame())
                    frame->GoHistory(item->data().toInt());
            });
        }

    m_backAction = m_toolBar->addAction(style->standardIcon(QStyle::SP_ArrowBack), text("Назад"));
    m_backAction->setToolTip(text("Перемещение назад на одну ссылку"));
    m_backAction->setMenu(m_backMenu);
    connect(m_backAction, &QAction::triggered, this, &TStandardWindow::goBack);
    m_forwardAction = m_toolBar->addAction(style->standardIcon(QStyle::SP_ArrowForward), text("Вперед"));
    m_forwardAction->setToolTip(text("Перемещение вперед на одну ссылку"));
    m_forwardAction->setMenu(m_forwardMenu);
    connect(m_forwardAction, &QAction::triggered, this, &TStandardWindow::goForward);
    m_divider = m_toolBar->addSeparator();
    m_printAction = m_toolBar->addAction(style->standardIcon(QStyle::SP_FileDialogDetailedView), text("Печать"));
    m_printAction->setToolTip(text("Напечатать текущий файл"));
    connect(m_printAction, &QAction::triggered, this, &TStandardWindow::print);
    m_returnAction = m_toolBar->addAction(style->standardIcon(QStyle::SP_TitleBarNormalButton), text("Свернуть"));
    m_returnAction->setToolTip(text("Вернуться к красивому окошку"));
    connect(m_returnAction, &QAction::triggered, this, &TStandardWindow::ReturnToSkin);
    // Decided only once, so m_process must be final before the first entry. A process started with
    // a page has no skin to return to.
    m_returnAction->setVisible(!m_process);
    m_statusBar = new QStatusBar(&m_form);
}

void TStandardWindow::EnterStandardWindow()
{
    // Entered once: a second entry would save the framed window's region as the skin's.
    if (m_active)
        return;
    if (TPathInputBox* boxes = m_form.PathInput())
        boxes->HidePathBoxes(true);
    // Taken before the frame is put on. An empty mask means an unmasked window, so the full
    // rectangle is stored for ReturnToSkin.
    m_savedRegion = m_form.mask();
    if (m_savedRegion.isEmpty())
        m_savedRegion = QRegion(m_form.rect());
    m_form.SetFramed(true);
    m_form.setAcceptDrops(true);
    if (!m_toolBar)
        createToolBar();
    m_toolBar->show();
    m_divider->setVisible(false);
    m_backAction->setVisible(false);
    m_forwardAction->setVisible(false);
    // The status bar carries the link texts of the pages, so it stays in view.
    m_statusBar->show();
    // Set before the refresh, which changes the caption only while the window is active.
    m_active = true;
    RefreshHistoryControls();
    if (THtmlFrame* frame = m_form.Frame())
        frame->FillWindow();

    // Shown first: the frame around the window is known only once it is on the screen.
    if (m_process)
        m_form.showNormal();
    // Stays invalid when there is no viewer, and SizeForStartPath then falls back to the current
    // size.
    QSize lastPicture;
    if (THtmlFrame* frame = m_form.Frame())
        if (THtmlViewer* viewer = frame->CurrentViewer())
            lastPicture = viewer->lastPictureSize();
    const QSize outer = SizeForStartPath(m_startPath, lastPicture, m_form.frameGeometry().size());
    setOuterSize(outer);
    m_form.move(PlaceOnWorkArea(outer, workAreaOf(m_form)));
    LayOut();
    if (!m_process)
        m_form.showMaximized();
}

void TStandardWindow::setOuterSize(QSize outer)
{
    // The frame's thickness is outer size minus client size. With a frame of 16 × 39, an outer 780
    // × 550 leaves a client area of 764 × 511.
    const QSize frame = m_form.frameGeometry().size() - m_form.size();
    m_form.resize(outer - frame);
}

void TStandardWindow::ReturnToSkin()
{
    if (!m_active)
        return;
    // Cleared first, so that during the steps below LayOut does nothing and RefreshHistoryControls
    // leaves the book title alone.
    m_active = false;
    m_toolBar->hide();
    m_statusBar->hide();
    m_form.SetFramed(false);
    // Leaves the maximized state before the window is sized to the background and the saved mask
    // is put back.
    m_form.showNormal();
    m_form.resize(m_form.Skin().background.size());
    m_form.setMask(m_savedRegion);
    m_form.setAcceptDrops(true);
    m_form.SetBookCaption(ProcessPaths().bookTitle);
    if (THtmlFrame* frame = m_form.Frame())
        frame->RestorePane();
    if (TPathInputBox* boxes = m_form.PathInput())
        boxes->HidePathBoxes(false);
    m_form.show();
}

QRect TStandardWindow::ContentArea() const
{
    QRect area = m_form.rect();
    // isVisibleTo ignores whether the form itself is shown yet, so the area is also right before
    // the first show. A tool bar 40 high has its bottom at 39, so the content starts at 40.
    if (m_toolBar && m_toolBar->isVisibleTo(&m_form))
        area.setTop(m_toolBar->geometry().bottom() + 1);
    if (m_statusBar && m_statusBar->isVisibleTo(&m_form))
        area.setBottom(m_statusBar->geometry().top() - 1);
    return area;
}

void TStandardWindow::LayOut()
{
    if (!m_active)
        return;
    const int width = m_form.width();
    const int toolHeight = m_toolBar->sizeHint().height();
    // The bars are placed by hand, and before the content, because ContentArea reads their
    // geometry.
    m_toolBar->setGeometry(0, 0, width, toolHeight);
    const int statusHeight = m_statusBar->sizeHint().height();
    m_statusBar->setGeometry(0, m_form.height() - statusHeight, width, statusHeight);
    if (THtmlFrame* frame = m_form.Frame())
        frame->UpdateFill();
    if (m_pictureViewer)
        m_pictureViewer->Panel()->setGeometry(ContentArea());
    // Keeps the bars above the content where they overlap.
    m_toolBar->raise();
    m_statusBar->raise();
}

void TStandardWindow::fillHistoryMenu(QMenu* menu, bool back)
{
    const QList<QAction*> items = menu->actions();
    // Hidden first, so entries of a longer, earlier history do not linger, and without a viewer
    // the menu stays empty.
    for (QAction* item : items)
        item->setVisible(false);
    THtmlFrame* frame = m_form.Frame();
    THtmlViewer* viewer = frame ? frame->CurrentViewer() : nullptr;
    if (!viewer)
        return;
    const int current = viewer->historyIndex();
    for (int step = 1; step <= kHistoryItems; ++step) {
        // Older pages have higher indexes. With current 2 of 5 entries, back offers 3 and 4, and
        // forward offers 1 and 0; the next step leaves the range and ends the loop.
        const int index = back ? current + step : current - step;
        if (index < 0 || index >= viewer->historyCount())
            break;
        const QString path = TCodePage::toUnicode(viewer->historyPath(index));
        const QString title = viewer->historyTitle(index);
        QString caption = title.isEmpty() ? path : title + QStringLiteral("--") + path;
        QAction* item = items[step - 1];
        item->setText(caption.left(kCaptionLimit));
        item->setData(index);
        item->setVisible(true);
    }
}

void TStandardWindow::RefreshHistoryControls()
{
    // Before the first entry there are no controls to refresh, so a history change is ignored.
    if (!m_toolBar)
        return;
    THtmlFrame* frame = m_form.Frame();
    THtmlViewer* viewer = frame ? frame->CurrentViewer() : nullptr;
    m_backAction->setEnabled(viewer && viewer->canGoBack());
    m_forwardAction->setEnabled(viewer && viewer->canGoForward());
    if (!viewer)
        return;
    fillHistoryMenu(m_backMenu, true);
    fillHistoryMenu(m_forwardMenu, false);
    // Back in the skin the window keeps its book title: the exit and other instances find
    // the skinned window by it.
    if (m_active)
        m_form.SetBookCaption(TCodePage::fromUnicode(text(kEnlargedCaption)));
}

void TStandardWindow::goBack()
{
    // The step needs the current screen's switch records as well as the frame; if either is
    // absent, the click does nothing.
    if (THtmlFrame* frame = m_form.Frame())
        if (RScreen* screen = m_form.CurrentScreenRecords())
            frame->GoBack(screen->switchesOne, screen->switchesGroup);
}

void TStandardWindow::goForward()
{
    if (THtmlFrame* frame = m_form.Frame())
        if (RScreen* screen = m_form.CurrentScreenRecords())
            frame->GoForward(screen->switchesOne, screen->switchesGroup);
}

void TStandardWindow::print()
{
    // The start path is set only by EnterAsProcess, so it is empty when the window was converted
    // from the skin.
    if (THtmlFrame* frame = m_form.Frame())
        frame->PrintPage(m_startPath);
}

}  // namespace discbook
