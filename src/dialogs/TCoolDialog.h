#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>
#include <vector>

#include "RCoolDialogHost.h"
#include "components/TWindowDrag.h"
#include "model/RDialogSet.h"

class QListWidget;

namespace discbook {

class TInputArea;
class TEffBtnCar;
class TEffCar;
class TSettingsStore;
struct RFoundPages;

// The skinned dialog: one frameless window above the main window that shows any dialog of
// Dialog.txt drawn from its pictures: the message dialogs (a text line, picture buttons)
// and the search dialog (index 1: the find boxes, its buttons and switches, the results
// list and the progress bar). It is shown without a modal loop.
class TCoolDialog : public QWidget {
    Q_OBJECT
public:
    // The index of the search dialog.
    static constexpr int kSearchDialog = 1;
    // The values ShowDialog returns and DialogResult holds.
    static constexpr int kShown = 1;
    static constexpr int kNotShown = 2;
    static constexpr int kResultYes = 6;
    static constexpr int kResultNo = 7;
    static constexpr int kResultOther = 2;
    // The results list and the search dialog's height without it.
    static constexpr QRect kResultsListRect{11, 127, 377, 112};
    static constexpr int kCollapsedHeight = 115;

    // dialogs: what Dialog.txt describes; store: where remembered switch states live (may be
    // nullptr). The stored states are read now; an absent value keeps the file's state.
    TCoolDialog(RDialogSet dialogs, TSettingsStore* store, RCoolDialogHost host, QWidget* parent = nullptr);
    ~TCoolDialog() override;
    Q_DISABLE_COPY(TCoolDialog)

    // Reads program directory + "Dialog.txt"; an empty set when there is none.
    static RDialogSet ReadDialogs(const QByteArray& programDirectory);

    // Shows dialog index with text (may be empty); showing again replaces the dialog.
    // kNotShown, with nothing shown, when the dialog's picture cannot be loaded.
    int ShowDialog(int index, const QString& text);
    // The results list under the find box: removed, and the dialog collapsed, for no pages.
    void ShowFoundPages(const RFoundPages& pages);
    // The tooltip of the search button (the first "findnext1" button, else the first
    // one-switch whose goup or godown is "findnext1").
    void SetFindButtonHint(const QString& text);
    // The commands of the dialog's elements and keys (see the command rules in the .cpp).
    void RunDialogCommand(const QByteArray& command, const QByteArray& sound);
    // The closing sequence; while a scan runs it stops the scan first and closes when the
    // scan has returned (SearchEnded).
    void CloseDialog();
    // A scan returned: a close asked for meanwhile happens now.
    void SearchEnded();

    // The search toggle: while the dialog is shown, clicks the one-switch whose goup or
    // godown is "findnext1" (any case) at its corner when its state equals on, which turns
    // it over and runs its command. Off starts a search, on ends it.
    void PressFindSwitch(bool on);

    // Pointer input in dialog coordinates, also from the elements' input areas.
    void DialogMouseMove(QPoint point);
    void DialogMouseDown(Qt::MouseButton button, QPoint point, Qt::KeyboardModifiers modifiers);
    void DialogMouseUp(Qt::MouseButton button, QPoint point);

    int CurrentDialog() const { return m_current; }
    int DialogResult() const { return m_result; }
    int FullHeight() const { return m_fullHeight; }
    int Widening() const { return m_widening; }
    bool Fading() const;
    bool ClosePending() const { return m_closePending; }
    const QImage& ComposedPicture() const { return m_composed; }
    QListWidget* ResultsList() const { return m_results; }
    const RDialogSet& Dialogs() const { return m_dialogs; }
    // Where a shown element stands now (a widened dialog moves its buttons).
    QRect ButtonRect(int index) const;
    QRect SwitchOneRect(int index) const;
    QRect SwitchGroupRect(int index) const;
    bool ButtonPressed(int index) const;

    // Value names of remembered switch states.
    static QByteArray SwitchOneValue(int dialogIndex, int switchIndex);
    static QByteArray SwitchGroupValue(int dialogIndex, int switchIndex);

signals:
    // The dialog closed with DialogResult().
    void dialogClosed(int result);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One element as shown: where it stands, its pictures, its input area and its fade.
    // Buttons use up, move and down; switches up (off), moveUp, moveDown and down (on).
    struct RShown {
        QRect rect;  // left, top, right and bottom edges of the element
        QImage up, move, down, moveUp, moveDown;
        TInputArea* control = nullptr;
        std::unique_ptr<TEffBtnCar> effect;
        bool hover = false;
        bool pressed = false;
        QByteArray command, sound;  // buttons: what the release runs
    };
    enum class Kind { Button, SwitchOne, SwitchGroup };

    RDialog* dialogRecord();
    void readStoredStates();
    void writeStoredStates();
    void buildElements(const RDialog& dialog, const QByteArray& programDirectory);
    RShown& addShown(std::vector<RShown>& list, QRect rect, const QByteArray& hint);
    void releaseElements();
    void placeButtons(const RDialog& dialog, int widening);
    void composeElements();
    void centreOverMainWindow();
    void teardown();
    bool takesCommand(const QByteArray& command) const;

    void fade(RShown& element, const QImage& from, const QImage& to);
    const QImage& switchPicture(const RShown& shown, bool on) const;
    bool pressSwitchOne(QPoint point, bool shift);
    bool pressSwitchGroup(QPoint point);
    void runSwitchCommand(const QByteArray& command, const QByteArray& sound, bool shift);
    void playSound(const QByteArray& sound);
    void showResultsList(const RFoundPages& pages);

    RDialogSet m_dialogs;
    TSettingsStore* m_store = nullptr;
    RCoolDialogHost m_host;
    int m_current = -1;
    int m_result = 0;
    int m_fullHeight = 0;
    int m_widening = 0;
    bool m_closePending = false;
    int m_showCount = 0;  // grows with every show and close: a command can tell it closed the dialog
    TWindowDrag m_drag;
    QImage m_composed;
    std::vector<RShown> m_buttons;
    std::vector<RShown> m_switchesOne;
    std::vector<RShown> m_switchesGroup;
    QListWidget* m_results = nullptr;
    TEffCar* m_windowFade = nullptr;
};

}  // namespace discbook
