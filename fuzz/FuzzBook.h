#pragma once
// A book for the readers that look files up: an empty disc folder as "D:\", the program
// folder "D:\RUN\" (missing until a target writes into it), value terminators as at
// start-up. One per fuzz target, made on its first input.
#include <QTemporaryDir>

#include "foundation/ConfigReaders.h"
#include "foundation/TDosPathSpace.h"
#include "foundation/TProcessPaths.h"

namespace discbook::fuzz {

struct RFuzzBook {
    RFuzzBook()
    {
        TDosPathSpace::setDiscFolder(disc.path());
        TProcessPaths paths;
        paths.programDirectory = "D:\\RUN\\";
        paths.baseDirectory = "D:\\";
        paths.discRoot = "d:\\";
        SetProcessPaths(paths);
        SetValueTerminators(QByteArray(1, '\0') + ';');
    }
    QTemporaryDir disc;
};

}  // namespace discbook::fuzz
