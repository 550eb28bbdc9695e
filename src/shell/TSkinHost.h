#pragma once
#include <QByteArray>
#include <QImage>
#include <QPoint>

#include "MyTypes.h"

namespace discbook {

// What the pointer logic asks of the window that shows the skin. The main window is the
// real host; tests drive the logic with a recording host.
class TSkinHost {
public:
    virtual ~TSkinHost() = default;

    // Cross-fade an element of the current screen from one picture to another.
    virtual void fadeElement(ElementKind kind, int index, const QImage& from, const QImage& to) = 0;
    // An element's picture changed without a fade: repaint its rectangle.
    virtual void repaintElement(ElementKind kind, int index) = 0;
    // Hand a command to the dispatcher.
    virtual void dispatch(const QByteArray& command, const QByteArray& sound, bool silent,
                          ElementKind kind, int index) = 0;
    // Start moving the window with the pointer.
    virtual void startWindowDrag() = 0;
    // Close every open popup window.
    virtual void closePopups() = 0;
    // The current screen index (a dispatch may change it).
    virtual int currentScreen() const = 0;
    // A button command that must not react now (search dialog or popup open).
    virtual bool isCommandSuppressed(const QByteArray& command) const = 0;
    // The first contents tree exists and is hidden, and the second is hidden or absent.
    virtual bool treeGuardActive() const = 0;
    // The skinned dialog exists (release of a "findnext1" button keeps its picture).
    virtual bool skinnedDialogExists() const = 0;
    // The model view is active here and covers the point: moves and releases there reach
    // no element.
    virtual bool modelViewCovers(QPoint) const { return false; }
    // The model view takes a press at the point (it pauses or resumes).
    virtual bool modelViewTakesPress(QPoint) { return false; }
    // A "screen2" button is released: a playing model view keeps its frame.
    virtual void freezePlayingModelView() {}
};

}  // namespace discbook
