#pragma once
#include <QWidget>

namespace discbook {

// The sixteen standard colours in four rows of four. A click on a cell, or Space on the
// selected one (Enter stays the dialog's), makes it the foreground colour and shows its
// marker; the arrow keys move the selection. Only the reader's choice emits changed.
class TColorGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr int kRows = 4;
    static constexpr int kCellCount = kColumns * kRows;

    explicit TColorGrid(QWidget* parent = nullptr);
    Q_DISABLE_COPY(TColorGrid)

    // The platform colour value of a cell (0 … kCellCount − 1).
    static quint32 CellColor(int index);

    // The cell with the focus frame.
    int Selection() const { return m_selection; }
    void SetSelection(int index);
    int ForegroundIndex() const { return m_foreground; }
    quint32 ForegroundColor() const { return CellColor(m_foreground); }
    // Whether the foreground marker shows.
    bool ForegroundEnabled() const { return m_foregroundEnabled; }
    void SetForegroundEnabled(bool on);
    // The cell under a point of the widget, or −1.
    int CellAt(const QPoint& point) const;
    // The rectangle of a cell in widget coordinates.
    QRect CellRect(int index) const;

    QSize sizeHint() const override;

signals:
    // The reader chose a foreground cell.
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Choose(int index);

    int m_selection = 0;
    int m_foreground = 0;
    bool m_foregroundEnabled = false;
};

}  // namespace discbook
