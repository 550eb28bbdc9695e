/*
 * Keeps a set of line edits in step with a settings store and with the current screen. m_edits,
 * m_screens and m_texts are parallel lists, so one index gives a box, its screen and its last
 * text, and also forms its value name. Text goes from the store or the default path into the edit,
 * through textChanged into m_texts, and from there back to the store or, converted, out of
 * CurrentPath. ShowPathBoxes sets the m_prevScreen that HidePathBoxes and CurrentPath go by, so it
 * has to run before them.
 */
#include "TPathInputBox.h"

#include <QDir>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

#include "foundation/TCodePage.h"
#include "foundation/TDosPathSpace.h"

namespace discbook {

TPathInputBox::TPathInputBox(const std::vector<RPathInput>& elements, QWidget* window,
                             TSettingsStore store, QObject* parent)
    : QObject(parent), m_store(std::move(store))
{
    for (const RPathInput& element : elements) {
        const int n = int(m_edits.size());
        auto* edit = new QLineEdit(window);
        edit->setFrame(false);
        edit->hide();
        edit->setToolTip(TCodePage::toUnicode(element.hint));
        QFont font = edit->font();
        // setPixelSize needs a value above zero, so even a flat element gets 1; a box from top 100
        // to bottom 118 gets 17 pixels.
        font.setPixelSize(std::max(1, element.bottom - element.top - 1));
        edit->setFont(font);
        edit->setGeometry(element.left, element.top, element.right - element.left,
                          element.bottom - element.top);
        const std::optional<QByteArray> stored = m_store.readString(ValueName(n));
        edit->setText(stored && !stored->isEmpty() ? StoredText(*stored) : NativeText(element.defaultPath));
        edit->setMouseTracking(true);
        edit->installEventFilter(this);

        // The slot connected next writes m_texts[n], so that entry must exist first; the initial
        // text was set before the connection and has to be recorded by hand.
        m_texts.append(edit->text());
        connect(edit, &QLineEdit::textChanged, this, [this, n](const QString& text) { m_texts[n] = text; });
        m_edits.append(edit);
        m_screens.append(element.screenIndex);
    }
}

TPathInputBox::~TPathInputBox()
{
    SaveTexts();
}

QLineEdit* TPathInputBox::PathEdit(int i) const
{
    // The index must be in range; the result is null once the window has deleted the edit.
    return m_edits[i].data();
}

QByteArray TPathInputBox::ValueName(int n)
{
    return QByteArray("PathInstall") + QByteArray::number(n);
}

QString TPathInputBox::NativeText(const QByteArray& dosPath)
{
    // "~" stands for the home folder and is shown as written; DosPath reads it back.
    if (dosPath == "~" || dosPath.startsWith("~/") || dosPath.startsWith("~\\"))
        return QString::fromUtf8("~") + TCodePage::toUnicode(dosPath.mid(1)).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return TDosPathSpace::toNative(dosPath);
}

QString TPathInputBox::StoredText(const QByteArray& stored)
{
    // "C:\BOOK" passes this test, while "/home/me" and "C:BOOK" do not and are shown as stored.
    const bool dosForm = stored.size() >= 3 && stored[1] == ':' && stored[2] == '\\';
    return dosForm ? NativeText(stored) : TCodePage::toUnicode(stored);
}

QByteArray TPathInputBox::DosPath(const QString& boxText)
{
    QString native = boxText.trimmed();
    if (native.isEmpty())
        return QByteArray();
    if (native == QLatin1String("~") || native.startsWith(QLatin1String("~/")))
        native = QDir::homePath() + native.mid(1);
    return TDosPathSpace::fromNative(native);
}

void TPathInputBox::SaveTexts()
{
    // The list keeps its entries after the edits themselves are deleted, so this skips only an
    // object built without elements.
    if (m_edits.isEmpty())
        return;
    for (int n = 0; n < m_texts.size(); ++n)
        m_store.writeString(ValueName(n), TCodePage::fromUnicode(m_texts[n]));
}

void TPathInputBox::ShowPathBoxes(int currentScreen)
{
    // A box is seen on its own screen only; a switch to the screen already shown keeps its
    // boxes up.
    for (int i = 0; i < m_edits.size(); ++i) {
        if (!m_edits[i])
            continue;
        // Boxes start hidden, so besides showing the new ones only those of the screen being left
        // need a change.
        if (m_screens[i] == currentScreen)
            m_edits[i]->show();
        else if (m_screens[i] == m_prevScreen)
            m_edits[i]->hide();
    }
    m_prevScreen = currentScreen;
}

void TPathInputBox::HidePathBoxes(bool hide)
{
    for (int i = 0; i < m_edits.size(); ++i) {
        if (m_edits[i] && m_screens[i] == m_prevScreen)
            m_edits[i]->setVisible(!hide);
    }
}

QByteArray TPathInputBox::CurrentPath() const
{
    for (int i = 0; i < m_edits.size(); ++i) {
        if (m_screens[i] != m_prevScreen)
            continue;
        // Read from m_texts and not from the edit, which may already be gone. "C:\BOOK" gains a
        // final backslash, while an empty path stays empty so that the caller can tell it from a
        // folder.
        QByteArray path = DosPath(m_texts[i]);
        if (!path.isEmpty() && !path.endsWith('\\'))
            path += '\\';
        return path;
    }
    return QByteArray();
}

bool TPathInputBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        emit PointerMoved(QPoint(-1, -1), move->modifiers());
    }
    // The base class returns false, so the edit still handles the move itself.
    return QObject::eventFilter(watched, event);
}

}  // namespace discbook
