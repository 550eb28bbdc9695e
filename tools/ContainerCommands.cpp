#include "ContainerCommands.h"

#include <QFileInfo>
#include <QSet>

#include <vector>

#include "TConfinedFolder.h"
#include "ToolCommand.h"
#include "foundation/ResourceStreams.h"
#include "foundation/TCodePage.h"
#include "foundation/TComprStream.h"
#include "foundation/TContainerWriter.h"
#include "foundation/TPackedContainer.h"

namespace discbook {

namespace {

// Opens the process-wide container, so that the book's own lookup and listing
// operations answer for it. A damaged file throws EContainerError with its own message.
void openContainerFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw EToolError(QStringLiteral("no such file: %1").arg(path));
    if (!info.isFile())
        throw EToolError(QStringLiteral("not a file: %1").arg(path));
    if (!info.isReadable() || !Container().open(path))
        throw EToolError(QStringLiteral("cannot read %1").arg(path));
}

// Writes the file entries of a container below a confined folder, walking the directory
// the way the listing does (table order, dot-names left out). What a hostile or damaged
// directory could do wrong is skipped and counted instead of followed: unsafe names, a
// second entry of one name (lookups never reach it), range indexes out of the tables,
// a range reached twice (cycles and shared subtrees), paths over the listing limit,
// entries of unknown kind.
class TUnpacker {
public:
    explicit TUnpacker(const TPackedContainer& container)
        : m_container(container), m_rangeWalked(size_t(container.rangeCount()), false)
    {
    }

    // Writes the whole tree below root.
    void unpackTree(const TConfinedFolder& root);

    int written() const { return m_written; }
    int skippedCount() const { return m_skippedCount; }
    const QString& firstSkipped() const { return m_firstSkipped; }

private:
    bool claimRange(int range, const QByteArray& path);
    void unpackRange(int range, const TConfinedFolder& folder, const QByteArray& path);
    void unpackEntry(const EntryRecord& entry, int index, const TConfinedFolder& folder, const QByteArray& path);
    void skip(const QByteArray& path, const QString& reason);

    const TPackedContainer& m_container;
    std::vector<bool> m_rangeWalked;
    int m_written = 0;
    int m_skippedCount = 0;
    QString m_firstSkipped;
};

void TUnpacker::skip(const QByteArray& path, const QString& reason)
{
    if (m_skippedCount++ == 0)
        m_firstSkipped = QStringLiteral("%1 (%2)").arg(TCodePage::toUnicode(path), reason);
}

void TUnpacker::unpackTree(const TConfinedFolder& root)
{
    if (claimRange(m_container.rootRange(), QByteArray()))
        unpackRange(m_container.rootRange(), root, QByteArray());
}

// True the first time a range is asked for; a range reached again (a cycle, or a subtree
// shared between folders) or one outside the table is skipped.
bool TUnpacker::claimRange(int range, const QByteArray& path)
{
    if (range < 0 || range >= m_container.rangeCount()) {
        skip(path, QStringLiteral("folder record out of range"));
        return false;
    }
    if (m_rangeWalked[size_t(range)]) {
        skip(path, QStringLiteral("folder listed twice"));
        return false;
    }
    m_rangeWalked[size_t(range)] = true;
    return true;
}

void TUnpacker::unpackRange(int range, const TConfinedFolder& folder, const QByteArray& path)
{
    const RangeRecord& record = m_container.range(range);
    const qint64 first = record.firstEntry;
    const qint64 end = first + qMax<qint64>(record.entryCount, 0);
    if (first < 0 || end > m_container.entryCount()) {
        skip(path, QStringLiteral("entries out of range"));
        return;
    }
    QSet<QByteArray> seen;
    for (qint64 index = first; index < end; ++index) {
        const EntryRecord& entry = m_container.entry(int(index));
        if (entry.name.isEmpty() || entry.name.startsWith('.'))
            continue;  // left out of the listing, so left out here too
        const QByteArray entryPath = path + entry.name;
        if (seen.contains(entry.name)) {
            skip(entryPath, QStringLiteral("duplicate name"));
            continue;
        }
        seen.insert(entry.name);
        unpackEntry(entry, int(index), folder, entryPath);
    }
}

void TUnpacker::unpackEntry(const EntryRecord& entry, int index, const TConfinedFolder& folder, const QByteArray& path)
{
    const QString name = TCodePage::toUnicode(entry.name);
    if (!TConfinedFolder::isSafeName(name)) {
        skip(path, QStringLiteral("unsafe name"));
        return;
    }
    QString error;
    if (entry.kind == ContainerHeader::kKindDirectory) {
        // The listing's limit: a folder path, its backslash included, under 1024 bytes.
        if (path.size() + 1 >= ContainerHeader::kMaxPathLength) {
            skip(path.left(ContainerHeader::kMaxPathLength), QStringLiteral("path too long"));
            return;
        }
        if (!claimRange(entry.offset, path))
            return;
        const TConfinedFolder child = folder.child(name, &error);
        if (!child.isValid()) {
            skip(path, error);
            return;
        }
        unpackRange(entry.offset, child, path + '\\');
        return;
    }
    if (entry.kind != ContainerHeader::kKindFile) {
        skip(path, QStringLiteral("unknown entry kind %1").arg(entry.kind));
        return;
    }
    if (path.size() > ContainerHeader::kMaxPathLength) {
        skip(path.left(ContainerHeader::kMaxPathLength), QStringLiteral("path too long"));
        return;
    }
    TComprStream stream;
    m_container.readEntry(index, stream);  // a damaged entry throws and ends the unpack
    if (!folder.writeFile(name, stream.bytes(), &error))
        throw EToolError(QStringLiteral("%1: %2").arg(TCodePage::toUnicode(path), error));
    ++m_written;
}

}  // namespace

int RunPackCommand(const QStringList& args)
{
    const RToolArgs parsed = RToolArgs::parse(args);
    parsed.expectCount(2, "pack");
    const QString& source = parsed.positional[0];
    const QString& output = parsed.positional[1];
    if (!QFileInfo(source).isDir())
        throw EToolError(QStringLiteral("not a folder: %1").arg(source));
    QString error;
    if (!TContainerWriter::packFolder(source, output, &error))
        throw EToolError(error.isEmpty() ? QStringLiteral("cannot pack %1").arg(source) : error);
    return 0;
}

int RunListCommand(const QStringList& args)
{
    const RToolArgs parsed = RToolArgs::parse(args);
    parsed.expectCount(1, "list");
    openContainerFile(parsed.positional[0]);
    QByteArray out;
    for (const QByteArray& path : ListContainerFiles())
        out += TCodePage::toUnicode(path).toUtf8() + '\n';
    WriteStandardOutput(out);
    return 0;
}

int RunCatCommand(const QStringList& args)
{
    const QString baseOption = QStringLiteral("--base");
    const RToolArgs parsed = RToolArgs::parse(args, {baseOption});
    parsed.expectCount(2, "cat");
    const QString& path = parsed.positional[1];
    openContainerFile(parsed.positional[0]);
    if (parsed.values.contains(baseOption))
        SetContainerBase(BookTextFromArgument(parsed.values.value(baseOption)));
    const int index = FindContainerFile(BookTextFromArgument(path));
    if (index < 0)
        throw EToolError(QStringLiteral("not found: %1").arg(path));
    TComprStream stream;
    ReadContainerEntry(index, stream);
    WriteStandardOutput(stream.bytes());
    return 0;
}

int RunUnpackCommand(const QStringList& args)
{
    const RToolArgs parsed = RToolArgs::parse(args);
    parsed.expectCount(2, "unpack");
    openContainerFile(parsed.positional[0]);
    QString error;
    const TConfinedFolder root = TConfinedFolder::openRoot(parsed.positional[1], &error);
    if (!root.isValid())
        throw EToolError(error);
    TUnpacker unpacker(Container());
    unpacker.unpackTree(root);
    if (unpacker.skippedCount() > 0) {
        throw EToolError(QStringLiteral("unpack: %1 files written, %2 entries skipped, first: %3")
                             .arg(unpacker.written())
                             .arg(unpacker.skippedCount())
                             .arg(unpacker.firstSkipped()));
    }
    return 0;
}

}  // namespace discbook
