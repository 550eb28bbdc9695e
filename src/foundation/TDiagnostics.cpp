/*
 * Gathers reports in one process-wide list until take hands them over, and prints each one as it
 * arrives when debugging is on.
 */
#include "TDiagnostics.h"

#include <cstdio>

#include "TCodePage.h"

namespace discbook {

namespace {

QList<RDiagnostic>& collected()
{
    static QList<RDiagnostic> reports;
    return reports;
}

}  // namespace

void TDiagnostics::report(const RDiagnostic& diagnostic)
{
    collected().append(diagnostic);
    if (debugEnabled()) {
        std::fprintf(stderr, "%s\n", format(diagnostic).toLocal8Bit().constData());
        std::fflush(stderr);
    }
}

QList<RDiagnostic> TDiagnostics::take()
{
    QList<RDiagnostic> reports;
    // Swapping with an empty list returns the reports and clears the store in one step.
    reports.swap(collected());
    return reports;
}

bool TDiagnostics::debugEnabled() { return qgetenv("DISCBOOK_DEBUG") == "1"; }

QString TDiagnostics::format(const RDiagnostic& diagnostic)
{
    // "file:line: key: message"; the line and the key are left out when there is none.
    QString text = diagnostic.file;
    if (diagnostic.line > 0)
        text += QLatin1Char(':') + QString::number(diagnostic.line);
    if (!text.isEmpty())
        text += QLatin1String(": ");
    if (!diagnostic.key.isEmpty())
        text += TCodePage::toUnicode(diagnostic.key) + QLatin1String(": ");
    return text + diagnostic.message;
}

}  // namespace discbook
