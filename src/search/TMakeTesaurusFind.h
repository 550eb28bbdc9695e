#pragma once
#include <QByteArray>
#include <QString>

namespace discbook {

// How a thesaurus lookup ended.
enum class TThesaurusStatus {
    Found,
    Nothing,     // no line matched, or the line that matched has no target
    NoIndex,     // tezaurus.idx exists nowhere: nothing is said
    Unreadable,  // it exists but cannot be opened
};

// The thesaurus index tezaurus.idx: lines "key~target", read from the container first, then
// the disk. A key matches a query that contains it (both in small letters, Latin and
// Cyrillic alike); the first matching line wins; an empty query takes the first line that
// splits into a key and a target. One pass per lookup, nothing cached, no window shown.
class TMakeTesaurusFind {
public:
    static constexpr const char* kIndex = "tezaurus.idx";

    // The folder of tezaurus.idx (a DOS path); one trailing "\" is removed.
    void SetIndexDir(const QByteArray& directory);
    QByteArray IndexFile() const;

    // The target of the line that answers query (trimmed, "#anchor" kept); target is
    // emptied first.
    TThesaurusStatus LookupThesaurus(const QByteArray& query, QByteArray& target) const;

    // The reader's message for Unreadable ("Индексный файл не найден (tezaurus.idx)");
    // empty otherwise.
    static QString MessageFor(TThesaurusStatus status);

private:
    QByteArray m_directory;
};

}  // namespace discbook
