#pragma once
#include <QImage>
#include <QWidget>

class QVideoFrame;

namespace discbook {

// Draws video frames in an ordinary child widget, so the picture sits inside
// the shaped skin and shows in screenshots. Stretched: the frame fills the widget (an
// explicit destination rectangle); otherwise it is fitted inside with its proportions.
class TVideoView : public QWidget {
    Q_OBJECT
public:
    explicit TVideoView(QWidget* parent = nullptr);
    Q_DISABLE_COPY(TVideoView)

    // Shows a frame of the device's video sink.
    void showFrame(const QVideoFrame& frame);
    void setStretched(bool stretched);
    // Forgets the last frame.
    void clear();
    // The last frame received (null before the first).
    QImage lastFrame() const { return m_frame; }
    // Frames received since the last clear.
    int frameCount() const { return m_frames; }

signals:
    void frameShown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_frame;
    int m_frames = 0;
    bool m_stretched = false;
};

}  // namespace discbook
