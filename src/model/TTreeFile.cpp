#include "TTreeFile.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "foundation/ConfigReaders.h"
#include "foundation/ResourceStreams.h"
#include "foundation/TCodePage.h"
#include "foundation/TComprStream.h"
#include "foundation/TDiagnostics.h"

namespace discbook {

namespace {

// Link and caption trimmed of the bytes of value 0x20 or less at both ends, tabs and stray
// control bytes included.
void splitItemText(const QByteArray& line, RTreeItem& item)
{
    const qsizetype first = line.indexOf(';');
    if (first < 0) {
        item.link = TrimConfigText(line);
        return;
    }
    item.link = TrimConfigText(line.left(first));
    const qsizetype second = line.indexOf(';', first + 1);
    item.caption = TrimConfigText(second < 0 ? line.mid(first + 1) : line.mid(first + 1, second - first - 1));
}

void reportNesting(const QString& fileLabel, int lineIndex, const QString& message)
{
    RDiagnostic diagnostic;
    diagnostic.file = fileLabel;
    diagnostic.line = lineIndex + 1;
    diagnostic.message = message;
    TDiagnostics::report(diagnostic);
}

QString fileNameOf(const QByteArray& dosPath)
{
    const qsizetype slash = std::max(dosPath.lastIndexOf('\\'), dosPath.lastIndexOf(':'));
    return TCodePage::toUnicode(dosPath.mid(slash + 1));
}

}  // namespace

int TTreeFile::leadingTabs(const QByteArray& line)
{
    int count = 0;
    while (count < line.size() && line[count] == '\t')
        ++count;
    return count;
}

QList<RTreeItem> TTreeFile::parseLines(const QList<QByteArray>& lines, const QString& fileLabel)
{
    QList<RTreeItem> items;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty())
            continue;
        if (items.size() >= kMaxItems) {
            reportNesting(fileLabel, i, QStringLiteral("more than %1 items; the rest are left out").arg(kMaxItems));
            break;
        }
        RTreeItem item;
        splitItemText(line, item);
        const int tabs = leadingTabs(line);
        if (items.isEmpty()) {
            if (tabs > 0)
                reportNesting(fileLabel, i, QStringLiteral("the first item has %1 leading tabs; it is taken as top-level").arg(tabs));
        } else if (tabs > 0) {
            const int previous = int(items.size()) - 1;
            const int previousDepth = items[previous].depth;
            if (tabs > previousDepth) {
                // However deep the jump, the item nests one level below the one before it.
                if (tabs > previousDepth + 1)
                    reportNesting(fileLabel, i, QStringLiteral("%1 leading tabs after an item of depth %2; nested one level only")
                                                    .arg(tabs).arg(previousDepth));
                item.parent = previous;
            } else if (tabs == previousDepth) {
                item.parent = items[previous].parent;
            } else {
                int ancestor = items[previous].parent;
                while (ancestor >= 0 && items[ancestor].depth > tabs - 1)
                    ancestor = items[ancestor].parent;
                item.parent = ancestor;
            }
            item.depth = item.parent < 0 ? 0 : items[item.parent].depth + 1;
        }
        items.append(item);
    }
    return items;
}

QList<RTreeItem> TTreeFile::parseBytes(const QByteArray& bytes, const QString& fileLabel)
{
    TComprStream stream;
    stream.setBytes(bytes);
    return parseLines(ReadConfigLines(stream, false), fileLabel);
}

QList<RTreeItem> TTreeFile::read(const QByteArray& dosPath)
{
    const QString label = fileNameOf(dosPath);
    try {
        if (ResourceExists(dosPath)) {
            const std::unique_ptr<TComprStream> stream = OpenResourceStream(dosPath, fmShareDenyNone);
            return parseLines(ReadConfigLines(*stream, false), label);
        }
    } catch (const std::exception&) {
        // An entry that cannot be unpacked reads like a missing file: an empty tree.
    }
    RDiagnostic diagnostic;
    diagnostic.file = label;
    diagnostic.message = QStringLiteral("contents tree file not found or unreadable; the tree stays empty");
    TDiagnostics::report(diagnostic);
    return {};
}

}  // namespace discbook
