/*
 * Checks a progress bar drawn from two pictures, an empty one and a full one, that are loaded from
 * the program directory. The fixture points the process paths at a temporary folder with plain
 * coloured pictures, so a painted pixel tells which picture it came from. A test chooses a screen,
 * prepares the bar, steps it, then paints it into an image and counts the full columns from the
 * left. PrepareBar comes after SetScreen because it loads or releases the pictures for the screen
 * chosen.
 */
#include "components/TScaleBar.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "foundation/TDosPathSpace.h"
#include "foundation/TProcessPaths.h"

using namespace discbook;

namespace {

// Three different plain colours, so one exact comparison separates the empty picture, the full
// picture and the dialog behind them.
const QRgb kEmpty = qRgb(200, 200, 200);
const QRgb kFull = qRgb(0, 0, 180);
const QRgb kDialog = qRgb(255, 255, 255);
constexpr int kWidth = 250;
constexpr int kHeight = 8;

// A program directory holding the two bar pictures, made the process's for the test.
class ScaleBar : public ::testing::Test {
protected:
    // The process paths are shared by the tests of this program, so the old value is copied before
    // it is replaced and put back in the destructor.
    ScaleBar() : saved(ProcessPaths())
    {
        Write("status_up.bmp", kEmpty);
        Write("status_dn.bmp", kFull);
        TProcessPaths paths = saved;
        paths.programDirectory = TDosPathSpace::fromNative(folder.path() + QStringLiteral("/"));
        SetProcessPaths(paths);
        dialog.resize(400, 150);
        bar.SetDialog(&dialog);
    }
    ~ScaleBar() override { SetProcessPaths(saved); }

    void Write(const QString& name, QRgb colour)
    {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QDir(folder.path()).filePath(name), "BMP"));
    }

    // The dialog as painted: its background, then the bar.
    QImage Dialog() const
    {
        QImage image(dialog.size(), QImage::Format_RGB32);
        image.fill(kDialog);
        QPainter painter(&image);
        bar.Paint(painter);
        return image;
    }

    // How many columns of the bar show the full picture, checking that they come first and
    // the rest show the empty picture.
    int FilledColumns() const
    {
        const QImage image = Dialog();
        int filled = 0;
        for (int x = 0; x < kWidth; ++x) {
            // The bar starts at column 33 and row 75 of the dialog. The pictures are plain, so the
            // first and last row are enough to judge a column.
            const QRgb top = image.pixel(33 + x, 75);
            const QRgb bottom = image.pixel(33 + x, 75 + kHeight - 1);
            EXPECT_EQ(top, bottom) << x;
            if (top == kFull) {
                // The count equals the column number only while the full columns run unbroken from
                // the left. After 17 steps columns 0 to 16 are full, and a full column 20 would
                // fail here with a count of 17.
                EXPECT_EQ(filled, x) << "gap before column " << x;
                ++filled;
            } else {
                EXPECT_EQ(top, kEmpty) << x;
            }
        }
        EXPECT_EQ(image.pixel(33 + kWidth, 75), kDialog);  // nothing past the bar
        return filled;
    }

    QTemporaryDir folder;
    const TProcessPaths saved;
    QWidget dialog;
    TScaleBar bar;
};

}  // namespace

TEST_F(ScaleBar, PreparedOnItsScreenShowsAnEmptyBar)
{
    EXPECT_EQ(bar.BarPrevScreen(), -1);
    // The position is a dialog coordinate, not a count: the number of steps taken is the position
    // less 33.
    EXPECT_EQ(bar.BarPos(), 33);
    bar.SetScreen(1);
    bar.PrepareBar();
    EXPECT_TRUE(bar.HasBitmaps());
    EXPECT_EQ(bar.BarRight(), 33 + kWidth);
    EXPECT_EQ(bar.BarBottom(), 75 + kHeight);
    EXPECT_EQ(bar.BarPrevScreen(), 1);
    EXPECT_EQ(FilledColumns(), 0);
}

TEST_F(ScaleBar, StepsFillOneColumnEachAndStopShowingPastTheEnd)
{
    bar.SetScreen(1);
    bar.PrepareBar();
    for (int i = 0; i < 17; ++i)
        bar.StepBar();
    EXPECT_EQ(FilledColumns(), 17);

    for (int i = 17; i < kWidth; ++i)
        bar.StepBar();
    const QImage full = Dialog();
    EXPECT_EQ(FilledColumns(), kWidth);
    for (int i = 0; i < 50; ++i)
        bar.StepBar();
    EXPECT_EQ(Dialog(), full);
    // The position is not held at the right edge. After 250 + 50 steps it stands at 333 though the
    // bar ends at 283; only the drawing stops growing.
    EXPECT_EQ(bar.BarPos(), 33 + 300);
}

TEST_F(ScaleBar, ResetEmptiesTheBarAndPrepareStartsOver)
{
    bar.SetScreen(1);
    bar.PrepareBar();
    for (int i = 0; i < 40; ++i)
        bar.StepBar();
    bar.ResetBar();
    EXPECT_EQ(bar.BarPos(), 33);
    EXPECT_EQ(FilledColumns(), 0);

    for (int i = 0; i < 40; ++i)
        bar.StepBar();
    bar.PrepareBar();  // the dialog shown again for a new search
    EXPECT_EQ(bar.BarPos(), 33);
    EXPECT_EQ(FilledColumns(), 0);
}

TEST_F(ScaleBar, OtherScreensReleaseThePicturesAndStepOnlyTheCount)
{
    bar.SetScreen(1);
    bar.PrepareBar();
    bar.SetScreen(0);
    bar.PrepareBar();
    EXPECT_FALSE(bar.HasBitmaps());
    EXPECT_EQ(bar.BarPrevScreen(), 0);
    bar.ResetBar();
    bar.StepBar();
    bar.StepBar();
    // Steps count without pictures too: 33 + 2 = 35, while nothing is painted.
    EXPECT_EQ(bar.BarPos(), 35);
    const QImage image = Dialog();
    EXPECT_EQ(image.pixel(33, 75), kDialog);
}

TEST_F(ScaleBar, MissingPicturesLeaveAnInvisibleBar)
{
    // The fixture has already written both pictures. Removing them now is early enough because
    // they are read in PrepareBar.
    QDir(folder.path()).remove(QStringLiteral("status_up.bmp"));
    QDir(folder.path()).remove(QStringLiteral("status_dn.bmp"));
    bar.SetScreen(1);
    bar.PrepareBar();
    EXPECT_FALSE(bar.HasBitmaps());
    // Without pictures the bar has no size, so its right and bottom edges fall on its left and top
    // ones.
    EXPECT_EQ(bar.BarRight(), 33);
    EXPECT_EQ(bar.BarBottom(), 75);
    for (int i = 0; i < 10; ++i)
        bar.StepBar();
    const QImage image = Dialog();
    QImage blank(image.size(), QImage::Format_RGB32);
    blank.fill(kDialog);
    EXPECT_EQ(image, blank);
}

TEST_F(ScaleBar, WithoutTheDialogPrepareKeepsThePosition)
{
    bar.SetScreen(1);
    bar.PrepareBar();
    for (int i = 0; i < 5; ++i)
        bar.StepBar();
    bar.SetDialog(nullptr);
    bar.PrepareBar();
    EXPECT_TRUE(bar.HasBitmaps());
    // The five steps remain, 33 + 5 = 38. With a dialog set, the same call would have gone back to
    // 33.
    EXPECT_EQ(bar.BarPos(), 38);
}
