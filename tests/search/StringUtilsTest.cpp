/*
 * Checks how index text is cut up: ReadStreamLine takes one line at a time from a stream, and
 * SplitString breaks a line at a separator. readAll calls the reader until it returns false and
 * keeps every line with its flag, so a case compares the whole text at once.
 */
#include <gtest/gtest.h>

#include "StringUtils.h"
#include "foundation/TComprStream.h"

namespace discbook {
namespace {

struct RLine {
    QByteArray text;
    bool more;
    bool operator==(const RLine& o) const { return text == o.text && more == o.more; }
};

// Lets gtest print a mismatch as text, such as "a" more.
std::ostream& operator<<(std::ostream& out, const RLine& line)
{
    return out << '"' << line.text.toStdString() << "\" " << (line.more ? "more" : "end");
}

// Every call until the first false.
std::vector<RLine> readAll(const QByteArray& bytes)
{
    TComprStream stream;
    stream.setBytes(bytes);
    std::vector<RLine> lines;
    // The stale content shows up in the result if a call leaves the line untouched instead of
    // emptying it.
    QByteArray line = "stale";
    bool more = true;
    while (more) {
        more = ReadStreamLine(stream, line);
        // Stored before the loop tests the flag, because the call that returns false still
        // delivers the last line.
        lines.push_back({line, more});
    }
    return lines;
}

TEST(ReadStreamLine, LineRulesOfTheIndexFiles)
{
    struct Case {
        QByteArray bytes;
        std::vector<RLine> lines;
    };
    // A carriage return ends a line and line feeds are dropped wherever they stand. In "x\n\r\ny"
    // the first feed vanishes, the return ends "x", the second feed vanishes and "y" is left. A
    // text ending in a return yields one more, empty line.
    const Case cases[] = {
        {"a\r\nb", {{"a", true}, {"b", false}}},
        {"a\r\nb\r\n", {{"a", true}, {"b", true}, {"", false}}},
        {"a\nb\nc", {{"abc", false}}},  // line feeds never end a line
        {"a\rb\r", {{"a", true}, {"b", true}, {"", false}}},
        {"\r\r", {{"", true}, {"", true}, {"", false}}},
        {"", {{"", false}}},
        {"x\n\r\ny", {{"x", true}, {"y", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        EXPECT_EQ(readAll(c.bytes), c.lines);
    }
}

TEST(SplitString, PiecesTrimmedButTheLastAndAnEmptyOneAfterASingleWord)
{
    struct Case {
        const char* separator;
        QByteArray text;
        MyArray pieces;
    };
    // Empty pieces at the start or in the middle are dropped, as in ":7" and "7::8". An empty
    // piece at the end is kept only after a single word: "7:" gives two pieces, while "1:2:" gives
    // just "1" and "2".
    const Case cases[] = {
        {":", "12:40:41", {"12", "40", "41"}},
        {":", " 12 : 40 ", {"12", " 40 "}},  // the last piece keeps its blanks
        {":", "7:", {"7", ""}},
        {":", "7: ", {"7", " "}},
        {":", ":7", {"7"}},
        {":", "7::8", {"7", "8"}},
        {":", "1:2:", {"1", "2"}},
        {":", "", {}},
        {":", " : : ", {}},
        {":", "12", {"12"}},
        {"#:#", "a.htm#:#Title", {"a.htm", "Title"}},
        {"#:#", "a.htm #:#  Title", {"a.htm", "  Title"}},
        {"#:#", "a.htm#:#", {"a.htm", ""}},
        {"#:#", "a.htm#:", {"a.htm#:"}},  // the separator must fit before the end
        {"~", "Тормоз ~ pages\\b.htm#top", {"Тормоз", " pages\\b.htm#top"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QByteArray(c.separator + QByteArray(" | ") + c.text).toStdString());
        EXPECT_EQ(SplitString(c.separator, c.text), c.pieces);
    }
}

}  // namespace
}  // namespace discbook
