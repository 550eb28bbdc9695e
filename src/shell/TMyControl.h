#pragma once
#include "components/TInputArea.h"

namespace discbook {

class TMainForm;

// The input area of a main window element: its pointer events go to the main window's
// handlers in window coordinates.
class TMyControl : public TInputArea {
    Q_OBJECT
public:
    TMyControl(TMainForm* form, const QRect& rect, const QString& hint);
    Q_DISABLE_COPY(TMyControl)
};

}  // namespace discbook
