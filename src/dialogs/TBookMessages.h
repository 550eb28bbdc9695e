#pragma once
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace discbook {

// The program's messages to the reader. A message goes to the book's skinned message dialog
// when one can show it, else to a plain message box with the same text, so no message the
// reader must see vanishes. Dialog indexes: 0 a message with a text line, 2 no printer
// installed, 3 the default printer unavailable.
class TBookMessages {
public:
    // Shows dialog index with text; returns false when it could not be shown (no dialog
    // description, a missing picture).
    using TSkinnedShow = std::function<bool(int dialogIndex, const QString& text)>;

    explicit TBookMessages(QWidget* parent = nullptr);

    // The skinned dialog to try first; an empty function leaves only the plain box.
    void SetSkinnedDialog(TSkinnedShow show);
    // The caption of the plain box (the book title).
    void SetCaption(const QString& caption);

    // Shows the message: in the skinned dialog, else in a plain warning box with text.
    void Show(int dialogIndex, const QString& text) const;

private:
    QPointer<QWidget> m_parent;
    TSkinnedShow m_skinned;
    QString m_caption;
};

}  // namespace discbook
