/*
 * Feeds damaged and oversized descriptions to the interface parser and checks that it ends with
 * records that can be used. The first test makes small random edits to two valid inputs, parses
 * the result and checks every index and line number; some rounds also go through the lint. The
 * second builds a few very large or extreme inputs and checks the exact outcome of each. The
 * random numbers start from a fixed seed, and the problem list is emptied before each parse
 * because it is shared by the process.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <random>

#include "StructTestSupport.h"
#include "TDosPathSpace.h"
#include "TStructLint.h"
#include "TStructParser.h"

namespace discbook {
namespace {

using test::FileOf;

class StructFuzz : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // folder that could not be made.
        ASSERT_TRUE(m_disc.isValid());
        test::UseRunFolderPaths();
        TDosPathSpace::setDiscFolder(m_disc.path());
        // NUL is not a terminator here, unlike in the dialog and about-box tests.
        SetValueTerminators(QByteArray(";"));
    }

    QTemporaryDir m_disc;
};

// Whatever the bytes, the records must stay indexable the way their users index them.
void expectSound(const TStructParser& parser, const RInterface& ui, const RStructTrace& trace)
{
    // The ASSERT macros leave only the function they stand in, so the caller has to look for a
    // fatal failure itself. They also require this function to return void.
    ASSERT_LE(ui.screens.size(), size_t(TStructParser::kMaxScreens));
    for (size_t s = 0; s < ui.screens.size(); ++s) {
        for (const RBtn& b : ui.screens[s].buttons)
            ASSERT_EQ(b.screenIndex, int(s));
        for (const RSwthOne& one : ui.screens[s].switchesOne)
            ASSERT_EQ(one.screenIndex, int(s));
        for (const RSwthGrp& group : ui.screens[s].switchesGroup)
            ASSERT_EQ(group.screenIndex, int(s));
        for (const RPopupData& p : ui.screens[s].popups)
            ASSERT_EQ(p.screenIndex, int(s));
    }
    // Panes, texts and trees are kept in lists for the whole interface, not under their screen.
    // There is no owner to compare with, so only the range of the index can be checked.
    const auto inScreens = [&](int screenIndex) { return screenIndex >= 0 && size_t(screenIndex) < ui.screens.size(); };
    for (const RHTML& r : ui.htmlPanes)
        ASSERT_TRUE(inScreens(r.screenIndex));
    for (const RText& r : ui.texts)
        ASSERT_TRUE(inScreens(r.screenIndex));
    for (const RTree& r : ui.trees)
        ASSERT_TRUE(inScreens(r.screenIndex));
    // Items count lines from 0, and endLine is the last line that belongs to the item, so it must
    // stay below the number of lines. With no lines there may be no items.
    const int lineCount = int(parser.lines().size());
    for (const auto* items : {&trace.header, &trace.elements}) {
        for (const RStructItem& item : *items) {
            ASSERT_LE(0, item.line);
            ASSERT_LE(item.line, item.endLine);
            ASSERT_LT(item.endLine, lineCount);
        }
    }
}

// Small edits of the kinds that upset a key search: brackets, separators, line ends,
// kind and header words, extreme numbers, path macros, NUL and high bytes.
QByteArray mutate(QByteArray bytes, std::mt19937& random)
{
    // The tokens are whole keywords and opening brackets because single random bytes would hardly
    // ever form one. The NUL is built by count, since a literal holding only a NUL would give an
    // empty array.
    static const QByteArray kTokens[] = {
        "[", "]", ";", "=", "\r", "\n", "\r\n", "button1", "switchone2", "switchgrp1", "_html1", "_popup1", "_screen",
        "_text3", "_tree1", "minimize", "close", "helpwin", "vertexmain=[", "bgsounddef=[", "icon", "-", "--1",
        "99999999999", "2147483647", "-2147483648", "<cd>", "..\\", "\\..\\", ":\\", QByteArray(1, '\0'), "\xFF",
        "vx", "wav", "go", "fn1", "textcaption", "1,2", "x,",
    };
    std::uniform_int_distribution<int> edits(1, 8);
    for (int n = edits(random); n > 0; --n) {
        const int size = int(bytes.size());
        // The range includes size itself, so an insertion can also land at the very end, and an
        // empty array still gives a valid range.
        std::uniform_int_distribution<int> at(0, size);
        const int pos = at(random);
        switch (std::uniform_int_distribution<int>(0, 4)(random)) {
        case 0:
            // Earlier edits may have removed every byte. Otherwise a position equal to size is
            // moved back to the last byte before it is overwritten.
            if (size > 0)
                bytes[std::min(pos, size - 1)] = char(std::uniform_int_distribution<int>(0, 255)(random));
            break;
        case 1:
            bytes.insert(pos, kTokens[std::uniform_int_distribution<size_t>(0, std::size(kTokens) - 1)(random)]);
            break;
        case 2:
            // A count that reaches past the end removes only what is there.
            bytes.remove(pos, std::uniform_int_distribution<int>(1, 40)(random));
            break;
        case 3:
            // mid() makes its copy before the insertion starts, so the piece can overlap the place
            // it goes to.
            bytes.insert(pos, bytes.mid(at(random), std::uniform_int_distribution<int>(1, 200)(random)));
            break;
        case 4:
            // One in ten of these edits cuts the tail, about one in fifty overall; more would
            // leave mostly short inputs.
            if (std::uniform_int_distribution<int>(0, 9)(random) == 0)
                bytes.truncate(pos);
            break;
        }
    }
    return bytes;
}

TEST_F(StructFuzz, MutatedDescriptionsParseAndLintSoundly)
{
    const QByteArray seeds[] = {
        test::RealDescription(),
        FileOf({"minimize vx=1;vy=1;fn1=a;fn2=b;fn3=c;hint=h;wav=no", "button3 vx=1;vy=1", "textcaption=x",
                "fn1=a;fn2=b;fn3=c;go=1;hint=h;wav=no", "_screen=fon3.bmp",
                "switchone3 vx=1;vy=2;fn1=a;fn2=b;fn3=c;fn4=d;state=on;store=on;goup=a;godown=b;hint=h;wav=no",
                "_findtxt1 vx=1;vy=1;vw=1;vh=1;frame=f;nofiles=[a;", "b];number=1;hint=h",
                "vertexmain=[1,1;2,2", "3,3]"}),
    };
    // The same seed gives the same run with the same standard library. The distributions are not
    // laid down exactly by the C++ standard, so another library may produce other inputs.
    std::mt19937 random(20240611u);
    for (int round = 0; round < 1500; ++round) {
        // mutate() works on a copy, so edits do not pile up from round to round. The generator
        // does carry on, so a single round cannot be repeated from its number alone; the trace
        // below prints the bytes.
        const QByteArray bytes = mutate(seeds[round % std::size(seeds)], random);
        // Percent encoding keeps NUL and control bytes readable and stops a NUL from cutting the
        // message short.
        SCOPED_TRACE(::testing::Message() << "round " << round << ": " << bytes.toPercentEncoding().constData());
        TDiagnostics::take();
        const TStructParser parser(TStructParser::splitLines(bytes));
        RStructTrace trace;
        const RInterface ui = parser.parseAll(&trace);
        const QList<RDiagnostic> problems = TDiagnostics::take();
        for (const RDiagnostic& p : problems) {
            ASSERT_GE(p.line, 1);
            ASSERT_LE(p.line, int(parser.lines().size()));
        }
        expectSound(parser, ui, trace);
        // Stops at the first bad input, before the lint works on the same parser.
        if (HasFatalFailure())
            return;
        // The lint runs in 150 of the 1500 rounds. Its result is not looked at; it only has to
        // come to an end.
        if (round % 10 == 0)
            TStructLint::check(parser, ProcessPaths().programDirectory);
    }
}

TEST_F(StructFuzz, LargeHostileInputsEndInTime)
{
    // Thousands of elements that all lack their keys: each search must learn at once that
    // its key never comes, or the walk is quadratic in the file size.
    QByteArray manyButtons;
    for (int i = 0; i < 20000; ++i)
        manyButtons += "button1 vx=1\r";
    // This makes 5001 points, of which the outline is expected to keep 2000.
    QByteArray manyVertices = "vertexmain=[";
    for (int i = 0; i < 5000; ++i)
        manyVertices += "1,2;";
    manyVertices += "3,4]";
    const QByteArray longLine =
        "_popup1 xfon=1;yfon=1;fnfon=a;xbtn=1;ybtn=1;fnbtnup=[" + QByteArray(200000, 'a') + "\r" + QByteArray(100000, '[');
    const QByteArray openList = "bgsounddef=[a;\rb;\r";
    const QByteArray hugeScreen = "_screen=fon2147483647.bmp\rbutton2147483648";

    {
        QList<RDiagnostic> problems;
        const RInterface ui = test::ParseBytes(manyButtons, &problems);
        ASSERT_EQ(ui.screens.size(), 1u);
        EXPECT_EQ(ui.screens[0].buttons.size(), 20000u);
        // Each button lacks several keys but is reported once, and it is still kept.
        EXPECT_EQ(problems.size(), 20000);
    }
    {
        const RInterface ui = test::ParseBytes(manyVertices);
        EXPECT_EQ(ui.header.windowOutline.size(), 2000u);
    }
    {
        RStructTrace trace;
        const RInterface ui = test::ParseBytes(longLine, nullptr, &trace);
        ASSERT_EQ(ui.screens.size(), 1u);
        ASSERT_EQ(ui.screens[0].popups.size(), 1u);
        const RPopupData& p = ui.screens[0].popups[0];
        ASSERT_EQ(p.buttonUp.size(), 2);
        EXPECT_EQ(p.buttonUp[0].size(), 200000);
        EXPECT_EQ(trace.elements[0].endLine, 1);
    }
    {
        const RInterface ui = test::ParseBytes(openList);
        // The semicolon before each line end leaves an empty entry after "a" and after "b". The
        // list has no closing bracket and ends with the file.
        EXPECT_EQ(ui.header.bgSoundDefault, (QList<QByteArray>{"a", "", "b", ""}));
    }
    {
        QList<RDiagnostic> problems;
        const RInterface ui = test::ParseBytes(hugeScreen, &problems);
        EXPECT_TRUE(ui.screens.empty());
        // Both screen numbers, and the missing "vx" of the button that is read and dropped.
        EXPECT_EQ(problems.size(), 3);
    }
}

}  // namespace
}  // namespace discbook
