#pragma once
#include <QByteArray>
#include <QList>
#include <QPoint>
#include <vector>

namespace discbook {

// The interface records filled from Struct.txt. Texts are Windows-1251 bytes with their
// ASCII letters lowered (as every description line is read); colours are
// red + 256·green + 65536·blue.

enum FontStyle : int {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};
using FontStyleSet = int;

// Font sizes of the description, in points, are clamped to ±kMaxFontSize where they are
// read (positions and sizes to ±kMaxCoordinate, see ConfigReaders.h).
constexpr qint32 kMaxFontSize = 1000;

// Element kinds as the dispatcher receives them.
enum ElementKind : int { ekButton = 0, ekSwitchOne = 1, ekSwitchGroup = 2 };

struct RBtn {
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    QByteArray caption;
    qint32 textLeft = 0, textTop = 0, textRight = 0, textBottom = 0;
    QByteArray fontName;
    qint32 fontSize = 0;
    FontStyleSet styleUp = 0, styleMove = 0, styleDown = 0;
    quint32 colorUp = 0, colorMove = 0, colorDown = 0;
    QByteArray picUp, picMove, picDown;
    QByteArray command;
    QByteArray hint;
    QByteArray sound;
    qint32 screenIndex = 0;
};

struct RSwthOne {
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    QByteArray picUp, picMoveUp, picMoveDown, picDown;
    bool stored = false;
    QByteArray commandUp, commandDown;
    QByteArray hint, sound;
    bool hot = false;
    bool isDown = false;
    QByteArray captionUp, captionDown;
    qint32 textLeftUp = 0, textTopUp = 0, textRightUp = 0, textBottomUp = 0;
    qint32 textLeftDown = 0, textTopDown = 0, textRightDown = 0, textBottomDown = 0;
    QByteArray fontName;
    qint32 fontSize = 0;
    FontStyleSet styleUp = 0, styleMoveUp = 0, styleMoveDown = 0, styleDown = 0;
    quint32 colorUp = 0, colorMoveUp = 0, colorMoveDown = 0, colorDown = 0;
    qint32 screenIndex = 0;
};

struct RSwthGrp {
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    QByteArray picUp, picMoveUp, picMoveDown, picDown;
    bool stored = false;
    qint32 group = 0;
    QByteArray command;
    QByteArray hint, sound;
    bool hot = false;
    bool isDown = false;
    QByteArray captionUp, captionDown;
    qint32 textLeft = 0, textTop = 0, textRight = 0, textBottom = 0;
    QByteArray fontName;
    qint32 fontSize = 0;
    FontStyleSet styleUp = 0, styleMoveUp = 0, styleMoveDown = 0, styleDown = 0;
    quint32 colorUp = 0, colorMoveUp = 0, colorMoveDown = 0, colorDown = 0;
    qint32 screenIndex = 0;
};

struct RHTML {
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    QByteArray startPage;  // path
    qint32 number = 0;
    qint32 screenIndex = 0;
};

struct RFindTxt {
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    QByteArray frameName;
    QList<QByteArray> excludedFiles;
    qint32 number = 0;
    qint32 screenIndex = 0;
    QByteArray hint;
};

struct RPathInput {
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    QByteArray defaultPath;
    qint32 screenIndex = 0;
    QByteArray hint;
};

struct RClip {
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    quint32 backgroundColor = 0;
    qint32 htmlPane = 0;
    qint32 screenIndex = 0;
};

struct RText {
    qint32 left = 0, top = 0, right = 0, bottom = 0;  // bottom is not read
    QByteArray fontName;
    qint32 fontSize = 0;
    QByteArray style;  // searched for "bold", "italic", "underline", "strikeout"
    quint32 color = 0;
    QByteArray value;
    qint32 number = 0;
    qint32 screenIndex = 0;
    QByteArray ident;
};

struct RImage {
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    QByteArray folder;  // path with a trailing backslash
    qint32 screenIndex = 0;
};

struct RTree {
    qint32 right = 0, bottom = 0;
    quint32 colorSelect = 0, colorSelectText = 0;
    QByteArray file;  // not path-resolved
    qint32 screenIndex = 0;
};

struct RSplitter {
    quint32 color = 0;
    qint32 screenIndex = 0;
};

// Fixed popup type codes of the type words.
enum PopupType : int {
    ptHistoryBack = -1,
    ptHistoryForward = -2,
    ptFavorite = -3,
    ptFavoriteDelete = -4,
    ptContextHtml = -5,
};

struct RPopupData {
    qint32 backgroundX = 0, backgroundY = 0;
    QByteArray backgroundPicture;
    qint32 buttonX = 0, buttonY = 0;
    QList<QByteArray> buttonUp, buttonMove, buttonDown;
    QByteArray fontUp, fontMove;
    qint32 sizeUp = 0, sizeMove = 0;
    QByteArray styleUp, styleMove;
    quint32 colorUp = 0, colorMove = 0;
    QList<QByteArray> captions;
    QList<QByteArray> commands;
    QByteArray parent;
    qint32 type = 0;
    QList<QByteArray> vertices;  // "x,y" items of the outline
    qint32 screenIndex = 0;
};

// The help window block of the header.
struct RHelpWin {
    qint32 width = 0, height = 0;  // vw, vh: read and kept
    QByteArray file;               // path
};

// Window-wide settings of the header pass.
struct RHeader {
    QByteArray codec;
    QByteArray rolic;
    RHelpWin helpWin;
    QByteArray background;
    QByteArray icon;  // as written; the loader takes it from program directory + icon
    QList<QByteArray> bgSoundDefault;
    std::vector<QPoint> windowOutline;  // vertexmain; empty: rectangular window
    bool hasMinimize = false;
    bool hasClose = false;
    RBtn minimize;  // command "minimize"
    RBtn close;     // command "exit"
};

// One screen: its background and the per-screen lists.
struct RScreen {
    QByteArray background;  // text after "_screen" and one separator
    std::vector<RBtn> buttons;
    std::vector<RSwthOne> switchesOne;
    std::vector<RSwthGrp> switchesGroup;
    std::vector<RPopupData> popups;
};

// Everything Struct.txt describes.
struct RInterface {
    RHeader header;
    std::vector<RScreen> screens;  // indexed by screenIndex
    std::vector<RHTML> htmlPanes;
    std::vector<RFindTxt> findBoxes;
    std::vector<RPathInput> pathInputs;
    std::vector<RClip> clips;
    std::vector<RText> texts;
    std::vector<RImage> images;
    std::vector<RTree> trees;
    std::vector<RSplitter> splitters;
};

}  // namespace discbook
