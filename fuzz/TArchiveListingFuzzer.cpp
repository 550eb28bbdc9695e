// A RAR file over any bytes: the header walk, then the listing as the reader makes it
// (libarchive reading the headers, the folder pages built and written). Every entry listed
// is a file or a folder with a name that stays inside the listing; of the refused entries
// only encrypted files are listed.
#include <QFile>
#include <QTemporaryDir>

#include "FuzzSupport.h"
#include "archive/TArchiveListing.h"
#include "archive/TRarHeaderScan.h"

using namespace discbook;

namespace {

void checkListed(const RRarHeader& header)
{
    fuzz::check(header.refusal == 0 || header.refusal == rrEncryptedEntry, "only encrypted entries of the refused are listed");
    fuzz::check(header.kind == EEntryKind::File || header.kind == EEntryKind::Folder, "links and devices are left out");
    fuzz::check(!header.parts.isEmpty() || header.isFolder() || header.refusal != 0, "a listed readable file has a name");
    for (const QString& part : header.parts)
        fuzz::check(!part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..") &&
                        !part.contains(QLatin1Char('\\')) && !part.contains(QLatin1Char('/')),
                    "a name stays inside the listing");
}

}  // namespace

// libarchive asks for whatever size a header names and gives up on the archive when it is
// refused, as it is refused in the reader; here too, rather than the run being stopped.
// Allocations that succeed stay within the fuzzer's memory limit.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QTemporaryDir folder;
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const TRarHeaderScan::RScan scan = TRarHeaderScan::ScanBytes(bytes);
    fuzz::check(scan.parts.size() <= TRarHeaderScan::kMaxParts, "the walk is bounded");

    const QString path = folder.filePath(QStringLiteral("fuzz.rar"));
    QFile file(path);
    fuzz::check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
                "the input is written");
    file.close();
    // No other volume is offered: a multi-volume archive ends at its first file.
    const TArchiveListing::RRead read = TArchiveListing::Read(path, [](const QString&, int) { return 0; });
    for (const RRarHeader& header : read.headers)
        checkListed(header);
    const std::vector<RInfoFiles> folders = TArchiveListing::Build(read.headers, 0x5A8E6C21);
    for (const RInfoFiles& listed : folders)
        TArchiveListing::FolderPage(listed, QStringLiteral("fuzz.rar"));
    if (!folders.empty())
        TArchiveListing::MainPage(QStringLiteral("fuzz.rar"), folders.front().page);
    return 0;
}
