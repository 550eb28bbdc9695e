// Dialog.txt: the parse and the lint over any bytes. Dialogs stay within their numbers,
// every element names a line of the file, and positions and font sizes are clamped.
#include <QFile>

#include "FuzzBook.h"
#include "InterfaceChecks.h"
#include "foundation/TDiagnostics.h"
#include "model/TDialogLint.h"
#include "model/TDialogParser.h"

using namespace discbook;

namespace {

// Sizes may be negative, so the bound is tested on both sides.
void checkFontSize(qint32 size)
{
    fuzz::check(size >= -kMaxFontSize && size <= kMaxFontSize, "font sizes are clamped");
}

void checkDialog(const RDialog& dialog)
{
    fuzz::check(fuzz::isCoordinate(dialog.text.left) && fuzz::isCoordinate(dialog.text.top) &&
                    fuzz::isCoordinate(dialog.text.right),
                "the message line's position is clamped");
    checkFontSize(dialog.text.fontSize);
    for (const RDialogButton& button : dialog.buttons)
        fuzz::checkRectangle(button);
    for (const RSwthOne& one : dialog.switchesOne)
        fuzz::checkRectangle(one);
    // A group carries two rectangles, its own and its caption's; checkRectangle sees only the
    // first, so the caption's four sides are tested separately.
    for (const RSwthGrp& group : dialog.switchesGroup) {
        fuzz::checkRectangle(group);
        fuzz::check(fuzz::isCoordinate(group.textLeft) && fuzz::isCoordinate(group.textTop) &&
                        fuzz::isCoordinate(group.textRight) && fuzz::isCoordinate(group.textBottom),
                    "a caption's rectangle is clamped");
        checkFontSize(group.fontSize);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::RFuzzBook book;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    // The parser is given this same list, so the line numbers in its trace can be held against the
    // list's size below.
    const QList<QByteArray> lines = TDialogParser::splitLines(bytes);
    QList<RDialogItem> trace;
    const RDialogSet set = TDialogParser(lines).parse(&trace);
    fuzz::check(set.dialogs.size() <= size_t(TDialogParser::kMaxDialogs), "dialogs are bounded");
    for (const RDialog& dialog : set.dialogs)
        checkDialog(dialog);
    for (const RDialogItem& item : trace) {
        fuzz::check(item.line >= 0 && item.line < lines.size(), "elements name their lines");
        // A negative index means the element belongs to no dialog, and at() is then not asked.
        fuzz::check(item.dialogIndex < 0 || set.at(item.dialogIndex), "an element's dialog exists");
    }
    TDiagnostics::take();

    // The lint reads the file where the reader would find it.
    QDir(book.disc.path()).mkpath(QStringLiteral("RUN"));
    // This is the file the lint finds as "D:\RUN\Dialog.txt". The book outlives a single input, so
    // the previous input's file is still here, and without Truncate a shorter input would keep the
    // old tail.
    QFile file(book.disc.filePath(QStringLiteral("RUN/Dialog.txt")));
    fuzz::check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
                "the input is written");
    // Closing writes out what QFile still buffers, so the lint reads the whole input.
    file.close();
    TDialogLint::check("D:\\RUN\\");
    return 0;
}
