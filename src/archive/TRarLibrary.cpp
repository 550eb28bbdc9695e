/*
 * Lists and unpacks RAR archives, also those split over volumes, through libarchive. Opening finds
 * the chain of volumes, hands its files to libarchive and reads the first entry's header ahead;
 * after that the caller alternates between reading a header and processing that entry. The headers
 * found by the separate scan are joined into one list and matched to libarchive's entries by
 * position, which adds checksums and the encrypted and solid flags. One state object holds the
 * reader, that list and the current entry. Entries that must not be written carry a refusal code,
 * and their data is skipped.
 */
#include "TRarLibrary.h"

#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <ctime>
#include <vector>

#include "TArchiveNames.h"
#include "TCrc32.h"
#include "TConfinedFolder.h"
#include "TRarVolumes.h"

namespace discbook {

namespace {

const size_t kReadBlock = 256 * 1024;

// What the header walk knows of one entry of the whole chain of volumes.
struct RScannedEntry {
    qint64 unpackedSize = 0;
    bool complete = false;  // its last part was seen
    bool hasCrc = false;
    quint32 crc = 0;
    bool encrypted = false;
    bool solid = false;
};

// Joins the parts of files split over volumes into one entry each, in archive order.
std::vector<RScannedEntry> scannedEntries(const TRarVolumes::RChain& chain)
{
    std::vector<RScannedEntry> entries;
    for (const TRarHeaderScan::RScan& scan : chain.scans) {
        for (const TRarHeaderScan::RPart& part : scan.parts) {
            // A part that continues a file updates the entry its first part made. A chain that
            // begins in the middle of a file has no such entry yet, so that part starts one too.
            if (!part.splitBefore || entries.empty()) {
                entries.push_back(RScannedEntry());
                entries.back().unpackedSize = part.unpackedSize;
                entries.back().encrypted = part.encrypted;
                entries.back().solid = part.solid;
            }
            RScannedEntry& entry = entries.back();
            entry.complete = !part.splitAfter;
            // Only the last part's checksum covers the whole file, so a file whose last part was
            // not found has none to compare.
            entry.hasCrc = part.hasCrc && entry.complete;
            entry.crc = part.crc;
        }
    }
    return entries;
}

int failureCode(archive* a)
{
    switch (archive_errno(a)) {
    case ENOMEM:
        return rrNoMemory;
    case EIO:
    case ENXIO:
    case EACCES:
    case EBADF:
        return rrRead;
    default:
        return rrBadData;
    }
}

QString entryName(archive_entry* entry)
{
    if (const char* utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char* local = archive_entry_pathname(entry))
        return QString::fromLocal8Bit(local);
    return QString();
}

EEntryKind entryKind(archive_entry* entry)
{
    // Tested first, since a hard link can also carry the type of a regular file and would then
    // pass as one.
    if (archive_entry_hardlink(entry))
        return EEntryKind::Link;
    switch (archive_entry_filetype(entry)) {
    case AE_IFREG:
        return EEntryKind::File;
    case AE_IFDIR:
        return EEntryKind::Folder;
    case AE_IFLNK:
        return EEntryKind::Link;
    default:
        return EEntryKind::Other;
    }
}

}  // namespace

struct TRarLibrary::TState {
    archive* reader = nullptr;
    TRarVolumes::RChain chain;
    std::vector<RScannedEntry> scanned;
    // Also the index into scanned, so it must grow by one for each entry libarchive returns; -1
    // means none yet.
    int ordinal = -1;           // index of the entry just read
    bool pending = false;       // the first header was read by the open
    int pendingResult = 0;
    archive_entry* entry = nullptr;
    RRarHeader header;
    bool volumeAsked = false;
    TChangeVolume changeVolume;
    QString lastError;

    // Null when the scan stopped early and knows fewer entries than libarchive returns, so callers
    // must test for it.
    const RScannedEntry* scannedEntry() const
    {
        return ordinal >= 0 && size_t(ordinal) < scanned.size() ? &scanned[size_t(ordinal)] : nullptr;
    }

    void remember(const char* what)
    {
        const char* text = reader ? archive_error_string(reader) : nullptr;
        lastError = QString::fromUtf8(text ? text : what);
    }

    // The volume after the last one found is missing: the callback hears of it once, and
    // the reading ends there whatever it answers, as there is nothing to go on with.
    int askForVolume()
    {
        // The first call gives rrOpen and names the missing volume, a later one gives
        // rrEndArchive, so a caller that goes on reading comes to an end.
        if (volumeAsked || chain.missing.isEmpty())
            return rrEndArchive;
        volumeAsked = true;
        lastError = QStringLiteral("missing volume %1").arg(chain.missing);
        if (changeVolume)
            changeVolume(chain.missing, vmAsk);
        return rrOpen;
    }

    // The reading failed; why, in the reader's codes.
    int headerFailure()
    {
        remember("cannot read the next header");
        // Only before the first entry is this taken to mean that the headers themselves are
        // encrypted; later it may just come from an encrypted file.
        if (archive_read_has_encrypted_entries(reader) == 1 && ordinal < 0)
            return rrEncryptedArchive;
        const TRarHeaderScan::RScan& first = chain.scans.first();
        const size_t next = size_t(ordinal + 1);
        const bool solidNext = next < scanned.size() && scanned[next].solid;
        if (first.format == TRarHeaderScan::EFormat::Rar4 && (first.solid || solidNext))
            return rrSolidArchive;
        return failureCode(reader);
    }

    // A data failure of an entry that runs on into the missing volume is that volume's.
    int dataFailure()
    {
        remember("cannot read the data");
        const RScannedEntry* known = scannedEntry();
        if (known && !known->complete && !chain.missing.isEmpty())
            return askForVolume();
        return failureCode(reader);
    }

    void fillHeader(RRarHeader& out)
    {
        out = RRarHeader();
        out.fileName = entryName(entry);
        out.fileName.replace(QLatin1Char('/'), QLatin1Char('\\'));
        out.kind = entryKind(entry);
        out.unpackedSize = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        if (archive_entry_mtime_is_set(entry)) {
            out.modified = archive_entry_mtime(entry);
            out.fileTime = DosTimeOf(out.modified);
        }
        const RScannedEntry* known = scannedEntry();
        out.encrypted = archive_entry_is_data_encrypted(entry) || (known && known->encrypted);
        out.executable = (archive_entry_perm(entry) & 0100) != 0;
        const TArchiveNames::RSplit split = TArchiveNames::Split(out.fileName);
        out.parts = split.parts;
        out.refusal = split.refusal;
        // The first reason found stays: the name's, then the kind, then encryption. A refused
        // entry loses its parts, so no path is left to write to.
        if (!out.refusal && out.kind != EEntryKind::File && out.kind != EEntryKind::Folder)
            out.refusal = rrRefusedKind;
        if (!out.refusal && out.encrypted && out.kind == EEntryKind::File)
            out.refusal = rrEncryptedEntry;
        if (out.refusal)
            out.parts.clear();
    }

    int skip()
    {
        if (archive_read_data_skip(reader) != ARCHIVE_OK)
            return dataFailure();
        return rrSuccess;
    }

    // Makes the folders parts[0, count) below root (count at least 1); out is the last.
    bool folders(const TConfinedFolder& root, int count, TConfinedFolder& out)
    {
        QString error;
        // Each folder is made through the one above it, not from a joined path.
        out = root.child(header.parts.at(0), &error);
        for (int i = 1; out.isValid() && i < count; ++i)
            out = out.child(header.parts.at(i), &error);
        if (!out.isValid())
            lastError = error;
        return out.isValid();
    }

    int writeFile(const TConfinedFolder& root)
    {
        QString error;
        // For the parts a, b and c.txt the depth is 2: a and b are made as folders, and the file
        // is created in b. A single part goes straight into root.
        const int depth = int(header.parts.size()) - 1;
        TConfinedFolder parentHolder;
        const TConfinedFolder* parent = &root;
        if (depth > 0) {
            if (!folders(root, depth, parentHolder))
                return rrCreate;
            parent = &parentHolder;
        }
        TConfinedFile file = parent->createFile(header.parts.last(), &error, header.executable ? 0777 : 0666);
        if (!file.isValid()) {
            lastError = error;
            return rrCreate;
        }
        const int result = copyData(file);
        if (result != rrSuccess)
            return result;  // the file goes with its holder
        if (header.modified)
            file.setModificationTime(header.modified);
        if (!file.commit(&error)) {
            lastError = error;
            return rrClose;
        }
        return rrSuccess;
    }

    int copyData(TConfinedFile& file)
    {
        QString error;
        quint32 crc = 0;
        qint64 written = 0;
        // Both the blocks and the filled holes pass through here, so the checksum and the count
        // cover the same bytes as the file.
        auto put = [&](const char* data, qint64 size) {
            crc = TCrc32::Update(crc, data, size_t(size));
            written += size;
            return file.write(data, size, &error);
        };
        for (;;) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            const int r = archive_read_data_block(reader, &block, &size, &offset);
            if (r == ARCHIVE_EOF)
                break;
            if (r < ARCHIVE_WARN)
                return dataFailure();
            // A gap before a block is a hole of zero bytes.
            while (offset > written) {
                static const QByteArray zeros(64 * 1024, '\0');
                // With 100 bytes written and a block at 70000, the gap of 69900 is filled by 65536
                // and then 4364 zeros.
                if (!put(zeros.constData(), qMin<qint64>(offset - written, zeros.size())))
                    return writeFailure(error);
            }
            if (!put(static_cast<const char*>(block), qint64(size)))
                return writeFailure(error);
        }
        const RScannedEntry* known = scannedEntry();
        // Compared only when the scan gave a checksum and the same length as was written. An
        // encrypted file never comes this far, as its header is refused.
        if (known && known->hasCrc && known->unpackedSize == written && crc != known->crc) {
            lastError = QStringLiteral("checksum error");
            return rrBadData;
        }
        return rrSuccess;
    }

    int writeFailure(const QString& error)
    {
        lastError = error;
        return rrWrite;
    }
};

TRarLibrary::TRarLibrary() : m(std::make_unique<TState>()) {}

TRarLibrary::~TRarLibrary()
{
    CloseArchive();
}

void TRarLibrary::SetChangeVolumeCallback(TChangeVolume callback)
{
    m->changeVolume = std::move(callback);
}

QString TRarLibrary::LastError() const
{
    return m->lastError;
}

int TRarLibrary::OpenArchive(const QString& archivePath, OpenMode mode)
{
    Q_UNUSED(mode);  // listing and extracting read alike
    CloseArchive();
    const QFileInfo info(archivePath);
    if (!info.isFile() || !info.isReadable()) {
        m->lastError = QStringLiteral("cannot open %1").arg(archivePath);
        return rrOpen;
    }
    m->chain = TRarVolumes::Find(info.absoluteFilePath());
    m->scanned = scannedEntries(m->chain);
    m->reader = archive_read_new();
    if (!m->reader)
        return rrNoMemory;
    // Only the two RAR formats are registered, so a file of another format fails to open instead
    // of being listed.
    archive_read_support_format_rar(m->reader);
    archive_read_support_format_rar5(m->reader);
    // Names without a Unicode form are in the OEM code page of Russian systems.
    archive_read_set_format_option(m->reader, "rar", "hdrcharset", "CP866");

    std::vector<QByteArray> encoded;
    for (const QString& file : m->chain.files)
        encoded.push_back(QFile::encodeName(file));
    // These pointers lead into encoded, which must stay unchanged until the open returns; the list
    // ends with a null, as libarchive expects.
    std::vector<const char*> names;
    for (const QByteArray& name : encoded)
        names.push_back(name.constData());
    names.push_back(nullptr);
    if (archive_read_open_filenames(m->reader, names.data(), kReadBlock) != ARCHIVE_OK) {
        m->remember("cannot open");
        const int code = archive_errno(m->reader) == ENOMEM ? rrNoMemory
            : m->chain.scans.first().format == TRarHeaderScan::EFormat::None ? rrBadArchive
                                                                             : rrBadData;
        CloseArchive();
        return code;
    }
    // The archive's own header is read with the first entry; a broken or encrypted one
    // fails the open, as an archive that cannot be listed at all.
    const int first = archive_read_next_header(m->reader, &m->entry);
    // An archive without entries gives ARCHIVE_EOF, which is above ARCHIVE_WARN, so the open
    // succeeds and the first ReadHeader deals with the end.
    if (first < ARCHIVE_WARN) {
        const int code = m->headerFailure();
        CloseArchive();
        return code == rrEncryptedArchive ? rrEncryptedArchive : (code == rrNoMemory ? rrNoMemory : rrBadData);
    }
    m->pending = true;
    m->pendingResult = first;
    return rrSuccess;
}

void TRarLibrary::CloseArchive()
{
    if (m->reader)
        archive_read_free(m->reader);
    // The callback belongs to the library object rather than to one archive, so it is carried over
    // the reset; OpenArchive closes first and would lose it otherwise.
    TChangeVolume callback = std::move(m->changeVolume);
    *m = TState();
    m->changeVolume = std::move(callback);
}

int TRarLibrary::ReadHeader(RRarHeader& header)
{
    if (!m->reader)
        return rrBadArchive;
    // The header read by the open is handed out once; later calls ask libarchive for the next one.
    int r = m->pendingResult;
    if (m->pending)
        m->pending = false;
    else
        r = archive_read_next_header(m->reader, &m->entry);
    if (r == ARCHIVE_EOF) {
        // With no entry, ProcessFile answers rrBadArchive instead of working on the previous
        // header.
        m->entry = nullptr;
        return m->askForVolume();
    }
    if (r < ARCHIVE_WARN) {
        m->entry = nullptr;
        return m->headerFailure();
    }
    ++m->ordinal;
    m->fillHeader(m->header);
    header = m->header;
    return rrSuccess;
}

int TRarLibrary::ProcessFile(Operation operation, const TConfinedFolder* destination)
{
    if (!m->reader || !m->entry)
        return rrBadArchive;
    if (operation == opSkip || !destination)
        return m->skip();
    // The data is still skipped, so that reading can go on; a failure to skip outranks the refusal
    // code.
    if (m->header.refusal) {
        const int skipped = m->skip();
        return skipped == rrSuccess ? m->header.refusal : skipped;
    }
    if (m->header.isFolder()) {
        TConfinedFolder folder;
        return m->folders(*destination, int(m->header.parts.size()), folder) ? m->skip() : rrCreate;
    }
    return m->writeFile(*destination);
}

quint32 TRarLibrary::DosTimeOf(qint64 secondsSinceEpoch)
{
    const time_t moment = time_t(secondsSinceEpoch);
    struct tm local {};
    // Seven bits hold the years since 1980, so 1980 to 2107 fit (2107 - 1980 = 127); other times
    // give 0.
    if (!localtime_r(&moment, &local) || local.tm_year < 80 || local.tm_year > 207)
        return 0;
    // Day 2 of month 1 in 2000 gives (20 << 9) | (1 << 5) | 2 = 10274, and 03:04:06 local time
    // gives (3 << 11) | (4 << 5) | 3 = 6275. Seconds are stored halved, so an odd one is rounded
    // down.
    const quint32 date = quint32(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    const quint32 time = quint32((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return (date << 16) | time;
}

}  // namespace discbook
