/*
 * Blinks a text from one repeating timer. ShowMessage resets the counters and starts it, and each
 * timeout runs Blink until the limit or ClearMessage stops it.
 */
#include "TStatusLine.h"

#include <QTimer>

#include "TTextMsg.h"

namespace discbook {

TStatusLine::TStatusLine(QObject* parent) : QObject(parent), m_blinkTimer(new QTimer(this))
{
    m_blinkTimer->setInterval(kBlinkIntervalMs);
    connect(m_blinkTimer, &QTimer::timeout, this, &TStatusLine::Blink);
}

TStatusLine::~TStatusLine() = default;

void TStatusLine::SetTextMsg(TTextMsg* texts)
{
    m_texts = texts;
}

bool TStatusLine::Blinking() const
{
    return m_blinkTimer->isActive();
}

void TStatusLine::Show(const QString& text)
{
    if (m_texts)
        m_texts->SetText(text, TTextMsg::kStatusLineIndex, true);
}

void TStatusLine::ShowMessage(const QString& text, int blinkLimit)
{
    if (!m_texts)
        return;
    m_message = text;
    m_blinkStep = 1;
    m_blinkLimit = blinkLimit;
    Show(m_message);
    m_blinkTimer->start();
}

void TStatusLine::Blink()
{
    if (m_blinkStep >= m_blinkLimit) {
        m_blinkTimer->stop();
        return;
    }
    // With limit 3 the ticks blank, show and then stop, leaving the message up; with limit 4 they
    // blank, show, blank and stop, leaving the line empty. An odd limit therefore suits a notice
    // that should stay.
    Show(m_blinkStep % 2 == 1 ? QString() : m_message);
    ++m_blinkStep;
}

void TStatusLine::ClearMessage()
{
    if (!m_texts)
        return;
    m_blinkTimer->stop();
    m_message.clear();
    m_blinkStep = 1;
    Show(QString());
}

}  // namespace discbook
