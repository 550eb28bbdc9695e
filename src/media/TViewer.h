#pragma once
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QLabel;
class QWidget;

namespace discbook {

// One picture in a plain window. A picture larger than the screen's work area fills the
// work area and can be dragged with the hand cursor.
class TViewer : public QObject {
    Q_OBJECT
public:
    // host: the owning window; toolbarHeight: what the window shows above the picture.
    TViewer(QWidget* host, int toolbarHeight = 0);
    ~TViewer() override;
    Q_DISABLE_COPY(TViewer)

    // Loads the picture from a DOS path and sizes the owning window. False when it is not
    // a picture; the window then stays as it was.
    bool ShowPicture(const QByteArray& dosPath);

    bool Draggable() const { return m_draggable; }
    QWidget* Panel() const;
    QLabel* PictureControl() const { return m_picture; }
    QSize PictureSize() const { return m_pictureSize; }
    // The work area pictures are measured against; the screen's by default.
    void SetWorkArea(const QRect& area) { m_workArea = area; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(QPoint pointer);
    QRect workArea() const;

    QWidget* m_host;
    QWidget* m_panel = nullptr;
    QLabel* m_picture = nullptr;
    int m_toolbarHeight;
    QPoint m_dragStart;
    bool m_draggable = false;
    bool m_dragging = false;
    QSize m_pictureSize;
    QRect m_workArea;
};

}  // namespace discbook
