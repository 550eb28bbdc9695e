// Checks a screenshot of the print preview in two-sheet mode: two sheets of the same size
// side by side on the preview's grey panel, each carrying text.
// Usage: smoke_print_check SHOT.png
#include <QColor>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QList>
#include <cstdio>

namespace {

struct RRun {
    int left;
    int right;
    int width() const { return right - left + 1; }
};

bool nearWhite(QRgb c)
{
    return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240;
}

bool nearBlack(QRgb c)
{
    return qRed(c) < 16 && qGreen(c) < 16 && qBlue(c) < 16;
}

// The panel behind the sheets: the commonest colour of the columns that are one colour
// from top to bottom of the middle band (the gaps between and beside the sheets) and are
// neither paper nor the empty screen.
QRgb panelColour(const QImage& shot)
{
    const int top = shot.height() * 3 / 10;
    const int bottom = shot.height() * 7 / 10;
    QHash<QRgb, int> counts;
    for (int x = 0; x < shot.width(); ++x) {
        const QRgb c = shot.pixel(x, top) | 0xFF000000;
        bool uniform = true;
        for (int y = top; y < bottom && uniform; ++y)
            uniform = (shot.pixel(x, y) | 0xFF000000) == c;
        if (uniform && !nearWhite(c) && !nearBlack(c))
            ++counts[c];
    }
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return best;
}

// Stretches of the row that are not panel, short interruptions (text that happens to be
// the panel's grey) bridged.
QList<RRun> sheetRuns(const QImage& shot, int y, QRgb panel)
{
    QList<RRun> runs;
    int start = -1;
    int lastInside = -1;
    for (int x = 0; x <= shot.width(); ++x) {
        const bool inside = x < shot.width() && (shot.pixel(x, y) | 0xFF000000) != panel && !nearBlack(shot.pixel(x, y));
        if (inside) {
            if (start < 0 || x - lastInside > 8) {
                if (start >= 0)
                    runs.append({start, lastInside});
                start = x;
            }
            lastInside = x;
        }
    }
    if (start >= 0)
        runs.append({start, lastInside});
    QList<RRun> wide;
    for (const RRun& run : runs) {
        if (run.width() >= 150)
            wide.append(run);
    }
    return wide;
}

int darkPixels(const QImage& shot, const RRun& run)
{
    int count = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = run.left; x <= run.right; ++x)
            count += qGray(shot.pixel(x, y)) < 110 ? 1 : 0;
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: smoke_print_check SHOT.png\n");
        return 2;
    }
    const QImage shot(QString::fromLocal8Bit(argv[1]));
    if (shot.isNull()) {
        std::fprintf(stderr, "smoke_print_check: cannot read %s\n", argv[1]);
        return 1;
    }
    const int y = shot.height() / 2;
    const QRgb panel = panelColour(shot);
    const QList<RRun> sheets = sheetRuns(shot, y, panel);
    std::printf("panel colour %s, %d sheet(s) across the middle row\n", qPrintable(QColor(panel).name()),
                int(sheets.size()));
    if (sheets.size() != 2) {
        std::fprintf(stderr, "smoke_print_check: expected two sheets, found %d\n", int(sheets.size()));
        return 1;
    }
    if (qAbs(sheets[0].width() - sheets[1].width()) > 4) {
        std::fprintf(stderr, "smoke_print_check: sheets of %d and %d pixels differ\n", sheets[0].width(),
                     sheets[1].width());
        return 1;
    }
    for (const RRun& sheet : sheets) {
        const int dark = darkPixels(shot, sheet);
        std::printf("sheet at x %d..%d: %d dark pixels\n", sheet.left, sheet.right, dark);
        if (dark < 300) {
            std::fprintf(stderr, "smoke_print_check: the sheet at x %d carries no text\n", sheet.left);
            return 1;
        }
    }
    return 0;
}
