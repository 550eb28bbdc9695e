/*
 * Runs the reader's own lookups from the command line: the word index, the thesaurus and the list
 * of pages that a text search walks. The three commands share one course: parse the arguments and
 * answer help, check their number, open the book folder, then ask the search classes using the
 * process-wide paths. Results are collected in Windows-1251 and converted to UTF-8 for output. An
 * empty result is told by status 1 without output, while errors are thrown with status 2, so a
 * script can tell the two apart.
 */
#include "SearchCommands.h"

#include "ToolCommand.h"
#include "foundation/TCodePage.h"
#include "foundation/TProcessPaths.h"
#include "model/TStructParser.h"
#include "search/StringUtils.h"
#include "search/TMakeFind.h"
#include "search/TMakeTesaurusFind.h"
#include "search/TPageLists.h"

namespace discbook {

namespace {

// Returned as an ordinary exit status, whereas kError travels inside an exception.
constexpr int kNothing = 1;
constexpr int kError = 2;

QByteArray utf8(const QByteArray& cp1251) { return TCodePage::toUnicode(cp1251).toUtf8(); }

// The parsed arguments with help answered (help: nullopt after printing it).
std::optional<RToolArgs> arguments(const QStringList& args, const char* help, const QStringList& values,
                                   const QStringList& flags)
{
    // Help is answered before the number of arguments is checked, so --help works without a
    // BOOK_DIR. The callers turn nullopt into status 0.
    const RToolArgs parsed = RToolArgs::parse(args, values, flags, kError);
    if (parsed.help) {
        WriteStandardOutput(help);
        return std::nullopt;
    }
    return parsed;
}

// Both limits are inclusive: find passes 2 and 2, thesaurus 1 and 2 because QUERY may be left out.
void expectPositional(const RToolArgs& parsed, int least, int most, const char* command)
{
    if (parsed.positional.size() < least || parsed.positional.size() > most)
        throw EToolError(QStringLiteral("%1: wrong number of arguments (see discbook-tool %1 --help)")
                             .arg(QLatin1String(command)),
                         kError);
}

QByteArray bookText(const QString& text)
{
    // Keeps the message of the conversion error but gives it status 2, since status 1 would read
    // as "nothing found".
    try {
        return BookTextFromArgument(text);
    } catch (const EToolError& error) {
        throw EToolError(QString::fromUtf8(error.what()), kError);
    }
}

const char kFindHelp[] =
    "Usage: discbook-tool find BOOK_DIR TEXT [--case]\n"
    "Look TEXT up in the book's word index as the reader's index search does.\n\n"
    "TEXT is taken exactly as given (UTF-8, no trimming; a key matches only when it is the\n"
    "whole of TEXT), without regard to letter case unless --case is given. keywords.idx,\n"
    "index.idx and files.idx are read from BOOK_DIR's interface.dat first, then the disk.\n"
    "One line per page, \"FILE<TAB>TITLE\" in UTF-8, in the order of files.idx, FILE as\n"
    "stored there and TITLE untrimmed. Exit status 0 with pages, 1 without (no output),\n"
    "2 on an error (a missing or unreadable index file, a text Windows-1251 cannot hold).\n";

const char kThesaurusHelp[] =
    "Usage: discbook-tool thesaurus BOOK_DIR [QUERY]\n"
    "The thesaurus page tezaurus.idx gives for QUERY.\n\n"
    "QUERY (UTF-8) is trimmed as the reader trims it; without it, the first line that has a\n"
    "key and a target answers. Prints the target, trimmed, with its \"#anchor\". Exit status\n"
    "0 with a target, 1 when no line answers or there is no tezaurus.idx, 2 on an error.\n";

const char kPagesHelp[] =
    "Usage: discbook-tool pages BOOK_DIR [--index [--box N] [--all]]\n"
    "The pages the reader's text search walks, one DOS path a line (UTF-8), in its order.\n\n"
    "Without --index: the page search of all pages (every *.htm* file below the program\n"
    "folder on the disk, breadth first, else the container's pages). With --index: the\n"
    "page scan of the index search (the container's pages outside man\\ and man_\\, else the\n"
    "disk's), without the pages matching find box N's nofiles unless --all is given. Exit\n"
    "status 0 with pages, 1 without, 2 on an error.\n";

}  // namespace

int RunFindCommand(const QStringList& args)
{
    const auto parsed = arguments(args, kFindHelp, {}, {QStringLiteral("--case")});
    if (!parsed)
        return 0;
    expectPositional(*parsed, 2, 2, "find");
    // Converted before the book is opened, so a text that Windows-1251 cannot hold fails first. It
    // is not trimmed, unlike the thesaurus query, because blanks count in the comparison with a
    // key.
    const QByteArray word = bookText(parsed->positional[1]);
    OpenBookFolder(parsed->positional[0], kError);
    TMakeFind find;
    // The index folder comes from the process paths, so the book has to be open by now.
    find.SetIndexDir(ProcessPaths().programDirectory);
    RFoundPages found;
    const TFindStatus status = find.FindWord(word, found, parsed->has("--case"));
    // Nothing is a normal answer and passes; every other status except Found is an error with its
    // own message.
    if (status != TFindStatus::Found && status != TFindStatus::Nothing)
        throw EToolError(TMakeFind::MessageFor(status), kError);
    if (found.isEmpty())
        return kNothing;
    QByteArray out;
    // Files and Titles run in parallel: the same position in both describes one page.
    for (int i = 0; i < found.size(); ++i)
        out += utf8(found.Files[i]) + '\t' + utf8(found.Titles[i]) + '\n';
    WriteStandardOutput(out);
    return 0;
}

int RunThesaurusCommand(const QStringList& args)
{
    const auto parsed = arguments(args, kThesaurusHelp, {}, {});
    if (!parsed)
        return 0;
    expectPositional(*parsed, 1, 2, "thesaurus");
    // A missing QUERY becomes an empty one, which asks for the first line that has a key and a
    // target.
    const QByteArray query = parsed->positional.size() > 1 ? bookText(parsed->positional[1]) : QByteArray();
    OpenBookFolder(parsed->positional[0], kError);
    TMakeTesaurusFind lookup;
    lookup.SetIndexDir(ProcessPaths().programDirectory);
    QByteArray target;
    const TThesaurusStatus status = lookup.LookupThesaurus(TrimIndexText(query), target);
    // Only an unreadable file is an error. The remaining statuses other than Found, a missing
    // tezaurus.idx among them, end in status 1.
    if (status == TThesaurusStatus::Unreadable)
        throw EToolError(TMakeTesaurusFind::MessageFor(status), kError);
    if (status != TThesaurusStatus::Found)
        return kNothing;
    WriteStandardOutput(utf8(target) + '\n');
    return 0;
}

int RunPagesCommand(const QStringList& args)
{
    const auto parsed =
        arguments(args, kPagesHelp, {QStringLiteral("--box")}, {QStringLiteral("--index"), QStringLiteral("--all")});
    if (!parsed)
        return 0;
    expectPositional(*parsed, 1, 1, "pages");
    const bool index = parsed->has("--index");
    // These options affect only the index scan, so they are refused without --index instead of
    // being ignored silently.
    if (!index && (parsed->values.contains(QStringLiteral("--box")) || parsed->has("--all")))
        throw EToolError(QStringLiteral("pages: --box and --all go with --index"), kError);
    OpenBookFolder(parsed->positional[0], kError);
    const TProcessPaths& paths = ProcessPaths();
    QList<QByteArray> pages;
    if (!index) {
        pages = TPageLists::PageSearchList(paths.programDirectory, paths.baseDirectory);
    } else {
        // Stays empty without --box, so no page is left out on account of a find box.
        QList<QByteArray> excluded;
        if (parsed->values.contains(QStringLiteral("--box"))) {
            bool ok = false;
            const int number = parsed->values.value(QStringLiteral("--box")).toInt(&ok);
            if (!ok)
                throw EToolError(QStringLiteral("pages: --box needs a number"), kError);
            RInterface ui;
            // Any failure to open or parse the description becomes one error line with status 2.
            try {
                ui = TStructParser::fromFile(paths.programDirectory + "Struct.txt").parseAll();
            } catch (const std::exception& error) {
                throw EToolError(QStringLiteral("cannot read Struct.txt: %1").arg(QString::fromUtf8(error.what())), kError);
            }
            // Takes the first box with this number if several share it. The box is looked up even
            // when --all is given, so an unknown number fails either way.
            const auto box = std::find_if(ui.findBoxes.begin(), ui.findBoxes.end(),
                                          [number](const RFindTxt& b) { return b.number == number; });
            if (box == ui.findBoxes.end())
                throw EToolError(QStringLiteral("pages: no find box number %1 in Struct.txt").arg(number), kError);
            excluded = box->excludedFiles;
        }
        pages = TPageLists::IndexFallbackList(paths.programDirectory, paths.baseDirectory, excluded, parsed->has("--all"));
    }
    QByteArray out;
    for (const QByteArray& page : pages)
        if (!page.isEmpty())
            out += utf8(page) + '\n';
    // Empty paths were left out above, so a list holding nothing else also counts as no pages.
    if (out.isEmpty())
        return kNothing;
    WriteStandardOutput(out);
    return 0;
}

}  // namespace discbook
