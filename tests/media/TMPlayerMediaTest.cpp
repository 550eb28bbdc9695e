// The media device on the real engine (Qt Multimedia on GStreamer) with files written here:
// a WAV plays to its end in real time without a sound device, an AVI draws its frames in the
// given window, and an AVI no decoder takes goes to the codec step.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QWidget>

#include "MediaFixtures.h"
#include "media/TMPlayer.h"
#include "media/TQtMediaBackend.h"
#include "media/TVideoView.h"

using namespace discbook;
using namespace discbook::test;

namespace {

struct NoticeLog {
    explicit NoticeLog(TMPlayer& player)
    {
        QObject::connect(&player, &TMPlayer::Notify, [this, &player] { values.push_back(player.NotifyValue()); });
    }
    std::vector<NotifyResult> values;
};

TEST(MPlayerMedia, AWaveFilePlaysToItsEndInRealTime)
{
    MediaFolder media;
    QWidget owner;
    TMPlayer player(&owner, std::make_unique<TQtMediaBackend>());
    NoticeLog log(player);
    player.SetFileName(media.wave(QStringLiteral("tone.wav"), 400));
    player.Open();
    EXPECT_FALSE(player.HasVideo());
    EXPECT_NEAR(player.Length(), 400, 20);
    QElapsedTimer clock;
    clock.start();
    player.Play();
    EXPECT_EQ(player.Mode(), MediaMode::Playing);
    ASSERT_TRUE(WaitFor([&] { return !log.values.empty(); }, 5000));
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_EQ(log.values, std::vector<NotifyResult>{NotifyResult::Successful});
    EXPECT_EQ(player.Position(), player.Length());
    EXPECT_EQ(player.Mode(), MediaMode::Stopped);
}

TEST(MPlayerMedia, AnAviDrawsItsFramesInTheDisplayAndEnds)
{
    MediaFolder media;
    QWidget window;
    window.resize(160, 120);
    window.show();
    TMPlayer player(&window, std::make_unique<TQtMediaBackend>());
    NoticeLog log(player);
    player.SetFileName(media.avi(QStringLiteral("clip.avi"), QSize(64, 48), 6, 10));
    player.SetDisplay(&window);
    player.Open();
    ASSERT_TRUE(player.HasVideo());
    EXPECT_EQ(player.GetDisplayRect(), QRect(0, 0, 64, 48));
    player.Play();
    ASSERT_TRUE(WaitFor([&] { return !log.values.empty(); }, 5000));
    EXPECT_EQ(log.values, std::vector<NotifyResult>{NotifyResult::Successful});
    ASSERT_NE(player.VideoView(), nullptr);
    EXPECT_GT(player.VideoView()->frameCount(), 0);
    EXPECT_EQ(player.VideoView()->lastFrame().size(), QSize(64, 48));
    EXPECT_EQ(player.VideoView()->parentWidget(), &window);
}

TEST(MPlayerMedia, AClipNoDecoderTakesGoesToTheCodecStep)
{
    MediaFolder media;
    QWidget owner;
    TMPlayer player(&owner, std::make_unique<TQtMediaBackend>());
    // An AVI whose frames are coded in a way no decoder knows.
    QByteArray clip = WriteMjpegAvi({QImage(16, 16, QImage::Format_RGB32)}, 10);
    clip.replace("MJPG", "ZZZZ");
    player.SetFileName(media.write(QStringLiteral("odd.avi"), clip));
    EXPECT_THROW(player.Open(), EMCIDeviceError);
    // The engine's failure, or its silence until the open gives up: both lead to the codec
    // step, unlike a missing, unreadable or unknown file.
    EXPECT_TRUE(player.LastError() == TMPlayer::kCannotLoadDriver || player.LastError() == TMPlayer::kNotReady)
        << player.LastError();
    EXPECT_FALSE(player.Opened());
}

}  // namespace
