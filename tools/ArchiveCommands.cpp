/*
 * Lists and unpacks RAR archives for the command line. Both commands parse their arguments, give
 * the archive's absolute path to the reader and gather its complaints in one list. Only at the end
 * does that list become a single EToolError, so one bad entry does not hide the others.
 */
#include "ArchiveCommands.h"

#include <QFileInfo>

#include "ToolCommand.h"
#include "archive/TArchiveExtractor.h"
#include "archive/TArchiveListing.h"
#include "archive/TArchiveMessages.h"
#include "foundation/TConfinedFolder.h"

namespace discbook {

namespace {

// The reader asks for a missing volume in its message dialog; here the question becomes
// one of the messages, and the reading stops as it does there.
TRarLibrary::TChangeVolume collectMissingVolumes(QStringList& messages)
{
    // The list is captured by reference and must outlive the read or extraction that uses this
    // callback.
    return [&messages](const QString& volume, int) {
        messages.append(TArchiveMessages::MissingVolume(volume));
        return 0;
    };
}

QString absoluteArchive(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

void failWith(const QStringList& messages)
{
    // An empty list means success; otherwise all messages are joined into one error.
    if (!messages.isEmpty())
        throw EToolError(messages.join(QStringLiteral("; ")));
}

}  // namespace

int RunRarListCommand(const QStringList& args)
{
    const RToolArgs parsed = RToolArgs::parse(args);
    parsed.expectCount(1, "rar-list");
    const QString archive = absoluteArchive(parsed.positional[0]);
    QStringList messages;
    const TArchiveListing::RRead read = TArchiveListing::Read(archive, collectMissingVolumes(messages));
    QByteArray out;
    for (const RRarHeader& header : read.headers) {
        // A folder gets an empty size but keeps its tab, so each line has four columns.
        const QString size = header.isFolder() ? QString() : TArchiveListing::FormatSize(header.unpackedSize);
        // The four values go into one arg() call, which replaces them in a single pass; a name
        // containing "%2" is left as it is.
        out += QStringLiteral("%1\t%2\t%3\t%4\n")
                   .arg(header.dosPath(), header.isFolder() ? QStringLiteral("folder") : QStringLiteral("file"), size,
                        TArchiveListing::FormatTime(header.fileTime))
                   .toUtf8();
    }
    // The entries are written before failWith can throw, so a damaged archive still lists what was
    // read.
    WriteStandardOutput(out);
    messages += TArchiveMessages::ForReport(read.report, archive);
    for (const RRefusedEntry& entry : read.leftOut)
        messages.append(QStringLiteral("left out %1: %2").arg(entry.name, TArchiveMessages::RefusalReason(entry.reason)));
    failWith(messages);
    return 0;
}

int RunRarExtractCommand(const QStringList& args)
{
    const RToolArgs parsed = RToolArgs::parse(args);
    if (parsed.positional.size() != 2 && parsed.positional.size() != 3)
        throw EToolError(QStringLiteral("rar-extract takes ARCHIVE OUT_DIR [ENTRY] (see discbook-tool rar-extract --help)"));
    const QString archive = absoluteArchive(parsed.positional[0]);
    QString error;
    // The output folder is opened first, so an unusable one stops the command before anything is
    // unpacked.
    const TConfinedFolder root = TConfinedFolder::openRoot(parsed.positional[1], &error);
    if (!root.isValid())
        throw EToolError(error);
    QStringList messages;
    TArchiveExtractor::ROptions options;
    // Without a third argument value() gives an empty string, which selects the whole archive.
    options.onlyEntry = parsed.positional.value(2);
    options.changeVolume = collectMissingVolumes(messages);
    const TArchiveExtractor::RReport report = TArchiveExtractor::Extract(archive, root, options);
    messages += TArchiveMessages::ForReport(report.read, archive);
    // An archive that did not open has no found entry either, so the message is limited to those
    // that did.
    if (!options.onlyEntry.isEmpty() && report.read.openResult == rrSuccess && !report.found)
        messages.append(QStringLiteral("no entry %1 in %2").arg(options.onlyEntry, archive));
    failWith(messages);
    return 0;
}

}  // namespace discbook
