#pragma once
#include <QByteArray>
#include <QString>

namespace discbook {

class TMainForm;
struct RInterface;

// The thesaurus window: a second process of the reader started with "/t" that shows one
// thesaurus page in a small window described by Tesaurus.txt. One runs per book; the main
// window opens it, or hands the running one a page through the instance bus (code 0).
class TThesaurusWindow {
public:
    // The caption, application title and settings name of every thesaurus window.
    static QByteArray Caption();
    // What the thesaurus window of one book answers to on the bus and locks its single
    // instance with: the caption and a digest of the book folder, so two books side by side
    // each reach their own thesaurus.
    static QByteArray Address(const QString& bookFolder);

    enum class TOpened { Nothing, SentToRunning, Started };
    // The main window's "tesaurus" command and Shift+T: the page tezaurus.idx gives for the
    // trimmed query goes to the running thesaurus window, or a new one starts on it. A
    // failing lookup opens nothing.
    static TOpened OpenThesaurus(TMainForm& form, const QByteArray& query);

    // Start-up of a process in thesaurus mode: Tesaurus.txt read, the single instance
    // taken (a second start hands its page to the running window and ends), the window
    // built and shown. −1 when the window runs, else the exit code.
    static int Enter(TMainForm& form);
    // The description of the window: Tesaurus.txt read with its keywords, or a bare one
    // screen interface when the file is missing (described then false).
    static RInterface ReadDescription(const QByteArray& programDirectory, bool& described);

    TThesaurusWindow() = delete;
};

}  // namespace discbook
