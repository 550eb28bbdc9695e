/*
 * Composes a progress bar in an off-screen picture and copies it to a dialog on request. SetScreen
 * and SetDialog supply the state that PrepareBar needs; PrepareBar loads the bitmaps and sizes
 * m_picture. ResetBar and StepBar then copy columns into it through DrawColumns, which requests
 * the dialog update. m_barPos is in dialog coordinates while bitmap columns count from 0, so BarX
 * is subtracted between them.
 */
#include "TScaleBar.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <exception>

#include "foundation/ResourceStreams.h"
#include "foundation/TProcessPaths.h"

namespace discbook {

// The argument has been moved from by the time m_barPos is set, so the corner is read from
// m_layout, which is declared and therefore initialized earlier.
TScaleBar::TScaleBar(RScaleBarLayout layout, QObject* parent)
    : QObject(parent), m_layout(std::move(layout)), m_barPos(m_layout.corner.x())
{
}

TScaleBar::~TScaleBar() = default;

void TScaleBar::SetScreen(int screenIndex)
{
    m_screen = screenIndex;
}

void TScaleBar::SetDialog(QWidget* dialog)
{
    m_dialog = dialog;
}

QImage TScaleBar::LoadBitmap(const QByteArray& name)
{
    try {
        const auto stream = OpenResourceStream(ProcessPaths().programDirectory + name);
        QImage image;
        if (image.loadFromData(stream->bytes()))
            return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } catch (const std::exception&) {
    }
    return QImage();  // a missing bar is simply not seen
}

void TScaleBar::ReleaseBitmaps()
{
    m_emptyBitmap = QImage();
    m_fullBitmap = QImage();
    m_picture = QImage();
}

QRect TScaleBar::BarRect() const
{
    return QRect(m_layout.corner, m_picture.size());
}

void TScaleBar::PrepareBar()
{
    if (OnBarScreen()) {
        m_emptyBitmap = LoadBitmap(m_layout.emptyName);
        m_fullBitmap = LoadBitmap(m_layout.fullName);
        m_barRight = BarX() + m_emptyBitmap.width();
        m_barBottom = BarY() + m_emptyBitmap.height();
        // Room for both pictures, since nothing says they are of one size.
        const QSize size(std::max(m_emptyBitmap.width(), m_fullBitmap.width()),
                         std::max(m_emptyBitmap.height(), m_fullBitmap.height()));
        // A new QImage has uninitialized pixels, hence the fill. If neither bitmap loaded, the
        // size is 0 by 0 and the picture is null, which DrawColumns and Paint both skip.
        m_picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_picture.fill(Qt::transparent);
        if (m_dialog) {
            DrawColumns(m_fullBitmap, 0, m_fullBitmap.width());
            const int from = m_barPos - BarX();
            DrawColumns(m_emptyBitmap, from, m_emptyBitmap.width() - from);
            ResetBar();
        }
    } else {
        ReleaseBitmaps();
    }
    m_prevScreen = m_screen;
}

void TScaleBar::ResetBar()
{
    m_barPos = BarX();
    if (OnBarScreen())
        DrawColumns(m_emptyBitmap, 0, m_emptyBitmap.width());
}

void TScaleBar::StepBar()
{
    // With the corner at x 33 and m_barPos at 35, column 2 is filled. The position advances on
    // other screens too, where nothing is drawn.
    if (OnBarScreen())
        DrawColumns(m_fullBitmap, m_barPos - BarX(), 1);
    ++m_barPos;
}

void TScaleBar::DrawColumns(const QImage& bitmap, int sourceColumn, int columns)
{
    // Steps beyond the last column end here, as do draws from a bitmap that failed to load.
    if (bitmap.isNull() || m_picture.isNull() || columns <= 0 || sourceColumn < 0
        || sourceColumn >= bitmap.width())
        return;
    const QRect source(sourceColumn, 0, std::min(columns, bitmap.width() - sourceColumn),
                       bitmap.height());
    {
        QPainter painter(&m_picture);
        // Source mode replaces the old pixels, alpha included, instead of blending the new column
        // over them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(source.topLeft(), bitmap, source);
    }
    if (m_dialog)
        m_dialog->update(source.translated(m_layout.corner));
}

void TScaleBar::Paint(QPainter& painter) const
{
    if (!m_picture.isNull())
        painter.drawImage(m_layout.corner, m_picture);
}

}  // namespace discbook
