#pragma once
// Builds containers byte by byte for the tests: trees laid out exactly as given (no
// sorting, so duplicates, dot names and odd kinds stay where the test puts them), raw or
// packed directory blocks, and hand-made directory blocks for the damaged cases.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <deque>
#include <utility>
#include <vector>
#include <zlib.h>

#include "ContainerHeader.h"

namespace discbook::fixture {

inline void putLe32(QByteArray& out, qint32 value)
{
    const auto v = quint32(value);
    const char b[4] = {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
    out.append(b, 4);
}

inline void setLe32(QByteArray& out, qsizetype at, qint32 value)
{
    const auto v = quint32(value);
    for (int i = 0; i < 4; ++i)
        out[at + i] = char(v >> (8 * i) & 0xFF);
}

inline qint32 getLe32(const QByteArray& in, qsizetype at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return qint32(v);
}

inline QByteArray zlibPack(const QByteArray& raw, int level = 9)
{
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), level);
    out.resize(qsizetype(size));
    return out;
}

// One node of a tree to lay out. Files carry their content; `pack` stores it as a zlib
// stream, `unpackedSize` (when set) overrides the size written to the entry, `kind`
// (when set) overrides the kind.
struct Node {
    QByteArray name;
    bool isDir = false;
    QByteArray content;
    bool pack = true;
    qint32 unpackedSize = -1;
    qint32 kind = 0;
    std::vector<Node> children;
};

inline Node file(QByteArray name, QByteArray content, bool pack = true)
{
    Node n;
    n.name = std::move(name);
    n.content = std::move(content);
    n.pack = pack;
    return n;
}

inline Node dir(QByteArray name, std::vector<Node> children)
{
    Node n;
    n.name = std::move(name);
    n.isDir = true;
    n.children = std::move(children);
    return n;
}

struct RawEntry {
    QByteArray name;
    qint32 offset = 0;
    qint32 storedSize = 0;
    qint32 unpackedSize = 0;
    qint32 kind = ContainerHeader::kKindFile;
};

// A directory block from explicit tables.
inline QByteArray directoryBlock(const std::vector<std::pair<qint32, qint32>>& ranges,
                                 const std::vector<RawEntry>& entries, qint32 rootRange = 0)
{
    QByteArray block;
    putLe32(block, qint32(ranges.size()));
    putLe32(block, qint32(entries.size()));
    putLe32(block, 0x5EED);
    putLe32(block, rootRange);
    for (const auto& r : ranges) {
        putLe32(block, r.first);
        putLe32(block, r.second);
    }
    for (const RawEntry& e : entries) {
        QByteArray name = e.name.left(ContainerHeader::kNameSize);
        name.append(QByteArray(ContainerHeader::kNameSize - name.size(), '\0'));
        block.append(name);
        putLe32(block, e.offset);
        putLe32(block, e.storedSize);
        putLe32(block, e.unpackedSize);
        putLe32(block, e.kind);
    }
    return block;
}

// Header, directory block (packed or raw) and data area.
inline QByteArray assemble(const QByteArray& block, bool packDirectory, const QByteArray& data)
{
    const QByteArray stored = packDirectory ? zlibPack(block) : block;
    QByteArray out;
    putLe32(out, qint32(quint32(block.size() - stored.size()) ^ ContainerHeader::kMaskA));
    putLe32(out, qint32(quint32(stored.size()) ^ ContainerHeader::kMaskB));
    out.append(stored);
    out.append(data);
    return out;
}

struct Tables {
    std::vector<std::pair<qint32, qint32>> ranges;
    std::vector<RawEntry> entries;
    QByteArray data;
};

// Ranges breadth first from range 0 (the root), entries in the order given.
inline Tables layOut(const std::vector<Node>& rootChildren)
{
    Tables t;
    std::deque<std::pair<const std::vector<Node>*, size_t>> pending;
    t.ranges.emplace_back(0, 0);
    pending.emplace_back(&rootChildren, 0);
    while (!pending.empty()) {
        auto [children, range] = pending.front();
        pending.pop_front();
        t.ranges[range] = {qint32(t.entries.size()), qint32(children->size())};
        for (const Node& n : *children) {
            RawEntry e;
            e.name = n.name;
            if (n.isDir) {
                e.kind = ContainerHeader::kKindDirectory;
                e.offset = qint32(t.ranges.size());
                t.ranges.emplace_back(0, 0);
                pending.emplace_back(&n.children, size_t(e.offset));
            } else {
                const QByteArray stored = n.pack ? zlibPack(n.content) : n.content;
                e.offset = qint32(t.data.size());
                e.storedSize = qint32(stored.size());
                e.unpackedSize = n.unpackedSize >= 0 ? n.unpackedSize : qint32(n.content.size());
                t.data.append(stored);
            }
            if (n.kind != 0)
                e.kind = n.kind;
            t.entries.push_back(e);
        }
    }
    return t;
}

inline QByteArray build(const std::vector<Node>& rootChildren, bool packDirectory = true)
{
    const Tables t = layOut(rootChildren);
    return assemble(directoryBlock(t.ranges, t.entries), packDirectory, t.data);
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace discbook::fixture
