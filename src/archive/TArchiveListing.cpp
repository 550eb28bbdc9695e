/*
 * Reads the headers of an archive and renders them as a set of linked Windows-1251 HTML pages.
 * Read walks the archive once and yields headers, Build turns those into a flat vector of folders
 * with the top at index 0, and FolderPage prints one of these folders. MainPage and BarPage supply
 * the frame set and the fixed column titles around them. Text from the archive reaches a page
 * through HtmlText, which escapes and encodes in one pass, so its result must not be encoded
 * again.
 */
#include "TArchiveListing.h"

#include <QHash>

#include <array>
#include <memory>

#include "TArchiveNames.h"
#include "TCodePage.h"

namespace discbook {

namespace {

const char kLineEnd[] = "\r\n";
const QString kTitlePrefix = QStringLiteral("Содержимое архива: ");

// MainPage replaces the words archivename and filename in these lines and copies the rest byte for
// byte, without the code page step of appendLines, so the lines have to stay plain ASCII.
const char* const kMainTemplate[] = {
    "<html>", "<head>", "<title>archivename</title>", "</head>", "<frameset rows=\"50,*\" frameborder=0>",
    "<frame src=\"as_bar.htm\" name=\"Top\">", "<frame src=\"filename\" name=\"Bot\">", "</frameset>", "</head>",
    "</html>",
};
const char* const kHeadTemplate[] = {
    "<html>",
    "<head>",
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">",
    "<title>archivename</title>",
    "</head>",
    "<body bgcolor=\"#FFFFFF\" text=\"#000000\">",
    "<table border=\"0\" cellpadding=3 width=\"100%\" cols=\"3\">",
};
const char* const kHeadingTemplate[] = {
    "<table border cellpadding=3 width=\"100%\" cols=\"3\" bordercolor=\"#37ffcd\">",
    "<tr>",
    "<th align=\"left\" width=\"50%\" nowrap>Имя</th>",
    "<th align=\"right\" width=\"25%\" nowrap>Размер</th>",
    "<th align=\"left\" width=\"25%\" nowrap>Дата</th>",
    "</tr>",
};
const char* const kTailTemplate[] = {"</table>", "</body>", "</html>"};

const char* const kMonths[] = {"янв", "фев", "мар", "апр", "май", "июн", "июл", "авг", "сен", "окт", "ноя", "дек"};
// The thousands separator of Russian number formats: a no-break space (0xA0 in Windows-1251).
const QChar kThousands(0x00A0);

// The Windows-1251 byte of every character below U+10000, 0 where the code page has none.
struct TCodePageTable {
    // A zero byte marks a character the code page lacks. U+0000 has the same value, which is why
    // HtmlText tests for it separately.
    std::array<char, 0x10000> bytes{};
    TCodePageTable()
    {
        QString all;
        all.reserve(0x10000 - 0x80);
        // Surrogates have no meaning alone, so a question mark holds their place. The string keeps
        // one element per code unit, and byte i of the result belongs to character 0x80 + i.
        for (int u = 0x80; u < 0x10000; ++u)
            all.append((u >= 0xD800 && u < 0xE000) ? QChar(u'?') : QChar(char16_t(u)));
        const QByteArray encoded = TCodePage::fromUnicode(all);
        for (int u = 0; u < 0x80; ++u)
            bytes[size_t(u)] = char(u);
        // The real question mark is ASCII and is filled in by the loop above, so one found here
        // can only stand for a character that could not be encoded.
        for (int i = 0; i < encoded.size() && i < all.size(); ++i)
            bytes[size_t(0x80 + i)] = encoded.at(i) == '?' ? '\0' : encoded.at(i);
    }
};

const TCodePageTable& codePageTable()
{
    // Built on the first call and kept for the life of the program. C++ lets one thread run the
    // initialisation while others wait.
    static const auto table = std::make_unique<TCodePageTable>();
    return *table;
}

// The title goes in after the line has been encoded, so it must already be escaped Windows-1251
// bytes, as HtmlText returns. With a null title the placeholder stays as it is.
void appendLines(QByteArray& out, const char* const* lines, size_t count, const QByteArray& title = QByteArray())
{
    for (size_t i = 0; i < count; ++i) {
        QByteArray line = TCodePage::fromUnicode(QString::fromUtf8(lines[i]));
        if (!title.isNull())
            line.replace("archivename", title);
        out += line + kLineEnd;
    }
}

template <size_t N>
void appendLines(QByteArray& out, const char* const (&lines)[N], const QByteArray& title = QByteArray())
{
    appendLines(out, lines, N, title);
}

// One table row, with the same 50/25/25 column widths as kHeadingTemplate, so that the titles of
// the bar page stand above the columns. Escaping the target keeps a quotation mark in a name from
// ending the href attribute.
QByteArray row(const QString& target, const QString& name, const QString& size, quint32 time)
{
    return "<tr> <td width=\"50%\"><a href=\"" + TArchiveListing::HtmlText(target) + "\">"
        + TArchiveListing::HtmlText(name) + "</a></td><td align=\"right\" width=\"25%\">"
        + TArchiveListing::HtmlText(size) + "</td> <td width=\"25%\">"
        + TArchiveListing::HtmlText(TArchiveListing::FormatTime(time)) + "</td> </tr>" + kLineEnd;
}

// Works from the right so that positions still to come are not shifted: 1234567 gets a separator
// at 4, then at 1, giving 1 234 567. Expects a value that is not negative, since a minus sign
// would count as a digit.
QString withThousands(qint64 value)
{
    QString digits = QString::number(value);
    for (int at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, kThousands);
    return digits;
}

}  // namespace

// Alternates ReadHeader and ProcessFile until one of them ends the reading. The normal end of the
// archive also arrives as a ReadHeader code other than rrSuccess, so endResult is set in either
// case and endedInHeader tells which call gave it.
TArchiveListing::RRead TArchiveListing::Read(const QString& archivePath, const TRarLibrary::TChangeVolume& changeVolume)
{
    RRead read;
    TRarLibrary library;
    read.report.openResult = library.OpenArchive(archivePath, TRarLibrary::omList);
    if (read.report.openResult != rrSuccess) {
        read.report.error = library.LastError();
        return read;
    }
    library.SetChangeVolumeCallback(changeVolume);
    for (;;) {
        RRarHeader header;
        const int code = library.ReadHeader(header);
        if (code != rrSuccess) {
            read.report.endResult = code;
            read.report.endedInHeader = true;
            break;
        }
        // Stored before the data is skipped, so that a failure in the skip is reported with this
        // entry's name, and a broken header with the name of the entry before it.
        read.report.lastName = header.fileName;
        // An encrypted entry still has a readable name, size and time, which is all that a listing
        // shows.
        if (!header.refusal || header.refusal == rrEncryptedEntry)
            read.headers.push_back(header);
        else
            read.leftOut.push_back(RRefusedEntry{header.fileName, header.refusal});
        const int skipped = library.ProcessFile(TRarLibrary::opSkip, nullptr);
        if (EndsReading(skipped)) {
            read.report.endResult = skipped;
            break;
        }
    }
    read.report.error = library.LastError();
    return read;
}

// Works in passes whose order matters: collect all folders, name their pages, then fill in files
// and links. Links copy page names, so every page must be named before the first link is made, and
// the vector must not grow after that.
std::vector<RInfoFiles> TArchiveListing::Build(const std::vector<RRarHeader>& headers, quint32 stamp)
{
    std::vector<RInfoFiles> folders;
    QHash<QString, int> index;
    auto add = [&folders, &index](const QString& path, quint32 time) {
        const QString key = TArchiveNames::Key(path);
        // The first mention of a folder wins, with its spelling and time. Folder entries are added
        // before the folders implied by files, so an entry's own time takes precedence.
        if (index.contains(key))
            return;
        index.insert(key, int(folders.size()));
        RInfoFiles folder;
        folder.path = path;
        folder.time = time;
        folders.push_back(std::move(folder));
    };
    // A key that is not in the index would give 0, the top folder. The passes below add every
    // parent before this lookup is used.
    auto folderIndex = [&index](const QString& path) { return index.value(TArchiveNames::Key(TArchiveNames::FolderOf(path))); };

    // The top folder has the empty path and must come first: the loops that start at 1 rely on it
    // to skip the one folder without a parent.
    add(QString(), 0);
    std::vector<RListFiles> files;
    for (const RRarHeader& header : headers) {
        if (header.isFolder())
            add(header.dosPath(), header.fileTime);
        else
            files.push_back(RListFiles{header.dosPath(), header.unpackedSize, header.fileTime});
    }
    // Folders that no entry of their own names: those of the files, then their parents.
    for (const RListFiles& file : files)
        add(TArchiveNames::FolderOf(file.path), file.time);
    // The vector grows while this loop runs, and size() is read anew each time, so added parents
    // get their own parents too. With only the file a\b\c.txt, the pass before adds a\b, and this
    // one adds a.
    for (size_t i = 1; i < folders.size(); ++i) {
        const QString parent = TArchiveNames::FolderOf(folders[i].path);
        add(parent, folders[i].time);
    }
    for (size_t n = 0; n < folders.size(); ++n)
        folders[n].page = FolderPageName(int(n), stamp);
    for (const RListFiles& file : files)
        folders[size_t(folderIndex(file.path))].files.push_back(file);
    // Runs before the subfolder links are added, so the link upwards stands first on the page. Its
    // time of 0 is shown as an empty cell.
    for (size_t n = 1; n < folders.size(); ++n)
        folders[n].links.push_back(RListDir{QStringLiteral(".."), folders[size_t(folderIndex(folders[n].path))].page, 0});
    for (size_t n = 1; n < folders.size(); ++n) {
        const RInfoFiles& child = folders[n];
        folders[size_t(folderIndex(child.path))].links.push_back(
            RListDir{TArchiveNames::LastComponent(child.path), child.page, child.time});
    }
    return folders;
}

QByteArray TArchiveListing::MainPage(const QString& archive, const QString& topPage)
{
    QByteArray out;
    for (const char* line : kMainTemplate) {
        QByteArray text(line);
        text.replace("archivename", HtmlText(kTitlePrefix + archive));
        text.replace("filename", HtmlText(topPage));
        out += text + kLineEnd;
    }
    return out;
}

QByteArray TArchiveListing::BarPage()
{
    QByteArray out;
    appendLines(out, kHeadTemplate);
    appendLines(out, kHeadingTemplate);
    appendLines(out, kTailTemplate);
    return out;
}

QByteArray TArchiveListing::FolderPage(const RInfoFiles& folder, const QString& archive)
{
    QByteArray out;
    appendLines(out, kHeadTemplate, HtmlText(kTitlePrefix + archive));
    for (const RListDir& link : folder.links)
        out += row(link.page, link.name, QString(), link.time);
    // The link carries the whole path inside the archive, while the visible text is just the last
    // component.
    for (const RListFiles& file : folder.files)
        out += row(file.path, TArchiveNames::LastComponent(file.path), FormatSize(file.size), file.time);
    appendLines(out, kTailTemplate);
    return out;
}

QString TArchiveListing::MainPageName(const QString& archiveFileName)
{
    return QStringLiteral("as_") + archiveFileName + QStringLiteral(".htm");
}

// Number and stamp are joined without a separator: 3 and 1234 give as_31234.htm. Names within one
// listing differ because its pages share one stamp.
QString TArchiveListing::FolderPageName(int number, quint32 stamp)
{
    return QStringLiteral("as_%1%2.htm").arg(number).arg(stamp);
}

QString TArchiveListing::FormatSize(qint64 size)
{
    if (size <= 999)
        return QString::number(size) + QStringLiteral(" байт");
    qint64 thousands = size / 1000;
    const qint64 rest = size % 1000;
    // An exact half goes to the even neighbour: 1500 gives 2 and 2500 also gives 2, while 2501
    // gives 3.
    if (rest > 500 || (rest == 500 && (thousands % 2) == 1))
        ++thousands;
    return withThousands(thousands) + QStringLiteral(" Кбайт");
}

// Unpacks the bit fields of the packed value; the low five bits, the seconds, are not shown. The
// year counts from 1980, so a field of 21 means 2001 and prints as 01.
QString TArchiveListing::FormatTime(quint32 dosTime)
{
    if (dosTime == 0)
        return QString();
    const int day = int((dosTime >> 16) & 0x1F);
    const int month = int((dosTime >> 21) & 0x0F);
    const int year = int((dosTime >> 25) & 0x7F) + 1980;
    const int hour = int((dosTime >> 11) & 0x1F);
    const int minute = int((dosTime >> 5) & 0x3F);
    // Four bits can also hold 0 and 13 to 15, which would index outside kMonths.
    const QString monthName = month >= 1 && month <= 12 ? QString::fromUtf8(kMonths[month - 1]) : QStringLiteral("???");
    return QStringLiteral("%1 %2 %3 %4:%5")
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(monthName)
        .arg(year % 100, 2, 10, QLatin1Char('0'))
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}

// Apostrophes pass unchanged, so an attribute that takes this text must be in double quotes.
QByteArray TArchiveListing::HtmlText(const QString& text)
{
    const TCodePageTable& table = codePageTable();
    QByteArray out;
    out.reserve(text.size());
    // Going through UCS-4 joins surrogate pairs, so U+1F600 becomes the single reference &#128512;
    // and not two halves. U+0000 is dropped.
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case U'&':
            out += "&amp;";
            continue;
        case U'<':
            out += "&lt;";
            continue;
        case U'>':
            out += "&gt;";
            continue;
        case U'"':
            out += "&quot;";
            continue;
        default:
            break;
        }
        const char byte = c < 0x10000 ? table.bytes[c] : '\0';
        if (byte != '\0')
            out += byte;
        else if (c != 0)
            out += "&#" + QByteArray::number(quint32(c)) + ';';
    }
    return out;
}

}  // namespace discbook
