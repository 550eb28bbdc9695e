#pragma once
#include <cstdint>

namespace discbook {

// The two masks that hide the directory sizes in the first eight bytes of a container.
// Reader and writer must agree on them; docs/container-format.md publishes them.
struct ContainerHeader {
    static constexpr std::uint32_t kMaskA = 0x3A7F91C5u;  // header word A: unpacked − stored size
    static constexpr std::uint32_t kMaskB = 0xB6D2E04Fu;  // header word B: stored size
    static constexpr int kHeaderSize = 8;
    static constexpr int kDirectoryPrologue = 16;  // rangeCount, entryCount, reserved, rootRange
    static constexpr int kRangeRecordSize = 8;
    static constexpr int kEntryRecordSize = 80;
    static constexpr int kNameSize = 64;
    static constexpr int kKindFile = 1;
    static constexpr int kKindDirectory = 2;
    static constexpr int kMaxPathLength = 1024;
    static constexpr int kMaxComponentLength = 100;
    static constexpr int kMaxBaseLength = 1023;
};

}  // namespace discbook
