#include "TCrc32.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <random>
#include <zlib.h>

namespace discbook {
namespace {

// The folded sum must be zlib's for every length (the table takes what folding leaves),
// any alignment, and when a stream is summed in pieces.
TEST(TCrc32Test, AgreesWithZlibForEveryLengthAlignmentAndSplit)
{
    std::mt19937 random(7);
    QByteArray bytes(300000, '\0');
    for (char& c : bytes)
        c = char(random());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (size_t size = 0; size < 700; ++size)
        for (size_t offset : {0, 1, 7, 13}) {
            ASSERT_EQ(TCrc32::Update(0, data + offset, size), quint32(crc32_z(0, data + offset, size)))
                << size << " at " << offset;
        }
    const quint32 whole = quint32(crc32_z(0, data, size_t(bytes.size())));
    for (size_t split : {size_t(1), size_t(63), size_t(64), size_t(1000), size_t(299999)})
        EXPECT_EQ(TCrc32::Update(TCrc32::Update(0, data, split), data + split, size_t(bytes.size()) - split), whole) << split;
}

}  // namespace
}  // namespace discbook
