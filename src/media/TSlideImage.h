#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>
#include <vector>

#include "MyTypes.h"

class QLabel;
class QWidget;

namespace discbook {

// The slide-show settings of the Options dialog.
struct RSlideOptions {
    bool runSlideShow = false;
    int slideShowTime = 5;  // seconds
    int imageSequence = 0;  // 0 forward, 1 backward, anything else random
};

// The slide pictures: each image element shows one picture of its folder at a time,
// stepped by "nextpic" and "prevpic" or by the slide-show timer. The picture number is
// shared by all elements; a picture larger than its rectangle is cut at the edges.
class TSlideImage : public QObject {
    Q_OBJECT
public:
    static constexpr int kMinPeriodS = 1;
    static constexpr int kMaxPeriodS = 10;

    // window: the parent of the picture controls. The folders are listed once, here.
    TSlideImage(QWidget* window, const std::vector<RImage>& images, const RSlideOptions& options);
    ~TSlideImage() override;
    Q_DISABLE_COPY(TSlideImage)

    // A screen switch: the elements of the current screen show, those of the screen
    // before hide, and the timer runs when the show is on and the screen has a slide.
    void ShowSlides(int currentScreen);
    void NextPicture();
    void PrevPicture();
    // The timer's step, in the order of the options.
    void SlideTick();
    // The Options dialog's changes.
    void SetRunSlideShow(bool on);
    void SetPeriodSeconds(int seconds);
    void SetImageSequence(int order) { m_options.imageSequence = order; }

    // The period of a number of seconds, kept to 1…10 s.
    static int PeriodMs(int seconds);

    const QTimer& SlideTimer() const { return m_timer; }
    const QList<QList<QByteArray>>& PictureLists() const { return m_pictureLists; }
    const std::vector<QLabel*>& Images() const { return m_images; }
    int CurrentImage() const { return m_currentImage; }
    int PictureIndex() const { return m_pictureIndex; }
    int PrevScreen() const { return m_prevScreen; }

signals:
    // The pointer is over a picture: the skin's hover states end.
    void pointerOverPicture();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the picture of the current element's list at an index; a failure leaves it.
    bool load(int element, int index);
    bool currentHasPictures() const;
    bool slidesOnCurrentScreen() const;

    RSlideOptions m_options;
    std::vector<QLabel*> m_images;
    std::vector<int> m_imageScreens;
    QList<QList<QByteArray>> m_pictureLists;
    QTimer m_timer;
    int m_currentImage = 0;
    int m_pictureIndex = 0;
    int m_prevScreen = -1;
    int m_currentScreen = -1;
};

}  // namespace discbook
