#pragma once
#include <QObject>
#include <atomic>
#include <functional>

namespace discbook {

// The volume a fade works on, packed as the wave output reports it: the low 16 bits are
// the left channel, the high 16 bits the right.
struct RVolumeControl {
    std::function<bool()> hasControl;
    std::function<quint32()> read;
    std::function<void(quint32)> write;
};

// The fade in and out of the background music: one step per elapsed millisecond, the step
// growing with the level (3 up to 100, 7 up to 4000, 15 up to 8000, 25 up to 32000, 50
// above), the louder channel leading and the other following at the saved balance. A
// full-range fade takes 2489 steps. The ramp is stepped by Advance, from a TFadeTicker's
// thread while it runs (the volume is then written from that thread). One fade runs at a
// time: a new one takes over from the level reached, and the volume to restore is the one
// read when no fade ran.
class TVolumeFade : public QObject {
    Q_OBJECT
public:
    explicit TVolumeFade(RVolumeControl control, QObject* parent = nullptr);
    Q_DISABLE_COPY(TVolumeFade)

    // Starts the ramp up from silence or down from the saved level; nothing without a
    // volume control. Called while no ticker steps this fade.
    void StartFade(bool fadeIn);
    // Ends a running fade where it is.
    void Stop();
    bool Running() const { return m_running.load(); }
    // Runs the steps of the given number of milliseconds.
    void Advance(int milliseconds);
    // Puts the volume read at the start of the fade back.
    void RestoreSavedVolume();

    qint32 SavedLeft() const { return m_savedLeft; }
    qint32 SavedRight() const { return m_savedRight; }
    qint32 FadeTarget() const { return m_target; }
    qint32 FadeLevel() const { return m_level; }
    float Balance() const { return m_balance; }
    bool FadingIn() const { return m_fadingIn; }
    // The step taken at a level.
    static int StepAt(qint32 level);

signals:
    // The fade-in reached the saved volume (emitted on the stepping thread).
    void fadeInDone();
    // The fade-out reached silence (emitted on the stepping thread).
    void fadeOutDone();

private:
    // One step; false when the fade has ended.
    bool tick();
    void setLevel(qint32 level);

    RVolumeControl m_control;
    std::atomic<bool> m_running{false};
    qint32 m_savedLeft = 0;
    qint32 m_savedRight = 0;
    qint32 m_target = 0;
    qint32 m_level = 0;
    float m_balance = 1.0f;
    bool m_fadingIn = false;
};

}  // namespace discbook
