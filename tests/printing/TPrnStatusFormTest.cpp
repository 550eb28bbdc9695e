/*
 * Runs formatting and printing jobs through the status window and checks what it shows, what
 * cancels a job and what state it leaves behind. SetUp previews a long page into a recorder, so a
 * test starts from a known page count. A TNextJob is set up before the job starts, and its
 * callback acts on the form while the job is running. FormatPages and PrintPages return true for a
 * cancelled job, and the recorder's page count then tells whether the earlier pages were kept.
 */
#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "EPrintError.h"
#include "PrintTestSupport.h"
#include "ShellServices.h"
#include "THtmlFrame.h"
#include "THtmlPrinter.h"
#include "TPrintFrameViewer.h"
#include "TPrnStatusForm.h"
#include "TSystemPrinter.h"

namespace discbook::test {
namespace {

// Records the status texts as the window paints them.
class TStatusTexts : public QObject {
public:
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Sampling at paint time leaves out a text that was set but replaced before the label was
        // painted. The cast relies on the filter being installed on a QLabel only.
        if (event->type() == QEvent::Paint) {
            const QString text = static_cast<QLabel*>(watched)->text();
            if (!text.isEmpty() && (texts.isEmpty() || texts.last() != text))
                texts.append(text);
        }
        // Returning false passes the event on, so the label still paints itself.
        return false;
    }
};

class PrnStatusForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        viewer.setPrintHeader(&THtmlFrame::PageHeader);
        viewer.loadFromFile(PrintTestBook::path("long.htm"));
        recorder = std::make_unique<TPageRecorder>(TSystemPrinter::PdfFile(out.filePath(QStringLiteral("p.pdf"))), nullptr);
        // The count at scale 1.0 is the baseline: jobs at 0.5 give fewer pages, so a changed count
        // shows that a job ran through.
        pages = printer.PrintPreview(*recorder, 1.0);
    }

    // The order of these members matters. The printer is built from the viewer, and the recorder
    // is destroyed before the temporary folder that holds its PDF file.
    PrintTestBook book;
    TPrintFrameViewer viewer;
    THtmlPrinter printer{viewer};
    QTemporaryDir out;
    std::unique_ptr<TPageRecorder> recorder;
    int pages = 0;
};

TEST_F(PrnStatusForm, AOnePageJobShowsFormattingThenItsPageNumber)
{
    // Replaces the long page from SetUp. The printer works on this same viewer, so the next job
    // formats the short page.
    viewer.loadFromFile(PrintTestBook::path("one.htm"));
    TStatusTexts watcher;
    bool busyDuringJob = false;
    TNextJob job([&](TPrnStatusForm& form) {
        form.findChild<QLabel*>(QStringLiteral("StatusLabel"))->installEventFilter(&watcher);
        // Taken inside the job, because the busy state is over again by the time FormatPages
        // returns.
        busyDuringJob = IsBusy();
    });
    TPrnStatusForm form;
    EXPECT_FALSE(form.FormatPages(printer, *recorder, 1.0f));
    EXPECT_EQ(watcher.texts, (QStringList{QStringLiteral("Форматирование ..."), QStringLiteral("Номер страницы 1")}));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Форматирование текста"));
    EXPECT_EQ(recorder->PageCount(), 1);
    EXPECT_TRUE(busyDuringJob);
    EXPECT_FALSE(IsBusy());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(PrnStatusForm, HeldAndModifierKeysLeaveTheJobAnyOtherKeyCancelsIt)
{
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        bool cancels;
    } cases[] = {
        {"the P of Ctrl+P still held", Qt::Key_P, Qt::ControlModifier, true, false},
        {"Ctrl alone", Qt::Key_Control, Qt::ControlModifier, false, false},
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier, false, false},
        {"Ctrl+P again", Qt::Key_P, Qt::ControlModifier, false, false},
        {"a letter", Qt::Key_A, Qt::NoModifier, false, true},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, false, true},
        {"Space", Qt::Key_Space, Qt::NoModifier, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The callback is registered anew for each case, before the form starts its job.
        TNextJob job([&](TPrnStatusForm& form) { pressKey(&form, c.key, c.modifiers, c.autoRepeat); });
        TPrnStatusForm form;
        const bool cancelled = form.FormatPages(printer, *recorder, 0.5f);
        // Without this check, a key that was never sent would pass for one that rightly leaves the
        // job alone.
        EXPECT_TRUE(job.ran());
        EXPECT_EQ(cancelled, c.cancels);
        EXPECT_EQ(form.result(), c.cancels ? QDialog::Rejected : QDialog::Accepted);
        // A cancelled job leaves the pages as they were.
        if (c.cancels)
            EXPECT_EQ(recorder->PageCount(), pages);
        else
            EXPECT_LT(recorder->PageCount(), pages);
        // A finished case leaves the half-scale pages in the recorder, so the full preview is made
        // again for the next comparison with pages.
        printer.PrintPreview(*recorder, 1.0);
    }
}

TEST_F(PrnStatusForm, TheCancelButtonAndClosingTheWindowCancel)
{
    TNextJob click([](TPrnStatusForm& form) { form.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click(); });
    TPrnStatusForm clicked;
    EXPECT_EQ(clicked.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->text(), QStringLiteral("Отмена"));
    EXPECT_TRUE(clicked.FormatPages(printer, *recorder, 0.5f));

    TNextJob close([](TPrnStatusForm& form) { form.close(); });
    TPrnStatusForm closed;
    EXPECT_TRUE(closed.PrintPages(printer, *recorder, 1.0f, 1, pages));
    // Holds for both cancelled jobs, the formatting at 0.5 and the printing: neither changed the
    // recorded pages.
    EXPECT_EQ(recorder->PageCount(), pages);
}

TEST_F(PrnStatusForm, QuittingDuringTheJobEndsItAsCancelled)
{
    // The program's main loop runs the job, and the program is told to quit meanwhile:
    // through quit, which closes the windows first, or exit, which only ends the loops.
    const std::pair<const char*, void (*)()> ways[] = {
        {"quit", [] { QCoreApplication::quit(); }},
        {"exit", [] { QCoreApplication::exit(0); }},
    };
    for (const auto& [name, quitting] : ways) {
        SCOPED_TRACE(name);
        // Both flags start with the failing value, so the test also fails if the timer's callback
        // never runs.
        bool cancelled = false;
        bool busyAfter = true;
        // The timer fires once exec() below is running, so the job is nested in a main loop that
        // can be told to quit. The function pointer is copied in the capture because C++17 lambdas
        // cannot capture a structured binding directly.
        QTimer::singleShot(0, qApp, [&, quitting = quitting] {
            TNextJob quit([quitting](TPrnStatusForm&) { quitting(); });
            TPrnStatusForm form;
            cancelled = form.FormatPages(printer, *recorder, 0.5f);
            busyAfter = IsBusy();
            EXPECT_TRUE(quit.ran());
        });
        // The request made inside the job has to end this outer loop too, otherwise exec() would
        // not return.
        QCoreApplication::exec();
        EXPECT_TRUE(cancelled);
        EXPECT_FALSE(busyAfter);
        EXPECT_EQ(recorder->PageCount(), pages);
    }
}

TEST_F(PrnStatusForm, AFailedJobReportsItsErrorAfterTheLoopEnds)
{
    // The folders no/such do not exist in the temporary folder, so the PDF file cannot be created
    // there. The preview below still has to succeed; the error is expected from printing.
    auto broken = std::make_unique<TPageRecorder>(TSystemPrinter::PdfFile(out.filePath(QStringLiteral("no/such/dir.pdf"))),
                                                  nullptr);
    printer.PrintPreview(*broken, 1.0);
    TPrnStatusForm form;
    // The failure arrives as an exception instead of a return value, and the busy state and the
    // window must be cleared on that path as well.
    EXPECT_THROW(form.PrintPages(printer, *broken, 1.0f, 1, pages), EPrintError);
    EXPECT_FALSE(IsBusy());
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace discbook::test
