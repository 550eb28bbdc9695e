#pragma once
#include <QByteArray>
#include <QList>

#include "TDiagnostics.h"
#include "TStructParser.h"

namespace discbook {

// The checks of a description that the reader would pass over in silence: what the parse
// reports (missing keys, bad vertex lists, screen numbers), header keywords standing inside
// other lines, pictures that exist nowhere, screens without a background.
class TStructLint {
public:
    // Every problem, in line order. Pictures are looked up as the loader does, under
    // programDirectory, through the resource layer. Clears TDiagnostics before parsing.
    static QList<RDiagnostic> check(const TStructParser& parser, const QByteArray& programDirectory);

    TStructLint() = delete;
};

}  // namespace discbook
