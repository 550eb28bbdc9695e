#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace discbook {

// A problem found in a book file: where, which key, what.
struct RDiagnostic {
    QString file;
    int line = 0;  // 1-based, 0 when not tied to a line
    QByteArray key;
    QString message;
};

// The sink that parsers report to: collected for discbook-tool lint, and written to
// standard error when DISCBOOK_DEBUG=1.
class TDiagnostics {
public:
    static void report(const RDiagnostic& diagnostic);
    static QList<RDiagnostic> take();  // returns and clears what was collected
    static bool debugEnabled();
    static QString format(const RDiagnostic& diagnostic);
};

}  // namespace discbook
