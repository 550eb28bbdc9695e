#pragma once
#include "ScratchBook.h"
// A book folder for the popup tests (D: a temporary folder, D:\RUN\ its RUN folder) with
// pictures written as BMP files, a host that records what the menus ask of the main
// window, and synthetic input.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>

#include <gtest/gtest.h>

#include "foundation/TCodePage.h"
#include "foundation/TDosPathSpace.h"
#include "foundation/TProcessPaths.h"
#include "model/MyTypes.h"
#include "widgets/TPopupController.h"

namespace discbook::popuptest {

inline QByteArray cp(const char* utf8) { return TCodePage::fromUnicode(QString::fromUtf8(utf8)); }

// A picture whose every row has its own colour, so moved and repeated rows can be told.
inline QImage rowPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, row, qRgb(row % 256, (row / 256) * 40, 90));
    return picture;
}

inline QImage flatPicture(int width, int height, QRgb colour)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

class TPopupBook : public discbook::testing::TScratchBook {
public:

    // Writes RUN/<name> as BMP and returns its DOS path.
    QByteArray writePicture(const QString& name, const QImage& picture) const
    {
        EXPECT_TRUE(picture.save(bookFile(name), "BMP"));
        return "D:\\RUN\\" + name.toLatin1();
    }
    void writeFile(const QString& name) const
    {
        QFile file(bookFile(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }

    // A definition with a background (width × height, rows told apart) and item pictures
    // of the given sizes (up red, hover green, down blue), one list entry per size.
    RPopupData definition(int type, QSize background, const QList<QSize>& items, int xbtn = 10, int ybtn = 10) const
    {
        RPopupData d;
        d.type = type;
        d.backgroundX = -1;
        d.backgroundY = -1;
        d.buttonX = xbtn;
        d.buttonY = ybtn;
        if (!background.isEmpty())
            d.backgroundPicture = writePicture(QStringLiteral("fon%1.bmp").arg(m_pictures++),
                                               rowPicture(background.width(), background.height()))
                                      .mid(7);  // relative to the program directory
        for (const QSize& size : items) {
            const QString n = QString::number(m_pictures++);
            d.buttonUp << writePicture("up" + n + ".bmp", flatPicture(size.width(), size.height(), qRgb(200, 0, 0)));
            d.buttonMove << writePicture("mv" + n + ".bmp", flatPicture(size.width(), size.height(), qRgb(0, 200, 0)));
            d.buttonDown << writePicture("dn" + n + ".bmp", flatPicture(size.width(), size.height(), qRgb(0, 0, 200)));
        }
        d.fontUp = d.fontMove = "DejaVu Sans";
        d.sizeUp = d.sizeMove = 9;
        return d;
    }

    mutable int m_pictures = 0;
};

// What the menus asked of the main window, one line per call.
struct TRecordingHost {
    QStringList calls;
    bool frame = true;
    QList<QPoint> pointerMoves;
    int favoritesMade = 0;
    std::function<void(TControlPopupWindow&, QWidget*)> onFavorites;

    RPopupHost host()
    {
        auto log = [this](const QString& text) { calls << text; };
        RPopupHost h;
        h.dispatchCommand = [log](const QByteArray& c) { log("dispatch " + QString::fromLatin1(c)); };
        h.htmlFrameExists = [this] { return frame; };
        h.goHistory = [log](int i) { log(QStringLiteral("history %1").arg(i)); };
        h.openPage = [log](const QByteArray& p) { log("open " + QString::fromLatin1(p)); };
        h.scrollTo = [log](int y) { log(QStringLiteral("scroll %1").arg(y)); };
        h.copySelection = [log] { log(QStringLiteral("copy")); };
        h.addFavorite = [log] { log(QStringLiteral("addfavorite")); };
        h.chooseFont = [log] { log(QStringLiteral("font")); };
        h.selectAll = [log] { log(QStringLiteral("selectall")); };
        h.printPage = [log] { log(QStringLiteral("print")); };
        h.pointerMoved = [this](QPoint p) { pointerMoves << p; };
        h.favoritesCreated = [this](TControlPopupWindow& c, QWidget* owner) {
            ++favoritesMade;
            if (onFavorites)
                onFavorites(c, owner);
        };
        h.favoriteDeleted = [log](int i) { log(QStringLiteral("deletefavorite %1").arg(i)); };
        return h;
    }
};

// Runs events until done() holds or a second has passed.
inline bool pumpUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(1000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

inline void sendMouse(QWidget* widget, QEvent::Type type, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseMove || type == QEvent::MouseButtonRelease ? Qt::NoButton
                                                                                                       : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(point), QPointF(widget->mapToGlobal(point)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

}  // namespace discbook::popuptest
