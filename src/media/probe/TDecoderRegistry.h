#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include "TMediaHeader.h"

namespace discbook {

// One need of a medium checked against this machine's GStreamer.
struct RNeedCheck {
    RDecoderNeed need;
    QByteArray element;  // the element that would take it; empty when none is installed
    QString package;     // the Debian package that adds one; empty when none is known
    bool available() const { return !element.isEmpty(); }
};

// The decoders and demuxers this machine's GStreamer has, and the Debian packages that
// add the missing ones.
class TDecoderRegistry {
public:
    // Each need of the header with the element that takes it (the registry is read once
    // per process).
    static QList<RNeedCheck> Check(const RMediaHeader& header);
    // True when every need is met.
    static bool CanDecode(const QList<RNeedCheck>& checks);
    // The Debian package that adds an element for caps, or empty.
    static QString PackageFor(const QByteArray& caps);
    // A General MIDI sound font for the synthesizer is installed.
    static bool HasSoundFont();
};

}  // namespace discbook
