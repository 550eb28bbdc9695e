#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include "MyTypes.h"

namespace discbook {

// The parser of Struct.txt. Lines are kept with their ASCII letters lowered; keys are found
// by substring, as the book's files expect. Two passes: the header pass, then (after the
// single-instance test) the element pass. A mandatory key that is missing ends its element
// (the rest stays absent) and is reported to TDiagnostics with file, line and key.
class TStructParser {
public:
    // fileLabel names the file in diagnostics (e.g. the DOS path of Struct.txt).
    explicit TStructParser(QList<QByteArray> lines, QString fileLabel = QStringLiteral("Struct.txt"));
    // Reads the file through the resource layer; throws EFOpenError when missing.
    static TStructParser fromFile(const QByteArray& dosPath);

    // Header settings (codec, rolic, helpwin, background, icon, bgsounddef, vertexmain,
    // minimize, close). A malformed vertex list leaves the outline empty and is reported.
    void parseHeader(RHeader& header) const;
    // Every element into its record; screens grow as element lines name them.
    void parseElements(const RHeader& header, RInterface& ui) const;
    // Both passes.
    RInterface parseAll() const;

    const QList<QByteArray>& lines() const { return m_lines; }

private:
    QList<QByteArray> m_lines;
    QString m_fileLabel;
};

}  // namespace discbook
