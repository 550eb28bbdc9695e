/*
 * Parses small dialog descriptions and checks the records and the reported problems together. Each
 * test joins its lines into bytes, and parse() converts them to the code page, runs the parser and
 * collects the problems of that run alone. The number in an element's line picks its dialog,
 * counted from 1 in the file and from 0 in the result. The terminators and paths are shared by the
 * process, so the fixture sets them before each test.
 */
#include <gtest/gtest.h>

#include "StructTestSupport.h"
#include "TCodePage.h"
#include "TDialogParser.h"

namespace discbook {
namespace {

using test::FileOf;

// What one run gave: the dialogs, and the problems reported while they were read.
struct RParsed {
    RDialogSet set;
    QList<RDiagnostic> problems;
};

// utf8: the file as written in this source; the parser reads it in Windows-1251.
RParsed parse(const QByteArray& utf8)
{
    // Empties the shared list first, so that the take() after the parse returns only what this
    // input caused.
    TDiagnostics::take();
    RParsed parsed;
    parsed.set = TDialogParser(TDialogParser::splitLines(TCodePage::fromUnicode(QString::fromUtf8(utf8)))).parse();
    parsed.problems = TDiagnostics::take();
    return parsed;
}

class DialogParser : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::UseRunFolderPaths();
        // Only a NUL or a semicolon ends a value here, so "style=Bold Italic" and hints of several
        // words are read whole.
        SetValueTerminators(QByteArray(1, '\0') + ';');
    }
};

TEST_F(DialogParser, ReadsEveryElementKindWithItsKeysSpreadOverLines)
{
    // The picture line has no number in its keyword; the 1 in "Msg1" puts it into the first
    // dialog, together with _text1 and _button1. The two switches end in 2 and go to the second.
    // Keys of one element run on over the following lines until the next element starts.
    const RParsed parsed = parse(FileOf({
        "_Picture=Pics\\Msg1.bmp",
        "_text1 vx=10;vy=20",
        "vw=190;font=Arial;size=9;style=Bold Italic;color=255,128,0;value=Ignored",
        "_button1 vx=5;vy=60;align=Middle",
        "fn1=Ok_up.bmp;fn2=Ok_mv.bmp;fn3=Ok_dn.bmp",
        "go=Yes;hint=Закрыть окно;wav=Pics\\Click.WAV",
        "_switchone2 vx=1;vy=2;fn1=a.bmp;fn2=b.bmp;fn3=c.bmp;fn4=d.bmp;state=On;store=ON",
        "goup=StopFindNext;godown=FindNext1;hint=Искать;wav=no",
        "_switchgrp2 vx=3;vy=4;textcaptionup=Везде",
        "fn1=a.bmp;fn2=b.bmp;fn3=c.bmp;fn4=d.bmp;state=ON;store=On;texttx=2;textty=3",
        "textcaptiondn=Везде!;textfontname=DejaVu Sans;textfontsize=10;textfontstyledn=bold",
        "group=1;go=FindTxtAll;textbx=90;textby=20;hint=По указателю;wav=no",
    }));
    // The group switch has no font style for its upper state, and the empty list shows that a
    // missing caption key is not reported, unlike the missing "wav" in a later test.
    EXPECT_TRUE(parsed.problems.isEmpty());
    ASSERT_EQ(parsed.set.dialogs.size(), 2u);
    const RDialog& message = parsed.set.dialogs[0];
    EXPECT_EQ(message.picture, "Pics\\Msg1.bmp") << "the picture's case is kept";
    ASSERT_TRUE(message.hasText);
    EXPECT_EQ(message.text.left, 10);
    EXPECT_EQ(message.text.top, 20);
    // vw is taken as the right edge itself: 190, not 10 + 190.
    EXPECT_EQ(message.text.right, 190);
    EXPECT_EQ(message.text.fontName, "Arial");
    EXPECT_EQ(message.text.fontSize, 9);
    EXPECT_EQ(message.text.style, "bold italic");
    // Red is the lowest byte and green the next: 255 + 32768 = 33023.
    EXPECT_EQ(message.text.color, 255u + 128u * 256u);
    EXPECT_TRUE(message.text.value.isEmpty()) << "the shown text always comes from the caller";
    ASSERT_EQ(message.buttons.size(), 1u);
    const RDialogButton& ok = message.buttons[0];
    EXPECT_EQ(ok.left, 5);
    EXPECT_EQ(ok.top, 60);
    // Alignment, commands and sounds are put into small letters; picture names are kept as
    // written.
    EXPECT_EQ(ok.align, "middle");
    EXPECT_EQ(ok.picUp, "Ok_up.bmp");
    EXPECT_EQ(ok.command, "yes");
    EXPECT_EQ(TCodePage::toUnicode(ok.hint), QStringLiteral("Закрыть окно"));
    EXPECT_EQ(ok.sound, "pics\\click.wav");

    const RDialog& search = parsed.set.dialogs[1];
    ASSERT_EQ(search.switchesOne.size(), 1u);
    const RSwthOne& toggle = search.switchesOne[0];
    EXPECT_TRUE(toggle.isDown);
    EXPECT_TRUE(toggle.stored) << "a one-switch's store is compared without case";
    EXPECT_EQ(toggle.commandUp, "stopfindnext");
    EXPECT_EQ(toggle.commandDown, "findnext1");
    ASSERT_EQ(search.switchesGroup.size(), 1u);
    const RSwthGrp& scope = search.switchesGroup[0];
    // The file says "ON" here and "On" for the other switch, so the state is compared without
    // case, even where store is not.
    EXPECT_TRUE(scope.isDown);
    EXPECT_FALSE(scope.stored) << "a group switch remembers only for store exactly \"on\"";
    EXPECT_EQ(scope.group, 1);
    EXPECT_EQ(scope.command, "findtxtall");
    EXPECT_EQ(TCodePage::toUnicode(scope.captionUp), QStringLiteral("Везде"));
    EXPECT_EQ(TCodePage::toUnicode(scope.captionDown), QStringLiteral("Везде!")) << "caption keys between main keys";
    EXPECT_EQ(scope.textLeft, 2);
    EXPECT_EQ(scope.textRight, 90);
    EXPECT_EQ(scope.fontSize, 10);
    EXPECT_EQ(scope.styleDown, fsBold);
}

TEST_F(DialogParser, TextLineStaysWithItsOwnDialogWhateverTheOrder)
{
    const RParsed parsed = parse(FileOf({
        "_text3 vx=3;vy=3;vw=30;font=A;size=8;style=;color=0,0,0;value=",
        "_text1 vx=1;vy=1;vw=10;font=A;size=8;style=;color=0,0,0;value=",
    }));
    // The highest number sets the size of the list. Nothing describes dialog 2, yet it has an
    // entry without text, so that dialog 3 keeps its index of 2.
    ASSERT_EQ(parsed.set.dialogs.size(), 3u);
    EXPECT_TRUE(parsed.set.dialogs[0].hasText);
    EXPECT_EQ(parsed.set.dialogs[0].text.right, 10);
    EXPECT_FALSE(parsed.set.dialogs[1].hasText);
    EXPECT_TRUE(parsed.set.dialogs[2].hasText);
    EXPECT_EQ(parsed.set.dialogs[2].text.right, 30);
}

TEST_F(DialogParser, MissingKeyEndsItsElementAtTheNextElementLine)
{
    // The first button lacks "wav": its search must not take the second button's.
    const RParsed parsed = parse(FileOf({
        "_button1 vx=1;vy=1;align=left;fn1=a.bmp;fn2=b.bmp;fn3=c.bmp;go=yes;hint=Да",
        "",
        "_button1 vx=50;vy=1;align=right;fn1=a.bmp;fn2=b.bmp;fn3=c.bmp;go=no;hint=Нет;wav=no.wav",
    }));
    ASSERT_EQ(parsed.set.dialogs.size(), 1u);
    const auto& buttons = parsed.set.dialogs[0].buttons;
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].command, "yes");
    // The missing value stays empty, and the keys found before it are kept.
    EXPECT_TRUE(buttons[0].sound.isEmpty());
    EXPECT_EQ(buttons[1].left, 50) << "the next element is read whole";
    EXPECT_EQ(buttons[1].sound, "no.wav");
    ASSERT_EQ(parsed.problems.size(), 1);
    // Problems count lines from 1 and name the line where the element starts, not the third line,
    // where the search had to stop.
    EXPECT_EQ(parsed.problems[0].line, 1);
    EXPECT_EQ(parsed.problems[0].key, "wav");
}

TEST_F(DialogParser, DialogNumbersOutOfRangeAreDroppedAndReported)
{
    // 0 and 101 lie just outside the numbers a dialog may have. Both buttons carry all their keys,
    // so the only thing to report is the number, once for each dropped line.
    const RParsed parsed = parse(FileOf({
        "_picture=dlg.bmp",
        "_button0 vx=1;vy=1;align=;fn1=a;fn2=b;fn3=c;go=yes;hint=;wav=",
        "_button101 vx=1;vy=1;align=;fn1=a;fn2=b;fn3=c;go=yes;hint=;wav=",
        "_button1 vx=7;vy=1;align=;fn1=a;fn2=b;fn3=c;go=yes;hint=;wav=",
    }));
    ASSERT_EQ(parsed.set.dialogs.size(), 1u) << "\"_picture=dlg.bmp\" has no number: dropped too";
    ASSERT_EQ(parsed.set.dialogs[0].buttons.size(), 1u);
    // The 7 tells the accepted button from the dropped ones, which have vx=1.
    EXPECT_EQ(parsed.set.dialogs[0].buttons[0].left, 7);
    ASSERT_EQ(parsed.problems.size(), 3);
    EXPECT_EQ(parsed.problems[0].line, 1);
    EXPECT_EQ(parsed.problems[1].line, 2);
    EXPECT_EQ(parsed.problems[2].line, 3);
}

}  // namespace
}  // namespace discbook
