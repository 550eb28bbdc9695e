/*
 * Turns mouse points into hover, press and down states of the current screen's elements and asks
 * the host to fade, repaint or dispatch for them. A move updates hover, a press arms a button or
 * changes a switch, and a release fires an armed button. Buttons keep their flags in the skin,
 * while switches keep isDown and hot in the screen records, so both must be set as a pair whose
 * lists match index by index. A dispatch may replace the records, so its arguments are copied
 * before the call.
 */
#include "TSkinPointer.h"

#include "TScreenSkin.h"
#include "TSkinHost.h"
#include "foundation/TCodePage.h"

namespace discbook {

namespace {

bool isTreeTwoCommand(const QByteArray& command)
{
    return TCodePage::equalsAsciiNoCase(command, "tree2");
}

// Button commands after which the hover picture is not put back on release: they replace
// the screen or end the program.
bool keepsPictureAfterRelease(const QByteArray& command, bool dialogExists)
{
    // The two startsWith tests are case-sensitive prefixes, whereas "1" must be the whole command.
    return command.startsWith("screen2") || command == "1" || command.startsWith("exit")
        || (dialogExists && TCodePage::equalsAsciiNoCase(command, "findnext1"));
}

}  // namespace

bool TSkinPointer::isEligible(const RBtn& button) const
{
    return !button.command.isEmpty() && !m_host.isCommandSuppressed(button.command);
}

// One matching command is enough, so the guard holds whether the switch is up or down.
bool TSkinPointer::guardedByTree(const RSwthOne& sw) const
{
    return m_host.treeGuardActive()
        && (isTreeTwoCommand(sw.commandUp) || isTreeTwoCommand(sw.commandDown));
}

void TSkinPointer::FormMouseMove(QPoint point)
{
    if (!m_screen || !m_skin || m_host.modelViewCovers(point))
        return;
    moveButtons(point);
    if (!moveSwitchesOne(point))
        return;
    moveSwitchesGroup(point);
}

void TSkinPointer::moveButtons(QPoint point)
{
    for (size_t i = 0; i < m_screen->buttons.size() && i < m_skin->buttons.size(); ++i) {
        const RBtn& button = m_screen->buttons[i];
        TButtonSkin& skin = m_skin->buttons[i];
        if (!isEligible(button))
            continue;
        // The edges are outside: with left 10 and right 20, only x from 11 to 19 is a hit.
        const bool inside = contains(button, point);
        if (inside && !skin.hover) {
            m_host.fadeElement(ekButton, int(i), skin.up, skin.move);
            skin.hover = true;
        } else if (!inside && skin.hover) {
            m_host.fadeElement(ekButton, int(i), skin.move, skin.up);
            skin.hover = false;
            // Leaving disarms the button, so a release elsewhere, or after coming back, sends no
            // command.
            skin.pressed = false;
        }
    }
}

// False when the tree guard ended the event.
bool TSkinPointer::moveSwitchesOne(QPoint point)
{
    for (size_t i = 0; i < m_screen->switchesOne.size() && i < m_skin->switchesOne.size(); ++i) {
        RSwthOne& sw = m_screen->switchesOne[i];
        TSwitchSkin& skin = m_skin->switchesOne[i];
        const bool inside = contains(sw, point);
        if (inside && !sw.hot) {
            // Stopping here leaves the later switches and the group switches as they were;
            // switches earlier in the list are already updated.
            if (guardedByTree(sw))
                return false;
            if (sw.isDown)
                m_host.fadeElement(ekSwitchOne, int(i), skin.down, skin.moveDown);
            else
                m_host.fadeElement(ekSwitchOne, int(i), skin.up, skin.moveUp);
            sw.hot = true;
        } else if (!inside && sw.hot) {
            if (sw.isDown)
                m_host.fadeElement(ekSwitchOne, int(i), skin.moveDown, skin.down);
            else
                m_host.fadeElement(ekSwitchOne, int(i), skin.moveUp, skin.up);
            sw.hot = false;
        }
    }
    return true;
}

void TSkinPointer::moveSwitchesGroup(QPoint point)
{
    for (size_t i = 0; i < m_screen->switchesGroup.size() && i < m_skin->switchesGroup.size(); ++i) {
        RSwthGrp& sw = m_screen->switchesGroup[i];
        const bool inside = contains(sw, point);
        // Acts only on a change of hover. forcedDown ends with it, so the hover picture can show
        // again.
        if (inside != sw.hot) {
            sw.hot = inside;
            m_skin->switchesGroup[i].forcedDown = false;
            m_host.repaintElement(ekSwitchGroup, int(i));
        }
    }
}

void TSkinPointer::FormMouseDown(QPoint point, bool shift)
{
    if (!m_screen || !m_skin)
        return;
    m_host.closePopups();
    if (m_host.modelViewTakesPress(point))
        return;
    // The first element to take the press ends the event; the window drag is the last resort.
    if (pressButton(point))
        return;
    // pressSwitchOne returns false both for a miss and for a guarded switch. This flag tells them
    // apart, so a guarded press does not go on to the group switches or start a drag.
    bool ended = false;
    if (pressSwitchOne(point, shift, &ended) || ended)
        return;
    if (pressSwitchGroup(point, shift))
        return;
    m_host.startWindowDrag();
}

// Only arms the button and shows its down picture; the command waits for FormMouseUp.
bool TSkinPointer::pressButton(QPoint point)
{
    for (size_t i = 0; i < m_screen->buttons.size() && i < m_skin->buttons.size(); ++i) {
        const RBtn& button = m_screen->buttons[i];
        TButtonSkin& skin = m_skin->buttons[i];
        if (!isEligible(button) || !contains(button, point) || skin.pressed)
            continue;
        m_host.fadeElement(ekButton, int(i), skin.move, skin.down);
        skin.pressed = true;
        return true;
    }
    return false;
}

bool TSkinPointer::pressSwitchOne(QPoint point, bool shift, bool* ended)
{
    for (size_t i = 0; i < m_screen->switchesOne.size() && i < m_skin->switchesOne.size(); ++i) {
        if (!contains(m_screen->switchesOne[i], point))
            continue;
        if (guardedByTree(m_screen->switchesOne[i])) {
            *ended = true;
            return false;
        }
        return toggleSwitchOne(int(i), shift);
    }
    return false;
}

// Sends the command of the position being entered: a switch that is down goes up and sends
// commandUp. The state is flipped before the dispatch, since the records may be gone after it.
// With Shift the switch turns but no command is sent.
bool TSkinPointer::toggleSwitchOne(int index, bool shift)
{
    RSwthOne& sw = m_screen->switchesOne[size_t(index)];
    TSwitchSkin& skin = m_skin->switchesOne[size_t(index)];
    QByteArray command;
    if (sw.isDown) {
        m_host.fadeElement(ekSwitchOne, index, skin.moveDown, skin.moveUp);
        command = sw.commandUp;
        sw.isDown = false;
    } else {
        m_host.fadeElement(ekSwitchOne, index, skin.moveUp, skin.moveDown);
        command = sw.commandDown;
        sw.isDown = true;
    }
    if (!shift)
        m_host.dispatch(command, QByteArray(sw.sound), false, ekSwitchOne, index);
    return true;
}

bool TSkinPointer::pressSwitchGroup(QPoint point, bool shift)
{
    for (size_t i = 0; i < m_screen->switchesGroup.size() && i < m_skin->switchesGroup.size(); ++i) {
        RSwthGrp& sw = m_screen->switchesGroup[i];
        if (!contains(sw, point))
            continue;
        // The press is consumed, so a switch already down neither repeats its command nor starts a
        // drag.
        if (sw.isDown)
            return true;
        // Releases the other switches of the same group, so that only the pressed one stays down.
        // The loop covers records beyond the end of the skin list too, hence the size check
        // inside.
        for (size_t j = 0; j < m_screen->switchesGroup.size(); ++j) {
            RSwthGrp& other = m_screen->switchesGroup[j];
            if (j != i && other.group == sw.group && other.isDown) {
                other.isDown = false;
                if (j < m_skin->switchesGroup.size())
                    m_skin->switchesGroup[j].forcedDown = false;
                m_host.repaintElement(ekSwitchGroup, int(j));
            }
        }
        sw.isDown = true;
        // With Shift the plain down picture is shown even while the pointer is over it.
        m_skin->switchesGroup[i].forcedDown = shift;
        m_host.repaintElement(ekSwitchGroup, int(i));
        if (!shift) {
            const QByteArray command = sw.command;
            const QByteArray sound = sw.sound;
            m_host.dispatch(command, sound, false, ekSwitchGroup, int(i));
        }
        return true;
    }
    return false;
}

void TSkinPointer::FormMouseUp(QPoint point)
{
    if (!m_screen || !m_skin || m_host.modelViewCovers(point))
        return;
    // Compared after each dispatch to notice that the command has changed the screen.
    const int screenBefore = m_host.currentScreen();
    for (size_t i = 0; i < m_screen->buttons.size() && i < m_skin->buttons.size(); ++i) {
        const RBtn& button = m_screen->buttons[i];
        TButtonSkin& skin = m_skin->buttons[i];
        if (!isEligible(button) || !contains(button, point))
            continue;
        if (!skin.pressed) {
            m_host.repaintElement(ekButton, int(i));
            continue;
        }
        // Disarmed before the dispatch, because the skin entry may not outlive it.
        skin.pressed = false;
        // The records may be replaced by the dispatch: take copies first.
        const QByteArray command = button.command;
        const QByteArray sound = button.sound;
        if (command.startsWith("screen2"))
            m_host.freezePlayingModelView();
        if (!keepsPictureAfterRelease(command, m_host.skinnedDialogExists()))
            m_host.repaintElement(ekButton, int(i));
        m_host.dispatch(command, sound, false, ekButton, int(i));
        // On a new screen the remaining indexes would refer to other elements, so the release must
        // not be applied to them.
        if (m_host.currentScreen() != screenBefore || !m_screen)
            return;
    }
    for (size_t i = 0; i < m_screen->switchesGroup.size(); ++i) {
        RSwthGrp& sw = m_screen->switchesGroup[i];
        if (contains(sw, point)) {
            // Clearing hot makes moveSwitchesGroup see a change, so it sets hot again, drops
            // forcedDown and repaints. The plain down picture of a Shift press thus ends with the
            // release.
            sw.hot = false;
            moveSwitchesGroup(point);
        }
    }
}

void TSkinPointer::PressSwitchOne(int index)
{
    if (!m_screen || !m_skin || index < 0 || size_t(index) >= m_screen->switchesOne.size())
        return;
    const RSwthOne& sw = m_screen->switchesOne[size_t(index)];
    bool ended = false;
    // One pixel in from the corner is the nearest point that contains() accepts, as it excludes
    // the edges. The hit test runs again from the first switch, so an earlier one overlapping this
    // point would take the press, and the tree guard applies as for the mouse.
    pressSwitchOne(QPoint(sw.left + 1, sw.top + 1), false, &ended);
}

}  // namespace discbook
