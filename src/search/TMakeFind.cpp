#include "TMakeFind.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "StringUtils.h"
#include "foundation/ResourceStreams.h"
#include "foundation/TCodePage.h"

namespace discbook {

namespace {

bool sameKey(const char* line, const QByteArray& word, bool caseSensitive)
{
    if (caseSensitive)
        return std::memcmp(line, word.constData(), size_t(word.size())) == 0;
    for (qsizetype i = 0; i < word.size(); ++i)
        if (TCodePage::lower(line[i]) != TCodePage::lower(word[i]))
            return false;
    return true;
}

// The 1-based number of the first line equal to word, or 0. Lines are looked at where they
// lie; only a line with stray LF bytes inside is copied to compare.
qsizetype keyLine(const TComprStream& keywords, const QByteArray& word, bool caseSensitive)
{
    const QByteArray& bytes = keywords.bytes();
    qsizetype number = 0;
    qsizetype at = 0;
    for (;;) {
        const RStreamLine span = NextStreamLine(bytes, at);
        ++number;
        // A line shorter than the word cannot equal it; one with LF bytes inside is
        // compared without them.
        if (span.end - span.begin >= word.size()) {
            if (!HasLineFeeds(bytes, span)) {
                if (span.end - span.begin == word.size() && sameKey(bytes.constData() + span.begin, word, caseSensitive))
                    return number;
            } else {
                QByteArray line = bytes.mid(span.begin, span.end - span.begin);
                line.replace("\n", "");
                if (line.size() == word.size() && sameKey(line.constData(), word, caseSensitive))
                    return number;
            }
        }
        if (!span.endedByCr)
            return 0;
        at = span.next;
    }
}

// Line k, or false when the file has fewer lines.
bool lineAt(TComprStream& stream, qsizetype k, QByteArray& line)
{
    // The lines before it are passed over without being copied.
    qsizetype at = 0;
    for (qsizetype number = 1; number < k; ++number) {
        const RStreamLine span = NextStreamLine(stream.bytes(), at);
        if (!span.endedByCr)
            return false;
        at = span.next;
    }
    stream.seek(at);
    ReadStreamLine(stream, line);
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

    qsizetype k = 0;
    {
        const auto keywords = OpenIndexFile(IndexFile(kKeywords));
        if (!keywords)
            return TFindStatus::KeywordsUnreadable;
        k = keyLine(*keywords, word, caseSensitive);
    }
    if (k == 0)
        return TFindStatus::Nothing;

    std::vector<int> pages;
    {
        const auto index = OpenIndexFile(IndexFile(kIndex));
        if (!index)
            return TFindStatus::IndexUnreadable;
        QByteArray pageList;
        if (!lineAt(*index, k, pageList))
            return TFindStatus::Nothing;
        pages = pageNumbers(pageList);
    }
    if (pages.empty())
        return found.isEmpty() ? TFindStatus::Nothing : TFindStatus::Found;

    const auto files = OpenIndexFile(IndexFile(kFiles));
    if (!files)
        return TFindStatus::FilesUnreadable;
    QByteArray line;
    auto next = pages.begin();
    qsizetype number = 0;
    bool more = true;
    while (more && next != pages.end()) {
        more = ReadStreamLine(*files, line);
        ++number;
        if (number == *next) {
            appendPage(line, found);
            ++next;
        }
    }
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
