#pragma once
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <vector>

#include "model/MyTypes.h"

class QPainter;
class QWidget;

namespace discbook {

// The skin's text elements: single lines drawn straight onto the main window's background
// (or, for number 1000, onto the skinned dialog). The hosts paint; this class keeps the
// texts, their fonts and where each was drawn last, and asks the host to repaint.
class TTextMsg : public QObject {
    Q_OBJECT
public:
    // Which canvas a paint call draws: the main window or the skinned dialog.
    enum class Canvas { MainWindow, Dialog };

    // The number that puts an element on the skinned dialog.
    static constexpr int kDialogNumber = 1000;
    // SetText's index for every status line element.
    static constexpr int kStatusLineIndex = -1;

    // One entry per element, in declaration order; window is the main window's canvas.
    TTextMsg(const std::vector<RText>& texts, QWidget* window, QObject* parent = nullptr);
    ~TTextMsg() override;
    Q_DISABLE_COPY(TTextMsg)

    // The skinned dialog's canvas while it exists (nullptr when it goes).
    void SetDialog(QWidget* dialog);

    // Draws the texts of screenIndex that belong to canvas, and records their rectangles.
    // The host calls it from its paint handler after drawing its background.
    void PaintTexts(QPainter& painter, int screenIndex, Canvas canvas = Canvas::MainWindow);

    // index ≥ 0: the first element whose number is index; −1: every "statusline" element.
    // A changed text with redraw asks the element's canvas to repaint the old and the new
    // rectangle; the host's background covers the old text and PaintTexts draws the new.
    void SetText(const QString& text, int index, bool redraw);

    int Count() const { return int(m_slots.size()); }
    QString Text(int i) const { return m_slots[size_t(i)].text; }
    QFont Font(int i) const { return m_slots[size_t(i)].font; }
    QColor FontColor(int i) const { return m_slots[size_t(i)].color; }
    QRect TextRect(int i) const { return m_slots[size_t(i)].rect; }
    int TextScreen(int i) const { return m_slots[size_t(i)].screen; }
    int TextNumber(int i) const { return m_slots[size_t(i)].number; }
    QByteArray TextIdent(int i) const { return m_slots[size_t(i)].ident; }
    bool IsStatusLine(int i) const;

    // The font of an element: face, size in points, the styles named in lower case in style.
    static QFont FontFor(const RText& element);

private:
    struct Slot {
        QFont font;
        QColor color;
        QRect rect;
        QString text;
        int screen = 0;
        int number = 0;
        QByteArray ident;
    };

    void SetSlotText(Slot& slot, const QString& text, bool redraw);
    QWidget* CanvasOf(const Slot& slot) const;

    std::vector<Slot> m_slots;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_dialog;
};

}  // namespace discbook
