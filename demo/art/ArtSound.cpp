/*
 * Synthesizes short mono sounds as complete WAV files in memory: tones and a noise burst are
 * summed into 16-bit samples, then WaveFile puts a header in front. The noise seed is fixed, so
 * equal arguments repeat the same sound.
 */
#include "ArtSound.h"

#include <QtGlobal>

#include <cmath>

namespace discbook {
namespace {

QByteArray WaveFile(const std::vector<qint16>& samples, int rate)
{
    QByteArray data;
    auto put32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            data.append(char((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](quint16 v) {
        data.append(char(v & 0xFF));
        data.append(char(v >> 8));
    };
    const quint32 bytes = quint32(samples.size() * 2);
    data.append("RIFF");
    // This size excludes the first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the data
    // header make 36.
    put32(36 + bytes);
    data.append("WAVEfmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(quint32(rate));
    put32(quint32(rate * 2));
    put16(2);
    put16(16);
    data.append("data");
    put32(bytes);
    for (qint16 s : samples)
        put16(quint16(s));
    return data;
}

}  // namespace

// Decaying sine partials with a soft attack, plus a brief filtered noise tick at the start
// from a fixed linear congruential sequence.
QByteArray SynthesizeSound(double lengthMs, const std::vector<RTone>& tones, double noiseLevel)
{
    const int rate = 22050;
    const int count = int(rate * lengthMs / 1000.0);
    std::vector<qint16> samples(static_cast<size_t>(count));
    quint32 seed = 12345;
    double smoothed = 0;
    for (int i = 0; i < count; ++i) {
        const double tMs = 1000.0 * i / rate;
        double v = 0;
        for (const RTone& tone : tones) {
            if (tMs < tone.startMs)
                continue;
            const double t = tMs - tone.startMs;
            // Rising over 1.5 ms avoids a click when a tone starts.
            const double attack = qMin(1.0, t / 1.5);
            v += tone.level * attack * std::exp(-t / tone.decayMs) * std::sin(2 * M_PI * tone.frequency * t / 1000.0);
        }
        seed = seed * 1103515245u + 12345u;
        // Fifteen seed bits, 0 to 32767, map to -1 up to just under 1.
        const double noise = (double((seed >> 16) & 0x7FFF) / 16384.0) - 1.0;
        smoothed += 0.35 * (noise - smoothed);
        v += noiseLevel * smoothed * std::exp(-tMs / 2.5);
        const double fadeOut = qMin(1.0, (lengthMs - tMs) / 6.0);  // no click at the very end
        // Clamping before the cast makes loud mixes flatten instead of wrapping around.
        samples[size_t(i)] = qint16(qBound(-32767.0, v * fadeOut * 32767.0, 32767.0));
    }
    return WaveFile(samples, rate);
}

}  // namespace discbook
