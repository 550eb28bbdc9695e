#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

#include "TCommandLine.h"
#include "TGlobalExHandler.h"
#include "TMainForm.h"
#include "foundation/TDosPathSpace.h"
#include "foundation/TPackedContainer.h"
#include "foundation/TProcessPaths.h"

using namespace discbook;

namespace {

// The process-wide paths and the container, in the order the book's files need them:
// the title is read through the container.
bool openBook(const QString& bookFolder)
{
    TProcessPaths paths = TProcessPaths::forBook(bookFolder);
    SetProcessPaths(paths);
    try {
        OpenContainer(QDir(paths.bookFolder).filePath(QStringLiteral("interface.dat")));
    } catch (const EContainerError& error) {
        std::fprintf(stderr, "discbook: %s\n", error.what());
        return false;
    }
    SetContainerBase(paths.baseDirectory);
    paths.bookTitle = TProcessPaths::readBookTitle(paths.programDirectory + "Title.txt");
    SetProcessPaths(paths);
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer startClock;
    startClock.start();
    TDiscbookApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("discbook"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DISCBOOK_VERSION));

    const TCommandLine commandLine =
        TCommandLine::parse(QCoreApplication::arguments().mid(1), QCoreApplication::applicationDirPath());
    if (commandLine.help) {
        std::fputs(qPrintable(TCommandLine::usage()), stdout);
        return 0;
    }
    if (commandLine.version) {
        std::printf("discbook %s\n", DISCBOOK_VERSION);
        return 0;
    }
    if (!openBook(commandLine.bookFolder))
        return 1;

    TMainForm form(commandLine, startClock);
    const int exitCode = form.FormCreate();
    if (exitCode >= 0)
        return exitCode;
    return app.exec();
}
