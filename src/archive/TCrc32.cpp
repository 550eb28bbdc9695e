#include "TCrc32.h"

#include <zlib.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define DISCBOOK_CRC_FOLDING 1
#endif

namespace discbook {

namespace {

quint32 tableUpdate(quint32 crc, const unsigned char* data, size_t size)
{
    return quint32(crc32_z(crc, data, size));
}

#ifdef DISCBOOK_CRC_FOLDING

// Folding multiplies 128 bits of the running remainder by x^k mod P, with k reaching
// 512 bits ahead (four lanes) or 128 bits ahead (one lane); the constants are those
// powers for the bit-reflected polynomial. What is left after folding is summed by the
// table, so no reduction step is needed here.
const long long kFour[2] = {0x154442bd4LL, 0x1c6e41596LL};
const long long kOne[2] = {0x1751997d0LL, 0x0ccaa009eLL};

__attribute__((target("pclmul,sse2"))) inline __m128i fold(__m128i x, __m128i k, __m128i next)
{
    const __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
    const __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__attribute__((target("pclmul,sse2"))) quint32 foldingUpdate(quint32 crc, const unsigned char* p, size_t size)
{
    auto load = [](const unsigned char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
    const __m128i four = _mm_set_epi64x(kFour[1], kFour[0]);
    const __m128i one = _mm_set_epi64x(kOne[1], kOne[0]);
    // The register (zlib keeps it inverted) enters as the first data bytes' own xor.
    __m128i x0 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(int(~crc)));
    __m128i x1 = load(p + 16), x2 = load(p + 32), x3 = load(p + 48);
    p += 64;
    size -= 64;
    for (; size >= 64; p += 64, size -= 64) {
        x0 = fold(x0, four, load(p));
        x1 = fold(x1, four, load(p + 16));
        x2 = fold(x2, four, load(p + 32));
        x3 = fold(x3, four, load(p + 48));
    }
    __m128i x = fold(fold(fold(x0, one, x1), one, x2), one, x3);
    for (; size >= 16; p += 16, size -= 16)
        x = fold(x, one, load(p));
    unsigned char rest[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), x);
    // The folded remainder is summed from a zero register: zlib's start value for that is ~0.
    return tableUpdate(tableUpdate(0xFFFFFFFFu, rest, sizeof rest), p, size);
}

bool canFold()
{
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
    return supported;
}

#endif

}  // namespace

quint32 TCrc32::Update(quint32 crc, const void* data, size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
#ifdef DISCBOOK_CRC_FOLDING
    if (size >= 64 && canFold())
        return foldingUpdate(crc, bytes, size);
#endif
    return tableUpdate(crc, bytes, size);
}

}  // namespace discbook
