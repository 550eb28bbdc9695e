#pragma once
#include <QStringList>

namespace discbook {

// discbook-tool print BOOK_DIR PAGE OUT.pdf [options]: a page of the book recorded and
// printed as the print preview prints it, into a PDF file at the fallback geometry.
int RunPrintCommand(const QStringList& args);

}  // namespace discbook
