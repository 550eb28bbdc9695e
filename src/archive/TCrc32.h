#pragma once
#include <QtGlobal>
#include <cstddef>

namespace discbook {

// The CRC-32 of RAR and zlib (polynomial 0xEDB88320), continued over a block as zlib's
// crc32() does (start with 0). Unpacking checks every stored file with it, so on processors
// with carry-less multiplication blocks are folded 64 bytes at a time, several times faster
// than the table-driven sum.
class TCrc32 {
public:
    static quint32 Update(quint32 crc, const void* data, size_t size);
};

}  // namespace discbook
