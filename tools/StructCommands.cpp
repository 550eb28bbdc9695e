/*
 * Prints a book's interface description as JSON, or gathers the problems of its description files
 * and prints them as text lines. Both commands go through bookFolderArgument, which answers help
 * or yields the folder, and then openDescription, which points the process-wide paths and
 * container at the book and loads Struct.txt. For JSON, the parsed RInterface runs through the
 * write functions into one TJsonWriter, where the order of calls is the order of the output. The
 * text is built in memory and written in one go at the end, so a failed parse leaves standard
 * output empty.
 */
#include "StructCommands.h"

#include <QFileInfo>
#include <cstdio>
#include <vector>

#include "ResourceStreams.h"
#include "TCodePage.h"
#include "TDiagnostics.h"
#include "TProcessPaths.h"
#include "TDialogLint.h"
#include "TStructLint.h"
#include "search/TIndexLint.h"
#include "TStructParser.h"
#include "ToolCommand.h"

namespace discbook {

namespace {

// This text names keys and number formats of the JSON, so a change in the write functions below
// may need one here too.
const char kStructHelp[] =
    "Usage: discbook-tool struct BOOK_DIR\n"
    "Show the interface description of a book.\n\n"
    "BOOK_DIR is the folder holding Struct.txt (and interface.dat, when the book has one).\n"
    "The description is parsed as the reader parses it and written as JSON in UTF-8: the\n"
    "header values, per screen its background and every button, switch and popup record\n"
    "(minimize and close copies included), then the flat lists of the other elements.\n"
    "Fields carry the records' names (left, top, right, bottom, picUp, command, ...);\n"
    "texts are as the reader keeps them (ASCII letters lowered, paths resolved where the\n"
    "key is a path), colours are red + 256*green + 65536*blue, font styles are bit sets\n"
    "(1 bold, 2 italic, 4 underline, 8 strikeout).\n";

// The exit statuses promised here come from RunLintCommand: 0 is its return value, 1 the status of
// the EToolError it throws.
const char kLintHelp[] =
    "Usage: discbook-tool lint BOOK_DIR\n"
    "Check a book's description files.\n\n"
    "Prints the problems of Struct.txt in BOOK_DIR, one \"Struct.txt:LINE: message\" line\n"
    "each: mandatory keys that are missing, malformed vertex lists, screen numbers out of\n"
    "range, header keywords inside other lines (the reader starts a header item there),\n"
    "pictures that exist neither in interface.dat nor on disk, and screens without a\n"
    "background. Then those of Dialog.txt (missing keys, dialog numbers out of range,\n"
    "pictures that exist nowhere, a second picture or text line for one dialog), of the word\n"
    "index (keywords.idx and index.idx of different lengths, keys repeated under the case\n"
    "fold, keys with outer or double blanks that no find box reaches, page entries that are\n"
    "not numbers or no line of files.idx, files.idx lines without \"#:#\") and of\n"
    "tezaurus.idx (lines without \"~\", empty targets, targets that exist nowhere, keys\n"
    "shadowed by an earlier key they contain), each as \"FILE:LINE: message\". Exit status 1\n"
    "when there is any problem, 0 when the book is clean.\n";

// Ordered, indented JSON; book text goes out as UTF-8.
class TJsonWriter {
public:
    // The writer does not check the call order: inside an object each value must follow a key(),
    // and each begin needs its matching end.
    void beginObject() { open('{', false); }
    void endObject() { close('}'); }
    // Inline arrays keep their scalar items on one line.
    void beginArray(bool inlineItems = false) { open('[', inlineItems); }
    void endArray() { close(']'); }

    // The comma and line break before a member are written here; the flag then makes the value's
    // own separate() write nothing, so the value stays on the key's line. The name goes out
    // unescaped and must hold no quote, backslash or control character.
    void key(const char* name)
    {
        separate();
        m_out += '"';
        m_out += name;
        m_out += "\": ";
        m_afterKey = true;
    }
    void string(const QByteArray& bookText)
    {
        separate();
        quote(TCodePage::toUnicode(bookText).toUtf8());
    }
    void number(qint64 value)
    {
        separate();
        m_out += QByteArray::number(value);
    }
    void boolean(bool value)
    {
        separate();
        m_out += value ? "true" : "false";
    }
    void null()
    {
        separate();
        m_out += "null";
    }

    // Callers cast numbers to qint64 because a plain qint32 converts equally well to qint64 and to
    // bool, which makes the call ambiguous. A string literal as the value would pick the bool
    // overload, since pointer to bool ranks above the QByteArray constructor.
    void field(const char* name, const QByteArray& text) { key(name); string(text); }
    void field(const char* name, qint64 value) { key(name); number(value); }
    void field(const char* name, bool value) { key(name); boolean(value); }
    void field(const char* name, const QList<QByteArray>& items)
    {
        key(name);
        beginArray(true);
        for (const QByteArray& item : items)
            string(item);
        endArray();
    }

    QByteArray text() const { return m_out + '\n'; }

private:
    struct RLevel {
        bool first = true;
        bool inlineItems = false;
    };

    // separate() has to run before the push, because the comma and indent belong to the
    // surrounding level, not to the one being opened.
    void open(char bracket, bool inlineItems)
    {
        separate();
        m_out += bracket;
        m_levels.push_back({true, inlineItems});
    }
    // Popping first makes newLine() indent to the outer level, so the bracket lines up with the
    // line that opened it. A level without items gets no break and closes as "{}" or "[]". There
    // must be an open level, as back() and pop_back() need an element.
    void close(char bracket)
    {
        const RLevel level = m_levels.back();
        m_levels.pop_back();
        if (!level.first && !level.inlineItems)
            newLine();
        m_out += bracket;
    }
    // Writes what stands between an item and the one before it. In an outermost object with
    // members a and b, a gets a line break and two spaces, b a comma, a line break and two spaces,
    // and their values get nothing because key() has set the flag.
    void separate()
    {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (m_levels.empty())
            return;
        RLevel& level = m_levels.back();
        if (!level.first)
            m_out += level.inlineItems ? ", " : ",";
        if (!level.inlineItems)
            newLine();
        level.first = false;
    }
    // Two spaces for each open level: with the outer object, the screens array and one screen's
    // object open, a member is indented by six.
    void newLine()
    {
        m_out += '\n';
        m_out += QByteArray(int(m_levels.size()) * 2, ' ');
    }
    // Working byte by byte is correct for UTF-8: the bytes of a multi-byte character are all 0x80
    // or above, so none can be mistaken for a quote, a backslash or a control character.
    void quote(const QByteArray& utf8)
    {
        m_out += '"';
        for (char c : utf8) {
            // Where char is signed, the byte 0xD0 is -48 and would pass for a control character;
            // as unsigned it is 208 and is copied unchanged.
            const auto u = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                m_out += '\\';
                m_out += c;
            } else if (u < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(u));
                m_out += escaped;
            } else {
                m_out += c;
            }
        }
        m_out += '"';
    }

    QByteArray m_out;
    std::vector<RLevel> m_levels;
    bool m_afterKey = false;
};

// Writes members without braces, so the caller must have an object open.
void writeRect(TJsonWriter& w, qint32 left, qint32 top, qint32 right, qint32 bottom)
{
    w.field("left", qint64(left));
    w.field("top", qint64(top));
    w.field("right", qint64(right));
    w.field("bottom", qint64(bottom));
}

void writeButton(TJsonWriter& w, const RBtn& b)
{
    w.beginObject();
    writeRect(w, b.left, b.top, b.right, b.bottom);
    w.field("caption", b.caption);
    w.field("textLeft", qint64(b.textLeft));
    w.field("textTop", qint64(b.textTop));
    w.field("textRight", qint64(b.textRight));
    w.field("textBottom", qint64(b.textBottom));
    w.field("fontName", b.fontName);
    w.field("fontSize", qint64(b.fontSize));
    w.field("styleUp", qint64(b.styleUp));
    w.field("styleMove", qint64(b.styleMove));
    w.field("styleDown", qint64(b.styleDown));
    // A colour is one number: red 255, green 128 and blue 0 give 255 + 256*128 = 33023.
    w.field("colorUp", qint64(b.colorUp));
    w.field("colorMove", qint64(b.colorMove));
    w.field("colorDown", qint64(b.colorDown));
    w.field("picUp", b.picUp);
    w.field("picMove", b.picMove);
    w.field("picDown", b.picDown);
    w.field("command", b.command);
    w.field("hint", b.hint);
    w.field("sound", b.sound);
    w.field("screenIndex", qint64(b.screenIndex));
    w.endObject();
}

// The fields both switch kinds share, in record order up to the pictures.
template <class S>
void writeSwitchStart(TJsonWriter& w, const S& s)
{
    writeRect(w, s.left, s.top, s.right, s.bottom);
    w.field("picUp", s.picUp);
    w.field("picMoveUp", s.picMoveUp);
    w.field("picMoveDown", s.picMoveDown);
    w.field("picDown", s.picDown);
    w.field("stored", s.stored);
}

// A template because RSwthOne and RSwthGrp are separate types that share these field names. It
// ends with screenIndex, so both callers use it last, just before they close the object.
template <class S>
void writeSwitchCaptionStyle(TJsonWriter& w, const S& s)
{
    w.field("fontName", s.fontName);
    w.field("fontSize", qint64(s.fontSize));
    w.field("styleUp", qint64(s.styleUp));
    w.field("styleMoveUp", qint64(s.styleMoveUp));
    w.field("styleMoveDown", qint64(s.styleMoveDown));
    w.field("styleDown", qint64(s.styleDown));
    w.field("colorUp", qint64(s.colorUp));
    w.field("colorMoveUp", qint64(s.colorMoveUp));
    w.field("colorMoveDown", qint64(s.colorMoveDown));
    w.field("colorDown", qint64(s.colorDown));
    w.field("screenIndex", qint64(s.screenIndex));
}

// This kind has a command and a text rectangle for each of its two positions, where the group kind
// has one of each and a group number.
void writeSwitchOne(TJsonWriter& w, const RSwthOne& s)
{
    w.beginObject();
    writeSwitchStart(w, s);
    w.field("commandUp", s.commandUp);
    w.field("commandDown", s.commandDown);
    w.field("hint", s.hint);
    w.field("sound", s.sound);
    w.field("hot", s.hot);
    w.field("isDown", s.isDown);
    w.field("captionUp", s.captionUp);
    w.field("captionDown", s.captionDown);
    w.field("textLeftUp", qint64(s.textLeftUp));
    w.field("textTopUp", qint64(s.textTopUp));
    w.field("textRightUp", qint64(s.textRightUp));
    w.field("textBottomUp", qint64(s.textBottomUp));
    w.field("textLeftDown", qint64(s.textLeftDown));
    w.field("textTopDown", qint64(s.textTopDown));
    w.field("textRightDown", qint64(s.textRightDown));
    w.field("textBottomDown", qint64(s.textBottomDown));
    writeSwitchCaptionStyle(w, s);
    w.endObject();
}

void writeSwitchGroup(TJsonWriter& w, const RSwthGrp& s)
{
    w.beginObject();
    writeSwitchStart(w, s);
    w.field("group", qint64(s.group));
    w.field("command", s.command);
    w.field("hint", s.hint);
    w.field("sound", s.sound);
    w.field("hot", s.hot);
    w.field("isDown", s.isDown);
    w.field("captionUp", s.captionUp);
    w.field("captionDown", s.captionDown);
    w.field("textLeft", qint64(s.textLeft));
    w.field("textTop", qint64(s.textTop));
    w.field("textRight", qint64(s.textRight));
    w.field("textBottom", qint64(s.textBottom));
    writeSwitchCaptionStyle(w, s);
    w.endObject();
}

// Fields passed without a cast take their JSON form from their type in RPopupData: a
// QList<QByteArray> becomes an inline array, a QByteArray a string. Changing a type there can
// change the output with no error here.
void writePopup(TJsonWriter& w, const RPopupData& p)
{
    w.beginObject();
    w.field("backgroundX", qint64(p.backgroundX));
    w.field("backgroundY", qint64(p.backgroundY));
    w.field("backgroundPicture", p.backgroundPicture);
    w.field("buttonX", qint64(p.buttonX));
    w.field("buttonY", qint64(p.buttonY));
    w.field("buttonUp", p.buttonUp);
    w.field("buttonMove", p.buttonMove);
    w.field("buttonDown", p.buttonDown);
    w.field("fontUp", p.fontUp);
    w.field("fontMove", p.fontMove);
    w.field("sizeUp", qint64(p.sizeUp));
    w.field("sizeMove", qint64(p.sizeMove));
    w.field("styleUp", p.styleUp);
    w.field("styleMove", p.styleMove);
    w.field("colorUp", qint64(p.colorUp));
    w.field("colorMove", qint64(p.colorMove));
    w.field("captions", p.captions);
    w.field("commands", p.commands);
    w.field("parent", p.parent);
    w.field("type", qint64(p.type));
    w.field("vertices", p.vertices);
    w.field("screenIndex", qint64(p.screenIndex));
    w.endObject();
}

// writeFields is called with the record's object already open and must write members only. An
// empty vector still gives the key with an empty array, so readers of the JSON find the key in any
// case.
template <class R, class F>
void writeList(TJsonWriter& w, const char* name, const std::vector<R>& records, F writeFields)
{
    w.key(name);
    w.beginArray();
    for (const R& record : records) {
        w.beginObject();
        writeFields(record);
        w.endObject();
    }
    w.endArray();
}

void writeHeader(TJsonWriter& w, const RHeader& h)
{
    w.key("header");
    w.beginObject();
    w.field("codec", h.codec);
    w.field("rolic", h.rolic);
    w.key("helpWin");
    w.beginObject();
    w.field("width", qint64(h.helpWin.width));
    w.field("height", qint64(h.helpWin.height));
    w.field("file", h.helpWin.file);
    w.endObject();
    w.field("background", h.background);
    w.field("icon", h.icon);
    w.field("bgSoundDefault", h.bgSoundDefault);
    w.key("windowOutline");
    // Both levels are inline, so an outline of two points reads [[0, 0], [640, 0]].
    w.beginArray(true);
    for (const QPoint& p : h.windowOutline) {
        w.beginArray(true);
        w.number(p.x());
        w.number(p.y());
        w.endArray();
    }
    w.endArray();
    // The key is written even without such a button, with null as its value, which tells a missing
    // button from one whose fields are zero.
    w.key("minimize");
    h.hasMinimize ? writeButton(w, h.minimize) : w.null();
    w.key("close");
    h.hasClose ? writeButton(w, h.close) : w.null();
    w.endObject();
}

void writeScreens(TJsonWriter& w, const std::vector<RScreen>& screens)
{
    w.key("screens");
    w.beginArray();
    for (size_t s = 0; s < screens.size(); ++s) {
        const RScreen& screen = screens[s];
        w.beginObject();
        // The number is the screen's position in the vector, counted from 0.
        w.field("screenIndex", qint64(s));
        w.field("background", screen.background);
        w.key("buttons");
        w.beginArray();
        for (const RBtn& b : screen.buttons)
            writeButton(w, b);
        w.endArray();
        w.key("switchesOne");
        w.beginArray();
        for (const RSwthOne& one : screen.switchesOne)
            writeSwitchOne(w, one);
        w.endArray();
        w.key("switchesGroup");
        w.beginArray();
        for (const RSwthGrp& group : screen.switchesGroup)
            writeSwitchGroup(w, group);
        w.endArray();
        w.key("popups");
        w.beginArray();
        for (const RPopupData& p : screen.popups)
            writePopup(w, p);
        w.endArray();
        w.endObject();
    }
    w.endArray();
}

// The lambdas hold the writer by reference, which is sound because writeList calls them before it
// returns. Trees write just right and bottom, and splitters no rectangle.
void writeFlatLists(TJsonWriter& w, const RInterface& ui)
{
    writeList(w, "htmlPanes", ui.htmlPanes, [&](const RHTML& r) {
        writeRect(w, r.left, r.top, r.right, r.bottom);
        w.field("startPage", r.startPage);
        w.field("number", qint64(r.number));
        w.field("screenIndex", qint64(r.screenIndex));
    });
    writeList(w, "findBoxes", ui.findBoxes, [&](const RFindTxt& r) {
        writeRect(w, r.left, r.top, r.right, r.bottom);
        w.field("frameName", r.frameName);
        w.field("excludedFiles", r.excludedFiles);
        w.field("number", qint64(r.number));
        w.field("screenIndex", qint64(r.screenIndex));
        w.field("hint", r.hint);
    });
    writeList(w, "pathInputs", ui.pathInputs, [&](const RPathInput& r) {
        writeRect(w, r.left, r.top, r.right, r.bottom);
        w.field("defaultPath", r.defaultPath);
        w.field("screenIndex", qint64(r.screenIndex));
        w.field("hint", r.hint);
    });
    writeList(w, "clips", ui.clips, [&](const RClip& r) {
        writeRect(w, r.left, r.top, r.right, r.bottom);
        w.field("backgroundColor", qint64(r.backgroundColor));
        w.field("htmlPane", qint64(r.htmlPane));
        w.field("screenIndex", qint64(r.screenIndex));
    });
    writeList(w, "texts", ui.texts, [&](const RText& r) {
        writeRect(w, r.left, r.top, r.right, r.bottom);
        w.field("fontName", r.fontName);
        w.field("fontSize", qint64(r.fontSize));
        w.field("style", r.style);
        w.field("color", qint64(r.color));
        w.field("value", r.value);
        w.field("number", qint64(r.number));
        w.field("screenIndex", qint64(r.screenIndex));
        w.field("ident", r.ident);
    });
    writeList(w, "images", ui.images, [&](const RImage& r) {
        writeRect(w, r.left, r.top, r.right, r.bottom);
        w.field("folder", r.folder);
        w.field("screenIndex", qint64(r.screenIndex));
    });
    writeList(w, "trees", ui.trees, [&](const RTree& r) {
        w.field("right", qint64(r.right));
        w.field("bottom", qint64(r.bottom));
        w.field("colorSelect", qint64(r.colorSelect));
        w.field("colorSelectText", qint64(r.colorSelectText));
        w.field("file", r.file);
        w.field("screenIndex", qint64(r.screenIndex));
    });
    writeList(w, "splitters", ui.splitters, [&](const RSplitter& r) {
        w.field("color", qint64(r.color));
        w.field("screenIndex", qint64(r.screenIndex));
    });
}

}  // namespace

// Help is looked at before the count, so "struct --help" works without a folder; folder is then
// left untouched and the callers return 0. Parsing still comes first, and as no other option is
// declared, "struct --help --x" throws for the unknown one.
bool bookFolderArgument(const QStringList& args, const char* command, const char* help, QString& folder)
{
    const RToolArgs parsed = RToolArgs::parse(args);
    if (parsed.help) {
        WriteStandardOutput(help);
        return false;
    }
    parsed.expectCount(1, command);
    folder = parsed.positional[0];
    if (!QFileInfo(folder).isDir())
        throw EToolError(QStringLiteral("not a folder: %1").arg(folder));
    return true;
}

TStructParser openDescription(const QString& folder)
{
    // Must come before ProcessPaths() is read, as it sets those paths. The file name is then
    // appended without a separator, so programDirectory has to end in one.
    OpenBookFolder(folder);
    const QByteArray structPath = ProcessPaths().programDirectory + "Struct.txt";
    if (!ResourceExists(structPath))
        throw EToolError(QStringLiteral("no Struct.txt in %1").arg(folder));
    // Only a failed open is turned into a one-line tool error; any other exception from the parser
    // passes through to the caller.
    try {
        return TStructParser::fromFile(structPath);
    } catch (const EFOpenError& error) {
        throw EToolError(QStringLiteral("cannot read Struct.txt: %1").arg(QString::fromUtf8(error.what())));
    }
}

int RunStructCommand(const QStringList& args)
{
    QString folder;
    if (!bookFolderArgument(args, "struct", kStructHelp, folder))
        return 0;
    const TStructParser parser = openDescription(folder);
    const RInterface ui = parser.parseAll();

    TJsonWriter w;
    w.beginObject();
    writeHeader(w, ui.header);
    writeScreens(w, ui.screens);
    writeFlatLists(w, ui);
    w.endObject();
    WriteStandardOutput(w.text());
    return 0;
}

// With problems this does not return 1 but throws, and the exception carries the status and a
// message such as "lint: 3 problem(s)". A missing folder or Struct.txt ends with status 1 too, but
// prints no problem lines.
int RunLintCommand(const QStringList& args)
{
    QString folder;
    if (!bookFolderArgument(args, "lint", kLintHelp, folder))
        return 0;
    const TStructParser parser = openDescription(folder);
    const QByteArray programDirectory = ProcessPaths().programDirectory;
    QList<RDiagnostic> problems = TStructLint::check(parser, programDirectory);
    problems += TDialogLint::check(programDirectory);
    problems += TIndexLint::CheckWordIndex(programDirectory);
    problems += TIndexLint::CheckThesaurus(programDirectory);
    QByteArray out;
    for (const RDiagnostic& problem : problems)
        out += TDiagnostics::format(problem).toUtf8() + '\n';
    // Written before the throw below, which would otherwise lose the lines. With no problems the
    // text is empty and the call just flushes.
    WriteStandardOutput(out);
    if (problems.isEmpty())
        return 0;
    throw EToolError(QStringLiteral("lint: %1 problem(s)").arg(problems.size()));
}

}  // namespace discbook
