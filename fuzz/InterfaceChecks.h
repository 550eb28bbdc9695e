#pragma once
// The promises of the interface records that Struct.txt and Tesaurus.txt both fill: the
// records stay indexable as their users index them, and every position and size is within
// the range the reader clamps to.
#include "FuzzBook.h"
#include "FuzzSupport.h"
#include "foundation/ConfigReaders.h"
#include "foundation/TDiagnostics.h"
#include "model/TStructLint.h"
#include "model/TStructParser.h"

namespace discbook::fuzz {

inline bool isCoordinate(qint32 value)
{
    return value >= -kMaxCoordinate && value <= kMaxCoordinate;
}

template <class R>
void checkRectangle(const R& r)
{
    check(isCoordinate(r.left) && isCoordinate(r.top) && isCoordinate(r.right) && isCoordinate(r.bottom),
          "positions are clamped");
}

inline void checkScreens(const RInterface& ui)
{
    check(ui.screens.size() <= size_t(TStructParser::kMaxScreens), "screens are bounded");
    for (size_t s = 0; s < ui.screens.size(); ++s) {
        for (const RBtn& b : ui.screens[s].buttons) {
            check(b.screenIndex == int(s), "a button knows its screen");
            checkRectangle(b);
            check(b.fontSize >= -kMaxFontSize && b.fontSize <= kMaxFontSize, "font sizes are clamped");
        }
        for (const RSwthOne& one : ui.screens[s].switchesOne)
            checkRectangle(one);
        for (const RSwthGrp& group : ui.screens[s].switchesGroup)
            checkRectangle(group);
    }
    const auto inScreens = [&](int screenIndex) { return screenIndex >= 0 && size_t(screenIndex) < ui.screens.size(); };
    for (const RHTML& r : ui.htmlPanes) {
        check(inScreens(r.screenIndex), "a pane is on a screen");
        checkRectangle(r);
    }
    for (const RText& r : ui.texts)
        check(inScreens(r.screenIndex), "a text is on a screen");
    for (const QPoint& p : ui.header.windowOutline)
        check(isCoordinate(p.x()) && isCoordinate(p.y()), "the outline is clamped");
}

// Both passes and the lint of one dialect over any bytes, every promise checked.
inline void fuzzInterfaceFile(const QByteArray& bytes, TStructParser::Dialect dialect)
{
    static const RFuzzBook book;
    const TStructParser parser(TStructParser::splitLines(bytes), QStringLiteral("fuzz.txt"), dialect);
    RStructTrace trace;
    const RInterface ui = parser.parseAll(&trace);
    checkScreens(ui);
    const int lines = int(parser.lines().size());
    for (const auto* items : {&trace.header, &trace.elements})
        for (const RStructItem& item : *items)
            check(item.line >= 0 && item.line <= item.endLine && item.endLine < lines, "items name their lines");
    TStructLint::check(parser, "D:\\RUN\\");
    TDiagnostics::take();
}

}  // namespace discbook::fuzz
