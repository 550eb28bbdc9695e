#pragma once
#include <QByteArray>
#include <vector>

namespace discbook {

// One partial of a synthesized sound: a sine that starts at startMs and decays
// exponentially with the time constant decayMs.
struct RTone {
    double startMs;
    double frequency;
    double decayMs;
    double level;  // peak amplitude, 1 = full scale
};

// A WAV file (PCM, 16-bit, mono, 22050 Hz) of the given length: the sum of the tones plus a
// short noise tick of noiseLevel at the start. The same arguments give the same bytes.
QByteArray SynthesizeSound(double lengthMs, const std::vector<RTone>& tones, double noiseLevel);

}  // namespace discbook
