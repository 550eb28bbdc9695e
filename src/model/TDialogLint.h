#pragma once
#include <QByteArray>
#include <QList>

#include "TDiagnostics.h"

namespace discbook {

// The checks of Dialog.txt that the reader would pass over in silence: what its parse
// reports (missing keys, dialog numbers out of range), pictures that exist nowhere, and a
// second picture or text line for one dialog (the later one wins).
class TDialogLint {
public:
    // Every problem of programDirectory + "Dialog.txt" (nothing when there is none).
    static QList<RDiagnostic> check(const QByteArray& programDirectory);

    TDialogLint() = delete;
};

}  // namespace discbook
