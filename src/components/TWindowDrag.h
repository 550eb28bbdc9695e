#pragma once
#include <QPoint>
#include <Qt>

class QWidget;

namespace discbook {

// Moving a borderless window with the pointer: the window system's own move where it
// offers one (it moves with the left button only), else by hand while the button that
// started it stays down.
class TWindowDrag {
public:
    // Starts the move at the pointer's position, with the button pressed.
    void Start(QWidget& window, Qt::MouseButton button = Qt::LeftButton);
    // A pointer move: while moving by hand the window follows; true when it did (the move
    // is the drag's, not the skin's).
    bool Follow(QWidget& window);
    // A release: true when a move by hand was running (it ends when its own button is
    // released).
    bool End(Qt::MouseButton button = Qt::LeftButton);

private:
    bool m_manual = false;
    Qt::MouseButton m_button = Qt::LeftButton;
    QPoint m_offset;
};

}  // namespace discbook
