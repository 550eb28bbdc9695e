#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace discbook {

// One item of a contents tree as its description file gives it.
struct RTreeItem {
    QByteArray link;     // text before the first ';', trimmed; as written (not lowered, not resolved)
    QByteArray caption;  // text between the first and the second ';', trimmed
    int depth = 0;       // 0 for a top-level item
    int parent = -1;     // index of the parent item in the same list, −1 at the top level
};

// The parser of a contents tree's description file: Windows-1251 lines, one item per
// non-empty line, nesting given by the count of leading tabs. Items come out in file order,
// which is the tree's depth-first order. Qt Core only, so discbook-tool can use it.
class TTreeFile {
public:
    TTreeFile() = delete;

    // The items of the lines; fileLabel names the file in diagnostics.
    static QList<RTreeItem> parseLines(const QList<QByteArray>& lines, const QString& fileLabel = {});
    // The items of raw file bytes, split into lines as ReadConfigLine splits them.
    static QList<RTreeItem> parseBytes(const QByteArray& bytes, const QString& fileLabel = {});
    // The items of a book file (container first, then disk); a missing or unreadable file
    // gives no items and is reported to TDiagnostics.
    static QList<RTreeItem> read(const QByteArray& dosPath);

    // The number of tab characters (code 9) that start the line.
    static int leadingTabs(const QByteArray& line);
    // Adds the item of line lineIndex (0-based) after the items of the lines before it; an
    // empty line adds nothing.
    static void appendLine(QList<RTreeItem>& items, const QByteArray& line, int lineIndex, const QString& fileLabel);
};

}  // namespace discbook
