#pragma once
#include <QCursor>
#include <QIcon>

namespace discbook {

// The preview's tool bar glyphs and its cursors, drawn rather than loaded.
class TPreviewGlyphs {
public:
    enum EGlyph {
        gPrint,
        gPortrait,
        gLandscape,
        gFirst,
        gPrevious,
        gNext,
        gLast,
        gGoTo,
        gFitPage,
        gFitWidth,
        gRestoreScale,
        gPrintZoom,
        gViewZoom,
        gHand,
        gOnePage,
        gTwoPages,
        gHelp,
        gClose,
    };

    // Cursor numbers: 140 zoom, 141 zoom in, 142 zoom out, 143 open hand, 144 closed hand.
    enum ECursor { cZoom = 140, cZoomIn = 141, cZoomOut = 142, cHandOpen = 143, cHandClosed = 144 };

    // The glyph at 16 × 16 (and twice that for dense screens); Qt greys it when disabled.
    static QIcon Icon(EGlyph glyph);
    // The cursor of a number; any other number gives the arrow.
    static QCursor Cursor(int number);
};

}  // namespace discbook
