#pragma once
#include <QByteArray>

#include "MyTypes.h"
#include "TCommandTable.h"

namespace discbook {

class TMainForm;

// The one entry point of every command of the book: buttons, switches, keys, popup items,
// page links and requests from other instances. It drops commands while the busy flag is
// set, plays the element's sound, and hands the command to the component that owns it.
// Commands whose owner is not part of the window do nothing.
class TCommandDispatcher {
public:
    explicit TCommandDispatcher(TMainForm& form) : m_form(form) {}
    TCommandDispatcher(const TCommandDispatcher&) = delete;
    TCommandDispatcher& operator=(const TCommandDispatcher&) = delete;

    void DispatchCommand(const QByteArray& command, const QByteArray& sound, int elementIndex,
                         ElementKind elementKind, bool silent);

private:
    void exitCommand(int elementIndex, ElementKind elementKind);
    void playElementSound(const QByteArray& sound, bool silent);
    void execute(CommandRow row, const QByteArray& command, int elementIndex, ElementKind elementKind);
    void screenCommand(const QByteArray& command, ElementKind kind, int index);
    void runCommand(const QByteArray& command);
    void minimizeCommand(int elementIndex, ElementKind elementKind);
    void switchTrees(bool off);
    void findNextCommand(const QByteArray& command);
    void bareNumber(const QByteArray& command, ElementKind kind, int index);

    TMainForm& m_form;
};

}  // namespace discbook
