#pragma once
// What every fuzz target shares: the input as bytes, and checks of what a reader promises,
// whose failure libFuzzer reports like a crash (with the input that caused it).
#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace discbook::fuzz {

inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// Stops the run when a promise of the reader does not hold.
inline void check(bool holds, const char* promise)
{
    if (holds)
        return;
    std::fprintf(stderr, "promise broken: %s\n", promise);
    std::abort();
}

}  // namespace discbook::fuzz
