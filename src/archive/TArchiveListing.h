#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

#include "ArchiveRecords.h"
#include "TRarLibrary.h"

namespace discbook {

// The contents of an archive as pages: one page per folder of the archive with links to
// the folders below and above it and to its files, a heading page, and a main page that
// frames the two. The pages are Windows-1251 text with CR LF line ends; every name from
// the archive is escaped, so no name can add markup or links of its own.
class TArchiveListing {
public:
    struct RRead {
        RReadReport report;
        std::vector<RRarHeader> headers;  // the entries to list, in archive order
        std::vector<RRefusedEntry> leftOut;  // the entries not listed, and why
    };

    // Reads every header of the archive, skipping the data. Entries with names that
    // would leave the listing, links and devices are left out; encrypted files stay.
    static RRead Read(const QString& archivePath, const TRarLibrary::TChangeVolume& changeVolume);
    // The folders of the listing in order, the top first: folders named by folder
    // entries, then those only the files' paths name, then their parents; each with its
    // page (named with stamp, an MS-DOS date and time), its links and its files.
    static std::vector<RInfoFiles> Build(const std::vector<RRarHeader>& headers, quint32 stamp);

    // The main page: the heading frame over the frame of the top folder's page.
    static QByteArray MainPage(const QString& archive, const QString& topPage);
    // The heading page (column titles).
    static QByteArray BarPage();
    // The page of one folder.
    static QByteArray FolderPage(const RInfoFiles& folder, const QString& archive);

    // "as_" + the archive's file name + ".htm".
    static QString MainPageName(const QString& archiveFileName);
    static QString BarPageName() { return QStringLiteral("as_bar.htm"); }
    // "as_" + number + stamp + ".htm".
    static QString FolderPageName(int number, quint32 stamp);

    // Up to 999 bytes "N байт", above that thousands rounded half to even, with
    // thousands separators, "N Кбайт".
    static QString FormatSize(qint64 size);
    // "dd mmm yy hh:nn" of an MS-DOS date and time; empty for 0.
    static QString FormatTime(quint32 dosTime);
    // Text for a Windows-1251 page: markup characters escaped, characters the code page
    // lacks as numeric references.
    static QByteArray HtmlText(const QString& text);
};

}  // namespace discbook
