#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace discbook {

class TListingFolder;

// What the archive browser needs of the window around it; every member is optional.
struct RUnRarHost {
    // A message in the reader's message dialog (dialog 0).
    std::function<void(const QString& text)> showMessage;
    // Shows a page (a DOS path) in the current pane.
    std::function<void(const QByteArray& page)> openPage;
    // The page (a DOS path) the current pane shows.
    std::function<QByteArray()> currentPage;
    // Sets the current pane's "shows an archive listing" flag.
    std::function<void(bool on)> setArchiveView;
    // Whether the skin has folder boxes at all, and the folder of the current screen's
    // first box (a DOS path, empty when the screen has none or it is empty).
    std::function<bool()> hasPathInput;
    std::function<QByteArray()> pathInputFolder;
    // Lets pending events run while an archive is unpacked; unset: the application's.
    std::function<void()> processEvents;
};

// The archive browser: shows a RAR archive as generated pages in the pane (one per folder
// of the archive, in a listing folder of the private temporary folder), unpacks it next to
// them when a file of the listing is followed, or into the folder of the folder box for
// "unarc". Listings are reused for the rest of the run and removed at the end.
class TUnRar : public QObject {
    Q_OBJECT
public:
    // tempFolder: the native private temporary folder; tempDirectory: the same as a DOS
    // path with a trailing backslash. Listings left by readers that ended are removed.
    TUnRar(RUnRarHost host, QString tempFolder, QByteArray tempDirectory, QObject* parent = nullptr);
    // Removes this run's listings (those no other reader holds) and old ones.
    ~TUnRar() override;
    Q_DISABLE_COPY(TUnRar)

    // Shows the listing of an archive (a DOS path): the one built earlier in the run, or a
    // new one; errors go to the message dialog and show nothing.
    void OpenArchiveListing(const QByteArray& archive, const QByteArray& referringPage);
    // Unpacks the archive of the listing the current pane shows: into the folder box's
    // folder (a subfolder named after the archive) or next to the listing pages.
    void ExtractArchive(bool usePathInput, bool intoListing);
    // Called for every page the pane shows: the flag is set while the page lies in a
    // listing folder.
    void SyncListingFlag(const QByteArray& page);

    // True while an archive is read or unpacked.
    bool Working() const { return m_working; }
    // The native path of the archive whose listing holds page; empty when none does.
    QString ArchiveOfPage(const QByteArray& page) const;

    QString ArchivePath() const { return m_archivePath; }
    QByteArray ListingDir() const { return m_listingDir; }
    // The main pages generated in this run.
    QList<QByteArray> ListingPages() const;

signals:
    // A listing or an unpacking has ended (an exit request waits for it).
    void WorkFinished();

private:
    struct RListing {
        QString archive;        // resolved native path
        QByteArray dir;         // DOS, with a trailing backslash
        QByteArray mainPage;    // DOS
        QSet<QString> pageKeys; // names of the generated pages
        std::unique_ptr<TListingFolder> folder;
    };

    const RListing* listingOfPage(const QByteArray& page) const;
    bool buildListing(RListing& listing, const QString& mainName, QStringList& messages);
    QString destinationFolder(bool usePathInput, const RListing& listing) const;
    int changeVolume(const QString& volume);
    void show(const QStringList& messages) const;
    void beginWork();
    void endWork();

    RUnRarHost m_host;
    QString m_tempFolder;
    QByteArray m_tempDirectory;
    std::vector<std::unique_ptr<RListing>> m_listings;
    QString m_archivePath;
    QByteArray m_listingDir;
    bool m_working = false;
};

}  // namespace discbook
