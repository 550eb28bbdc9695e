/*
 * Shows folder pictures in labels on the window and steps through them by command or by timer. The
 * constructor makes one label and one picture list per image element, and m_images, m_imageScreens
 * and m_pictureLists share the same index. ShowSlides picks the element that later steps act on.
 * NextPicture, PrevPicture and the random branch of SlideTick move the shared m_pictureIndex and
 * hand it to load, which reads the file into the label.
 */
#include "TSlideImage.h"

#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QRandomGenerator>

#include "foundation/ConfigReaders.h"
#include "foundation/TDosPathSpace.h"

namespace discbook {

TSlideImage::TSlideImage(QWidget* window, const std::vector<RImage>& images, const RSlideOptions& options)
    : QObject(window), m_options(options)
{
    for (const RImage& image : images) {
        auto* label = new QLabel(window);
        label->setGeometry(image.left, image.top, image.right - image.left, image.bottom - image.top);
        label->setAlignment(Qt::AlignCenter);
        // Without tracking, move events would come only while a button is held.
        label->setMouseTracking(true);
        label->installEventFilter(this);
        label->hide();
        m_images.push_back(label);
        m_imageScreens.push_back(image.screenIndex);
        // Patterns first, then names in a stable order, extensions in any letter case.
        QList<QByteArray> pictures;
        CollectFiles(image.folder, {"*.bmp", "*.jpg", "*.jpeg"}, false, pictures, false);
        // An empty list is appended too, so the lists keep the same index as the labels.
        m_pictureLists.append(pictures);
    }
    m_timer.setInterval(PeriodMs(options.slideShowTime));
    connect(&m_timer, &QTimer::timeout, this, &TSlideImage::SlideTick);
}

TSlideImage::~TSlideImage()
{
    // The labels belong to the window, not to this object, so only the filter is taken off.
    for (QLabel* label : m_images)
        label->removeEventFilter(this);
}

int TSlideImage::PeriodMs(int seconds)
{
    // For example, 0 gives 1000 ms, 5 gives 5000 and 30 gives 10000.
    return qBound(kMinPeriodS, seconds, kMaxPeriodS) * 1000;
}

bool TSlideImage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove)
        emit pointerOverPicture();
    return QObject::eventFilter(watched, event);
}

// With several elements on one screen, the last one walked becomes m_currentImage and is the one
// stepped. A screen without elements leaves m_currentImage as it was.
void TSlideImage::ShowSlides(int currentScreen)
{
    for (size_t i = 0; i < m_images.size(); ++i) {
        if (m_imageScreens[i] == currentScreen) {
            m_images[i]->show();
            m_currentImage = int(i);
            // Only a label still without a picture is loaded; one shown before keeps its picture,
            // even if the shared index has moved on since.
            if (m_images[i]->pixmap().isNull())
                load(int(i), m_pictureIndex);
        } else if (m_imageScreens[i] == m_prevScreen) {
            m_images[i]->hide();
        }
    }
    m_prevScreen = currentScreen;
    m_currentScreen = currentScreen;
    // Decided once all elements are walked: an element of another screen cannot stop the
    // timer this screen's element started.
    if (m_options.runSlideShow && slidesOnCurrentScreen())
        m_timer.start();
    else
        m_timer.stop();
}

bool TSlideImage::slidesOnCurrentScreen() const
{
    for (int screen : m_imageScreens)
        if (screen == m_currentScreen)
            return true;
    return false;
}

bool TSlideImage::currentHasPictures() const
{
    // m_currentImage starts at 0 even when there are no elements, hence the range check before the
    // list is touched.
    return m_currentImage >= 0 && m_currentImage < m_pictureLists.size() && !m_pictureLists[m_currentImage].isEmpty();
}

bool TSlideImage::load(int element, int index)
{
    const QList<QByteArray>& list = m_pictureLists[element];
    // The shared index can lie past the end of a shorter list: index 5 in a list of 3 loads
    // nothing.
    if (index < 0 || index >= list.size())
        return false;
    QImageReader reader(TDosPathSpace::toNative(list[index]));
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    m_images[size_t(element)]->setPixmap(QPixmap::fromImage(picture));
    return true;
}

void TSlideImage::NextPicture()
{
    if (!currentHasPictures())
        return;
    ++m_pictureIndex;
    // With 3 pictures the index goes 0, 1, 2, 0.
    if (m_pictureIndex >= m_pictureLists[m_currentImage].size())
        m_pictureIndex = 0;
    load(m_currentImage, m_pictureIndex);
}

void TSlideImage::PrevPicture()
{
    if (!currentHasPictures())
        return;
    --m_pictureIndex;
    if (m_pictureIndex < 0)
        m_pictureIndex = int(m_pictureLists[m_currentImage].size()) - 1;
    load(m_currentImage, m_pictureIndex);
}

void TSlideImage::SlideTick()
{
    if (m_options.imageSequence == 0) {
        NextPicture();
    } else if (m_options.imageSequence == 1) {
        PrevPicture();
    } else if (currentHasPictures()) {
        // bounded(n) gives 0 to n - 1, and the check above keeps n from being 0. The same picture
        // may come twice in a row.
        m_pictureIndex = int(QRandomGenerator::global()->bounded(m_pictureLists[m_currentImage].size()));
        load(m_currentImage, m_pictureIndex);
    }
}

void TSlideImage::SetRunSlideShow(bool on)
{
    m_options.runSlideShow = on;
    if (on && !m_images.empty())
        m_timer.start();
    else
        m_timer.stop();
}

void TSlideImage::SetPeriodSeconds(int seconds)
{
    // The option keeps the number as given; only the timer's interval is limited, so 0 seconds
    // becomes 1001 ms.
    m_options.slideShowTime = seconds;
    // The dialog's period is its seconds and one millisecond.
    m_timer.setInterval(PeriodMs(seconds) + 1);
}

}  // namespace discbook
