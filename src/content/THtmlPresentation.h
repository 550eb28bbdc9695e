#pragma once
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringView>

namespace discbook {

struct RHtmlTag;

// What one page may spend on the pictures of its sunken rules of a fixed width (the
// others take next to nothing), so that no page can fill the memory with them.
struct RRuleBudget {
    qint64 groovePixels = 4'000'000;
};

// The presentational markup of the pages' time in forms Qt's rich text draws as the
// browsers of that time did: rules with their thickness, colour, shading, width and
// alignment; font sizes in the old size steps; colours written without their '#'.
class THtmlPresentation {
public:
    // Markup that draws the rule an <hr> tag asks for, with its thickness, width (in
    // pixels or a share of its block), alignment, and shading or colour; followsRule when
    // only white space stands between it and the rule before.
    static QString ruleMarkup(const RHtmlTag& hr, bool followsRule, RRuleBudget& budget);
    // The sources of the pictures that rules are made of ("rule:...").
    static bool isRuleSource(const QString& source);
    // The picture a rule source names ("rule:WxH:groove" or "rule:1x1:RRGGBB"), drawn at
    // its size; null for the empty pictures that only give a rule's cells their heights,
    // and for anything larger than a page's whole budget.
    static QImage rulePicture(const QString& source);

    // The size step 1..7 a <font size> or <basefont size> value names: absolute, or
    // "+n"/"-n" against the base step; 0 when the value names none.
    static int fontSizeStep(QStringView value, int baseStep);
    // The point size of a step, step 3 being the page's default size.
    static double fontPoints(int step, double defaultPoints);
    // A picture's style that keeps it on the base line: Qt hands a cell's vertical
    // alignment on to the pictures in its lines, browsers do not.
    static QString baseLineStyle();
    // The colour an attribute value names ("#RRGGBB", "RRGGBB", a colour name), or an
    // invalid colour.
    static QColor colorValue(const QString& value);
};

}  // namespace discbook
