/*
 * Runs a frameless modal box whose picture carries its buttons and texts. Construction settles the
 * background image, then paints the buttons' normal pictures and the texts into it, so that later
 * painting adds just hover pictures and fades. A button or link is an entry in m_buttons with its
 * changing state at the same index in m_state. Mouse events come from the box itself and, through
 * an event filter, from the widgets over the buttons; both ways lead to FormMouseMove and
 * FormMouseDown in box coordinates, which do nothing while the window fade runs.
 */
#include "TAboutForm.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QRegion>
#include <QScreen>
#include <QWindow>

#include "components/TBookColor.h"
#include "components/TEffBtnCar.h"
#include "components/TEffCar.h"
#include "components/TTextMsg.h"
#include "foundation/TCodePage.h"

namespace discbook {

namespace {

// A hover fade over 64 ticks.
const int kHoverLevelStep = 4;

QRect rectOf(const RBtn& b)
{
    // RBtn's right and bottom lie one past the button, while this QRect constructor takes the last
    // pixel inside: left 10 and right 60 give a width of 50.
    return QRect(QPoint(b.left, b.top), QPoint(b.right - 1, b.bottom - 1));
}

bool hasSound(const QByteArray& sound)
{
    // The word "no" stands for silence just as an empty name does.
    return !sound.isEmpty() && sound != "no";
}

}  // namespace

TAboutForm::TAboutForm(const RAbout& about, RAboutHost host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_host(std::move(host))
{
    setModal(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_fade = new TEffCar(this, this);
    if (m_host.loadPicture && !about.picture.isEmpty())
        m_background = m_host.loadPicture(m_host.programDirectory + about.picture);
    if (m_background.isNull()) {
        // No picture: an empty area as large as what the box holds.
        QRect extent(0, 0, 1, 1);
        for (const RAboutButton& b : about.buttons)
            extent |= QRect(b.button.left, b.button.top, 1, 1);
        for (const RText& t : about.texts)
            extent |= QRect(t.left, t.top, 1, 1);
        // Only the top left corners count. With the farthest at (200, 120) the image is 201 x 121;
        // starting from the pixel at (0, 0) keeps it from being empty.
        m_background = QImage(extent.bottomRight().x() + 1, extent.bottomRight().y() + 1, QImage::Format_RGB32);
        m_background.fill(palette().color(QPalette::Window));
    }
    // The box is marked as painting itself opaquely, so Qt clears nothing behind it; a format
    // without alpha makes the background cover each pixel.
    m_background = m_background.convertToFormat(QImage::Format_RGB32);
    if (!about.outline.empty()) {
        QPolygon outline;
        for (const QPoint& p : about.outline)
            outline << p;
        setMask(QRegion(outline, Qt::WindingFill));
    }
    // The order matters: the size is taken from the finished background, and the texts are painted
    // last so that they lie over the button pictures.
    placeOnScreen();
    loadButtons(about);
    drawTexts(about);
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::placeOnScreen()
{
    setFixedSize(m_background.size());
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Centres on the whole primary screen, not on the parent: a box 400 wide on a screen 1920 wide
    // starts at 960 - 200 = 760.
    move(area.left() + area.width() / 2 - width() / 2, area.top() + area.height() / 2 - height() / 2);
}

void TAboutForm::loadButtons(const RAbout& about)
{
    const bool hints = m_host.hintOption && m_host.hintOption();
    // Painting goes into the background image itself, so the normal pictures need no drawing in
    // paintEvent.
    QPainter painter(&m_background);
    for (const RAboutButton& entry : about.buttons) {
        RAboutButton button = entry;
        RButtonState state;
        RBtn& b = button.button;
        if (m_host.loadPicture) {
            if (!b.picUp.isEmpty())
                state.normal = m_host.loadPicture(m_host.programDirectory + b.picUp).convertToFormat(QImage::Format_RGB32);
            if (!b.picMove.isEmpty())
                state.hover = m_host.loadPicture(m_host.programDirectory + b.picMove).convertToFormat(QImage::Format_RGB32);
        }
        // Without its normal picture a button has no area: it cannot be hovered or pressed.
        b.right = b.left + state.normal.width();
        b.bottom = b.top + state.normal.height();
        if (!state.normal.isNull())
            painter.drawImage(QPoint(b.left, b.top), state.normal);
        state.control = new QWidget(this);
        state.control->setGeometry(rectOf(b));
        state.control->setMouseTracking(true);
        // The child widget lies over the button and gets the mouse events there in place of the
        // box; the filter hands them back in box coordinates.
        state.control->installEventFilter(this);
        if (hints)
            state.control->setToolTip(TCodePage::toUnicode(b.hint));
        // The size is read before the push below, so it is the index this button is about to get.
        state.fade = new TEffBtnCar(int(m_buttons.size()), this, kHoverLevelStep, this);
        m_buttons.push_back(button);
        m_state.push_back(state);
    }
}

// Paints the texts into the background and turns each "url" text into a link entry. These entries
// follow the real buttons, so where both cover a point a press finds the button first.
void TAboutForm::drawTexts(const RAbout& about)
{
    QPainter painter(&m_background);
    for (const RText& text : about.texts) {
        const QFont font = TTextMsg::FontFor(text);
        painter.setFont(font);
        painter.setPen(TBookColor::toColor(text.color));
        QByteArray shown = text.value;
        if (text.ident == "url") {
            // The query part (a mail subject, say) is not shown but stays in the address.
            shown = TAboutFile::LinkCaption(text.value);
            RAboutButton link;
            link.link = true;
            link.target = TAboutFile::LinkTarget(text.value);
            const QFontMetrics metrics(font);
            link.button.left = text.left;
            link.button.top = text.top;
            // The clickable area is measured with the font that draws the caption: from left 20, a
            // caption 100 pixels wide ends at 120.
            link.button.right = text.left + metrics.horizontalAdvance(TCodePage::toUnicode(shown));
            link.button.bottom = text.top + metrics.height();
            m_buttons.push_back(link);
            // A link has no pictures, child widget or fade, but its empty state keeps both lists
            // in step.
            m_state.push_back(RButtonState());
        }
        painter.drawText(QRect(text.left, text.top, m_background.width(), m_background.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, TCodePage::toUnicode(shown));
    }
}

// Accepts web and mail addresses only. A file address, or one without a scheme, is refused, and
// pressing such a link does nothing.
bool TAboutForm::IsOpenableLink(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")
                             || scheme == QLatin1String("mailto"));
}

bool TAboutForm::inside(const RAboutButton& button, QPoint point) const
{
    const RBtn& b = button.button;
    // All four borders are excluded: left 10 and right 60 are hit from 11 to 59. A button without
    // a picture has equal borders, so no point is ever inside it.
    return point.x() > b.left && point.x() < b.right && point.y() > b.top && point.y() < b.bottom;
}

// Forgets hover and hand cursor without starting a fade, so the box does not open with a button
// lit from its last showing.
void TAboutForm::resetPointerState()
{
    for (RButtonState& state : m_state) {
        state.hovered = false;
        state.handShown = false;
    }
    unsetCursor();
}

void TAboutForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    resetPointerState();
    m_fade->StartWindowFade();
}

void TAboutForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // While the window fade runs it paints the whole box; the background and hover pictures wait
    // until it is over.
    if (m_fade->Fading()) {
        m_fade->PaintFading(painter);
        return;
    }
    painter.drawImage(QPoint(0, 0), m_background);
    for (size_t i = 0; i < m_state.size(); ++i) {
        const RButtonState& state = m_state[i];
        // A running button fade goes before the finished hover picture, since hovered is already
        // set when the fade in begins. With neither, the normal picture in the background shows.
        if (state.fade && state.fade->Fading() && !state.fade->Result().isNull())
            painter.drawImage(state.fade->Corner(), state.fade->Result());
        else if (state.hovered && !state.hover.isNull())
            painter.drawImage(QPoint(m_buttons[i].button.left, m_buttons[i].button.top), state.hover);
    }
}

// Compares each entry with its remembered state and acts only on a change, so repeated moves
// inside a button do not restart its fade.
void TAboutForm::FormMouseMove(QPoint point)
{
    if (m_fade->Fading())
        return;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const RAboutButton& button = m_buttons[i];
        RButtonState& state = m_state[i];
        const QPoint corner(button.button.left, button.button.top);
        // A fade needs both end pictures; without them the hover state just switches.
        const bool fades = state.fade && !state.hover.isNull() && !state.normal.isNull();
        if (inside(button, point)) {
            if (button.link && !state.handShown) {
                setCursor(Qt::PointingHandCursor);
                state.handShown = true;
            }
            if (!state.hovered) {
                if (fades)
                    state.fade->StartButtonFade(state.normal, state.hover, corner);
                state.hovered = true;
            }
        } else {
            if (button.link && state.handShown) {
                unsetCursor();
                state.handShown = false;
            }
            if (state.hovered) {
                // Leaving runs the same fade with its two pictures swapped.
                if (fades)
                    state.fade->StartButtonFade(state.hover, state.normal, corner);
                state.hovered = false;
            }
        }
    }
}

void TAboutForm::FormMouseDown(QPoint point)
{
    if (m_fade->Fading())
        return;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        if (inside(m_buttons[i], point)) {
            press(int(i));
            return;
        }
    }
    // Elsewhere the box is moved as if by its caption.
    if (!(windowHandle() && windowHandle()->startSystemMove())) {
        // Reached when the window system cannot take over the move. The offset holds the grip:
        // cursor (500, 300) and box (400, 250) give (100, 50), so a cursor at (520, 300) puts the
        // box at (420, 250).
        m_dragging = true;
        m_dragOffset = QCursor::pos() - pos();
    }
}

void TAboutForm::press(int index)
{
    const RAboutButton& button = m_buttons[size_t(index)];
    // The sound option is asked at each press, so a change takes effect while the box is open.
    if (hasSound(button.button.sound) && m_host.wavOption && m_host.wavOption() && m_host.playSound)
        m_host.playSound(m_host.programDirectory + button.button.sound);
    if (button.link) {
        const QUrl url(TCodePage::toUnicode(button.target));
        if (!IsOpenableLink(url))
            return;
        // The host's own opener goes first; the desktop's is used only when none is set. A link
        // leaves the box open, while any other button closes it.
        if (m_host.openUrl)
            m_host.openUrl(url);
        else
            QDesktopServices::openUrl(url);
        return;
    }
    resetPointerState();
    close();
}

void TAboutForm::mouseMoveEvent(QMouseEvent* event)
{
    // Only the fallback drag sets this flag; hovering is not tracked while it lasts.
    if (m_dragging) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    FormMouseMove(event->position().toPoint());
}

void TAboutForm::mousePressEvent(QMouseEvent* event)
{
    FormMouseDown(event->position().toPoint());
}

void TAboutForm::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void TAboutForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        close();
        return;
    }
    // Other keys skip QDialog's own handling and are left unaccepted, so they can go on to the
    // parent.
    event->ignore();
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    // Only direct children are handled, because mapToParent must yield box coordinates.
    if (!control || control->parentWidget() != this)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto* move = static_cast<QMouseEvent*>(event);
        if (m_dragging)
            this->move(move->globalPosition().toPoint() - m_dragOffset);
        else
            FormMouseMove(control->mapToParent(move->position().toPoint()));
        // Returning true ends the event here, so the child widget does not handle it as well.
        return true;
    }
    case QEvent::MouseButtonPress:
        FormMouseDown(control->mapToParent(static_cast<QMouseEvent*>(event)->position().toPoint()));
        return true;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return true;
    default:
        // Everything else, such as painting and tool tip events, goes its usual way, which keeps
        // the hints working.
        return QDialog::eventFilter(watched, event);
    }
}

}  // namespace discbook
