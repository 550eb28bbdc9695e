/*
 * Paints the search field, the dialog backgrounds, the progress bar and the buttons as images, and
 * checks the book's description files against them. DrawSearchPictures paints whole dialogs first,
 * then AddStates cuts the patch under each button out of its dialog and paints the button's states
 * over it. The rectangles at the top tie both halves together: they place the drawing, and
 * CheckSearchDescriptions compares their corners with the vx and vy values in Dialog.txt and
 * Tesaurus.txt. A moved rectangle therefore needs the same move in the text file, or the check
 * fails.
 */
#include "SearchArt.h"

#include "ArtPainting.h"

#include <QFile>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>

namespace discbook {
namespace {

// Each state becomes the ending of a picture name and is also what the draw functions compare
// against, so a new spelling has to be changed in both places.
const QStringList kButtonStates = {QStringLiteral("up"), QStringLiteral("hv"), QStringLiteral("dn")};
// Switches have two resting states and a hovered form of each: "hu" goes with "up" and "hd" with
// "dn".
const QStringList kSwitchStates = {QStringLiteral("up"), QStringLiteral("hu"), QStringLiteral("hd"), QStringLiteral("dn")};

// The dialogs: a petrol panel with a rim; the lower band where the buttons stand is one
// flat colour, so a button drawn over it fits every dialog.
const QColor kDialogTop(0x2A, 0x57, 0x70);
const QColor kDialogBand(0x1B, 0x3A, 0x4C);
const int kBandTop = 70;

// Where the dialogs' elements stand; Dialog.txt and Tesaurus.txt must agree.
const QSize kMessageSize(380, 116);
// Wider than the message dialog, so the OK button moves too: 180 + 80 / 2 = 220 is half of 440, as
// 150 + 80 / 2 = 190 is half of 380.
const QSize kPrinterSize(440, 116);
const QSize kSearchSize(400, 250);
const QRect kOkButton(150, 78, 80, 28);        // message dialog
const QRect kPrinterOk(180, 78, 80, 28);       // printer dialogs
const QRect kCloseButton(368, 8, 24, 24);      // search dialog
const QRect kFindField(14, 36, 288, 26);
const QRect kFindToggle(310, 35, 78, 26);
const QRect kBar(33, 75, 334, 8);              // where the reader draws the progress bar
// The three rows are 126 apart and share one set of pictures cut at the first row. That works
// because they all lie below kBandTop, on the flat colour, where the patches look alike.
const QRect kScopes[3] = {QRect(14, 88, 122, 22), QRect(140, 88, 122, 22), QRect(266, 88, 122, 22)};
const QRect kResults(9, 125, 382, 116);
const QSize kThesaurusSize(560, 460);
const QRect kThesaurusClose(524, 10, 26, 26);
const QRect kThesaurusField(232, 12, 188, 24);
const QRect kThesaurusFind(426, 11, 86, 26);
const QRect kThesaurusPane(12, 48, 536, 400);

// Paints the ground shared by all dialogs. It leaves its own pen, brush and font set in the
// painter, so callers choose theirs before drawing on.
void DrawPanel(QPainter& p, const QSize& size, const QString& heading)
{
    p.fillRect(QRect(QPoint(0, 0), size), kInk);
    // The half-pixel inset puts the one-pixel rim on pixel centres, which keeps it sharp under
    // antialiasing. Outside the rounded corners the ink colour stays visible.
    const QRectF body(0.5, 0.5, size.width() - 1, size.height() - 1);
    // The gradient reaches the band colour exactly at kBandTop, where the clip below ends, so
    // there is no visible seam between the shaded top and the flat band.
    QLinearGradient fill(0, 0, 0, kBandTop);
    fill.setColorAt(0, kDialogTop);
    fill.setColorAt(1, kDialogBand);
    const QPainterPath shape = RoundedPath(body, 10);
    p.fillPath(shape, kDialogBand);
    // The clip must not outlast the gradient, or the rim would be cut off at y = 70; save and
    // restore limit it to this one fill.
    p.save();
    p.setClipRect(QRect(0, 0, size.width(), kBandTop));
    p.fillPath(shape, fill);
    p.restore();
    p.setPen(QPen(WithAlpha(kOrange, 200), 2));
    p.drawLine(QPointF(14, 30), QPointF(size.width() * 0.55, 30));
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    p.setBrush(Qt::NoBrush);
    // Inset by one pixel with the radius reduced from 10 to 9, so the rim runs parallel to the
    // panel's edge around the corners.
    p.drawPath(RoundedPath(body.adjusted(1, 1, -1, -1), 9));
    if (!heading.isEmpty()) {
        p.setFont(SansFont(13, true));
        p.setPen(kCream);
        p.drawText(QPointF(16, 22), heading);
    }
}

QImage NewImage(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(kInk);
    return image;
}

// A button face with its word, in the dialogs' orange.
void DrawWordButton(QPainter& p, const QRectF& r, const QString& word, const QString& state)
{
    // Pressed takes precedence over hovered in the colours below, so "hd" and "dn" come out the
    // same on a word button.
    const bool down = state == QLatin1String("dn") || state == QLatin1String("hd");
    const bool hot = state == QLatin1String("hv") || state == QLatin1String("hu") || state == QLatin1String("hd");
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, down ? kOrangeDark : hot ? kOrangeLight.lighter(110) : kOrangeLight);
    fill.setColorAt(1, down ? kOrangeDark.darker(120) : kOrange);
    const QPainterPath shape = RoundedPath(r.adjusted(0.5, 0.5, -0.5, -0.5), 6);
    p.fillPath(shape, fill);
    p.setPen(QPen(kOrangeDark.darker(150), 1));
    // drawPath also fills with the painter's current brush. The painters made in AddStates start
    // without one, so the gradient stays visible; a caller that has set a brush must clear it
    // first.
    p.drawPath(shape);
    p.setFont(SansFont(12, true));
    p.setPen(down ? kCream : Qt::white);
    // The word sinks by one pixel when pressed, while the face keeps its place and so still covers
    // the same patch.
    p.drawText(r.translated(0, down ? 1 : 0), Qt::AlignCenter, word);
}

void DrawCloseCross(QPainter& p, const QRectF& r, const QString& state)
{
    // Any state but "up" gets the red disc, so "hv" and "dn" differ just in the cross, which moves
    // one pixel right and down when pressed.
    const bool hot = state != QLatin1String("up");
    QPainterPath disc;
    disc.addEllipse(r.adjusted(1, 1, -1, -1));
    p.fillPath(disc, hot ? QColor(0xD0, 0x45, 0x35) : QColor(0, 0, 0, 80));
    DrawGlyph(p, EGlyph::Cross, r.center() + (state == QLatin1String("dn") ? QPointF(1, 1) : QPointF()), r.width() * 0.6,
              kCream);
}

// The radio rows of the search dialog; the reader writes their captions.
void DrawScope(QPainter& p, const QRectF& r, const QString& state)
{
    // Here "hd" combines both looks: the filled mark of a chosen row and the light ground of a
    // hovered one.
    const bool down = state == QLatin1String("dn") || state == QLatin1String("hd");
    const bool hot = state == QLatin1String("hu") || state == QLatin1String("hd");
    if (hot)
        p.fillPath(RoundedPath(r.adjusted(0.5, 0.5, -0.5, -0.5), 5), QColor(255, 255, 255, 30));
    // A 14-pixel circle centred on the row's height: in a 22-pixel row it runs from y = 4 to y =
    // 18. The rest of the row is left free for the caption.
    const QRectF mark(r.left() + 4, r.center().y() - 7, 14, 14);
    QPainterPath circle;
    circle.addEllipse(mark);
    p.fillPath(circle, down ? kOrange : QColor(0, 0, 0, 70));
    p.setPen(QPen(hot ? kOrangeLight : QColor(0xE6, 0xEE, 0xF2, 170), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(circle);
    if (down) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(mark.center(), 3, 3);
    }
}

void DrawSunkenField(QPainter& p, const QRectF& r)
{
    // The dark translucent shape shows as a three-pixel frame around the white area, which makes
    // the field look set into the panel.
    p.fillPath(RoundedPath(r, 5), QColor(0, 0, 0, 90));
    p.fillRect(r.adjusted(3, 3, -3, -3), Qt::white);
}

// The pictures of one element in its states, each over the patch of the background it
// covers.
template <typename Draw>
void AddStates(std::vector<RSearchPicture>& out, const QImage& background, const QString& name, const QRect& rect,
               const QStringList& states, Draw draw)
{
    // rect is in the dialog's coordinates, but the copied patch starts at 0,0, which is why draw
    // gets a rectangle moved to the origin. For name "dok" and state "up" the result is
    // "pics\dok_up.bmp".
    for (const QString& state : states) {
        QImage image = background.copy(rect);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        draw(p, QRectF(0, 0, rect.width(), rect.height()), state);
        // Painting has to be finished before the image is handed to the list.
        p.end();
        out.push_back({QStringLiteral("pics\\%1_%2.bmp").arg(name, state), image});
    }
}

// With an empty fixedText the result is the bare panel with its heading.
QImage DrawMessageDialog(const QSize& size, const QString& fixedText)
{
    QImage image = NewImage(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawPanel(p, size, QString::fromUtf8("Велосипед: уход и ремонт"));
    if (!fixedText.isEmpty()) {
        // The printer messages have no text line: their words are part of the picture.
        DrawGlyph(p, EGlyph::Printer, QPointF(30, 52), 24, kCream);
        p.setFont(SansFont(12, true));
        p.setPen(Qt::white);
        // The words end at y = 66, above the band, so two dialogs with different words still have
        // the same ground under their OK button.
        p.drawText(QRectF(50, 38, size.width() - 60, 28), Qt::AlignLeft | Qt::AlignVCenter, fixedText);
    }
    return image;
}

QImage DrawSearchDialog()
{
    QImage image = NewImage(kSearchSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawPanel(p, kSearchSize, QString::fromUtf8("Поиск по книге"));
    DrawSunkenField(p, kFindField);
    // One pixel larger than the bar on each side, which leaves a dark outline around the bar
    // pictures placed at kBar.
    p.fillRect(kBar.adjusted(-1, -1, 1, 1), QColor(0, 0, 0, 120));
    p.setPen(QColor(0xE6, 0xEE, 0xF2, 150));
    p.setFont(SansFont(10, false));
    p.drawText(QPointF(kResults.left() + 2, kResults.top() - 4), QString::fromUtf8("Найденные страницы:"));
    p.fillPath(RoundedPath(kResults, 5), QColor(0, 0, 0, 90));
    p.fillRect(kResults.adjusted(2, 2, -2, -2), Qt::white);
    return image;
}

QImage DrawBarPicture(bool full)
{
    // A new QImage has undefined content, and this one is not filled beforehand, so both branches
    // must paint the whole rectangle.
    QImage image(kBar.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    if (full) {
        QLinearGradient fill(0, 0, 0, kBar.height());
        fill.setColorAt(0, kOrangeLight);
        fill.setColorAt(1, kOrangeDark);
        p.fillRect(image.rect(), fill);
    } else {
        p.fillRect(image.rect(), QColor(0x0C, 0x1C, 0x26));
    }
    return image;
}

QImage DrawThesaurusSkin()
{
    QImage image = NewImage(kThesaurusSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawPanel(p, kThesaurusSize, QString::fromUtf8("Тезаурус"));
    p.setFont(SansFont(10, false));
    p.setPen(WithAlpha(kCream, 180));
    p.drawText(QPointF(100, 22), QString::fromUtf8("словарь терминов"));
    // Has to follow DrawPanel: the orange line under the heading runs to x = 308 at this width,
    // and the field, starting at x = 232, covers its end.
    DrawSunkenField(p, kThesaurusField);
    p.fillRect(kThesaurusPane.adjusted(-2, -2, 2, 2), QColor(0, 0, 0, 110));
    p.fillRect(kThesaurusPane, Qt::white);
    return image;
}

// Picture names hold neither "go" nor a header word ("close"): the readers find keys by
// substring. Every "pics\name.bmp" of a description file, with its line and the vx, vy read last.
struct RNamedPicture {
    // In lower case, so that it can be looked up whatever the spelling in the file.
    QString name;
    // Counted from 1, as editors do, for use in the messages.
    int line;
    QPoint corner;
    bool up;  // named by fn1
};

// Returns an empty list both for a file that cannot be opened and for one without picture names;
// readable tells the two apart.
QList<RNamedPicture> NamedPictures(const QString& path, bool& readable)
{
    QList<RNamedPicture> out;
    QFile file(path);
    readable = file.open(QIODevice::ReadOnly);
    if (!readable)
        return out;
    // Matches just names under "pics\", so a name such as "status_up.bmp" without the folder is
    // not collected.
    static const QRegularExpression name(QStringLiteral("pics\\\\[a-z0-9_]+\\.bmp"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression vx(QStringLiteral("vx=(-?\\d+)")), vy(QStringLiteral("vy=(-?\\d+)"));
    // Stays in force from line to line until another vx or vy replaces it; -1,-1 means that none
    // has been read yet.
    QPoint corner(-1, -1);
    int number = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        ++number;
        // Latin-1 turns each byte into one character, so captions in another encoding cannot upset
        // the search for the ASCII keys.
        const QString line = QString::fromLatin1(raw);
        // Coordinates are read before the names, so a name also gets those of its own line.
        // "vx=150 vy=78 fn1=pics\dok_up.bmp" gives the corner 150,78 with up set.
        if (const auto m = vx.match(line); m.hasMatch())
            corner.setX(m.captured(1).toInt());
        if (const auto m = vy.match(line); m.hasMatch())
            corner.setY(m.captured(1).toInt());
        for (auto it = name.globalMatch(line); it.hasNext();) {
            const auto m = it.next();
            // Looks at the four characters just before the name; qMax keeps the start inside the
            // line when the name stands nearer to its beginning.
            const bool up = line.mid(qMax(0, int(m.capturedStart()) - 4), 4).toLower() == QLatin1String("fn1=");
            out.append({m.captured().toLower(), number, corner, up});
        }
    }
    return out;
}

}  // namespace

void DrawSearchField(QPainter& p, const QRectF& r, const QString& state)
{
    const bool hot = state == QLatin1String("hv");
    const bool down = state == QLatin1String("dn");
    // A radius of half the height turns the ends into half circles.
    const QPainterPath field = RoundedPath(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2);
    p.fillPath(field, down ? QColor(0xE8, 0xE2, 0xD4) : Qt::white);
    // Hovering and pressing share the orange border; hovering is told apart by its double width,
    // pressing by the darker fill.
    p.setPen(QPen(hot || down ? kOrange : QColor(0, 0, 0, 90), hot ? 2 : 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(field);
    DrawGlyph(p, EGlyph::Letters, QPointF(r.left() + 14, r.center().y()), 14, kSteelDark);
    p.setFont(SansFont(11, false));
    p.setPen(QColor(0x7A, 0x86, 0x8C));
    // The text starts 28 pixels in, clear of the 14-pixel sign centred 14 pixels from the left
    // edge.
    p.drawText(r.adjusted(28, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("Найти в книге…"));
}

std::vector<RSearchPicture> DrawSearchPictures()
{
    std::vector<RSearchPicture> out;
    // The dialogs are painted before any button, because AddStates copies its patches from these
    // finished images.
    const QImage message = DrawMessageDialog(kMessageSize, QString());
    const QImage noPrinter = DrawMessageDialog(kPrinterSize, QString::fromUtf8("Не найдено установленных принтеров!"));
    const QImage noDefault =
        DrawMessageDialog(kPrinterSize, QString::fromUtf8("Принтер по умолчанию сейчас не доступен!"));
    const QImage search = DrawSearchDialog();
    const QImage thesaurus = DrawThesaurusSkin();
    out.push_back({QStringLiteral("pics\\dlg1.bmp"), message});
    out.push_back({QStringLiteral("pics\\dlg2.bmp"), search});
    out.push_back({QStringLiteral("pics\\dlg3.bmp"), noPrinter});
    out.push_back({QStringLiteral("pics\\dlg4.bmp"), noDefault});
    out.push_back({QStringLiteral("pics\\tezskin1.bmp"), thesaurus});
    out.push_back({QStringLiteral("status_up.bmp"), DrawBarPicture(false)});
    out.push_back({QStringLiteral("status_dn.bmp"), DrawBarPicture(true)});

    const auto word = [](const char* utf8) {
        // The returned function keeps its own copy of the text, so it stays valid after word has
        // returned.
        return [text = QString::fromUtf8(utf8)](QPainter& p, const QRectF& r, const QString& state) {
            DrawWordButton(p, r, text, state);
        };
    };
    AddStates(out, message, QStringLiteral("dok"), kOkButton, kButtonStates, word("OK"));
    // Cut from the first printer dialog but fits the second too: they have the same size, and at y
    // = 78 the ground is the flat band.
    AddStates(out, noPrinter, QStringLiteral("dpok"), kPrinterOk, kButtonStates, word("OK"));
    AddStates(out, search, QStringLiteral("dx"), kCloseButton, kButtonStates, DrawCloseCross);
    AddStates(out, search, QStringLiteral("dfind"), kFindToggle, kSwitchStates,
              [](QPainter& p, const QRectF& r, const QString& state) {
                  // The word follows the switch position and not the hover: "up" and "hu" offer to
                  // search, "dn" and "hd" to stop.
                  const bool on = state == QLatin1String("dn") || state == QLatin1String("hd");
                  DrawWordButton(p, r, on ? QString::fromUtf8("Стоп") : QString::fromUtf8("Найти"), state);
              });
    AddStates(out, search, QStringLiteral("dscope"), kScopes[0], kSwitchStates, DrawScope);
    AddStates(out, thesaurus, QStringLiteral("tquit"), kThesaurusClose, kButtonStates, DrawCloseCross);
    AddStates(out, thesaurus, QStringLiteral("tfind"), kThesaurusFind, kButtonStates, word("Найти"));
    return out;
}

// Reports every mismatch to stderr instead of stopping at the first, so one run shows all the
// entries to correct. The pictures are expected to be the list from DrawSearchPictures.
bool CheckSearchDescriptions(const QString& runFolder, const std::vector<RSearchPicture>& pictures)
{
    QHash<QString, QSize> drawn;
    for (const RSearchPicture& picture : pictures)
        drawn.insert(picture.bookName.toLower(), picture.image.size());
    // Where each up picture was drawn for: a button drawn over one patch must stand there.
    const QHash<QString, QList<QPoint>> corners = {
        {QStringLiteral("pics\\dok_up.bmp"), {kOkButton.topLeft()}},
        {QStringLiteral("pics\\dpok_up.bmp"), {kPrinterOk.topLeft()}},
        {QStringLiteral("pics\\dx_up.bmp"), {kCloseButton.topLeft()}},
        {QStringLiteral("pics\\dfind_up.bmp"), {kFindToggle.topLeft()}},
        {QStringLiteral("pics\\dscope_up.bmp"), {kScopes[0].topLeft(), kScopes[1].topLeft(), kScopes[2].topLeft()}},
        {QStringLiteral("pics\\tquit_up.bmp"), {kThesaurusClose.topLeft()}},
        {QStringLiteral("pics\\tfind_up.bmp"), {kThesaurusFind.topLeft()}},
    };
    bool good = true;
    for (const char* file : {"Dialog.txt", "Tesaurus.txt"}) {
        bool readable = false;
        const QList<RNamedPicture> named = NamedPictures(runFolder + QLatin1Char('/') + QLatin1String(file), readable);
        if (!readable) {
            std::fprintf(stderr, "demo_art: cannot read %s\n", file);
            good = false;
            // The other file is still checked, although the result is already false.
            continue;
        }
        for (const RNamedPicture& picture : named) {
            // An undrawn name is reported once for each place it occurs, and its position is then
            // not looked at.
            if (!drawn.contains(picture.name)) {
                std::fprintf(stderr, "demo_art: %s line %d names %s, which is not drawn\n", file, picture.line,
                             qPrintable(picture.name));
                good = false;
            } else if (picture.up && corners.contains(picture.name) && !corners.value(picture.name).contains(picture.corner)) {
                std::fprintf(stderr, "demo_art: %s line %d places %s at %d,%d, where it is not drawn for\n", file,
                             picture.line, qPrintable(picture.name), picture.corner.x(), picture.corner.y());
                good = false;
            }
        }
    }
    // Positions were compared just for names given by fn1 that are listed in corners. For example,
    // "pics\dscope_up.bmp" passes at 266,88, the third row, but fails at 265,88.
    return good;
}

}  // namespace discbook
