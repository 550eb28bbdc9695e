#pragma once
#include "dialogs/RCoolDialogHost.h"

namespace discbook {

class TMainForm;

// What the skinned dialog gets from the main window: its options and sounds, its keys, and
// the search the dialog's commands drive.
class TSearchWiring {
public:
    static RCoolDialogHost dialogHost(TMainForm& form);
};

}  // namespace discbook
