#pragma once
#include <QPoint>

class QWidget;

namespace discbook {

// Moving a borderless window with the pointer: the window system's own move where it
// offers one, else by hand while the left button stays down.
class TWindowDrag {
public:
    // Starts the move at the pointer's position.
    void Start(QWidget& window);
    // A pointer move: while moving by hand the window follows; true when it did (the move
    // is the drag's, not the skin's).
    bool Follow(QWidget& window);
    // A release: true when it ended a move by hand.
    bool End();

private:
    bool m_manual = false;
    QPoint m_offset;
};

}  // namespace discbook
