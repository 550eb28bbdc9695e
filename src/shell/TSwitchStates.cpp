/*
 * Carries the up or down state of stored switches between the interface records and the settings
 * store. restore and save build their keys through the same two name functions from the positions
 * of screen and switch. Reordering screens or switches in the description therefore attaches saved
 * values to other switches.
 */
#include "TSwitchStates.h"

#include "MyTypes.h"
#include "foundation/TSettingsStore.h"

namespace discbook {

QByteArray TSwitchStates::oneName(int screenIndex, int switchIndex)
{
    // Screen 0, switch 3 gives "SwOne03".
    return "SwOne" + QByteArray::number(screenIndex) + QByteArray::number(switchIndex);
}

QByteArray TSwitchStates::groupName(int screenIndex, int switchIndex)
{
    return "SwGrp" + QByteArray::number(screenIndex) + QByteArray::number(switchIndex);
}

void TSwitchStates::restore(RInterface& ui, const TSettingsStore& store)
{
    for (size_t s = 0; s < ui.screens.size(); ++s) {
        auto& screen = ui.screens[s];
        for (size_t i = 0; i < screen.switchesOne.size(); ++i) {
            RSwthOne& sw = screen.switchesOne[i];
            // The hot mark is cleared before the stored test, so switches that are not stored lose
            // it too.
            sw.hot = false;
            if (sw.stored)
                if (const auto value = store.readBool(oneName(int(s), int(i))))
                    sw.isDown = *value;
        }
        for (size_t i = 0; i < screen.switchesGroup.size(); ++i) {
            RSwthGrp& sw = screen.switchesGroup[i];
            sw.hot = false;
            // The condition tests whether a value was read, not what it is: a saved false still
            // overrides a switch described as down.
            if (sw.stored)
                if (const auto value = store.readBool(groupName(int(s), int(i))))
                    sw.isDown = *value;
        }
    }
}

void TSwitchStates::save(const RInterface& ui, TSettingsStore& store)
{
    // Switches that are not stored are left out, so this call writes no key for them.
    QList<QPair<QByteArray, bool>> states;
    for (size_t s = 0; s < ui.screens.size(); ++s) {
        const auto& screen = ui.screens[s];
        for (size_t i = 0; i < screen.switchesOne.size(); ++i)
            if (screen.switchesOne[i].stored)
                states.append({oneName(int(s), int(i)), screen.switchesOne[i].isDown});
        for (size_t i = 0; i < screen.switchesGroup.size(); ++i)
            if (screen.switchesGroup[i].stored)
                states.append({groupName(int(s), int(i)), screen.switchesGroup[i].isDown});
    }
    // One write for all of them: teardown need not rewrite the file per switch.
    store.writeBools(states);
}

}  // namespace discbook
