// The reader's own window on a book of 50 chapters, driven as the reader drives it:
// page changes by a click in the contents tree (first visits and revisits), the next
// chapter button with the chapter prepared in idle time or not, and screen switches between the menu and the
// manual; then start-up of a book with a 100 000-item tree beside the same book without
// it. Every figure is a median, printed beside the figure it is measured against in the
// same run, with the ratio and the goal.
//
// On the offscreen platform the times are in-process (event to painted frame); under
// xvfb-run with QT_QPA_PLATFORM=xcb they run up to the frame reaching the X server.
// Usage: reader_bench [--reader PATH] [--runs N]
//   --reader: the discbook program for start-up (default: ../discbook beside this one)
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "BenchBook.h"
#include "TCommandLine.h"
#include "TMainForm.h"
#include "TOptionValues.h"
#include "content/THtmlFrame.h"
#include "content/THtmlTextView.h"
#include "content/THtmlViewer.h"
#include "foundation/TPackedContainer.h"
#include "foundation/TProcessPaths.h"
#include "foundation/TSettingsStore.h"
#include "widgets/TTreeList.h"

using namespace discbook;
using discbook::bench::BenchBook;

namespace {

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void report(const char* what, const char* ours, double a, const char* theirs, double b, const char* goal)
{
    std::printf("%s: %s %.1f ms, %s %.1f ms, ratio %.2f (goal: %s)\n", what, ours, a, theirs, b, b > 0 ? a / b : 0.0,
                goal);
    std::fflush(stdout);
}

// Counts the paint events of one widget and everything inside it.
class TPaintWatch : public QObject {
public:
    explicit TPaintWatch(QWidget* target) : m_target(target) { qApp->installEventFilter(this); }
    ~TPaintWatch() override { qApp->removeEventFilter(this); }
    void setTarget(QWidget* target) { m_target = target; }
    bool painted() const { return m_painted; }
    void arm() { m_painted = false; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && m_target
            && (watched == m_target || m_target->isAncestorOf(static_cast<QWidget*>(watched))))
            m_painted = true;
        return false;
    }

private:
    QWidget* m_target;
    bool m_painted = false;
};

// Runs the event loop until the target has painted a new frame and the window system has
// it; the milliseconds since clock started.
double untilFrame(TPaintWatch& watch, const QElapsedTimer& clock)
{
    QElapsedTimer guard;
    guard.start();
    while (!watch.painted() && guard.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    QGuiApplication::sync();
    return clock.nsecsElapsed() / 1e6;
}

void click(QWidget* widget, const QPoint& at)
{
    const QPointF global = widget->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// Lets idle work run for a while (lazy layout, preparation), outside any measurement.
void idle(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The reader's window, in this process, on a bench book.
class TReader {
public:
    explicit TReader(const QString& root) : m_book(root, false)
    {
        qputenv("XDG_CONFIG_HOME", QDir(root).filePath(QStringLiteral("config")).toUtf8());
        const QString runtime = QDir(root).filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        TProcessPaths paths = TProcessPaths::forBook(m_book.folder());
        OpenContainer(QDir(m_book.folder()).filePath(QStringLiteral("interface.dat")));
        SetContainerBase(paths.baseDirectory);
        paths.bookTitle = TProcessPaths::readBookTitle(paths.programDirectory + "Title.txt");
        SetProcessPaths(paths);
        TSettingsStore(paths.bookTitle).writeBool(TOptionValues::kDisableEffect, true);
        TCommandLine line;
        line.bookFolder = m_book.folder();
        m_form = std::make_unique<TMainForm>(line);
        m_ok = m_form->FormCreate() == -1 && m_form->isVisible();
        idle(200);
    }

    bool ok() const { return m_ok; }
    TMainForm& form() { return *m_form; }
    THtmlViewer* viewer() { return m_form->Frame() ? m_form->Frame()->CurrentViewer() : nullptr; }

    // Clicks the button of the current screen whose command is command.
    void pressButton(const QByteArray& command)
    {
        const RScreen* screen = m_form->CurrentScreenRecords();
        for (size_t i = 0; screen && i < screen->buttons.size(); ++i) {
            if (screen->buttons[i].command != command)
                continue;
            const QRect rect = m_form->elementRect(ekButton, int(i));
            QWidget* target = m_form->childAt(rect.center());
            target = target ? target : m_form.get();
            const QPoint at = target->mapFrom(m_form.get(), rect.center());
            click(target, at);
            return;
        }
        std::fprintf(stderr, "reader_bench: no button %s\n", command.constData());
    }

    // Brings item index of the contents tree into view, outside the measurement.
    QPoint treeItemPoint(int index)
    {
        TTreeViews* tree = m_form->Trees().second;
        QTreeWidgetItem* item = tree->ItemList().value(index);
        tree->scrollToItem(item);
        idle(20);
        return tree->visualItemRect(item).center();
    }

    TTreeViews* tree() { return m_form->Trees().second; }

private:
    BenchBook m_book;
    std::unique_ptr<TMainForm> m_form;
    bool m_ok = false;
};

void screenSwitches(TReader& reader, double firstSwitch, int runs)
{
    TPaintWatch watch(&reader.form());
    std::vector<double> toManual, toMenu;
    for (int i = 0; i < runs; ++i) {
        for (const char* command : {"1", "2"}) {
            idle(30);
            watch.arm();
            QElapsedTimer clock;
            clock.start();
            reader.pressButton(command);
            (command[0] == '1' ? toMenu : toManual).push_back(untilFrame(watch, clock));
        }
    }
    report("screen switch menu -> manual, later switches", "median", median(toManual), "first switch", firstSwitch,
           "at most 16 ms after the first");
    report("screen switch manual -> menu", "median", median(toMenu), "menu -> manual", median(toManual),
           "at most 16 ms");
}

double treeClick(TReader& reader, int page)
{
    const QPoint at = reader.treeItemPoint(page);
    TPaintWatch watch(reader.viewer());
    watch.arm();
    QElapsedTimer clock;
    clock.start();
    click(reader.tree()->viewport(), at);
    const double ms = untilFrame(watch, clock);
    if (reader.viewer()->currentFile() != BenchBook::pagePath(page))
        std::fprintf(stderr, "reader_bench: the tree click did not open page %d\n", page);
    return ms;
}

void pageChanges(TReader& reader)
{
    // Ten pages read once, then each read again while it is still among the recent ones.
    std::vector<double> first, again;
    for (int page = 10; page < 20; ++page) {
        first.push_back(treeClick(reader, page));
        idle(50);
    }
    for (int round = 0; round < 2; ++round) {
        for (int page = 10; page < 20; ++page) {
            again.push_back(treeClick(reader, page));
            idle(50);
        }
    }
    for (int page = 20; page < 30; ++page) {
        first.push_back(treeClick(reader, page));
        idle(50);
    }
    report("page change by a tree click", "revisit", median(again), "first visit", median(first),
           "revisit at most 5 ms in-process and at most 0.5 x a first visit");
}

double nextChapter(TReader& reader)
{
    TPaintWatch watch(reader.viewer());
    const QByteArray before = reader.viewer()->currentFile();
    watch.arm();
    QElapsedTimer clock;
    clock.start();
    reader.pressButton("nextchapter");
    const double ms = untilFrame(watch, clock);
    if (reader.viewer()->currentFile() == before)
        std::fprintf(stderr, "reader_bench: the next chapter button did not change the page\n");
    return ms;
}

// From page 29 on: ten chapters each prepared while the reader rests, then ten with
// preparing switched off.
void preparedChapters(TReader& reader)
{
    std::vector<double> prepared, unprepared;
    for (int i = 0; i < 10; ++i) {
        bool ready = false;
        const QMetaObject::Connection done =
            QObject::connect(reader.viewer(), &THtmlViewer::pagePrepared, [&ready] { ready = true; });
        QElapsedTimer guard;
        guard.start();
        while (!ready && guard.elapsed() < 3000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QObject::disconnect(done);
        if (!ready)
            std::fprintf(stderr, "reader_bench: the next chapter was not prepared\n");
        prepared.push_back(nextChapter(reader));
    }
    reader.viewer()->setPreparationDelay(-1);
    for (int i = 0; i < 10; ++i) {
        idle(400);
        unprepared.push_back(nextChapter(reader));
    }
    report("next chapter", "prepared in idle time", median(prepared), "not prepared", median(unprepared),
           "at most 0.6");
}

// Start-up of the reader program on a book, as the program reports it.
double startupOnce(const QString& reader, const QString& bookFolder, const QString& root)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString config = QDir(root).filePath(QStringLiteral("startup-config"));
    const QString runtime = QDir(root).filePath(QStringLiteral("startup-runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    process.setProcessEnvironment(env);
    process.start(reader, {QStringLiteral("--book"), bookFolder, QStringLiteral("--startup-report"),
                           QStringLiteral("--disable-effect")});
    if (!process.waitForFinished(60000))
        return -1;
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("first frame painted after ([0-9.]+) ms")).match(out);
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

void startupWithBigTree(const QString& reader, const QString& root, int runs)
{
    const QString plain = QDir(root).filePath(QStringLiteral("plain"));
    const QString big = QDir(root).filePath(QStringLiteral("big"));
    const BenchBook plainBook(plain, false);
    const BenchBook bigBook(big, true);
    std::vector<double> withTree, without;
    for (int i = 0; i < runs; ++i) {
        without.push_back(startupOnce(reader, plainBook.folder(), root));
        withTree.push_back(startupOnce(reader, bigBook.folder(), root));
    }
    if (*std::min_element(withTree.begin(), withTree.end()) < 0 || *std::min_element(without.begin(), without.end()) < 0) {
        std::fprintf(stderr, "reader_bench: %s did not report its start-up\n", qPrintable(reader));
        return;
    }
    report("start-up to the first frame", "with a 100 000-item tree", median(withTree), "without it", median(without),
           "at most 1.1");
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QString reader = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../discbook"));
    int runs = 9;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--reader"))
            reader = args[i + 1];
        else if (args[i] == QLatin1String("--runs"))
            runs = qMax(1, args[i + 1].toInt());
    }
    QTemporaryDir root;
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    {
        TReader book(root.filePath(QStringLiteral("window")));
        if (!book.ok()) {
            std::fprintf(stderr, "reader_bench: the bench book does not start\n");
            return 1;
        }
        TPaintWatch watch(&book.form());
        QElapsedTimer clock;
        clock.start();
        book.pressButton("2");
        const double firstSwitch = untilFrame(watch, clock);
        idle(300);
        pageChanges(book);
        preparedChapters(book);
        screenSwitches(book, firstSwitch, runs);
    }
    startupWithBigTree(reader, root.path(), runs);
    return 0;
}
