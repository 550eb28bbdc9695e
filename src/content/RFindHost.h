#pragma once
#include <QByteArray>
#include <QPoint>
#include <QString>
#include <functional>

class QWidget;

namespace discbook {

class THtmlViewer;
class TScaleBar;
class TStatusLine;
struct RFoundPages;

// What the find boxes ask of the window around them. The main window (or the standard and
// thesaurus window modes) fills it; every member is optional: an unset query reads as
// nothing, an unset action does nothing.
struct RFindHost {
    // ---- the window
    // Where the boxes sit when there is no search dialog (standard and thesaurus windows).
    std::function<QWidget*()> mainWindow;
    std::function<int()> currentScreen;
    // The process runs a standard or thesaurus window: the boxes sit on the main window and
    // a search first tries the text behind a "~ " mark.
    std::function<bool()> standardWindow;
    // The case setting of the search ("caseon" / "caseoff").
    std::function<bool()> caseSensitive;
    // The main window's pointer handler: the boxes pass (−1, −1) so no skin element stays lit.
    std::function<void(const QPoint& position)> formMouseMove;
    // A warning box with one OK button (a missing or unreadable index file).
    std::function<void(const QString& text)> warning;

    // ---- pages
    // The current screen's viewer, or nullptr.
    std::function<THtmlViewer*()> currentViewer;
    // Shows a page found by a scan in the current viewer (its history entry when it has one).
    std::function<void(const QByteArray& path)> openPage;
    // The contents search: FindCaption of the first tree when it is shown, else the second.
    std::function<bool(const QByteArray& text)> findInContents;

    // ---- the skin's components
    std::function<TStatusLine*()> statusLine;
    std::function<TScaleBar*()> scaleBar;

    // ---- the search dialog
    std::function<bool()> searchDialogExists;
    // The dialog's search toggle (see TCoolDialog::PressFindSwitch).
    std::function<void(bool on)> pressFindSwitch;
    std::function<void(const QString& text)> setFindButtonHint;
    // The results list of the index search.
    std::function<void(const RFoundPages& pages)> showFoundPages;
};

}  // namespace discbook
