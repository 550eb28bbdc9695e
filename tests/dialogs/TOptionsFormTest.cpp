// The Options dialog: what its creation reads and writes, what OK stores and hands on,
// what Cancel forgets, and the period's label.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>

#include "dialogs/TOptionsForm.h"
#include "foundation/TSettingsStore.h"

using namespace discbook;

namespace {

// Each test gets its own fixture and so a fresh folder, which keeps settings from leaking between
// tests. The store is opened on a path inside that folder, so `dir` has to stay declared before
// `store`: members are built in declaration order and destroyed in reverse.
class OptionsFormTest : public ::testing::Test {
protected:
    OptionsFormTest() : store(TSettingsStore::atFile(dir.filePath(QStringLiteral("book.json")))) {}

    // The options are read from the store just before the form is built, so a test sets up stored
    // values before calling this. The form works on the fixture's own `options`, which is why
    // tests can look there after OK; a second call reloads that same object.
    std::unique_ptr<TOptionsForm> make(int imageElements = 1)
    {
        options = TOptionValues::load(store);
        return std::make_unique<TOptionsForm>(nullptr, options, store, 0, imageElements);
    }

    QTemporaryDir dir;
    TSettingsStore store;
    TOptionValues options;
};

TEST_F(OptionsFormTest, TheFirstRunWritesEveryDefault)
{
    auto form = make();
    const std::pair<const char*, int> expected[] = {
        {"Clip", 1}, {"Wav", 1}, {"BGSound", 1}, {"Animation", 1}, {"Hint", 1}, {"DisableEffect", 0},
        {"RunSlideShow", 0}, {"SlideShowTime", 5}, {"ImageSequence", 0},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(store.readInteger(name), value) << name;
    EXPECT_TRUE(form->PicturesPageShown());
    EXPECT_FALSE(form->Pages()->isTabVisible(1));  // no play-list elements: no player page
    // With the player page hidden, its value is not written either, not even as a default.
    EXPECT_EQ(store.typeOf("AutoStartPlayer"), TSettingsStore::ValueType::Missing);
}

TEST_F(OptionsFormTest, WithoutImageElementsTheSlideValuesAreNeitherReadNorWritten)
{
    // 8 differs from the default 5, so both a written default and a stored slider value would show
    // up at the end.
    store.writeInteger("SlideShowTime", 8);
    auto form = make(0);
    EXPECT_FALSE(form->Pages()->isTabVisible(2));
    EXPECT_EQ(store.typeOf("RunSlideShow"), TSettingsStore::ValueType::Missing);
    form->show();
    // The slider accepts the 3, but OK must not carry it to the store while the book has no image
    // elements.
    form->PeriodSlider()->setValue(3);
    form->ButtonOKClick();
    EXPECT_EQ(store.readInteger("SlideShowTime"), 8);
}

TEST_F(OptionsFormTest, ThePeriodLabelAgreesWithItsNumber)
{
    // Russian has three forms here: one for 1, one for 2 to 4 and one from 5 on. The cases sit on
    // both sides of each change.
    const std::pair<int, const char*> cases[] = {
        {1, "1 секунда"}, {2, "2 секунды"}, {3, "3 секунды"}, {4, "4 секунды"}, {5, "5 секунд"}, {10, "10 секунд"},
    };
    for (const auto& [seconds, label] : cases)
        EXPECT_EQ(TOptionsForm::PeriodLabel(seconds), QString::fromUtf8(label));
    // Stored before the form exists, so the label has to follow the loaded value and not the
    // default 5.
    store.writeInteger("SlideShowTime", 3);
    auto form = make();
    form->show();
    EXPECT_EQ(form->PeriodText()->text(), QString::fromUtf8("3 секунды"));
}

TEST_F(OptionsFormTest, OkStoresWhatChangedAndHandsTheSlideSettingsOn)
{
    auto form = make();
    // The spies are connected before OK is pressed and keep counting through both rounds below.
    QSignalSpy switched(form.get(), &TOptionsForm::slideShowSwitched);
    QSignalSpy period(form.get(), &TOptionsForm::slidePeriodChanged);
    QSignalSpy order(form.get(), &TOptionsForm::slideOrderChanged);
    // OK skips disabled boxes, so without this call the unchecked clip box would not reach the
    // options.
    form->EnableStartClipBox(true);
    form->show();
    form->PeriodSlider()->setValue(7);
    form->StartClipBox()->setChecked(false);
    form->VariantButton(2)->setChecked(true);  // 1024x768
    form->ButtonOKClick();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(period.count(), 1);
    EXPECT_EQ(period.first().first().toInt(), 7);
    EXPECT_EQ(switched.count(), 0);  // only the period changed
    EXPECT_EQ(order.count(), 0);
    EXPECT_EQ(store.readInteger("SlideShowTime"), 7);
    EXPECT_EQ(store.readBool("Clip"), false);
    EXPECT_FALSE(options.clip);
    EXPECT_EQ(store.readInteger("SizeInterface"), 2);

    form->show();
    form->SlideShowBox()->setChecked(true);
    form->OrderButton(1)->setChecked(true);
    form->ButtonOKClick();
    // Fatal on purpose: first() on an empty spy would be invalid.
    ASSERT_EQ(switched.count(), 1);
    EXPECT_TRUE(switched.first().first().toBool());
    EXPECT_EQ(order.count(), 1);
    EXPECT_EQ(store.readBool("RunSlideShow"), true);
    EXPECT_EQ(store.readInteger("ImageSequence"), 1);

    // The next run starts with the automatic variant again.
    auto next = make();
    // The store still holds SizeInterface 2 from the first round, yet button 0 has to be the
    // checked one.
    next->show();
    EXPECT_TRUE(next->VariantButton(0)->isChecked());
}

TEST_F(OptionsFormTest, OkLeavesTheOptionsOfDisabledBoxesAlone)
{
    // A book whose sounds are only on switches: the button sound box stays disabled.
    auto form = make();
    form->show();
    // The box is unchecked although the option is on, so an OK that copied every box would turn
    // `wav` off.
    EXPECT_FALSE(form->ButtonSoundBox()->isChecked());
    form->ButtonOKClick();
    EXPECT_TRUE(options.wav);
    EXPECT_EQ(store.readBool("Wav"), true);
    EXPECT_TRUE(options.clip);
}

TEST_F(OptionsFormTest, CancelForgetsTheChanges)
{
    auto form = make();
    // Enabled before showing, so the box takes its state from `options.wav`.
    form->EnableButtonSoundBox(true);
    form->show();
    EXPECT_TRUE(form->ButtonSoundBox()->isChecked());
    form->ButtonSoundBox()->setChecked(false);
    form->PeriodSlider()->setValue(9);
    form->ButtonCancelClick();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(options.wav);
    EXPECT_EQ(store.readInteger("SlideShowTime"), 5);
    form->show();  // the controls come from the options again
    EXPECT_TRUE(form->ButtonSoundBox()->isChecked());
    EXPECT_EQ(form->PeriodSlider()->value(), 5);
}

}  // namespace
