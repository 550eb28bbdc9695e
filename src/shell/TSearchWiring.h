#pragma once
#include "content/RFindHost.h"
#include "dialogs/RCoolDialogHost.h"

namespace discbook {

class TMainForm;

// What the skinned dialog and the find boxes get from the main window: its options and
// sounds, its keys, its components, and each other (the dialog's commands drive the
// search, the search shows its results in the dialog).
class TSearchWiring {
public:
    static RCoolDialogHost dialogHost(TMainForm& form);
    static RFindHost findHost(TMainForm& form);
    // A title of the results list was clicked: its page opens (on the manual screen when the
    // screen shown has no pane) and the text is selected in it.
    static void openFoundPage(TMainForm& form, int row);
};

}  // namespace discbook
