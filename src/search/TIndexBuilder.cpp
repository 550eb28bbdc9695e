/*
 * Turns page texts into the keyword, index and file lists of a search index. AddPage() is called
 * for each page first, splitting its text into distinct words held once in m_runs; Build() then
 * picks the keys and finds the pages of each. Line n of the keywords goes with line n of the
 * index, and the numbers there count the lines of the file list from 1, so the order of AddPage()
 * calls sets the page numbers.
 */
#include "TIndexBuilder.h"

#include <QSet>
#include <algorithm>
#include <numeric>
#include <vector>

#include "foundation/TCodePage.h"

namespace discbook {

namespace {

// simplified() also turns line breaks into spaces: a title must stay on one line, or the page
// numbers after it would shift. A blank title for docs\a.htm gives a.htm.
QByteArray titleLine(const QString& title, const QByteArray& file)
{
    QString line = title.simplified();
    if (line.isEmpty())
        return file.mid(file.lastIndexOf('\\') + 1);
    return TCodePage::fromUnicode(line);
}

}  // namespace

QList<QByteArray> TIndexBuilder::Words(const QString& text)
{
    // "Disk 2, side-B" gives disk, 2, side and b. Repeated words are kept here; AddPage() drops
    // them.
    QList<QByteArray> words;
    qsizetype start = -1;
    auto close = [&](qsizetype end) {
        if (start < 0)
            return;
        const QString word = text.mid(start, end - start);
        const QByteArray bytes = TCodePage::fromUnicode(word);
        // A word Windows-1251 cannot hold can be neither a key nor typed into a find box.
        if (TCodePage::toUnicode(bytes) == word)
            words.append(TCodePage::lowerCase(bytes));
        start = -1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isLetterOrNumber()) {
            if (start < 0)
                start = i;
        } else {
            close(i);
        }
    }
    // A word that runs to the end of the text has no separator after it to close it.
    close(text.size());
    return words;
}

void TIndexBuilder::AddPage(const RIndexPage& page)
{
    RPage entry;
    entry.file = page.file;
    entry.title = titleLine(page.title, page.file);
    QSet<int> seen;
    for (const QByteArray& word : Words(page.text)) {
        // A word's id is its place in m_runs, shared by all pages, so Build() examines each
        // distinct word once.
        auto id = m_runIds.constFind(word);
        if (id == m_runIds.constEnd()) {
            id = m_runIds.insert(word, int(m_runs.size()));
            m_runs.append(word);
        }
        if (!seen.contains(*id)) {
            seen.insert(*id);
            entry.runs.append(*id);
        }
    }
    m_pages.append(entry);
}

RIndexFiles TIndexBuilder::Build() const
{
    // The keys: every word long enough, in byte order.
    std::vector<int> keyRuns;
    // Words outside these lengths are no keys themselves, but longer ones are still searched below
    // for keys inside them.
    for (int r = 0; r < m_runs.size(); ++r)
        if (m_runs[r].size() >= m_minLength && m_runs[r].size() <= kMaxKeyLength)
            keyRuns.push_back(r);
    std::sort(keyRuns.begin(), keyRuns.end(), [this](int a, int b) { return m_runs[a] < m_runs[b]; });
    QHash<QByteArray, int> keyOf;  // word -> key number
    for (int k = 0; k < int(keyRuns.size()); ++k)
        keyOf.insert(m_runs[keyRuns[size_t(k)]], k);

    // Which keys each word holds: a key stands in a page exactly when it stands inside one
    // of the page's words, since a key is all letters and digits.
    std::vector<std::vector<int>> keysInRun(size_t(m_runs.size()));
    for (int r = 0; r < m_runs.size(); ++r) {
        const QByteArray& run = m_runs[r];
        std::vector<int>& keys = keysInRun[size_t(r)];
        // Every piece of allowed length is looked up: with a minimum of 3, "abcd" tries abc, abcd
        // and bcd. A key that occurs twice in a word is pushed twice; lastPage below evens that
        // out.
        for (int from = 0; from + m_minLength <= run.size(); ++from) {
            const int longest = qMin<int>(kMaxKeyLength, int(run.size()) - from);
            for (int length = m_minLength; length <= longest; ++length) {
                // The piece borrows the word's bytes without a copy, which is enough for a lookup.
                const auto key = keyOf.constFind(QByteArray::fromRawData(run.constData() + from, length));
                if (key != keyOf.constEnd())
                    keys.push_back(*key);
            }
        }
    }

    std::vector<QList<int>> pagesOfKey(keyRuns.size());
    // Holds the last page listed for each key, so that several words with the same key add the
    // page once. Page numbers start at 1, so 0 means none yet.
    std::vector<int> lastPage(keyRuns.size(), 0);
    for (int p = 0; p < m_pages.size(); ++p) {
        const int number = p + 1;
        for (int run : m_pages[p].runs)
            for (int key : keysInRun[size_t(run)])
                if (lastPage[size_t(key)] != number) {
                    lastPage[size_t(key)] = number;
                    pagesOfKey[size_t(key)].append(number);
                }
    }

    RIndexFiles out;
    out.keyCount = int(keyRuns.size());
    for (size_t k = 0; k < keyRuns.size(); ++k) {
        out.keywords += m_runs[keyRuns[k]] + "\r\n";
        const QList<int>& pages = pagesOfKey[k];  // ascending: pages were walked in order
        // Pages 1, 3 and 12 become "1:3:12". The list is not empty, since each key is itself a
        // word of some page.
        QByteArray list;
        for (int page : pages) {
            if (!list.isEmpty())
                list += ':';
            list += QByteArray::number(page);
        }
        out.index += list + "\r\n";
    }
    for (const RPage& page : m_pages)
        out.files += page.file + "#:#" + page.title + "\r\n";
    return out;
}

}  // namespace discbook
