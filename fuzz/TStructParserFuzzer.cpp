// Struct.txt: both passes and the lint over any bytes. The records stay indexable as their
// users index them, and every position and size is within the range the reader clamps to.
#include <QTemporaryDir>

#include "FuzzSupport.h"
#include "foundation/ConfigReaders.h"
#include "foundation/TDosPathSpace.h"
#include "foundation/TProcessPaths.h"
#include "model/TStructLint.h"
#include "model/TStructParser.h"

using namespace discbook;

namespace {

bool isCoordinate(qint32 value)
{
    return value >= -kMaxCoordinate && value <= kMaxCoordinate;
}

template <class R>
void checkRectangle(const R& r)
{
    fuzz::check(isCoordinate(r.left) && isCoordinate(r.top) && isCoordinate(r.right) && isCoordinate(r.bottom),
                "positions are clamped");
}

void checkScreens(const RInterface& ui)
{
    fuzz::check(ui.screens.size() <= size_t(TStructParser::kMaxScreens), "screens are bounded");
    for (size_t s = 0; s < ui.screens.size(); ++s) {
        for (const RBtn& b : ui.screens[s].buttons) {
            fuzz::check(b.screenIndex == int(s), "a button knows its screen");
            checkRectangle(b);
            fuzz::check(b.fontSize >= -kMaxFontSize && b.fontSize <= kMaxFontSize, "font sizes are clamped");
        }
        for (const RSwthOne& one : ui.screens[s].switchesOne)
            checkRectangle(one);
        for (const RSwthGrp& group : ui.screens[s].switchesGroup)
            checkRectangle(group);
    }
    const auto inScreens = [&](int screenIndex) { return screenIndex >= 0 && size_t(screenIndex) < ui.screens.size(); };
    for (const RHTML& r : ui.htmlPanes) {
        fuzz::check(inScreens(r.screenIndex), "a pane is on a screen");
        checkRectangle(r);
    }
    for (const RText& r : ui.texts)
        fuzz::check(inScreens(r.screenIndex), "a text is on a screen");
    for (const QPoint& p : ui.header.windowOutline)
        fuzz::check(isCoordinate(p.x()) && isCoordinate(p.y()), "the outline is clamped");
}

// The book folder the lint looks pictures up in: empty, so every picture is missing.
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const RFuzzBook book;
    const TStructParser parser(TStructParser::splitLines(fuzz::bytesOf(data, size)));
    RStructTrace trace;
    const RInterface ui = parser.parseAll(&trace);
    checkScreens(ui);
    const int lines = int(parser.lines().size());
    for (const auto* items : {&trace.header, &trace.elements})
        for (const RStructItem& item : *items)
            fuzz::check(item.line >= 0 && item.line <= item.endLine && item.endLine < lines, "items name their lines");
    TStructLint::check(parser, "D:\\RUN\\");
    TDiagnostics::take();
    return 0;
}
