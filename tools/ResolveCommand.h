#pragma once
#include <QStringList>

namespace discbook {

// resolve BOOK_DIR TEXT: TEXT as the book's description files would have it resolved
// (the "<cd>" macro or a path relative to the program directory), printed as a DOS path
// in UTF-8. Returns the exit status; throws EToolError on bad arguments.
int RunResolveCommand(const QStringList& args);

}  // namespace discbook
