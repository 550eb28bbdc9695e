// Checks screenshots of the reader's search and thesaurus against the book.
//   smoke_search_check selection SHOT X Y          the page pane of the window at X Y holds a
//                                                  selected word (the viewer's highlight colour)
//   smoke_search_check picture SHOT BOOK_DIR NAME X Y   the book picture NAME (as the book names
//                                                  it, e.g. "pics2\search_up.bmp") stands at X Y
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <cstdio>
#include <cstdlib>

#include "components/TBookPicture.h"
#include "foundation/TCodePage.h"
#include "foundation/TPackedContainer.h"
#include "foundation/TProcessPaths.h"

using namespace discbook;

namespace {

// The page pane of the demo book's manual screen, in window coordinates.
const QRect kPagePane(33, 90, 673, 421);

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

int selection(const QImage& shot, QPoint window)
{
    const QRgb highlight = QApplication::palette().color(QPalette::Highlight).rgb();
    int count = 0;
    const QRect pane = kPagePane.translated(window);
    for (int y = pane.top(); y <= pane.bottom(); ++y)
        for (int x = pane.left(); x <= pane.right(); ++x)
            if (shot.rect().contains(x, y) && near(shot.pixel(x, y), highlight, 12))
                ++count;
    std::printf("selection: %d pixels of the highlight colour in the page pane\n", count);
    return count >= 40 ? 0 : 1;
}

int picture(const QImage& shot, const QString& book, const QByteArray& name, QPoint at)
{
    TProcessPaths paths = TProcessPaths::forBook(book);
    SetProcessPaths(paths);
    OpenContainer(QDir(paths.bookFolder).filePath(QStringLiteral("interface.dat")));
    SetContainerBase(paths.baseDirectory);
    const QImage expected = TBookPicture::Load(paths.programDirectory + name);
    if (expected.isNull()) {
        std::printf("picture: %s is not in the book\n", name.constData());
        return 1;
    }
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (!shot.rect().contains(at + QPoint(x, y)) || !near(shot.pixel(at + QPoint(x, y)), expected.pixel(x, y), 10))
                ++differing;
    const int total = expected.width() * expected.height();
    std::printf("picture %s: %d of %d pixels differ\n", name.constData(), differing, total);
    return differing * 20 <= total ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("selection")) {
        const QImage shot(args[2]);
        return shot.isNull() ? 2 : selection(shot.convertToFormat(QImage::Format_RGB32), QPoint(args[3].toInt(), args[4].toInt()));
    }
    if (args.size() == 7 && args[1] == QLatin1String("picture")) {
        const QImage shot(args[2]);
        return shot.isNull() ? 2
                             : picture(shot.convertToFormat(QImage::Format_RGB32), args[3], TCodePage::fromUnicode(args[4]),
                                       QPoint(args[5].toInt(), args[6].toInt()));
    }
    std::fprintf(stderr, "usage: smoke_search_check selection SHOT X Y | picture SHOT BOOK_DIR NAME X Y\n");
    return 2;
}
