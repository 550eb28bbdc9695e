#pragma once
#include <QStringList>

namespace discbook {

// The container subcommands of discbook-tool. Each takes the arguments after its name,
// returns the exit status and throws EToolError for a failure worth one line.

// pack SRC_DIR OUT.dat: the folder tree packed into a container.
int RunPackCommand(const QStringList& args);
// list FILE.dat: the path of every file entry, one a line, in UTF-8.
int RunListCommand(const QStringList& args);
// cat FILE.dat PATH [--base PREFIX]: the unpacked bytes of one entry to standard output.
int RunCatCommand(const QStringList& args);
// unpack FILE.dat OUT_DIR: every listed file entry written under OUT_DIR, never outside it.
int RunUnpackCommand(const QStringList& args);

}  // namespace discbook
