#pragma once
#include <QByteArray>
#include <QList>

namespace discbook {

// files.idx as the page scan's fallback reads it: page names and their titles, to list the
// pages a scan found under the index's titles.
class TFilesIndex {
public:
    // Reads the file (container first, then the disk); false when it is missing or cannot
    // be opened (then nothing is known).
    bool Load(const QByteArray& path);
    bool Loaded() const { return m_loaded; }

    // The title of the first line naming page: a name with a folder is compared with the
    // page's path relative to the program directory, a bare name with the page's file name,
    // both without regard to case. False when no line names it.
    bool TitleOf(const QByteArray& page, const QByteArray& programDirectory, QByteArray& title) const;

private:
    struct REntry {
        QByteArray name;   // trimmed, "/" read as "\"
        QByteArray title;  // trimmed
    };
    QList<REntry> m_entries;
    bool m_loaded = false;
};

}  // namespace discbook
