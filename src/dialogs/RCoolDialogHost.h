#pragma once
#include <QByteArray>
#include <functional>

class QPainter;
class QWidget;

namespace discbook {

struct RFoundPages;

// What the skinned dialog asks of the program around it. The shell fills it; every member
// is optional: an unset query reads as false or nothing, an unset action does nothing.
struct RCoolDialogHost {
    // ---- the window and the options
    // The main window: the dialog stays above it and opens centred over it.
    std::function<QWidget*()> mainWindow;
    // The "Hint" and "Wav" options.
    std::function<bool()> hintsOn;
    std::function<bool()> soundsOn;
    // Plays a sound file (DOS path) without waiting.
    std::function<void(const QByteArray& path)> playSound;
    // Escape pressed in the dialog: the main window's key handler decides (stop a running
    // search, else close the dialog).
    std::function<void()> escapePressed;
    // The dialog has hidden: the main window's search button shows released again.
    std::function<void()> closed;

    // ---- the search (dialog index 1)
    // The search form was shown (true) or another dialog replaced it (false): the find
    // boxes take the dialog as their parent, or leave it; the progress bar is prepared.
    std::function<void(QWidget* dialog, bool searchForm)> searchFormShown;
    // The window fade hides (false) and shows (true) the find boxes with it.
    std::function<void(bool shown)> fadeVisibility;
    // Draws what other components put on the dialog (the progress bar, its texts).
    std::function<void(QPainter& painter)> paintExtras;
    // A scan is running; the dialog then takes only the stop and close commands.
    std::function<bool()> searchRunning;
    // "stopfindnext", closing: the search stops (SetIdle true) and the status line clears.
    std::function<void()> stopSearch;
    std::function<void()> clearStatus;
    // "findtxtall": index search; "findtxtcontents": contents search; "findtxtlimit": the
    // page search of the shown page only.
    std::function<void()> indexSearch;
    std::function<void()> contentsSearch;
    std::function<void()> limitedSearch;
    // The pages the last index search found (nullptr: none).
    std::function<const RFoundPages*()> foundPages;
    // "findnext" + box number.
    std::function<void(int boxNumber)> findNext;
    // The results list's row was clicked: open that found page and find the text in it.
    std::function<void(int row)> openFoundPage;
};

}  // namespace discbook
