#include "THtmlPresentation.h"

#include "THtmlTagScanner.h"

namespace discbook {

namespace {

constexpr int kDefaultRuleSize = 2;
constexpr int kMaxRuleSize = 500;
constexpr auto kRuleSource = "rule:";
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

QString rulePicture(int height)
{
    return QStringLiteral("<img src=\"%1\" width=\"1\" height=\"%2\">").arg(QLatin1String(kRuleSource)).arg(height);
}

QString spacerCell()
{
    return QStringLiteral("<td>") + rulePicture(0) + QStringLiteral("</td>");
}

}  // namespace

QString THtmlPresentation::ruleMarkup(const RHtmlTag& hr)
{
    bool ok = false;
    int size = leadingNumber(hr.value(QLatin1String("size")), &ok);
    size = ok && size > 0 ? qMin(size, kMaxRuleSize) : kDefaultRuleSize;

    QString width;
    const QString widthValue = hr.value(QLatin1String("width")).trimmed();
    const int widthNumber = leadingNumber(widthValue, &ok);
    if (ok && widthNumber > 0)
        width = widthValue.endsWith(QLatin1Char('%')) ? QStringLiteral("%1%").arg(qMin(widthNumber, 100))
                                                      : QString::number(widthNumber);
    const bool fullWidth = width.isEmpty() || width == QLatin1String("100%");

    const QString align = hr.value(QLatin1String("align")).trimmed().toLower();
    const bool left = align == QLatin1String("left");
    const bool right = align == QLatin1String("right");

    // A colour, noshade or a one-pixel rule is a filled bar; any other rule a sunken groove.
    QColor fill = colorValue(hr.value(QLatin1String("color")));
    if (!fill.isValid() && hr.attribute(QLatin1String("noshade")))
        fill = QColor(QLatin1String(kRuleSolid));
    if (!fill.isValid() && size == 1)
        fill = QColor(QLatin1String(kRuleShadow));

    QString cell = QStringLiteral("<td");
    if (!fullWidth)
        cell += QStringLiteral(" width=\"%1\"").arg(width);
    if (fill.isValid()) {
        cell += QStringLiteral(" bgcolor=\"%1\">").arg(fill.name());
        cell += rulePicture(size);
    } else {
        cell += QStringLiteral(" style=\"border-style:solid; border-width:1px; border-top-color:%1; border-left-color:%1;"
                               " border-bottom-color:%2; border-right-color:%2\">")
                    .arg(QLatin1String(kRuleShadow), QLatin1String(kRuleLight));
        cell += rulePicture(size - 2);
    }
    cell += QStringLiteral("</td>");

    QString markup = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" border=\"0\""
                                    " style=\"margin-top:0.5em; margin-bottom:0.5em\"><tr>");
    if (!fullWidth && !left)
        markup += spacerCell();
    markup += cell;
    if (!fullWidth && !right)
        markup += spacerCell();
    markup += QStringLiteral("</tr></table>");
    return markup;
}

bool THtmlPresentation::isRuleSource(const QString& source)
{
    return source == QLatin1String(kRuleSource);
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
