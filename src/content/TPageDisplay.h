#pragma once
#include <QColor>
#include <QString>

#include "foundation/TSettingsStore.h"

namespace discbook {

class THtmlViewer;

// The page display settings shared by every viewer of the frame, as the store keeps them:
// colours are platform colour values (red in the low byte, green, blue; the top bit set
// names a system colour).
struct RPageDisplay {
    QString fontName = QStringLiteral("Arial");
    quint32 fontColor = 0;          // black
    int fontSize = 8;               // points
    quint32 hotSpotColor = 13158;   // red 102, green 51, blue 0
    quint32 background = 16777215;  // white

    bool operator==(const RPageDisplay& other) const;
    bool operator!=(const RPageDisplay& other) const { return !(*this == other); }
};

// Reading, writing and applying RPageDisplay.
class TPageDisplay {
public:
    static constexpr const char* kFontName = "FontName";
    static constexpr const char* kFontColor = "FontColor";
    static constexpr const char* kFontSize = "FontSize";
    static constexpr const char* kHotSpotColor = "HotSpotColor";
    static constexpr const char* kBackground = "Background";

    // Each value separately: a missing one, or one of another type, takes its default;
    // an empty font name is "Arial".
    static RPageDisplay Load(const TSettingsStore& store);
    // Each value separately; a failing write is skipped.
    static void Save(TSettingsStore& store, const RPageDisplay& display);

    // The colour a platform colour value shows; system colours come from the palette;
    // clDefault and clNone give an invalid colour (the viewer keeps its own).
    static QColor ToColor(quint32 value);
    // The platform colour value of an ordinary colour.
    static quint32 FromColor(const QColor& color);

    // Gives a viewer the settings (they show from its next document).
    static void Apply(THtmlViewer& viewer, const RPageDisplay& display);
};

}  // namespace discbook
