#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace discbook {

// One page to index: its name as files.idx stores it (relative, "\"), its title and the text
// the reader's find sees in it.
struct RIndexPage {
    QByteArray file;   // Windows-1251
    QString title;     // empty: the file name stands for it
    QString text;
};

// The three files of a word index, Windows-1251 with CR LF line ends.
struct RIndexFiles {
    QByteArray keywords;
    QByteArray index;
    QByteArray files;
    int keyCount = 0;
};

// Builds the word index of a set of pages. The keys are the words of the pages (runs of
// letters and digits that Windows-1251 can hold, at least minLength and at most kMaxKeyLength
// long), in small letters, each once, in byte order. A key's pages are every page whose text
// holds it anywhere without regard to case, as the page scan would find it, not only the
// pages where it stands as a whole word.
class TIndexBuilder {
public:
    static constexpr int kMaxKeyLength = 40;

    explicit TIndexBuilder(int minLength = 3) : m_minLength(qMax(1, minLength)) {}

    // Pages are numbered in the order they are added, from 1.
    void AddPage(const RIndexPage& page);
    RIndexFiles Build() const;
    int PageCount() const { return int(m_pages.size()); }

    // The words of a text as index keys would take them (in small letters, Windows-1251).
    static QList<QByteArray> Words(const QString& text);

private:
    struct RPage {
        QByteArray file;
        QByteArray title;
        QList<int> runs;  // distinct, as indexes into m_runs
    };

    int m_minLength;
    QList<RPage> m_pages;
    QList<QByteArray> m_runs;      // every distinct word of every page
    QHash<QByteArray, int> m_runIds;
};

}  // namespace discbook
