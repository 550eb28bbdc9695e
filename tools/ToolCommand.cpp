/*
 * Provides what the subcommands share: splitting arguments, converting book text, opening a book
 * and writing output. Failures leave as EToolError; parse and OpenBookFolder let the caller choose
 * its status, the others use the default. OpenBookFolder changes process-wide state, so it has to
 * run before code that relies on the book's paths or container.
 */
#include "ToolCommand.h"

#include <cstdio>

#include <QFileInfo>

#include "foundation/TCodePage.h"
#include "foundation/TDosPathSpace.h"
#include "foundation/TPackedContainer.h"
#include "foundation/TProcessPaths.h"

namespace discbook {

// Help does not stop the loop, so a bad option after it still throws. After "--" even "--help" is
// positional, and a lone "-" is positional anywhere.
RToolArgs RToolArgs::parse(const QStringList& args, const QStringList& valueOptions, const QStringList& flagOptions,
                           int errorStatus)
{
    RToolArgs result;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (optionsEnded || !arg.startsWith(QLatin1Char('-')) || arg == QLatin1String("-")) {
            result.positional << arg;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            result.help = true;
            continue;
        }
        if (flagOptions.contains(arg)) {
            result.flags << arg;
            continue;
        }
        // The split is at the first "=": "--base=a=b" gives the value "a=b", and "--base=" an
        // empty one. Without "=", the next argument is taken as the value even if it starts with
        // "-".
        const int equals = arg.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? arg : arg.left(equals);
        if (!valueOptions.contains(name))
            throw EToolError(QStringLiteral("unknown option: %1").arg(name), errorStatus);
        QString value;
        if (equals >= 0)
            value = arg.mid(equals + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            throw EToolError(QStringLiteral("option %1 needs a value").arg(name), errorStatus);
        result.values.insert(name, value);
        result.allValues[name] << value;
    }
    return result;
}

// With no argument given, the message reads "lint: expected 1 argument, got 0 (see discbook-tool
// lint --help)".
void RToolArgs::expectCount(int count, const char* command) const
{
    if (positional.size() != count) {
        throw EToolError(QStringLiteral("%1: expected %2 %3, got %4 (see discbook-tool %1 --help)")
                             .arg(QLatin1String(command))
                             .arg(count)
                             .arg(count == 1 ? QStringLiteral("argument") : QStringLiteral("arguments"))
                             .arg(positional.size()));
    }
}

QByteArray BookTextFromArgument(const QString& text)
{
    // A "?" typed by the user survives the round trip and is accepted.
    const QByteArray bytes = TCodePage::fromUnicode(text);
    // fromUnicode puts '?' for what the code page lacks; a changed round trip shows it.
    if (TCodePage::toUnicode(bytes) != text)
        throw EToolError(QStringLiteral("not representable in Windows-1251: %1").arg(text));
    return bytes;
}

void OpenBookFolder(const QString& folder, int errorStatus)
{
    if (!QFileInfo(folder).isDir())
        throw EToolError(QStringLiteral("not a folder: %1").arg(folder), errorStatus);
    TProcessPaths paths = TProcessPaths::forBook(QFileInfo(folder).absoluteFilePath());
    SetProcessPaths(paths);
    const QString container = TDosPathSpace::toNative(paths.programDirectory + "interface.dat");
    try {
        OpenContainer(container);
    } catch (const EContainerError& error) {
        throw EToolError(QStringLiteral("cannot open %1: %2").arg(container, QString::fromUtf8(error.what())),
                         errorStatus);
    }
    SetContainerBase(paths.baseDirectory);
    // The title is filled in after the first SetProcessPaths, so the paths are handed over a
    // second time.
    paths.bookTitle = TProcessPaths::readBookTitle(paths.programDirectory + "Title.txt");
    SetProcessPaths(paths);
}

void WriteStandardOutput(const QByteArray& bytes)
{
    if (!bytes.isEmpty() && std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
        throw EToolError(QStringLiteral("cannot write to standard output"));
    // fwrite may only have filled the buffer; an error such as a full disk can first show at the
    // flush.
    if (std::fflush(stdout) != 0)
        throw EToolError(QStringLiteral("cannot write to standard output"));
}

}  // namespace discbook
