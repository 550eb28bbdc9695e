#pragma once
#include <QString>
#include <array>
#include <optional>

namespace discbook {

// The named colours the reader can pick for a page background, as platform colour values
// (red in the low byte), in the order the background list shows them. The first sixteen
// are the standard colours of the colour grids.
class TColorNames {
public:
    struct RNamedColor {
        const char* name;
        quint32 value;
    };
    static constexpr int kCount = 22;
    static constexpr int kStandardCount = 16;
    // The button face system colour.
    static constexpr quint32 kButtonFace = 0x8000000Fu;

    static const std::array<RNamedColor, kCount>& Table();
    // The colour's name, or "$" and eight hexadecimal digits when it has none.
    static QString ToText(quint32 value);
    // A name (any case), "$" and hexadecimal digits, or a decimal number; empty otherwise.
    static std::optional<quint32> FromText(const QString& text);
};

}  // namespace discbook
