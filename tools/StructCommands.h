#pragma once
#include <QString>
#include <QStringList>

#include "TStructParser.h"

namespace discbook {

// Shared by the commands that work on a whole book.
// The one argument BOOK_DIR in folder, or false when help was asked for (and written).
bool bookFolderArgument(const QStringList& args, const char* command, const char* help, QString& folder);
// The book's paths and container set up as the reader's start-up does, then its Struct.txt.
TStructParser openDescription(const QString& folder);

// The description subcommands of discbook-tool. Each takes the arguments after its name,
// returns the exit status and throws EToolError for a failure worth one line.

// struct BOOK_DIR: the parsed Struct.txt of the book as JSON (UTF-8): the header values,
// per screen every element record, and the flat lists, with the records' field names.
int RunStructCommand(const QStringList& args);
// lint BOOK_DIR: the problems of Struct.txt as "Struct.txt:LINE: message" lines; 1 when
// there is any, 0 when the description is clean.
int RunLintCommand(const QStringList& args);

}  // namespace discbook
