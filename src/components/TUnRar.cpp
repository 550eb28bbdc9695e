/*
 * Shows an archive as pages generated in a temporary folder and unpacks the archive behind the
 * page on display. OpenArchiveListing finds or builds a listing and hands its main page to the
 * host; ExtractArchive finds that listing again by matching the current page against the listing
 * folders in m_listings. Unpacking lets events run, so both check m_working first and drop a
 * request that arrives during other work. Reports are turned into messages and shown after the
 * busy state has ended.
 */
#include "TUnRar.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include "archive/TArchiveExtractor.h"
#include "archive/TArchiveListing.h"
#include "archive/TArchiveMessages.h"
#include "archive/TArchiveNames.h"
#include "archive/TListingFolder.h"
#include "archive/TRarLibrary.h"
#include "foundation/ShellServices.h"
#include "foundation/TCodePage.h"
#include "foundation/TConfinedFolder.h"
#include "foundation/TDosPathSpace.h"

namespace discbook {

namespace {

// Different spellings of a path, or links to one file, give one string here, so they share a
// listing. The canonical path is empty for a file that does not exist; the absolute path then
// stands in.
QString resolvedPath(const QString& native)
{
    const QFileInfo info(native);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

TUnRar::TUnRar(RUnRarHost host, QString tempFolder, QByteArray tempDirectory, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_tempFolder(std::move(tempFolder)), m_tempDirectory(std::move(tempDirectory))
{
    TListingFolder::RemoveOldListings(m_tempFolder);
}

TUnRar::~TUnRar()
{
    // This run's folders are released and their objects destroyed before the sweep for old
    // listings.
    for (const std::unique_ptr<RListing>& listing : m_listings)
        if (listing->folder)
            listing->folder->Release();
    m_listings.clear();
    TListingFolder::RemoveOldListings(m_tempFolder);
}

QList<QByteArray> TUnRar::ListingPages() const
{
    QList<QByteArray> pages;
    for (const std::unique_ptr<RListing>& listing : m_listings)
        pages.append(listing->mainPage);
    return pages;
}

const TUnRar::RListing* TUnRar::listingOfPage(const QByteArray& page) const
{
    // The comparison ignores case. The trailing backslash of dir keeps a folder "ab" from matching
    // a page in "abc". An empty page matches no listing.
    const QByteArray lower = TCodePage::lowerCase(page);
    for (const std::unique_ptr<RListing>& listing : m_listings)
        if (lower.startsWith(TCodePage::lowerCase(listing->dir)))
            return listing.get();
    return nullptr;
}

QString TUnRar::ArchiveOfPage(const QByteArray& page) const
{
    const RListing* listing = listingOfPage(page);
    return listing ? listing->archive : QString();
}

void TUnRar::SyncListingFlag(const QByteArray& page)
{
    if (m_host.setArchiveView)
        m_host.setArchiveView(listingOfPage(page) != nullptr);
}

void TUnRar::show(const QStringList& messages) const
{
    if (!m_host.showMessage)
        return;
    for (const QString& text : messages)
        m_host.showMessage(text);
}

// Serves as the volume callback for reading and for unpacking. The message is shown at once, while
// the work is still in progress, not collected with the report.
int TUnRar::changeVolume(const QString& volume)
{
    show({TArchiveMessages::MissingVolume(volume)});
    return 0;
}

void TUnRar::beginWork()
{
    m_working = true;
    SetBusy(true);
}

// The flag is cleared before the signal, so a slot of WorkFinished sees Working() as false and may
// start new work.
void TUnRar::endWork()
{
    SetBusy(false);
    m_working = false;
    emit WorkFinished();
}

void TUnRar::OpenArchiveListing(const QByteArray& archive, const QByteArray& referringPage)
{
    Q_UNUSED(referringPage);  // the flag follows the page's folder, not the page it came from
    if (m_working)
        return;
    const QString native = TDosPathSpace::toNative(archive);
    if (native.isEmpty())
        return;
    const QString resolved = resolvedPath(native);
    const QString mainName = TArchiveListing::MainPageName(QFileInfo(resolved).fileName());
    // The lookup uses the resolved path, the same form that is stored in each listing.
    auto known = std::find_if(m_listings.begin(), m_listings.end(),
                              [&resolved](const std::unique_ptr<RListing>& l) { return l->archive == resolved; });
    if (known != m_listings.end() && !(*known)->folder->HasFile(mainName)) {
        // Its pages went (removed by hand): built again below.
        (*known)->folder->Release();
        // Erasing invalidates the iterator, so it is set to the new end, which also leads into the
        // build below.
        m_listings.erase(known);
        known = m_listings.end();
    }
    if (known == m_listings.end()) {
        auto fresh = std::make_unique<RListing>();
        fresh->archive = resolved;
        QStringList messages;
        beginWork();
        const bool built = buildListing(*fresh, mainName, messages);
        endWork();
        show(messages);
        if (!built) {
            // The folder is null when it could not be acquired. A failed listing is not stored, so
            // the next request tries again.
            if (fresh->folder)
                fresh->folder->Release();
            return;
        }
        m_listings.push_back(std::move(fresh));
        // Taken after push_back, which may move the vector's storage and invalidate older
        // iterators.
        known = m_listings.end() - 1;
    }
    // These two describe the listing opened last; ExtractArchive goes by the page on display
    // instead.
    m_archivePath = (*known)->archive;
    m_listingDir = (*known)->dir;
    if (m_host.openPage)
        m_host.openPage((*known)->mainPage);
}

bool TUnRar::buildListing(RListing& listing, const QString& mainName, QStringList& messages)
{
    QString error;
    const QString folderName = TListingFolder::FolderName(listing.archive);
    listing.folder = TListingFolder::Acquire(m_tempFolder, folderName, &error);
    if (!listing.folder)
        return false;
    listing.dir = m_tempDirectory + TCodePage::fromUnicode(folderName) + '\\';
    listing.mainPage = listing.dir + TCodePage::fromUnicode(mainName);
    // The keys become the reserved names when files are unpacked among the pages, so each
    // generated page must be entered here.
    listing.pageKeys = {TArchiveNames::Key(mainName), TArchiveNames::Key(TArchiveListing::BarPageName())};
    // Another reader of the same archive may have built it already; its pages are kept as
    // the ones this run made.
    if (listing.folder->HasFile(mainName)) {
        // The archive is not read on this path, so the names of the folder pages are gathered from
        // the disk.
        for (const QString& page : QDir(listing.folder->NativePath()).entryList({QStringLiteral("as_*.htm")}, QDir::Files))
            listing.pageKeys.insert(TArchiveNames::Key(page));
        return true;
    }

    const TArchiveListing::RRead read =
        TArchiveListing::Read(listing.archive, [this](const QString& volume, int) { return changeVolume(volume); });
    // Filled before the check, so a readable archive can still bring messages along with its
    // listing.
    messages = TArchiveMessages::ForReport(read.report, listing.archive);
    if (!read.report.readable())
        return false;

    const quint32 stamp = TRarLibrary::DosTimeOf(QDateTime::currentSecsSinceEpoch());
    const std::vector<RInfoFiles> folders = TArchiveListing::Build(read.headers, stamp);
    // The main page last: a listing whose main page exists is complete.
    if (!listing.folder->WritePage(TArchiveListing::BarPageName(), TArchiveListing::BarPage(), &error))
        return false;
    for (const RInfoFiles& folder : folders) {
        listing.pageKeys.insert(TArchiveNames::Key(folder.page));
        if (!listing.folder->WritePage(folder.page, TArchiveListing::FolderPage(folder, listing.archive), &error))
            return false;
    }
    // The main page refers to the first folder's page, so Build must have yielded at least one
    // folder. A failure at any earlier write leaves no main page behind, and the folder is not
    // taken for a complete listing.
    return listing.folder->WritePage(mainName, TArchiveListing::MainPage(listing.archive, folders.front().page), &error);
}

QString TUnRar::destinationFolder(bool usePathInput, const RListing& listing) const
{
    if (!usePathInput)
        return listing.folder->NativePath();
    const QByteArray folder = m_host.pathInputFolder ? m_host.pathInputFolder() : QByteArray();
    // An empty box means the reader's home, never wherever the process happens to be.
    return folder.isEmpty() ? QDir::homePath() : TDosPathSpace::toNative(folder);
}

// The two flags are independent: usePathInput picks the destination folder, intoListing decides
// between unpacking straight into it with the page names reserved and unpacking into a subfolder
// chosen from the archive's file name.
void TUnRar::ExtractArchive(bool usePathInput, bool intoListing)
{
    if (m_working)
        return;
    // A host that does not set hasPathInput counts as having no folder box.
    if (usePathInput && !(m_host.hasPathInput && m_host.hasPathInput()))
        return;
    // The pointer stays good while events run: the listings are held by unique_ptr, and m_working
    // keeps OpenArchiveListing from erasing one.
    const RListing* listing = listingOfPage(m_host.currentPage ? m_host.currentPage() : QByteArray());
    if (!listing)
        return;
    const QString destination = destinationFolder(usePathInput, *listing);
    if (destination.isEmpty())
        return;

    TArchiveExtractor::ROptions options;
    if (intoListing)
        options.reservedNames = listing->pageKeys;
    else
        options.subfolder = TArchiveExtractor::ChooseSubfolder(destination, QFileInfo(listing->archive).fileName());
    options.changeVolume = [this](const QString& volume, int) { return changeVolume(volume); };
    // Events run between entries, so the reader can click meanwhile; m_working must already be set
    // by then.
    options.afterEntry = m_host.processEvents ? m_host.processEvents : [] { QCoreApplication::processEvents(); };

    beginWork();
    QString error;
    const TConfinedFolder root = TConfinedFolder::openRoot(destination, &error);
    RReadReport report;
    if (root.isValid()) {
        report = TArchiveExtractor::Extract(listing->archive, root, options).read;
    } else {
        // A destination that cannot be opened gets a report of its own, so it reaches the reader
        // through the same messages as an extraction error.
        report.endResult = rrCreate;
        report.lastName = destination;
    }
    // Copied before endWork, since a slot of WorkFinished may open an archive and so erase this
    // listing.
    const QString archive = listing->archive;
    endWork();
    show(TArchiveMessages::ForReport(report, archive));
}

}  // namespace discbook
