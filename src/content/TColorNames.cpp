/*
 * Holds the fixed table of named colours and converts between a colour value and its text. Both
 * directions search the same table first and fall back to a number, so a value without a name
 * still survives ToText followed by FromText.
 */
#include "TColorNames.h"

namespace discbook {

namespace {

// The order is part of the contract: TColorGrid takes the first sixteen entries by index. Red is
// the low byte, so clMaroon is 0x000080.
constexpr std::array<TColorNames::RNamedColor, TColorNames::kCount> kNamedColors{{
    {"clBlack", 0x000000},       {"clMaroon", 0x000080},    {"clGreen", 0x008000},
    {"clOlive", 0x008080},       {"clNavy", 0x800000},      {"clPurple", 0x800080},
    {"clTeal", 0x808000},        {"clGray", 0x808080},      {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},         {"clLime", 0x00FF00},      {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},        {"clFuchsia", 0xFF00FF},   {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},       {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},       {"clMedGray", 0xA4A0A0},   {"clDefault", 0x20000000},
    {"clNone", 0x1FFFFFFF},
}};

// The grids show the first sixteen; system colours (top bit set) never appear by name.
static_assert(kNamedColors[TColorNames::kStandardCount - 1].value == 0xFFFFFF);
static_assert([] {
    for (const auto& entry : kNamedColors)
        if (entry.value & 0x80000000u)
            return false;
    return true;
}());

}  // namespace

const std::array<TColorNames::RNamedColor, TColorNames::kCount>& TColorNames::Table()
{
    return kNamedColors;
}

// The whole 32-bit value must match an entry; otherwise 0x0000FE, for example, gives "$000000FE".
QString TColorNames::ToText(quint32 value)
{
    for (const RNamedColor& entry : kNamedColors)
        if (entry.value == value)
            return QString::fromLatin1(entry.name);
    return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<quint32> TColorNames::FromText(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (const RNamedColor& entry : kNamedColors)
        if (trimmed.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.value;
    bool ok = false;
    quint32 value = 0;
    // The "$" form is read as unsigned and accepts values with the top bit set. The decimal form
    // is read as signed, so such a value is written as a negative number: -2147483633 gives
    // 0x8000000F, while 2147483663 overflows and is refused.
    if (trimmed.startsWith(QLatin1Char('$')))
        value = trimmed.mid(1).toUInt(&ok, 16);
    else
        value = quint32(trimmed.toInt(&ok, 10));
    if (!ok)
        return std::nullopt;
    return value;
}

}  // namespace discbook
