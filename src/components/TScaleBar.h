#pragma once
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>

class QPainter;
class QWidget;

namespace discbook {

// Where the search progress bar sits and what it shows.
struct RScaleBarLayout {
    QByteArray emptyName = "status_up.bmp";
    QByteArray fullName = "status_dn.bmp";
    QPoint corner{33, 75};  // top-left in the dialog
    int screen = 1;         // the screen whose dialog searches
};

// The progress bar of the text search, drawn on the skinned dialog: an empty picture that
// fills one pixel column per searched page by taking that column from the full picture.
// The bar keeps its own picture of what it has drawn; the dialog paints it with Paint.
class TScaleBar : public QObject {
    Q_OBJECT
public:
    explicit TScaleBar(RScaleBarLayout layout = RScaleBarLayout(), QObject* parent = nullptr);
    ~TScaleBar() override;
    Q_DISABLE_COPY(TScaleBar)

    // The current screen, as the screen switch leaves it.
    void SetScreen(int screenIndex);
    // The skinned dialog's canvas while it exists (nullptr when it goes).
    void SetDialog(QWidget* dialog);

    // When the dialog opens in its search form: on the bar's screen loads both pictures from
    // the program directory and, with the dialog there, draws the bar empty; elsewhere
    // releases them.
    void PrepareBar();
    // A new search run: back to the first column, the bar drawn empty.
    void ResetBar();
    // One searched page: the next column filled. Not bounded: steps past the right edge
    // show nothing more.
    void StepBar();

    // Draws the bar as it stands; the dialog's paint handler calls it.
    void Paint(QPainter& painter) const;

    int BarPrevScreen() const { return m_prevScreen; }
    int BarScreen() const { return m_layout.screen; }
    int BarX() const { return m_layout.corner.x(); }
    int BarY() const { return m_layout.corner.y(); }
    int BarRight() const { return m_barRight; }
    int BarBottom() const { return m_barBottom; }
    int BarPos() const { return m_barPos; }
    bool HasBitmaps() const { return !m_emptyBitmap.isNull() || !m_fullBitmap.isNull(); }
    // The dialog area the bar's picture covers.
    QRect BarRect() const;

private:
    bool OnBarScreen() const { return m_screen == m_layout.screen; }
    static QImage LoadBitmap(const QByteArray& name);
    void ReleaseBitmaps();
    // Draws part of a bitmap into the bar's picture from the source column on, and asks the
    // dialog to repaint what changed.
    void DrawColumns(const QImage& bitmap, int sourceColumn, int columns);

    const RScaleBarLayout m_layout;
    int m_prevScreen = -1;
    int m_screen = -1;
    QImage m_emptyBitmap;
    QImage m_fullBitmap;
    QImage m_picture;  // what the bar has drawn so far, at the bar's corner
    int m_barRight = 0;
    int m_barBottom = 0;
    int m_barPos = 0;
    QPointer<QWidget> m_dialog;
};

}  // namespace discbook
