// The standard window: its sizing rules, and a real standard-window process answering
// other instances.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include "BookFixture.h"
#include "InstanceMessage.h"
#include "TInstanceBus.h"
#include "TInstanceRequests.h"
#include "TStandardWindow.h"
#include "foundation/TCodePage.h"
#include "foundation/TProcessPaths.h"

using namespace discbook;
using discbook::testing::BookFixture;

TEST(StandardWindow, SizeFollowsTheStartPath)
{
    struct Case {
        const char* path;
        QSize expected;
    } cases[] = {
        {"D:\\RUN\\pics\\SCHEME.BMP", QSize(780, 550)},
        {"D:\\RUN\\pics\\scheme_lux.bmp", QSize(780, 550)},
        {"D:\\RUN\\pics\\fig.jpg", QSize(345, 290)},   // the picture plus (45, 90)
        {"D:\\RUN\\pages\\a.htm", QSize(500, 400)},    // kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(TStandardWindow::SizeForStartPath(c.path, QSize(300, 200), QSize(500, 400)), c.expected) << c.path;
}

TEST(StandardWindow, PlacedAtFortyThirtyUnlessItPassesTheWorkArea)
{
    const QRect area(0, 0, 1024, 768);
    EXPECT_EQ(TStandardWindow::PlaceOnWorkArea(QSize(780, 550), area), QPoint(40, 30));
    EXPECT_EQ(TStandardWindow::PlaceOnWorkArea(QSize(1000, 550), area), QPoint(0, 30));
    EXPECT_EQ(TStandardWindow::PlaceOnWorkArea(QSize(780, 750), area), QPoint(40, 0));
    EXPECT_EQ(TStandardWindow::PlaceOnWorkArea(QSize(780, 550), QRect(100, 50, 1024, 768)), QPoint(140, 80));
}

TEST(StandardWindow, OnlyFilesOfTheOwnTemporaryFolderAreDeletedOnRequest)
{
    BookFixture book;
    book.activate();
    const QString inside = QDir(ProcessPaths().tempFolder).filePath(QStringLiteral("print.htm"));
    QFile(inside).open(QIODevice::WriteOnly);
    const QString outside = QDir(book.bookFolder).filePath(QStringLiteral("Title.txt"));
    EXPECT_TRUE(TInstanceRequests::isInsideTemporaryFolder(inside));
    EXPECT_FALSE(TInstanceRequests::isInsideTemporaryFolder(outside));
    EXPECT_FALSE(TInstanceRequests::isInsideTemporaryFolder(ProcessPaths().tempFolder + QStringLiteral("/../x")));
    const QString link = QDir(ProcessPaths().tempFolder).filePath(QStringLiteral("link"));
    QFile::link(outside, link);
    EXPECT_FALSE(TInstanceRequests::isInsideTemporaryFolder(link)) << "a link out of the folder is not deleted";
}

TEST(StandardWindowProcess, AnswersWhetherItShowsAPictureAndAcknowledgesPages)
{
    const QString program = QStringLiteral(DISCBOOK_BINARY_DIR "/discbook");
    if (!QFile::exists(program))
        GTEST_SKIP() << "the reader is not built";
    BookFixture book;
    book.activate();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), book.config);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), book.runtime);
    QProcess window;
    window.setProcessEnvironment(env);
    const QByteArray picture = ProcessPaths().programDirectory + "b_up.bmp";
    window.start(program, {QStringLiteral("--book"), book.bookFolder, TCodePage::toUnicode(picture)});
    ASSERT_TRUE(window.waitForStarted());

    TInstanceBus bus;
    ASSERT_TRUE(bus.start());
    const QByteArray caption = TCodePage::fromUnicode(QStringLiteral("Увеличенная картинка"));
    bool found = false;
    for (int i = 0; i < 100 && !found; ++i) {
        found = bus.FindWindowByCaption(caption);
        if (!found)
            window.waitForFinished(100);
    }
    ASSERT_TRUE(found) << "the standard window appears under its caption";

    int answer = -1;
    EXPECT_TRUE(bus.SendMessage(caption, InstanceMessage::withText(InstanceMessage::AskPicture, picture), &answer));
    EXPECT_EQ(answer, 1);
    answer = -1;
    bus.SendMessage(caption, InstanceMessage::withText(InstanceMessage::AskPicture, picture + "x"), &answer);
    EXPECT_EQ(answer, 0);
    answer = -1;
    EXPECT_TRUE(bus.SendMessage(caption, InstanceMessage::withText(InstanceMessage::OpenPage, "b_dn.bmp"), &answer));
    EXPECT_EQ(answer, int(window.processId())) << "code 0 is acknowledged with the receiver's id";

    window.kill();
    window.waitForFinished();
}
