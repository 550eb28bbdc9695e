#pragma once
#include <QStringList>

namespace discbook {

// media BOOK_DIR: every medium the book names (songs, the start clip, clips of "clip"
// commands, the model of "3d", sound links of its pages), one a line: whether it exists,
// its container, and whether this machine's GStreamer decodes it, with the Debian package
// that adds a missing decoder. 1 when any medium is missing or cannot be decoded.
int RunMediaCommand(const QStringList& args);

}  // namespace discbook
