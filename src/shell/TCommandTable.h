#pragma once
#include <QByteArray>

namespace discbook {

// The command words of the book in matching order. Whole: the command equals the word;
// Head: the text before the first "=" equals it; HeadHas: that text contains it; Has: the
// command contains it anywhere.
enum class CommandMatch { Whole, Head, HeadHas, HeadHasNoCase, Has };

enum class CommandRow {
    Screen, TwoD, ThreeD, Run, About, Minimize, Tree1, Tree2, OnTree, OffTree,
    HistoryBack, HistoryForward, ShowFavorite, AddToFavorite, DeleteFromFavorite, Tesaurus,
    ContextMenu, Back, Forward, Html, CopyHtml, PrintHtml, TopHtml, NextChapter, PrevChapter,
    FindNext, FindTxtAll, FindTxtLimit, CaseOn, CaseOff, BgSound, StandartWin, Options, Help,
    Unarc, Play, Stop, Pause, StepForward, StepBack, Clip, NextPic, PrevPic, InstallFonts,
    None,
};

struct RCommandWord {
    const char* word;
    CommandMatch match;
};

class TCommandTable {
public:
    static constexpr int kRowCount = int(CommandRow::None);
    // The first row that takes the command, or None.
    static CommandRow match(const QByteArray& command);
    // The text before the first "=", or empty when there is none.
    static QByteArray head(const QByteArray& command);
    static const RCommandWord& row(CommandRow row);
};

}  // namespace discbook
