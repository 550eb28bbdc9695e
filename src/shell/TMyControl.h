#pragma once
#include <QWidget>

namespace discbook {

class TMainForm;

// An invisible input area over one skin element: it shows the element's hint as its
// tooltip and hands its pointer events to the main window in window coordinates.
class TMyControl : public QWidget {
    Q_OBJECT
public:
    TMyControl(TMainForm* form, const QRect& rect, const QString& hint);
    Q_DISABLE_COPY(TMyControl)

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TMainForm* m_form;
};

}  // namespace discbook
