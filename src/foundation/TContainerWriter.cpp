/*
 * Packs a folder tree into one container in four passes: the tree is read into sorted nodes, the
 * nodes are laid out as ranges and entries, the file bytes go packed or raw into a temporary file,
 * and the header and directory block are written out ahead of them. The directory block can only
 * be built after the data pass, which sets the offsets and sizes it holds. Entries point into the
 * node tree, so the tree has to outlive the layout and stay unchanged. A failed step throws
 * WriteError, which becomes a false return in packFolder.
 */
#include "TContainerWriter.h"

#include "ContainerHeader.h"
#include "TCodePage.h"
#include "TPackedContainer.h"
#include "TRegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <deque>
#include <limits>
#include <vector>
#include <zlib.h>

namespace discbook {

namespace {

using H = ContainerHeader;

// A file or folder of the source tree. A folder owns its children by value, so pointers to nodes
// hold only once the tree is finished.
struct SourceNode {
    QByteArray name;  // Windows-1251, normalised
    QString nativePath;
    bool isDir = false;
    std::vector<SourceNode> children;
};

// An entry record in the making. For a folder, offset is the index of its range and both sizes
// stay 0; for a file, offset counts from the start of the data area.
struct OutEntry {
    const SourceNode* node = nullptr;
    qint32 offset = 0;
    qint32 storedSize = 0;
    qint32 unpackedSize = 0;
    qint32 kind = 0;
};

struct Layout {
    std::vector<RangeRecord> ranges;
    std::vector<OutEntry> entries;
};

class WriteError {
public:
    explicit WriteError(QString text) : message(std::move(text)) {}
    QString message;
};

// Compares bytes as unsigned: where char is signed, Cyrillic letters would otherwise sort before
// Latin ones.
bool byteLess(const QByteArray& a, const QByteArray& b)
{
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
}

QByteArray bookName(const QFileInfo& info)
{
    const QString native = info.fileName();
    const QByteArray cp1251 = TCodePage::fromUnicode(native);
    // A name that does not survive the trip to Windows-1251 and back is refused, since the
    // container would hold a different one.
    if (TCodePage::toUnicode(cp1251) != native)
        throw WriteError(QStringLiteral("\"%1\": the name cannot be written in Windows-1251")
                             .arg(info.filePath()));
    if (cp1251.contains('\\'))
        throw WriteError(QStringLiteral("\"%1\": a backslash in a name would split it").arg(info.filePath()));
    // A control character would break every listing that puts one path on a line.
    for (const char c : cp1251)
        if (static_cast<unsigned char>(c) < 0x20)
            throw WriteError(QStringLiteral("\"%1\": a control character in a name").arg(info.filePath()));
    const QByteArray name = TPackedContainer::normalized(cp1251);
    // A name of exactly kNameSize bytes is allowed: its field has no NUL, and the reader then
    // takes the full width.
    if (name.size() > H::kNameSize)
        throw WriteError(QStringLiteral("\"%1\": the name is longer than %2 bytes")
                             .arg(info.filePath())
                             .arg(H::kNameSize));
    return name;
}

// Reads one folder level into node, sorted by the stored names so that the same tree
// always gives the same container. `chain` holds the folders being read, against links
// that lead back up the tree.
void collect(const QString& folder, SourceNode& node, const QString& skipPath, QSet<QString>& chain)
{
    // Pipes and devices are listed too, so that packing refuses them by name rather than
    // leaving them out unsaid.
    const QFileInfoList list = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& info : list) {
        // The output file may lie inside the folder being packed; an earlier container there must
        // not end up in the new one.
        if (info.absoluteFilePath() == skipPath)
            continue;
        SourceNode child;
        child.name = bookName(info);
        child.nativePath = info.absoluteFilePath();
        child.isDir = info.isDir();
        if (child.isDir) {
            // isDir also holds for a link to a folder, so links are followed; the canonical path
            // has them resolved and reveals a loop.
            const QString canonical = info.canonicalFilePath();
            if (chain.contains(canonical))
                throw WriteError(QStringLiteral("\"%1\": the folder contains itself").arg(info.filePath()));
            chain.insert(canonical);
            collect(child.nativePath, child, skipPath, chain);
            // Taken out again on the way up, so only ancestors count: two links side by side to
            // one folder are both packed.
            chain.remove(canonical);
        }
        node.children.push_back(std::move(child));
    }
    std::sort(node.children.begin(), node.children.end(),
              [](const SourceNode& a, const SourceNode& b) { return byteLess(a.name, b.name); });
    // Names that differ on disk can meet after normalising, such as readme.txt and README.TXT.
    // Sorting has put equal names next to each other, so comparing neighbours is enough.
    for (size_t i = 1; i < node.children.size(); ++i) {
        if (node.children[i - 1].name == node.children[i].name)
            throw WriteError(QStringLiteral("\"%1\" and \"%2\" have the same name in the container")
                                 .arg(node.children[i - 1].nativePath, node.children[i].nativePath));
    }
}

// Ranges breadth first from the root (range 0); each folder's entries form one run.
Layout layOut(const SourceNode& root)
{
    Layout layout;
    std::deque<std::pair<const SourceNode*, size_t>> pending;
    layout.ranges.push_back({});
    pending.emplace_back(&root, 0);
    // A root holding folder A (with file X) and file B gives range 0 = entries 0 to 1 (A, B) and
    // range 1 = entry 2 (X), and A's offset is 1.
    while (!pending.empty()) {
        // Copied rather than bound by reference, because pop_front destroys the front element.
        const auto [node, rangeIndex] = pending.front();
        pending.pop_front();
        layout.ranges[rangeIndex].firstEntry = qint32(layout.entries.size());
        layout.ranges[rangeIndex].entryCount = qint32(node->children.size());
        for (const SourceNode& child : node->children) {
            OutEntry e;
            e.node = &child;
            if (child.isDir) {
                e.kind = H::kKindDirectory;
                e.offset = qint32(layout.ranges.size());
                // The range gets its index now, so that the entry can name it; its first entry and
                // count are filled in when the folder leaves the queue.
                layout.ranges.push_back({});
                pending.emplace_back(&child, size_t(e.offset));
            } else {
                e.kind = H::kKindFile;
            }
            layout.entries.push_back(e);
        }
    }
    if (layout.entries.size() > size_t(std::numeric_limits<qint32>::max() / H::kEntryRecordSize))
        throw WriteError(QStringLiteral("too many files for one container"));
    return layout;
}

// The packed form when it is smaller, else the bytes as they are.
QByteArray packIfSmaller(const QByteArray& raw)
{
    if (raw.isEmpty())
        return raw;
    uLongf packedSize = compressBound(uLong(raw.size()));
    QByteArray packed(qsizetype(packedSize), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                             reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 9);
    // An equal size counts as no gain: the reader knows packed bytes only by the two sizes being
    // different, so a packed form as long as the input would be taken for raw.
    if (rc != Z_OK || qsizetype(packedSize) >= raw.size())
        return raw;
    packed.resize(qsizetype(packedSize));
    return packed;
}

void writeData(Layout& layout, QIODevice& data)
{
    qint64 offset = 0;
    for (OutEntry& e : layout.entries) {
        if (e.kind != H::kKindFile)
            continue;
        const RFileRead file = TRegularFile::read(e.node->nativePath);
        if (!file.ok())
            throw WriteError(QStringLiteral("\"%1\": %2").arg(e.node->nativePath, file.error));
        const QByteArray& raw = file.bytes;
        const QByteArray stored = packIfSmaller(raw);
        // Offsets and sizes are 32-bit fields, so the end of each file is tested before its start
        // is stored.
        if (offset + stored.size() > std::numeric_limits<qint32>::max())
            throw WriteError(QStringLiteral("the files do not fit into one container"));
        if (data.write(stored) != stored.size())
            throw WriteError(QStringLiteral("the temporary data file: %1").arg(data.errorString()));
        e.offset = qint32(offset);
        e.storedSize = qint32(stored.size());
        e.unpackedSize = qint32(raw.size());
        offset += stored.size();
    }
}

// Least significant byte first on any machine: 0x01020304 goes out as 04 03 02 01.
void appendLe32(QByteArray& out, qint32 value)
{
    const auto v = quint32(value);
    const char bytes[4] = {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
    out.append(bytes, 4);
}

QByteArray directoryBlock(const Layout& layout)
{
    QByteArray block;
    block.reserve(H::kDirectoryPrologue + qsizetype(layout.ranges.size()) * H::kRangeRecordSize
                  + qsizetype(layout.entries.size()) * H::kEntryRecordSize);
    appendLe32(block, qint32(layout.ranges.size()));
    appendLe32(block, qint32(layout.entries.size()));
    appendLe32(block, 0);  // reserved
    appendLe32(block, 0);  // the root is range 0
    for (const RangeRecord& r : layout.ranges) {
        appendLe32(block, r.firstEntry);
        appendLe32(block, r.entryCount);
    }
    for (const OutEntry& e : layout.entries) {
        QByteArray name = e.node->name;
        // Padded with zeros to the fixed field width; bookName has made sure that the count is not
        // negative.
        name.append(QByteArray(H::kNameSize - name.size(), '\0'));
        block.append(name);
        appendLe32(block, e.offset);
        appendLe32(block, e.storedSize);
        appendLe32(block, e.unpackedSize);
        appendLe32(block, e.kind);
    }
    return block;
}

void writeContainer(const QString& outFile, const QByteArray& block, QIODevice& data)
{
    const QByteArray stored = packIfSmaller(block);
    QByteArray header;
    // The first number is what packing saved, the second the stored size: a block of 1000 bytes
    // packed to 400 gives 600 and 400 before masking, and a saving of 0 marks a raw block.
    appendLe32(header, qint32(quint32(block.size() - stored.size()) ^ H::kMaskA));
    appendLe32(header, qint32(quint32(stored.size()) ^ H::kMaskB));

    QSaveFile out(outFile);
    if (!out.open(QIODevice::WriteOnly))
        throw WriteError(QStringLiteral("\"%1\": %2").arg(outFile, out.errorString()));
    // QSaveFile remembers a failed write and then refuses to commit, so these two results are not
    // tested here.
    out.write(header);
    out.write(stored);
    // writeData has left the position at the end.
    data.seek(0);
    while (!data.atEnd()) {
        const QByteArray chunk = data.read(1 << 20);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            break;
    }
    // Leftover data means that the copy broke off. Throwing without a commit drops the temporary
    // output and keeps whatever held the name.
    if (!data.atEnd() || !out.commit())
        throw WriteError(QStringLiteral("\"%1\": %2").arg(outFile, out.errorString()));
}

}  // namespace

bool TContainerWriter::packFolder(const QString& nativeSourceDir, const QString& outFile, QString* error)
{
    try {
        const QFileInfo source(nativeSourceDir);
        if (!source.isDir())
            throw WriteError(QStringLiteral("\"%1\" is not a folder").arg(nativeSourceDir));
        SourceNode root;
        root.nativePath = source.absoluteFilePath();
        // The source folder starts the chain, so a link inside that leads back to it is caught
        // too.
        QSet<QString> chain{source.canonicalFilePath()};
        collect(root.nativePath, root, QFileInfo(outFile).absoluteFilePath(), chain);

        Layout layout = layOut(root);
        QTemporaryFile data;
        if (!data.open())
            throw WriteError(QStringLiteral("no temporary file: %1").arg(data.errorString()));
        writeData(layout, data);
        writeContainer(outFile, directoryBlock(layout), data);
        return true;
    } catch (const WriteError& e) {
        if (error)
            *error = e.message;
        return false;
    }
}

}  // namespace discbook
