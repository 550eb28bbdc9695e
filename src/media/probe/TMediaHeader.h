#pragma once
#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

namespace discbook {

// The containers a book's media come in, told apart by their first bytes.
enum class EContainer { Unknown, Wave, Avi, Midi, RiffMidi, MpegProgram, MpegVideo, MpegAudio, Asf };

// What one stream or the container needs from the decoder registry: an element of the
// given role that takes these caps on its input.
struct RDecoderNeed {
    enum class ERole { Demuxer, Decoder };
    ERole role = ERole::Decoder;
    QByteArray caps;   // GStreamer caps text, e.g. "video/x-indeo, indeoversion=(int)5"
    QString what;      // for people: "Indeo 5 video"
};

// What the header of a media file says: its container, the decoders it needs, and the
// size of its picture when the header carries one.
struct RMediaHeader {
    EContainer container = EContainer::Unknown;
    QList<RDecoderNeed> needs;
    QSize videoSize;  // invalid when unknown or without video
    bool hasVideo = false;
};

// Reads media headers without decoding anything.
class TMediaHeader {
public:
    // How many leading bytes of a file Inspect looks at.
    static constexpr int kHeadBytes = 64 * 1024;

    // The container and needs of a file whose first bytes are head.
    static RMediaHeader Inspect(const QByteArray& head);
    // The same for a file on disk; Unknown when it cannot be read.
    static RMediaHeader InspectFile(const QString& nativePath);

    // A name for people ("AVI", "MPEG program stream", …; "unknown").
    static QString ContainerName(EContainer container);
    // The device type a file of this container opens as ("WaveAudio", "Sequencer", …).
    static QString DeviceTypeName(EContainer container);
};

}  // namespace discbook
