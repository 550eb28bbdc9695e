/*
 * Checks how configuration text becomes values: bytes are cut into lines, and lines are read as
 * numbers, texts, colours, lists, points and paths. Several tests walk a table of inputs and print
 * the input when a row fails. Positions inside a line count from 1, while the cursor that picks a
 * line counts from 0. The paths and the value terminators are process-wide, so the fixture
 * installs its own paths before a test and puts both settings back afterwards. The last test feeds
 * pseudo-random lines to the same readers and checks general properties instead of exact results.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <climits>

#include "foundation/ConfigReaders.h"
#include "foundation/TComprStream.h"
#include "foundation/TProcessPaths.h"

using namespace discbook;

namespace {

// Readers resolve against the process paths; every test here sees the book on D:\RUN\ .
class ReadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before the test paths go in: SetProcessPaths replaces the settings for the whole
        // process, and TearDown needs the earlier ones.
        m_saved = ProcessPaths();
        TProcessPaths paths;
        paths.programDirectory = "D:\\RUN\\";
        paths.baseDirectory = "D:\\";
        // The lower-case d tells the two roots apart in expected results: "d:\" came from the <cd>
        // mark, "D:\RUN\" from the program directory.
        paths.discRoot = "d:\\";
        SetProcessPaths(paths);
    }
    void TearDown() override
    {
        SetProcessPaths(m_saved);
        // The explicit length 2 keeps the leading NUL. Without it the literal would be taken as a
        // C string that ends at its first byte, and the semicolon would be lost.
        SetValueTerminators(QByteArray("\0;", 2));
    }

private:
    TProcessPaths m_saved;
};

// Reads until ReadConfigLine reports the end, so the number of lines returned is also the number
// of successful calls.
QList<QByteArray> linesOf(const QByteArray& bytes)
{
    TComprStream stream;
    stream.setBytes(bytes);
    QList<QByteArray> lines;
    // A non-empty start value shows that the reader overwrites its output and does not append to
    // it.
    QByteArray line = "stale";
    while (ReadConfigLine(stream, line))
        lines.append(line);
    EXPECT_TRUE(line.isEmpty()) << "the output is cleared at the end too";
    return lines;
}

using Lines = QList<QByteArray>;

}  // namespace

// CR alone ends a line, and an LF is dropped wherever it stands: "a\nb" is the one line "ab", and
// "x\n\ny\n\r" shrinks to "xy". Text that stops right after a CR gives no extra line, so "a\rb\r"
// has two lines, and empty input has none.
TEST_F(ReadersTest, LineEndsAtCrAndDropsLf)
{
    const struct {
        QByteArray bytes;
        Lines lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\r\n", {"a", ""}},  // the LF left behind starts a last, empty line
        {"a\nb", {"ab"}},
        {"a\rb\r", {"a", "b"}},
        {"\r\r", {"", ""}},
        {"x\n\ny\n\r", {"xy"}},
        {"", {}},
        {QByteArray("a\0b\rc", 5), {QByteArray("a\0b", 3), "c"}},
        {"\xC0\xE1\r\n\xFF", {"\xC0\xE1", "\xFF"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(linesOf(c.bytes), c.lines) << c.bytes.toStdString();
}

TEST_F(ReadersTest, LineReadingContinuesFromTheStreamPosition)
{
    TComprStream stream;
    stream.setBytes("first\r\nsecond\rthird");
    // Offset 7 is the "s" of "second": five letters, the CR at 5 and the LF at 6 come before it.
    stream.seek(7);
    QByteArray line;
    ASSERT_TRUE(ReadConfigLine(stream, line));
    EXPECT_EQ(line, "second");
    // The CR at offset 13 has been consumed with the line, so the next read starts at 14 on
    // "third".
    EXPECT_EQ(stream.position(), 14);
    ASSERT_TRUE(ReadConfigLine(stream, line));
    EXPECT_EQ(line, "third");
    EXPECT_TRUE(stream.atEnd());
    EXPECT_FALSE(ReadConfigLine(stream, line));
}

TEST_F(ReadersTest, ConfigLinesLowerOnlyAsciiLetters)
{
    TComprStream stream;
    stream.setBytes("VX=10 \xC0\xC1\r\n\r\nFn=A.BMP");
    EXPECT_EQ(ReadConfigLines(stream, true), (Lines{"vx=10 \xC0\xC1", "", "fn=a.bmp"}));
    // The first call read the stream to its end, so it has to be rewound before the same text can
    // be read again.
    stream.seek(0);
    EXPECT_EQ(ReadConfigLines(stream, false), (Lines{"VX=10 \xC0\xC1", "", "Fn=A.BMP"}));
}

// The result is the index plus one, which leaves 0 free to mean "not found". In "x=1 vx=2" the key
// starts at index 4, hence 5. An empty key also counts as not found.
TEST_F(ReadersTest, KeyPosIsOneBased)
{
    EXPECT_EQ(KeyPos("x=1 vx=2", "vx"), 5);
    EXPECT_EQ(KeyPos("vx=2", "vx"), 1);
    EXPECT_EQ(KeyPos("x=1", "vx"), 0);
    EXPECT_EQ(KeyPos("x=1", ""), 0);
}

// The result -1 means that no usable number was found, so a stored -1 looks the same to the
// caller. A malformed run such as "5-5" or "--5" and a value outside the int range give -1 too,
// and are not cut down to a part that fits. A start before the line means its beginning; a start
// past the end finds nothing.
TEST_F(ReadersTest, ReadIntAtTakesTheFirstNumberAfterThePosition)
{
    const struct {
        QByteArray line;
        int start;
        int expected;
    } cases[] = {
        {"vx=-15", 1, -15},
        {"hint=none", 1, -1},
        {"vx=10", 1, 10},
        {"vx = 10", 1, 10},
        {"vx:10", 1, 10},
        {"x=--5", 1, -1},
        {"x=5-5", 1, -1},
        {"x=-", 1, -1},
        {"x=-0", 1, 0},
        {"x=007", 1, 7},
        {"x=2147483647", 1, INT_MAX},
        {"x=-2147483648", 1, INT_MIN},
        {"x=2147483648", 1, -1},
        {"x=-2147483649", 1, -1},
        {"x=99999999999999999999999999", 1, -1},
        {"x=1 y=7", 5, 7},
        {"x=1 y=7", 0, 1},
        {"x=1 y=7", -100, 1},
        {"x=1 y=7", 8, -1},
        {"x=1 y=7", 1000, -1},
        {"x=1 y=7", INT_MAX, -1},
        {"x=1 y=7", INT_MIN, 1},
        {"", 1, -1},
        {"12", 2, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadIntAt(c.line, c.start), c.expected) << c.line.toStdString() << " @" << c.start;
}

TEST_F(ReadersTest, ReadValueAtStopsAtTerminatorsAndTrims)
{
    const QByteArray fn = "fn1= pics\\up.bmp ; old";
    // The start is the key position 1, plus 3 for the key, plus 1 for the "=", which makes 5. That
    // is the blank after "=", and it is trimmed away along with the one before the semicolon.
    EXPECT_EQ(ReadValueAt(fn, KeyPos(fn, "fn1") + 3 + 1), "pics\\up.bmp");

    // Tabs and control bytes such as \x01 are trimmed like blanks. The start is bounded as in
    // ReadIntAt: 0 and -7 read from the first byte, and anything past the end gives an empty
    // value.
    const struct {
        QByteArray line;
        int start;
        QByteArray expected;
    } cases[] = {
        {"fn1 =x", 5, "=x"},  // a space before "=" puts the "=" into the value
        {"a=\t v \x01", 3, "v"},
        {"a=\xC0\xC1 ", 3, "\xC0\xC1"},  // Cyrillic bytes are not blanks
        {"a=;b", 3, ""},
        {QByteArray("a=x\0y", 5), 3, "x"},
        {"", 1, ""},
        {"abc", 4, ""},
        {"abc", 99999, ""},
        {"abc", INT_MAX, ""},
        {"abc", 0, "abc"},
        {"abc", -7, "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadValueAt(c.line, c.start), c.expected) << c.line.toStdString() << " @" << c.start;
}

// The default pair of NUL and semicolon has to be checked before the set is replaced, as the
// change then holds for later reads in the process until TearDown.
TEST_F(ReadersTest, ValueTerminatorsAreProcessWide)
{
    EXPECT_TRUE(IsValueTerminator('\0'));
    EXPECT_TRUE(IsValueTerminator(';'));
    EXPECT_FALSE(IsValueTerminator(','));
    SetValueTerminators(",");
    // With the comma as the terminator the semicolon is plain text, so the value runs on from "x"
    // to the comma.
    EXPECT_EQ(ReadValueAt("a=x;y,z", 3), "x;y");
    EXPECT_TRUE(IsValueTerminator('\0')) << "the line end must still end a value";
}

// After a part is read, the next read moves on by the length of the number as printed, not as
// written. In "007,1,2" red is 7, which prints as one character, so green is read from the last
// digit of "007" and gives 7 again, and blue gets the 1.
TEST_F(ReadersTest, ReadColorAtUsesPrintedLengths)
{
    // Red sits in the lowest byte. The shifts bind tighter than "|", so no brackets are needed.
    const auto rgb = [](quint32 r, quint32 g, quint32 b) { return r | g << 8 | b << 16; };
    // Parts are cut to their low byte, so 300 becomes 300 - 256 = 44 and a missing part read as -1
    // becomes 255. A line without any number gives 0 as a whole, not three missing parts.
    const struct {
        QByteArray line;
        quint32 expected;
    } cases[] = {
        {"bgcolor=0,128,255", rgb(0, 128, 255)},
        {"color=255,128,0", rgb(255, 128, 0)},
        {"c=300,0,0", rgb(44, 0, 0)},
        {"c=007,1,2", rgb(7, 7, 1)},  // leading zeros shift the following reads
        {"c=1;2;3", rgb(1, 2, 3)},
        {"c=1, 2, 3", rgb(1, 2, 3)},
        {"c=-5,1,2", rgb(5, 1, 2)},
        {"c=1,2", rgb(1, 2, 255)},  // the missing blue reads as -1
        {"c=none", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadColorAt(c.line, 1), c.expected) << c.line.toStdString();
    EXPECT_EQ(ReadColorAt("c=1,2,3", 1000), 0u);
    EXPECT_EQ(ReadColorAt("c=1,2,3", INT_MAX), 0u);
    EXPECT_EQ(ReadColorAt("c=1,2,3", -3), rgb(1, 2, 3));
}

// Items are split at semicolons and at line ends, so a semicolon that closes a line adds an empty
// item between the two. An empty item right before "]" is dropped: "[a;]" has one item. The cursor
// ends on the line that holds "]", or on the last line if there is none, and keeps its value when
// it was outside the list or no "[" was found.
TEST_F(ReadersTest, ReadListAtItemsAndCursor)
{
    const struct {
        Lines lines;
        int cursor;
        Lines items;
        int cursorAfter;
    } cases[] = {
        {{"list=[a;b;c]"}, 0, {"a", "b", "c"}, 0},
        {{"list=[]"}, 0, {}, 0},
        {{"list=[ a ; b ]tail"}, 0, {"a", "b"}, 0},
        {{"list=[a;]"}, 0, {"a"}, 0},
        {{"pics=[a.bmp;", "b.bmp]", "next"}, 0, {"D:\\RUN\\a.bmp", "", "D:\\RUN\\b.bmp"}, 1},
        {{"[a", "b", "c]"}, 0, {"a", "b", "c"}, 2},
        {{"[a", "", "b]"}, 0, {"a", "", "b"}, 2},
        {{"x", "[a;b", "c"}, 1, {"a", "b", "c"}, 2},  // no "]": ends with the file
        {{"x", "[a]"}, 1, {"a"}, 1},
        {{"[<cd>video\\c.avi;no;255,0,0]"}, 0, {"d:\\video\\c.avi", "no", "255,0,0"}, 0},
        {{"no bracket"}, 0, {}, 0},
        {{"[a]"}, 5, {}, 5},
        {{"[a]"}, -1, {}, -1},
        {{}, 0, {}, 0},
    };
    for (const auto& c : cases) {
        // The reader moves the cursor through a reference, so it works on a copy and the table
        // stays constant.
        int cursor = c.cursor;
        // The old entry must vanish even in the rows where the cursor lies outside the list.
        Lines items{"stale"};
        ReadListAt(c.lines, cursor, items);
        EXPECT_EQ(items, c.items) << c.lines.join('|').toStdString();
        EXPECT_EQ(cursor, c.cursorAfter) << c.lines.join('|').toStdString();
    }
}

TEST_F(ReadersTest, ReadVertexRegionParsesStrictly)
{
    int cursor = 0;
    // The line end separates the second point from the third. Blanks around a number and a leading
    // plus are accepted, so "-3 , +4" is the point (-3, 4).
    const std::vector<QPoint> points = ReadVertexRegion({"vertex=[0,0;10,0", "-3 , +4]", "x"}, cursor);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(points, (std::vector<QPoint>{{0, 0}, {10, 0}, {-3, 4}}));
    EXPECT_TRUE(ReadVertexRegion({"[]"}, cursor).empty());
}

// Unlike ReadIntAt, which answers bad text with -1, this reader throws: a point needs exactly two
// whole numbers in the int range.
TEST_F(ReadersTest, ReadVertexRegionRejectsMalformedItems)
{
    // "[0,0;" then "1,1]": the line-end ";" gives an empty item, which is malformed too.
    for (const QByteArray line : {"[0,0;x,1]", "[0,0;5]", "[1,2,3]", "[1,]", "[,1]", "[1,+-2]",
                                  "[99999999999,1]", "[0,0;", "[1 2,3]"}) {
        int cursor = 0;
        EXPECT_THROW(ReadVertexRegion({line, "1,1]"}, cursor), EConfigError) << line.toStdString();
    }
}

TEST_F(ReadersTest, ReadVertexRegionKeepsTheFirst2000)
{
    QByteArray line = "[";
    // Point i is (i, -i), so the last point kept shows by its value how far the reader went.
    for (int i = 0; i < 2500; ++i)
        line += QByteArray::number(i) + ',' + QByteArray::number(-i) + ';';
    line += "bad]";  // past the limit, so never converted
    int cursor = 0;
    const std::vector<QPoint> points = ReadVertexRegion({line}, cursor);
    ASSERT_EQ(points.size(), 2000u);
    EXPECT_EQ(points.back(), QPoint(1999, -1999));
}

// Words and number lists such as "no" and "255,0,0" come back unchanged, while file names are put
// under the program directory. With "=" in the text, the part after the last one is resolved and
// the rest stays as it is. The first <cd> becomes the disc root and a second one is left alone.
TEST_F(ReadersTest, ResolveConfigPathExamples)
{
    const struct {
        QByteArray text;
        QByteArray expected;
    } cases[] = {
        {"pages\\a.htm", "D:\\RUN\\pages\\a.htm"},
        {"pages\\..\\b.htm", "D:\\RUN\\b.htm"},
        {"..\\b.htm", "D:\\RUN\\b.htm"},
        {"<cd>video\\c.avi", "d:\\video\\c.avi"},
        {"no", "no"},
        {"255,0,0", "255,0,0"},
        {"fn=pages\\a.htm", "fn=D:\\RUN\\pages\\a.htm"},
        {"a=b=pages\\a.htm", "a=b=D:\\RUN\\pages\\a.htm"},
        {"D:\\RUN\\x.htm", "D:\\RUN\\x.htm"},
        {"x<cd>y<cd>", "xd:\\y<cd>"},
        {"a.bmp", "D:\\RUN\\a.bmp"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveConfigPath(c.text), c.expected) << c.text.toStdString();
}

// Steps upwards stop at the first folder of the base, so "D:\RUN\a\b\" with four ".." still ends
// in "D:\RUN\". A doubled backslash forms an empty segment, and that is what the next ".."
// removes: "a\\..\b" keeps "a" and gives "a\b".
TEST_F(ReadersTest, ResolveRelativePathFloorAndFolding)
{
    const struct {
        QByteArray base;
        QByteArray rel;
        QByteArray expected;
    } cases[] = {
        {"D:\\RUN\\", "..\\..\\x", "D:\\RUN\\x"},
        {"D:\\RUN\\", "\\x.htm", "D:\\RUN\\x.htm"},
        {"D:\\RUN\\pages\\", "\\x.htm", "D:\\RUN\\x.htm"},
        {"D:\\RUN\\pages\\", "..\\x.htm", "D:\\RUN\\x.htm"},
        {"D:\\RUN\\a\\b\\", "..\\..\\..\\..\\x", "D:\\RUN\\x"},
        {"D:\\RUN\\", "a\\b\\..\\..\\c", "D:\\RUN\\c"},
        {"D:\\RUN\\", "a\\..\\b\\..\\c", "D:\\RUN\\c"},
        {"D:\\RUN\\", "  p.htm \t", "D:\\RUN\\p.htm"},
        {"D:\\RUN", "p.htm", "D:\\RUN\\p.htm"},
        {"D:\\", "..\\x", "D:\\x"},
        {"D:\\", "\\x", "D:\\x"},
        {"RUN\\", "..\\x", "RUN\\x"},
        {"", "x", "\\x"},
        {"", "..\\x", "\\x"},
        {"D:\\RUN\\", "a\\\\..\\b", "D:\\RUN\\a\\b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveRelativePath(c.base, c.rel), c.expected)
            << c.base.toStdString() << " + " << c.rel.toStdString();
}

// One function returns the text from the first "=" to the last, the other the text after the last,
// so "a=b=c=d" splits into "b=c" and "d". With a single "=" the first gets everything after it and
// the second is empty. Both resolve paths in their result.
TEST_F(ReadersTest, ValuesBetweenAndAfterEquals)
{
    const struct {
        QByteArray text;
        QByteArray between;
        QByteArray after;
    } cases[] = {
        {"html", "", ""},
        {"screen2=pages\\a.htm", "D:\\RUN\\pages\\a.htm", ""},
        {"html=pages\\a.htm=_blank", "D:\\RUN\\pages\\a.htm", "_blank"},
        {"a=b=c=d", "b=c", "d"},
        {"play=<cd>m.mp3=x\\y.htm", "d:\\m.mp3", "D:\\RUN\\x\\y.htm"},
        {"x==", "", ""},
        {"=", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ValueBetweenEquals(c.text), c.between) << c.text.toStdString();
        EXPECT_EQ(ValueAfterLastEquals(c.text), c.after) << c.text.toStdString();
    }
}

TEST_F(ReadersTest, ListSearches)
{
    // The first of two equal numbers is reported, as an index from 0.
    EXPECT_EQ(IndexOfNumber({4, -1, 7, -1}, -1), 1);
    EXPECT_EQ(IndexOfNumber({4, 7}, 5), -1);
    EXPECT_EQ(IndexOfNumber({}, 0), -1);
    EXPECT_TRUE(ListHasText({"Main.HTM", "b"}, "main.htm"));
    // The whole text has to match; a mere beginning is not enough.
    EXPECT_FALSE(ListHasText({"main.htm"}, "main.ht"));
    // Only ASCII letters fold here: А (C0) and а (E0) stay different.
    EXPECT_FALSE(ListHasText({"\xC0"}, "\xE0"));
    EXPECT_FALSE(ListHasText({}, ""));
}

// Random lines and positions: the readers stay inside the line (the sanitizer build checks
// the reads) and their results keep their contracts.
TEST_F(ReadersTest, ArbitraryInputStaysInBounds)
{
    // A fixed seed repeats the same 3000 rounds in every run, so a failing line can be reproduced.
    quint32 seed = 12345;
    // The comma operator stores the new seed first and then returns its bits 8 to 23. The low bits
    // of such a generator repeat after short periods and are left out.
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    static const char kAlphabet[] = "0123456789--,;[]=\\.: <cd>\r\n\t\0\xC0\xFFx";
    // The size is given so that the NUL inside the alphabet is kept; the minus one drops the
    // literal's own closing NUL.
    const QByteArray alphabet(kAlphabet, sizeof kAlphabet - 1);
    for (int round = 0; round < 3000; ++round) {
        QList<QByteArray> lines;
        // Counting down to 0 inclusive gives one to four lines, so lines[0] exists.
        for (int l = int(next() % 4); l >= 0; --l) {
            QByteArray line;
            for (int n = int(next() % 24); n > 0; --n)
                line.append(alphabet[int(next() % alphabet.size())]);
            lines.append(line);
        }
        const QByteArray& line = lines[0];
        // Starts run from -8 to 31 while a line has at most 23 bytes, so both sides of the line
        // are covered.
        const int start = int(next() % 40) - 8;
        const int number = ReadIntAt(line, start);
        if (number != -1) {
            // The sign is dropped before the search. Widening to 64 bits comes first because the
            // absolute value of INT_MIN does not fit an int.
            EXPECT_TRUE(line.contains(QByteArray::number(qAbs(qint64(number))))) << line.toStdString();
        }
        // An empty value passes as well, since an empty array is contained in any other.
        EXPECT_TRUE(line.contains(ReadValueAt(line, start)));
        EXPECT_EQ(ReadColorAt(line, start) >> 24, 0u);
        // Values from -1 to 4 include cursors before and behind the list.
        int cursor = int(next() % 6) - 1;
        const int before = cursor;
        QList<QByteArray> items;
        ReadListAt(lines, cursor, items);
        EXPECT_GE(cursor, before);
        if (before >= 0 && before < lines.size()) {
            EXPECT_LT(cursor, lines.size());
        }
        // ReadListAt may have moved the cursor, so the vertex reader gets the original one again.
        cursor = before;
        try {
            // Random text is mostly malformed, so EConfigError is an accepted outcome here;
            // another exception would fail the test.
            ReadVertexRegion(lines, cursor);
        } catch (const EConfigError&) {
        }
        // The results of these three calls are not compared; they run for the memory checks alone.
        ResolveRelativePath(line, lines.last());
        ValueBetweenEquals(line);
        ValueAfterLastEquals(line);
    }
}
