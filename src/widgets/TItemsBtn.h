#pragma once
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include "model/MyTypes.h"

namespace discbook {

// What an item takes from its popup definition: the pictures of its three states (DOS
// paths, already expanded) and the caption fonts of the up and hover states.
struct RItemLook {
    QByteArray fileUp, fileMove, fileDown;
    QByteArray fontUp, fontMove;
    qint32 sizeUp = 0, sizeMove = 0;
    QByteArray styleUp, styleMove;  // searched for "bold", "italic", "underline", "strikeout"
    quint32 colorUp = 0, colorMove = 0;

    // Entry index of each picture list, the first entry when the list is shorter.
    static RItemLook ForIndex(const RPopupData& definition, int index);
};

// One item of a popup window: three pictures with the caption drawn on them. It has no
// window of its own; the popup window places, paints and hit-tests it.
class TItemsBtn {
public:
    TItemsBtn() = default;
    TItemsBtn(const TItemsBtn&) = delete;
    TItemsBtn& operator=(const TItemsBtn&) = delete;

    // The font of a caption state: points at 96 dpi, style from the style words.
    static QFont CaptionFont(const QByteArray& name, int size, const QByteArray& style);

    bool Shown() const { return m_shown; }
    // Changes the flag; hiding also clears LaidOut, Hover and Pressed. True when it changed
    // (the window must lay out again).
    bool SetShown(bool shown);
    bool Hover() const { return m_hover; }
    void SetHover(bool hover) { m_hover = hover; }
    bool Pressed() const { return m_pressed; }
    void SetPressed(bool pressed) { m_pressed = pressed; }
    bool LaidOut() const { return m_laidOut; }
    void SetLaidOut(bool laidOut) { m_laidOut = laidOut; }

    const QByteArray& Command() const { return m_command; }
    void SetCommand(const QByteArray& command) { m_command = command; }
    const QByteArray& Caption() const { return m_caption; }
    const QByteArray& Hint() const { return m_hint; }
    // The text drawn on the pictures: the caption, shortened with "..." when it is too wide.
    const QString& ShownCaption() const { return m_shownCaption; }
    void ClearHint() { m_hint.clear(); }
    const RItemLook& Look() const { return m_look; }
    void SetLook(const RItemLook& look) { m_look = look; }

    // Bounds in the window; the size is the up picture's.
    const QRect& Bounds() const { return m_bounds; }
    void MoveTo(QPoint topLeft) { m_bounds.moveTopLeft(topLeft); }
    // Strictly inside the bounds, edges excluded.
    bool StrictlyContains(QPoint point) const;

    // Loads the three pictures afresh (a missing one stays empty and leaves the size).
    void LoadItemSkin();
    // A different text: fresh pictures, the caption drawn on each (shortened to its box) and
    // the hint set when the whole caption may not show. False when the text is the same.
    bool SetCaption(const QByteArray& caption);
    // Forgets the caption without drawing (the pictures keep what is on them).
    void ClearCaption()
    {
        m_caption.clear();
        m_shownCaption.clear();
    }
    // Takes over the next item's command, look, pressed mark and caption, as a deletion
    // shifts the items; loses LaidOut.
    void TakeOver(const TItemsBtn& next);

    // The picture of the current state: pressed, else hover, else up.
    const QImage& Picture() const;
    const QImage& PictureUp() const { return m_up; }
    const QImage& PictureMove() const { return m_move; }
    const QImage& PictureDown() const { return m_down; }

private:
    static void DrawCaption(QImage& picture, const QString& text, const QRect& box, const QFont& font, quint32 color);

    bool m_shown = false;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_laidOut = false;
    QByteArray m_command;
    QByteArray m_caption;
    QByteArray m_hint;
    QString m_shownCaption;
    RItemLook m_look;
    QRect m_bounds;
    QImage m_up, m_move, m_down;
};

}  // namespace discbook
