#pragma once
#include <QWidget>
#include <functional>

namespace discbook {

// An invisible input area over one skin element: it shows the element's hint as its
// tooltip and hands its pointer events on in the owner's coordinates (a double click is a
// second press for the skin).
class TInputArea : public QWidget {
    Q_OBJECT
public:
    struct RSink {
        std::function<void(QPoint point, Qt::KeyboardModifiers modifiers)> move;
        std::function<void(Qt::MouseButton button, QPoint point, Qt::KeyboardModifiers modifiers)> press;
        std::function<void(Qt::MouseButton button, QPoint point, Qt::KeyboardModifiers modifiers)> release;
    };

    // rect in owner's coordinates.
    TInputArea(QWidget* owner, const QRect& rect, const QString& hint, RSink sink);
    Q_DISABLE_COPY(TInputArea)

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const RSink m_sink;
};

}  // namespace discbook
