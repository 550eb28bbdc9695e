/*
 * Routes messages to a replaceable display function, with a modal Qt warning box as the fallback.
 */
#include "TBookMessages.h"

#include <QMessageBox>
#include <QWidget>
#include <utility>

namespace discbook {

TBookMessages::TBookMessages(QWidget* parent) : m_parent(parent) {}

void TBookMessages::SetSkinnedDialog(TSkinnedShow show) { m_skinned = std::move(show); }

void TBookMessages::SetCaption(const QString& caption) { m_caption = caption; }

void TBookMessages::Show(int dialogIndex, const QString& text) const
{
    // The emptiness test comes first: calling an empty std::function throws.
    if (m_skinned && m_skinned(dialogIndex, text))
        return;
    QMessageBox::warning(m_parent, m_caption, text);
}

}  // namespace discbook
