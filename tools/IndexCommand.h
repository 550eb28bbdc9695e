#pragma once
#include <QStringList>

namespace discbook {

// index BOOK_DIR [--out DIR] [--exclude TEXT]... [--min-length N]: writes keywords.idx,
// index.idx and files.idx for the book's pages, from the text the reader's find sees in
// them. 0 when written, 1 when there was no page to index, a failure throws EToolError
// with status 2.
int RunIndexCommand(const QStringList& args);

}  // namespace discbook
