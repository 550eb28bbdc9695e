// The enlarged-picture viewer: sizing and panning a picture larger than the work area.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "BookFixture.h"
#include "media/TViewer.h"

using namespace discbook;
using discbook::testing::BookFixture;

// Takes one viewer through a picture larger than the work area, a drag made of synthetic mouse
// events, a small picture and a file that is no picture. The steps build on each other: each drag
// starts from the position the last one left, and the small picture replaces both the window
// geometry and the draggable state.
TEST(PictureViewer, LargePictureFillsTheWorkAreaAndPansWithinIt)
{
    BookFixture book;
    book.activate();
    QImage big(900, 700, QImage::Format_RGB32);
    big.fill(Qt::darkGreen);
    ASSERT_TRUE(big.save(QDir(book.bookFolder).filePath(QStringLiteral("big.bmp")), "BMP"));

    QWidget window;
    TViewer viewer(&window, 20);
    viewer.SetWorkArea(QRect(0, 0, 800, 600));
    ASSERT_TRUE(viewer.ShowPicture(ProcessPaths().programDirectory + "big.bmp"));
    EXPECT_TRUE(viewer.Draggable());
    EXPECT_EQ(window.geometry(), QRect(0, 0, 800, 600));
    window.show();

    QLabel* picture = viewer.PictureControl();
    auto dragTo = [picture](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), picture->mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(picture, &move);
    };
    QTest::mousePress(picture, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    dragTo(QPoint(300, 250));
    EXPECT_EQ(picture->pos(), QPoint(-100, -50)) << "the picture follows the hand";
    // A step that would uncover the panel beyond the picture's edge is not taken.
    dragTo(QPoint(250, 200));
    EXPECT_EQ(picture->pos(), QPoint(-100, -50));
    // Points are in the picture's own coordinates and are compared with the press at (400, 300).
    // So (450, 350) adds (50, 50) to (-100, -50), while the refused (250, 200) would have put x at
    // -250, past the limit of 800 - 900 = -100.
    dragTo(QPoint(450, 350));
    EXPECT_EQ(picture->pos(), QPoint(-50, 0));
    QTest::mouseRelease(picture, Qt::LeftButton, Qt::NoModifier, QPoint(450, 350));

    ASSERT_TRUE(viewer.ShowPicture(ProcessPaths().programDirectory + "b_up.bmp"));
    EXPECT_FALSE(viewer.Draggable());
    // The second 20 is the bar height given to the constructor.
    EXPECT_EQ(window.geometry(), QRect(30, 40, 40, 20 + 20)) << "a small picture plus the tool bar";
    EXPECT_FALSE(viewer.ShowPicture(ProcessPaths().programDirectory + "Struct.txt"));
}
