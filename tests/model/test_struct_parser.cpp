/*
 * Feeds short interface descriptions, written as lists of lines, to the structure parser and
 * compares the records that come back with exact expected values. FileOf builds the file bytes,
 * ParseBytes turns them into an RInterface, and a test that needs more also passes a list for the
 * reported problems and a trace of the lines used. The checks then walk from the header or the
 * screen lists down to single fields. The parse depends on process-wide paths and value
 * terminators, so the fixture sets both before a test body runs. Most odd inputs sit in one table,
 * whose loop also demands that they parse without any problem.
 */
#include <gtest/gtest.h>

#include <functional>

#include "StructTestSupport.h"
#include "TStructParser.h"

namespace discbook {
namespace {

using test::FileOf;
using test::ParseBytes;

// googletest builds a new fixture object and calls SetUp for every test, so a test cannot inherit
// terminators or paths that another one changed.
class StructParser : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UseRunFolderPaths();
        // With ";" as the terminator a text value may hold spaces: "textcaption=Go on; vx=1"
        // yields the caption "go on". Numbers end earlier, so "vy=20 fn1=a" still gives 20.
        SetValueTerminators(QByteArray(";"));
    }
};

// Returns the button of a description that should hold one screen with one button. The googletest
// ASSERT macros need a function returning void, so a wrong count is recorded with ADD_FAILURE and
// the caller gets an empty button instead of an index past the end. The normal result is a
// reference into ui, so ui must outlive it; callers keep the parse result in a named variable or,
// in the table, receive it as a parameter.
const RBtn& onlyButton(const RInterface& ui)
{
    // Static, because the function returns a reference and a plain local would be gone by the time
    // the caller reads it.
    static const RBtn none;
    if (ui.screens.size() != 1 || ui.screens[0].buttons.size() != 1) {
        ADD_FAILURE() << "expected one button on screen 1";
        return none;
    }
    return ui.screens[0].buttons[0];
}

// The plainest form, one key to a line in the order of the main keys. It fixes the base rules that
// later cases vary: the number in "button1" is counted from 1 while screenIndex is counted from 0,
// text values come back in lower case, and absent caption keys leave an empty caption without
// ending the element.
TEST_F(StructParser, NineLineButton)
{
    const RInterface ui = ParseBytes(FileOf({"button1", "vx=10", "vy=20", "fn1=b1.bmp", "fn2=b1m.bmp", "fn3=b1d.bmp",
                                             "go=html=pages\\a.htm", "hint=Open", "wav=no"}));
    const RBtn& b = onlyButton(ui);
    EXPECT_EQ(b.left, 10);
    EXPECT_EQ(b.top, 20);
    EXPECT_EQ(b.right, 0);  // the loader sets it from the picture
    EXPECT_EQ(b.picUp, "b1.bmp");
    EXPECT_EQ(b.picMove, "b1m.bmp");
    EXPECT_EQ(b.picDown, "b1d.bmp");
    EXPECT_EQ(b.command, "html=pages\\a.htm");  // not resolved
    EXPECT_EQ(b.hint, "open");
    EXPECT_EQ(b.sound, "no");
    EXPECT_EQ(b.screenIndex, 0);
    EXPECT_TRUE(b.caption.isEmpty());
}

TEST_F(StructParser, KeysInAnyCaseAndOnlyAsciiLowered)
{
    // Cyrillic "Открыть" in Windows-1251 keeps its capital letter.
    const RInterface ui = ParseBytes(FileOf({"BUTTON1 VX=1 Vy=2", "FN1=Pics\\Up.BMP", "Fn2=M.bmp", "fN3=D.bmp",
                                             "GO=HTML=Pages\\A.htm", "HINT=\xCE\xF2\xEA\xF0\xFB\xF2\xFC", "WAV=Click.WAV"}));
    const RBtn& b = onlyButton(ui);
    EXPECT_EQ(b.left, 1);
    EXPECT_EQ(b.top, 2);
    EXPECT_EQ(b.picUp, "pics\\up.bmp");
    EXPECT_EQ(b.command, "html=pages\\a.htm");
    // The first byte 0xCE is a capital letter whose small form is 0xEE in the same code page.
    // Lowering that followed the locale would change it and break this comparison, while the ASCII
    // names around it must be lowered.
    EXPECT_EQ(b.hint, "\xCE\xF2\xEA\xF0\xFB\xF2\xFC");
    EXPECT_EQ(b.sound, "click.wav");
}

// One line of the description each, checked on the parsed records.
struct RCase {
    // Shown through SCOPED_TRACE with any failure of the case, so it should tell the cases apart.
    const char* name;
    QByteArray file;
    // Returns void so that the lambdas may use ASSERT macros. A failed ASSERT leaves the lambda
    // alone; the loop then still looks at the problems of that case and goes on to the next one.
    std::function<void(const RInterface&)> check;
};

TEST_F(StructParser, EdgeCases)
{
    // Every description in this table must parse without a reported problem, since the loop at the
    // end fails on any. Input that is meant to produce a diagnostic belongs in a test of its own.
    const RCase cases[] = {
        {"two keys on one line",
         FileOf({"button1 vx=10;vy=20 fn1=a;fn2=b;fn3=c;go=x;hint=h;wav=no"}),
         [](const RInterface& ui) {
             const RBtn& b = onlyButton(ui);
             EXPECT_EQ(b.left, 10);
             EXPECT_EQ(b.top, 20);
             EXPECT_EQ(b.picUp, "a");
             EXPECT_EQ(b.sound, "no");
         }},
        {"textcaption after wav is not taken",
         FileOf({"button1", "vx=1", "vy=2", "fn1=a", "fn2=b", "fn3=c", "go=x", "hint=h", "wav=no", "textcaption=late"}),
         [](const RInterface& ui) { EXPECT_TRUE(onlyButton(ui).caption.isEmpty()); }},
        {"a caption on the wav line is not seen",
         FileOf({"button1 vx=1 vy=2", "fn1=a", "fn2=b", "fn3=c", "go=x", "hint=h", "wav=no; textcaption=late"}),
         [](const RInterface& ui) { EXPECT_TRUE(onlyButton(ui).caption.isEmpty()); }},
        {"caption keys on any line up to the last main key",
         FileOf({"button1 textcaption=Go on; vx=1", "vy=2 texttx=3 textty=4", "fn1=a; textbx=5; textby=6",
                 "fn2=b", "textfontname=Arial", "fn3=c; textfontsize=12", "textfontstyleup=bold,italic",
                 "textfontstylemv=underline", "textfontstyledn=strikeout bold", "textfontcolorup=255,128,0",
                 "textfontcolormv=1,2,3", "textfontcolordn=0,0,300", "go=x", "hint=h", "wav=no"}),
         [](const RInterface& ui) {
             // The caption keys are mixed in among the main keys, before, between and after them
             // on a line, and none of them disturbs the main sequence. They count up to the line
             // before "wav" here; the two cases above show that one on the "wav" line or after it
             // is not taken.
             const RBtn& b = onlyButton(ui);
             EXPECT_EQ(b.caption, "go on");
             EXPECT_EQ(b.textLeft, 3);
             EXPECT_EQ(b.textTop, 4);
             EXPECT_EQ(b.textRight, 5);
             EXPECT_EQ(b.textBottom, 6);
             EXPECT_EQ(b.fontName, "arial");
             EXPECT_EQ(b.fontSize, 12);
             // Style words combine as flags, and both a comma ("bold,italic") and a space
             // ("strikeout bold") separate them.
             EXPECT_EQ(b.styleUp, fsBold | fsItalic);
             EXPECT_EQ(b.styleMove, fsUnderline);
             EXPECT_EQ(b.styleDown, fsStrikeOut | fsBold);
             // Colours are packed with red in the low byte, then green, then blue: 255,128,0
             // becomes 255 + 128 * 256.
             EXPECT_EQ(b.colorUp, 255u + 128u * 256u);
             EXPECT_EQ(b.colorMove, 1u + 2u * 256u + 3u * 65536u);
             // A component above 255 keeps its low eight bits: 300 - 256 = 44, which lands in the
             // blue byte and does not spill past it.
             EXPECT_EQ(b.colorDown, 44u * 65536u);
         }},
        {"popup type words and numbers",
         FileOf({"_popup1 xfon=-1;yfon=-1;fnfon=p.bmp;xbtn=5;ybtn=-1;fnbtnup=[u.bmp]", "fnbtnmove=[m.bmp]",
                 "fnbtndown=[d.bmp]", "fontup=arial;sizeup=9;styleup=bold;colorup=1,2,3",
                 "fontmv=times;sizemv=10;stylemv=italic;colormv=4,5,6", "caption=[One;Two]", "go=[html=a.htm;exit]",
                 "parent=none;type=contexthtml", "vertex=[0,0;10,0;10,10]",
                 "_popup2 xfon=1;yfon=2;fnfon=q.bmp;xbtn=3;ybtn=4;fnbtnup=[a]", "fnbtnmove=[b]", "fnbtndown=[c]",
                 "fontup=f;sizeup=1;styleup=;colorup=0,0,0", "fontmv=f;sizemv=1;stylemv=;colormv=0,0,0",
                 "caption=[]", "go=[]", "parent=;type=7", "vertex=[]"}),
         [](const RInterface& ui) {
             // Two popups on two screens: the number in "_popup2" makes the screen list grow to
             // two entries, and the second popup sits at index 1.
             ASSERT_EQ(ui.screens.size(), 2u);
             ASSERT_EQ(ui.screens[0].popups.size(), 1u);
             const RPopupData& p = ui.screens[0].popups[0];
             EXPECT_EQ(p.type, ptContextHtml);
             EXPECT_EQ(p.backgroundX, -1);
             EXPECT_EQ(p.backgroundPicture, "p.bmp");
             EXPECT_EQ(p.buttonX, 5);
             EXPECT_EQ(p.buttonY, -1);
             // Names in the button picture lists get the book folder put in front, while the
             // background picture "p.bmp" above stays as written. Code that uses a popup has to
             // treat the two kinds of names differently.
             EXPECT_EQ(p.buttonUp, QList<QByteArray>{"D:\\RUN\\u.bmp"});
             EXPECT_EQ(p.buttonDown, QList<QByteArray>{"D:\\RUN\\d.bmp"});
             EXPECT_EQ(p.fontMove, "times");
             EXPECT_EQ(p.sizeMove, 10);
             EXPECT_EQ(p.styleUp, "bold");
             EXPECT_EQ(p.colorMove, 4u + 5u * 256u + 6u * 65536u);
             EXPECT_EQ(p.captions, (QList<QByteArray>{"one", "two"}));
             // The prefix "html=" is kept and the path behind it is completed with the book
             // folder. The word "exit" is a command without a path and passes unchanged.
             EXPECT_EQ(p.commands, (QList<QByteArray>{"html=D:\\RUN\\a.htm", "exit"}));
             EXPECT_EQ(p.parent, "none");
             EXPECT_EQ(p.vertices, (QList<QByteArray>{"0,0", "10,0", "10,10"}));
             ASSERT_EQ(ui.screens[1].popups.size(), 1u);
             // A type given as a number is stored as that number, with no word to match it.
             EXPECT_EQ(ui.screens[1].popups[0].type, 7);
             EXPECT_EQ(ui.screens[1].popups[0].screenIndex, 1);
         }},
        {"the other type words",
         FileOf({"_popup1 xfon;yfon;fnfon;xbtn;ybtn;fnbtnup;fnbtnmove;fnbtndown;fontup;sizeup;styleup;colorup;fontmv;"
                 "sizemv;stylemv;colormv;caption;go;parent;type=historyback;vertex",
                 "_popup1 xfon;yfon;fnfon;xbtn;ybtn;fnbtnup;fnbtnmove;fnbtndown;fontup;sizeup;styleup;colorup;fontmv;"
                 "sizemv;stylemv;colormv;caption;go;parent;type=HistoryForward;vertex",
                 "_popup1 xfon;yfon;fnfon;xbtn;ybtn;fnbtnup;fnbtnmove;fnbtndown;fontup;sizeup;styleup;colorup;fontmv;"
                 "sizemv;stylemv;colormv;caption;go;parent;type= favorite ;vertex"}),
         [](const RInterface& ui) {
             // The keys stand without "=" and values here, which is enough for the parser to step
             // through the whole sequence; just the type is checked. The words match in any letter
             // case and with spaces around them, as " favorite " shows. Three popups with the same
             // screen number share one screen and keep file order.
             ASSERT_EQ(ui.screens.size(), 1u);
             ASSERT_EQ(ui.screens[0].popups.size(), 3u);
             EXPECT_EQ(ui.screens[0].popups[0].type, ptHistoryBack);
             EXPECT_EQ(ui.screens[0].popups[1].type, ptHistoryForward);
             EXPECT_EQ(ui.screens[0].popups[2].type, ptFavorite);
         }},
        {"state yes stays up, On with a space is on",
         FileOf({"switchone1 vx=1;vy=2;fn1=a;fn2=b;fn3=c;fn4=d;state=yes;store=on;goup=pages\\u.htm",
                 "godown=html=pages\\d.htm;hint=h;wav=no",
                 "switchone1 vx=1;vy=2;fn1=a;fn2=b;fn3=c;fn4=d;state=On ;store=no;goup=x;godown=y;hint=h;wav=no"}),
         [](const RInterface& ui) {
             ASSERT_EQ(ui.screens.size(), 1u);
             ASSERT_EQ(ui.screens[0].switchesOne.size(), 2u);
             const RSwthOne& first = ui.screens[0].switchesOne[0];
             // "on" is the word that sets the state, so "yes" counts as off and the switch stays
             // up. The second switch shows that a space after the word, as in "On ;", does no
             // harm.
             EXPECT_FALSE(first.isDown);
             EXPECT_TRUE(first.stored);
             // Switch commands are completed with the book folder both with and without "html=" in
             // front. The go command of a plain button differs: it keeps its relative path.
             EXPECT_EQ(first.commandUp, "D:\\RUN\\pages\\u.htm");
             EXPECT_EQ(first.commandDown, "html=D:\\RUN\\pages\\d.htm");
             // With four pictures fn3 is the one for the pointer over a pressed switch and fn4 the
             // pressed one. A plain button has three, and there fn3 is the pressed picture.
             EXPECT_EQ(first.picMoveDown, "c");
             EXPECT_EQ(first.picDown, "d");
             const RSwthOne& second = ui.screens[0].switchesOne[1];
             EXPECT_TRUE(second.isDown);
             EXPECT_FALSE(second.stored);
         }},
        {"one-way switch captions",
         FileOf({"switchone1 textcaptionup=Up;textcaptiondn=Down;vx=1", "texttxup=1 texttyup=2 textbxup=3 textbyup=4",
                 "vy=2", "texttxdn=5 texttydn=6 textbxdn=7 textbydn=8", "fn1=a",
                 "textfontstyleup=bold;textfontstylemvup=italic", "fn2=b",
                 "textfontstylemvdn=underline;textfontstyledn=strikeout", "fn3=c",
                 "textfontcolorup=1,0,0 textfontcolormvup=2,0,0", "fn4=d",
                 "textfontcolormvdn=3,0,0 textfontcolordn=4,0,0", "state=on",
                 "textfontname=Arial;textfontsize=11", "store=on;goup=a;godown=b;hint=h;wav=no"}),
         [](const RInterface& ui) {
             // A one-way switch has separate text rectangles for its up and down captions, and
             // four styles and colours. Each of the values checked below is distinct within its
             // group, so two swapped keys would show up. The colours use the red component alone,
             // so 1,0,0 reads simply as 1.
             ASSERT_EQ(ui.screens.size(), 1u);
             ASSERT_EQ(ui.screens[0].switchesOne.size(), 1u);
             const RSwthOne& s = ui.screens[0].switchesOne[0];
             EXPECT_EQ(s.captionUp, "up");
             EXPECT_EQ(s.captionDown, "down");
             EXPECT_EQ(s.textLeftUp, 1);
             EXPECT_EQ(s.textBottomUp, 4);
             EXPECT_EQ(s.textLeftDown, 5);
             EXPECT_EQ(s.textBottomDown, 8);
             EXPECT_EQ(s.styleUp, fsBold);
             EXPECT_EQ(s.styleMoveUp, fsItalic);
             EXPECT_EQ(s.styleMoveDown, fsUnderline);
             EXPECT_EQ(s.styleDown, fsStrikeOut);
             EXPECT_EQ(s.colorUp, 1u);
             EXPECT_EQ(s.colorMoveUp, 2u);
             EXPECT_EQ(s.colorMoveDown, 3u);
             EXPECT_EQ(s.colorDown, 4u);
             EXPECT_EQ(s.fontName, "arial");
             EXPECT_EQ(s.fontSize, 11);
             EXPECT_TRUE(s.isDown);
         }},
        {"group switch",
         FileOf({"switchgrp2 vx=5;vy=6;fn1=a;fn2=b;fn3=c;fn4=d;state=on;store=on;group=3",
                 "textcaptionup=A;textcaptiondn=B;texttx=1;textty=2;textbx=3;textby=4",
                 "textfontstylemvup=bold;textfontcolormvdn=0,9,0", "go=html=pages\\g.htm;hint=g;wav=snd\\g.wav"}),
         [](const RInterface& ui) {
             // A group switch shares one text rectangle between both captions, unlike the one-way
             // switch, and has a single command. The command path is completed with the book
             // folder and the sound name is left as text. Screen 1 exists here merely because the
             // number 2 makes the list grow that far.
             ASSERT_EQ(ui.screens.size(), 2u);
             ASSERT_EQ(ui.screens[1].switchesGroup.size(), 1u);
             const RSwthGrp& g = ui.screens[1].switchesGroup[0];
             EXPECT_EQ(g.group, 3);
             EXPECT_EQ(g.command, "html=D:\\RUN\\pages\\g.htm");
             EXPECT_EQ(g.sound, "snd\\g.wav");
             EXPECT_EQ(g.captionUp, "a");
             EXPECT_EQ(g.textLeft, 1);
             EXPECT_EQ(g.textBottom, 4);
             EXPECT_EQ(g.styleMoveUp, fsBold);
             EXPECT_EQ(g.colorMoveDown, 9u * 256u);
             EXPECT_TRUE(g.isDown);
             EXPECT_TRUE(g.stored);
             EXPECT_EQ(g.screenIndex, 1);
         }},
        {"_screen=fon2.bmp is screen 2, _screen2=fon.bmp keeps the =",
         FileOf({"_screen=fon2.bmp", "_screen2=fon.bmp"}),
         [](const RInterface& ui) {
             // The screen is the first number found in the line, and the background is the text
             // starting one character after "_screen". In "_screen=fon2.bmp" that skips the "="
             // and the digit of the file name gives screen 2. In "_screen2=fon.bmp" it skips the
             // "2", so "=fon.bmp" is left. Both lines mean screen 2, and the later one replaces
             // the background.
             ASSERT_EQ(ui.screens.size(), 2u);
             EXPECT_TRUE(ui.screens[0].background.isEmpty());
             EXPECT_EQ(ui.screens[1].background, "=fon.bmp");
         }},
        {"_screen=fon2.bmp alone",
         FileOf({"_screen=fon2.bmp"}),
         [](const RInterface& ui) {
             ASSERT_EQ(ui.screens.size(), 2u);
             EXPECT_EQ(ui.screens[1].background, "fon2.bmp");
         }},
        {"screen 3 order: buttons, minimize, close, buttons",
         FileOf({"minimize vx=700;vy=1;fn1=mi.bmp;fn2=mim.bmp;fn3=mid.bmp;hint=min;wav=no",
                 "close vx=750;vy=1;fn1=cl.bmp;fn2=clm.bmp;fn3=cld.bmp;hint=cl;wav=no",
                 "button3 vx=1;vy=1;fn1=a;fn2=a;fn3=a;go=first;hint=;wav=",
                 "button3 vx=1;vy=1;fn1=a;fn2=a;fn3=a;go=second;hint=;wav=", "_screen=fon3.bmp",
                 "button3 vx=1;vy=1;fn1=a;fn2=a;fn3=a;go=third;hint=;wav="}),
         [](const RInterface& ui) {
             // The header's minimize and close blocks are copied into the screen at the place of
             // its "_screen" line. Two buttons come before that line and one after it, so the
             // copies land at indexes 2 and 3 and "third" at 4. Anything that counts buttons by
             // position depends on this order. Screen 1 has no "_screen" line and gets no copies.
             ASSERT_EQ(ui.screens.size(), 3u);
             EXPECT_TRUE(ui.screens[0].buttons.empty());
             const auto& buttons = ui.screens[2].buttons;
             ASSERT_EQ(buttons.size(), 5u);
             QList<QByteArray> commands;
             for (const RBtn& b : buttons)
                 commands << b.command;
             EXPECT_EQ(commands, (QList<QByteArray>{"first", "second", "minimize", "exit", "third"}));
             EXPECT_EQ(buttons[2].left, 700);
             EXPECT_EQ(buttons[2].picDown, "mid.bmp");
             EXPECT_EQ(buttons[3].hint, "cl");
             // A copy carries the index of the screen it was added to, counted from 0, although
             // the block in the header belongs to no screen.
             EXPECT_EQ(buttons[2].screenIndex, 2);
             EXPECT_EQ(ui.screens[2].background, "fon3.bmp");
         }},
        {"no copies without the header blocks",
         FileOf({"_screen1=fon.bmp"}),
         [](const RInterface& ui) {
             ASSERT_EQ(ui.screens.size(), 1u);
             EXPECT_EQ(ui.screens[0].background, "=fon.bmp");
             EXPECT_TRUE(ui.screens[0].buttons.empty());
         }},
        {"flat kinds in file order",
         FileOf({"_html2 vx=1;vy=2;vw=3;vh=4;fn=pages\\start.htm;number=1",
                 "_findtxt2 vx=5;vy=6;vw=7;vh=8;frame=main;nofiles=[man\\;skip.htm];number=2;hint=Find",
                 "_path3 vx=1;vy=1;vw=2;vh=2;pathdef=c:\\books;hint=Path",
                 "_clip2 vx=9;vy=9;vw=19;vh=19;bgcolor=0,0,255;html=1",
                 "_text1 vx=1;vy=2;vw=300;font=Arial;size=8;style=bold italic;color=0,128,0;value=Ready;ident=st;"
                 "number=4",
                 "_image2 vx=0;vy=0;vw=10;vh=10;dir=pics\\slides",
                 "_tree2 vw=200;vh=300;colorselect=1,1,1;colorselecttext=2,2,2;fn=tree\\c.txt",
                 "_splitter2 color=128,141,142", "_html1 vx=0;vy=0;vw=1;vh=1;fn=<cd>help.htm;number=2"}),
         [](const RInterface& ui) {
             // These kinds are stored in lists of the interface itself, each record naming its
             // screen by index, whereas buttons, switches and popups live inside their screen. The
             // largest number, the 3 of "_path3", sets the length of the screen list.
             ASSERT_EQ(ui.screens.size(), 3u);  // the lists grow for every kind
             ASSERT_EQ(ui.htmlPanes.size(), 2u);
             EXPECT_EQ(ui.htmlPanes[0].right, 3);
             EXPECT_EQ(ui.htmlPanes[0].bottom, 4);
             // The values of vw and vh go unchanged into right and bottom; they are not added to
             // vx and vy. Start pages are completed with the book folder, and "<cd>help.htm" below
             // becomes "d:\help.htm", with the drive in place of the mark. The records keep file
             // order, so "_html1" at the end of the file comes second.
             EXPECT_EQ(ui.htmlPanes[0].startPage, "D:\\RUN\\pages\\start.htm");
             EXPECT_EQ(ui.htmlPanes[0].screenIndex, 1);
             EXPECT_EQ(ui.htmlPanes[1].startPage, "d:\\help.htm");
             EXPECT_EQ(ui.htmlPanes[1].number, 2);
             ASSERT_EQ(ui.findBoxes.size(), 1u);
             EXPECT_EQ(ui.findBoxes[0].frameName, "main");
             // The item "man\" keeps its trailing backslash when the folder is put in front, so an
             // excluded folder can still be told from a file.
             EXPECT_EQ(ui.findBoxes[0].excludedFiles, (QList<QByteArray>{"D:\\RUN\\man\\", "D:\\RUN\\skip.htm"}));
             EXPECT_EQ(ui.findBoxes[0].number, 2);
             EXPECT_EQ(ui.findBoxes[0].hint, "find");
             ASSERT_EQ(ui.pathInputs.size(), 1u);
             EXPECT_EQ(ui.pathInputs[0].defaultPath, "c:\\books");
             EXPECT_EQ(ui.pathInputs[0].screenIndex, 2);
             ASSERT_EQ(ui.clips.size(), 1u);
             EXPECT_EQ(ui.clips[0].backgroundColor, 255u * 65536u);
             EXPECT_EQ(ui.clips[0].htmlPane, 1);
             ASSERT_EQ(ui.texts.size(), 1u);
             EXPECT_EQ(ui.texts[0].right, 300);
             // The "_text1" line has no "vh", so the bottom edge stays 0.
             EXPECT_EQ(ui.texts[0].bottom, 0);
             EXPECT_EQ(ui.texts[0].fontName, "arial");
             EXPECT_EQ(ui.texts[0].fontSize, 8);
             EXPECT_EQ(ui.texts[0].style, "bold italic");
             EXPECT_EQ(ui.texts[0].color, 128u * 256u);
             EXPECT_EQ(ui.texts[0].value, "ready");
             EXPECT_EQ(ui.texts[0].ident, "st");
             EXPECT_EQ(ui.texts[0].number, 4);
             ASSERT_EQ(ui.images.size(), 1u);
             // The folder is completed with a trailing backslash that the description did not
             // have. The tree file further down stays relative, as written.
             EXPECT_EQ(ui.images[0].folder, "D:\\RUN\\pics\\slides\\");
             ASSERT_EQ(ui.trees.size(), 1u);
             EXPECT_EQ(ui.trees[0].right, 200);
             EXPECT_EQ(ui.trees[0].colorSelect, 0x010101u);
             EXPECT_EQ(ui.trees[0].colorSelectText, 0x020202u);
             EXPECT_EQ(ui.trees[0].file, "tree\\c.txt");
             ASSERT_EQ(ui.splitters.size(), 1u);
             EXPECT_EQ(ui.splitters[0].color, 128u + 141u * 256u + 142u * 65536u);
             EXPECT_EQ(ui.splitters[0].screenIndex, 1);
         }},
        {"the first number of the line is the screen",
         FileOf({"button vx=2;vy=3;fn1=a;fn2=b;fn3=c;go=x;hint=h;wav=no"}),
         [](const RInterface& ui) {
             // There is no number right after "button", so the search runs on to the 2 of "vx=2"
             // and the button goes to screen 2.
             ASSERT_EQ(ui.screens.size(), 2u);
             EXPECT_EQ(ui.screens[1].buttons.size(), 1u);
         }},
        {"a key found inside another key's text",
         // "go" is first found in the fn3 file name: the command starts one character after it.
         FileOf({"button1 vx=1;vy=1;fn1=a;fn2=b", "fn3=logo_d.bmp", "hint=h;wav=no"}),
         [](const RInterface& ui) {
             // Since the match inside "logo_d.bmp" counts as the key, the absent "go" line is not
             // reported as a problem, and the hint on the next line is still found.
             const RBtn& b = onlyButton(ui);
             EXPECT_EQ(b.picDown, "logo_d.bmp");
             EXPECT_EQ(b.command, "d.bmp");
         }},
    };
    // A fresh problem list for each case keeps the report of one description out of the next. The
    // case's own check runs first, then any reported problem is added as a failure under the
    // case's name.
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.name);
        QList<RDiagnostic> problems;
        const RInterface ui = ParseBytes(c.file, &problems);
        c.check(ui);
        for (const RDiagnostic& p : problems)
            ADD_FAILURE() << "unexpected problem: " << TDiagnostics::format(p).toStdString();
    }
}

TEST_F(StructParser, HeaderSettings)
{
    QList<RDiagnostic> problems;
    const RInterface ui = ParseBytes(FileOf({"Codec=indeo5,mpegaudio", "ROLIC= <cd>video\\start.avi ",
                                             "helpwin", "vw=640", "vh=480", "fn=help\\book.htm",
                                             "background=black.bmp", "icon=book.ico",
                                             "bgsounddef=[music\\one.mp3;", "music\\two.mp3] codec=second",
                                             "vertexmain=[0,0; 800,0", "800,600;0,600]",
                                             "minimize", "vx=700 vy=4", "fn1=min.bmp", "fn2=minm.bmp",
                                             "fn3=mind.bmp", "hint=\xD1\xE2\xE5\xF0\xED\xF3\xF2\xFC", "wav=no",
                                             "close vx=750;vy=4;fn1=c.bmp;fn2=cm.bmp;fn3=cd.bmp;hint=;wav=snd\\x.wav"}),
                                     &problems);
    const RHeader& h = ui.header;
    EXPECT_TRUE(problems.isEmpty());
    // The list's last line is tested only for the keywords after bgsounddef.
    EXPECT_EQ(h.codec, "indeo5,mpegaudio");
    // The spaces around the value are cut, but the "<cd>" mark is not replaced. The help window
    // file below is completed with the book folder, so header values differ in this.
    EXPECT_EQ(h.rolic, "<cd>video\\start.avi");  // kept as text
    EXPECT_EQ(h.helpWin.width, 640);
    EXPECT_EQ(h.helpWin.height, 480);
    EXPECT_EQ(h.helpWin.file, "D:\\RUN\\help\\book.htm");
    EXPECT_EQ(h.background, "black.bmp");
    EXPECT_EQ(h.icon, "book.ico");
    // A line break separates list items just as ";" does. The first line ends with ";" and then
    // breaks, so an empty item stands between the two names, and it stays empty instead of
    // becoming the book folder.
    EXPECT_EQ(h.bgSoundDefault,
              (QList<QByteArray>{"D:\\RUN\\music\\one.mp3", "", "D:\\RUN\\music\\two.mp3"}));
    // No ";" stands at the break between 800,0 and 800,600, and the break alone separates them,
    // which gives exactly four corners. The space before 800,0 is ignored.
    EXPECT_EQ(h.windowOutline, (std::vector<QPoint>{{0, 0}, {800, 0}, {800, 600}, {0, 600}}));
    ASSERT_TRUE(h.hasMinimize);
    EXPECT_EQ(h.minimize.left, 700);
    EXPECT_EQ(h.minimize.top, 4);
    EXPECT_EQ(h.minimize.picMove, "minm.bmp");
    // The command is supplied by the parser: neither the minimize nor the close block has a "go"
    // key. The fixed words "minimize" and "exit" are what the screen copies carry too.
    EXPECT_EQ(h.minimize.command, "minimize");
    EXPECT_EQ(h.minimize.hint, "\xD1\xE2\xE5\xF0\xED\xF3\xF2\xFC");
    ASSERT_TRUE(h.hasClose);
    EXPECT_EQ(h.close.command, "exit");
    EXPECT_EQ(h.close.sound, "snd\\x.wav");
    // The header blocks by themselves create no screen.
    EXPECT_TRUE(ui.screens.empty());
}

TEST_F(StructParser, HeaderKeywordInsideAnElementLineStartsAHeaderItem)
{
    // The hint "lexicon.bmp" holds "icon": the header pass takes what follows it.
    const RInterface ui = ParseBytes(FileOf({"icon=book.ico", "button1 vx=1;vy=1;fn1=a;fn2=b;fn3=c;go=x",
                                             "hint=lexicon.bmp;wav=no"}));
    // "icon" is found inside "lexicon.bmp", one character is skipped, the dot, and "bmp" is left.
    // It replaces the "book.ico" of the first line because the later item wins. The element pass
    // reads the same line on its own and still gets the full hint.
    EXPECT_EQ(ui.header.icon, "bmp");
    EXPECT_EQ(onlyButton(ui).hint, "lexicon.bmp");
}

TEST_F(StructParser, MalformedVertexListIsReportedAndLeavesTheRectangle)
{
    QList<RDiagnostic> problems;
    const RInterface ui = ParseBytes(FileOf({"vertexmain=[0,0;", "x,5;", "9,9]", "icon=after.ico"}), &problems);
    // One bad vertex drops the whole outline: 0,0 and 9,9 are readable but are not kept.
    EXPECT_TRUE(ui.header.windowOutline.empty());
    EXPECT_EQ(ui.header.icon, "after.ico");  // the parse goes on after the list
    ASSERT_EQ(problems.size(), 1);
    // The problem carries the line where the list begins, counted from 1, and not the second line,
    // where "x,5" stands.
    EXPECT_EQ(problems[0].line, 1);
    EXPECT_EQ(problems[0].key, "vertexmain");
}

TEST_F(StructParser, MissingKeyAtTheEndIsReportedAndTheRestIsAbsent)
{
    QList<RDiagnostic> problems;
    RStructTrace trace;
    const RInterface ui = ParseBytes(FileOf({"_html1 vx=1;vy=2;vw=3;vh=4;fn=a.htm;number=1", "button1 vx=10",
                                             "vy=20", "fn1=a.bmp;fn2=b.bmp", "fn3=c.bmp", "go=exit", "hint=last"}),
                                     &problems, &trace);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0].file, "Struct.txt");
    EXPECT_EQ(problems[0].line, 2);
    EXPECT_EQ(problems[0].key, "wav");
    const RBtn& b = onlyButton(ui);
    EXPECT_EQ(b.hint, "last");
    EXPECT_TRUE(b.sound.isEmpty());
    EXPECT_EQ(ui.htmlPanes.size(), 1u);
    ASSERT_EQ(trace.elements.size(), 2u);
    EXPECT_FALSE(trace.elements[1].complete);
    EXPECT_EQ(trace.elements[1].endLine, 6);
}

TEST_F(StructParser, MissingKeyEndsOnlyItsElement)
{
    // The button never gets "go": it ends where the search began, and the line after
    // it still starts the next element.
    QList<RDiagnostic> problems;
    const RInterface ui = ParseBytes(FileOf({"button1 vx=1;vy=2;fn1=a;fn2=b;fn3=c",
                                             "_html1 vx=5;vy=6;vw=7;vh=8;fn=a.htm;number=3",
                                             "helpwin vw=1", "vh=2", "icon=x.ico"}),
                                     &problems);
    ASSERT_EQ(problems.size(), 2);
    EXPECT_EQ(problems[0].line, 3);
    EXPECT_EQ(problems[0].key, "fn");  // the header pass runs first
    EXPECT_EQ(problems[1].line, 1);
    EXPECT_EQ(problems[1].key, "go");
    EXPECT_EQ(onlyButton(ui).picDown, "c");
    EXPECT_TRUE(onlyButton(ui).command.isEmpty());
    ASSERT_EQ(ui.htmlPanes.size(), 1u);
    EXPECT_EQ(ui.htmlPanes[0].number, 3);
    // An incomplete header block also keeps what it has read: the height stays although "fn" is
    // missing, and the "icon" line after it is still taken.
    EXPECT_EQ(ui.header.helpWin.height, 2);
    EXPECT_EQ(ui.header.icon, "x.ico");
}

TEST_F(StructParser, ScreenNumbersOutOfRangeAreReportedAndLeftOut)
{
    QList<RDiagnostic> problems;
    const RInterface ui = ParseBytes(FileOf({"button0 vx=1;vy=1;fn1=a;fn2=a;fn3=a;go=x;hint=h;wav=no",
                                             "_html99999999 vx=1;vy=1;vw=1;vh=1;fn=a;number=1",
                                             "_screen-1=fon.bmp", "_text1 vx=1;vy=1;vw=1;font=a;size=1;style=;"
                                             "color=0,0,0;value=v;ident=i;number=1"}),
                                     &problems);
    // The numbers 0, 99999999 and -1 each give one problem, and their elements are dropped.
    // Growing the screen list to the second number would take a huge amount of memory, so the
    // range has to be tested before the list grows. The "_text1" line is valid and shows that
    // parsing goes on; it alone makes the list one screen long.
    ASSERT_EQ(problems.size(), 3);
    EXPECT_EQ(problems[0].line, 1);
    EXPECT_EQ(problems[1].line, 2);
    EXPECT_EQ(problems[2].line, 3);
    ASSERT_EQ(ui.screens.size(), 1u);
    EXPECT_TRUE(ui.screens[0].buttons.empty());
    EXPECT_TRUE(ui.htmlPanes.empty());
    EXPECT_EQ(ui.texts.size(), 1u);
}

// Positions and sizes of INT_MAX or INT_MIN would overflow the sums and differences the
// loader, painters and components make of them; font sizes as large would exhaust the glyph
// cache. They are clamped as they are read and each clamp is reported; numbers that only
// name things (pane numbers, groups) keep their value.
TEST_F(StructParser, PositionsAndSizesAreClampedAsTheyAreRead)
{
    QList<RDiagnostic> problems;
    const RInterface ui = ParseBytes(
        FileOf({"helpwin vw=2147483647;vh=-2147483648;fn=h.htm",
                "vertexmain=[2147483647,-2147483648;10,10;0,10]",
                "minimize vx=2147483647;vy=-2147483648;fn1=a;fn2=a;fn3=a;hint=h;wav=no",
                "close vx=1;vy=1;fn1=a;fn2=a;fn3=a;hint=h;wav=no",
                "_screen=fon1.bmp",
                "button1 vx=2147483647;vy=-2147483648;fn1=a;fn2=a;fn3=a;go=x",
                "textcaption=c;texttx=-2147483648;textty=2147483647;textbx=2147483647;textby=40000",
                "textfontsize=2147483647",
                "hint=h;wav=no",
                "switchone1 vx=-40000;vy=1;fn1=a;fn2=a;fn3=a;fn4=a;state=on;store=on;goup=u;godown=d",
                "texttxup=2147483647;textbydn=-2147483648;textfontsize=-2147483648",
                "hint=h;wav=no",
                "switchgrp1 vx=1;vy=2147483647;fn1=a;fn2=a;fn3=a;fn4=a;state=on;store=on;group=2147483647;go=g",
                "textbx=2147483647",
                "hint=h;wav=no",
                "_html1 vx=-2147483648;vy=0;vw=2147483647;vh=2147483647;fn=p.htm;number=2147483647",
                "_text1 vx=2147483647;vy=2147483647;vw=-2147483648;font=a;size=2147483647;style=;color=0,0,0;"
                "value=v;ident=i;number=1",
                "_tree1 vw=2147483647;vh=-2147483648;colorselect=0,0,0;colorselecttext=0,0,0;fn=t.txt",
                "_popup1 xfon=2147483647;yfon=-2147483648;fnfon=f;xbtn=2147483647;ybtn=0;fnbtnup=[a];fnbtnmove=[a];"
                "fnbtndown=[a];fontup=a;sizeup=2147483647;styleup=;colorup=0,0,0;fontmv=a;sizemv=-2147483648;"
                "stylemv=;colormv=0,0,0;caption=[c];go=[g];parent=p;type=1;vertex=[0,0]"}),
        &problems);
    // The limit is symmetric: the largest int becomes 32767 and the smallest -32767, so negating a
    // clamped value cannot overflow. Font sizes have a limit of their own with the same symmetry,
    // which is why negative sizes are expected as -f below.
    constexpr qint32 c = kMaxCoordinate;
    constexpr qint32 f = kMaxFontSize;
    EXPECT_EQ(ui.header.helpWin.width, c);
    EXPECT_EQ(ui.header.helpWin.height, -c);
    ASSERT_FALSE(ui.header.windowOutline.empty());
    // Clamping a vertex is not the same as failing to read it, so the outline survives with its
    // first corner moved to the limit.
    EXPECT_EQ(ui.header.windowOutline[0], QPoint(c, -c));
    EXPECT_EQ(QPoint(ui.header.minimize.left, ui.header.minimize.top), QPoint(c, -c));
    ASSERT_EQ(ui.screens.size(), 1u);
    const RScreen& screen = ui.screens[0];
    // The "_screen" line puts the minimize and close copies ahead of button1, so the button under
    // test is at index 2.
    ASSERT_EQ(screen.buttons.size(), 3u);  // minimize, close, button1
    const RBtn& b = screen.buttons[2];
    // The value 40000 fits easily in an int but is still beyond the coordinate limit, so textby
    // also becomes 32767.
    EXPECT_EQ(QList<qint32>({b.left, b.top, b.textLeft, b.textTop, b.textRight, b.textBottom, b.fontSize}),
              QList<qint32>({c, -c, -c, c, c, c, f}));
    ASSERT_EQ(screen.switchesOne.size(), 1u);
    EXPECT_EQ(QList<qint32>({screen.switchesOne[0].left, screen.switchesOne[0].textLeftUp,
                             screen.switchesOne[0].textBottomDown, screen.switchesOne[0].fontSize}),
              QList<qint32>({-c, c, -c, -f}));
    ASSERT_EQ(screen.switchesGroup.size(), 1u);
    EXPECT_EQ(screen.switchesGroup[0].top, c);
    EXPECT_EQ(screen.switchesGroup[0].textRight, c);
    EXPECT_EQ(screen.switchesGroup[0].group, 2147483647);
    ASSERT_EQ(ui.htmlPanes.size(), 1u);
    EXPECT_EQ(QList<qint32>({ui.htmlPanes[0].left, ui.htmlPanes[0].right, ui.htmlPanes[0].bottom}),
              QList<qint32>({-c, c, c}));
    EXPECT_EQ(ui.htmlPanes[0].number, 2147483647);
    ASSERT_EQ(ui.texts.size(), 1u);
    EXPECT_EQ(QList<qint32>({ui.texts[0].left, ui.texts[0].top, ui.texts[0].right, ui.texts[0].fontSize}),
              QList<qint32>({c, c, -c, f}));
    ASSERT_EQ(ui.trees.size(), 1u);
    EXPECT_EQ(QPoint(ui.trees[0].right, ui.trees[0].bottom), QPoint(c, -c));
    ASSERT_EQ(screen.popups.size(), 1u);
    const RPopupData& popup = screen.popups[0];
    EXPECT_EQ(QList<qint32>({popup.backgroundX, popup.backgroundY, popup.buttonX, popup.sizeUp, popup.sizeMove}),
              QList<qint32>({c, -c, c, f, -f}));

    ASSERT_FALSE(problems.isEmpty());
    EXPECT_EQ(problems[0].line, 1);
    EXPECT_EQ(problems[0].key, QByteArray("vw"));
    EXPECT_TRUE(problems[0].message.contains(QStringLiteral("2147483647 is out of range; 32767 is used")))
        << problems[0].message.toStdString();
}

// A description as books ship them: CR-only line ends, blank lines, caption keys spread
// over the lines of their element, lists over several lines.
TEST_F(StructParser, RealDescription)
{
    const QByteArray file = test::RealDescription();
    QList<RDiagnostic> problems;
    const RInterface ui = ParseBytes(file, &problems);
    for (const RDiagnostic& p : problems)
        ADD_FAILURE() << TDiagnostics::format(p).toStdString();

    const RHeader& h = ui.header;
    EXPECT_EQ(h.codec, "mpegaudio");
    EXPECT_EQ(h.rolic, "no");
    EXPECT_EQ(h.helpWin.file, "D:\\RUN\\help\\help.htm");
    EXPECT_EQ(h.bgSoundDefault.size(), 3);
    EXPECT_EQ(h.windowOutline.size(), 8u);
    EXPECT_EQ(h.minimize.picUp, "pics\\min_u.bmp");
    EXPECT_EQ(h.close.sound, "sounds\\bye.wav");

    ASSERT_EQ(ui.screens.size(), 2u);
    const RScreen& first = ui.screens[0];
    EXPECT_EQ(first.background, "pics\\fon1.bmp");  // the screen number comes from "fon1"
    // The copies of minimize and close take the first two places, so the screen's own button is
    // the third.
    ASSERT_EQ(first.buttons.size(), 3u);
    EXPECT_EQ(first.buttons[0].command, "minimize");
    EXPECT_EQ(first.buttons[1].command, "exit");
    const RBtn& b = first.buttons[2];
    EXPECT_EQ(b.caption, "\xCE\xE3\xEB\xE0\xE2\xEB\xE5\xED\xE8\xE5");
    EXPECT_EQ(b.left, 300);
    EXPECT_EQ(b.top, 400);
    EXPECT_EQ(b.textLeft, 10);
    EXPECT_EQ(b.textRight, 190);
    EXPECT_EQ(b.textBottom, 30);
    EXPECT_EQ(b.fontName, "arial");
    EXPECT_EQ(b.fontSize, 12);
    EXPECT_EQ(b.styleMove, fsBold | fsUnderline);
    EXPECT_EQ(b.colorMove, 0xFFFFFFu);
    EXPECT_EQ(b.colorDown, 128u);
    EXPECT_EQ(b.command, "2");
    EXPECT_EQ(b.sound, "sounds\\click.wav");

    const RScreen& second = ui.screens[1];
    // The second screen has no background picture but still holds three buttons, and its own one
    // is again at index 2.
    EXPECT_TRUE(second.background.isEmpty());
    ASSERT_EQ(second.buttons.size(), 3u);
    EXPECT_EQ(second.buttons[2].hint, "back");
    ASSERT_EQ(second.switchesGroup.size(), 1u);
    EXPECT_EQ(second.switchesGroup[0].command, "tree=1");
    EXPECT_TRUE(second.switchesGroup[0].isDown);
    ASSERT_EQ(ui.htmlPanes.size(), 1u);
    EXPECT_EQ(ui.htmlPanes[0].startPage, "D:\\RUN\\pages\\index.htm");
    EXPECT_EQ(ui.htmlPanes[0].left, 250);
    ASSERT_EQ(ui.trees.size(), 1u);
    EXPECT_EQ(ui.trees[0].colorSelect, 128u * 65536u);
    EXPECT_EQ(ui.trees[0].file, "tree.txt");
    ASSERT_EQ(ui.splitters.size(), 1u);
    ASSERT_EQ(second.popups.size(), 1u);
    const RPopupData& p = second.popups[0];
    EXPECT_EQ(p.backgroundPicture, "pics\\popfon.bmp");
    EXPECT_EQ(p.buttonUp, (QList<QByteArray>{"D:\\RUN\\pics\\pi_u.bmp", "D:\\RUN\\pics\\pi_u.bmp"}));
    EXPECT_EQ(p.captions, (QList<QByteArray>{"\xCA\xEE\xEF\xE8\xF0\xEE\xE2\xE0\xF2\xFC", "\xCF\xE5\xF7\xE0\xF2\xFC"}));
    EXPECT_EQ(p.commands, (QList<QByteArray>{"copy", "print"}));
    EXPECT_EQ(p.type, ptContextHtml);
    EXPECT_TRUE(p.vertices.isEmpty());
}

TEST_F(StructParser, LineEndsAsTheLineReaderSplitsThem)
{
    // CR LF, CR alone and a stray LF inside a line all read as the reader reads them.
    const QByteArray file = "button1 vx=1\r\nvy=2\rfn1=a;fn2=b;fn3=c\r\ngo=x\n;hint=h\rwav=no\r\n";
    const RInterface ui = ParseBytes(file);
    const RBtn& b = onlyButton(ui);
    EXPECT_EQ(b.top, 2);
    // The stray LF after "go=x" does not end the line, because ";hint=h" is still read, and it
    // does not become part of the command.
    EXPECT_EQ(b.command, "x");
    EXPECT_EQ(b.hint, "h");
}

TEST_F(StructParser, TraceNamesTheLinesOfEveryKey)
{
    RStructTrace trace;
    ParseBytes(FileOf({"icon=a.ico", "button1 vx=1", "vy=2;fn1=a", "fn2=b;fn3=c;go=x;hint=h;wav=no", "_screen1=;f"}),
               nullptr, &trace);
    ASSERT_EQ(trace.header.size(), 1u);
    EXPECT_EQ(trace.header[0].kind, "icon");
    ASSERT_EQ(trace.elements.size(), 2u);
    const RStructItem& button = trace.elements[0];
    EXPECT_EQ(button.line, 1);
    EXPECT_EQ(button.endLine, 3);
    EXPECT_EQ(button.lineOf("vx"), 1);
    EXPECT_EQ(button.lineOf("fn1"), 2);
    EXPECT_EQ(button.lineOf("wav"), 3);
    // The index is the button's place in the list that holds it, which ties a trace entry to its
    // parsed record.
    EXPECT_EQ(button.listIndex, 0);
    EXPECT_EQ(trace.elements[1].kind, "_screen");
    EXPECT_EQ(trace.elements[1].line, 4);
}

}  // namespace
}  // namespace discbook
