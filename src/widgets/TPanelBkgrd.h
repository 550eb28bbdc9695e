#pragma once
#include <QColor>
#include <QWidget>

namespace discbook {

// The panel of the manual screen that holds the contents tree and the page side by side:
// white, borderless, at a place the skin's design fixes, with one splitter bar between the
// tree and the page that the reader can drag.
class TPanelBkgrd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLeft = 33, kTop = 90, kWidth = 673, kHeight = 421;
    static constexpr int kSplitterWidth = 4;

    TPanelBkgrd(QWidget* window, QColor splitterColor);
    Q_DISABLE_COPY(TPanelBkgrd)

    QWidget* Splitter() const { return m_splitter; }
    // Shows or places the splitter bar (left edge in panel coordinates).
    void ShowSplitter(bool shown);
    void MoveSplitter(int left);

signals:
    // The reader dragged the bar to a new left edge.
    void splitterMoved(int left);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_splitter;
    int m_dragOffset = 0;
};

}  // namespace discbook
