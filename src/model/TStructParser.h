#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

#include "MyTypes.h"

namespace discbook {

// Where one key of a header item or an element was read.
struct RKeyLine {
    QByteArray key;
    int line = 0;  // index into the parser's lines
};

// One header item or element as the parse walked it; what lint and the tools need to point
// at lines. Line numbers are indexes into TStructParser::lines().
struct RStructItem {
    QByteArray kind;       // the header keyword or the element kind word ("button", "_html", ...)
    int line = 0;          // the line that started it
    int endLine = 0;       // the line it ended on
    int keywordPos = 0;    // 1-based position of the kind word in its line
    int screenIndex = -1;  // elements only; -1 for header items and dropped elements
    int listIndex = -1;    // index in its per-screen or flat list; -1 when not kept
    bool complete = true;  // false when a mandatory key was missing
    std::vector<RKeyLine> keys;

    // The line a key was read from, or −1.
    int lineOf(const QByteArray& key) const;
};

struct RStructTrace {
    std::vector<RStructItem> header;    // in the order the header pass handled them
    std::vector<RStructItem> elements;  // in file order
};

// The parser of Struct.txt. Lines are kept with their ASCII letters lowered; keys are found
// by substring, as the book's files expect. Two passes: the header pass, then (after the
// single-instance test) the element pass. A mandatory key that is missing ends its element
// (the rest stays absent) and is reported to TDiagnostics with file, line and key.
class TStructParser {
public:
    // Screen numbers above this are reported and their elements left out.
    static constexpr int kMaxScreens = 1000;

    // Struct.txt, or Tesaurus.txt: the same syntax with fewer header keywords (title, which
    // is read and ignored, icon, minimize, close) and element kinds (button without caption
    // keys, _html, _findtxt, _text, _screen).
    enum class Dialect { Struct, Thesaurus };

    // fileLabel names the file in diagnostics (e.g. the DOS path of Struct.txt).
    explicit TStructParser(QList<QByteArray> lines, QString fileLabel = QStringLiteral("Struct.txt"),
                           Dialect dialect = Dialect::Struct);
    // Reads the file through the resource layer; throws EFOpenError when missing. The
    // diagnostics name the file by its last path component.
    static TStructParser fromFile(const QByteArray& dosPath, Dialect dialect = Dialect::Struct);
    // Lines of raw file bytes as ReadConfigLine splits them, ASCII letters lowered.
    static QList<QByteArray> splitLines(const QByteArray& bytes);

    // Header settings (codec, rolic, helpwin, background, icon, bgsounddef, vertexmain,
    // minimize, close). A malformed vertex list leaves the outline empty and is reported.
    void parseHeader(RHeader& header) const;
    void parseHeader(RHeader& header, RStructTrace* trace) const;
    // Every element into its record; screens grow as element lines name them.
    void parseElements(const RHeader& header, RInterface& ui) const;
    void parseElements(const RHeader& header, RInterface& ui, RStructTrace* trace) const;
    // Both passes.
    RInterface parseAll() const;
    RInterface parseAll(RStructTrace* trace) const;

    const QList<QByteArray>& lines() const { return m_lines; }
    const QString& fileLabel() const { return m_fileLabel; }

private:
    QList<QByteArray> m_lines;
    QString m_fileLabel;
    Dialect m_dialect;
};

}  // namespace discbook
