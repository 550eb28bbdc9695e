// About.txt over any bytes: an outline has three points at least, and every position and
// font size is clamped where it is read.
#include "FuzzBook.h"
#include "InterfaceChecks.h"
#include "foundation/TDiagnostics.h"
#include "model/TAboutFile.h"

using namespace discbook;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::RFuzzBook book;
    const RAbout about = TAboutFile::parseBytes(fuzz::bytesOf(data, size), QStringLiteral("About.txt"));
    // No outline at all is accepted too; only a non-empty one with fewer than kMinOutline points
    // stops the run.
    fuzz::check(about.outline.empty() || about.outline.size() >= TAboutFile::kMinOutline, "an outline has three points");
    for (const QPoint& p : about.outline)
        fuzz::check(fuzz::isCoordinate(p.x()) && fuzz::isCoordinate(p.y()), "the outline is clamped");
    for (const RAboutButton& entry : about.buttons)
        fuzz::checkRectangle(entry.button);
    for (const RText& text : about.texts) {
        fuzz::check(fuzz::isCoordinate(text.left) && fuzz::isCoordinate(text.top), "a text's position is clamped");
        fuzz::check(text.fontSize >= -kMaxFontSize && text.fontSize <= kMaxFontSize, "font sizes are clamped");
    }
    // LinkTarget may put something before the address but has to end with the whole value, while
    // LinkCaption may cut the end but has to keep the beginning. For "a.b/c" a target "x:a.b/c"
    // and a caption "a.b" would both pass.
    for (const RText& text : about.texts) {
        const QByteArray target = TAboutFile::LinkTarget(text.value);
        fuzz::check(target.endsWith(text.value), "a link keeps its address");
        fuzz::check(text.value.startsWith(TAboutFile::LinkCaption(text.value)), "a link shows a part of its text");
    }
    // The result is dropped: a diagnostic about the input is no failure here.
    TDiagnostics::take();
    return 0;
}
