/*
 * Fades a stereo volume in or out in small steps and keeps the balance of the channels. StartFade
 * saves the volume and sets the direction, and Advance runs one tick per millisecond and writes
 * the level reached. The last tick writes the final volume and emits the signal for its direction.
 */
#include "TVolumeFade.h"

#include <cmath>

namespace discbook {

namespace {

quint32 pack(qint32 left, qint32 right)
{
    // Left goes into the low 16 bits and right into the high 16. The limits keep one channel from
    // spilling into the other.
    return quint32(qBound(0, left, 0xffff)) | quint32(qBound(0, right, 0xffff)) << 16;
}

}  // namespace

TVolumeFade::TVolumeFade(RVolumeControl control, QObject* parent) : QObject(parent), m_control(std::move(control)) {}

int TVolumeFade::StepAt(qint32 level)
{
    // The steps grow with the level, so quiet levels change finely.
    if (level <= 100)
        return 3;
    if (level <= 4000)
        return 7;
    if (level <= 8000)
        return 15;
    if (level <= 32000)
        return 25;
    return 50;
}

void TVolumeFade::StartFade(bool fadeIn)
{
    if (!m_control.hasControl || !m_control.hasControl())
        return;
    const bool wasRunning = Running();
    if (!wasRunning) {
        // A fade that was still running would leave its partial volume here.
        const quint32 volume = m_control.read();
        // At least 1, so the balance does not divide by zero. 40000 and 20000 give a target of
        // 40000 and a balance of 2.
        m_savedLeft = qMax<qint32>(1, qint32(volume & 0xffff));
        m_savedRight = qMax<qint32>(1, qint32(volume >> 16));
        m_target = qMax(m_savedLeft, m_savedRight);
        m_balance = float(m_target) / float(qMin(m_savedLeft, m_savedRight));
        m_level = fadeIn ? 0 : m_savedLeft;
    }
    // Turning a running fade round changes only the direction; it goes on from the present level
    // with the volume saved earlier.
    m_fadingIn = fadeIn;
    setLevel(m_level);
    m_running = true;
}

void TVolumeFade::Stop()
{
    // The volume stays where the fade had brought it, and no signal follows.
    m_running = false;
}

void TVolumeFade::RestoreSavedVolume()
{
    if (m_control.write && m_savedLeft > 0)
        m_control.write(pack(m_savedLeft, m_savedRight));
}

void TVolumeFade::Advance(int milliseconds)
{
    if (!Running())
        return;
    qint32 shown = m_level;
    for (int i = 0; i < milliseconds; ++i) {
        // The level before the last tick is what gets written: fading in from 0, three
        // milliseconds write 6 while m_level is already 9.
        shown = m_level;
        // The tick that ends the fade has written the final volume; setLevel would overwrite it.
        if (!tick())
            return;
    }
    setLevel(shown);
}

bool TVolumeFade::tick()
{
    const int step = StepAt(m_level);
    if (m_fadingIn) {
        m_level += step;
        if (m_level >= m_target) {
            m_running = false;
            // The last step can overshoot the target, so the exact saved pair is written instead.
            RestoreSavedVolume();
            emit fadeInDone();
            return false;
        }
    } else {
        m_level -= step;
        if (m_level <= 0) {
            m_running = false;
            m_control.write(0);
            emit fadeOutDone();
            return false;
        }
    }
    return true;
}

void TVolumeFade::setLevel(qint32 level)
{
    // The quieter channel keeps its share: the level divided by the balance rounded to the
    // nearest whole number (halves to even).
    const qint32 divisor = qMax(1, qint32(std::nearbyint(double(m_balance))));
    // A balance of 2.5 rounds to 2, so level 30000 gives the quieter channel 15000.
    const qint32 follower = level / divisor;
    if (m_savedRight >= m_savedLeft)
        m_control.write(pack(follower, level));
    else
        m_control.write(pack(level, follower));
}

}  // namespace discbook
