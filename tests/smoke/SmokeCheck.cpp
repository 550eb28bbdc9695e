// Checks a screenshot of the reader against the book's own pictures.
//   smoke_check plan BOOK_DIR              prints "X Y": a point inside a button of screen 1
//   smoke_check verify SHOT BOOK_DIR X Y   X Y: the window's position on the screenshot
//   smoke_check plan2 BOOK_DIR             prints "X Y" of the button that opens screen 2
//   smoke_check verify2 SHOT BOOK_DIR X Y  screen 2 is shown with a page in its pane
// verify passes when the bare background and the hovered button show the book's pixels;
// verify2 when screen 2's background shows around a pane that holds something else.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPolygon>
#include <cstdio>
#include <cstdlib>

#include "MyTypes.h"
#include "TScreenSkin.h"
#include "TSkinLoader.h"
#include "TStructParser.h"
#include "foundation/TPackedContainer.h"
#include "foundation/TProcessPaths.h"

using namespace discbook;

namespace {

struct Book {
    RInterface ui;
    TScreenSkin skin;
    int button = -1;  // the button the pointer hovers
};

bool openBook(const QString& folder, Book& book, int screenIndex = 0)
{
    TProcessPaths paths = TProcessPaths::forBook(folder);
    SetProcessPaths(paths);
    OpenContainer(QDir(paths.bookFolder).filePath(QStringLiteral("interface.dat")));
    SetContainerBase(paths.baseDirectory);
    book.ui = TStructParser::fromFile(paths.programDirectory + "Struct.txt").parseAll();
    if (book.ui.screens.size() <= size_t(screenIndex))
        return false;
    RScreen& screen = book.ui.screens[size_t(screenIndex)];
    TSkinLoader::LoadScreen(screen, book.skin, paths.programDirectory);
    // The largest button with a command and a hover picture.
    int bestArea = 0;
    for (size_t i = 0; i < screen.buttons.size(); ++i) {
        const RBtn& b = screen.buttons[i];
        const int area = (b.right - b.left) * (b.bottom - b.top);
        if (!b.command.isEmpty() && !book.skin.buttons[i].move.isNull() && area > bestArea) {
            bestArea = area;
            book.button = int(i);
        }
    }
    return !book.skin.background.isNull() && book.button >= 0;
}

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 8 && std::abs(qGreen(a) - qGreen(b)) <= 8
        && std::abs(qBlue(a) - qBlue(b)) <= 8;
}

// Share of sampled points where the screenshot shows the expected picture; the points are
// taken from area (picture coordinates) and skipped where skip says so.
template <typename Skip>
double agreement(const QImage& shot, QPoint origin, const QImage& expected, QPoint at, QRect area, Skip skip)
{
    int total = 0, same = 0;
    for (int y = area.top(); y <= area.bottom(); y += 3)
        for (int x = area.left(); x <= area.right(); x += 3) {
            const QPoint onShot = origin + at + QPoint(x, y);
            if (!shot.rect().contains(onShot) || skip(at + QPoint(x, y)))
                continue;
            ++total;
            same += near(shot.pixel(onShot), expected.pixel(x, y));
        }
    return total ? double(same) / total : 0.0;
}

// Window points covered by an element of the screen, or outside the window's outline.
bool notBareBackground(const Book& book, QPoint p, int screenIndex = 0)
{
    const RScreen& screen = book.ui.screens[size_t(screenIndex)];
    for (const RHTML& pane : book.ui.htmlPanes)
        if (pane.screenIndex == screenIndex && QRect(QPoint(pane.left, pane.top), QPoint(pane.right, pane.bottom)).contains(p))
            return true;
    for (const RText& text : book.ui.texts)
        if (text.screenIndex == screenIndex && QRect(text.left, text.top, text.right - text.left, 40).contains(p))
            return true;
    for (const RPathInput& box : book.ui.pathInputs)
        if (box.screenIndex == screenIndex && QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom)).adjusted(-4, -4, 4, 4).contains(p))
            return true;
    auto inside = [p](const auto& e) { return e.left <= p.x() && p.x() < e.right && e.top <= p.y() && p.y() < e.bottom; };
    // Slide pictures and clip windows cover the background with pictures of their own.
    for (const RImage& image : book.ui.images)
        if (image.screenIndex == screenIndex && inside(image))
            return true;
    for (const RClip& clip : book.ui.clips)
        if (clip.screenIndex == screenIndex && inside(clip))
            return true;
    for (const auto& e : screen.buttons)
        if (inside(e))
            return true;
    for (const auto& e : screen.switchesOne)
        if (inside(e))
            return true;
    for (const auto& e : screen.switchesGroup)
        if (inside(e))
            return true;
    if (!book.ui.header.windowOutline.empty()) {
        QPolygon outline;
        for (const QPoint& v : book.ui.header.windowOutline)
            outline << v;
        // Stay a few pixels clear of the outline's edge, where the shape is rasterised.
        for (const QPoint& d : {QPoint(-3, -3), QPoint(3, -3), QPoint(-3, 3), QPoint(3, 3)})
            if (!outline.containsPoint(p + d, Qt::WindingFill))
                return true;
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    Book book;
    if (args.size() == 3 && args[1] == QLatin1String("plan2")) {
        if (!openBook(args[2], book))
            return 1;
        for (const RBtn& b : book.ui.screens[0].buttons)
            if (b.command == "2" && b.right > b.left) {
                std::printf("%d %d\n", (b.left + b.right) / 2, (b.top + b.bottom) / 2);
                return 0;
            }
        return 1;
    }
    if (args.size() == 6 && args[1] == QLatin1String("verify2")) {
        const QImage shot = QImage(args[2]).convertToFormat(QImage::Format_RGB32);
        if (shot.isNull() || !openBook(args[3], book, 1))
            return 1;
        const QPoint origin(args[4].toInt(), args[5].toInt());
        const QImage& background = book.skin.background;
        const auto bare = [&book](QPoint p) { return notBareBackground(book, p, 1); };
        const double backgroundShare = agreement(shot, origin, background, QPoint(0, 0), background.rect(), bare);
        double paneShare = 1.0;
        for (const RHTML& pane : book.ui.htmlPanes)
            if (pane.screenIndex == 1) {
                const QRect area(QPoint(pane.left, pane.top), QPoint(pane.right - 1, pane.bottom - 1));
                paneShare = agreement(shot, origin, background.copy(area), area.topLeft(), QRect(QPoint(0, 0), area.size()),
                                      [](QPoint) { return false; });
                break;
            }
        std::printf("screen 2: background %.2f, pane showing the background %.2f\n", backgroundShare, paneShare);
        // A page differs from the bare pane in its text and pictures, even on white.
        const bool ok = backgroundShare > 0.9 && paneShare < 0.85;
        std::puts(ok ? "smoke: the manual screen shows a page" : "smoke: FAILED");
        return ok ? 0 : 1;
    }
    if (args.size() == 3 && args[1] == QLatin1String("plan")) {
        if (!openBook(args[2], book))
            return 1;
        const RBtn& b = book.ui.screens[0].buttons[size_t(book.button)];
        std::printf("%d %d\n", (b.left + b.right) / 2, (b.top + b.bottom) / 2);
        return 0;
    }
    if (args.size() != 6 || args[1] != QLatin1String("verify")) {
        std::fputs("usage: smoke_check plan BOOK_DIR | verify SHOT BOOK_DIR X Y\n", stderr);
        return 2;
    }
    const QImage shot = QImage(args[2]).convertToFormat(QImage::Format_RGB32);
    if (shot.isNull() || !openBook(args[3], book))
        return 1;
    const QPoint origin(args[4].toInt(), args[5].toInt());
    const RBtn& b = book.ui.screens[0].buttons[size_t(book.button)];
    const QImage& hover = book.skin.buttons[size_t(book.button)].move;

    // The background wherever no element covers it, and the hovered button's own picture.
    const QImage& background = book.skin.background;
    const auto bare = [&book](QPoint p) { return notBareBackground(book, p); };
    const auto none = [](QPoint) { return false; };
    const double backgroundShare = agreement(shot, origin, background, QPoint(0, 0), background.rect(), bare);
    const double hoverShare = agreement(shot, origin, hover, QPoint(b.left, b.top), hover.rect(), none);
    const double upShare = agreement(shot, origin, book.skin.buttons[size_t(book.button)].up,
                                     QPoint(b.left, b.top), hover.rect(), none);
    std::printf("background %.2f, hovered button %.2f (its up picture %.2f)\n", backgroundShare, hoverShare, upShare);
    const bool ok = backgroundShare > 0.9 && hoverShare > 0.9 && hoverShare > upShare;
    std::puts(ok ? "smoke: the window shows the book" : "smoke: FAILED");
    return ok ? 0 : 1;
}
