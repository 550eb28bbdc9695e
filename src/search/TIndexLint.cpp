/*
 * Collects diagnostics about the word index and the thesaurus by reading their files into lists of
 * lines and testing those with the same trimming, splitting and page number rules the lookups use.
 * CheckWordIndex loads three files first, since some checks compare one with another, then runs
 * each check whose files could be read. CheckThesaurus goes through one file in order, remembering
 * earlier keys, because there the first match wins. Both report through TLintReport, which appends
 * to the list they return.
 */
#include "TIndexLint.h"

#include <QHash>
#include <memory>
#include <optional>

#include "StringUtils.h"
#include "TMakeFind.h"
#include "TMakeTesaurusFind.h"
#include "foundation/ResourceStreams.h"
#include "foundation/TCodePage.h"

namespace discbook {

namespace {

// The lines of an index file as ReadStreamLine gives them, without the empty line a final
// line end leaves; nothing when the file cannot be read.
std::optional<QList<QByteArray>> readLines(const QByteArray& path)
{
    const std::unique_ptr<TComprStream> stream = OpenIndexFile(path);
    if (!stream)
        return std::nullopt;
    QList<QByteArray> lines;
    QByteArray line;
    bool more = true;
    while (more) {
        // The call that returns false still fills line with the last bytes, so a last line without
        // a line end is kept.
        more = ReadStreamLine(*stream, line);
        if (more || !line.isEmpty())
            lines.append(line);
    }
    return lines;
}

QString text(const QByteArray& cp1251) { return TCodePage::toUnicode(cp1251); }

class TLintReport {
public:
    explicit TLintReport(QList<RDiagnostic>& out) : m_out(out) {}
    void problem(const char* file, int line, const QString& message)
    {
        m_out.append({QString::fromLatin1(file), line, QByteArray(), message});
    }

private:
    QList<RDiagnostic>& m_out;
};

void checkKeys(const QList<QByteArray>& keys, TLintReport& report)
{
    QHash<QByteArray, int> firstLine;
    for (int i = 0; i < keys.size(); ++i) {
        const QByteArray& key = keys[i];
        const int line = i + 1;
        if (key.isEmpty()) {
            report.problem(TMakeFind::kKeywords, line, QStringLiteral("empty key"));
            // Empty keys are not remembered, so a second one is again reported as empty and not as
            // a repeat.
            continue;
        }
        if (TrimIndexText(key) != key)
            report.problem(TMakeFind::kKeywords, line,
                           QStringLiteral("key \"%1\" has blanks at its ends: a find box trims its text, so it is never reached").arg(text(key)));
        else if (key.contains("  "))
            report.problem(TMakeFind::kKeywords, line,
                           QStringLiteral("key \"%1\" has a double blank: a find box makes it one, so it is never reached").arg(text(key)));
        const QByteArray folded = TCodePage::lowerCase(key);
        const auto earlier = firstLine.constFind(folded);
        if (earlier != firstLine.constEnd())
            report.problem(TMakeFind::kKeywords, line,
                           QStringLiteral("key \"%1\" repeats line %2 (letter case aside): it is never found").arg(text(key)).arg(*earlier));
        else
            firstLine.insert(folded, line);
    }
}

// With 10 pages, the list "3:x:12" yields two problems: "x" gives -1 and is no number, and 12 lies
// beyond the last page. Page 0 parses as a number but is out of range, as pages count from 1.
void checkPageLists(const QList<QByteArray>& lists, qsizetype pageCount, TLintReport& report)
{
    for (int i = 0; i < lists.size(); ++i) {
        for (const QByteArray& entry : SplitString(":", lists[i])) {
            const int page = TMakeFind::PageNumber(entry);
            if (page < 0)
                report.problem(TMakeFind::kIndex, i + 1, QStringLiteral("\"%1\" is not a page number").arg(text(entry)));
            else if (page < 1 || page > pageCount)
                report.problem(TMakeFind::kIndex, i + 1,
                               QStringLiteral("page %1 is not a line of files.idx (1..%2)").arg(page).arg(pageCount));
        }
    }
}

}  // namespace

QList<RDiagnostic> TIndexLint::CheckWordIndex(const QByteArray& programDirectory)
{
    QList<RDiagnostic> out;
    TLintReport report(out);
    TMakeFind find;
    find.SetIndexDir(programDirectory);
    const char* names[] = {TMakeFind::kKeywords, TMakeFind::kIndex, TMakeFind::kFiles};
    // An empty optional means the file could not be read, which differs from a file that was read
    // and has no lines.
    std::optional<QList<QByteArray>> files[3];
    bool any = false;
    for (int f = 0; f < 3; ++f) {
        any = any || ResourceExists(find.IndexFile(names[f]));
        files[f] = readLines(find.IndexFile(names[f]));
    }
    // With none of the files present the book simply has no word index, so nothing is reported;
    // once one exists, each absent one is a problem.
    if (!any)
        return out;
    for (int f = 0; f < 3; ++f)
        if (!files[f])
            report.problem(names[f], 0, ResourceExists(find.IndexFile(names[f]))
                                            ? QStringLiteral("cannot be read")
                                            : QStringLiteral("missing: the index search finds nothing"));
    // The names bind by position, so they must keep the order of the names array above.
    const auto& [keys, lists, pages] = files;
    if (keys && lists && keys->size() != lists->size())
        report.problem(TMakeFind::kIndex, 0,
                       QStringLiteral("%1 lines, keywords.idx has %2: keys and page lists go by line number")
                           .arg(lists->size())
                           .arg(keys->size()));
    if (keys)
        checkKeys(*keys, report);
    // Page numbers can be judged only against the number of lines in files.idx, so this check
    // needs both files.
    if (lists && pages)
        checkPageLists(*lists, pages->size(), report);
    if (pages)
        for (int i = 0; i < pages->size(); ++i)
            if (!(*pages)[i].contains("#:#"))
                report.problem(TMakeFind::kFiles, i + 1, QStringLiteral("no \"#:#\": the page has no title"));
    return out;
}

QList<RDiagnostic> TIndexLint::CheckThesaurus(const QByteArray& programDirectory)
{
    QList<RDiagnostic> out;
    TLintReport report(out);
    TMakeTesaurusFind lookup;
    lookup.SetIndexDir(programDirectory);
    if (!ResourceExists(lookup.IndexFile()))
        return out;
    const std::optional<QList<QByteArray>> lines = readLines(lookup.IndexFile());
    if (!lines) {
        report.problem(TMakeTesaurusFind::kIndex, 0, QStringLiteral("unreadable"));
        return out;
    }
    QList<QPair<QByteArray, int>> earlierKeys;  // in small letters, with their line
    for (int i = 0; i < lines->size(); ++i) {
        const int line = i + 1;
        const MyArray pieces = SplitString("~", (*lines)[i]);
        if (pieces.size() < 2) {
            report.problem(TMakeTesaurusFind::kIndex, line, QStringLiteral("no key and target around \"~\": never used"));
            continue;
        }
        // The key is trimmed and lowered just as LookupThesaurus does it; otherwise the shadow
        // test below would not match what a lookup really does.
        const QByteArray key = TCodePage::lowerCase(TrimIndexText(pieces[0]));
        const QByteArray target = TrimIndexText(pieces[1]);
        if (target.isEmpty()) {
            report.problem(TMakeTesaurusFind::kIndex, line, QStringLiteral("empty target: opens nothing"));
        } else {
            // The anchor is no part of the file name: "a.htm#top" is looked up as "a.htm".
            const QByteArray page = target.left(target.indexOf('#') < 0 ? target.size() : target.indexOf('#'));
            if (!ResourceExists(programDirectory + page))
                report.problem(TMakeTesaurusFind::kIndex, line,
                               QStringLiteral("target \"%1\" exists nowhere").arg(text(target)));
        }
        for (const auto& [earlier, earlierLine] : std::as_const(earlierKeys)) {
            if (key.contains(earlier)) {
                report.problem(TMakeTesaurusFind::kIndex, line,
                               QStringLiteral("key \"%1\" is shadowed by line %2 (\"%3\"): a query holding it matches that line first")
                                   .arg(text(key), QString::number(earlierLine), text(earlier)));
                break;
            }
        }
        // Lines with an empty target are remembered as well, because a lookup that matches one
        // ends there.
        earlierKeys.append({key, line});
    }
    return out;
}

}  // namespace discbook
