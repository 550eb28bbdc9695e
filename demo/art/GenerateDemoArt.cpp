// Draws the pictures and sounds of the demo book: the two screen backgrounds, the state
// pictures of every button and switch, the popup menus, the application icon, the click
// sounds, and the illustrations of the pages.
//
// The element positions below must agree with demo/RUN/Struct.txt; the program reads that
// file and refuses to write anything when a picture it names is not drawn here or an element
// stands somewhere else, so the skin and its description cannot drift apart unnoticed.
// Everything is drawn from fixed numbers (no clock, no random seed), so two runs give the
// same bytes.

#include "AboutArt.h"
#include "ArchiveArt.h"
#include "ArtPainting.h"
#include "ArtSound.h"
#include "MediaArt.h"
#include "PageArt.h"
#include "SearchArt.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <vector>

namespace discbook {
namespace {

const QSize kWindowSize(760, 560);
const int kWindowCorner = 24;

// Areas of the manual screen that Struct.txt fills with components of the reader: the page
// pane, the panel of the page title and status line, and the folder box.
const QRect kPagePane(33, 90, 673, 421);
const QRectF kInfoPanel(410, 5, 268, 42);
const QRect kTitleText(422, 10, 254, 15);   // the _text element number 1
const QRect kStatusText(422, 29, 254, 15);  // the _text element "statusline"
const QRect kFolderBox(455, 529, 248, 16);  // the _path element
// The media areas: the slide pictures of screen 1, the clip window and the page pane of
// the lessons screen (screen 3).
const QRect kSlideArea(QPoint(380, 134), kSlideSize);
const QRect kClipWindow(40, 140, 340, 255);
const QRect kLessonPane(400, 140, 320, 370);

enum class ELook { RoundButton, MenuButton, ToolButton, IconButton, CheckSwitch, RadioSwitch, TabButton, IconToggle, SearchField };

// Button pictures: up, hover, down. Switch pictures: up, hover while up, hover while down, down.
const QStringList kButtonStates = {QStringLiteral("up"), QStringLiteral("hv"), QStringLiteral("dn")};
const QStringList kSwitchStates = {QStringLiteral("up"), QStringLiteral("hu"), QStringLiteral("hd"), QStringLiteral("dn")};

struct RArtElement {
    int screen;  // 1 or 2, as in Struct.txt
    ELook look;
    const char* name;  // picture files are <name>_<state>.bmp
    QRect rect;
    EGlyph glyph;
    EGlyph glyphDown;  // switches whose down pictures show another sign
};

bool IsSwitch(ELook look)
{
    return look == ELook::CheckSwitch || look == ELook::RadioSwitch || look == ELook::IconToggle;
}

const std::vector<RArtElement>& Elements()
{
    static const std::vector<RArtElement> elements = {
        // The minimize and close blocks of the header: the same pictures on both screens.
        {1, ELook::RoundButton, "fold", QRect(684, 16, 26, 26), EGlyph::Minus, EGlyph::None},
        {1, ELook::RoundButton, "quit", QRect(718, 16, 26, 26), EGlyph::Cross, EGlyph::None},
        // Screen 1: the chapter menu and the search settings.
        {1, ELook::MenuButton, "menu1", QRect(50, 166, 268, 46), EGlyph::Book, EGlyph::None},
        {1, ELook::MenuButton, "menu2", QRect(50, 222, 268, 46), EGlyph::Drop, EGlyph::None},
        {1, ELook::MenuButton, "menu3", QRect(50, 278, 268, 46), EGlyph::Disc, EGlyph::None},
        {1, ELook::MenuButton, "menu4", QRect(50, 334, 268, 46), EGlyph::Gear, EGlyph::None},
        {1, ELook::MenuButton, "menu5", QRect(50, 390, 268, 46), EGlyph::Wheel, EGlyph::None},
        {1, ELook::MenuButton, "menu6", QRect(50, 446, 268, 46), EGlyph::Power, EGlyph::None},
        {1, ELook::CheckSwitch, "case", QRect(372, 412, 340, 28), EGlyph::None, EGlyph::None},
        {1, ELook::RadioSwitch, "scope1", QRect(372, 444, 340, 28), EGlyph::None, EGlyph::None},
        {1, ELook::RadioSwitch, "scope2", QRect(372, 476, 340, 28), EGlyph::None, EGlyph::None},
        // Screen 1, the header row of icon buttons: the thesaurus and the About box.
        {1, ELook::RoundButton, "tez", QRect(400, 64, 36, 36), EGlyph::Book, EGlyph::None},
        {1, ELook::RoundButton, "about", QRect(446, 64, 36, 36), EGlyph::Info, EGlyph::None},
        // Screen 1, media: music, options and lessons in the header, the slide steps under the
        // slides, the 2D/3D pair beside them (outside the model view's rectangle).
        {1, ELook::RoundButton, "music", QRect(492, 64, 36, 36), EGlyph::Note, EGlyph::None},
        {1, ELook::RoundButton, "opts", QRect(538, 64, 36, 36), EGlyph::Sliders, EGlyph::None},
        {1, ELook::RoundButton, "lessons", QRect(584, 64, 36, 36), EGlyph::Film, EGlyph::None},
        {1, ELook::IconButton, "slprev", QRect(380, 336, 32, 30), EGlyph::Left, EGlyph::None},
        {1, ELook::IconButton, "slnext", QRect(650, 336, 32, 30), EGlyph::Right, EGlyph::None},
        {1, ELook::IconToggle, "view2d", QRect(690, 140, 30, 30), EGlyph::None, EGlyph::None},
        {1, ELook::IconToggle, "view3d", QRect(690, 176, 30, 30), EGlyph::None, EGlyph::None},
        // The search: a field in the search panel that opens the search dialog, and the search
        // on the manual screen beside its tabs.
        {1, ELook::SearchField, "sbox", QRect(540, 386, 180, 24), EGlyph::Letters, EGlyph::None},
        {2, ELook::IconButton, "search", QRect(664, 54, 36, 34), EGlyph::Letters, EGlyph::None},
        // Screen 2: chapter tabs above the page area, history and chapter steps below it with
        // the folder box, page tools in the strip at its right.
        {2, ELook::TabButton, "tab1", QRect(33, 54, 120, 34), EGlyph::None, EGlyph::None},
        {2, ELook::TabButton, "tab2", QRect(157, 54, 120, 34), EGlyph::None, EGlyph::None},
        {2, ELook::TabButton, "tab3", QRect(281, 54, 120, 34), EGlyph::None, EGlyph::None},
        {2, ELook::TabButton, "tab4", QRect(405, 54, 120, 34), EGlyph::None, EGlyph::None},
        {2, ELook::TabButton, "tab5", QRect(529, 54, 120, 34), EGlyph::None, EGlyph::None},
        {2, ELook::ToolButton, "home", QRect(33, 521, 84, 32), EGlyph::Home, EGlyph::None},
        {2, ELook::ToolButton, "prev", QRect(123, 521, 84, 32), EGlyph::Left, EGlyph::None},
        {2, ELook::IconButton, "hback", QRect(209, 521, 20, 32), EGlyph::DropDown, EGlyph::None},
        {2, ELook::ToolButton, "next", QRect(235, 521, 84, 32), EGlyph::Right, EGlyph::None},
        {2, ELook::IconButton, "hfwd", QRect(321, 521, 20, 32), EGlyph::DropDown, EGlyph::None},
        {2, ELook::IconButton, "chprev", QRect(351, 521, 32, 32), EGlyph::ChapterPrev, EGlyph::None},
        {2, ELook::IconButton, "chnext", QRect(387, 521, 32, 32), EGlyph::ChapterNext, EGlyph::None},
        {2, ELook::IconButton, "print", QRect(716, 94, 36, 36), EGlyph::Printer, EGlyph::None},
        {2, ELook::IconButton, "copy", QRect(716, 134, 36, 36), EGlyph::CopyPage, EGlyph::None},
        {2, ELook::IconButton, "favadd", QRect(716, 180, 36, 36), EGlyph::StarPlus, EGlyph::None},
        {2, ELook::IconButton, "favlist", QRect(716, 220, 36, 36), EGlyph::Star, EGlyph::None},
        {2, ELook::IconButton, "favdel", QRect(716, 260, 36, 36), EGlyph::StarMinus, EGlyph::None},
        {2, ELook::IconButton, "more", QRect(716, 306, 36, 36), EGlyph::Dots, EGlyph::None},
        {2, ELook::IconButton, "fonts", QRect(716, 346, 36, 36), EGlyph::FontA, EGlyph::None},
        {2, ELook::IconToggle, "tree", QRect(716, 392, 36, 36), EGlyph::List, EGlyph::Letters},
        {2, ELook::IconToggle, "panel", QRect(716, 432, 36, 36), EGlyph::PanelShown, EGlyph::PanelHidden},
        {2, ELook::IconButton, "top", QRect(716, 474, 36, 36), EGlyph::ArrowUp, EGlyph::None},
        // Screen 2, beside the folder box: unpack the archive whose listing is shown.
        {2, ELook::IconButton, "unarc", QRect(708, 521, 30, 30), EGlyph::Unpack, EGlyph::None},
        // Screen 3, the lessons: the player's buttons under the clip window, the lessons and
        // the way back below them.
        {3, ELook::IconButton, "pstepb", QRect(40, 403, 36, 32), EGlyph::StepBack, EGlyph::None},
        {3, ELook::IconButton, "ppause", QRect(82, 403, 36, 32), EGlyph::Pause, EGlyph::None},
        {3, ELook::IconButton, "pstop", QRect(124, 403, 36, 32), EGlyph::Stop, EGlyph::None},
        {3, ELook::IconButton, "pstepf", QRect(166, 403, 36, 32), EGlyph::StepForward, EGlyph::None},
        {3, ELook::IconButton, "pplay", QRect(208, 403, 36, 32), EGlyph::Play, EGlyph::None},
        {3, ELook::ToolButton, "lesson1", QRect(40, 448, 164, 32), EGlyph::Wheel, EGlyph::None},
        {3, ELook::ToolButton, "lesson2", QRect(216, 448, 164, 32), EGlyph::Gear, EGlyph::None},
        {3, ELook::ToolButton, "lesson3", QRect(40, 486, 164, 32), EGlyph::Disc, EGlyph::None},
        {3, ELook::ToolButton, "lhome", QRect(216, 486, 164, 32), EGlyph::Home, EGlyph::None},
    };
    return elements;
}

// The window outline: a rounded rectangle whose corners are arcs of kWindowCorner pixels.
// Struct.txt carries the same shape as its vertexmain polygon.
QPainterPath WindowPath()
{
    return RoundedPath(QRectF(QPointF(0, 0), QSizeF(kWindowSize)), kWindowCorner);
}

// The vertexmain polygon Struct.txt must carry for that outline: each corner arc in eight
// chords (they stay within a tenth of a pixel of the arc), corners clockwise from top right.
QPolygon WindowOutline()
{
    const int r = kWindowCorner;
    const int w = kWindowSize.width();
    const int h = kWindowSize.height();
    const QPoint centres[4] = {{w - r, r}, {w - r, h - r}, {r, h - r}, {r, r}};
    QPolygon outline;
    for (int corner = 0; corner < 4; ++corner) {
        for (int step = 0; step <= 8; ++step) {
            const double a = qDegreesToRadians(-90.0 + 90.0 * corner + 90.0 * step / 8);
            outline << QPoint(qRound(centres[corner].x() + r * std::cos(a)), qRound(centres[corner].y() + r * std::sin(a)));
        }
    }
    return outline;
}

// ---------------------------------------------------------------------------------------
// Backgrounds

void DrawWindowBody(QPainter& painter)
{
    painter.fillRect(QRect(QPoint(0, 0), kWindowSize), kInk);  // outside the window outline
    const QPainterPath window = WindowPath();
    QLinearGradient body(0, 0, 0, kWindowSize.height());
    body.setColorAt(0, kPetrolTop);
    body.setColorAt(1, kPetrolBottom);
    painter.fillPath(window, body);

    painter.save();
    painter.setClipPath(window);
    // fine diagonal hatching gives the body a brushed texture
    painter.setPen(QPen(QColor(255, 255, 255, 7), 1));
    for (int x = -kWindowSize.height(); x < kWindowSize.width(); x += 6)
        painter.drawLine(x, kWindowSize.height(), x + kWindowSize.height(), 0);
    painter.restore();
}

void DrawWindowRim(QPainter& painter)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 60), 1));
    painter.drawPath(RoundedPath(QRectF(1.5, 1.5, kWindowSize.width() - 3, kWindowSize.height() - 3), kWindowCorner - 1.5));
    painter.setPen(QPen(QColor(0, 0, 0, 140), 1.4));
    painter.drawPath(RoundedPath(QRectF(0.7, 0.7, kWindowSize.width() - 1.4, kWindowSize.height() - 1.4), kWindowCorner - 0.7));
}

void DrawWarmGlow(QPainter& painter, const QPointF& centre, qreal radius, int alpha)
{
    painter.save();
    painter.setClipPath(WindowPath());
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0, QColor(255, 190, 120, alpha));
    glow.setColorAt(1, QColor(255, 190, 120, 0));
    painter.fillRect(QRect(QPoint(0, 0), kWindowSize), glow);
    painter.restore();
}

void DrawRule(QPainter& painter, qreal y, qreal left, qreal right)
{
    QLinearGradient rule(left, 0, right, 0);
    rule.setColorAt(0, WithAlpha(kOrange, 230));
    rule.setColorAt(0.7, WithAlpha(kOrange, 90));
    rule.setColorAt(1, WithAlpha(kOrange, 0));
    painter.fillRect(QRectF(left, y, right - left, 2), rule);
}

// The big title of a menu-like screen, its spaced subtitle and the rule under them.
void DrawScreenTitle(QPainter& painter, const char* title, qreal titleSize, const char* subtitle, qreal subtitleSize,
                     qreal spacing)
{
    QLinearGradient titleFill(0, 30, 0, 80);
    titleFill.setColorAt(0, Qt::white);
    titleFill.setColorAt(1, kCream);
    DrawShadowedText(painter, QPointF(44, 76), SerifFont(titleSize), QString::fromUtf8(title), titleFill, 150);
    DrawSpacedText(painter, QPointF(48, 106), SansFont(subtitleSize, false), spacing, QString::fromUtf8(subtitle), kOrangeLight);
    DrawRule(painter, 120, 44, 716);
}

QImage DrawMenuScreen()
{
    QImage image(kWindowSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawWindowBody(painter);
    DrawWarmGlow(painter, QPointF(560, 230), 330, 46);
    DrawScreenTitle(painter, "Велосипед", 46, "уход и ремонт", 20, 3);

    DrawGlassPanel(painter, QRectF(32, 136, 304, 374), 16);
    DrawSpacedText(painter, QPointF(52, 157), SansFont(11, true), 2, QString::fromUtf8("РАЗДЕЛЫ КНИГИ"), WithAlpha(kCream, 200));

    // the frame of the slide pictures (the first of them is the bicycle)
    DrawGlassPanel(painter, QRectF(kSlideArea.adjusted(-6, -6, 6, 38)), 12);

    DrawGlassPanel(painter, QRectF(356, 382, 372, 128), 14);
    DrawSpacedText(painter, QPointF(378, 403), SansFont(11, true), 2, QString::fromUtf8("ПОИСК ПО КНИГЕ"), WithAlpha(kCream, 200));

    painter.setFont(SansFont(11, false));
    painter.setPen(QColor(220, 230, 236, 130));
    painter.drawText(QPointF(44, 538), QString::fromUtf8("Демонстрационное издание: все тексты и рисунки созданы для этой книги"));
    DrawWindowRim(painter);
    return image;
}

// The lessons screen: the title, the clip window's frame with the player's buttons and the
// lessons under it, the page pane's frame at the right.
QImage DrawLessonsScreen()
{
    QImage image(kWindowSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawWindowBody(painter);
    DrawWarmGlow(painter, QPointF(210, 260), 260, 40);
    DrawScreenTitle(painter, "Видеоуроки", 40, "смотрите и повторяйте", 16, 2);
    DrawGlassPanel(painter, QRectF(kClipWindow.adjusted(-8, -8, 8, 140)), 14);
    DrawGlassPanel(painter, QRectF(kLessonPane.adjusted(-6, -6, 6, 6)), 12);
    DrawWindowRim(painter);
    return image;
}

QImage DrawManualScreen()
{
    QImage image(kWindowSize, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    DrawWindowBody(painter);
    DrawWarmGlow(painter, QPointF(120, 0), 260, 30);

    // title with a small bicycle in front of it
    RBicycleInk small = BrightBicycle();
    DrawBicycle(painter, QPointF(44, 33), 0.13, small);
    DrawShadowedText(painter, QPointF(80, 38), SerifFont(21), QString::fromUtf8("Велосипед: уход и ремонт"), QBrush(Qt::white), 150);

    // the tab rail and the page area; the page area itself is covered by the page panes
    painter.fillRect(QRectF(24, 87, 712, 1), QColor(0, 0, 0, 60));
    const QRectF frame(29, 86, 681, 429);
    DrawSoftShadow(painter, RoundedPath(frame, 6), QPointF(0, 3), 5, QColor(0, 0, 0, 130));
    painter.fillPath(RoundedPath(frame, 6), kPaper);
    const QRectF pane(kPagePane);
    painter.fillRect(pane, Qt::white);
    painter.setPen(QPen(QColor(0xCF, 0xC7, 0xB5), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(pane.adjusted(-0.5, -0.5, 0.5, 0.5));
    const RBicycleInk faint = {QColor(0xEC, 0xE6, 0xDA), QColor(0xF6, 0xF2, 0xEA), QColor(0xEC, 0xE6, 0xDA), QColor(0xEF, 0xEA, 0xE0),
                               QColor(0xF1, 0xED, 0xE4), 1.0};
    DrawBicycle(painter, QPointF(260, 320), 1.05, faint);
    painter.setFont(SansFont(15, false));
    painter.setPen(QColor(0xA8, 0x9F, 0x8C));
    painter.drawText(QRectF(pane.left(), 420, pane.width(), 30), Qt::AlignHCenter | Qt::AlignTop,
                     QString::fromUtf8("Выберите раздел на вкладках вверху"));

    // the tool strip at the right and the navigation bar at the bottom
    painter.fillPath(RoundedPath(QRectF(712, 90, 44, 421), 8), QColor(0, 0, 0, 55));
    QLinearGradient bar(0, 515, 0, 560);
    bar.setColorAt(0, QColor(0, 0, 0, 0));
    bar.setColorAt(1, QColor(0, 0, 0, 70));
    painter.save();
    painter.setClipPath(WindowPath());
    painter.fillRect(QRectF(0, 515, kWindowSize.width(), 45), bar);
    painter.restore();
    DrawRule(painter, 47, 80, 396);

    // the page title and the status line are written by the reader onto this panel
    DrawGlassPanel(painter, kInfoPanel, 9);
    painter.setPen(QPen(WithAlpha(kOrange, 150), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(kInfoPanel.left() + 6, kInfoPanel.top() + 8), QPointF(kInfoPanel.left() + 6, kInfoPanel.bottom() - 8));

    // the sunken field around the folder box, with a folder sign before it
    const QRectF field = QRectF(kFolderBox).adjusted(-4, -4, 3, 4);
    painter.fillPath(RoundedPath(field, 5), QColor(0, 0, 0, 90));
    painter.setPen(QPen(QColor(255, 255, 255, 45), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(RoundedPath(field.adjusted(0.5, 0.5, -0.5, -0.5), 5));
    painter.fillRect(kFolderBox, Qt::white);
    DrawGlyph(painter, EGlyph::Folder, QPointF(field.left() - 13, field.center().y()), 17, kCream);
    DrawWindowRim(painter);
    return image;
}

// ---------------------------------------------------------------------------------------
// Element pictures: each is drawn over its own patch of the background, so the copies the
// reader composites onto the background are seamless.

struct RFace {
    QColor top;
    QColor bottom;
    QColor border;
    QColor glyph;
};

RFace SteelFace(const QString& state)
{
    if (state == QLatin1String("hv"))
        return {kOrangeLight, kOrange, kOrangeDark.darker(130), Qt::white};
    if (state == QLatin1String("dn"))
        return {kOrangeDark.darker(115), kOrangeDark, kOrangeDark.darker(160), kCream};
    return {kSteelLight, kSteel, kSteelDark.darker(140), kCream};
}

void DrawFace(QPainter& p, const QRectF& r, qreal radius, const RFace& face, bool pressed)
{
    const QPainterPath shape = RoundedPath(r.adjusted(0.5, 0.5, -0.5, -0.5), radius);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, face.top);
    fill.setColorAt(1, face.bottom);
    p.fillPath(shape, fill);
    if (pressed) {
        // an inner shadow along the top edge reads as pushed in
        p.save();
        p.setClipPath(shape);
        QLinearGradient inner(r.topLeft(), r.topLeft() + QPointF(0, 8));
        inner.setColorAt(0, QColor(0, 0, 0, 90));
        inner.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(r, inner);
        p.restore();
    } else {
        p.setPen(QPen(QColor(255, 255, 255, 80), 1));
        p.drawLine(QPointF(r.left() + radius, r.top() + 1.5), QPointF(r.right() - radius, r.top() + 1.5));
        QLinearGradient gloss(r.topLeft(), QPointF(r.left(), r.center().y()));
        gloss.setColorAt(0, QColor(255, 255, 255, 40));
        gloss.setColorAt(1, QColor(255, 255, 255, 0));
        p.fillPath(shape, gloss);
    }
    p.setPen(QPen(face.border, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

void DrawRoundButton(QPainter& p, const QRectF& r, const RArtElement& e, const QString& state)
{
    RFace face = SteelFace(state);
    if (e.glyph == EGlyph::Cross && state != QLatin1String("up")) {
        face.top = state == QLatin1String("hv") ? QColor(0xF0, 0x6A, 0x55) : QColor(0xA8, 0x35, 0x28);
        face.bottom = state == QLatin1String("hv") ? QColor(0xD0, 0x45, 0x35) : QColor(0xC4, 0x48, 0x38);
        face.border = QColor(0x70, 0x20, 0x18);
    }
    const QRectF disc = r.adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addEllipse(disc);
    QLinearGradient fill(disc.topLeft(), disc.bottomLeft());
    fill.setColorAt(0, face.top);
    fill.setColorAt(1, face.bottom);
    p.fillPath(shape, fill);
    p.setPen(QPen(face.border, 1));
    p.drawPath(shape);
    const qreal shift = state == QLatin1String("dn") ? 1 : 0;
    DrawGlyph(p, e.glyph, r.center() + QPointF(shift, shift), r.width() * 0.62, face.glyph);
}

void DrawMenuButton(QPainter& p, const QRectF& r, const RArtElement& e, const QString& state)
{
    const bool pressed = state == QLatin1String("dn");
    DrawFace(p, r, 10, SteelFace(state), pressed);
    // the sign sits in a badge at the left; the reader writes the caption to its right
    const QPointF centre(r.left() + 25, r.center().y() + (pressed ? 1 : 0));
    QPainterPath badge;
    badge.addEllipse(centre, 15, 15);
    QLinearGradient fill(centre - QPointF(0, 15), centre + QPointF(0, 15));
    if (state == QLatin1String("up")) {
        fill.setColorAt(0, kOrangeLight);
        fill.setColorAt(1, kOrangeDark);
    } else {
        fill.setColorAt(0, Qt::white);
        fill.setColorAt(1, kCream);
    }
    p.fillPath(badge, fill);
    p.setPen(QPen(QColor(0, 0, 0, 70), 1));
    p.drawPath(badge);
    DrawGlyph(p, e.glyph, centre, 20, state == QLatin1String("up") ? Qt::white : kOrangeDark);
}

void DrawToolButton(QPainter& p, const QRectF& r, const RArtElement& e, const QString& state)
{
    const bool pressed = state == QLatin1String("dn");
    const RFace face = SteelFace(state);
    DrawFace(p, r, r.width() < 24 ? 5 : 7, face, pressed);
    const qreal shift = pressed ? 1 : 0;
    if (e.look == ELook::IconButton) {
        const qreal size = e.glyph == EGlyph::DropDown ? 10 : qMin(r.width(), r.height()) * 0.56;
        DrawGlyph(p, e.glyph, r.center() + QPointF(shift, shift), size, face.glyph);
    } else {
        DrawGlyph(p, e.glyph, QPointF(r.left() + 17 + shift, r.center().y() + shift), 14, face.glyph);
    }
}

// Icon toggles of the tool strip: raised when up, sunk with a lit lamp when down; the down
// pictures show the other sign, so the strip tells which tree or layout is on.
void DrawIconToggle(QPainter& p, const QRectF& r, const RArtElement& e, const QString& state)
{
    const bool down = state == QLatin1String("dn") || state == QLatin1String("hd");
    const bool hot = state == QLatin1String("hu") || state == QLatin1String("hd");
    RFace face = SteelFace(hot && !down ? QStringLiteral("hv") : QStringLiteral("up"));
    if (down)
        face = {kInk.lighter(hot ? 150 : 120), kSteelDark.lighter(hot ? 125 : 100), QColor(0, 0, 0, 200), kOrangeLight};
    DrawFace(p, r, 7, face, down);
    DrawGlyph(p, down ? e.glyphDown : e.glyph, r.center() + QPointF(0, down ? 1 : 0), qMin(r.width(), r.height()) * 0.5,
              face.glyph);
    // the lamp in the corner tells the state at a glance
    const QPointF lamp(r.right() - 6.5, r.top() + 6.5);
    p.setPen(QPen(QColor(0, 0, 0, 120), 1));
    p.setBrush(down ? kOrangeLight : QColor(0x1A, 0x33, 0x42));
    p.drawEllipse(lamp, 2.4, 2.4);
    if (down) {
        QRadialGradient halo(lamp, 6);
        halo.setColorAt(0, WithAlpha(kOrangeLight, 140));
        halo.setColorAt(1, WithAlpha(kOrangeLight, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(lamp, 6, 6);
    }
}

// Chapter tabs: pressed, a tab takes the page's paper colour and joins the page frame.
void DrawTabButton(QPainter& p, const QRectF& r, const QString& state)
{
    const bool down = state == QLatin1String("dn");
    const bool hot = state == QLatin1String("hv");
    const qreal bottom = down ? r.bottom() + 1 : r.bottom() - 2;  // up tabs leave the frame's top edge visible
    const QRectF tab(r.left() + 0.5, r.top() + (down ? 0.5 : 3.5), r.width() - 1, bottom - r.top() - (down ? 0.5 : 3.5));
    QPainterPath shape;
    const qreal k = 9;
    shape.moveTo(tab.left(), tab.bottom());
    shape.lineTo(tab.left(), tab.top() + k);
    shape.quadTo(tab.left(), tab.top(), tab.left() + k, tab.top());
    shape.lineTo(tab.right() - k, tab.top());
    shape.quadTo(tab.right(), tab.top(), tab.right(), tab.top() + k);
    shape.lineTo(tab.right(), tab.bottom());
    QLinearGradient fill(tab.topLeft(), tab.bottomLeft());
    if (down) {
        fill.setColorAt(0, hot ? Qt::white : QColor(0xFC, 0xFA, 0xF4));
        fill.setColorAt(1, kPaper);
    } else if (hot) {
        fill.setColorAt(0, kSteelLight.lighter(115));
        fill.setColorAt(1, kSteel);
    } else {
        fill.setColorAt(0, kSteel);
        fill.setColorAt(1, kSteelDark);
    }
    p.fillPath(shape, fill);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(down ? QColor(0xCF, 0xC7, 0xB5) : QColor(0, 0, 0, 110), 1));
    p.drawPath(shape);
    if (down) {
        QPainterPath stripe;
        stripe.addRoundedRect(QRectF(tab.left() + 6, tab.top() + 1, tab.width() - 12, 3), 1.5, 1.5);
        p.fillPath(stripe, kOrange);
    } else {
        p.setPen(QPen(QColor(255, 255, 255, hot ? 70 : 40), 1));
        p.drawLine(QPointF(tab.left() + k, tab.top() + 1.5), QPointF(tab.right() - k, tab.top() + 1.5));
    }
}

// Check box and radio rows of the search panel: a mark at the left, the caption after it.
void DrawChoiceRow(QPainter& p, const QRectF& r, bool radio, const QString& state)
{
    const bool down = state == QLatin1String("dn") || state == QLatin1String("hd");
    const bool hot = state == QLatin1String("hu") || state == QLatin1String("hd");
    if (hot)
        p.fillPath(RoundedPath(r.adjusted(0.5, 0.5, -0.5, -0.5), 6), QColor(255, 255, 255, 26));
    const QRectF mark(r.left() + 7, r.center().y() - 9, 18, 18);
    QPainterPath shape;
    if (radio)
        shape.addEllipse(mark);
    else
        shape.addRoundedRect(mark, 4, 4);
    if (down) {
        QLinearGradient fill(mark.topLeft(), mark.bottomLeft());
        fill.setColorAt(0, kOrangeLight);
        fill.setColorAt(1, kOrangeDark);
        p.fillPath(shape, fill);
    } else {
        p.fillPath(shape, QColor(0, 0, 0, 70));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(hot ? kOrangeLight : QColor(0xE6, 0xEE, 0xF2, 170), 1.3));
    p.drawPath(shape);
    if (!down)
        return;
    if (radio) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawEllipse(mark.center(), 4, 4);
    } else {
        QPainterPath tick;
        tick.moveTo(mark.left() + 4, mark.center().y() + 0.5);
        tick.lineTo(mark.left() + 7.5, mark.bottom() - 4.5);
        tick.lineTo(mark.right() - 3.5, mark.top() + 4.5);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    }
}

QImage DrawElement(const QImage& background, const RArtElement& e, const QString& state)
{
    QImage image = background.copy(e.rect);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, e.rect.width(), e.rect.height());
    switch (e.look) {
    case ELook::RoundButton:
        DrawRoundButton(p, r, e, state);
        break;
    case ELook::MenuButton:
        DrawMenuButton(p, r, e, state);
        break;
    case ELook::ToolButton:
    case ELook::IconButton:
        DrawToolButton(p, r, e, state);
        break;
    case ELook::CheckSwitch:
        DrawChoiceRow(p, r, false, state);
        break;
    case ELook::RadioSwitch:
        DrawChoiceRow(p, r, true, state);
        break;
    case ELook::TabButton:
        DrawTabButton(p, r, state);
        break;
    case ELook::IconToggle:
        DrawIconToggle(p, r, e, state);
        break;
    case ELook::SearchField:
        DrawSearchField(p, r, state);
        break;
    }
    return image;
}

// ---------------------------------------------------------------------------------------
// Popup menus: a background with a heading in its top margin, and item pictures in three
// states. The reader stretches a background by repeating its middle row, so the middle
// rows are uniform from top to bottom.

const int kPopupWidth = 244;
const QSize kPopupItem(232, 22);
const int kPopupMargin = 22;  // ybtn: above the first item and below the last
const QColor kPopupFill(0x1B, 0x35, 0x46);

struct RPopupArt {
    const char* name;
    const char* heading;
    EGlyph glyph;
};

const std::vector<RPopupArt>& Popups()
{
    static const std::vector<RPopupArt> popups = {
        {"pop_back", "Назад по истории", EGlyph::Clock},
        {"pop_fwd", "Вперёд по истории", EGlyph::Clock},
        {"pop_fav", "Избранное", EGlyph::Star},
        {"pop_page", "Страница", EGlyph::CopyPage},
        {"pop_menu", "Разделы и действия", EGlyph::Dots},
    };
    return popups;
}

QImage DrawPopupBackground(const RPopupArt& art)
{
    const int height = 2 * kPopupMargin + 3 * kPopupItem.height();
    QImage image(kPopupWidth, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(kPopupFill);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient head(0, 0, 0, kPopupMargin);
    head.setColorAt(0, kSteel);
    head.setColorAt(1, kPopupFill);
    p.fillRect(QRectF(0, 0, kPopupWidth, kPopupMargin - 3), head);
    DrawGlyph(p, art.glyph, QPointF(14, 10), 11, kOrangeLight);
    p.setFont(SansFont(11, true));
    p.setPen(kCream);
    p.drawText(QPointF(26, 14), QString::fromUtf8(art.heading));
    p.fillRect(QRectF(6, kPopupMargin - 4, kPopupWidth - 12, 1), WithAlpha(kOrange, 200));
    // the foot: a thin rule above the lower margin
    p.fillRect(QRectF(6, height - kPopupMargin + 8, kPopupWidth - 12, 1), QColor(255, 255, 255, 40));
    p.setPen(QPen(QColor(0, 0, 0, 200), 1));
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawRect(0, 0, kPopupWidth - 1, height - 1);
    p.setPen(QPen(WithAlpha(kSteelLight, 160), 1));
    p.drawRect(1, 1, kPopupWidth - 3, height - 3);
    return image;
}

QImage DrawPopupItem(const QString& state)
{
    QImage image(kPopupItem, QImage::Format_ARGB32_Premultiplied);
    image.fill(kPopupFill);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 1.5, kPopupItem.width() - 1, kPopupItem.height() - 3);
    if (state == QLatin1String("up")) {
        p.fillRect(QRectF(4, kPopupItem.height() - 1, kPopupItem.width() - 8, 1), QColor(255, 255, 255, 18));
        return image;
    }
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    if (state == QLatin1String("hv")) {
        fill.setColorAt(0, kOrangeLight);
        fill.setColorAt(1, kOrange);
    } else {
        fill.setColorAt(0, kOrangeDark.darker(115));
        fill.setColorAt(1, kOrangeDark);
    }
    p.fillPath(RoundedPath(r, 4), fill);
    p.setPen(QPen(kOrangeDark.darker(140), 1));
    p.drawPath(RoundedPath(r, 4));
    return image;
}

QImage DrawAppIcon()
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath tile = RoundedPath(QRectF(3, 3, 58, 58), 13);
    QLinearGradient fill(0, 3, 0, 61);
    fill.setColorAt(0, kPetrolTop.lighter(115));
    fill.setColorAt(1, kPetrolBottom);
    p.fillPath(tile, fill);
    p.setPen(QPen(kOrange, 2));
    p.drawPath(tile);
    RBicycleInk ink = BrightBicycle();
    ink.spokes = QColor(0, 0, 0, 0);
    DrawBicycle(p, QPointF(16, 37), 0.17, ink);
    return image;
}

// ---------------------------------------------------------------------------------------
// Checking Struct.txt against the drawing table

QByteArray LowerAscii(QByteArray text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

int NumberAfter(const QByteArray& line, const QByteArray& key)
{
    static const QRegularExpression number(QStringLiteral("-?\\d+"));
    const int at = line.indexOf(key);
    const QRegularExpressionMatch m = number.match(QString::fromLatin1(line.mid(at + key.size())));
    return m.hasMatch() ? m.captured().toInt() : -1;
}

// The numbers of one element block: its lines from the element line to the next empty one.
struct RBlock {
    int line = 0;
    QByteArray text;  // the block's lines joined by ';'
    int number(const char* key) const { return text.contains(key) ? NumberAfter(text, key) : -1; }
};

std::vector<RBlock> ElementBlocks(const QList<QByteArray>& lines, const QByteArray& kind)
{
    std::vector<RBlock> blocks;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(kind))
            continue;
        RBlock block{i + 1, QByteArray()};
        for (int j = i; j < lines.size() && !lines[j].isEmpty(); ++j)
            block.text += lines[j] + ';';
        blocks.push_back(block);
    }
    return blocks;
}

// The page pane, the text elements and the folder box stand where the manual screen leaves
// room for them.
bool CheckAreas(const QList<QByteArray>& lines)
{
    bool good = true;
    auto expect = [&](const RBlock& b, const char* what, const QRect& rect, bool withBottom) {
        const bool same = b.number("vx=") == rect.left() && b.number("vy=") == rect.top() &&
                          b.number("vw=") == rect.left() + rect.width() &&
                          (!withBottom || b.number("vh=") == rect.top() + rect.height());
        if (!same) {
            std::fprintf(stderr, "demo_art: Struct.txt line %d: the %s is drawn for %d,%d-%d,%d\n", b.line, what, rect.left(), rect.top(),
                         rect.left() + rect.width(), rect.top() + rect.height());
            good = false;
        }
    };
    for (const RBlock& b : ElementBlocks(lines, "_html"))
        expect(b, "page pane", b.text.startsWith("_html3") ? kLessonPane : kPagePane, true);
    for (const RBlock& b : ElementBlocks(lines, "_clip"))
        expect(b, "clip window", kClipWindow, true);
    for (const RBlock& b : ElementBlocks(lines, "_image"))
        expect(b, "slide area", kSlideArea, true);
    for (const RBlock& b : ElementBlocks(lines, "_path"))
        expect(b, "folder box", kFolderBox, true);
    for (const RBlock& b : ElementBlocks(lines, "_text"))
        expect(b, b.text.contains("ident=statusline") ? "status line" : "page title", b.text.contains("ident=statusline") ? kStatusText : kTitleText,
               false);
    for (const RBlock& b : ElementBlocks(lines, "_tree")) {
        if (b.number("vh=") != kPagePane.top() + kPagePane.height() || b.number("vw=") >= kPagePane.left() + kPagePane.width()) {
            std::fprintf(stderr, "demo_art: Struct.txt line %d: a tree must end at the bottom of the page pane, inside it\n", b.line);
            good = false;
        }
    }
    return good;
}

// Every picture and sound named in Struct.txt must be one that this program writes, and the
// up picture of each element must stand where the drawing table put it.
bool CheckDescription(const QString& structPath, const QHash<QString, QPoint>& positions, const QSet<QString>& written)
{
    QFile file(structPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "demo_art: cannot read %s\n", qPrintable(structPath));
        return false;
    }
    static const QRegularExpression fileName(QStringLiteral("pics2?\\\\[a-z0-9_]+\\.(bmp|wav|png)"));
    bool good = true;
    int x = -1;
    int y = -1;
    int lineNumber = 0;
    QSet<QString> placed;
    QByteArray outlineText;
    bool inOutline = false;
    QList<QByteArray> lowered;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        ++lineNumber;
        const QByteArray line = LowerAscii(raw.trimmed());
        lowered.append(line);
        if (line.contains("vertexmain"))
            inOutline = true;
        if (inOutline) {
            outlineText += line.mid(line.indexOf('[') + 1) + ';';
            inOutline = !line.contains(']');
        }
        if (line.contains("vx="))
            x = NumberAfter(line, "vx=");
        if (line.contains("vy="))
            y = NumberAfter(line, "vy=");
        auto it = fileName.globalMatch(QString::fromLatin1(line));
        while (it.hasNext()) {
            const QString name = it.next().captured();
            if (!written.contains(name)) {
                std::fprintf(stderr, "demo_art: Struct.txt line %d names %s, which is not drawn\n", lineNumber, qPrintable(name));
                good = false;
            }
            if (line.startsWith("fn1="))
                placed.insert(name);
            if (line.startsWith("fn1=") && positions.contains(name) && positions.value(name) != QPoint(x, y)) {
                const QPoint p = positions.value(name);
                std::fprintf(stderr, "demo_art: Struct.txt line %d places %s at %d,%d; it is drawn for %d,%d\n", lineNumber,
                             qPrintable(name), x, y, p.x(), p.y());
                good = false;
            }
        }
    }
    static const QRegularExpression vertex(QStringLiteral("(\\d+),(\\d+)"));
    QPolygon outline;
    for (auto it = vertex.globalMatch(QString::fromLatin1(outlineText)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        outline << QPoint(m.captured(1).toInt(), m.captured(2).toInt());
    }
    if (outline != WindowOutline()) {
        std::fprintf(stderr, "demo_art: the vertexmain outline of Struct.txt is not the rounded shape of the backgrounds\n");
        good = false;
    }
    for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
        if (!placed.contains(it.key())) {
            std::fprintf(stderr, "demo_art: %s is drawn but no element of Struct.txt shows it\n", qPrintable(it.key()));
            good = false;
        }
    }
    return CheckAreas(lowered) && good;
}

// About.txt (beside Struct.txt) names only pictures and sounds drawn here, and its outline is
// the one the About box's background is drawn for.
bool CheckAbout(const QString& aboutPath, const QSet<QString>& written)
{
    QFile file(aboutPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "demo_art: cannot read %s\n", qPrintable(aboutPath));
        return false;
    }
    static const QRegularExpression fileName(QStringLiteral("pics\\\\[a-z0-9_]+\\.(bmp|wav|png)"));
    static const QRegularExpression vertex(QStringLiteral("(\\d+),(\\d+)"));
    bool good = true;
    QPolygon outline;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = LowerAscii(raw.trimmed());
        for (auto it = fileName.globalMatch(QString::fromLatin1(line)); it.hasNext();) {
            const QString name = it.next().captured();
            if (!written.contains(name)) {
                std::fprintf(stderr, "demo_art: About.txt names %s, which is not drawn\n", qPrintable(name));
                good = false;
            }
        }
        if (!line.startsWith("vertex="))
            continue;
        for (auto it = vertex.globalMatch(QString::fromLatin1(line)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            outline << QPoint(m.captured(1).toInt(), m.captured(2).toInt());
        }
    }
    if (outline != AboutOutline()) {
        std::fprintf(stderr, "demo_art: the vertex outline of About.txt is not the shape of the About box's background\n");
        good = false;
    }
    return good;
}

// Every picture, sound or file a page names below the pages folder must be drawn here or
// be one of the book's own files; the folders this program fills hold nothing else.
bool CheckPageReferences(const QString& pagesFolder, const QSet<QString>& drawn)
{
    static const QRegularExpression reference(QStringLiteral("(?:src|href)\\s*=\\s*\"(?:copy:)?([^\":#]+\\.(?:png|jpg|bmp|wav|txt|csv))\""),
                                              QRegularExpression::CaseInsensitiveOption);
    bool good = true;
    QDirIterator it(pagesFolder, {QStringLiteral("*.htm")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString page = it.next();
        QFile file(page);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(file.readAll());
        const QDir pageDir = QFileInfo(page).absoluteDir();
        for (auto m = reference.globalMatch(text); m.hasNext();) {
            const QString written = m.next().captured(1);
            const QString name = QDir(pagesFolder).relativeFilePath(pageDir.absoluteFilePath(written));
            const bool generatedFolder = name.startsWith(QLatin1String("img/")) || name.contains(QLatin1String(".files/"));
            const bool own = !generatedFolder && QFileInfo::exists(pageDir.absoluteFilePath(written));
            if (!drawn.contains(name) && !own) {
                std::fprintf(stderr, "demo_art: %s names %s, which is neither drawn nor a file of the book\n",
                             qPrintable(QDir(pagesFolder).relativeFilePath(page)), qPrintable(written));
                good = false;
            }
        }
    }
    return good;
}

// ---------------------------------------------------------------------------------------

bool SaveBitmap(const QImage& image, const QString& path)
{
    // 24-bit BMP: the reader's pictures carry no alpha
    if (!image.convertToFormat(QImage::Format_RGB888).save(path, "BMP")) {
        std::fprintf(stderr, "demo_art: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool SaveBytes(const QByteArray& bytes, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "demo_art: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

struct ROutput {
    QString folder;    // on disk
    QString bookPath;  // as Struct.txt names it, e.g. "pics\"
};

bool SaveFile(const QString& path, const QImage& image, const QByteArray& bytes)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        std::fprintf(stderr, "demo_art: cannot create the folder of %s\n", qPrintable(path));
        return false;
    }
    if (!bytes.isEmpty())
        return SaveBytes(bytes, path);
    bool saved = false;
    if (path.endsWith(QLatin1String(".png")))
        saved = image.save(path, "PNG");
    else if (path.endsWith(QLatin1String(".jpg")))
        saved = image.convertToFormat(QImage::Format_RGB888).save(path, "JPEG", 88);
    else
        return SaveBitmap(image, path);
    if (!saved)
        std::fprintf(stderr, "demo_art: cannot write %s\n", qPrintable(path));
    return saved;
}

int Run(const QString& structPath, const ROutput& screen1, const ROutput& screen2, const QString& pagesFolder,
        const QString& mediaFolder)
{
    const QImage backgrounds[3] = {DrawMenuScreen(), DrawManualScreen(), DrawLessonsScreen()};
    // The lessons screen's pictures lie beside screen 1's.
    const ROutput* outputs[3] = {&screen1, &screen2, &screen1};

    struct RPending {
        QString bookName;
        QString diskPath;
        QImage image;
        QByteArray bytes;
    };
    std::vector<RPending> files;
    QHash<QString, QPoint> positions;
    auto addImage = [&](int screen, const QString& name, const QImage& image) {
        const ROutput& out = *outputs[screen - 1];
        files.push_back({out.bookPath + name, out.folder + QLatin1Char('/') + name, image, QByteArray()});
    };
    auto addBytes = [&](const QString& name, const QByteArray& bytes) {
        files.push_back({screen1.bookPath + name, screen1.folder + QLatin1Char('/') + name, QImage(), bytes});
    };

    addImage(1, QStringLiteral("skin1.bmp"), backgrounds[0]);
    addImage(2, QStringLiteral("skin2.bmp"), backgrounds[1]);
    addImage(3, QStringLiteral("skin3.bmp"), backgrounds[2]);
    for (const RArtElement& e : Elements()) {
        const QStringList& states = IsSwitch(e.look) ? kSwitchStates : kButtonStates;
        for (const QString& state : states) {
            const QString name = QStringLiteral("%1_%2.bmp").arg(QLatin1String(e.name), state);
            addImage(e.screen, name, DrawElement(backgrounds[e.screen - 1], e, state));
            if (state == states.first())
                positions.insert(outputs[e.screen - 1]->bookPath + name, e.rect.topLeft());
        }
    }
    for (const RPopupArt& popup : Popups())
        addImage(2, QStringLiteral("%1.bmp").arg(QLatin1String(popup.name)), DrawPopupBackground(popup));
    for (const QString& state : kButtonStates)
        addImage(2, QStringLiteral("popi_%1.bmp").arg(state), DrawPopupItem(state));
    files.push_back({screen1.bookPath + QStringLiteral("app.png"), screen1.folder + QStringLiteral("/app.png"), DrawAppIcon(), QByteArray()});
    for (const RAboutPicture& picture : DrawAboutPictures()) {
        const QString name = picture.name.mid(screen1.bookPath.size());
        files.push_back({picture.name, screen1.folder + QLatin1Char('/') + name, picture.image, QByteArray()});
    }
    addBytes(QStringLiteral("click.wav"), SynthesizeSound(80, {{0, 1320, 16, 0.38}, {0, 2640, 7, 0.14}}, 0.22));
    addBytes(QStringLiteral("tick.wav"), SynthesizeSound(60, {{0, 1980, 9, 0.30}, {0, 3960, 4, 0.10}}, 0.16));
    addBytes(QStringLiteral("bye.wav"),
             SynthesizeSound(420, {{0, 880, 90, 0.30}, {0, 1760, 40, 0.08}, {140, 660, 110, 0.32}, {140, 1320, 50, 0.08}}, 0.0));

    // The dialogs and the thesaurus window: their pictures lie below RUN as Dialog.txt and
    // Tesaurus.txt name them.
    const QString runFolder = QFileInfo(structPath).absolutePath();
    const std::vector<RSearchPicture> searchPictures = DrawSearchPictures();
    for (const RSearchPicture& picture : searchPictures)
        files.push_back({picture.bookName, runFolder + QLatin1Char('/') + QString(picture.bookName).replace(QLatin1Char('\\'), QLatin1Char('/')),
                         picture.image, QByteArray()});

    QSet<QString> written;
    for (const RPending& f : files)
        written.insert(f.bookName.toLower());
    if (!CheckDescription(structPath, positions, written) || !CheckSearchDescriptions(runFolder, searchPictures))
        return 1;
    if (!CheckAbout(QFileInfo(structPath).absoluteDir().filePath(QStringLiteral("About.txt")), written))
        return 1;

    std::vector<RPageFile> pageFiles;
    if (!pagesFolder.isEmpty()) {
        pageFiles = DrawPageFiles();
        for (RPageFile& archive : DrawDemoArchives())
            pageFiles.push_back(std::move(archive));
    }
    QSet<QString> drawnForPages;
    for (const RPageFile& f : pageFiles)
        drawnForPages.insert(f.name);
    if (!pagesFolder.isEmpty() && !CheckPageReferences(pagesFolder, drawnForPages))
        return 1;

    for (const RPending& f : files) {
        if (!SaveFile(f.diskPath, f.image, f.bytes))
            return 1;
    }
    for (const RPageFile& f : pageFiles) {
        if (!SaveFile(pagesFolder + QLatin1Char('/') + f.name, f.image, f.bytes))
            return 1;
    }
    if (!mediaFolder.isEmpty()) {
        for (const RMediaFile& f : DrawMediaFiles()) {
            if (!SaveFile(mediaFolder + QLatin1Char('/') + f.name, f.image, f.bytes))
                return 1;
        }
    }
    return 0;
}

}  // namespace
}  // namespace discbook

int main(int argc, char** argv)
{
    // Drawing needs fonts but no display, so it also runs on build machines without one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the pictures and sounds of the demo book."));
    parser.addHelpOption();
    const QCommandLineOption structOption(QStringLiteral("struct"), QStringLiteral("The book's Struct.txt, checked against the drawings."), QStringLiteral("file"));
    const QCommandLineOption screen1Option(QStringLiteral("screen1"), QStringLiteral("Folder for RUN\\pics (screen 1, sounds, icon)."), QStringLiteral("dir"));
    const QCommandLineOption screen2Option(QStringLiteral("screen2"), QStringLiteral("Folder for RUN\\pics2 (screen 2)."), QStringLiteral("dir"));
    const QCommandLineOption pagesOption(QStringLiteral("pages"),
                                         QStringLiteral("The book's pages folder: its references are checked, its pictures written."),
                                         QStringLiteral("dir"));
    const QCommandLineOption mediaOption(QStringLiteral("media"),
                                         QStringLiteral("The book folder: the clips, songs and slides are written below it."),
                                         QStringLiteral("dir"));
    parser.addOptions({structOption, screen1Option, screen2Option, pagesOption, mediaOption});
    parser.process(app);
    if (!parser.isSet(structOption) || !parser.isSet(screen1Option) || !parser.isSet(screen2Option)) {
        std::fprintf(stderr, "demo_art: --struct, --screen1 and --screen2 are required\n");
        return 2;
    }
    return discbook::Run(parser.value(structOption), {parser.value(screen1Option), QStringLiteral("pics\\")},
                         {parser.value(screen2Option), QStringLiteral("pics2\\")}, parser.value(pagesOption),
                         parser.value(mediaOption));
}
