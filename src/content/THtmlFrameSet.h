#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace discbook {

// One entry of a rows or cols list: "120", "30%", "*", "2*".
struct RFrameLength {
    enum Unit { Pixels, Percent, Relative };
    Unit unit = Relative;
    double value = 1;
};

// A node of a frame set: either a set (split along one direction) or one frame.
struct RFrameNode {
    bool isFrameSet = false;
    // A set with rows stacks its children vertically; one with cols places them side by side.
    bool vertical = true;
    QList<RFrameLength> lengths;
    std::vector<RFrameNode> children;
    int border = -1;  // -1: not written

    QByteArray name;    // frame name as written
    QByteArray source;  // DOS path of the frame document, expanded against the frame set
    bool scrolling = true;
    bool noResize = false;
    int marginWidth = -1;
    int marginHeight = -1;
};

struct RFrameSetDocument {
    RFrameNode root;
    QString title;
};

// Reads <frameset> documents, which Qt's rich text renders empty. A page is outside input:
// how deep its sets nest, how many frames it holds and the numbers it gives are bounded
// here, where it is read, so that no page can exhaust the stack, the time or the layout.
class THtmlFrameSet {
public:
    // Frames and sets a page may hold, nested frame documents included; the rest are
    // ignored, as the frames beyond a set's rows and cols are. Below 128: a splitter's
    // maximum size is the sum of its frames' maxima, which would overflow beyond that.
    static constexpr int kMaxFrames = 100;
    // Sets nested inside one page; deeper ones are ignored with their frames.
    static constexpr int kMaxNesting = 16;
    // Margins in pixels, and the largest number a rows or cols entry may give.
    static constexpr int kMaxMargin = 1000;
    static constexpr double kMaxLength = 100000;

    // True when a <frameset> comes before any <body>.
    static bool isFrameSet(const QString& html);
    // The tree of the first top-level frame set; rows and cols together become rows of
    // column sets. Nothing when the page holds no frame set. At most kMaxFrames nodes.
    static std::optional<RFrameSetDocument> parse(const QString& html, const QByteArray& documentPath);
    // A rows or cols list, of at most kMaxFrames entries.
    static QList<RFrameLength> parseLengths(const QString& text);
    // Sizes in pixels for the lengths within total: pixels first, then percents, the rest
    // shared by the relative entries by weight; scaled to fit when the sum differs and
    // nothing is relative. The sizes always sum to total.
    static QList<int> distribute(const QList<RFrameLength>& lengths, int total);
};

}  // namespace discbook
