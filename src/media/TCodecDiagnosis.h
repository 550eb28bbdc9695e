#pragma once
#include <QByteArray>
#include <QList>

#include "probe/TDecoderRegistry.h"

namespace discbook {

// What stands in for installing codecs: nothing is installed, copied or started. The
// diagnosis finds which decoders a medium needs that this machine lacks and, with
// DISCBOOK_DEBUG=1, names on standard error the Debian package that adds each.
class TCodecDiagnosis {
public:
    // Before the one retry of a clip that failed to open: the needs of the file (a book
    // path) that no installed element meets.
    static QList<RNeedCheck> InstallMpegDriver(const QByteArray& dosPath);
    // At start-up, for the description's codec value ("indeo5", "mpegaudio"): the named
    // decoders that are missing; Indeo only when the start clip option is on.
    static QList<RNeedCheck> CheckDeclaredCodecs(const QByteArray& codecValue, bool clipOption);
};

}  // namespace discbook
