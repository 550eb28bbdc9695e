/*
 * Builds a book's word index from the command line and writes its three files. RunIndexCommand
 * checks the options and the output folder first, then opens the book and feeds each page that is
 * not excluded to one TIndexBuilder as relative path, title and text. The files are written only
 * after the last page has been read, so a page that fails leaves an earlier index untouched.
 * Failures raised here carry status 2, because 1 means that there was no page.
 */
#include "IndexCommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "ToolCommand.h"
#include "content/TPageText.h"
#include "foundation/TCodePage.h"
#include "foundation/TProcessPaths.h"
#include "search/TIndexBuilder.h"
#include "search/TMakeFind.h"
#include "search/TPageLists.h"

namespace discbook {

namespace {

constexpr int kNothing = 1;
constexpr int kError = 2;

const char kIndexHelp[] =
    "Usage: discbook-tool index BOOK_DIR [--out DIR] [--exclude TEXT]... [--min-length N]\n"
    "Build the word index of a book: keywords.idx, index.idx and files.idx.\n\n"
    "The pages are those the reader's index search scans (the container's pages outside\n"
    "man\\ and man_\\, else the disk's pages below the program folder), without the pages\n"
    "whose path holds an --exclude TEXT (any case). Each page is read as the reader shows it\n"
    "(decoding, pre-pass, rich text) and its words (runs of letters and digits that\n"
    "Windows-1251 can hold, at least N long, 3 by default, at most 40) become the keys, in\n"
    "small letters. A key's page list is every page whose text holds the key without regard\n"
    "to case, as the reader's page scan would find it. files.idx names the pages relative to\n"
    "the program folder with \"\\\" and gives their <title> (else their file name). The files\n"
    "go to DIR, else to BOOK_DIR; see docs/index-format.md. Prints the number of keys and\n"
    "pages. Exit status 0 when written, 1 when there was no page, 2 on an error.\n";

void writeFile(const QString& folder, const char* name, const QByteArray& bytes)
{
    // QSaveFile puts the bytes under the final name only on commit(), so a failed open or a short
    // write leaves an existing file as it was.
    QSaveFile file(QDir(folder).filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EToolError(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()), kError);
}

// Expects texts already in small letters, as RunIndexCommand prepares them; only the page path is
// lowered here.
bool excluded(const QByteArray& page, const QList<QByteArray>& texts)
{
    const QByteArray lower = TCodePage::lowerCase(page);
    for (const QByteArray& text : texts)
        if (lower.contains(text))
            return true;
    return false;
}

}  // namespace

int RunIndexCommand(const QStringList& args)
{
    const RToolArgs parsed = RToolArgs::parse(
        args, {QStringLiteral("--out"), QStringLiteral("--exclude"), QStringLiteral("--min-length")}, {}, kError);
    if (parsed.help) {
        WriteStandardOutput(kIndexHelp);
        return 0;
    }
    if (parsed.positional.size() != 1)
        throw EToolError(QStringLiteral("index: expected BOOK_DIR (see discbook-tool index --help)"), kError);
    int minLength = 3;
    if (parsed.values.contains(QStringLiteral("--min-length"))) {
        bool ok = false;
        // toInt() clears ok for text that is no whole number, and the range test then rejects 0,
        // negative numbers and anything above the longest key the builder takes.
        minLength = parsed.values.value(QStringLiteral("--min-length")).toInt(&ok);
        if (!ok || minLength < 1 || minLength > TIndexBuilder::kMaxKeyLength)
            throw EToolError(QStringLiteral("index: --min-length takes 1..%1").arg(TIndexBuilder::kMaxKeyLength), kError);
    }
    QList<QByteArray> exclusions;
    for (const QString& text : parsed.allValues.value(QStringLiteral("--exclude"))) {
        QByteArray bytes;
        // The conversion error is thrown again with the same message, so that it leaves with
        // status 2 like the other failures of this command.
        try {
            bytes = BookTextFromArgument(text);
        } catch (const EToolError& error) {
            throw EToolError(QString::fromUtf8(error.what()), kError);
        }
        // An empty text is contained in every path and would exclude the whole book, so it is
        // dropped.
        if (!bytes.isEmpty())
            exclusions.append(TCodePage::lowerCase(bytes));
    }
    const QString out = parsed.values.value(QStringLiteral("--out"), parsed.positional[0]);
    if (!QFileInfo(out).isDir())
        throw EToolError(QStringLiteral("not a folder: %1").arg(out), kError);

    // Has to come before ProcessPaths() is read, since the page list is built from those paths.
    OpenBookFolder(parsed.positional[0], kError);
    const TProcessPaths& paths = ProcessPaths();
    TIndexBuilder builder(minLength);
    // An empty exclusion list and true are what "pages --index --all" passes, so that command
    // shows the candidates before --exclude is applied.
    for (const QByteArray& page : TPageLists::IndexFallbackList(paths.programDirectory, paths.baseDirectory, {}, true)) {
        const QByteArray relative = TPageLists::RelativeToProgram(page, paths.programDirectory);
        // The exclusion texts are matched against the full path, not the relative one that goes
        // into the index.
        if (relative.isEmpty() || excluded(page, exclusions))
            continue;
        const RPageText text = TPageText::Read(page);
        if (!text.read)
            throw EToolError(QStringLiteral("cannot read %1").arg(TCodePage::toUnicode(page)), kError);
        builder.AddPage({relative, text.title, text.text});
    }
    // Returning before Build() keeps index files already in the folder when no page is left.
    if (builder.PageCount() == 0)
        return kNothing;
    const RIndexFiles files = builder.Build();
    writeFile(out, TMakeFind::kKeywords, files.keywords);
    writeFile(out, TMakeFind::kIndex, files.index);
    writeFile(out, TMakeFind::kFiles, files.files);
    WriteStandardOutput(QStringLiteral("%1 keys, %2 pages\n").arg(files.keyCount).arg(builder.PageCount()).toUtf8());
    return 0;
}

}  // namespace discbook
