/*
 * Turns the lines of a dialog description into an RDialogSet, driven by tables that pair each key
 * with a function storing its value. parse first marks the lines that start an element, which
 * gives each element its end, then lets a TElementWalk fill a record per element and puts it into
 * its dialog. Keys are searched in lowered lines and values read from the original at the same
 * index and position, so the two lists must stay parallel. Problems go to TDiagnostics and parsing
 * goes on.
 */
#include "TDialogParser.h"

#include <cstring>
#include <iterator>

#include "ConfigReaders.h"
#include "TCodePage.h"
#include "TComprStream.h"
#include "TDiagnostics.h"

namespace discbook {

namespace {

using Lines = QList<QByteArray>;

// Where a key was found: the line as written and the key's 1-based position in it.
struct RKeyHit {
    // Refers into the parser's line list: a hit is used up within the read call it is made for and
    // must not be stored.
    const QByteArray& line;
    int pos;
    int keyLength;

    int number() const { return ReadIntAt(line, pos); }
    // Skips the key and its "=": in "hint=Close" the key is at 1, so reading starts at 1 + 4 + 1 =
    // 6, the "C".
    QByteArray text() const { return ReadValueAt(line, pos + keyLength + 1); }
    QByteArray lowered() const { return TCodePage::lowerAscii(text()); }
    // Commands of switches: in small letters, then path-expanded.
    QByteArray command() const { return ResolveConfigPath(lowered()); }
    bool onNoCase() const { return lowered() == "on"; }
    quint32 colour() const { return ReadColorAt(line, pos); }
};

template <class R>
struct KeySpec {
    const char* key;
    void (*read)(R& record, const RKeyHit& hit);
};

// F is a member pointer fixed at compile time, so number<RText, &RText::left> is a plain function
// that fits KeySpec::read.
template <class R, auto F>
void number(R& r, const RKeyHit& h) { r.*F = h.number(); }
template <class R, auto F>
void text(R& r, const RKeyHit& h) { r.*F = h.text(); }
template <class R, auto F>
void lowered(R& r, const RKeyHit& h) { r.*F = h.lowered(); }
template <class R, auto F>
void command(R& r, const RKeyHit& h) { r.*F = h.command(); }
template <class R, auto F>
void onNoCase(R& r, const RKeyHit& h) { r.*F = h.onNoCase(); }
template <class R, auto F>
void colour(R& r, const RKeyHit& h) { r.*F = h.colour(); }
template <class R, auto F>
void style(R& r, const RKeyHit& h)
{
    // The words are looked for as substrings, so "Bold, Italic" and "bolditalic" both set bold and
    // italic. Unknown words are passed over, and a value with none of the four gives an empty set.
    const QByteArray words = h.lowered();
    FontStyleSet set = 0;
    if (words.contains("bold"))
        set |= fsBold;
    if (words.contains("italic"))
        set |= fsItalic;
    if (words.contains("underline"))
        set |= fsUnderline;
    if (words.contains("strikeout"))
        set |= fsStrikeOut;
    r.*F = set;
}

// A group switch remembers its state only when store is exactly "on".
void storedExactly(RSwthGrp& r, const RKeyHit& h) { r.stored = h.text() == "on"; }
// The message line's value is accepted, but the caller always gives the text shown.
void ignored(RText&, const RKeyHit&) {}

// The rows stand in the order in which readKeys wants the keys, so moving one changes which files
// are read in full. vw lands in right as the plain number, with left not added. The value row
// stores nothing, yet a text element without that key is reported.
const KeySpec<RText> kTextKeys[] = {
    {"vx", number<RText, &RText::left>},
    {"vy", number<RText, &RText::top>},
    {"vw", number<RText, &RText::right>},
    {"font", text<RText, &RText::fontName>},
    {"size", number<RText, &RText::fontSize>},
    {"style", lowered<RText, &RText::style>},
    {"color", colour<RText, &RText::color>},
    {"value", ignored},
};

const KeySpec<RDialogButton> kButtonKeys[] = {
    {"vx", number<RDialogButton, &RDialogButton::left>},
    {"vy", number<RDialogButton, &RDialogButton::top>},
    {"align", lowered<RDialogButton, &RDialogButton::align>},
    {"fn1", text<RDialogButton, &RDialogButton::picUp>},
    {"fn2", text<RDialogButton, &RDialogButton::picMove>},
    {"fn3", text<RDialogButton, &RDialogButton::picDown>},
    {"go", lowered<RDialogButton, &RDialogButton::command>},
    {"hint", text<RDialogButton, &RDialogButton::hint>},
    {"wav", lowered<RDialogButton, &RDialogButton::sound>},
};

// Here "on" counts in either case: "store=ON" sets stored for a single switch but not for a group
// switch, whose table uses storedExactly.
const KeySpec<RSwthOne> kSwitchOneKeys[] = {
    {"vx", number<RSwthOne, &RSwthOne::left>},
    {"vy", number<RSwthOne, &RSwthOne::top>},
    {"fn1", text<RSwthOne, &RSwthOne::picUp>},
    {"fn2", text<RSwthOne, &RSwthOne::picMoveUp>},
    {"fn3", text<RSwthOne, &RSwthOne::picMoveDown>},
    {"fn4", text<RSwthOne, &RSwthOne::picDown>},
    {"state", onNoCase<RSwthOne, &RSwthOne::isDown>},
    {"store", onNoCase<RSwthOne, &RSwthOne::stored>},
    {"goup", command<RSwthOne, &RSwthOne::commandUp>},
    {"godown", command<RSwthOne, &RSwthOne::commandDown>},
    {"hint", text<RSwthOne, &RSwthOne::hint>},
    {"wav", lowered<RSwthOne, &RSwthOne::sound>},
};

const KeySpec<RSwthGrp> kSwitchGroupKeys[] = {
    {"vx", number<RSwthGrp, &RSwthGrp::left>},
    {"vy", number<RSwthGrp, &RSwthGrp::top>},
    {"fn1", text<RSwthGrp, &RSwthGrp::picUp>},
    {"fn2", text<RSwthGrp, &RSwthGrp::picMoveUp>},
    {"fn3", text<RSwthGrp, &RSwthGrp::picMoveDown>},
    {"fn4", text<RSwthGrp, &RSwthGrp::picDown>},
    {"state", onNoCase<RSwthGrp, &RSwthGrp::isDown>},
    {"store", storedExactly},
    {"group", number<RSwthGrp, &RSwthGrp::group>},
    {"go", command<RSwthGrp, &RSwthGrp::command>},
    {"hint", text<RSwthGrp, &RSwthGrp::hint>},
    {"wav", lowered<RSwthGrp, &RSwthGrp::sound>},
};

// The caption keys of a group switch may stand on any line of the element.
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

// In the order of RDialogItem::Kind.
enum ElementWord { ewPicture, ewText, ewButton, ewSwitchOne, ewSwitchGroup, ewCount };
// The index ties three things together: ElementWord, this list and RDialogItem::Kind, into which
// parse casts it. The assertion below checks the length alone, so a new kind must be put at the
// same place in all three.
const char* const kElementWords[] = {"_picture", "_text", "_button", "_switchone", "_switchgrp"};
static_assert(std::size(kElementWords) == ewCount, "one word per element kind");

// Wraps the characters without copying them, so the text must outlive the array; the literals of
// the tables do.
QByteArray word(const char* text) { return QByteArray::fromRawData(text, int(std::strlen(text))); }

// The element a lowered line starts (first word in the test order) and the word's
// position, or −1.
int elementOf(const QByteArray& lowered, int& pos)
{
    // A line with two element words counts as the one that stands earlier in kElementWords,
    // wherever they are in the line.
    for (int k = 0; k < ewCount; ++k) {
        pos = KeyPos(lowered, word(kElementWords[k]));
        if (pos > 0)
            return k;
    }
    return -1;
}

// One element's walk over the lines from its first line up to (not including) the next
// element line: an element never reads the keys of the one after it.
class TElementWalk {
public:
    TElementWalk(const Lines& lines, const Lines& lowered, int first, int end, const QString& file)
        : m_lines(lines), m_lowered(lowered), m_cursor(first), m_first(first), m_end(end), m_file(file)
    {
    }

    // Reads the keys in order; false (reported) when one is missing before the end.
    template <class R, size_t N>
    bool readKeys(R& record, const KeySpec<R> (&keys)[N], const char* kind)
    {
        for (const KeySpec<R>& spec : keys) {
            const QByteArray key = word(spec.key);
            int pos = 0;
            while (m_cursor < m_end && (pos = KeyPos(m_lowered[m_cursor], key)) == 0)
                ++m_cursor;
            if (m_cursor >= m_end) {
                TDiagnostics::report({m_file, m_first + 1, key,
                                      QStringLiteral("missing before the next element; the rest of \"%1\" is left out")
                                          .arg(QLatin1String(kind))});
                // Leaves the cursor on the element's last line, so a following readAnywhere covers
                // all its lines. Keys read so far stay in the record, and parse adds it to the
                // dialog in spite of the false.
                m_cursor = m_end - 1;
                return false;
            }
            spec.read(record, RKeyHit{m_lines[m_cursor], pos, int(key.size())});
        }
        return true;
    }

    // Reads the keys that may stand anywhere on the element's lines.
    template <class R, size_t N>
    void readAnywhere(R& record, const KeySpec<R> (&keys)[N]) const
    {
        // Runs up to the line where readKeys stopped, so it must be called after it; lines of the
        // element below the last ordered key are not looked at. A key repeated on a later line
        // overwrites the earlier value.
        for (int line = m_first; line <= m_cursor && line < m_end; ++line) {
            for (const KeySpec<R>& spec : keys) {
                const QByteArray key = word(spec.key);
                if (const int pos = KeyPos(m_lowered[line], key))
                    spec.read(record, RKeyHit{m_lines[line], pos, int(key.size())});
            }
        }
    }

private:
    const Lines& m_lines;
    const Lines& m_lowered;
    int m_cursor;
    const int m_first;
    const int m_end;
    const QString& m_file;
};

RDialog& dialogAt(RDialogSet& set, int index)
{
    // Grows the list to fit: index 4 in an empty set makes five dialogs, the first four blank.
    // Growing can move the dialogs, so a reference from an earlier call must not be used
    // afterwards.
    if (set.dialogs.size() <= size_t(index))
        set.dialogs.resize(size_t(index) + 1);
    return set.dialogs[size_t(index)];
}

}  // namespace

TDialogParser::TDialogParser(QList<QByteArray> lines, QString fileLabel)
    : m_lines(std::move(lines)), m_fileLabel(std::move(fileLabel))
{
    m_lowered.reserve(m_lines.size());
    for (const QByteArray& line : std::as_const(m_lines))
        m_lowered.append(TCodePage::lowerAscii(line));
}

TDialogParser TDialogParser::fromFile(const QByteArray& dosPath)
{
    TComprStream stream(dosPath);
    // Without a separator both searches give −1 and mid(0) keeps the whole name. "Book\Dialog.txt"
    // has its last one at 4, so the label is "Dialog.txt".
    const int slash = int(qMax(dosPath.lastIndexOf('\\'), dosPath.lastIndexOf('/')));
    return TDialogParser(ReadConfigLines(stream, false), TCodePage::toUnicode(dosPath.mid(slash + 1)));
}

QList<QByteArray> TDialogParser::splitLines(const QByteArray& bytes)
{
    TComprStream stream;
    stream.setBytes(bytes);
    return ReadConfigLines(stream, false);
}

RDialogSet TDialogParser::parse(QList<RDialogItem>* trace) const
{
    RDialogSet set;
    // The line of each element start, so a key search knows where its element ends.
    QList<int> starts;
    QList<int> kinds;
    QList<int> positions;
    for (int i = 0; i < m_lowered.size(); ++i) {
        int pos = 0;
        const int kind = elementOf(m_lowered[i], pos);
        if (kind >= 0) {
            starts.append(i);
            kinds.append(kind);
            positions.append(pos);
        }
    }
    for (int e = 0; e < starts.size(); ++e) {
        const int first = starts[e];
        // One past the element's last line: with starts at 3 and 8 the first element covers 3 to
        // 7, and the last one runs to the end of the file.
        const int end = e + 1 < starts.size() ? starts[e + 1] : int(m_lines.size());
        const char* kind = kElementWords[kinds[e]];
        const int number = ReadIntAt(m_lines[first], 1);
        // Numbers count from 1 and indexes from 0, so 1 becomes index 0 and 100 becomes 99. The
        // upper limit also bounds how far dialogAt can grow the list.
        const bool kept = number >= 1 && number <= kMaxDialogs;
        if (!kept)
            TDiagnostics::report({m_fileLabel, first + 1, word(kind),
                                  QStringLiteral("dialog number %1 is not in 1..%2; the element is left out")
                                      .arg(number)
                                      .arg(kMaxDialogs)});
        // An element without a valid number is read into this throwaway set, so its missing keys
        // are still reported and the trace still lists it.
        RDialogSet dropped;
        RDialog& dialog = dialogAt(kept ? set : dropped, kept ? number - 1 : 0);
        TElementWalk walk(m_lines, m_lowered, first, end, m_fileLabel);
        RDialogItem item;
        item.kind = RDialogItem::Kind(kinds[e]);
        item.line = first;
        item.dialogIndex = kept ? number - 1 : -1;
        switch (kinds[e]) {
        // The 9 is the eight characters of the word plus "=": in "1_picture=a.bmp" the word is at
        // 2 and the value at 11.
        case ewPicture:
            // "_picture" is followed directly by "=" and the file.
            dialog.picture = ReadValueAt(m_lines[first], positions[e] + 9);
            break;
        case ewText: {
            RText text;
            text.screenIndex = number - 1;
            walk.readKeys(text, kTextKeys, kind);
            dialog.text = text;
            dialog.hasText = true;
            break;
        }
        case ewButton: {
            RDialogButton button;
            button.screenIndex = number - 1;
            walk.readKeys(button, kButtonKeys, kind);
            item.listIndex = int(dialog.buttons.size());
            dialog.buttons.push_back(button);
            break;
        }
        case ewSwitchOne: {
            RSwthOne sw;
            sw.screenIndex = number - 1;
            walk.readKeys(sw, kSwitchOneKeys, kind);
            item.listIndex = int(dialog.switchesOne.size());
            dialog.switchesOne.push_back(sw);
            break;
        }
        case ewSwitchGroup: {
            RSwthGrp sw;
            sw.screenIndex = number - 1;
            walk.readKeys(sw, kSwitchGroupKeys, kind);
            walk.readAnywhere(sw, kSwitchGroupCaptionKeys);
            item.listIndex = int(dialog.switchesGroup.size());
            dialog.switchesGroup.push_back(sw);
            break;
        }
        }
        if (trace)
            trace->append(item);
    }
    return set;
}

}  // namespace discbook
