/*
 * Runs the print command on a small generated book and checks its exit code, its message and the
 * PDF it writes. The fixture gives a test its own book and a separate temporary folder for the
 * output. Calls go through run(), which decodes the result of runRaw(), except where the raw bytes
 * are wanted. The PDFs are read back with the external programs pdfinfo and pdftotext, so both
 * must be installed and on the search path. Page totals come from the PDF of a full print, not
 * from constants, so a change of layout need not break the tests.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "../tool/test_container_tool_support.h"
#include "PrintTestSupport.h"

namespace discbook::test {
namespace {

using tooltest::expectOneLineFailure;

struct RRun {
    // Stays -1 until a result is stored, so an unfilled record cannot pass for exit code 0.
    int exitCode = -1;
    QString out;
    QString err;
};

class PrintCommand : public ::testing::Test {
protected:
    tooltest::RToolRun runRaw(const QStringList& args)
    {
        // The folder argument already ends in RUN, so page names in args are bare, such as
        // long.htm.
        return tooltest::runTool(QStringList{QStringLiteral("print"), book.folder() + QStringLiteral("/RUN")} + args);
    }
    RRun run(const QStringList& args)
    {
        const tooltest::RToolRun raw = runRaw(args);
        return {raw.exitCode, QString::fromUtf8(raw.out), QString::fromUtf8(raw.err)};
    }
    // Builds a path and creates nothing; the name is read as Latin-1, so keep it to plain letters.
    QString pdf(const char* name) const { return out.filePath(QString::fromLatin1(name)); }
    static QString pageSize(const QString& file)
    {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {file});
        info.waitForFinished(30000);
        // Drops the 10 characters of "Page size:" and the padding, so "Page size:  595 x 842 pts
        // (A4)" gives "595 x 842 pts (A4)".
        for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("Page size:")))
                return line.mid(10).trimmed();
        // Also reached when pdfinfo did not start; the empty string then fails the callers'
        // contains() and startsWith() checks.
        return {};
    }

    PrintTestBook book;
    QTemporaryDir out;
};

TEST_F(PrintCommand, PrintsThePagesAsThePreviewRecordsThem)
{
    const RRun all = run({QStringLiteral("long.htm"), pdf("all.pdf")});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    const int pages = pdfPageCount(pdf("all.pdf"));
    // More than five pages also keeps the range 2-3 used below well inside the document.
    ASSERT_GT(pages, 5);
    // The first arg() fills both %1 markers and the next one %2; "100% " has no digit after the
    // sign, so it stays as it is.
    EXPECT_EQ(all.out, QStringLiteral("printed %1 of %1 pages at 100% to %2\n").arg(pages).arg(pdf("all.pdf")));
    EXPECT_TRUE(pageSize(pdf("all.pdf")).contains(QLatin1String("A4")));
    const QStringList texts = pdfPageTexts(pdf("all.pdf"));
    ASSERT_EQ(texts.size(), pages);
    // The list counts from 0, so texts[1] is page 2.
    EXPECT_TRUE(texts[1].contains(QStringLiteral("Страница 2")));

    // A range without page numbers: those pages, the same lines.
    const RRun range = run({QStringLiteral("long.htm"), pdf("range.pdf"), QStringLiteral("--pages"),
                            QStringLiteral("2-3"), QStringLiteral("--no-numbers")});
    ASSERT_EQ(range.exitCode, 0) << range.err.toStdString();
    EXPECT_EQ(range.out, QStringLiteral("printed 2 of %1 pages at 100% to %2\n").arg(pages).arg(pdf("range.pdf")));
    const QStringList rangeTexts = pdfPageTexts(pdf("range.pdf"));
    ASSERT_EQ(rangeTexts.size(), 2);
    EXPECT_FALSE(rangeTexts[0].contains(QStringLiteral("Страница")));
    // Page 2 of the full print without its number must equal the first page of the range.
    // simplified() evens out the spacing that pdftotext lays out, and the last call trims the gap
    // left by the removed number.
    EXPECT_EQ(rangeTexts[0].simplified(), texts[1].simplified().remove(QStringLiteral("Страница 2")).simplified());
}

TEST_F(PrintCommand, ScaleOrientationAndPicturePages)
{
    const RRun half = run({QStringLiteral("long.htm"), pdf("half.pdf"), QStringLiteral("--scale"), QStringLiteral("50")});
    ASSERT_EQ(half.exitCode, 0) << half.err.toStdString();
    const RRun full = run({QStringLiteral("long.htm"), pdf("full.pdf")});
    EXPECT_LT(pdfPageCount(pdf("half.pdf")), pdfPageCount(pdf("full.pdf")));
    EXPECT_TRUE(half.out.contains(QStringLiteral(" at 50% ")));

    const RRun landscape = run({QStringLiteral("one.htm"), pdf("wide.pdf"), QStringLiteral("--landscape")});
    ASSERT_EQ(landscape.exitCode, 0) << landscape.err.toStdString();
    EXPECT_TRUE(landscape.out.contains(QStringLiteral("100%, landscape")));
    // A4 is 595 by 842 points, so the larger figure in front proves that the sheet itself turned,
    // not just the message.
    EXPECT_TRUE(pageSize(pdf("wide.pdf")).startsWith(QStringLiteral("842 x 595")));

    // A wide picture page turns the sheet and takes one page, as in the preview.
    const RRun picture = run({QStringLiteral("wide.jpg"), pdf("picture.pdf")});
    ASSERT_EQ(picture.exitCode, 0) << picture.err.toStdString();
    // The picture is shrunk to fit the sheet, and the check stops at the first digit of the scale:
    // 64% and 67% would both pass.
    EXPECT_TRUE(picture.out.startsWith(QStringLiteral("printed 1 of 1 pages at 6")));
    EXPECT_TRUE(picture.out.contains(QStringLiteral(", landscape")));
    EXPECT_EQ(pdfPageCount(pdf("picture.pdf")), 1);
}

TEST_F(PrintCommand, ErrorsAreOneLineAndStatusOne)
{
    const QString target = pdf("x.pdf");
    // One fault to a case: a missing page, a scale that is zero, too large or no number, a range
    // that is reversed, no number or past the end, a folder that does not exist, an unknown
    // option, and no output file.
    const QList<QStringList> cases = {
        {QStringLiteral("missing.htm"), target},
        {QStringLiteral("long.htm"), target, QStringLiteral("--scale"), QStringLiteral("0")},
        {QStringLiteral("long.htm"), target, QStringLiteral("--scale"), QStringLiteral("1000")},
        {QStringLiteral("long.htm"), target, QStringLiteral("--scale"), QStringLiteral("half")},
        {QStringLiteral("long.htm"), target, QStringLiteral("--pages"), QStringLiteral("3-1")},
        {QStringLiteral("long.htm"), target, QStringLiteral("--pages"), QStringLiteral("two")},
        {QStringLiteral("long.htm"), target, QStringLiteral("--pages"), QStringLiteral("900-901")},
        {QStringLiteral("long.htm"), out.filePath(QStringLiteral("no/such/folder.pdf"))},
        {QStringLiteral("long.htm"), target, QStringLiteral("--colour")},
        {QStringLiteral("long.htm")},
    };
    // expectOneLineFailure() takes the undecoded result, hence runRaw(); the joined arguments tell
    // the cases apart.
    for (const QStringList& args : cases)
        expectOneLineFailure(runRaw(args), args.join(QLatin1Char(' ')));
}

}  // namespace
}  // namespace discbook::test
