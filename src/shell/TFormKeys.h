#pragma once

class QKeyEvent;

namespace discbook {

class TMainForm;

// The main window's keys, seen before its child controls get them.
class TFormKeys {
public:
    // True when the key was taken (it then goes no further).
    static bool FormKeyDown(TMainForm& form, const QKeyEvent& event);
    // Opens a help topic of the book's help file (the helpwin block).
    static void OpenHelpTopic(TMainForm& form, const char* topic);
    // Esc in the skinned window (also from the skinned dialog): while the dialog is shown a
    // running search stops, else the dialog closes; without the dialog every popup closes.
    static void EscapeInSkin(TMainForm& form);
    // F1 on the main window: the topic of the screen shown.
    static void OpenHelpForScreen(TMainForm& form);
};

}  // namespace discbook
