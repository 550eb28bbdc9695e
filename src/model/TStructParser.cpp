/*
 * Turns the text lines of a description into a header, screens and element records. Tables pair
 * each key with a function that stores its value in one record field, and a single reader,
 * readKeys, walks every block by its table. The header pass comes first, because the element pass
 * copies the header's minimize and close buttons into the screens. Both passes move a line cursor
 * by reference, so a block or list consumes the lines it spans. Bad or missing input is reported
 * to TDiagnostics and parsing goes on; an optional trace records which lines each item came from.
 */
#include "TStructParser.h"

#include <QHash>
#include <algorithm>
#include <cstring>
#include <iterator>

#include "ConfigReaders.h"
#include "TCodePage.h"
#include "TComprStream.h"
#include "TDiagnostics.h"

namespace discbook {

namespace {

using Lines = QList<QByteArray>;

// Wraps the characters without copying them, so the text must outlive the result and whatever
// shares its data. The string literals in the tables below live as long as the program.
QByteArray word(const char* text) { return QByteArray::fromRawData(text, int(std::strlen(text))); }

// The state one pass shares: the lines, where each key is last seen, where problems go.
class TStructWalk {
public:
    // Both arguments are kept as references, so they must outlive the walk. The parse methods
    // build it on the stack from the parser's own members.
    TStructWalk(const Lines& lines, const QString& file) : m_lines(lines), m_file(file) {}

    const Lines& lines() const { return m_lines; }

    // Index of the last line holding key, or −1. Lets a key search know at once that its
    // key never comes, instead of running off the end of the file.
    int lastLineOf(const QByteArray& key)
    {
        // The answer is cached per key. That holds for the whole pass because the lines never
        // change, and it also remembers −1 for a key that occurs nowhere.
        const auto known = m_lastLine.constFind(key);
        if (known != m_lastLine.constEnd())
            return *known;
        int last = int(m_lines.size()) - 1;
        while (last >= 0 && KeyPos(m_lines[last], key) == 0)
            --last;
        // The cache key is a deep copy, because the key passed in may only borrow its characters.
        m_lastLine.insert(QByteArray(key.constData(), key.size()), last);
        return last;
    }

    void report(int line, const QByteArray& key, const QString& message) const
    {
        TDiagnostics::report({m_file, line + 1, QByteArray(key.constData(), key.size()), message});
    }

private:
    // Held by reference, not copied; m_lastLine is valid only for this very list.
    const Lines& m_lines;
    const QString& m_file;
    QHash<QByteArray, int> m_lastLine;
};

// Looks for the words anywhere in the text, so they combine in any order and with any separator:
// "bold,italic" gives fsBold and fsItalic. Text with none of the four words gives the empty set.
FontStyleSet styleOf(const QByteArray& text)
{
    FontStyleSet style = 0;
    if (text.contains("bold"))
        style |= fsBold;
    if (text.contains("italic"))
        style |= fsItalic;
    if (text.contains("underline"))
        style |= fsUnderline;
    if (text.contains("strikeout"))
        style |= fsStrikeOut;
    return style;
}

// A key found on the cursor's line, with the value forms of the description read from it:
// numbers and colours from the key's position, texts from one character after the key,
// lists from the first "[" of the line (moving the cursor to the line of the "]").
class KeyHit {
public:
    // The cursor is the caller's own variable, so a list read through this hit also moves the
    // caller. The position belongs to the line the cursor is on now, so a hit should be read once
    // and then dropped.
    KeyHit(const Lines& lines, int& cursor, int pos, int keyLength)
        : m_lines(lines), m_cursor(cursor), m_pos(pos), m_keyLength(keyLength)
    {
    }

    int number() const { return ReadIntAt(line(), m_pos); }
    // The extra 1 skips the separator: for the two-letter key "vx" the value starts three
    // characters after the start of the key.
    QByteArray text() const { return ReadValueAt(line(), m_pos + m_keyLength + 1); }
    QByteArray path() const { return ResolveConfigPath(text()); }
    // Any value other than exactly "on" counts as off, an empty one included.
    bool on() const { return text() == "on"; }
    quint32 colour() const { return ReadColorAt(line(), m_pos); }
    FontStyleSet style() const { return styleOf(text()); }
    QList<QByteArray> list() const
    {
        QList<QByteArray> items;
        // Moves m_cursor as well as filling items. From then on line() is the line of the closing
        // bracket, where m_pos no longer has a meaning.
        ReadListAt(m_lines, m_cursor, items);
        return items;
    }

private:
    // Looked up afresh on each call, so it follows the cursor.
    const QByteArray& line() const { return m_lines[m_cursor]; }

    const Lines& m_lines;
    int& m_cursor;
    const int m_pos;
    const int m_keyLength;
};

// One row: the key to look for and the function that stores its value. A plain function pointer is
// enough because the target field is fixed at compile time.
template <class R>
struct KeySpec {
    const char* key;
    void (*read)(R& record, KeyHit& hit);
};

// A view of a static array of rows. The default, with no rows, stands for an element without
// caption keys: readCaptions then loops zero times.
template <class R>
struct KeyTable {
    const KeySpec<R>* rows = nullptr;
    size_t count = 0;
};

// Takes the row count from the array type, so a row can be added without touching a number
// elsewhere. The view points into the array, which must outlive it.
template <class R, size_t N>
KeyTable<R> table(const KeySpec<R> (&rows)[N])
{
    return {rows, N};
}

// The field is a template argument, so each use makes its own function with the signature
// KeySpec::read needs. The field type is checked too: number fits only qint32 fields, and naming a
// text field here does not compile.
template <class R, qint32 R::*F>
void number(R& r, KeyHit& h) { r.*F = h.number(); }
template <class R, QByteArray R::*F>
void text(R& r, KeyHit& h) { r.*F = h.text(); }
// Differs from text in passing the value through ResolveConfigPath. The choice between the two in
// a table decides whether a record holds the value as written or as resolved.
template <class R, QByteArray R::*F>
void path(R& r, KeyHit& h) { r.*F = h.path(); }
template <class R, bool R::*F>
void on(R& r, KeyHit& h) { r.*F = h.on(); }
template <class R, quint32 R::*F>
void colour(R& r, KeyHit& h) { r.*F = h.colour(); }
template <class R, FontStyleSet R::*F>
void style(R& r, KeyHit& h) { r.*F = h.style(); }
template <class R, QList<QByteArray> R::*F>
void list(R& r, KeyHit& h) { r.*F = h.list(); }

void imageFolder(RImage& r, KeyHit& h)
{
    // A folder that is not empty must end in a backslash so that a file name can follow directly:
    // "pics" becomes "pics\". An empty value stays empty, since a lone backslash would name the
    // root.
    r.folder = h.path();
    if (!r.folder.isEmpty() && !r.folder.endsWith('\\'))
        r.folder.append('\\');
}

void popupType(RPopupData& r, KeyHit& h)
{
    // Known words are compared exactly. Whatever else stands there is read as a number from the
    // key's position, so a type can also be given by its numeric value.
    const QByteArray value = h.text();
    if (value == "historyback")
        r.type = ptHistoryBack;
    else if (value == "historyforward")
        r.type = ptHistoryForward;
    else if (value == "favorite")
        r.type = ptFavorite;
    else if (value == "contexthtml")
        r.type = ptContextHtml;
    else
        r.type = h.number();
}

// ---- Key tables, in the order the keys must appear ----

const KeySpec<RHelpWin> kHelpWinKeys[] = {
    {"vw", number<RHelpWin, &RHelpWin::width>},
    {"vh", number<RHelpWin, &RHelpWin::height>},
    {"fn", path<RHelpWin, &RHelpWin::file>},
};

// Has no "go" row, unlike the table for screen buttons: headerButton supplies the command itself.
const KeySpec<RBtn> kHeaderButtonKeys[] = {
    {"vx", number<RBtn, &RBtn::left>},
    {"vy", number<RBtn, &RBtn::top>},
    {"fn1", text<RBtn, &RBtn::picUp>},
    {"fn2", text<RBtn, &RBtn::picMove>},
    {"fn3", text<RBtn, &RBtn::picDown>},
    {"hint", text<RBtn, &RBtn::hint>},
    {"wav", text<RBtn, &RBtn::sound>},
};

// Row order is part of the format. readKeys only moves forward, so a key standing on a line before
// its predecessor's is not found there. Swapping two rows changes which descriptions can be read.
const KeySpec<RBtn> kButtonKeys[] = {
    {"vx", number<RBtn, &RBtn::left>},
    {"vy", number<RBtn, &RBtn::top>},
    {"fn1", text<RBtn, &RBtn::picUp>},
    {"fn2", text<RBtn, &RBtn::picMove>},
    {"fn3", text<RBtn, &RBtn::picDown>},
    // The dispatcher splits the command itself; resolving here would touch "html=..." parts.
    {"go", text<RBtn, &RBtn::command>},
    {"hint", text<RBtn, &RBtn::hint>},
    {"wav", text<RBtn, &RBtn::sound>},
};

// Caption keys are optional and may come in any order, because readCaptions tries every row on a
// line. They are seen only on lines that readKeys steps over or stops at, so a caption line after
// the item's last key is not read.
const KeySpec<RBtn> kButtonCaptionKeys[] = {
    {"textcaption", text<RBtn, &RBtn::caption>},
    {"texttx", number<RBtn, &RBtn::textLeft>},
    {"textty", number<RBtn, &RBtn::textTop>},
    {"textbx", number<RBtn, &RBtn::textRight>},
    {"textby", number<RBtn, &RBtn::textBottom>},
    {"textfontname", text<RBtn, &RBtn::fontName>},
    {"textfontsize", number<RBtn, &RBtn::fontSize>},
    {"textfontstyleup", style<RBtn, &RBtn::styleUp>},
    {"textfontstylemv", style<RBtn, &RBtn::styleMove>},
    {"textfontstyledn", style<RBtn, &RBtn::styleDown>},
    {"textfontcolorup", colour<RBtn, &RBtn::colorUp>},
    {"textfontcolormv", colour<RBtn, &RBtn::colorMove>},
    {"textfontcolordn", colour<RBtn, &RBtn::colorDown>},
};

// The four pictures follow the order up, move while up, move while down, down. Both commands are
// resolved as paths here, whereas a button's command is kept as written.
const KeySpec<RSwthOne> kSwitchOneKeys[] = {
    {"vx", number<RSwthOne, &RSwthOne::left>},
    {"vy", number<RSwthOne, &RSwthOne::top>},
    {"fn1", text<RSwthOne, &RSwthOne::picUp>},
    {"fn2", text<RSwthOne, &RSwthOne::picMoveUp>},
    {"fn3", text<RSwthOne, &RSwthOne::picMoveDown>},
    {"fn4", text<RSwthOne, &RSwthOne::picDown>},
    {"state", on<RSwthOne, &RSwthOne::isDown>},
    {"store", on<RSwthOne, &RSwthOne::stored>},
    {"goup", path<RSwthOne, &RSwthOne::commandUp>},
    {"godown", path<RSwthOne, &RSwthOne::commandDown>},
    {"hint", text<RSwthOne, &RSwthOne::hint>},
    {"wav", text<RSwthOne, &RSwthOne::sound>},
};

// The caption has its own rectangle for each of the two states, hence the "up" and "dn" endings on
// the position keys.
const KeySpec<RSwthOne> kSwitchOneCaptionKeys[] = {
    {"textcaptionup", text<RSwthOne, &RSwthOne::captionUp>},
    {"textcaptiondn", text<RSwthOne, &RSwthOne::captionDown>},
    {"texttxup", number<RSwthOne, &RSwthOne::textLeftUp>},
    {"texttyup", number<RSwthOne, &RSwthOne::textTopUp>},
    {"textbxup", number<RSwthOne, &RSwthOne::textRightUp>},
    {"textbyup", number<RSwthOne, &RSwthOne::textBottomUp>},
    {"texttxdn", number<RSwthOne, &RSwthOne::textLeftDown>},
    {"texttydn", number<RSwthOne, &RSwthOne::textTopDown>},
    {"textbxdn", number<RSwthOne, &RSwthOne::textRightDown>},
    {"textbydn", number<RSwthOne, &RSwthOne::textBottomDown>},
    {"textfontname", text<RSwthOne, &RSwthOne::fontName>},
    {"textfontsize", number<RSwthOne, &RSwthOne::fontSize>},
    {"textfontstyleup", style<RSwthOne, &RSwthOne::styleUp>},
    {"textfontstylemvup", style<RSwthOne, &RSwthOne::styleMoveUp>},
    {"textfontstylemvdn", style<RSwthOne, &RSwthOne::styleMoveDown>},
    {"textfontstyledn", style<RSwthOne, &RSwthOne::styleDown>},
    {"textfontcolorup", colour<RSwthOne, &RSwthOne::colorUp>},
    {"textfontcolormvup", colour<RSwthOne, &RSwthOne::colorMoveUp>},
    {"textfontcolormvdn", colour<RSwthOne, &RSwthOne::colorMoveDown>},
    {"textfontcolordn", colour<RSwthOne, &RSwthOne::colorDown>},
};

// Shares most keys with the single switch but has a group number and one command in place of the
// "goup" and "godown" pair.
const KeySpec<RSwthGrp> kSwitchGroupKeys[] = {
    {"vx", number<RSwthGrp, &RSwthGrp::left>},
    {"vy", number<RSwthGrp, &RSwthGrp::top>},
    {"fn1", text<RSwthGrp, &RSwthGrp::picUp>},
    {"fn2", text<RSwthGrp, &RSwthGrp::picMoveUp>},
    {"fn3", text<RSwthGrp, &RSwthGrp::picMoveDown>},
    {"fn4", text<RSwthGrp, &RSwthGrp::picDown>},
    {"state", on<RSwthGrp, &RSwthGrp::isDown>},
    {"store", on<RSwthGrp, &RSwthGrp::stored>},
    {"group", number<RSwthGrp, &RSwthGrp::group>},
    {"go", path<RSwthGrp, &RSwthGrp::command>},
    {"hint", text<RSwthGrp, &RSwthGrp::hint>},
    {"wav", text<RSwthGrp, &RSwthGrp::sound>},
};

// Two captions but only one rectangle, used for both states, unlike the single switch.
const KeySpec<RSwthGrp> kSwitchGroupCaptionKeys[] = {
    {"textcaptionup", text<RSwthGrp, &RSwthGrp::captionUp>},
    {"textcaptiondn", text<RSwthGrp, &RSwthGrp::captionDown>},
    {"texttx", number<RSwthGrp, &RSwthGrp::textLeft>},
    {"textty", number<RSwthGrp, &RSwthGrp::textTop>},
    {"textbx", number<RSwthGrp, &RSwthGrp::textRight>},
    {"textby", number<RSwthGrp, &RSwthGrp::textBottom>},
    {"textfontname", text<RSwthGrp, &RSwthGrp::fontName>},
    {"textfontsize", number<RSwthGrp, &RSwthGrp::fontSize>},
    {"textfontstyleup", style<RSwthGrp, &RSwthGrp::styleUp>},
    {"textfontstylemvup", style<RSwthGrp, &RSwthGrp::styleMoveUp>},
    {"textfontstylemvdn", style<RSwthGrp, &RSwthGrp::styleMoveDown>},
    {"textfontstyledn", style<RSwthGrp, &RSwthGrp::styleDown>},
    {"textfontcolorup", colour<RSwthGrp, &RSwthGrp::colorUp>},
    {"textfontcolormvup", colour<RSwthGrp, &RSwthGrp::colorMoveUp>},
    {"textfontcolormvdn", colour<RSwthGrp, &RSwthGrp::colorMoveDown>},
    {"textfontcolordn", colour<RSwthGrp, &RSwthGrp::colorDown>},
};

// The values of "vw" and "vh" go into right and bottom unchanged. Nothing is added to left and top
// here, so code using the record must not take them for sums made by the parser.
const KeySpec<RHTML> kHtmlKeys[] = {
    {"vx", number<RHTML, &RHTML::left>},
    {"vy", number<RHTML, &RHTML::top>},
    {"vw", number<RHTML, &RHTML::right>},
    {"vh", number<RHTML, &RHTML::bottom>},
    {"fn", path<RHTML, &RHTML::startPage>},
    {"number", number<RHTML, &RHTML::number>},
};

// "nofiles" is a list and may span lines; the search for "number" goes on from the line where the
// list closes.
const KeySpec<RFindTxt> kFindTxtKeys[] = {
    {"vx", number<RFindTxt, &RFindTxt::left>},
    {"vy", number<RFindTxt, &RFindTxt::top>},
    {"vw", number<RFindTxt, &RFindTxt::right>},
    {"vh", number<RFindTxt, &RFindTxt::bottom>},
    {"frame", text<RFindTxt, &RFindTxt::frameName>},
    {"nofiles", list<RFindTxt, &RFindTxt::excludedFiles>},
    {"number", number<RFindTxt, &RFindTxt::number>},
    {"hint", text<RFindTxt, &RFindTxt::hint>},
};

// The default path is stored as written, without ResolveConfigPath.
const KeySpec<RPathInput> kPathInputKeys[] = {
    {"vx", number<RPathInput, &RPathInput::left>},
    {"vy", number<RPathInput, &RPathInput::top>},
    {"vw", number<RPathInput, &RPathInput::right>},
    {"vh", number<RPathInput, &RPathInput::bottom>},
    {"pathdef", text<RPathInput, &RPathInput::defaultPath>},
    {"hint", text<RPathInput, &RPathInput::hint>},
};

const KeySpec<RClip> kClipKeys[] = {
    {"vx", number<RClip, &RClip::left>},
    {"vy", number<RClip, &RClip::top>},
    {"vw", number<RClip, &RClip::right>},
    {"vh", number<RClip, &RClip::bottom>},
    {"bgcolor", colour<RClip, &RClip::backgroundColor>},
    {"html", number<RClip, &RClip::htmlPane>},
};

// There is no "vh" row, so the parser does not set a height. The style stays text here, while
// button captions turn theirs into a FontStyleSet.
const KeySpec<RText> kTextKeys[] = {
    {"vx", number<RText, &RText::left>},
    {"vy", number<RText, &RText::top>},
    {"vw", number<RText, &RText::right>},
    {"font", text<RText, &RText::fontName>},
    {"size", number<RText, &RText::fontSize>},
    {"style", text<RText, &RText::style>},
    {"color", colour<RText, &RText::color>},
    {"value", text<RText, &RText::value>},
    {"ident", text<RText, &RText::ident>},
    {"number", number<RText, &RText::number>},
};

const KeySpec<RImage> kImageKeys[] = {
    {"vx", number<RImage, &RImage::left>},
    {"vy", number<RImage, &RImage::top>},
    {"vw", number<RImage, &RImage::right>},
    {"vh", number<RImage, &RImage::bottom>},
    {"dir", imageFolder},
};

// Several rows are lists, each leaving the cursor on its closing line, so the next key may stand
// on that same line or later. The "styleup" and "stylemv" values are kept as text, not turned into
// flags.
const KeySpec<RPopupData> kPopupKeys[] = {
    {"xfon", number<RPopupData, &RPopupData::backgroundX>},
    {"yfon", number<RPopupData, &RPopupData::backgroundY>},
    {"fnfon", text<RPopupData, &RPopupData::backgroundPicture>},
    {"xbtn", number<RPopupData, &RPopupData::buttonX>},
    {"ybtn", number<RPopupData, &RPopupData::buttonY>},
    {"fnbtnup", list<RPopupData, &RPopupData::buttonUp>},
    {"fnbtnmove", list<RPopupData, &RPopupData::buttonMove>},
    {"fnbtndown", list<RPopupData, &RPopupData::buttonDown>},
    {"fontup", text<RPopupData, &RPopupData::fontUp>},
    {"sizeup", number<RPopupData, &RPopupData::sizeUp>},
    {"styleup", text<RPopupData, &RPopupData::styleUp>},
    {"colorup", colour<RPopupData, &RPopupData::colorUp>},
    {"fontmv", text<RPopupData, &RPopupData::fontMove>},
    {"sizemv", number<RPopupData, &RPopupData::sizeMove>},
    {"stylemv", text<RPopupData, &RPopupData::styleMove>},
    {"colormv", colour<RPopupData, &RPopupData::colorMove>},
    {"caption", list<RPopupData, &RPopupData::captions>},
    {"go", list<RPopupData, &RPopupData::commands>},
    {"parent", text<RPopupData, &RPopupData::parent>},
    {"type", popupType},
    {"vertex", list<RPopupData, &RPopupData::vertices>},
};

const KeySpec<RTree> kTreeKeys[] = {
    {"vw", number<RTree, &RTree::right>},
    {"vh", number<RTree, &RTree::bottom>},
    {"colorselect", colour<RTree, &RTree::colorSelect>},
    {"colorselecttext", colour<RTree, &RTree::colorSelectText>},
    // The tree component resolves the file against its own rules.
    {"fn", text<RTree, &RTree::file>},
};

const KeySpec<RSplitter> kSplitterKeys[] = {
    {"color", colour<RSplitter, &RSplitter::color>},
};

// ---- Header keywords and element kinds, in the order they are tested ----

enum HeaderKeyword { hkCodec, hkRolic, hkHelpWin, hkBackground, hkIcon, hkBgSoundDef, hkVertexMain, hkMinimize, hkClose, hkCount };
// Indexed by HeaderKeyword, so the words must stand in the order of the enum.
const char* const kHeaderWords[] = {"codec", "rolic", "helpwin", "background", "icon",
                                    "bgsounddef", "vertexmain", "minimize", "close"};
// Catches a word added to only one of the two lists. Two words swapped in one list would still
// compile.
static_assert(std::size(kHeaderWords) == hkCount, "one word per header keyword");

enum ElementKindWord { kwButton, kwSwitchOne, kwSwitchGroup, kwHtml, kwFindTxt, kwPath, kwClip, kwText, kwImage, kwPopup, kwTree, kwSplitter, kwScreen, kwCount };
// Indexed by ElementKindWord. The order also decides ties: a line holding both "button" and
// "_html" is a button, because kindOf stops at the first match.
const char* const kKindWords[] = {"button", "switchone", "switchgrp", "_html", "_findtxt", "_path", "_clip",
                                  "_text", "_image", "_popup", "_tree", "_splitter", "_screen"};
static_assert(std::size(kKindWords) == kwCount, "one word per element kind");

// What each dialect knows: Tesaurus.txt has no switches, paths, clips, pictures, popups,
// trees or splitters, and of the header only icon, minimize and close.
bool knows(TStructParser::Dialect dialect, ElementKindWord kind)
{
    return dialect == TStructParser::Dialect::Struct || kind == kwButton || kind == kwHtml || kind == kwFindTxt
        || kind == kwText || kind == kwScreen;
}

bool knows(TStructParser::Dialect dialect, HeaderKeyword keyword)
{
    return dialect == TStructParser::Dialect::Struct || keyword == hkIcon || keyword == hkMinimize
        || keyword == hkClose;
}

// The kind of an element line (first match in the test order) and the position of its
// word, or −1.
int kindOf(const QByteArray& line, int& pos, TStructParser::Dialect dialect)
{
    for (int k = 0; k < kwCount; ++k) {
        // A kind the dialect lacks is passed over, not reported. Its line can still match a later
        // kind; if none matches, the walk simply goes on to the next line.
        if (!knows(dialect, ElementKindWord(k)))
            continue;
        pos = KeyPos(line, word(kKindWords[k]));
        if (pos > 0)
            return k;
    }
    return -1;
}

template <class R>
void readCaptions(const Lines& lines, int cursor, R& record, KeyTable<R> captions, RStructItem& item)
{
    // Every row is tried, so one line can supply several caption keys. If a key comes again on a
    // later line, the later value overwrites the earlier one.
    for (size_t k = 0; k < captions.count; ++k) {
        const QByteArray key = word(captions.rows[k].key);
        const int pos = KeyPos(lines[cursor], key);
        if (pos == 0)
            continue;
        int at = cursor;  // caption keys hold no lists, but the hit wants a cursor
        KeyHit hit(lines, at, pos, int(key.size()));
        captions.rows[k].read(record, hit);
        item.keys.push_back({key, cursor});
    }
}

// Reads the keys of one item in their order, starting on the cursor's line: a key on the
// current line is read and the next key is looked for on the same line; otherwise the line
// is tested for the caption keys and the cursor moves on. A key that no later line holds
// ends the item there: the rest stays absent and the problem is reported.
template <class R>
bool readKeys(TStructWalk& walk, int& cursor, R& record, KeyTable<R> keys, KeyTable<R> captions, RStructItem& item)
{
    const Lines& lines = walk.lines();
    for (size_t k = 0; k < keys.count; ++k) {
        const QByteArray key = word(keys.rows[k].key);
        if (walk.lastLineOf(key) < cursor) {
            // The loop below will not run for this key, so captions on the current line are picked
            // up here before the item is given up.
            readCaptions(lines, cursor, record, captions, item);
            walk.report(item.line, key,
                        QStringLiteral("missing: no line from %1 on holds it; the rest of \"%2\" is left out")
                            .arg(cursor + 1)
                            .arg(QString::fromLatin1(item.kind)));
            item.complete = false;
            return false;
        }
        int pos = KeyPos(lines[cursor], key);
        while (pos == 0) {
            readCaptions(lines, cursor, record, captions, item);
            pos = KeyPos(lines[++cursor], key);
        }
        // Recorded before the value is read, because a list would move the cursor away from the
        // key's own line.
        item.keys.push_back({key, cursor});
        KeyHit hit(lines, cursor, pos, int(key.size()));
        keys.rows[k].read(record, hit);
    }
    return true;
}

// The index must not be negative, since it is cast to size_t. Gaps are filled with default
// screens: index 4 on an empty interface creates five. The reference holds only until the vector
// grows again.
RScreen& screenAt(RInterface& ui, int screenIndex)
{
    if (ui.screens.size() <= size_t(screenIndex))
        ui.screens.resize(size_t(screenIndex) + 1);
    return ui.screens[size_t(screenIndex)];
}

// One element into a fresh record appended to list (or, for an element left out, nowhere).
template <class R>
void readElement(TStructWalk& walk, int& cursor, std::vector<R>* list, int screenIndex, KeyTable<R> keys,
                 KeyTable<R> captions, RStructItem& item)
{
    R record;
    record.screenIndex = screenIndex;
    // The result is not needed: a record cut short is still appended, with the keys read so far,
    // and item.complete carries the failure to the trace.
    readKeys(walk, cursor, record, keys, captions, item);
    if (list) {
        // Taken before the append, so it is the index the new record is about to get.
        item.listIndex = int(list->size());
        list->push_back(std::move(record));
    }
}

RBtn headerButton(TStructWalk& walk, int& cursor, const char* command, RStructItem& item)
{
    RBtn button;
    readKeys(walk, cursor, button, table(kHeaderButtonKeys), KeyTable<RBtn>{}, item);
    // Set after the keys are read and even if some were missing, so the button always has its
    // command. Its screenIndex is filled in later, when a screen receives its copy.
    button.command = command;
    return button;
}

}  // namespace

// Returns the first recorded line if a key was recorded more than once, or −1 if the item never
// had it.
int RStructItem::lineOf(const QByteArray& key) const
{
    for (const RKeyLine& k : keys) {
        if (k.key == key)
            return k.line;
    }
    return -1;
}

TStructParser::TStructParser(QList<QByteArray> lines, QString fileLabel, Dialect dialect)
    : m_lines(std::move(lines)), m_fileLabel(std::move(fileLabel)), m_dialect(dialect)
{
}

TStructParser TStructParser::fromFile(const QByteArray& dosPath, Dialect dialect)
{
    TComprStream stream(dosPath);
    // Whichever separator comes last ends the folder part, so "data\struct.txt" is labelled
    // "struct.txt". With neither present the result is −1 and mid(0) keeps the whole name.
    const int slash = int(std::max(dosPath.lastIndexOf('\\'), dosPath.lastIndexOf('/')));
    return TStructParser(ReadConfigLines(stream, true), TCodePage::toUnicode(dosPath.mid(slash + 1)), dialect);
}

// Runs bytes already in memory through the same line reader, with the same flag, as fromFile.
QList<QByteArray> TStructParser::splitLines(const QByteArray& bytes)
{
    TComprStream stream;
    stream.setBytes(bytes);
    return ReadConfigLines(stream, true);
}

void TStructParser::parseHeader(RHeader& header) const { parseHeader(header, nullptr); }

void TStructParser::parseHeader(RHeader& header, RStructTrace* trace) const
{
    TStructWalk walk(m_lines, m_fileLabel);
    // Every line is scanned, not just the top of the file, and a later single value such as
    // "codec" replaces an earlier one. One line can match several keywords, as a match does not
    // end the inner loop.
    for (int i = 0; i < m_lines.size(); ++i) {
        // A block or list moves the cursor; the keywords after it are tested on its last line.
        for (int k = 0; k < hkCount; ++k) {
            if (!knows(m_dialect, HeaderKeyword(k)))
                continue;
            const QByteArray keyword = word(kHeaderWords[k]);
            const int pos = KeyPos(m_lines[i], keyword);
            if (pos == 0)
                continue;
            RStructItem item;
            item.kind = QByteArray(keyword.constData(), keyword.size());
            // Saved now, since the cases below may move i.
            item.line = i;
            item.keywordPos = pos;
            const int valueStart = pos + int(keyword.size()) + 1;
            switch (k) {
            case hkCodec:
                header.codec = ReadValueAt(m_lines[i], valueStart);
                break;
            case hkRolic:
                header.rolic = ReadValueAt(m_lines[i], valueStart);
                break;
            case hkHelpWin:
                // Starts from a clean record, so a second block cannot inherit keys from the first
                // when its own are missing.
                header.helpWin = RHelpWin{};
                readKeys(walk, i, header.helpWin, table(kHelpWinKeys), KeyTable<RHelpWin>{}, item);
                break;
            case hkBackground:
                header.background = ReadValueAt(m_lines[i], valueStart);
                break;
            case hkIcon:
                header.icon = ReadValueAt(m_lines[i], valueStart);
                break;
            case hkBgSoundDef:
                // Passing i itself makes the scan resume at the end of the list and not inside it.
                ReadListAt(m_lines, i, header.bgSoundDefault);
                break;
            case hkVertexMain: {
                // The list is read once for where it ends, once for its vertices, so a bad
                // vertex cannot leave the cursor inside the list.
                int listStart = i;
                QList<QByteArray> items;
                ReadListAt(m_lines, i, items);
                try {
                    // Uses its own cursor, listStart, while i already stands at the end of the
                    // list. When the vertices are bad this throws, and the scan still continues
                    // from the right place.
                    header.windowOutline = ReadVertexRegion(m_lines, listStart);
                } catch (const EConfigError& error) {
                    // Drops an outline from an earlier "vertexmain" too, so the message below
                    // stays true.
                    header.windowOutline.clear();
                    item.complete = false;
                    walk.report(item.line, keyword,
                                QStringLiteral("%1; the window keeps its rectangle").arg(QString::fromUtf8(error.what())));
                }
                break;
            }
            case hkMinimize:
                // Set even if the button's keys turn out incomplete; the screens then get the
                // button with whatever was read.
                header.hasMinimize = true;
                header.minimize = headerButton(walk, i, "minimize", item);
                break;
            case hkClose:
                header.hasClose = true;
                header.close = headerButton(walk, i, "exit", item);
                break;
            }
            // Equals item.line for single values and is the last consumed line for blocks and
            // lists.
            item.endLine = i;
            if (trace)
                trace->header.push_back(std::move(item));
        }
    }
}

void TStructParser::parseElements(const RHeader& header, RInterface& ui) const
{
    parseElements(header, ui, nullptr);
}

// Needs a header already filled by parseHeader. Records are appended to ui, which is not cleared
// first, so a second call on the same object adds everything again.
void TStructParser::parseElements(const RHeader& header, RInterface& ui, RStructTrace* trace) const
{
    TStructWalk walk(m_lines, m_fileLabel);
    for (int i = 0; i < m_lines.size(); ++i) {
        int pos = 0;
        const int kind = kindOf(m_lines[i], pos, m_dialect);
        if (kind < 0)
            continue;
        RStructItem item;
        item.kind = word(kKindWords[kind]);
        item.line = i;
        item.keywordPos = pos;

        // The screen number is read from the start of the line, before the element word. It counts
        // from 1 and the index from 0, so a line starting with 3 belongs to screens[2].
        const int screenNumber = ReadIntAt(m_lines[i], 1);
        const bool kept = screenNumber >= 1 && screenNumber <= kMaxScreens;
        const int screenIndex = kept ? screenNumber - 1 : -1;
        if (kept) {
            item.screenIndex = screenIndex;
            // Must come before the address is taken below, as growing the vector could move the
            // screens. Screens are not added again in this round, so the pointer stays valid
            // through the switch.
            screenAt(ui, screenIndex);
        } else {
            // Read anyway, so its lines are consumed as they would be, but keep nothing:
            // every user of the records indexes screens with it.
            walk.report(i, item.kind,
                        QStringLiteral("screen number %1 is not in 1..%2; the element is left out")
                            .arg(screenNumber)
                            .arg(kMaxScreens));
        }
        RScreen* screen = kept ? &ui.screens[size_t(screenIndex)] : nullptr;
        // Gives the lists shared by all screens the same treatment as the per-screen ones: a null
        // pointer makes readElement consume the lines and drop the record.
        auto into = [kept](auto& list) { return kept ? &list : nullptr; };

        int cursor = i;
        switch (kind) {
        case kwButton:
            // Caption keys are tried only in the Struct dialect; otherwise the empty table turns
            // that search off.
            readElement(walk, cursor, screen ? &screen->buttons : nullptr, screenIndex, table(kButtonKeys),
                        m_dialect == Dialect::Struct ? table(kButtonCaptionKeys) : KeyTable<RBtn>{}, item);
            break;
        case kwSwitchOne:
            readElement(walk, cursor, screen ? &screen->switchesOne : nullptr, screenIndex, table(kSwitchOneKeys),
                        table(kSwitchOneCaptionKeys), item);
            break;
        case kwSwitchGroup:
            readElement(walk, cursor, screen ? &screen->switchesGroup : nullptr, screenIndex,
                        table(kSwitchGroupKeys), table(kSwitchGroupCaptionKeys), item);
            break;
        case kwHtml:
            readElement(walk, cursor, into(ui.htmlPanes), screenIndex, table(kHtmlKeys), KeyTable<RHTML>{}, item);
            break;
        case kwFindTxt:
            readElement(walk, cursor, into(ui.findBoxes), screenIndex, table(kFindTxtKeys), KeyTable<RFindTxt>{},
                        item);
            break;
        case kwPath:
            readElement(walk, cursor, into(ui.pathInputs), screenIndex, table(kPathInputKeys),
                        KeyTable<RPathInput>{}, item);
            break;
        case kwClip:
            readElement(walk, cursor, into(ui.clips), screenIndex, table(kClipKeys), KeyTable<RClip>{}, item);
            break;
        case kwText:
            readElement(walk, cursor, into(ui.texts), screenIndex, table(kTextKeys), KeyTable<RText>{}, item);
            break;
        case kwImage:
            readElement(walk, cursor, into(ui.images), screenIndex, table(kImageKeys), KeyTable<RImage>{}, item);
            break;
        case kwPopup:
            readElement(walk, cursor, screen ? &screen->popups : nullptr, screenIndex, table(kPopupKeys),
                        KeyTable<RPopupData>{}, item);
            break;
        case kwTree:
            readElement(walk, cursor, into(ui.trees), screenIndex, table(kTreeKeys), KeyTable<RTree>{}, item);
            break;
        case kwSplitter:
            readElement(walk, cursor, into(ui.splitters), screenIndex, table(kSplitterKeys), KeyTable<RSplitter>{},
                        item);
            break;
        case kwScreen:
            // This case reads one value and leaves the cursor alone, so only the "_screen" line
            // itself is consumed.
            if (screen) {
                // "_screen" and one separator character: what follows is the picture.
                screen->background = ReadValueAt(m_lines[i], pos + 8);
                // There is no list of backgrounds, so the index of the screen itself is recorded.
                item.listIndex = screenIndex;
                // The header buttons are appended where the "_screen" line stands, after buttons
                // already read for this screen and before later ones. A screen without such a line
                // does not get them.
                if (header.hasMinimize) {
                    screen->buttons.push_back(header.minimize);
                    // The header's record belongs to no screen, so each copy is given the index of
                    // the one it joins.
                    screen->buttons.back().screenIndex = screenIndex;
                }
                if (header.hasClose) {
                    screen->buttons.push_back(header.close);
                    screen->buttons.back().screenIndex = screenIndex;
                }
            }
            break;
        }
        item.endLine = cursor;
        i = cursor;
        if (trace)
            trace->elements.push_back(std::move(item));
    }
}

RInterface TStructParser::parseAll() const { return parseAll(nullptr); }

// Neither clears the trace nor TDiagnostics, so a caller wanting only this run's results must
// start with both empty. A null trace skips the recording without changing what is parsed.
RInterface TStructParser::parseAll(RStructTrace* trace) const
{
    RInterface ui;
    parseHeader(ui.header, trace);
    // Passes the header just read from the same object; only ui's screens and lists are changed
    // from here on.
    parseElements(ui.header, ui, trace);
    return ui;
}

}  // namespace discbook
