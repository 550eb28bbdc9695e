#pragma once
#include <QByteArray>
#include <QList>

#include "foundation/TDiagnostics.h"

namespace discbook {

// The checks of a book's index files that the reader would pass over in silence: keys a
// find box can never reach, page lists that name no page, titles missing, thesaurus lines
// that never answer. Files are read as the reader reads them (container first, then the
// disk); each problem names the file and its line.
class TIndexLint {
public:
    // keywords.idx, index.idx and files.idx in programDirectory (nothing when none exists).
    static QList<RDiagnostic> CheckWordIndex(const QByteArray& programDirectory);
    // tezaurus.idx in programDirectory (nothing when it does not exist).
    static QList<RDiagnostic> CheckThesaurus(const QByteArray& programDirectory);

    TIndexLint() = delete;
};

}  // namespace discbook
