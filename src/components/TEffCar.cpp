#include "TEffCar.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "TBlend.h"
#include "TSuperTimer.h"

namespace discbook {

TEffCar::TEffCar(QWidget* window, QObject* parent)
    : QObject(parent), m_timer(new TSuperTimer(this)), m_target(window) {
    m_timer->SetPriority(5);
    m_timer->SetInterval(1);
    m_timer->SetOnTimer([this](TSuperTimer*) { WindowFadeTick(); });
}

TEffCar::~TEffCar() {
    // Join the timer's thread before the pictures its ticks read go away.
    delete m_timer;
}

void TEffCar::SetOnFadeVisibility(std::function<void(bool)> handler) {
    m_onVisibility = std::move(handler);
}

void TEffCar::StartWindowFade() {
    if (!m_target)
        return;
    if (m_fading) {
        // The window is showing a fade frame now, so grabbing again would fade from it.
        m_timer->SetEnabled(false);
        m_result = m_desktop.copy();
        m_timer->SetEnabled(true);
        return;
    }
    GrabPictures();
    if (m_window.isNull())
        return;  // an empty window has nothing to fade in
    m_fading = true;
    NotifyVisibility(false);
    m_timer->SetEnabled(true);
}

void TEffCar::GrabPictures() {
    m_window = m_target->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (m_window.isNull()) {
        Release();
        return;
    }
    // The desktop picture matches the window's picture pixel for pixel; where the screen
    // gives less (an edge, a platform without a desktop to grab) it stays black.
    m_desktop = QImage(m_window.size(), QImage::Format_RGB32);
    m_desktop.setDevicePixelRatio(m_window.devicePixelRatio());
    m_desktop.fill(Qt::black);
    QScreen* screen = m_target->screen() ? m_target->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QPoint topLeft = m_target->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
        const QPixmap under =
            screen->grabWindow(0, topLeft.x(), topLeft.y(), m_target->width(), m_target->height());
        if (!under.isNull()) {
            QPainter painter(&m_desktop);
            painter.drawPixmap(QRect(QPoint(0, 0), m_target->size()), under);
        }
    }
    m_result = m_desktop.copy();
}

void TEffCar::PaintFading(QPainter& painter) const {
    if (!m_result.isNull())
        painter.drawImage(QPoint(0, 0), m_result);
}

void TEffCar::WindowFadeTick() {
    if (!m_timer->Enabled() || m_desktop.isNull() || m_window.isNull() || m_result.isNull())
        return;
    const int level = int(m_timer->TickCount()) * 5;
    if (level <= 255) {
        TBlend::blend(m_desktop, m_window, m_result, level);
        if (m_target)
            m_target->update();
        return;
    }
    m_timer->SetEnabled(false);
    TBlend::blend(m_desktop, m_window, m_result, 255);
    if (m_target)
        m_target->update();
    m_fading = false;
    Release();
    NotifyVisibility(true);
}

void TEffCar::Release() {
    m_desktop = QImage();
    m_window = QImage();
    m_result = QImage();
}

void TEffCar::NotifyVisibility(bool shown) {
    if (m_onVisibility)
        m_onVisibility(shown);
}

}  // namespace discbook
