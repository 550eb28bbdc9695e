#pragma once
#include <QColor>
#include <QWidget>

namespace discbook {

// A plain window of one colour, the place a clip plays in. The pointer moving over it is
// reported, so the skin's hover states can end.
class TColorWinControl : public QWidget {
    Q_OBJECT
public:
    TColorWinControl(QWidget* parent, const QRect& bounds, const QColor& color);
    Q_DISABLE_COPY(TColorWinControl)

    QColor Color() const { return m_color; }

signals:
    void pointerMoved();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const QColor m_color;
};

}  // namespace discbook
