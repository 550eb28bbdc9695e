/*
 * Turns a command string into a CommandRow by trying a fixed list of words from top to bottom.
 * match cuts off the head once and lets takes compare each row by that row's own rule; the index
 * of the first fit is the result.
 */
#include "TCommandTable.h"

#include "foundation/TCodePage.h"

namespace discbook {

namespace {

// The rows stand in the order of CommandRow, because an index here is cast straight to that enum.
// The words must be lower case, since HeadHasNoCase lowers the head but not the word.
constexpr RCommandWord kRows[] = {
    {"screen", CommandMatch::HeadHasNoCase},
    {"2d", CommandMatch::Whole},
    {"3d", CommandMatch::Whole},
    {"run", CommandMatch::Head},
    {"about", CommandMatch::Whole},
    {"minimize", CommandMatch::Whole},
    {"tree1", CommandMatch::Has},
    {"tree2", CommandMatch::Has},
    {"ontree", CommandMatch::Has},
    {"offtree", CommandMatch::Has},
    {"historyback", CommandMatch::Whole},
    {"historyforward", CommandMatch::Whole},
    {"showfavorite", CommandMatch::Whole},
    {"addtofavorite", CommandMatch::Whole},
    {"deletefromfavorite", CommandMatch::Whole},
    {"tesaurus", CommandMatch::Whole},
    {"contextmenu", CommandMatch::Has},
    {"back", CommandMatch::Whole},
    {"forward", CommandMatch::Whole},
    {"html", CommandMatch::HeadHas},
    {"copyhtml", CommandMatch::Whole},
    {"printhtml", CommandMatch::Whole},
    {"tophtml", CommandMatch::Whole},
    {"nextchapter", CommandMatch::Whole},
    {"prevchapter", CommandMatch::Whole},
    {"findnext", CommandMatch::Has},
    {"findtxtall", CommandMatch::Has},
    {"findtxtlimit", CommandMatch::Has},
    {"caseon", CommandMatch::Whole},
    {"caseoff", CommandMatch::Whole},
    {"bgsound", CommandMatch::Whole},
    {"standartwin", CommandMatch::Whole},
    {"options", CommandMatch::Whole},
    {"help", CommandMatch::Whole},
    {"unarc", CommandMatch::Whole},
    {"play", CommandMatch::Whole},
    {"stop", CommandMatch::Whole},
    {"pause", CommandMatch::Whole},
    {"stepforward", CommandMatch::Whole},
    {"stepback", CommandMatch::Whole},
    {"clip", CommandMatch::HeadHas},
    {"nextpic", CommandMatch::Whole},
    {"prevpic", CommandMatch::Whole},
    {"installfonts", CommandMatch::Whole},
};
// This checks the count but not the order, so a new word and its enumerator must go in at the same
// place, before None.
static_assert(sizeof(kRows) / sizeof(kRows[0]) == TCommandTable::kRowCount,
              "one command word per row");

bool takes(const RCommandWord& row, const QByteArray& command, const QByteArray& head)
{
    switch (row.match) {
    case CommandMatch::Whole:
        return command == row.word;
    case CommandMatch::Head:
        return head == row.word;
    case CommandMatch::HeadHas:
        return head.contains(row.word);
    case CommandMatch::HeadHasNoCase:
        return TCodePage::lowerAscii(head).contains(row.word);
    case CommandMatch::Has:
        return command.contains(row.word);
    }
    return false;
}

}  // namespace

// "run=a=b" gives "run". A command without "=" has an empty head, so a plain "run" does not fit
// the Run row.
QByteArray TCommandTable::head(const QByteArray& command)
{
    const int equals = command.indexOf('=');
    return equals < 0 ? QByteArray() : command.left(equals);
}

CommandRow TCommandTable::match(const QByteArray& command)
{
    const QByteArray commandHead = head(command);
    // Order decides when several rows fit: "run=tree1.exe" also contains "tree1", but Run stands
    // earlier and takes it.
    for (int i = 0; i < kRowCount; ++i)
        if (takes(kRows[i], command, commandHead))
            return CommandRow(i);
    return CommandRow::None;
}

// The argument must be a real row; None lies one past the end of the array.
const RCommandWord& TCommandTable::row(CommandRow row)
{
    return kRows[int(row)];
}

}  // namespace discbook
