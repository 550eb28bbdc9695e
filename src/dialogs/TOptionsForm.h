#pragma once
#include <QDialog>

#include "TOptionValues.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

namespace discbook {

class TSettingsStore;

// The Options dialog ("Настройки"): the start clip and button sound switches, the
// interface variant, the player page and the slide show. Created once at start-up, it
// reads the values of the pages it shows; OK writes back what changed and hands the slide
// settings on at once; Cancel forgets the changes.
class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    // playListElements / imageElements: how many the book declares; each page is shown
    // only when its elements exist.
    TOptionsForm(QWidget* parent, TOptionValues& options, TSettingsStore& store, int playListElements,
                 int imageElements);
    ~TOptionsForm() override;
    Q_DISABLE_COPY(TOptionsForm)

    // The loader's enabling step: the start clip box when a start clip is declared, the
    // button sound box when some element names a sound.
    void EnableStartClipBox(bool enabled);
    void EnableButtonSoundBox(bool enabled);
    // The hidden background music box follows the music.
    void SetMusicBox(bool on);

    // "1 секунда", "3 секунды", "5 секунд".
    static QString PeriodLabel(int seconds);

    // The controls, for the window that shows the dialog and for tests.
    QCheckBox* StartClipBox() const { return m_clip; }
    QCheckBox* ButtonSoundBox() const { return m_wav; }
    QCheckBox* MusicBox() const { return m_music; }
    QCheckBox* SlideShowBox() const { return m_slideShow; }
    QSlider* PeriodSlider() const { return m_period; }
    QLabel* PeriodText() const { return m_periodLabel; }
    QAbstractButton* VariantButton(int variant) const;
    QAbstractButton* OrderButton(int order) const;
    QLineEdit* PlayListEdit(int index) const { return m_playListNames[index]; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    bool PlayerPageShown() const { return m_playerPage; }
    bool PicturesPageShown() const { return m_picturesPage; }
    QTabWidget* Pages() const { return m_pages; }

    void ButtonOKClick();
    void ButtonCancelClick();

signals:
    // The "Шрифт" button: the page font dialog.
    void fontRequested();
    // OK changed the slide show: on or off, the period in seconds, the order.
    void slideShowSwitched(bool on);
    void slidePeriodChanged(int seconds);
    void slideOrderChanged(int order);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildMainPage();
    QWidget* buildPlayerPage();
    QWidget* buildPicturesPage();
    void FormShow();
    // Flips the option and writes it when the box differs.
    void takeBox(QCheckBox* box, bool& option, const char* valueName);

    TOptionValues& m_options;
    TSettingsStore& m_store;
    const bool m_playerPage;
    const bool m_picturesPage;
    QTabWidget* m_pages = nullptr;
    QCheckBox* m_clip = nullptr;
    QCheckBox* m_wav = nullptr;
    QCheckBox* m_music = nullptr;
    QCheckBox* m_animation = nullptr;
    QCheckBox* m_hint = nullptr;
    QButtonGroup* m_variants = nullptr;
    QCheckBox* m_autoStart = nullptr;
    QCheckBox* m_cyclic = nullptr;
    QLineEdit* m_playListNames[3] = {};
    QCheckBox* m_slideShow = nullptr;
    QSlider* m_period = nullptr;
    QLabel* m_periodLabel = nullptr;
    QButtonGroup* m_order = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

}  // namespace discbook
