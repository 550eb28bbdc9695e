#include "THtmlPresentation.h"

#include <QPainter>
#include <QStringList>

#include "THtmlTagScanner.h"

namespace discbook {

namespace {

constexpr int kDefaultRuleSize = 2;
constexpr int kMaxRuleSize = 500;
constexpr int kMaxRulePixels = 4000;
constexpr int kFullPercent = 100;
constexpr auto kRuleSource = "rule:";
constexpr auto kGroove = "groove";
// Browsers leave half a line above and below a rule; between two rules the two halves
// fall together.
QString ruleMargins(bool followsRule)
{
    return QStringLiteral("margin-top:%1; margin-bottom:0.5em").arg(QLatin1String(followsRule ? "0" : "0.5em"));
}
// The shades of a rule's raised edge: light from the top left.
constexpr auto kRuleShadow = "#9a9a9a";
constexpr auto kRuleLight = "#eeeeee";
constexpr auto kRuleSolid = "#808080";

// The leading number of an attribute value, as the browsers read "2px" or " 50% ".
int leadingNumber(QStringView value, bool* ok)
{
    const QStringView trimmed = value.trimmed();
    int digits = 0;
    while (digits < trimmed.size() && trimmed[digits].isDigit())
        ++digits;
    return trimmed.left(digits).toInt(ok);
}

// An empty picture that gives a cell its height.
QString strut(int height)
{
    return QStringLiteral("<img src=\"%1\" width=\"1\" height=\"%2\" style=\"%3\">")
        .arg(QLatin1String(kRuleSource))
        .arg(height)
        .arg(THtmlPresentation::baseLineStyle());
}

QString spacerCell(double percent)
{
    return QStringLiteral("<td width=\"%1%\">").arg(percent) + strut(0) + QStringLiteral("</td>");
}

const char* alignName(Qt::Alignment alignment)
{
    return alignment == Qt::AlignLeft ? "left" : alignment == Qt::AlignRight ? "right" : "center";
}

QString ruleTable(const QString& cells, const QString& margins)
{
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" border=\"0\" style=\"%1\">"
                          "<tr>%2</tr></table>")
        .arg(margins, cells);
}

// A rule of a width in pixels: a picture of it, aligned in a cell across the block (a
// block of its own would grow to a line's height with the white space after it). A filled
// rule is one pixel of its colour that Qt stretches; a groove is drawn at its size while
// the page's budget for such pictures lasts, and is a plain bar after that.
QString fixedRule(int width, int size, QColor fill, Qt::Alignment alignment, const QString& margins,
                  RRuleBudget& budget)
{
    const qint64 pixels = qint64(width) * size;
    if (!fill.isValid() && pixels > budget.groovePixels)
        fill = QColor(QLatin1String(kRuleShadow));
    QString look = QStringLiteral("1x1:%1").arg(fill.name().mid(1));
    if (!fill.isValid()) {
        budget.groovePixels -= pixels;
        look = QStringLiteral("%1x%2:%3").arg(width).arg(size).arg(QLatin1String(kGroove));
    }
    const QString picture = QStringLiteral("<img src=\"%1%2\" width=\"%3\" height=\"%4\" style=\"%5\">")
                                .arg(QLatin1String(kRuleSource), look)
                                .arg(width)
                                .arg(size)
                                .arg(THtmlPresentation::baseLineStyle());
    return ruleTable(QStringLiteral("<td align=\"%1\">%2</td>").arg(QLatin1String(alignName(alignment)), picture), margins);
}

// A rule as wide as its block, or a share of it: a table across the block holding the
// rule's cell (shaded by its borders, or filled) beside empty cells that align it. The
// shares add up to a little less than the whole, or Qt's rounding may push the table a
// pixel past the block and bring up a scroll bar.
QString stretchedRule(int percent, int size, const QColor& fill, Qt::Alignment alignment, const QString& margins)
{
    QString cell = QStringLiteral("<td");
    if (percent > 0)
        cell += QStringLiteral(" width=\"%1%\"").arg(percent);
    if (fill.isValid()) {
        cell += QStringLiteral(" bgcolor=\"%1\">").arg(fill.name()) + strut(size);
    } else {
        cell += QStringLiteral(" style=\"border-style:solid; border-width:1px; border-top-color:%1;"
                               " border-left-color:%1; border-bottom-color:%2; border-right-color:%2\">")
                    .arg(QLatin1String(kRuleShadow), QLatin1String(kRuleLight))
              + strut(size - 2);
    }
    cell += QStringLiteral("</td>");
    const double rest = percent > 0 ? kFullPercent - 1 - percent : 0;
    if (rest > 0 && alignment == Qt::AlignHCenter)
        cell = spacerCell(rest / 2) + cell + spacerCell(rest / 2);
    else if (rest > 0 && alignment == Qt::AlignRight)
        cell = spacerCell(rest) + cell;
    else if (rest > 0)
        cell += spacerCell(rest);
    return ruleTable(cell, margins);
}

}  // namespace

QString THtmlPresentation::ruleMarkup(const RHtmlTag& hr, bool followsRule, RRuleBudget& budget)
{
    bool ok = false;
    int size = leadingNumber(hr.value(QLatin1String("size")), &ok);
    size = ok && size > 0 ? qMin(size, kMaxRuleSize) : kDefaultRuleSize;

    const QString widthValue = hr.value(QLatin1String("width")).trimmed();
    int width = leadingNumber(widthValue, &ok);
    if (!ok || width <= 0)
        width = 0;
    const bool percent = widthValue.endsWith(QLatin1Char('%'));
    if (percent && width >= kFullPercent)
        width = 0;
    width = qMin(width, kMaxRulePixels);

    const QString align = hr.value(QLatin1String("align")).trimmed().toLower();
    const Qt::Alignment alignment = align == QLatin1String("left") ? Qt::AlignLeft
                                    : align == QLatin1String("right") ? Qt::AlignRight : Qt::AlignHCenter;

    // A colour, noshade or a one-pixel rule is a filled bar; any other rule a sunken groove.
    QColor fill = colorValue(hr.value(QLatin1String("color")));
    if (!fill.isValid() && hr.attribute(QLatin1String("noshade")))
        fill = QColor(QLatin1String(kRuleSolid));
    if (!fill.isValid() && size == 1)
        fill = QColor(QLatin1String(kRuleShadow));

    const QString margins = ruleMargins(followsRule);
    if (width > 0 && !percent)
        return fixedRule(width, size, fill, alignment, margins, budget);
    return stretchedRule(percent ? width : 0, size, fill, alignment, margins);
}

QString THtmlPresentation::baseLineStyle()
{
    return QStringLiteral("vertical-align: baseline;");
}

bool THtmlPresentation::isRuleSource(const QString& source)
{
    return source.startsWith(QLatin1String(kRuleSource));
}

QImage THtmlPresentation::rulePicture(const QString& source)
{
    // "rule:WxH:look", the look being "groove" or a colour.
    const QStringList parts = source.mid(int(qstrlen(kRuleSource))).split(QLatin1Char(':'));
    if (parts.size() != 2)
        return QImage();
    const QStringList size = parts[0].split(QLatin1Char('x'));
    const int width = size.size() == 2 ? size[0].toInt() : 0;
    const int height = size.size() == 2 ? size[1].toInt() : 0;
    if (width <= 0 || height <= 0 || qint64(width) * height > RRuleBudget().groovePixels)
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (parts[1] != QLatin1String(kGroove)) {
        const QColor colour = colorValue(parts[1]);
        image.fill(colour.isValid() ? colour : QColor(QLatin1String(kRuleSolid)));
        return image;
    }
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QColor shadow = QColor(QLatin1String(kRuleShadow));
    const QColor light = QColor(QLatin1String(kRuleLight));
    painter.fillRect(0, 0, width, 1, shadow);
    painter.fillRect(0, 0, 1, height, shadow);
    painter.fillRect(0, height - 1, width, 1, light);
    painter.fillRect(width - 1, 0, 1, height, light);
    // The corners where the edges meet take both shades.
    const QColor corner = QColor::fromRgbF((shadow.redF() + light.redF()) / 2, (shadow.greenF() + light.greenF()) / 2,
                                           (shadow.blueF() + light.blueF()) / 2);
    if (width > 1 && height > 1) {
        image.setPixelColor(width - 1, 0, corner);
        image.setPixelColor(0, height - 1, corner);
    }
    return image;
}

int THtmlPresentation::fontSizeStep(QStringView value, int baseStep)
{
    const QStringView trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return 0;
    const QChar sign = trimmed[0];
    const bool relative = sign == QLatin1Char('+') || sign == QLatin1Char('-');
    bool ok = false;
    const int number = leadingNumber(relative ? trimmed.mid(1) : trimmed, &ok);
    if (!ok)
        return 0;
    const int step = relative ? baseStep + (sign == QLatin1Char('-') ? -number : number) : number;
    return qBound(1, step, 7);
}

double THtmlPresentation::fontPoints(int step, double defaultPoints)
{
    // The browsers of the time sized the seven steps as 7.5, 10, 12, 13.5, 18, 24 and 36
    // points against their 12-point default.
    static constexpr double kSteps[7] = {7.5, 10, 12, 13.5, 18, 24, 36};
    return defaultPoints * kSteps[qBound(1, step, 7) - 1] / 12.0;
}

QColor THtmlPresentation::colorValue(const QString& written)
{
    QString value = written.trimmed();
    if (value.isEmpty())
        return QColor();
    // Pages of the time write hexadecimal colours without the '#'.
    if (!value.startsWith(QLatin1Char('#')) && value.size() == 6) {
        bool ok = false;
        value.toUInt(&ok, 16);
        if (ok)
            value.prepend(QLatin1Char('#'));
    }
    const QColor color = QColor::fromString(value);
    return color.isValid() ? color : QColor();
}

}  // namespace discbook
