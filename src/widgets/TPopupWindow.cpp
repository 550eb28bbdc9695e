/*
 * Draws a popup menu as one frameless window: a background picture with the item pictures painted
 * over it, no child widget per item. Changes to the item list or to which items show end in
 * LayoutItems, which stacks the shown items and fits the window's height unless an outline shapes
 * it. ShowAt picks the place and may start a slide, which works by a growing mask and a shifted
 * painting until EndSlide or HidePopup restores the normal mask. A press goes through ItemClicked,
 * which either deletes the item or hides the menu, and then tells the controller by a signal.
 */
#include "TPopupWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QToolTip>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <chrono>

#include "TPopupLayout.h"
#include "foundation/ResourceStreams.h"
#include "foundation/TCodePage.h"
#include "foundation/TProcessPaths.h"

namespace discbook {

namespace {

// A menu shown again this soon after its last show opens at once: sliding it in again
// would only delay the reader who reopens it.
constexpr qint64 kSlidePause = 250;
constexpr int kSlideDuration = 100;
constexpr int kManualScreen = 1;
constexpr int kMainMenuScreen = 0;

// Gives a null image both when the stream cannot be opened and when its bytes are no readable
// picture.
QImage loadBackground(const QByteArray& dosPath)
{
    try {
        const auto stream = OpenResourceStream(dosPath, fmShareDenyNone);
        QImage picture;
        if (picture.loadFromData(stream->bytes()))
            return picture.convertToFormat(QImage::Format_RGB32);
    } catch (...) {
        // A missing background leaves the window at its default size; nothing is reported.
    }
    return {};
}

}  // namespace

// Two or more valid outline points make the window shaped, which fixes its height to that of the
// picture. No items exist yet: the owner adds them afterwards.
TPopupWindow::TPopupWindow(const RPopupData& definition, int definitionIndex, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                              Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint |
                              Qt::NoDropShadowWindowHint),
      m_definition(definition),
      m_definitionIndex(definitionIndex),
      m_mainWindow(mainWindow),
      m_outline(TPopupLayout::Vertices(definition.vertices)),
      m_shaped(m_outline.size() >= 2)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The background picture covers the window: no separate erase, so nothing flickers.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves would arrive only with a button held and items would get no hover
    // state.
    setMouseTracking(true);
    // The width comes only from the background picture, so after a failed load it stays 0 and
    // ShowAt does not show the window.
    resize(0, 0);
    LoadBackground();
}

TPopupWindow::~TPopupWindow() = default;

void TPopupWindow::LoadBackground()
{
    m_background = loadBackground(ProcessPaths().programDirectory + m_definition.backgroundPicture);
    if (!m_background.isNull())
        resize(m_background.size());
}

// The index selects the look from the definition. The caller puts the item into m_items, so the
// index passed must be the place it will take there.
std::unique_ptr<TItemsBtn> TPopupWindow::NewItem(int index) const
{
    auto item = std::make_unique<TItemsBtn>();
    item->SetLook(RItemLook::ForIndex(m_definition, index));
    item->LoadItemSkin();
    return item;
}

bool TPopupWindow::AnyItemShown() const
{
    for (const auto& item : m_items)
        if (item->Shown())
            return true;
    return false;
}

// Resets every item, not just the new ones: afterwards there are count items, all hidden and
// without command, hint or caption. The history menus start this way and are filled later through
// SetItem and SetItemShown.
void TPopupWindow::SetItemCount(int count)
{
    count = std::max(0, count);
    bool freedShown = false;
    while (int(m_items.size()) > count) {
        freedShown = freedShown || m_items.back()->Shown();
        m_items.pop_back();
    }
    while (int(m_items.size()) < count)
        m_items.push_back(NewItem(int(m_items.size())));
    bool laidOut = false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        TItemsBtn& item = *m_items[i];
        item.SetCommand({});
        item.ClearHint();
        // Fresh pictures carry no caption, so the caption is forgotten with them; else the
        // next SetCaption of the same text would not draw it.
        item.ClearCaption();
        item.SetLook(RItemLook::ForIndex(m_definition, int(i)));
        item.LoadItemSkin();
        if (item.SetShown(false)) {
            LayoutItems();
            laidOut = true;
        }
    }
    // Shown items that were removed also leave a gap in the height, which needs a layout if no
    // remaining item caused one.
    if (freedShown && !laidOut)
        LayoutItems();
    update();
}

void TPopupWindow::AddItem(const QByteArray& caption, const QByteArray& command)
{
    std::unique_ptr<TItemsBtn> item = NewItem(int(m_items.size()));
    item->SetCommand(command);
    item->SetCaption(caption);
    // The reference stays valid after the move, since only the pointer changes hands. The item
    // must be in the list before LayoutItems runs, or it would get no place.
    TItemsBtn& added = *item;
    m_items.push_back(std::move(item));
    if (added.SetShown(true))
        LayoutItems();
    update();
}

// Leaves the item's visibility alone; an index out of range is ignored.
void TPopupWindow::SetItem(const QByteArray& caption, const QByteArray& command, int index)
{
    if (index < 0 || index >= ItemCount())
        return;
    TItemsBtn& item = *m_items[size_t(index)];
    if (item.SetCaption(caption))
        update();
    item.SetCommand(command);
}

void TPopupWindow::SetItemShown(bool shown, int index)
{
    if (index < 0 || index >= ItemCount())
        return;
    if (m_items[size_t(index)]->SetShown(shown))
        LayoutItems();
}

void TPopupWindow::DeleteItem(int index)
{
    if (index < 0 || index >= ItemCount())
        return;
    // Each slot takes the content of its right neighbour, in rising order so that nothing is
    // overwritten before it is passed on. Deleting index 1 of A, B, C, D moves C to 1 and D to 2,
    // then drops slot 3.
    for (size_t i = size_t(index); i + 1 < m_items.size(); ++i)
        m_items[i]->TakeOver(*m_items[i + 1]);
    m_items.pop_back();
    LayoutItems();
    if (m_items.empty())
        HidePopup();
}

// With a margin of 5 and three shown items 20 high, the tops are 5, 25 and 45 and the window
// becomes 5 + 60 + 5 = 70 high. A hidden item makes all items after it be placed anew, which
// closes the gap or makes room.
void TPopupWindow::LayoutItems()
{
    const int margin = TPopupLayout::Margin(m_definition.buttonY);

    // Items before the first one that is not in place keep their places.
    bool inPlace = true;
    for (auto& item : m_items) {
        inPlace = inPlace && item->Shown() && item->LaidOut();
        if (!inPlace)
            item->SetLaidOut(false);
    }

    const TItemsBtn* previous = nullptr;
    int sum = 0;
    for (auto& item : m_items) {
        if (!item->Shown())
            continue;  // hidden items take no space
        if (!item->LaidOut()) {
            const int left = TPopupLayout::ItemLeft(m_definition.buttonX, width(), item->Bounds().width());
            const int top = previous ? previous->Bounds().top() + previous->Bounds().height() : margin;
            item->MoveTo(QPoint(left, top));
            item->SetLaidOut(true);
        }
        // Items that kept their place count too, as the next one is stacked under them and the
        // height needs their sum.
        previous = item.get();
        sum += item->Bounds().height();
    }

    // A shaped window keeps its picture's height; its outline holds the items.
    if (!m_shaped) {
        const int newHeight = std::max(0, margin + sum + margin);
        m_background = TPopupLayout::StretchBackground(m_background, newHeight, margin);
        resize(width(), newHeight);
    }
    update();
}

void TPopupWindow::ShowAt(QPoint screenPoint, int screenIndex)
{
    QPoint position = screenPoint;
    // Each axis is decided alone: a definition value other than -1 counts from the main window's
    // corner and replaces the caller's coordinate, while -1 keeps the caller's.
    const QPoint fixed = m_mainWindow ? m_mainWindow->mapToGlobal(QPoint(PosX(), PosY())) : QPoint(PosX(), PosY());
    if (PosX() != -1)
        position.setX(fixed.x());
    if (PosY() != -1)
        position.setY(fixed.y());

    // The wanted corner may lie outside every screen, in which case the primary screen sets the
    // limits. On a 1920 by 1080 screen at the origin, a 200 by 150 menu asked for at 1800, 1000
    // goes to 1720, 930.
    QScreen* screen = QGuiApplication::screenAt(position);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        position = TPopupLayout::KeepOnDesktop(position, size(), screen->geometry());
    move(position);

    // EndSlide also renews m_lastShown, so a menu reopened in the middle of its slide falls within
    // the pause and opens whole.
    if (m_sliding)
        EndSlide();
    const qint64 now = Now();
    const bool slide = screenIndex == kManualScreen && (m_lastShown == 0 || now - m_lastShown > kSlidePause);
    if (screenIndex == kMainMenuScreen && m_shaped) {
        m_outlineSet = true;
        RestoreMask();
    }

    // A window without a size has nothing to show (its background failed to load).
    if (width() > 0 && height() > 0) {
        // The mask is set before show, so the full menu does not flash up first. A pointer below
        // the menu's top edge makes it slide upwards.
        if (slide)
            StartSlide(QCursor::pos().y() > position.y());
        show();  // topmost by its flags, so no raise
        update();
    }
    m_lastShown = Now();
}

// Also ends delete mode, so the next opening is a normal one unless the mode is set again.
// m_lastShown is left alone: the pause counts from the last show or the end of a slide, not from
// hiding.
void TPopupWindow::HidePopup()
{
    for (auto& item : m_items) {
        item->SetHover(false);
        item->SetPressed(false);
    }
    m_deleteMode = false;
    if (m_sliding) {
        if (m_slide)
            m_slide->stop();
        m_sliding = false;
        RestoreMask();
    }
    QToolTip::hideText();
    hide();
}

void TPopupWindow::StartSlide(bool upwards)
{
    // The animation is made once and reused. Its handlers test m_sliding, so a signal that comes
    // after the slide has ended changes nothing.
    if (!m_slide) {
        m_slide = new QVariantAnimation(this);
        m_slide->setDuration(kSlideDuration);
        connect(m_slide, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { if (m_sliding) ApplySlideStep(value.toInt()); });
        connect(m_slide, &QVariantAnimation::finished, this, [this] { if (m_sliding) EndSlide(); });
    }
    // Both fields are set before the animation gets its values, because the handler and
    // ApplySlideStep depend on them.
    m_sliding = true;
    m_slideUpwards = upwards;
    // An empty mask would mean no mask at all, so the slide starts with one row.
    m_slide->setStartValue(1);
    m_slide->setEndValue(std::max(1, height()));
    ApplySlideStep(1);
    m_slide->start();
}

// At height 100 with 30 rows revealed, an upward slide shows window rows 70 to 99 and a downward
// one rows 0 to 29. The mask sets what is visible, and paintEvent reads m_revealed to shift the
// content to match.
void TPopupWindow::ApplySlideStep(int revealed)
{
    m_revealed = std::clamp(revealed, 1, std::max(1, height()));
    const QRect shownPart = m_slideUpwards ? QRect(0, height() - m_revealed, width(), m_revealed)
                                           : QRect(0, 0, width(), m_revealed);
    setMask(shownPart);
    update();
}

void TPopupWindow::EndSlide()
{
    m_sliding = false;
    if (m_slide)
        m_slide->stop();
    RestoreMask();
    update();
    m_lastShown = Now();
}

// The outline is the normal mask once ShowAt has set it; otherwise the whole rectangle shows. A
// slide overwrites the mask, so each way of ending one comes through here.
void TPopupWindow::RestoreMask()
{
    if (m_outlineSet)
        setMask(QRegion(m_outline, Qt::WindingFill));
    else
        clearMask();
}

// Milliseconds of a steady clock, so changing the system time does not disturb the slide pause.
qint64 TPopupWindow::Now()
{
    // Never 0, which marks a menu never shown.
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + 1;
}

void TPopupWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Nothing erases the window before painting, so the area that the picture does not cover must
    // be filled here.
    if (m_background.width() < width() || m_background.height() < height())
        painter.fillRect(rect(), Qt::black);
    if (m_sliding) {
        // The menu moves in from the edge it slides from: its far part shows first.
        const int offset = m_slideUpwards ? height() - m_revealed : m_revealed - height();
        // At height 100 with 30 revealed, upwards shifts by 70 and puts the picture's top 30 rows
        // at the window's bottom; downwards shifts by -70 and puts its bottom 30 rows at the top.
        painter.translate(0, offset);
    }
    painter.drawImage(0, 0, m_background);
    for (const auto& item : m_items)
        if (item->Shown() && item->LaidOut())
            painter.drawImage(item->Bounds().topLeft(), item->Picture());
}

void TPopupWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // The loop does not stop at the item under the pointer, because the item just left must also
    // lose its hover and pressed state.
    for (auto& item : m_items) {
        if (!item->Shown())
            continue;
        const bool inside = item->StrictlyContains(point);
        if (inside && !item->Hover()) {
            item->SetHover(true);
            update(item->Bounds());
        } else if (!inside && item->Hover()) {
            item->SetHover(false);
            item->SetPressed(false);
            update(item->Bounds());
        }
    }
    emit PointerMoved(event->globalPosition().toPoint());
}

void TPopupWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    for (size_t i = 0; i < m_items.size(); ++i) {
        TItemsBtn& item = *m_items[i];
        if (item.Shown() && item.StrictlyContains(point) && !item.Pressed()) {
            item.SetPressed(true);
            update(item.Bounds());
            // Nothing may touch the item after this call: in delete mode it can be destroyed and
            // the list is shorter, so the loop ends here.
            ItemClicked(item.Command(), int(i));
            return;
        }
    }
}

void TPopupWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second click of a quick pair is a click of its own (delete mode stays open).
    mousePressEvent(event);
}

void TPopupWindow::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

bool TPopupWindow::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const auto& item : m_items) {
            if (item->Shown() && item->StrictlyContains(help->pos()) && !item->Hint().isEmpty()) {
                // Passing the item's bounds makes the tip vanish when the pointer leaves that
                // item.
                QToolTip::showText(help->globalPos(), TCodePage::toUnicode(item->Hint()), this, item->Bounds());
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

// The command is taken by value, since it must outlive the item it came from.
void TPopupWindow::ItemClicked(QByteArray command, int index)
{
    if (m_deleteMode) {
        // Deleting comes before the signal: the last item gone hides the menu, and the controller
        // checks visibility on ItemDeleted to clear its open state. The index is the item's place
        // before the deletion.
        DeleteItem(index);
        emit ItemDeleted(index);
        return;
    }
    HidePopup();
    emit ItemChosen(command);
}

}  // namespace discbook
