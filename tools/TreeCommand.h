#pragma once
#include <QStringList>

namespace discbook {

// tree FILE: the contents tree a tree description file gives, one item a line in UTF-8,
// indented by two spaces per depth, as "caption -> link". Takes the arguments after
// "tree", returns the exit status and throws EToolError for a failure worth one line.
int RunTreeCommand(const QStringList& args);

}  // namespace discbook
