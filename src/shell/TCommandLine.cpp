/*
 * Sorts the start arguments into option flags and remaining parameters, and works out the
 * thesaurus mode from the latter. parse fills the struct; hasThesaurusSwitch and thesaurusPage
 * then compute their answers from parameters without changing them.
 */
#include "TCommandLine.h"

#include "foundation/TProcessPaths.h"

namespace discbook {

TCommandLine TCommandLine::parse(QStringList arguments, const QString& executableFolder)
{
    TCommandLine line;
    // This comes before the loop, which has no case for --book: whatever is still in arguments and
    // matches no option there ends up in parameters.
    line.bookFolder = TProcessPaths::locateBookFolder(arguments, executableFolder);
    for (const QString& argument : std::as_const(arguments)) {
        if (argument == QLatin1String("--help"))
            line.help = true;
        else if (argument == QLatin1String("--version"))
            line.version = true;
        else if (argument == QLatin1String("--startup-report"))
            line.startupReport = true;
        else if (argument == QLatin1String("--disable-effect"))
            line.disableEffect = true;
        else if (argument == QLatin1String("--no-start-clip"))
            line.noStartClip = true;
        else
            line.parameters.append(argument);
    }
    // Just the exact value 1 counts, and the variable can only switch the clip off, never back on.
    if (qEnvironmentVariable("DISCBOOK_NO_START_CLIP") == QLatin1String("1"))
        line.noStartClip = true;
    return line;
}

QString TCommandLine::usage()
{
    return QStringLiteral(
        "Usage: discbook [--book DIR] [--startup-report] [PAGE-OR-PICTURE ...] [/t] [/h]\n"
        "  --book DIR          the book folder (the folder holding Struct.txt);\n"
        "                      default: $DISCBOOK_BOOK, else the program's folder\n"
        "  --startup-report    print the time from start to the first painted frame and quit\n"
        "  --disable-effect    open and close without the window shape effects this run\n"
        "  --no-start-clip     open without the book's start clip this run;\n"
        "                      also with $DISCBOOK_NO_START_CLIP=1\n"
        "  --help, --version\n"
        "Without parameters the book's skinned window opens.\n");
}

bool TCommandLine::hasThesaurusSwitch() const
{
    // Only as a word of its own: a native path such as /media/disc/t.htm is a page.
    QString line = parameters.join(QLatin1Char(' '));
    line.remove(QLatin1Char('"'));
    // The first test finds "/t" as a separate parameter at any position, the second finds it at
    // the end of a single parameter such as "page.htm /t".
    return parameters.contains(QLatin1String("/t")) || line.trimmed().endsWith(QLatin1String(" /t"));
}

QString TCommandLine::thesaurusPage() const
{
    QStringList words = parameters;
    words.removeAll(QLatin1String("/t"));
    QString page = words.join(QLatin1Char(' '));
    page.remove(QLatin1Char('"'));
    page = page.trimmed();
    // A switch inside a longer parameter survives removeAll: "page.htm /t" loses its last three
    // characters here and leaves page.htm.
    if (page.endsWith(QLatin1String(" /t")))
        page.chop(3);
    return page.trimmed();
}

}  // namespace discbook
