#include "TreeCommand.h"

#include <QFileInfo>

#include "ToolCommand.h"
#include "foundation/TCodePage.h"
#include "foundation/TRegularFile.h"
#include "model/TTreeFile.h"

namespace discbook {

namespace {

// Captions are trimmed, so an indent is never mistaken for part of one; an item without a
// caption starts at its arrow.
QByteArray itemLine(const RTreeItem& item)
{
    QByteArray line(2 * item.depth, ' ');
    if (!item.caption.isEmpty())
        line += TCodePage::toUnicode(item.caption).toUtf8() + ' ';
    line += "->";
    if (!item.link.isEmpty())
        line += ' ' + TCodePage::toUnicode(item.link).toUtf8();
    line += '\n';
    return line;
}

}  // namespace

int RunTreeCommand(const QStringList& args)
{
    const RToolArgs parsed = RToolArgs::parse(args);
    parsed.expectCount(1, "tree");
    const QString& path = parsed.positional[0];
    if (QFileInfo(path).isDir())
        throw EToolError(QStringLiteral("not a file: %1").arg(path));
    const RFileRead file = TRegularFile::read(path);
    if (!file.ok())
        throw EToolError(QStringLiteral("cannot read %1: %2").arg(path, file.error));
    const QByteArray& bytes = file.bytes;

    QByteArray out;
    for (const RTreeItem& item : TTreeFile::parseBytes(bytes, QFileInfo(path).fileName()))
        out += itemLine(item);
    WriteStandardOutput(out);
    return 0;
}

}  // namespace discbook
