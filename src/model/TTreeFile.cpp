/*
 * Turns the lines of a contents tree file into a flat list of items in file order, with nesting
 * kept as parent indexes and depths. Whole lists, raw bytes and the part-by-part reader all end up
 * in appendLine, which places an item by comparing its tab count with the item appended just
 * before it. Lines must therefore arrive in file order, into a list that holds the earlier items.
 * Bad nesting is reported and repaired, so no line is dropped for it.
 */
#include "TTreeFile.h"

#include <algorithm>
#include <limits>

#include "TTreeFileReader.h"
#include "foundation/ConfigReaders.h"
#include "foundation/TComprStream.h"
#include "foundation/TDiagnostics.h"

namespace discbook {

namespace {

// The bytes from..to of the line without the bytes of value 0x20 or less at both ends (as
// TrimConfigText trims), copied once: trees run to a hundred thousand lines.
QByteArray trimmedPart(const QByteArray& line, qsizetype from, qsizetype to)
{
    // The cast matters: Windows-1251 Cyrillic bytes are 0x80 and above, and as signed chars they
    // would be negative and be trimmed as blanks.
    const auto blank = [&line](qsizetype i) { return static_cast<unsigned char>(line[i]) <= 0x20; };
    while (from < to && blank(from))
        ++from;
    while (to > from && blank(to - 1))
        --to;
    return line.mid(from, to - from);
}

// Link and caption trimmed of the bytes of value 0x20 or less at both ends, tabs and stray
// control bytes included.
void splitItemText(const QByteArray& line, RTreeItem& item)
{
    const qsizetype first = line.indexOf(';');
    if (first < 0) {
        item.link = trimmedPart(line, 0, line.size());
        return;
    }
    item.link = trimmedPart(line, 0, first);
    // Text after a second ';' is ignored: "\tpage.htm; Intro ;x" gives link "page.htm" and caption
    // "Intro".
    const qsizetype second = line.indexOf(';', first + 1);
    item.caption = trimmedPart(line, first + 1, second < 0 ? line.size() : second);
}

void reportNesting(const QString& fileLabel, int lineIndex, const QString& message)
{
    RDiagnostic diagnostic;
    diagnostic.file = fileLabel;
    diagnostic.line = lineIndex + 1;
    diagnostic.message = message;
    TDiagnostics::report(diagnostic);
}

}  // namespace

int TTreeFile::leadingTabs(const QByteArray& line)
{
    int count = 0;
    while (count < line.size() && line[count] == '\t')
        ++count;
    return count;
}

void TTreeFile::appendLine(QList<RTreeItem>& items, const QByteArray& line, int lineIndex, const QString& fileLabel)
{
    if (line.isEmpty())
        return;
    RTreeItem item;
    splitItemText(line, item);
    const int tabs = leadingTabs(line);
    if (items.isEmpty()) {
        if (tabs > 0)
            reportNesting(fileLabel, lineIndex,
                          QStringLiteral("the first item has %1 leading tabs; it is taken as top-level").arg(tabs));
    } else if (tabs > 0) {
        const int previous = int(items.size()) - 1;
        const int previousDepth = items[previous].depth;
        // The tabs are compared with the depth stored for the previous item, not with its own tab
        // count. After an item of depth 1, a line with 5 tabs gets depth 2; a second line with 5
        // tabs then nests below that one, at depth 3.
        if (tabs > previousDepth) {
            // However deep the jump, the item nests one level below the one before it.
            if (tabs > previousDepth + 1)
                reportNesting(fileLabel, lineIndex, QStringLiteral("%1 leading tabs after an item of depth %2; nested one level only")
                                                        .arg(tabs).arg(previousDepth));
            item.parent = previous;
        } else if (tabs == previousDepth) {
            item.parent = items[previous].parent;
        } else {
            // Climbs from the previous item to the nearest ancestor shallower than this line. With
            // a previous depth of 3 and 1 tab, it passes depths 2 and 1 and stops at depth 0, so
            // the item gets depth 1.
            int ancestor = items[previous].parent;
            while (ancestor >= 0 && items[ancestor].depth > tabs - 1)
                ancestor = items[ancestor].parent;
            item.parent = ancestor;
        }
        item.depth = item.parent < 0 ? 0 : items[item.parent].depth + 1;
    }
    items.append(std::move(item));
}

QList<RTreeItem> TTreeFile::parseLines(const QList<QByteArray>& lines, const QString& fileLabel)
{
    QList<RTreeItem> items;
    items.reserve(lines.size());
    // The index counts empty lines too, so diagnostics give the line's place in the file.
    for (int i = 0; i < lines.size(); ++i)
        appendLine(items, lines[i], i, fileLabel);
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
    TTreeFileReader reader(dosPath);
    // With no stream atEnd is true at once, and the list returned is empty.
    while (!reader.atEnd())
        reader.readSome(std::numeric_limits<int>::max());
    return reader.items();
}

}  // namespace discbook
