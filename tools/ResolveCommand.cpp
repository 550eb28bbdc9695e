/*
 * Resolves one text as a book path and prints the result, without opening the book's files itself.
 */
#include "ResolveCommand.h"

#include <QFileInfo>

#include "ToolCommand.h"
#include "foundation/ConfigReaders.h"
#include "foundation/TCodePage.h"
#include "foundation/TProcessPaths.h"

namespace discbook {

int RunResolveCommand(const QStringList& args)
{
    const RToolArgs parsed = RToolArgs::parse(args);
    parsed.expectCount(2, "resolve");
    const QString& bookFolder = parsed.positional[0];
    if (!QFileInfo(bookFolder).isDir())
        throw EToolError(QStringLiteral("not a folder: %1").arg(bookFolder));
    const QByteArray text = BookTextFromArgument(parsed.positional[1]);
    // Set before ResolveConfigPath() is called, because the text is resolved against these
    // process-wide paths and not against the current folder.
    SetProcessPaths(TProcessPaths::forBook(QFileInfo(bookFolder).absoluteFilePath()));
    WriteStandardOutput(TCodePage::toUnicode(ResolveConfigPath(text)).toUtf8() + '\n');
    return 0;
}

}  // namespace discbook
