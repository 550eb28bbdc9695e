/*
 * Animates the mask of a window through a sequence of regions. start creates the sequence for the
 * window's current size and sets the timer going; each tick takes one region from next, clips it
 * to the outline and sets it as the mask. When next returns nothing, the timer stops, an opening
 * gives the window its resting shape, and a waiting callback runs.
 */
#include "TWindowShapeEffect.h"

#include <QPainterPath>
#include <QPolygon>
#include <QWidget>

#include "components/TSuperTimer.h"

namespace discbook {

TShapeSequence::TShapeSequence(Kind kind, QSize windowSize)
    : m_kind(kind), m_width(windowSize.width()), m_height(windowSize.height())
{
    if (kind == Kind::Opening) {
        // The two fields are insets from the window's sides. Opening begins at the centre and
        // lowers them; closing begins at the full window and raises them.
        m_x = m_width / 2;
        m_y = m_height / 2;
    } else {
        m_x = 0;
        m_y = 0;
    }
}

QRegion TShapeSequence::ellipse(int x1, int y1, int x2, int y2)
{
    // An inset of half an even width makes both sides meet, as in the first opening shape: 200
    // wide gives x1 = x2 = 100 and an empty region.
    if (x2 <= x1 || y2 <= y1)
        return QRegion();
    return QRegion(QRect(x1, y1, x2 - x1, y2 - y1), QRegion::Ellipse);
}

QRegion TShapeSequence::roundRect(int x1, int y1, int x2, int y2, int corner)
{
    if (x2 <= x1 || y2 <= y1)
        return QRegion();
    QPainterPath path;
    // corner is the diameter of the rounding, so 20 gives radii of 10.
    path.addRoundedRect(QRectF(x1, y1, x2 - x1, y2 - y1), corner / 2.0, corner / 2.0);
    return QRegion(path.toFillPolygon().toPolygon(), Qt::WindingFill);
}

std::optional<QRegion> TShapeSequence::next()
{
    if (m_finished)
        return std::nullopt;
    return m_kind == Kind::Opening ? nextOpening() : nextClosing();
}

std::optional<QRegion> TShapeSequence::nextOpening()
{
    // With a width of 200 the inset runs from 100 down to -100 in steps of 4, which is 51 shapes.
    // Negative insets let the ellipse outgrow the window: the last one is 400 wide. The height
    // only follows; the width alone decides the end.
    if (m_x < -(m_width / 2)) {
        m_finished = true;
        return std::nullopt;
    }
    QRegion region = ellipse(m_x, m_y, m_width - m_x, m_height - m_y);
    m_x -= 4;
    m_y -= 2;
    return region;
}

std::optional<QRegion> TShapeSequence::nextClosing()
{
    QRegion region;
    // Three phases: the height shrinks, then the width, then a small ellipse closes. For 200 by
    // 100, y goes 0 to 40 by 2 (21 shapes), x goes 0 to 90 by 3 (31 shapes), and ellipses follow
    // for x from 93 to 100 (8 shapes), the last one empty.
    if (m_y <= m_height / 2 - 10) {
        region = roundRect(0, m_y, m_width, m_height - m_y, 20);
        m_y += 2;
    } else if (m_x <= m_width / 2 - 10) {
        region = roundRect(m_x, m_y, m_width - m_x, m_height - m_y, 20);
        m_x += 3;
    } else if (m_x <= m_width / 2) {
        region = ellipse(m_x, m_y, m_width - m_x, m_height - m_y);
        m_x += 1;
        m_y += 1;
    } else {
        m_finished = true;
        return std::nullopt;
    }
    return region;
}

TWindowShapeEffect::TWindowShapeEffect(QWidget* window, QRegion outline, QObject* parent)
    : QObject(parent), m_window(window), m_outline(std::move(outline))
{
}

TWindowShapeEffect::~TWindowShapeEffect() = default;

void TWindowShapeEffect::applyRegion(QWidget* window, const QRegion& region)
{
    window->setMask(region.isEmpty() ? QRegion(window->width() / 2, window->height() / 2, 1, 1) : region);
}

void TWindowShapeEffect::applyRestingShape()
{
    // The grown ellipse does not cover every corner of a tall window, and it would replace
    // the outline: the window ends with its own shape.
    if (m_outline.isEmpty())
        m_window->clearMask();
    else
        m_window->setMask(m_outline);
}

void TWindowShapeEffect::startOpening()
{
    start(TShapeSequence::Kind::Opening, 1);
}

void TWindowShapeEffect::startClosing(std::function<void()> finished)
{
    m_finished = std::move(finished);
    start(TShapeSequence::Kind::Closing, 2);
}

bool TWindowShapeEffect::running() const
{
    return m_sequence && !m_sequence->finished();
}

quint16 TWindowShapeEffect::tickPeriod() const
{
    return m_timer ? m_timer->SleepInterval() : 0;
}

void TWindowShapeEffect::start(TShapeSequence::Kind kind, int intervalMs)
{
    // The size is taken once, so resizing the window during an effect does not change its shapes.
    // A sequence still under way is replaced.
    m_sequence.emplace(kind, m_window->size());
    // A timer sleeps the period it first ran with, whatever its interval says later: an
    // effect of another period gets a timer of its own.
    if (m_timer && m_timer->SleepInterval() != 0 && m_timer->SleepInterval() != intervalMs) {
        delete m_timer;
        m_timer = nullptr;
    }
    if (!m_timer) {
        m_timer = new TSuperTimer(this);
        m_timer->SetOnTimer([this](TSuperTimer*) { tick(); });
    }
    m_timer->SetEnabled(false);
    m_timer->SetInterval(quint16(intervalMs));
    m_timer->SetEnabled(true);
}

void TWindowShapeEffect::tick()
{
    if (!m_sequence)
        return;
    const auto region = m_sequence->next();
    if (!region) {
        m_timer->SetEnabled(false);
        // A closing leaves its last mask in place; restoring the outline here would make the
        // window flash up whole again.
        if (m_sequence->kind() == TShapeSequence::Kind::Opening)
            applyRestingShape();
        if (m_finished) {
            // The callback is moved out and the field cleared before the call, because the
            // callback may start another closing and store a new one, which clearing afterwards
            // would wipe.
            auto finished = std::move(m_finished);
            m_finished = nullptr;
            finished();
        }
        return;
    }
    applyRegion(m_window, m_outline.isEmpty() ? *region : region->intersected(m_outline));
}

}  // namespace discbook
