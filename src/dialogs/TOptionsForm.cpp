/*
 * Shows the program options in a tabbed dialog and writes the reader's changes back. The
 * constructor builds all three pages and loads the values of the visible ones into the shared
 * options object; FormShow copies that object into the controls when the dialog is shown. The
 * controls hold the pending edits until OK compares them with the options, updates options and
 * store, and emits signals for slide show changes. Boxes must be enabled before the dialog is
 * shown, because filling and saving both skip a disabled one.
 */
#include "TOptionsForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include "foundation/TCodePage.h"
#include "foundation/TSettingsStore.h"

namespace discbook {

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Button ids count up from 0 in caption order and are used directly as option values, so
// reordering the captions changes the meaning of stored numbers.
QButtonGroup* radioGroup(QGroupBox* box, const std::initializer_list<const char*>& captions)
{
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    int id = 0;
    for (const char* caption : captions) {
        auto* radio = new QRadioButton(text(caption), box);
        group->addButton(radio, id++);
        layout->addWidget(radio);
    }
    return group;
}

}  // namespace

// The options and the store are held by reference and must outlive the dialog. Building it can
// already write to the store, since loading a page's values saves the defaults of missing ones.
TOptionsForm::TOptionsForm(QWidget* parent, TOptionValues& options, TSettingsStore& store, int playListElements,
                           int imageElements)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      m_options(options),
      m_store(store),
      m_playerPage(playListElements > 0),
      m_picturesPage(imageElements > 0)
{
    setWindowTitle(text("Настройки"));
    resize(401, 277);
    m_pages = new QTabWidget(this);
    m_pages->addTab(buildMainPage(), text("Основные"));
    // The optional pages are built even when their tabs stay hidden, because FormShow fills their
    // controls without checking. The tab indexes 1 and 2 below depend on this order.
    m_pages->addTab(buildPlayerPage(), text("Проигрыватель"));
    m_pages->addTab(buildPicturesPage(), text("Картинки"));
    m_pages->setTabVisible(1, m_playerPage);
    m_pages->setTabVisible(2, m_picturesPage);
    m_pages->setCurrentIndex(0);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(text("Отмена"), this);
    connect(m_ok, &QPushButton::clicked, this, &TOptionsForm::ButtonOKClick);
    connect(m_cancel, &QPushButton::clicked, this, &TOptionsForm::ButtonCancelClick);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);

    // The pages that are shown read their values; the main page's booleans were read
    // with the other options at start-up.
    if (m_playerPage)
        m_options.loadPlayerValues(m_store);
    if (m_picturesPage)
        m_options.loadPictureValues(m_store);
}

TOptionsForm::~TOptionsForm() = default;

QWidget* TOptionsForm::buildMainPage()
{
    auto* page = new QWidget;
    auto* switches = new QGroupBox(page);
    auto* switchLayout = new QVBoxLayout(switches);
    m_clip = new QCheckBox(text("Клип при запуске"), switches);
    m_wav = new QCheckBox(text("Озвучка кнопок"), switches);
    m_music = new QCheckBox(text("Фоновая музыка"), switches);
    m_animation = new QCheckBox(text("Анимация окон"), switches);
    m_hint = new QCheckBox(text("Всплывающие подсказки"), switches);
    for (QCheckBox* box : {m_clip, m_wav, m_music, m_animation, m_hint})
        switchLayout->addWidget(box);
    // The start clip and button sound boxes stay disabled until the Enable methods release them.
    // The animation and hint boxes are only hidden: FormShow still sets them, but OK does not read
    // them.
    m_clip->setEnabled(false);
    m_clip->hide();
    m_wav->setEnabled(false);
    m_music->setEnabled(false);
    m_music->hide();
    m_animation->hide();
    m_hint->hide();
    auto* font = new QPushButton(text("Шрифт"), page);
    connect(font, &QPushButton::clicked, this, &TOptionsForm::fontRequested);

    auto* variants = new QGroupBox(text(" Вариант интерфейса "), page);
    m_variants = radioGroup(variants, {"Автоматический выбор", "800x600", "1024x768", "Произвольный"});
    // The group is exclusive, so one variant is checked from the start and remains so if FormShow
    // finds no button for the stored number.
    m_variants->button(0)->setChecked(true);

    auto* left = new QVBoxLayout;
    left->addWidget(switches);
    left->addWidget(font, 0, Qt::AlignLeft);
    left->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left);
    layout->addWidget(variants);
    return page;
}

QWidget* TOptionsForm::buildPlayerPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_autoStart = new QCheckBox(text("Автозапуск проигрывателя"), page);
    m_cyclic = new QCheckBox(text("Играть по замкнутому циклу"), page);
    m_autoStart->setChecked(true);
    m_cyclic->setChecked(true);
    layout->addWidget(m_autoStart);
    layout->addWidget(m_cyclic);
    const char* labels[3] = {"Название 1-го списка песен:", "Название 2-го списка песен:", "Название 3-го списка песен:"};
    for (int i = 0; i < 3; ++i) {
        layout->addWidget(new QLabel(text(labels[i]), page));
        m_playListNames[i] = new QLineEdit(page);
        layout->addWidget(m_playListNames[i]);
    }
    layout->addStretch();
    return page;
}

QWidget* TOptionsForm::buildPicturesPage()
{
    auto* page = new QWidget;
    m_slideShow = new QCheckBox(text("Включить Слайд-шоу"), page);
    m_period = new QSlider(Qt::Horizontal, page);
    // The range moves the slider from 0 to 1 before valueChanged is connected, so the label is
    // still empty after building; FormShow fills it.
    m_period->setRange(1, 10);
    m_period->setSingleStep(1);
    m_period->setPageStep(1);
    m_period->setTickInterval(1);
    m_period->setTickPosition(QSlider::TicksBothSides);
    m_periodLabel = new QLabel(page);
    m_periodLabel->setAlignment(Qt::AlignCenter);
    connect(m_period, &QSlider::valueChanged, this, [this](int seconds) { m_periodLabel->setText(PeriodLabel(seconds)); });
    auto* order = new QGroupBox(text(" Последовательность "), page);
    m_order = radioGroup(order, {"Прямая", "Обратная"});

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_slideShow);
    layout->addWidget(m_period);
    layout->addWidget(m_periodLabel);
    layout->addWidget(order);
    layout->addStretch();
    return page;
}

// Gives null for a number without a button, here anything outside 0 to 3.
QAbstractButton* TOptionsForm::VariantButton(int variant) const
{
    return m_variants->button(variant);
}

QAbstractButton* TOptionsForm::OrderButton(int order) const
{
    return m_order->button(order);
}

// Three word forms are enough for the slider's 1 to 10. A wider range needs a further rule, since
// Russian gives 21 the form of 1.
QString TOptionsForm::PeriodLabel(int seconds)
{
    const char* unit = seconds == 1 ? " секунда" : (seconds >= 2 && seconds <= 4 ? " секунды" : " секунд");
    return QString::number(seconds) + text(unit);
}

// Call this before the dialog is shown. A box enabled later has not been filled from the options,
// and OK would take its unchecked state as the reader's choice.
void TOptionsForm::EnableStartClipBox(bool enabled)
{
    // An enabled box is one the reader can use, so it shows.
    m_clip->setEnabled(enabled);
    m_clip->setVisible(enabled);
}

void TOptionsForm::EnableButtonSoundBox(bool enabled)
{
    m_wav->setEnabled(enabled);
}

// Changes the display only; no option is set and OK does not look at this box.
void TOptionsForm::SetMusicBox(bool on)
{
    m_music->setChecked(on);
}

// The controls are filled before the base class handles the event. For a 401x277 dialog on an
// available area of 1920x1080 at the origin, the centre (959, 539) less (200, 138) puts the corner
// at (759, 401).
void TOptionsForm::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
    // Centred on the screen, not on the window.
    if (const QScreen* shown = screen())
        move(shown->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// Refilling from the options is what drops the edits left in the controls by a cancelled session.
void TOptionsForm::FormShow()
{
    m_ok->setFocus();
    if (m_clip->isEnabled())
        m_clip->setChecked(m_options.clip);
    if (m_wav->isEnabled())
        m_wav->setChecked(m_options.wav);
    m_animation->setChecked(m_options.animation);
    m_hint->setChecked(m_options.hint);
    if (QAbstractButton* variant = m_variants->button(m_options.sizeInterface))
        variant->setChecked(true);
    m_autoStart->setChecked(m_options.autoStartPlayer);
    m_cyclic->setChecked(m_options.playingCyclic);
    for (int i = 0; i < 3; ++i)
        m_playListNames[i]->setText(TCodePage::toUnicode(m_options.playListNames[i]));
    m_slideShow->setChecked(m_options.runSlideShow);
    // The slider clamps to its range, so a stored 30 shows as 10.
    m_period->setValue(m_options.slideShowTime);
    // Set directly because valueChanged is not emitted when the slider already stands at the
    // value, as with a stored 1 on first show.
    m_periodLabel->setText(PeriodLabel(m_period->value()));
    // An unknown stored number checks nothing here, and this group has no initial choice, so
    // checkedId can still be -1 on OK.
    if (QAbstractButton* order = m_order->button(m_options.imageSequence))
        order->setChecked(true);
}

void TOptionsForm::takeBox(QCheckBox* box, bool& option, const char* valueName)
{
    // A disabled box never showed the option, so it says nothing about it.
    if (!box->isEnabled() || box->isChecked() == option)
        return;
    // The box is known to differ at this point, so flipping the option makes it equal to the box.
    option = !option;
    m_store.writeBool(valueName, option);
}

void TOptionsForm::ButtonOKClick()
{
    // The dialog leaves the screen before the store is written and the connected slots run; accept
    // then sets the result.
    hide();
    takeBox(m_clip, m_options.clip, TOptionValues::kClip);
    takeBox(m_wav, m_options.wav, TOptionValues::kWav);
    // checkedId is -1 when nothing is checked, which becomes 0, the automatic variant. Unlike the
    // other options, this one is written on every OK.
    m_options.sizeInterface = qMax(0, m_variants->checkedId());
    m_store.writeInteger(TOptionValues::kSizeInterface, m_options.sizeInterface);
    if (m_playerPage) {
        takeBox(m_autoStart, m_options.autoStartPlayer, TOptionValues::kAutoStartPlayer);
        takeBox(m_cyclic, m_options.playingCyclic, TOptionValues::kPlayingCyclic);
        for (int i = 0; i < 3; ++i) {
            // Names are compared as code page bytes, the form in which they are stored, so an
            // untouched name causes no write.
            const QByteArray name = TCodePage::fromUnicode(m_playListNames[i]->text());
            if (name != m_options.playListNames[i]) {
                m_options.playListNames[i] = name;
                m_store.writeString(TOptionValues::kPlayListNames[i], name);
            }
        }
    }
    if (m_picturesPage) {
        // The difference is tested here as well because takeBox does not report whether it changed
        // anything, and the signal must go out only on a change.
        if (m_slideShow->isChecked() != m_options.runSlideShow) {
            takeBox(m_slideShow, m_options.runSlideShow, TOptionValues::kRunSlideShow);
            emit slideShowSwitched(m_options.runSlideShow);
        }
        // A stored period that the slider clamped also counts as changed: 30 shown as 10 is saved
        // as 10 and announced.
        if (m_period->value() != m_options.slideShowTime) {
            m_options.slideShowTime = m_period->value();
            m_store.writeInteger(TOptionValues::kSlideShowTime, m_options.slideShowTime);
            emit slidePeriodChanged(m_options.slideShowTime);
        }
        const int order = m_order->checkedId();
        // With no order checked, the stored number is kept as it is.
        if (order >= 0 && order != m_options.imageSequence) {
            m_options.imageSequence = order;
            m_store.writeInteger(TOptionValues::kImageSequence, order);
            emit slideOrderChanged(order);
        }
    }
    accept();
}

// Nothing needs undoing, since edits reach the options only through OK.
void TOptionsForm::ButtonCancelClick()
{
    reject();
}

}  // namespace discbook
