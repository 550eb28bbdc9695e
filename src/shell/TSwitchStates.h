#pragma once
#include <QByteArray>

namespace discbook {

struct RInterface;
class TSettingsStore;

// The stored states of switches marked store=on: "SwOne" or "SwGrp" + screen index +
// switch index, both 0-based decimal without separator.
class TSwitchStates {
public:
    static QByteArray oneName(int screenIndex, int switchIndex);
    static QByteArray groupName(int screenIndex, int switchIndex);

    // Clears every switch's hot mark and sets stored switches from the store; a value that
    // cannot be read keeps the described state.
    static void restore(RInterface& ui, const TSettingsStore& store);
    // Writes the state of every stored switch of every screen, in one write of the store.
    static void save(const RInterface& ui, TSettingsStore& store);
};

}  // namespace discbook
