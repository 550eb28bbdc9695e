#pragma once
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QWidget>
#include <memory>
#include <vector>

#include "TItemsBtn.h"
#include "model/MyTypes.h"

class QVariantAnimation;

namespace discbook {

// One skinned menu: a background picture with a column of items, shown on top of
// everything without taking the focus. It reports what the reader picks; its owner runs it.
class TPopupWindow : public QWidget {
    Q_OBJECT
public:
    // The menu of one popup definition (index definitionIndex of its screen), hidden, sized
    // to its background picture (program directory + fnfon). mainWindow maps xfon / yfon.
    TPopupWindow(const RPopupData& definition, int definitionIndex, QWidget* mainWindow);
    ~TPopupWindow() override;
    Q_DISABLE_COPY(TPopupWindow)

    int DefinitionIndex() const { return m_definitionIndex; }
    int Type() const { return m_definition.type; }
    int PosX() const { return m_definition.backgroundX; }
    int PosY() const { return m_definition.backgroundY; }
    bool Shaped() const { return m_shaped; }
    // The outline of the definition's vertex points.
    const QPolygon& Outline() const { return m_outline; }

    // Exactly count fresh, hidden, uncaptioned items with the definition's look.
    void SetItemCount(int count);
    // Appends a shown item.
    void AddItem(const QByteArray& caption, const QByteArray& command);
    // An existing item's caption and command; an index that does not exist is ignored.
    void SetItem(const QByteArray& caption, const QByteArray& command, int index);
    // Shows or hides an existing item.
    void SetItemShown(bool shown, int index);
    // Removes an item, the later ones moving up one place; hides the menu when none is left.
    void DeleteItem(int index);

    int ItemCount() const { return int(m_items.size()); }
    const TItemsBtn& Item(int index) const { return *m_items[size_t(index)]; }
    bool AnyItemShown() const;

    bool DeleteMode() const { return m_deleteMode; }
    void SetDeleteMode(bool deleteMode) { m_deleteMode = deleteMode; }

    // Opens the menu at a screen point: xfon / yfon win over it, the window is kept on the
    // desktop, slides in on the manual screen (index 1) unless it was shown less than 250 ms
    // ago, and takes its outline on the main menu screen (index 0).
    void ShowAt(QPoint screenPoint, int screenIndex);
    // Closes the menu: clears the hover and pressed marks and the delete mode.
    void HidePopup();

    // The private copy of the background, stretched to the window's height.
    const QImage& Background() const { return m_background; }
    bool Sliding() const { return m_sliding; }
    // Milliseconds on a monotonic clock when the last show finished; 0 before the first.
    qint64 LastShown() const { return m_lastShown; }

signals:
    // An item was picked outside delete mode; the menu is already hidden.
    void ItemChosen(const QByteArray& command);
    // An item was removed in delete mode.
    void ItemDeleted(int index);
    // The pointer moved over the menu (screen coordinates).
    void PointerMoved(QPoint screenPoint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void LoadBackground();
    std::unique_ptr<TItemsBtn> NewItem(int index) const;
    void LayoutItems();
    void ItemClicked(QByteArray command, int index);  // a copy: deleting shifts the items
    void StartSlide(bool upwards);
    void ApplySlideStep(int revealed);
    void EndSlide();
    void RestoreMask();
    static qint64 Now();

    const RPopupData m_definition;
    const int m_definitionIndex;
    QWidget* const m_mainWindow;
    const QPolygon m_outline;
    const bool m_shaped;
    QImage m_background;
    std::vector<std::unique_ptr<TItemsBtn>> m_items;
    bool m_deleteMode = false;
    bool m_outlineSet = false;
    qint64 m_lastShown = 0;

    QVariantAnimation* m_slide = nullptr;
    bool m_sliding = false;
    bool m_slideUpwards = false;
    int m_revealed = 0;
};

}  // namespace discbook
