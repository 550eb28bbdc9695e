/*
 * Turns a whole command line into the book path a process starts on, and builds such a line from
 * its parts. commandLineOf quotes the executable, and the closing quote with its space is the mark
 * by which fromCommandLine finds the parameters. What is left of them passes through toBookPath,
 * which picks the mapping to DOS form.
 */
#include "TStartPath.h"

#include <QStringList>

#include "foundation/ConfigReaders.h"
#include "foundation/TCodePage.h"
#include "foundation/TDosPathSpace.h"
#include "foundation/TProcessPaths.h"

namespace discbook {

TStartPath TStartPath::fromCommandLine(const QString& commandLine, const QString& executable)
{
    QString text = commandLine;
    const int quoteSpace = text.indexOf(QLatin1String("\" "));
    if (quoteSpace >= 0)
        text.remove(0, quoteSpace + 2);
    else
        text.remove(0, executable.size());
    text.remove(QLatin1Char('"'));
    TStartPath start;
    const int help = text.indexOf(QLatin1String(" /h"));
    if (help >= 0) {
        start.helpWindow = true;
        text.remove(help, 3);
    }
    start.path = toBookPath(text.trimmed());
    return start;
}

QString TStartPath::commandLineOf(const QString& executable, const QStringList& parameters)
{
    return QLatin1Char('"') + executable + QStringLiteral("\" ") + parameters.join(QLatin1Char(' '));
}

QByteArray TStartPath::toBookPath(const QString& text)
{
    if (text.isEmpty())
        return QByteArray();
    if (text.startsWith(QLatin1Char('/')))
        return TDosPathSpace::fromNative(text);
    // The native test above comes first, since a leading slash marks such a path. Here "C:\a.txt"
    // passes unchanged because it contains ":\", while "a.txt" is joined to the program directory.
    const QByteArray bytes = TCodePage::fromUnicode(text);
    if (bytes.contains(":\\"))
        return bytes;
    return ResolveRelativePath(ProcessPaths().programDirectory, bytes);
}

}  // namespace discbook
