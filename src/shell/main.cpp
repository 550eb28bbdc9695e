#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStringList>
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

// --help and --version answer before the application exists, so they need no display.
// Returns true when one of them was asked for and answered.
bool answerInformationOptions(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const TCommandLine commandLine = TCommandLine::parse(arguments, QString());
    if (commandLine.help) {
        std::fputs(qPrintable(TCommandLine::usage()), stdout);
        return true;
    }
    if (commandLine.version) {
        std::printf("discbook %s\n", DISCBOOK_VERSION);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer startClock;
    startClock.start();
    if (answerInformationOptions(argc, argv))
        return 0;
    TDiscbookApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("discbook"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DISCBOOK_VERSION));

    const TCommandLine commandLine =
        TCommandLine::parse(QCoreApplication::arguments().mid(1), QCoreApplication::applicationDirPath());
    if (!openBook(commandLine.bookFolder))
        return 1;

    TMainForm form(commandLine, startClock);
    const int exitCode = form.FormCreate();
    if (exitCode >= 0)
        return exitCode;
    return app.exec();
}
