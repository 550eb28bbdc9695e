#pragma once
#include <QLayout>
#include <QList>

namespace discbook {

// Lays its items out left to right and wraps onto another row where the width ends:
// the preview's tool bar, which wraps when the window is narrow.
class TFlowLayout : public QLayout {
public:
    explicit TFlowLayout(QWidget* parent = nullptr, int spacing = 1);
    ~TFlowLayout() override;
    TFlowLayout(const TFlowLayout&) = delete;
    TFlowLayout& operator=(const TFlowLayout&) = delete;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items (when apply is set) and returns the height they take.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
};

}  // namespace discbook
