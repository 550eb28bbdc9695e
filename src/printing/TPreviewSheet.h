#pragma once
#include <QWidget>

namespace discbook {

class TPageRecorder;

// One sheet of the preview: a white panel that draws a recorded page with the whole
// physical page mapped onto it, and hands the pointer to the preview.
class TPreviewSheet : public QWidget {
    Q_OBJECT
public:
    TPreviewSheet(const TPageRecorder& recorder, QWidget* parent);

    // The page shown, from 0; -1 shows a blank sheet.
    void SetPage(int index);
    int Page() const { return m_page; }
    // The cursor over the sheet by its number (140 … 144, see TPreviewGlyphs).
    void SetCursorNumber(int number);
    int CursorNumber() const { return m_cursorNumber; }

signals:
    void pressed(Qt::MouseButton button, const QPoint& position);
    void moved(Qt::MouseButtons buttons, const QPoint& position);
    void released(Qt::MouseButton button, const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const TPageRecorder& m_recorder;
    int m_page = -1;
    int m_cursorNumber = 0;
};

}  // namespace discbook
