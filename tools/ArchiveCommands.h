#pragma once
#include <QStringList>

namespace discbook {

// rar-list ARCHIVE: the entries of a RAR archive as the reader's listing shows them, one a
// line: the name as a DOS path, "folder" or "file", the size and the date as the listing
// writes them, separated by tabs. Entries the reader leaves out (names that would leave the
// folder, links, devices) are named on standard error and make the exit status 1.
int RunRarListCommand(const QStringList& args);

// rar-extract ARCHIVE OUT_DIR [ENTRY]: unpacks the archive (or only ENTRY) below OUT_DIR
// as the reader does; the reader's messages and the refused entries go to standard error
// and make the exit status 1.
int RunRarExtractCommand(const QStringList& args);

}  // namespace discbook
