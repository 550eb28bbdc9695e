#include <gtest/gtest.h>

#include <vector>

#include "StringUtils.h"
#include "TIndexLineSplitter.h"
#include "foundation/TComprStream.h"

namespace discbook {
namespace {

std::vector<QByteArray> wholeRead(const QByteArray& bytes)
{
    TComprStream stream;
    stream.setBytes(bytes);
    std::vector<QByteArray> lines;
    QByteArray line;
    bool more = true;
    while (more) {
        more = ReadStreamLine(stream, line);
        lines.push_back(line);
    }
    return lines;
}

// The lines the splitter gives when the bytes come in parts of partSize bytes, up to stopAt
// lines (the reading is stopped there).
std::vector<QByteArray> partRead(const QByteArray& bytes, int partSize, size_t stopAt = size_t(-1))
{
    std::vector<QByteArray> lines;
    TIndexLineSplitter splitter([&](QByteArrayView line) {
        lines.push_back(line.toByteArray());
        return lines.size() < stopAt;
    });
    bool going = true;
    for (qsizetype at = 0; going && at < bytes.size(); at += partSize)
        going = splitter.Feed(bytes.constData() + at, qMin<qsizetype>(partSize, bytes.size() - at));
    splitter.Finish();
    return lines;
}

// Lines that straddle parts, LF bytes at a part's start or end, CR at a part's end: every
// cut gives the lines a whole read gives.
TEST(TIndexLineSplitter, AnyCutIntoPartsGivesTheLinesOfAWholeRead)
{
    const QByteArray cases[] = {
        "alpha\r\nbeta\r\ngamma",
        "alpha\r\nbeta\r\n",
        "a\nb\nc",
        "\r\r\n\n\r",
        "",
        "x\n\r\ny\r\n\r\nlonger line with\nan LF inside\r\n",
        "\n\nlead\r\n",
    };
    for (const QByteArray& bytes : cases) {
        const std::vector<QByteArray> expected = wholeRead(bytes);
        for (int partSize = 1; partSize <= qMax<qsizetype>(1, bytes.size()); ++partSize) {
            SCOPED_TRACE(bytes.toStdString() + " in parts of " + std::to_string(partSize));
            EXPECT_EQ(partRead(bytes, partSize), expected);
        }
    }
}

TEST(TIndexLineSplitter, AStopEndsTheReadingWithoutALastLine)
{
    const QByteArray bytes = "one\r\ntwo\r\nthree\r\nfour";
    for (int partSize : {1, 3, 100}) {
        SCOPED_TRACE(partSize);
        EXPECT_EQ(partRead(bytes, partSize, 2), (std::vector<QByteArray>{"one", "two"}));
    }
}

}  // namespace
}  // namespace discbook
