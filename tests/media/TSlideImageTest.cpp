// The slide pictures: the order of a folder's pictures, stepping round a list, the shared
// picture number, when the slide timer runs, and lists that are empty.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWidget>

#include "MediaFixtures.h"
#include "media/TSlideImage.h"

using namespace discbook;
using namespace discbook::test;

namespace {

class SlideImageTest : public ::testing::Test {
protected:
    // A folder of pictures, each filled with its own colour; returns the book path.
    QByteArray folder(const QString& name, const QStringList& files)
    {
        const QByteArray path = media.folder(name);
        for (int i = 0; i < files.size(); ++i) {
            QImage picture(40, 30, QImage::Format_RGB32);
            // Hues lie 50 degrees apart, 0 for the first file and 50 for the second, so that a
            // pixel tells neighbouring pictures from each other.
            picture.fill(QColor::fromHsv(i * 50, 255, 255));
            // Chosen by the ending in any case, so "u.BMP" is written as BMP. Other endings get
            // JPEG data, even "v.png"; that file only has to be there under its name.
            const QString format = files[i].section('.', -1).toLower() == "bmp" ? "BMP" : "JPG";
            picture.save(media.path(name + QLatin1Char('/') + files[i]), format.toLatin1());
        }
        // The path ends with a separator, the form in which the elements are given their folder.
        return path + "\\";
    }
    // Gives the element a place of 100 x 80; the tests vary only the screen and the folder.
    RImage element(int screen, const QByteArray& dir)
    {
        RImage e;
        e.left = 10;
        e.top = 10;
        e.right = 110;
        e.bottom = 90;
        e.folder = dir;
        e.screenIndex = screen;
        return e;
    }
    QStringList names(const TSlideImage& slides, int element)
    {
        QStringList out;
        // Cuts after the last backslash. A path without one would stay whole, as lastIndexOf()
        // then returns -1 and the cut starts at 0.
        for (const QByteArray& p : slides.PictureLists()[element])
            out << QString::fromLatin1(p.mid(p.lastIndexOf('\\') + 1));
        return out;
    }
    // Reads the middle of the 40 x 30 picture. An opaque pixel has the alpha ff, so 0 can only
    // mean that the label holds no picture.
    QRgb shown(const TSlideImage& slides, int element)
    {
        const QPixmap pixmap = slides.Images()[size_t(element)]->pixmap();
        return pixmap.isNull() ? 0 : pixmap.toImage().pixel(20, 15);
    }

    MediaFolder media;
    QWidget window;
};

// The pattern outranks the name: the two BMP files come first, then the JPG files, then "x.jpeg",
// although "W.JPG" would precede "z.bmp" by name. "v.png" matches no pattern and is left out.
TEST_F(SlideImageTest, PicturesAreListedByPatternThenByNameWhateverTheirCase)
{
    const QByteArray dir = folder(QStringLiteral("a"), {"z.bmp", "y.jpg", "x.jpeg", "W.JPG", "v.png", "u.BMP"});
    TSlideImage slides(&window, {element(0, dir)}, RSlideOptions());
    EXPECT_EQ(names(slides, 0), QStringList({"u.BMP", "z.bmp", "W.JPG", "y.jpg", "x.jpeg"}));
}

// The number runs 0, 2, 0, 1 over the three pictures of screen 0 and is kept when the screen
// changes. On screen 1, whose list has one picture, the next step wraps 1 back to 0, and the
// picture appears.
TEST_F(SlideImageTest, StepsGoRoundTheListAndTheNumberIsShared)
{
    const QByteArray three = folder(QStringLiteral("three"), {"a.bmp", "b.bmp", "c.bmp"});
    const QByteArray one = folder(QStringLiteral("one"), {"only.bmp"});
    TSlideImage slides(&window, {element(0, three), element(1, one)}, RSlideOptions());
    slides.ShowSlides(0);
    const QRgb first = shown(slides, 0);
    EXPECT_NE(first, 0u);
    slides.PrevPicture();
    EXPECT_EQ(slides.PictureIndex(), 2);  // from the first to the last
    slides.NextPicture();
    EXPECT_EQ(slides.PictureIndex(), 0);  // from the last to the first
    EXPECT_EQ(shown(slides, 0), first);
    slides.NextPicture();
    // The other screen's element has no picture 1: it stays empty when first shown.
    slides.ShowSlides(1);
    EXPECT_EQ(shown(slides, 1), 0u);
    slides.NextPicture();
    EXPECT_EQ(slides.PictureIndex(), 0);
    EXPECT_NE(shown(slides, 1), 0u);
}

// Slides exist on screens 0 and 1 but not on 2. The timer needs both the switch and a slide on the
// screen, so each condition is taken away in turn.
TEST_F(SlideImageTest, TheTimerRunsWhereTheShowIsOnAndTheScreenHasASlide)
{
    const QByteArray dir = folder(QStringLiteral("p"), {"a.bmp", "b.bmp"});
    RSlideOptions on;
    on.runSlideShow = true;
    on.slideShowTime = 3;
    TSlideImage slides(&window, {element(0, dir), element(1, dir)}, on);
    // The constructor already turns the 3 seconds into 3000 ms, before any screen is shown.
    EXPECT_EQ(slides.SlideTimer().interval(), 3000);
    slides.ShowSlides(1);
    EXPECT_TRUE(slides.SlideTimer().isActive());
    // Back to screen 0: the element of screen 1 hides after screen 0's started the timer.
    slides.ShowSlides(0);
    EXPECT_TRUE(slides.SlideTimer().isActive());
    EXPECT_TRUE(slides.Images()[0]->isVisibleTo(&window));
    EXPECT_FALSE(slides.Images()[1]->isVisibleTo(&window));
    // The same screen again hides nothing.
    slides.ShowSlides(0);
    EXPECT_TRUE(slides.Images()[0]->isVisibleTo(&window));
    // A screen without slides stops it.
    slides.ShowSlides(2);
    EXPECT_FALSE(slides.SlideTimer().isActive());
    EXPECT_FALSE(slides.Images()[0]->isVisibleTo(&window));

    // Switched off, no screen starts it.
    slides.SetRunSlideShow(false);
    // This goes from screen 2 back to 0, a real change of screen, so the switch alone keeps the
    // timer off.
    slides.ShowSlides(0);
    EXPECT_FALSE(slides.SlideTimer().isActive());
}

// PeriodMs() limits the seconds before it multiplies: 0 and -4 become 1000 ms, 60 becomes 10000,
// and 7 stays 7000.
TEST_F(SlideImageTest, PeriodsAreKeptBetweenOneAndTenSeconds)
{
    struct Case {
        int seconds, ms;
    } cases[] = {{0, 1000}, {-4, 1000}, {1, 1000}, {7, 7000}, {10, 10000}, {60, 10000}};
    for (const Case& c : cases)
        EXPECT_EQ(TSlideImage::PeriodMs(c.seconds), c.ms) << c.seconds;
    TSlideImage slides(&window, {}, RSlideOptions());
    slides.SetPeriodSeconds(7);
    // The setter adds one millisecond to PeriodMs(), 7001 for 7 seconds, whereas the constructor's
    // interval above is exact.
    EXPECT_EQ(slides.SlideTimer().interval(), 7001);
}

// Stepping has to notice an empty list before it wraps the number, because a remainder by a length
// of 0 is undefined. Both steps and the timer's tick are tried several times, and the number must
// stay 0.
TEST_F(SlideImageTest, EmptyListsAndMissingFoldersStepNothing)
{
    const QByteArray empty = folder(QStringLiteral("empty"), {});
    RSlideOptions random;
    random.imageSequence = 2;
    TSlideImage slides(&window, {element(0, empty), element(0, media.dosPath(QStringLiteral("gone")) + "\\")}, random);
    slides.ShowSlides(0);
    for (int i = 0; i < 3; ++i) {
        slides.NextPicture();
        slides.PrevPicture();
        slides.SlideTick();
    }
    EXPECT_EQ(slides.PictureIndex(), 0);
    EXPECT_EQ(shown(slides, 1), 0u);
    // With no elements at all, there is not even a list to look up, and stepping comes before any
    // screen was shown.
    TSlideImage none(&window, {}, RSlideOptions());
    none.NextPicture();
    none.ShowSlides(0);
    EXPECT_FALSE(none.SlideTimer().isActive());
}

TEST_F(SlideImageTest, ThePointerOverAPictureEndsTheSkinsHover)
{
    TSlideImage slides(&window, {element(0, folder(QStringLiteral("h"), {"a.bmp"}))}, RSlideOptions());
    QSignalSpy over(&slides, &TSlideImage::pointerOverPicture);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The event goes straight to the label and is handled before sendEvent() returns, so the
    // signal can be counted without running the event loop.
    QCoreApplication::sendEvent(slides.Images()[0], &move);
    EXPECT_EQ(over.count(), 1);
}

}  // namespace
