/*
 * Prints one page of a book into a PDF file without showing a window. The page is loaded into a
 * hidden viewer, recorded by THtmlPrinter into a TPageRecorder, and only then printed from that
 * recorder. This order matters, because the number of pages, and with it the valid part of
 * --pages, is known only after recording. The scale that recordPages() returns has to be the one
 * used for printing, as it can differ from the scale asked for.
 */
#include "PrintCommand.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "ToolCommand.h"
#include "content/EViewerError.h"
#include "content/THtmlFrame.h"
#include "content/THtmlViewer.h"
#include "content/TPrintFrameViewer.h"
#include "foundation/ConfigReaders.h"
#include "printing/EPrintError.h"
#include "printing/THtmlPrinter.h"
#include "printing/TPageRecorder.h"
#include "printing/TSystemPrinter.h"

namespace discbook {

namespace {

// The print zoom's limits in the preview.
constexpr int kMinPercent = 5;
constexpr int kMaxPercent = 300;

int percentOption(const RToolArgs& parsed)
{
    // A missing option counts as 100. Text such as 50% or 12.5 is no whole number and is refused.
    const QString text = parsed.values.value(QStringLiteral("--scale"), QStringLiteral("100"));
    bool ok = false;
    const int percent = text.toInt(&ok);
    if (!ok || percent < kMinPercent || percent > kMaxPercent)
        throw EToolError(QStringLiteral("--scale takes a whole percentage from %1 to %2, not %3")
                             .arg(kMinPercent)
                             .arg(kMaxPercent)
                             .arg(text));
    return percent;
}

// "FIRST-LAST", counted from 1; an empty option is every page.
QPair<int, int> pageRange(const RToolArgs& parsed, int pageCount)
{
    // Only a missing option selects all pages; an empty value does not match the pattern below and
    // throws.
    if (!parsed.values.contains(QStringLiteral("--pages")))
        return {1, pageCount};
    const QString text = parsed.values.value(QStringLiteral("--pages"));
    static const QRegularExpression form(QStringLiteral("^(\\d+)-(\\d+)$"));
    const QRegularExpressionMatch match = form.match(text);
    // 0 stands for no match, and toInt() also gives 0 for a number too large for an int, so both
    // end in the error below.
    const int first = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int last = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (first < 1 || last < first)
        throw EToolError(QStringLiteral("--pages takes FIRST-LAST, counted from 1, not %1").arg(text));
    // With 4 printed pages, 5-9 is an error, while 3-9 is cut to 3-4.
    if (first > pageCount)
        throw EToolError(QStringLiteral("the page has %1 printed pages, none from %2 on").arg(pageCount).arg(first));
    return {first, qMin(last, pageCount)};
}

// Records the pages at the scale asked for, or, for a picture page without a scale or
// orientation given, fitted to one sheet as the preview fits it; the scale used.
float recordPages(THtmlPrinter& printer, TPageRecorder& recorder, const QByteArray& page, const RToolArgs& parsed,
                  float scale)
{
    const bool landscape = parsed.flags.contains(QStringLiteral("--landscape"));
    // Giving --scale or --landscape switches the fitting off, so a picture page is then recorded
    // like any other.
    if (!THtmlFrame::IsPicturePage(page) || parsed.values.contains(QStringLiteral("--scale")) || landscape) {
        recorder.SetLandscape(landscape);
        printer.PrintPreview(recorder, scale);
        return scale;
    }
    // The hidden viewer reads its picture when the page is first laid out.
    printer.CountPages(recorder, scale);
    const float fitted = float(recorder.FitPicture(printer.Viewer().lastPictureSize(), THtmlPrinter::kLayoutPpi));
    printer.PrintPreview(recorder, fitted);
    // The scale may be reduced once more here, so the result and not fitted goes back to the
    // caller.
    return printer.ShrinkToOnePage(recorder, fitted);
}

}  // namespace

int RunPrintCommand(const QStringList& args)
{
    const RToolArgs parsed =
        RToolArgs::parse(args, {QStringLiteral("--scale"), QStringLiteral("--pages")},
                         {QStringLiteral("--landscape"), QStringLiteral("--no-numbers"), QStringLiteral("--no-background")});
    parsed.expectCount(3, "print");
    OpenBookFolder(parsed.positional[0]);
    // PAGE may be typed with forward slashes; they become backslashes before the path is resolved
    // as a book path.
    const QByteArray page = ResolveConfigPath(BookTextFromArgument(parsed.positional[1]).replace('/', '\\'));
    const QString output = QFileInfo(parsed.positional[2]).absoluteFilePath();
    const float scale = percentOption(parsed) / 100.0f;

    // Declared before the printer that is built on it, so it is destroyed after it.
    TPrintFrameViewer viewer;
    viewer.setPrintHeader(&THtmlFrame::PageHeader);
    try {
        viewer.loadFromFile(page);
    } catch (const EViewerError& error) {
        throw EToolError(QString::fromUtf8(error.what()));
    }
    viewer.setPrintBackground(!parsed.flags.contains(QStringLiteral("--no-background")));
    TPageRecorder recorder(TSystemPrinter::PdfFile(output), nullptr);
    recorder.SetPrintPageNumbers(!parsed.flags.contains(QStringLiteral("--no-numbers")));
    THtmlPrinter printer(viewer);
    try {
        const float used = recordPages(printer, recorder, page, parsed, scale);
        const int pages = recorder.PageCount();
        // Throws EToolError for a bad range, before Print() is called.
        const QPair<int, int> range = pageRange(parsed, pages);
        printer.Print(recorder, range.first, range.second, used);
        // The percent sign after %3 is plain text and %4 is empty for portrait. Pages 2 to 4 of 6
        // at scale 1.5 read "printed 3 of 6 pages at 150%".
        WriteStandardOutput(QStringLiteral("printed %1 of %2 pages at %3%%4 to %5\n")
                                .arg(range.second - range.first + 1)
                                .arg(pages)
                                .arg(qRound(used * 100))
                                .arg(recorder.Landscape() ? QStringLiteral(", landscape") : QString())
                                .arg(output)
                                .toUtf8());
    } catch (const EPrintError& error) {
        throw EToolError(QStringLiteral("cannot print to %1: %2").arg(output, QString::fromUtf8(error.what())));
    }
    return 0;
}

}  // namespace discbook
