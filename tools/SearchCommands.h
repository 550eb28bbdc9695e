#pragma once
#include <QStringList>

namespace discbook {

// The search subcommands of discbook-tool, the contract the reader's search is checked by.
// Each takes the arguments after its name and returns 0 when something was found, 1 when
// nothing was (with no output); a failure throws EToolError with status 2.

// find BOOK_DIR TEXT [--case]: the pages of the word index for TEXT as given, one
// "FILE<TAB>TITLE" line each in the order of files.idx.
int RunFindCommand(const QStringList& args);
// thesaurus BOOK_DIR [QUERY]: the target tezaurus.idx gives for the trimmed query.
int RunThesaurusCommand(const QStringList& args);
// pages BOOK_DIR [--index [--box N] [--all]]: the pages the page search, or the index
// search's page scan, walks, in their order.
int RunPagesCommand(const QStringList& args);

}  // namespace discbook
