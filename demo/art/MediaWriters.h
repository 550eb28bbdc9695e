#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <vector>

namespace discbook {

// Writers of the small media files the demo book and the media tests use: a Motion JPEG AVI
// (one video stream, an index) and a type-0 MIDI file. Same input, same bytes.

// An AVI of the frames, each stored as a JPEG, played at framesPerSecond.
QByteArray WriteMjpegAvi(const QList<QImage>& frames, int framesPerSecond, int jpegQuality = 80);

// One note of a MIDI melody, in ticks of a quarter note divided by 96.
struct RMidiNote {
    int startTick;
    int lengthTicks;
    int key;       // 60 is middle C
    int velocity;  // 1…127
    int channel;   // 0…15
};

// A type-0 MIDI file: the instrument of each channel used (General MIDI program numbers by
// channel, missing ones 0), the tempo in microseconds per quarter note, then the notes.
QByteArray WriteMidi(const std::vector<RMidiNote>& notes, const std::vector<int>& programs, int microsecondsPerQuarter);

}  // namespace discbook
