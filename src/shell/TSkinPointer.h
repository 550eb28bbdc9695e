#pragma once
#include <QPoint>

#include "MyTypes.h"

namespace discbook {

struct TScreenSkin;
class TSkinHost;

// Hover, press and release of the current screen's buttons and switches: which picture
// each element shows, which fades run and which clicks become commands. Coordinates are
// window client pixels.
class TSkinPointer {
public:
    TSkinPointer(TSkinHost& host) : m_host(host) {}
    TSkinPointer(const TSkinPointer&) = delete;
    TSkinPointer& operator=(const TSkinPointer&) = delete;

    // The records and pictures of the screen being shown; both change with the screen.
    void setScreen(RScreen* screen, TScreenSkin* skin) { m_screen = screen; m_skin = skin; }

    // Pointer moved: hover states follow; (−1, −1) ends every hover.
    void FormMouseMove(QPoint point);
    // A press: buttons arm, switches toggle and dispatch, the bare background drags.
    void FormMouseDown(QPoint point, bool shift);
    // A release: an armed button under the pointer dispatches its command.
    void FormMouseUp(QPoint point);
    // Runs the press of a one-way switch at its corner, as the keyboard shortcuts do.
    void PressSwitchOne(int index);

    // A button reacts at all: its command is not empty and not suppressed.
    bool isEligible(const RBtn& button) const;
    template <typename Element>
    static bool contains(const Element& e, QPoint p)
    {
        return e.left < p.x() && p.x() < e.right && e.top < p.y() && p.y() < e.bottom;
    }

private:
    bool guardedByTree(const RSwthOne& sw) const;
    bool pressButton(QPoint point);
    bool pressSwitchOne(QPoint point, bool shift, bool* ended);
    bool pressSwitchGroup(QPoint point, bool shift);
    void moveButtons(QPoint point);
    bool moveSwitchesOne(QPoint point);
    void moveSwitchesGroup(QPoint point);
    bool toggleSwitchOne(int index, bool shift);

    TSkinHost& m_host;
    RScreen* m_screen = nullptr;
    TScreenSkin* m_skin = nullptr;
};

}  // namespace discbook
