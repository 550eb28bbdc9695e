#pragma once
#include <QByteArray>
#include <vector>

#include "MyTypes.h"

namespace discbook {

// The records Dialog.txt describes. Texts keep their case except where the file's keys are
// read in small letters (align, go, style, wav, goup, godown); paths are relative to the
// program directory unless a command resolved them.

// A picture button of a dialog: the button record and how it moves when the dialog widens.
struct RDialogButton : RBtn {
    QByteArray align;  // "left", "middle", anything else: right
};

// One dialog: its background picture, its message line and its elements.
struct RDialog {
    QByteArray picture;
    bool hasText = false;
    RText text;  // vx, vy, vw, font, size, style, color; the shown text comes from the caller
    std::vector<RDialogButton> buttons;
    std::vector<RSwthOne> switchesOne;
    std::vector<RSwthGrp> switchesGroup;
};

// Every dialog of Dialog.txt by dialog index (the number in the file − 1).
struct RDialogSet {
    std::vector<RDialog> dialogs;

    // The dialog of an index, or nullptr.
    const RDialog* at(int index) const
    {
        return index >= 0 && size_t(index) < dialogs.size() ? &dialogs[size_t(index)] : nullptr;
    }
};

}  // namespace discbook
