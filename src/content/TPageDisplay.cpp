/*
 * Carries the page display settings between the settings store and a viewer. Colours stay raw
 * platform values in RPageDisplay and become QColor only when applied, so a system colour is saved
 * as its number and not as the shade it had at the time.
 */
#include "TPageDisplay.h"

#include "components/TBookColor.h"

#include <QGuiApplication>
#include <QPalette>

#include "TCodePage.h"
#include "THtmlViewer.h"

namespace discbook {

// Raw values are compared, so two numbers that show the same colour still differ. A field added to
// the struct must be added here too, as operator!= relies on this.
bool RPageDisplay::operator==(const RPageDisplay& other) const
{
    return fontName == other.fontName && fontColor == other.fontColor && fontSize == other.fontSize
        && hotSpotColor == other.hotSpotColor && background == other.background;
}

RPageDisplay TPageDisplay::Load(const TSettingsStore& store)
{
    // Starts from the struct's defaults, and each read overwrites its field only when the store
    // yields a value.
    RPageDisplay display;
    if (const auto name = store.readString(kFontName); name && !name->isEmpty())
        display.fontName = TCodePage::toUnicode(*name);
    if (const auto value = store.readInteger(kFontColor))
        display.fontColor = quint32(*value);
    if (const auto value = store.readInteger(kFontSize))
        display.fontSize = *value;
    if (const auto value = store.readInteger(kHotSpotColor))
        display.hotSpotColor = quint32(*value);
    if (const auto value = store.readInteger(kBackground))
        display.background = quint32(*value);
    return display;
}

void TPageDisplay::Save(TSettingsStore& store, const RPageDisplay& display)
{
    store.writeString(kFontName, TCodePage::fromUnicode(display.fontName));
    // The store takes signed integers, so a system colour is written negative: 0x80000005 becomes
    // -2147483643, and the quint32 cast in Load restores the same bits.
    store.writeInteger(kFontColor, qint32(display.fontColor));
    store.writeInteger(kFontSize, display.fontSize);
    store.writeInteger(kHotSpotColor, qint32(display.hotSpotColor));
    store.writeInteger(kBackground, qint32(display.background));
}

QColor TPageDisplay::ToColor(quint32 value)
{
    // clDefault and clNone: the viewer keeps its own colour.
    if (value == 0x20000000u || value == 0x1FFFFFFFu)
        return QColor();
    // With the top bit set, the low byte is an index and not a red component: 0x80000005 gives 5,
    // the palette's Base. The palette is read on each call, so the result follows the
    // application's current colours.
    if (value & 0x80000000u) {
        // The system colours by their platform numbers; the ones pages can meet.
        const QPalette palette = QGuiApplication::palette();
        switch (value & 0xFF) {
        case 5:  // window
            return palette.color(QPalette::Base);
        case 8:  // window text
            return palette.color(QPalette::Text);
        case 13:  // highlight
            return palette.color(QPalette::Highlight);
        case 14:  // highlight text
            return palette.color(QPalette::HighlightedText);
        case 18:  // button text
            return palette.color(QPalette::ButtonText);
        default:  // button face and the rest
            return palette.color(QPalette::Button);
        }
    }
    return TBookColor::toColor(value);
}

quint32 TPageDisplay::FromColor(const QColor& color)
{
    return TBookColor::fromColor(color);
}

void TPageDisplay::Apply(THtmlViewer& viewer, const RPageDisplay& display)
{
    const RViewerSettings defaults;
    // ToColor answers clDefault and clNone with an invalid colour, which must not reach the
    // viewer; a background of 0x1FFFFFFF therefore ends as the background of a fresh
    // RViewerSettings.
    const auto orDefault = [](quint32 value, const QColor& fallback) {
        const QColor color = ToColor(value);
        return color.isValid() ? color : fallback;
    };
    viewer.setDefaultFontName(display.fontName);
    viewer.setDefaultFontColor(orDefault(display.fontColor, defaults.fontColor));
    viewer.setDefaultFontSize(display.fontSize);
    viewer.setHotSpotColor(orDefault(display.hotSpotColor, defaults.hotSpotColor));
    viewer.setDefaultBackground(orDefault(display.background, defaults.background));
}

}  // namespace discbook
