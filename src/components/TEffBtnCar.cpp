#include "TEffBtnCar.h"

#include <QWidget>
#include <algorithm>

#include "TBlend.h"
#include "TSuperTimer.h"

namespace discbook {

namespace {

// Both pictures in one raw format so every tick blends rows directly. Palette pictures are
// widened: blending palette indexes would give colours of neither picture.
QImage::Format FadeFormat(const QImage& from, const QImage& to) {
    if (from.format() == to.format() && from.format() != QImage::Format_Indexed8
        && TBlend::isByteFormat(from.format()))
        return from.format();
    return from.hasAlphaChannel() || to.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32;
}

}  // namespace

TEffBtnCar::TEffBtnCar(int buttonIndex, QWidget* host, int levelStep, QObject* parent)
    : QObject(parent),
      m_timer(new TSuperTimer(this)),
      m_buttonIndex(buttonIndex),
      m_host(host),
      m_levelStep(std::max(levelStep, 1)) {
    m_timer->SetPriority(5);
    m_timer->SetInterval(1);
    m_timer->SetOnTimer([this](TSuperTimer*) { ButtonFadeTick(); });
}

TEffBtnCar::~TEffBtnCar() {
    // Join the timer's thread before the pictures its ticks read go away.
    delete m_timer;
}

void TEffBtnCar::SetFrameSink(std::function<void(const QImage&, QPoint)> sink) {
    m_sink = std::move(sink);
}

void TEffBtnCar::StartButtonFade(const QImage& from, const QImage& to, QPoint corner) {
    if (from.isNull() || to.isNull()) {
        // Nothing to fade between: a fade without pictures would tick forever.
        StopButtonFade();
        return;
    }
    if (m_fading) {
        // Reverse from where the running fade stands.
        const int reached = int(m_timer->TickCount()) * m_levelStep + m_levelOffset;
        m_levelOffset = std::clamp(255 - reached, 0, 255);
        m_timer->SetEnabled(false);
    }
    const QImage::Format format = FadeFormat(from, to);
    m_from = from.convertToFormat(format);
    m_to = to.convertToFormat(format);
    m_result = QImage(m_from.size(), format);
    m_result.setDevicePixelRatio(m_from.devicePixelRatio());
    m_corner = corner;
    m_fading = true;
    m_timer->SetEnabled(true);
}

void TEffBtnCar::ButtonFadeTick() {
    if (!m_timer->Enabled() || m_from.isNull() || m_to.isNull() || m_result.isNull())
        return;
    const int level = int(m_timer->TickCount()) * m_levelStep + m_levelOffset;
    if (level < 256) {
        TBlend::blend(m_from, m_to, m_result, level);
        DrawFrame();
        return;
    }
    m_timer->SetEnabled(false);
    TBlend::blend(m_from, m_to, m_result, 255);
    DrawFrame();
    m_levelOffset = 0;
    m_fading = false;
    Release();
}

void TEffBtnCar::StopButtonFade() {
    m_timer->SetEnabled(false);
    m_levelOffset = 0;
    m_fading = false;
    Release();
}

void TEffBtnCar::DrawFrame() {
    if (m_sink) {
        m_sink(m_result, m_corner);
        return;
    }
    // A hidden host (the About box or dialog not shown) ignores the request.
    if (m_host) {
        const QSizeF from = m_from.deviceIndependentSize();
        const QSizeF result = m_result.deviceIndependentSize();
        m_host->update(QRect(m_corner, QSizeF(from.width(), result.height()).toSize()));
    }
}

void TEffBtnCar::Release() {
    m_from = QImage();
    m_to = QImage();
    m_result = QImage();
}

}  // namespace discbook
