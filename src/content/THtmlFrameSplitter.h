#pragma once
#include <QByteArray>
#include <QList>
#include <QSplitter>

#include "THtmlFrameSet.h"

namespace discbook {

// The widget of one <frameset>: its frames side by side or stacked, sized by the set's
// rows or cols every time the set itself is resized.
class THtmlFrameSplitter : public QSplitter {
    Q_OBJECT
public:
    // border: the set's own, or the one it takes from the set around it (−1: not written).
    THtmlFrameSplitter(const RFrameNode& set, int border, QWidget* parent = nullptr);
    THtmlFrameSplitter(const THtmlFrameSplitter&) = delete;
    THtmlFrameSplitter& operator=(const THtmlFrameSplitter&) = delete;

    // The frame this set fills when a frame's document was itself a frame set.
    const QByteArray& frameName() const { return m_frameName; }
    void setFrameName(const QByteArray& name) { m_frameName = name; }

    // Sizes the frames by the lengths for the current size.
    void applyLengths();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<RFrameLength> m_lengths;
    QByteArray m_frameName;
};

}  // namespace discbook
