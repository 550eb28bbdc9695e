// discbook-tool: works on a book's files without the reader's windows. Each subcommand
// exits with 0 on success and with 1 and one line on standard error otherwise.

#include <QCoreApplication>
#ifdef DISCBOOK_TOOL_PRINT
#include <QApplication>
#endif
#ifdef DISCBOOK_TOOL_INDEX
#include <QGuiApplication>
#endif
#include <QString>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <memory>

#ifndef DISCBOOK_TOOL_COMPANION
#include "ArchiveCommands.h"
#endif
#include "ContainerCommands.h"
#ifndef DISCBOOK_TOOL_COMPANION
#include "MediaCommand.h"
#endif
#include "foundation/TDiagnostics.h"
#ifdef DISCBOOK_TOOL_PRINT
#include "PrintCommand.h"
#endif
#include "ResolveCommand.h"
#include "SearchCommands.h"
#include "StructCommands.h"
#include "ToolCommand.h"
#include "TreeCommand.h"
#ifdef DISCBOOK_TOOL_INDEX
#include "IndexCommand.h"
#endif
#ifdef DISCBOOK_TOOL_COMPANION
#include <QDir>
#include <QProcess>
#endif

#ifndef DISCBOOK_VERSION
// The value is pasted between other string literals in the help and version texts, so a build that
// sets it must pass a quoted literal, not a bare number.
#define DISCBOOK_VERSION "0.1.0"
#endif

namespace discbook {
namespace {

#ifdef DISCBOOK_TOOL_COMPANION
// The commands that lay pages out need the window system's libraries, and the archive and
// media commands their own, which take longer to load than a lookup takes: they run in the
// companion program beside this one, so every other command starts with Qt Core alone. Its
// output and exit status are this command's.
int runInCompanion(const char* command, const QStringList& args)
{
    // The companion is looked for in this executable's own folder, not in the working directory or
    // on the search path. applicationDirPath needs the application object, which runTool has
    // created by then.
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(DISCBOOK_TOOL_COMPANION));
    // The arguments travel as a list without a shell, so spaces and quotes in file names survive.
    // The command name is put back in front, because dispatch has already taken it off. The call
    // blocks until the companion ends.
    const int status = QProcess::execute(program, QStringList{QString::fromLatin1(command)} + args);
    // QProcess::execute returns -2 when the program cannot be started and -1 when it crashes, so a
    // negative value is never an exit status of the command itself.
    if (status < 0)
        throw EToolError(QStringLiteral("%1: cannot run %2").arg(QString::fromLatin1(command), program));
    // A non-zero status is passed on without throwing; an exception here would make runTool print
    // an error line of its own on top of the companion's output.
    return status;
}

// The five forwarders share the signature of the table's run member, so the rows of kCommands read
// the same whether a command runs here or in the companion.
int RunPrintCommand(const QStringList& args)
{
    return runInCompanion("print", args);
}

int RunIndexCommand(const QStringList& args)
{
    // The index row sets ownsHelp, so even "index --help" comes through here and is answered by
    // the companion, while "print --help" is answered from the table without starting it.
    return runInCompanion("index", args);
}

int RunRarListCommand(const QStringList& args)
{
    return runInCompanion("rar-list", args);
}

int RunRarExtractCommand(const QStringList& args)
{
    return runInCompanion("rar-extract", args);
}

int RunMediaCommand(const QStringList& args)
{
    return runInCompanion("media", args);
}
#endif

// The last two members of a row are the function to run and ownsHelp. Rows with ownsHelp set leave
// the details empty, since dispatch hands their help request to the command. The other rows need
// details that end in a line break, and a summary that starts in lower case without a full stop,
// because commandHelp capitalises it and adds the stop. Row order is the order of the general
// help.
const RToolCommand kCommands[] = {
    {"pack", "SRC_DIR OUT.dat", "pack a folder tree into a container",
     "Every file below SRC_DIR becomes an entry, SRC_DIR itself the root. Names are stored\n"
     "normalised (upper case, Windows-1251), an entry is packed only when that makes it\n"
     "smaller, and the same tree always gives the same bytes.\n",
     &RunPackCommand, false},
    {"list", "FILE.dat", "list the file entries of a container",
     "One path a line, as stored (upper case, backslash separators), in UTF-8. Names that\n"
     "begin with a dot, and everything inside folders of such names, are left out.\n",
     &RunListCommand, false},
    {"cat", "FILE.dat PATH [--base PREFIX]", "write one entry's unpacked bytes to standard output",
     "PATH is looked up as the reader does: slashes or backslashes, any letter case, with or\n"
     "without a leading backslash. With --base, a PATH that begins with PREFIX (after the\n"
     "same normalising) is looked up without it, e.g. --base 'D:\\' for D:\\RUN\\STRUCT.TXT.\n"
     "PATH and PREFIX are UTF-8 and must be expressible in Windows-1251.\n",
     &RunCatCommand, false},
    {"unpack", "FILE.dat OUT_DIR", "write every file entry of a container below OUT_DIR",
     "Folders are recreated, names written as stored, in UTF-8. Dot-named entries are left\n"
     "out like the listing does. Nothing is written outside OUT_DIR: entries with unsafe\n"
     "names, repeated names or damaged folder records are skipped (exit status 1 then),\n"
     "folder links found in OUT_DIR are never followed, and an existing file of an entry's\n"
     "name is replaced, never written through.\n",
     &RunUnpackCommand, false},
    {"resolve", "BOOK_DIR TEXT", "resolve a path as the book's description files would",
     "TEXT (UTF-8) is taken as written in a description file of the book in BOOK_DIR:\n"
     "\"<cd>\" becomes the disc root, a relative path is made absolute against the program\n"
     "directory. A book folder named RUN gives the program directory D:\\RUN\\, so\n"
     "pages\\a.htm resolves to D:\\RUN\\pages\\a.htm.\n",
     &RunResolveCommand, false},
    {"struct", "BOOK_DIR", "show the interface description of a book",
     "", &RunStructCommand, true},
    {"lint", "BOOK_DIR", "check a book's description files", "", &RunLintCommand, true},
    {"tree", "FILE", "show the contents tree a tree description file gives",
     "FILE (Windows-1251) is read as the reader reads a tree file: one item per non-empty\n"
     "line, the link before the first ';', the caption after it, the nesting from the\n"
     "leading tabs (a jump of several tabs nests one level only). One item a line in UTF-8,\n"
     "in file order, indented by two spaces per depth: \"caption -> link\" (\"-> link\"\n"
     "when the caption is empty).\n",
     &RunTreeCommand, false},
    {"find", "BOOK_DIR TEXT [--case]", "look a word up in the book's word index", "", &RunFindCommand, true},
    {"thesaurus", "BOOK_DIR [QUERY]", "the thesaurus page tezaurus.idx gives for a query", "", &RunThesaurusCommand,
     true},
    {"pages", "BOOK_DIR [--index [--box N] [--all]]", "the pages the reader's text search walks", "",
     &RunPagesCommand, true},
#if defined(DISCBOOK_TOOL_INDEX) || defined(DISCBOOK_TOOL_COMPANION)
    {"index", "BOOK_DIR [--out DIR] [--exclude TEXT]... [--min-length N]", "build the word index of a book's pages",
     "", &RunIndexCommand, true},
#endif
    {"rar-list", "ARCHIVE", "list a RAR archive as the reader's archive listing shows it",
     "One entry a line in UTF-8, in archive order: the name as a DOS path, \"folder\" or\n"
     "\"file\", the size and the date as the listing pages write them, separated by tabs.\n"
     "Names without a Unicode form are read in code page 866, as the reader reads them.\n"
     "Entries the reader leaves out (names that climb out of the folder, start at the root\n"
     "or with a drive letter; links; devices), and the reader's messages about the archive,\n"
     "go to standard error and make the exit status 1.\n",
     &RunRarListCommand, false},
    {"rar-extract", "ARCHIVE OUT_DIR [ENTRY]", "unpack a RAR archive as the reader does",
     "Every entry (or only ENTRY, a DOS path as rar-list shows it, in any letter case) is\n"
     "written below OUT_DIR with the reader's checks: names are taken apart and refused when\n"
     "they would leave OUT_DIR, only files and folders are written (never links), encrypted\n"
     "data is refused, links found in OUT_DIR are never followed, and each file is written\n"
     "under a temporary name and named only when complete and its checksum matches. The\n"
     "reader's messages and the refused entries go to standard error and make the exit\n"
     "status 1; the entries before a failure stay written.\n",
     &RunRarExtractCommand, false},
    {"media", "BOOK_DIR", "list the media a book names and whether they play here", "", &RunMediaCommand, true},
#if defined(DISCBOOK_TOOL_PRINT) || defined(DISCBOOK_TOOL_COMPANION)
    {"print", "BOOK_DIR PAGE OUT.pdf [--scale PERCENT] [--landscape] [--no-numbers] [--no-background] [--pages FIRST-LAST]",
     "print a page of the book into a PDF file as the reader prints it",
     "PAGE (UTF-8) is taken as a description file would name it, e.g. pages\\log.htm. The page\n"
     "is laid out and recorded exactly as the print preview records it, on A4 at 300 dpi\n"
     "(the sheet the reader uses when no printer is installed), and the pages FIRST..LAST\n"
     "(all by default) are printed into OUT.pdf. --scale is the print scale, 5 to 300\n"
     "(default 100); --no-numbers leaves out the page numbers, --no-background the\n"
     "table and page colours. A picture page is fitted to one sheet, choosing the\n"
     "orientation, as the preview does, unless --scale or --landscape is given.\n"
     "Prints one line: how many pages were printed of how many, at which scale.\n",
     &RunPrintCommand, false},
#endif
};

// Returns a pointer into the static table, valid for the whole run, or null for an unknown name,
// which callers must check. The match is exact, so "Tree" does not find "tree".
const RToolCommand* findCommand(const QString& name)
{
    for (const RToolCommand& command : kCommands) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

// The command list is built from kCommands, so a command compiled in conditionally shows up here
// exactly when it can be run.
QString overallHelp()
{
    QString text = QStringLiteral(
        "discbook-tool " DISCBOOK_VERSION ": tools for the files of a discbook book\n\n"
        "Usage: discbook-tool COMMAND ARGUMENTS...\n"
        "       discbook-tool COMMAND --help\n"
        "       discbook-tool --help | --version\n\n"
        "Commands:\n");
    for (const RToolCommand& command : kCommands) {
        // Name and synopsis are joined first to fill one placeholder of the next line; the row for
        // tree becomes "tree FILE" with its summary indented below.
        const QString usage = QStringLiteral("%1 %2").arg(QLatin1String(command.name), QLatin1String(command.synopsis));
        text += QStringLiteral("  %1\n      %2\n").arg(usage, QLatin1String(command.summary));
    }
    text += QStringLiteral(
        "\nArguments and output are UTF-8; book text is Windows-1251 inside the files.\n"
        "Exit status: 0 on success, 1 with one line on standard error otherwise; find,\n"
        "thesaurus, pages and index: 0 found, 1 nothing found, 2 on an error.\n");
    return text;
}

// Meant for rows without ownsHelp; for the others the text would end after the summary, as their
// details are empty.
QString commandHelp(const RToolCommand& command)
{
    QString summary = QLatin1String(command.summary);
    // Changes the local copy, not the table, and needs a non-empty summary: "list the file entries
    // of a container" is shown as "List the file entries of a container."
    summary[0] = summary[0].toUpper();
    return QStringLiteral("Usage: discbook-tool %1 %2\n%3.\n\n%4")
        .arg(QLatin1String(command.name), QLatin1String(command.synopsis), summary, QLatin1String(command.details));
}

// Help is recognised at any position, so "tree a.txt --help" prints the help and does not read the
// file.
bool asksForHelp(const QStringList& args)
{
    for (const QString& arg : args) {
        // A "--" ends the search, so in "cat book.dat -- --help" the last word is left to the
        // command as an ordinary argument.
        if (arg == QLatin1String("--"))
            return false;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            return true;
    }
    return false;
}

// Whatever the message holds (a file name with a line break, say), it stays one line.
void printError(const QString& message)
{
    QString line = message;
    for (QChar& c : line) {
        // Control characters are replaced one for one, so "a", line break, "b" becomes "a b";
        // letters outside ASCII pass unchanged.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    }
    const QByteArray bytes = QStringLiteral("discbook-tool: %1\n").arg(line).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Expects the arguments without the program name and returns the exit status. Failures leave as
// exceptions, which runTool turns into the error line and the status.
int dispatch(QStringList args)
{
    if (args.isEmpty())
        throw EToolError(QStringLiteral("no command given (see discbook-tool --help)"));
    // Removing the name leaves just the arguments after it, which is what the run functions take.
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
        WriteStandardOutput(overallHelp().toUtf8());
        return 0;
    }
    if (name == QLatin1String("--version")) {
        WriteStandardOutput(QByteArrayLiteral("discbook-tool " DISCBOOK_VERSION "\n"));
        return 0;
    }
    // Handled before the table lookup, so a table row named "help" would never be reached. "help
    // tree" gives the same text as "tree --help".
    if (name == QLatin1String("help")) {
        if (args.isEmpty()) {
            WriteStandardOutput(overallHelp().toUtf8());
            return 0;
        }
        const RToolCommand* command = findCommand(args.first());
        if (!command)
            throw EToolError(QStringLiteral("unknown command: %1").arg(args.first()));
        // The remaining words are replaced by a single "--help", so a command with its own help
        // sees the same request as when the user writes the option after its name.
        if (command->ownsHelp)
            return command->run({QStringLiteral("--help")});
        WriteStandardOutput(commandHelp(*command).toUtf8());
        return 0;
    }
    const RToolCommand* command = findCommand(name);
    if (!command)
        throw EToolError(QStringLiteral("unknown command: %1 (see discbook-tool --help)").arg(name));
    // ownsHelp is tested first, so for such a command "--help" stays among the arguments and
    // reaches its run function.
    if (!command->ownsHelp && asksForHelp(args)) {
        WriteStandardOutput(commandHelp(*command).toUtf8());
        return 0;
    }
    return command->run(args);
}

// Works on the raw arguments because it is needed to choose the application class, before any
// application object exists. The argc test covers a call without a command.
bool isCommand(int argc, char** argv, const char* name)
{
    return argc > 1 && qstrcmp(argv[1], name) == 0;
}

// Printing and indexing lay text out as the reader does: they need the window system's
// application, on the off-screen platform, since the tool shows no window. Every other
// command starts with Qt Core alone, so a lookup starts fast.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    const bool print = isCommand(argc, argv, "print");
    const bool index = isCommand(argc, argv, "index");
    if (print || index) {
        // A platform already set in the environment wins. The variable has to be in place before
        // the application is constructed, since Qt picks its platform plugin then; a companion
        // started later inherits it too.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#ifdef DISCBOOK_TOOL_PRINT
    // The handler goes in before the QApplication is constructed, so that messages from its
    // start-up are dropped as well.
    if (print) {
        // Standard error carries the command's one line; Qt's own notes only when debugging.
        if (!TDiagnostics::debugEnabled())
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        return std::make_unique<QApplication>(argc, argv);
    }
#endif
#ifdef DISCBOOK_TOOL_INDEX
    if (index)
        return std::make_unique<QGuiApplication>(argc, argv);
#endif
    // Also reached for print and index in a build that does not define their macros, such as one
    // that only forwards them.
    return std::make_unique<QCoreApplication>(argc, argv);
}

}  // namespace
}  // namespace discbook

namespace {

// argc is a reference down to the Qt constructor because Qt keeps that reference; the variable in
// main outlives the application object, which is destroyed when this function returns.
int runTool(int& argc, char** argv)
{
    // Must come first: arguments() below and applicationDirPath() in runInCompanion depend on a
    // living application object. It stays alive through the error handlers.
    const std::unique_ptr<QCoreApplication> app = discbook::makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("discbook-tool"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DISCBOOK_VERSION));
    QStringList args = QCoreApplication::arguments();
    // Drops the program name, so that dispatch finds the command in first place.
    args.removeFirst();
    try {
        return discbook::dispatch(args);
    } catch (const discbook::EToolError& error) {
        discbook::printError(QString::fromUtf8(error.what()));
        // This handler stands before the general ones so that the status carried by the error is
        // kept; they all end in status 1.
        return error.status();
    } catch (const std::exception& error) {
        discbook::printError(QString::fromUtf8(error.what()));
    } catch (...) {
        discbook::printError(QStringLiteral("unexpected failure"));
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    return runTool(argc, argv);
}
