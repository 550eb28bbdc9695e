#pragma once
#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QUrl>
#include <functional>
#include <vector>

#include "model/TAboutFile.h"

namespace discbook {

class TEffBtnCar;
class TEffCar;

// What the About box needs of the program around it; every member is optional.
struct RAboutHost {
    QByteArray programDirectory;  // DOS, with a trailing backslash
    // A picture of the book (container or disk); null when missing.
    std::function<QImage(const QByteArray& dosPath)> loadPicture;
    // Plays a sound of the book without waiting for it.
    std::function<void(const QByteArray& dosPath)> playSound;
    // The Options values "Wav" (button sounds) and "Hint" (button hints).
    std::function<bool()> wavOption;
    std::function<bool()> hintOption;
    // Opens an address with the desktop's program for it; unset: QDesktopServices.
    std::function<void(const QUrl& url)> openUrl;
};

// The About box: a borderless window drawn from About.txt (a background picture, an
// outline, picture buttons that fade to their hover pictures, texts, and texts that are
// links to a web or mail address), centred on the screen, faded in over the desktop. Any
// of its buttons, Escape or Enter close it; a press elsewhere drags it.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(const RAbout& about, RAboutHost host, QWidget* parent = nullptr);
    ~TAboutForm() override;
    Q_DISABLE_COPY(TAboutForm)

    // The buttons as the box uses them: rectangles in window coordinates, links included.
    const std::vector<RAboutButton>& Buttons() const { return m_buttons; }
    // The composed background: picture, buttons' normal pictures, texts.
    const QImage& Background() const { return m_background; }
    bool Hovered(int button) const { return m_state[size_t(button)].hovered; }
    const TEffCar& WindowFade() const { return *m_fade; }
    const TEffBtnCar& ButtonFade(int button) const { return *m_state[size_t(button)].fade; }

    // The pointer handlers in window coordinates (the buttons' input areas forward here).
    void FormMouseMove(QPoint point);
    void FormMouseDown(QPoint point);

    // Whether an address may be opened from the box: web and mail addresses only.
    static bool IsOpenableLink(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RButtonState {
        QImage normal, hover;
        QWidget* control = nullptr;
        TEffBtnCar* fade = nullptr;
        bool hovered = false;
        bool handShown = false;
    };

    void loadButtons(const RAbout& about);
    void drawTexts(const RAbout& about);
    void placeOnScreen();
    bool inside(const RAboutButton& button, QPoint point) const;
    void press(int index);
    void resetPointerState();

    RAboutHost m_host;
    QImage m_background;
    std::vector<RAboutButton> m_buttons;
    std::vector<RButtonState> m_state;
    TEffCar* m_fade = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

}  // namespace discbook
