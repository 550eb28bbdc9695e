// Steps and checks of the archive smoke test.
//   archive_smoke_check open-page BOOK_DIR PAGE      asks the running reader of the book to
//                                                    open PAGE (relative to the book folder)
//   archive_smoke_check button BOOK_DIR COMMAND      prints "X Y": the centre of the first
//                                                    button whose command is COMMAND
//   archive_smoke_check link SHOT BOOK_DIR X Y first|last
//                                                    prints "X Y" (window coordinates) of the
//                                                    first or last line of links in the page
//                                                    pane of screen 2 on the screenshot; X Y
//                                                    is the window's position on it
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "InstanceMessage.h"
#include "MyTypes.h"
#include "TInstanceBus.h"
#include "TStructParser.h"
#include "foundation/TCodePage.h"
#include "foundation/TPackedContainer.h"
#include "foundation/TProcessPaths.h"

using namespace discbook;

namespace {

// The pages' link colour while the book's settings hold none of their own.
const QRgb kLinkColour = qRgb(102, 51, 0);

RInterface openBook(const QString& folder)
{
    TProcessPaths paths = TProcessPaths::forBook(folder);
    SetProcessPaths(paths);
    OpenContainer(QDir(paths.bookFolder).filePath(QStringLiteral("interface.dat")));
    SetContainerBase(paths.baseDirectory);
    paths.bookTitle = TProcessPaths::readBookTitle(paths.programDirectory + "Title.txt");
    SetProcessPaths(paths);
    return TStructParser::fromFile(paths.programDirectory + "Struct.txt").parseAll();
}

int openPage(const QString& folder, const QString& page)
{
    openBook(folder);
    TInstanceBus bus;
    bus.start();
    const InstanceMessage message = InstanceMessage::withText(InstanceMessage::OpenPage, TCodePage::fromUnicode(page));
    int answer = 0;
    if (!bus.SendMessage(ProcessPaths().bookTitle, message, &answer)) {
        std::fputs("archive_smoke_check: the reader did not take the page\n", stderr);
        return 1;
    }
    return 0;
}

int button(const QString& folder, const QByteArray& command)
{
    const RInterface ui = openBook(folder);
    for (const RScreen& screen : ui.screens)
        for (const RBtn& b : screen.buttons)
            if (b.command == command) {
                std::printf("%d %d\n", b.left + 15, b.top + 15);
                return 0;
            }
    std::fprintf(stderr, "archive_smoke_check: no button with the command %s\n", command.constData());
    return 1;
}

bool isLink(QRgb pixel)
{
    return std::abs(qRed(pixel) - qRed(kLinkColour)) <= 24 && std::abs(qGreen(pixel) - qGreen(kLinkColour)) <= 24
        && std::abs(qBlue(pixel) - qBlue(kLinkColour)) <= 24;
}

int link(const QString& shotPath, const QString& folder, QPoint origin, bool last)
{
    const QImage shot = QImage(shotPath).convertToFormat(QImage::Format_RGB32);
    const RInterface ui = openBook(folder);
    QRect pane;
    for (const RHTML& p : ui.htmlPanes)
        if (p.screenIndex == 1)
            pane = QRect(QPoint(p.left, p.top), QPoint(p.right - 1, p.bottom - 1));
    if (shot.isNull() || pane.isEmpty())
        return 1;
    // Lines of links: runs of rows holding link pixels, each with its leftmost pixel.
    std::map<int, int> rows;  // row → leftmost x
    for (int y = pane.top(); y <= pane.bottom(); ++y)
        for (int x = pane.left(); x <= pane.right(); ++x) {
            const QPoint at = origin + QPoint(x, y);
            if (shot.rect().contains(at) && isLink(shot.pixel(at))) {
                rows.emplace(y, x);
                break;
            }
        }
    if (rows.empty()) {
        std::fputs("archive_smoke_check: no link in the pane\n", stderr);
        return 1;
    }
    std::vector<std::pair<int, int>> lines;  // (first row, leftmost x) of each line of text
    int previous = -10;
    for (const auto& [y, x] : rows) {
        if (y - previous > 3)
            lines.emplace_back(y, x);
        lines.back().second = std::min(lines.back().second, x);
        previous = y;
    }
    const auto& chosen = last ? lines.back() : lines.front();
    std::printf("%d %d\n", chosen.second + 4, chosen.first + 3);
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("open-page"))
        return openPage(args[2], args[3]);
    if (args.size() == 4 && args[1] == QLatin1String("button"))
        return button(args[2], args[3].toLatin1());
    if (args.size() == 7 && args[1] == QLatin1String("link"))
        return link(args[2], args[3], QPoint(args[4].toInt(), args[5].toInt()), args[6] == QLatin1String("last"));
    std::fputs("usage: archive_smoke_check open-page BOOK_DIR PAGE | button BOOK_DIR COMMAND |"
               " link SHOT BOOK_DIR X Y first|last\n",
               stderr);
    return 2;
}
