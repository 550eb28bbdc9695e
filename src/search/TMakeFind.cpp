#include "TMakeFind.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "StringUtils.h"
#include "TIndexLineSplitter.h"
#include "foundation/ResourceStreams.h"
#include "foundation/TCodePage.h"

namespace discbook {

namespace {

bool sameKey(const char* line, const QByteArray& word, bool caseSensitive)
{
    // An empty line of a part may have no bytes behind it at all.
    if (word.isEmpty())
        return true;
    if (caseSensitive)
        return std::memcmp(line, word.constData(), size_t(word.size())) == 0;
    for (qsizetype i = 0; i < word.size(); ++i)
        if (TCodePage::lower(line[i]) != TCodePage::lower(word[i]))
            return false;
    return true;
}

// Index files are read a part at a time, so a lookup stops reading at the line it wants.
constexpr qint64 kPartBytes = 256 * 1024;

// Hands the lines of an index file to onLine until it returns false; false when the file
// cannot be read.
bool readIndexLines(const QByteArray& path, const std::function<bool(QByteArrayView line)>& onLine)
{
    TIndexLineSplitter lines(onLine);
    try {
        ReadResourceParts(path, kPartBytes, [&lines](const char* part, qint64 size) { return lines.Feed(part, size); });
    } catch (const std::exception&) {
        return false;
    }
    lines.Finish();
    return true;
}

// The page numbers of a page list, ascending and each once; entries that are not numbers
// select nothing.
std::vector<int> pageNumbers(const QByteArray& pageList)
{
    std::vector<int> pages;
    for (const QByteArray& entry : SplitString(":", pageList)) {
        const int page = TMakeFind::PageNumber(entry);
        if (page >= 1)
            pages.push_back(page);
    }
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    return pages;
}

// The file and the title of a files.idx line; a line without "#:#" is all file.
void appendPage(const QByteArray& line, RFoundPages& found)
{
    const MyArray pieces = SplitString("#:#", line);
    if (pieces.size() >= 2) {
        found.Files.append(pieces[0]);
        found.Titles.append(pieces[1]);
        return;
    }
    const QByteArray file = TrimIndexText(line);
    if (file.isEmpty())
        return;  // nothing to open
    found.Files.append(file);
    found.Titles.append(QByteArray());
}

}  // namespace

void TMakeFind::SetIndexDir(const QByteArray& directory)
{
    m_directory = directory.endsWith('\\') ? directory.left(directory.size() - 1) : directory;
}

QByteArray TMakeFind::IndexFile(const char* name) const
{
    return m_directory + '\\' + name;
}

bool TMakeFind::IndexFilesExist() const
{
    return ResourceExists(IndexFile(kKeywords)) && ResourceExists(IndexFile(kIndex)) && ResourceExists(IndexFile(kFiles));
}

int TMakeFind::PageNumber(const QByteArray& entry)
{
    const QByteArray digits = TrimIndexText(entry);
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    bool ok = false;
    const int number = digits.toInt(&ok);
    return ok ? number : -1;
}

TFindStatus TMakeFind::FindWord(const QByteArray& word, RFoundPages& found, bool caseSensitive) const
{
    if (!IndexFilesExist())
        return TFindStatus::IndexMissing;

    // The key's line number k: the first line equal to the word (a line of another length
    // is passed over at once).
    qsizetype k = 0;
    qsizetype number = 0;
    const bool keywordsRead = readIndexLines(IndexFile(kKeywords), [&](QByteArrayView line) {
        ++number;
        if (line.size() == word.size() && sameKey(line.data(), word, caseSensitive))
            k = number;
        return k == 0;
    });
    if (!keywordsRead)
        return TFindStatus::KeywordsUnreadable;
    if (k == 0)
        return TFindStatus::Nothing;

    // Line k of index.idx, when the file has that many lines.
    QByteArray pageList;
    bool listed = false;
    number = 0;
    if (!readIndexLines(IndexFile(kIndex), [&](QByteArrayView line) {
            if (++number < k)
                return true;
            pageList = line.toByteArray();
            listed = true;
            return false;
        }))
        return TFindStatus::IndexUnreadable;
    if (!listed)
        return TFindStatus::Nothing;
    const std::vector<int> pages = pageNumbers(pageList);
    if (pages.empty())
        return found.isEmpty() ? TFindStatus::Nothing : TFindStatus::Found;

    // The listed lines of files.idx, in file order, each once.
    auto next = pages.begin();
    number = 0;
    if (!readIndexLines(IndexFile(kFiles), [&](QByteArrayView line) {
            if (++number == *next) {
                appendPage(line.toByteArray(), found);
                ++next;
            }
            return next != pages.end();
        }))
        return TFindStatus::FilesUnreadable;
    return found.isEmpty() ? TFindStatus::Nothing : TFindStatus::Found;
}

QString TMakeFind::MessageFor(TFindStatus status)
{
    switch (status) {
    case TFindStatus::IndexMissing:
        return QStringLiteral("Индескный(е) файл(ы) не найден");
    case TFindStatus::KeywordsUnreadable:
        return QStringLiteral("Индексный файл не найден (keywords.idx)");
    case TFindStatus::IndexUnreadable:
        return QStringLiteral("Индексный файл не найден (index.idx)");
    case TFindStatus::FilesUnreadable:
        return QStringLiteral("Индексный файл не найден (files.idx)");
    case TFindStatus::Found:
    case TFindStatus::Nothing:
        break;
    }
    return QString();
}

}  // namespace discbook
