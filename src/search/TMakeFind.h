#pragma once
#include <QByteArray>
#include <QString>

#include "RFoundPages.h"

namespace discbook {

// How a lookup in the word index ended.
enum class TFindStatus {
    Found,               // at least one page
    Nothing,             // no key, no page list line, or no page of it in files.idx
    IndexMissing,        // one of the three files exists nowhere
    KeywordsUnreadable,  // the file exists but cannot be opened
    IndexUnreadable,
    FilesUnreadable,
};

// The full-text index: keywords.idx (one key a line), index.idx (the page numbers of the
// key on the same line, "12:40:41") and files.idx (line n: page n's file, "#:#", its title),
// read from the container first, then the disk. One lookup per call, nothing cached; no
// window is shown here: the caller shows MessageFor(status).
class TMakeFind {
public:
    // The three files, in the order they are tested.
    static constexpr const char* kKeywords = "keywords.idx";
    static constexpr const char* kIndex = "index.idx";
    static constexpr const char* kFiles = "files.idx";

    // The folder of the index files (a DOS path); one trailing "\" is removed.
    void SetIndexDir(const QByteArray& directory);
    const QByteArray& IndexDir() const { return m_directory; }
    // The DOS path of one index file.
    QByteArray IndexFile(const char* name) const;

    // All three files exist (tested in order, stopping at the first missing one).
    bool IndexFilesExist() const;
    // The pages of the key that equals word (exactly, or ignoring Latin and Cyrillic case),
    // appended to found in the order of files.idx, each at most once. Neither the word nor
    // the keys are trimmed. Found when found.Files is not empty afterwards.
    TFindStatus FindWord(const QByteArray& word, RFoundPages& found, bool caseSensitive) const;

    // The reader's message for a failure ("Индескный(е) файл(ы) не найден", "Индексный файл
    // не найден (keywords.idx)", ...); empty for Found and Nothing.
    static QString MessageFor(TFindStatus status);
    // A page list entry as a page number: trimmed decimal digits, else −1.
    static int PageNumber(const QByteArray& entry);

private:
    QByteArray m_directory;
};

}  // namespace discbook
