// The index files a book's find boxes and thesaurus read: keywords.idx, index.idx,
// files.idx and tezaurus.idx, one input split at DEL (0x7F) bytes into the four files (in
// that order; missing parts are empty files). Lookups and the lint over them; a lookup that
// finds something has a file per title, a thesaurus answer is never empty.
#include <QDir>
#include <QFile>

#include "FuzzBook.h"
#include "FuzzSupport.h"
#include "foundation/TDiagnostics.h"
#include "search/TFilesIndex.h"
#include "search/TIndexLint.h"
#include "search/TMakeFind.h"
#include "search/TMakeTesaurusFind.h"

using namespace discbook;

namespace {

const char* const kFiles[] = {TMakeFind::kKeywords, TMakeFind::kIndex, TMakeFind::kFiles, TMakeTesaurusFind::kIndex};
const QByteArray kProgram = "D:\\RUN\\";

void writeFiles(const QDir& folder, const QList<QByteArray>& parts)
{
    for (int i = 0; i < int(std::size(kFiles)); ++i) {
        QFile file(folder.filePath(QString::fromLatin1(kFiles[i])));
        const QByteArray bytes = i < parts.size() ? parts[i] : QByteArray();
        fuzz::check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
                    "the input is written");
    }
}

void findWord(const TMakeFind& finder, const QByteArray& word)
{
    for (const bool caseSensitive : {false, true}) {
        RFoundPages found;
        const TFindStatus status = finder.FindWord(word, found, caseSensitive);
        fuzz::check(found.Files.size() == found.Titles.size(), "every page found has its title");
        fuzz::check((status == TFindStatus::Found) == !found.Files.isEmpty(), "found means pages");
    }
}

void lookUp(const TMakeTesaurusFind& thesaurus, const QByteArray& query)
{
    QByteArray target = "stale";
    const TThesaurusStatus status = thesaurus.LookupThesaurus(query, target);
    fuzz::check(status == TThesaurusStatus::Found ? !target.isEmpty() : target.isEmpty(), "an answer has a target");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const fuzz::RFuzzBook book;
    const QList<QByteArray> parts = fuzz::bytesOf(data, size).split('\x7f');
    QDir folder(book.disc.path());
    folder.mkpath(QStringLiteral("RUN"));
    folder.cd(QStringLiteral("RUN"));
    writeFiles(folder, parts);

    TMakeFind finder;
    finder.SetIndexDir(kProgram);
    const QByteArray firstKey = parts[0].left(parts[0].indexOf('\r'));
    findWord(finder, firstKey);
    findWord(finder, "a");

    TMakeTesaurusFind thesaurus;
    thesaurus.SetIndexDir(kProgram);
    lookUp(thesaurus, QByteArray());
    if (parts.size() > 3)
        lookUp(thesaurus, parts[3].left(parts[3].indexOf('~')));

    TFilesIndex titles;
    QByteArray title;
    if (titles.Load(kProgram + TMakeFind::kFiles))
        titles.TitleOf(kProgram + "pages\\a.htm", kProgram, title);

    TIndexLint::CheckWordIndex(kProgram);
    TIndexLint::CheckThesaurus(kProgram);
    TDiagnostics::take();
    return 0;
}
