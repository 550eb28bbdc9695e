#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <vector>

#include "foundation/TSettingsStore.h"
#include "model/MyTypes.h"

class QLineEdit;
class QWidget;

namespace discbook {

// Borderless boxes on the skin in which the reader types a folder (where to unpack, where
// to copy). A box shows and takes native paths; the book gets them back as DOS paths. The
// texts are kept as the reader left them in the book's settings store as "PathInstall" n
// between runs.
class TPathInputBox : public QObject {
    Q_OBJECT
public:
    // One box per element, in declaration order, children of window and hidden until
    // ShowPathBoxes. A box starts with its stored text, else with the element's pathdef.
    TPathInputBox(const std::vector<RPathInput>& elements, QWidget* window, TSettingsStore store,
                  QObject* parent = nullptr);
    // Writes every box's text to the store.
    ~TPathInputBox() override;
    Q_DISABLE_COPY(TPathInputBox)

    // At every screen switch: the boxes of currentScreen shown, every other box hidden.
    void ShowPathBoxes(int currentScreen);
    // Hides (true) or shows again (false) the boxes of the current screen.
    void HidePathBoxes(bool hide);
    // The DOS path in the first box of the current screen, ending with a backslash; empty
    // when the screen has no box or its first box is empty.
    QByteArray CurrentPath() const;

    // Writes every box's text, as it stands, as "PathInstall" n; the destructor does it too.
    void SaveTexts();

    int Count() const { return int(m_edits.size()); }
    QLineEdit* PathEdit(int i) const;
    int PathScreen(int i) const { return m_screens[i]; }
    int PathPrevScreen() const { return m_prevScreen; }

    // The value name of box n in the store.
    static QByteArray ValueName(int n);
    // The native text a box shows for a DOS path (empty when its drive names nothing here).
    static QString NativeText(const QByteArray& dosPath);
    // The text a box shows for a stored text: as stored, but a folder stored in the book's
    // DOS form (by earlier versions) is shown as a native folder.
    static QString StoredText(const QByteArray& stored);
    // The DOS path of what a box holds ("~" is the home folder); empty for an empty box.
    static QByteArray DosPath(const QString& boxText);

signals:
    // The pointer moved over a box; the main window's hover logic gets (−1, −1) so that no
    // skin element stays lit under a box.
    void PointerMoved(QPoint point, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TSettingsStore m_store;
    QList<QPointer<QLineEdit>> m_edits;
    QList<int> m_screens;
    // The texts as last seen, so they are saved even when the window went first.
    QList<QString> m_texts;
    int m_prevScreen = -1;
};

}  // namespace discbook
