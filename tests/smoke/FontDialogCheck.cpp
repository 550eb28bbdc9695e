// Plans and checks the smoke test of the page font dialog on a book's manual screen.
//   fontdialog_check plan BOOK_DIR
//       prints "PX PY IX IY": a point of the window inside the page of screen 2, and the
//       centre of the page context menu's "deffonthtml" item from the menu's corner
//   fontdialog_check compare BEFORE AFTER BOOK_DIR X Y
//       X Y: the window's position on both screenshots. Passes when the page's body
//       follows the dialog: its background turned yellow and its lines grew taller.
#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "MyTypes.h"
#include "TSkinLoader.h"
#include "TStructParser.h"
#include "foundation/TPackedContainer.h"
#include "foundation/TProcessPaths.h"
#include "widgets/TPopupLayout.h"

using namespace discbook;

namespace {

RInterface openBook(const QString& folder)
{
    TProcessPaths paths = TProcessPaths::forBook(folder);
    SetProcessPaths(paths);
    OpenContainer(QDir(paths.bookFolder).filePath(QStringLiteral("interface.dat")));
    SetContainerBase(paths.baseDirectory);
    return TStructParser::fromFile(paths.programDirectory + "Struct.txt").parseAll();
}

const RHTML* manualPane(const RInterface& ui)
{
    for (const RHTML& pane : ui.htmlPanes)
        if (pane.screenIndex == 1)
            return &pane;
    return nullptr;
}

// The part of the pane the page takes whatever the trees beside it do: its right half,
// clear of the scroll bar, from below its top edge.
QRect pageArea(const RHTML& pane)
{
    const int left = pane.left + (pane.right - pane.left) / 2;
    return QRect(QPoint(left, pane.top + 30), QPoint(pane.right - 24, pane.top + 170));
}

int plan(const QString& folder)
{
    const RInterface ui = openBook(folder);
    const RHTML* pane = manualPane(ui);
    if (!pane)
        return 1;
    for (const RPopupData& popup : ui.screens[size_t(pane->screenIndex)].popups) {
        const int item = int(popup.commands.indexOf("deffonthtml"));
        if (popup.type != ptContextHtml || item < 0 || popup.buttonUp.isEmpty())
            continue;
        const QImage picture = TSkinLoader::LoadPicture(popup.buttonUp.first());
        if (picture.isNull())
            return 1;
        const QPoint at = pageArea(*pane).center();
        const int top = TPopupLayout::Margin(popup.buttonY) + item * picture.height();
        std::printf("%d %d %d %d\n", at.x(), at.y(), popup.buttonX + picture.width() / 2, top + picture.height() / 2);
        return 0;
    }
    return 1;
}

struct RPageLook {
    QRgb background = 0;
    int lineHeight = 0;  // the median height of the runs of rows that hold text
};

RPageLook lookOf(const QImage& shot, const QRect& area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y) & 0xffffff];
    RPageLook look;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            look.background = it.key();
        }
    const auto ink = [&look](QRgb p) {
        return std::abs(qRed(p) - qRed(look.background)) + std::abs(qGreen(p) - qGreen(look.background))
                   + std::abs(qBlue(p) - qBlue(look.background))
               > 150;
    };
    std::vector<int> runs;
    int run = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int inked = 0;
        for (int x = area.left(); x <= area.right(); ++x)
            inked += ink(shot.pixel(x, y));
        if (inked >= 2) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (!runs.empty()) {
        std::sort(runs.begin(), runs.end());
        look.lineHeight = runs[runs.size() / 2];
    }
    return look;
}

int compare(const QString& beforeFile, const QString& afterFile, const QString& folder, QPoint origin)
{
    const QImage before = QImage(beforeFile).convertToFormat(QImage::Format_RGB32);
    const QImage after = QImage(afterFile).convertToFormat(QImage::Format_RGB32);
    const RInterface ui = openBook(folder);
    const RHTML* pane = manualPane(ui);
    if (before.isNull() || after.isNull() || !pane)
        return 1;
    const QRect area = pageArea(*pane).translated(origin);
    const RPageLook was = lookOf(before, area);
    const RPageLook is = lookOf(after, area);
    const auto yellow = [](QRgb p) { return qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) < 40; };
    std::printf("page before: background #%06x, lines %d px; after: background #%06x, lines %d px\n",
                unsigned(was.background), was.lineHeight, unsigned(is.background), is.lineHeight);
    const bool ok = !yellow(was.background) && yellow(is.background) && was.lineHeight > 0
                    && is.lineHeight * 2 >= was.lineHeight * 3;
    std::puts(ok ? "smoke: the page body follows the font dialog" : "smoke: FAILED");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("plan"))
        return plan(args[2]);
    if (args.size() == 7 && args[1] == QLatin1String("compare"))
        return compare(args[2], args[3], args[4], QPoint(args[5].toInt(), args[6].toInt()));
    std::fputs("usage: fontdialog_check plan BOOK_DIR | compare BEFORE AFTER BOOK_DIR X Y\n", stderr);
    return 2;
}
