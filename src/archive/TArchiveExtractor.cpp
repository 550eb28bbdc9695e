/*
 * Unpacks an archive into a confined folder, one entry at a time, and reports what was written,
 * what was refused and why the reading ended. Extract reads a header, then hands that entry to
 * ProcessFile once, to skip or to extract, before it reads the next header. Refused entries are
 * noted and the loop goes on. ChooseSubfolder is separate: it only finds a free name and creates
 * nothing.
 */
#include "TArchiveExtractor.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include "TArchiveNames.h"
#include "TConfinedFolder.h"

namespace discbook {

namespace {

// Anything at all of that name: a file, a folder, a link (even one to nothing).
bool taken(const QString& path)
{
    // lstat looks at a link itself; stat would follow it and miss one that leads nowhere.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

}  // namespace

TArchiveExtractor::RReport TArchiveExtractor::Extract(const QString& archivePath, const TConfinedFolder& destination,
                                                      const ROptions& options)
{
    RReport report;
    RReadReport& read = report.read;
    TRarLibrary library;
    read.openResult = library.OpenArchive(archivePath, TRarLibrary::omExtract);
    if (read.openResult != rrSuccess) {
        read.error = library.LastError();
        return report;
    }
    library.SetChangeVolumeCallback(options.changeVolume);
    TConfinedFolder subfolder;
    if (!options.subfolder.isEmpty()) {
        // The archive did open, so openResult stays rrSuccess and a failure here shows in
        // endResult.
        subfolder = destination.child(options.subfolder, &read.error);
        if (!subfolder.isValid()) {
            read.endResult = rrCreate;
            read.lastName = options.subfolder;
            return report;
        }
    }
    const TConfinedFolder& target = subfolder.isValid() ? subfolder : destination;
    const QString only = TArchiveNames::Key(options.onlyEntry);
    for (;;) {
        RRarHeader header;
        const int code = library.ReadHeader(header);
        // The normal end, rrEndArchive, comes this way too and sets endedInHeader, so that flag
        // has to be read together with endResult.
        if (code != rrSuccess) {
            read.endResult = code;
            read.endedInHeader = true;
            break;
        }
        read.lastName = header.fileName;
        // A refused entry has no parts and so an empty dosPath; the stored name still lets it be
        // matched.
        const bool wanted = only.isEmpty() || TArchiveNames::Key(header.dosPath()) == only
            || TArchiveNames::Key(header.fileName) == only;
        report.found = report.found || (wanted && !only.isEmpty());
        int result = rrSuccess;
        if (!wanted)
            result = library.ProcessFile(TRarLibrary::opSkip, nullptr);
        else if (!header.refusal && options.reservedNames.contains(TArchiveNames::Key(header.parts.value(0)))) {
            // A failed skip outranks rrReservedName: rrRead (18) ends the loop, while
            // rrReservedName (33) lets it go on.
            const int skipped = library.ProcessFile(TRarLibrary::opSkip, nullptr);
            result = skipped == rrSuccess ? rrReservedName : skipped;
        } else
            result = library.ProcessFile(TRarLibrary::opExtract, &target);
        if (wanted && result == rrSuccess)
            ++report.written;
        else if (result >= rrRefusedName && result <= rrReservedName)
            read.refused.push_back(RRefusedEntry{header.fileName, result});
        if (options.afterEntry)
            options.afterEntry();
        // Tested after the callback, so afterEntry also runs for the entry that ends the reading.
        if (EndsReading(result)) {
            read.endResult = result;
            break;
        }
    }
    read.error = library.LastError();
    return report;
}

QString TArchiveExtractor::ChooseSubfolder(const QString& destinationFolder, const QString& archiveFileName)
{
    const QDir folder(destinationFolder);
    if (!taken(folder.filePath(archiveFileName)))
        return archiveFileName;
    // A dot in first place starts no extension: "book.rar" becomes "book1.rar", but ".rar" becomes
    // ".rar1".
    const int dot = archiveFileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? archiveFileName.left(dot) : archiveFileName;
    const QString extension = dot > 0 ? archiveFileName.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = stem + QString::number(n) + extension;
        if (!taken(folder.filePath(candidate)))
            return candidate;
    }
}

}  // namespace discbook
