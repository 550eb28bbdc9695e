/*
 * Answers a query from the thesaurus by reading its lines from the top until one matches.
 * SetIndexDir must come first, as the path is built from the stored folder. A missing file and one
 * that cannot be opened end with different statuses, and MessageFor has text only for the latter.
 */
#include "TMakeTesaurusFind.h"

#include <memory>

#include "StringUtils.h"
#include "foundation/ResourceStreams.h"
#include "foundation/TCodePage.h"

namespace discbook {

void TMakeTesaurusFind::SetIndexDir(const QByteArray& directory)
{
    m_directory = directory.endsWith('\\') ? directory.left(directory.size() - 1) : directory;
}

QByteArray TMakeTesaurusFind::IndexFile() const
{
    return m_directory + '\\' + kIndex;
}

TThesaurusStatus TMakeTesaurusFind::LookupThesaurus(const QByteArray& query, QByteArray& target) const
{
    target.clear();
    const QByteArray path = IndexFile();
    if (!ResourceExists(path))
        return TThesaurusStatus::NoIndex;
    const std::unique_ptr<TComprStream> stream = OpenIndexFile(path);
    if (!stream)
        return TThesaurusStatus::Unreadable;
    const QByteArray lowerQuery = TCodePage::lowerCase(query);
    QByteArray line;
    bool more = true;
    while (more) {
        more = ReadStreamLine(*stream, line);
        const MyArray pieces = SplitString("~", line);
        if (pieces.size() < 2)
            continue;  // a line that does not split never matches
        // The query must contain the key, not the reverse: "red cats" matches the key "cat", but
        // "ca" does not.
        if (!query.isEmpty() && !lowerQuery.contains(TCodePage::lowerCase(TrimIndexText(pieces[0]))))
            continue;
        target = TrimIndexText(pieces[1]);
        // A matching line without a target ends the search too; later lines are not tried.
        return target.isEmpty() ? TThesaurusStatus::Nothing : TThesaurusStatus::Found;
    }
    return TThesaurusStatus::Nothing;
}

QString TMakeTesaurusFind::MessageFor(TThesaurusStatus status)
{
    return status == TThesaurusStatus::Unreadable ? QStringLiteral("Индексный файл не найден (tezaurus.idx)")
                                                  : QString();
}

}  // namespace discbook
