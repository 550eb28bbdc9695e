#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <gtest/gtest.h>

#include "EPrintError.h"
#include "PrintTestSupport.h"
#include "THtmlFrame.h"
#include "THtmlPrinter.h"
#include "TPrintFrameViewer.h"
#include "TSystemPrinter.h"

namespace discbook::test {
namespace {

class HtmlPrinter : public ::testing::Test {
protected:
    void SetUp() override
    {
        viewer.setPrintHeader(&THtmlFrame::PageHeader);
        viewer.loadFromFile(PrintTestBook::path("long.htm"));
    }

    // A recorder printing to a PDF file at the fallback geometry.
    std::unique_ptr<TPageRecorder> pdfRecorder(const QString& name)
    {
        return std::make_unique<TPageRecorder>(TSystemPrinter::PdfFile(out.filePath(name)), nullptr);
    }

    // The numbers of the "Строка N" lines in a text, in order.
    static QList<int> lineNumbers(const QString& text)
    {
        QList<int> numbers;
        static const QRegularExpression line(QStringLiteral("Строка (\\d+)"));
        for (auto it = line.globalMatch(text); it.hasNext();)
            numbers.append(it.next().captured(1).toInt());
        return numbers;
    }

    PrintTestBook book;
    TPrintFrameViewer viewer;
    THtmlPrinter printer{viewer};
    QTemporaryDir out;
};

TEST_F(HtmlPrinter, PrintedPagesAreThePreviewedPagesInOrderWithTheirNumbers)
{
    auto recorder = pdfRecorder(QStringLiteral("all.pdf"));
    const int pages = printer.PrintPreview(*recorder, 1.0);
    ASSERT_GT(pages, 5);
    EXPECT_EQ(recorder->PageCount(), pages);
    EXPECT_EQ(recorder->RecordedGeometry(), RPrinterGeometry::Fallback(false));
    ASSERT_TRUE(printer.Print(*recorder, 1, pages, 1.0));

    const QString pdf = out.filePath(QStringLiteral("all.pdf"));
    EXPECT_EQ(pdfPageCount(pdf), pages);
    const QStringList texts = pdfPageTexts(pdf);
    ASSERT_EQ(texts.size(), pages);
    QList<int> all;
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(texts[page].contains(QStringLiteral("Страница %1").arg(page + 1)));
        const QList<int> numbers = lineNumbers(texts[page]);
        EXPECT_FALSE(numbers.isEmpty() && page + 1 < pages);
        all += numbers;
    }
    // Every line once, in order: no line lost or printed twice at a page break.
    QList<int> expected;
    for (int i = 1; i <= 400; ++i)
        expected.append(i);
    EXPECT_EQ(all, expected);

    // A range prints exactly those pages of the preview.
    auto again = pdfRecorder(QStringLiteral("range.pdf"));
    ASSERT_EQ(printer.PrintPreview(*again, 1.0), pages);
    ASSERT_TRUE(printer.Print(*again, 3, 4, 1.0));
    const QString range = out.filePath(QStringLiteral("range.pdf"));
    EXPECT_EQ(pdfPageCount(range), 2);
    const QStringList rangeTexts = pdfPageTexts(range);
    ASSERT_EQ(rangeTexts.size(), 2);
    EXPECT_EQ(lineNumbers(rangeTexts[0]), lineNumbers(texts[2]));
    EXPECT_EQ(lineNumbers(rangeTexts[1]), lineNumbers(texts[3]));
    EXPECT_TRUE(rangeTexts[0].contains(QStringLiteral("Страница 3")));
}

TEST_F(HtmlPrinter, PageNumbersOffLeaveNoPageHeader)
{
    auto recorder = pdfRecorder(QStringLiteral("plain.pdf"));
    recorder->SetPrintPageNumbers(false);
    const int pages = printer.PrintPreview(*recorder, 1.0);
    ASSERT_TRUE(printer.Print(*recorder, 1, pages, 1.0));
    const QStringList texts = pdfPageTexts(out.filePath(QStringLiteral("plain.pdf")));
    ASSERT_EQ(texts.size(), pages);
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("Страница")));
}

TEST_F(HtmlPrinter, BackgroundsOffRemoveTheTableColours)
{
    auto recorder = pdfRecorder(QStringLiteral("unused.pdf"));
    const int pages = printer.PrintPreview(*recorder, 1.0);
    const QImage withColours = renderPage(*recorder, pages - 1);
    EXPECT_TRUE(hasColour(withColours, PrintTestBook::rowColour()));

    viewer.setPrintBackground(false);
    ASSERT_EQ(printer.PrintPreview(*recorder, 1.0), pages);
    const QImage plain = renderPage(*recorder, pages - 1);
    EXPECT_FALSE(hasColour(plain, PrintTestBook::rowColour()));
    // The text is still there.
    EXPECT_TRUE(hasColour(plain, Qt::black));
}

TEST_F(HtmlPrinter, ThePrintScaleChangesHowManyPagesTheDocumentTakes)
{
    auto recorder = pdfRecorder(QStringLiteral("unused.pdf"));
    const int natural = printer.PrintPreview(*recorder, 1.0);
    const int half = printer.PrintPreview(*recorder, 0.5);
    const int large = printer.CountPages(*recorder, 2.0);
    EXPECT_LT(half, natural);
    EXPECT_GT(large, natural);
    EXPECT_EQ(printer.CountPages(*recorder, 0.5), half);
    // Counting records nothing.
    EXPECT_EQ(recorder->PageCount(), half);
}

TEST_F(HtmlPrinter, ProgressCountsThePagesAndAnAbortKeepsThePreviousPages)
{
    auto recorder = pdfRecorder(QStringLiteral("kept.pdf"));
    QList<int> reported;
    printer.SetProgress([&](int page, bool&) { reported.append(page); });
    const int pages = printer.PrintPreview(*recorder, 1.0);
    ASSERT_EQ(reported.size(), pages + 1);
    for (int i = 0; i <= pages; ++i)
        EXPECT_EQ(reported[i], i);

    printer.SetProgress([](int page, bool& abort) { abort = page == 2; });
    EXPECT_EQ(printer.PrintPreview(*recorder, 0.5), -1);
    EXPECT_EQ(recorder->PageCount(), pages);
    // Aborted before the first page.
    printer.SetProgress([](int, bool& abort) { abort = true; });
    EXPECT_EQ(printer.PrintPreview(*recorder, 0.5), -1);
    EXPECT_EQ(recorder->PageCount(), pages);

    // The kept pages, none of them recorded yet, are still those of the first layout.
    printer.SetProgress(nullptr);
    ASSERT_TRUE(printer.Print(*recorder, 1, pages, 1.0));
    auto reference = pdfRecorder(QStringLiteral("reference.pdf"));
    ASSERT_EQ(THtmlPrinter(viewer).PrintPreview(*reference, 1.0), pages);
    ASSERT_TRUE(THtmlPrinter(viewer).Print(*reference, 1, pages, 1.0));
    EXPECT_EQ(pdfPageTexts(out.filePath(QStringLiteral("kept.pdf"))),
              pdfPageTexts(out.filePath(QStringLiteral("reference.pdf"))));
}

TEST_F(HtmlPrinter, PagesComeFromTheDocumentAsItWasWhenLaidOut)
{
    auto recorder = pdfRecorder(QStringLiteral("before.pdf"));
    const int pages = printer.PrintPreview(*recorder, 1.0);
    const QImage firstPage = renderPage(*recorder, 0);
    // The page changes after its layout (a link shown in another colour, say).
    QTextCursor(viewer.activeDocument()).insertText(QStringLiteral("Вставка "));

    // The pages not recorded yet still belong with those already shown.
    ASSERT_TRUE(printer.Print(*recorder, 1, pages, 1.0));
    const QStringList texts = pdfPageTexts(out.filePath(QStringLiteral("before.pdf")));
    ASSERT_EQ(texts.size(), pages);
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("Вставка")));
    EXPECT_EQ(renderPage(*recorder, 0), firstPage);

    // Laid out again, they show the page as it is now.
    auto again = pdfRecorder(QStringLiteral("after.pdf"));
    ASSERT_GE(printer.PrintPreview(*again, 1.0), pages);
    ASSERT_TRUE(printer.Print(*again, 1, 1, 1.0));
    const QStringList after = pdfPageTexts(out.filePath(QStringLiteral("after.pdf")));
    EXPECT_TRUE(after.value(0).contains(QStringLiteral("Вставка")));
}

// The largest difference of a colour channel between two images of one size; -1 when
// their sizes differ.
int largestDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            largest = std::max({largest, qAbs(qRed(lineA[x]) - qRed(lineB[x])),
                                qAbs(qGreen(lineA[x]) - qGreen(lineB[x])), qAbs(qBlue(lineA[x]) - qBlue(lineB[x]))});
        }
    }
    return largest;
}

TEST_F(HtmlPrinter, ThePrinterGetsTheDrawingThePreviewShows)
{
    struct RCase {
        const char* name;
        RPrinterGeometry geometry;
        double scale;
    };
    const RCase cases[] = {
        {"A4 at 300 dpi", RPrinterGeometry::Fallback(false), 1.0},
        {"letter at 600 dpi, half size", letterAt600(false), 0.5},
        {"A4 landscape, enlarged", RPrinterGeometry::Fallback(true), 1.5},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.name);
        TPageRecorder recorder(std::make_unique<TFakePrinter>(c.geometry, c.geometry), nullptr);
        const int pages = printer.PrintPreview(recorder, c.scale);
        ASSERT_GT(pages, 1);
        // The first page (text and its number) and the last (the coloured table), drawn
        // for the printer before their pictures exist and after, and shown from them:
        // every line, colour and number in its place (text edges may round differently).
        for (const int page : {0, pages - 1}) {
            SCOPED_TRACE(page);
            const QImage straight = drawPage(recorder, page);
            EXPECT_LE(largestDifference(renderPage(recorder, page), straight), 4);
            EXPECT_EQ(drawPage(recorder, page), straight);
        }
    }
}

TEST_F(HtmlPrinter, PicturesPrintAsTheViewerShowsThem)
{
    viewer.loadFromFile(PrintTestBook::path("wide.png"));
    // The printed copy takes the picture the viewer has, without reading its file again.
    ASSERT_TRUE(QFile::remove(book.nativePath("wide.png")));
    auto recorder = pdfRecorder(QStringLiteral("unused.pdf"));
    ASSERT_GE(printer.PrintPreview(*recorder, 0.5), 1);
    EXPECT_TRUE(hasColour(renderPage(*recorder, 0), PrintTestBook::pictureColour()));
}

TEST_F(HtmlPrinter, PrintingForAnotherPrinterRecordsThePagesForItFirst)
{
    auto fake = std::make_unique<TFakePrinter>(letterAt600(false), letterAt600(true));
    TFakePrinter* port = fake.get();
    port->Device().setOutputFileName(out.filePath(QStringLiteral("other.pdf")));
    TPageRecorder recorder(std::move(fake), nullptr);
    const int letterPages = printer.PrintPreview(recorder, 1.0);
    EXPECT_EQ(recorder.RecordedGeometry(), letterAt600(false));

    // The print dialog chose a printer with A4 paper.
    port->portrait = RPrinterGeometry::Fallback(false);
    port->Device().setResolution(300);
    QList<int> reported;
    printer.SetProgress([&](int page, bool&) { reported.append(page); });
    ASSERT_TRUE(printer.Print(recorder, 1, 1000, 1.0));
    EXPECT_EQ(recorder.RecordedGeometry(), RPrinterGeometry::Fallback(false));
    EXPECT_NE(recorder.PageCount(), letterPages);
    // Formatting 0..n, then printing 0..n.
    const int pages = recorder.PageCount();
    EXPECT_EQ(reported.size(), 2 * (pages + 1));
    EXPECT_EQ(pdfPageCount(out.filePath(QStringLiteral("other.pdf"))), pages);
}

TEST_F(HtmlPrinter, FailuresAreReportedNotPassedOver)
{
    // An output file in a folder that does not exist.
    auto recorder = pdfRecorder(QStringLiteral("missing/folder/x.pdf"));
    const int pages = printer.PrintPreview(*recorder, 1.0);
    EXPECT_THROW(printer.Print(*recorder, 1, pages, 1.0), EPrintError);
    // A range with no pages in it.
    auto other = pdfRecorder(QStringLiteral("y.pdf"));
    printer.PrintPreview(*other, 1.0);
    EXPECT_THROW(printer.Print(*other, pages + 1, pages + 5, 1.0), EPrintError);
    // A printer that cannot be asked.
    auto fake = std::make_unique<TFakePrinter>(letterAt600(false), letterAt600(true));
    fake->answers = false;
    TPageRecorder silent(std::move(fake), nullptr);
    EXPECT_THROW(printer.PrintPreview(silent, 1.0), EPrintError);
    EXPECT_THROW(printer.Print(silent, 1, 1, 1.0), EPrintError);
}

}  // namespace
}  // namespace discbook::test
