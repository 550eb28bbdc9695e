#include "TBookUrl.h"

#include <QList>

#include "TCodePage.h"

namespace discbook {

namespace {

bool isDriveLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool startsWithDrive(const QByteArray& path)
{
    return path.size() >= 2 && isDriveLetter(path[0]) && path[1] == ':';
}

bool startsWithNoCase(const QByteArray& text, const char* prefix)
{
    const QByteArray p(prefix);
    return text.size() >= p.size() && TCodePage::equalsAsciiNoCase(text.left(p.size()), p);
}

// Folds "." and ".." of a backslashed path; never climbs above the drive or the root.
QByteArray foldDots(const QByteArray& path)
{
    // The drive and leading backslashes go to head, out of reach of "..": "D:\a\..\..\b" keeps
    // "D:\", drops a, ignores the second "..", and gives "D:\b".
    QByteArray head;
    QByteArray rest = path;
    if (startsWithDrive(rest)) {
        head = rest.left(2);
        rest = rest.mid(2);
    }
    // The double backslash is tested before the single one: otherwise its second backslash would
    // be dropped below as an empty part and a network path would lose its form.
    if (rest.startsWith("\\\\")) {
        head += "\\\\";
        rest = rest.mid(2);
    } else if (rest.startsWith('\\')) {
        head += '\\';
        rest = rest.mid(1);
    }
    const QList<QByteArray> parts = rest.split('\\');
    QList<QByteArray> kept;
    for (int i = 0; i < parts.size(); ++i) {
        const QByteArray& part = parts[i];
        const bool last = i == parts.size() - 1;
        if (part == ".") {
            // A closing "." or ".." names a folder, so an empty part is kept to make join end in a
            // backslash: "D:\a\b\.." becomes "D:\a\".
            if (last)
                kept.append(QByteArray());
            continue;
        }
        if (part == "..") {
            if (!kept.isEmpty())
                kept.removeLast();
            if (last)
                kept.append(QByteArray());
            continue;
        }
        if (part.isEmpty() && !last)
            continue;
        kept.append(part);
    }
    return head + kept.join('\\');
}

}  // namespace

QUrl TBookUrl::fromDosPath(const QByteArray& dosPath)
{
    const QByteArray file = withoutAnchor(dosPath);
    QString path = TCodePage::toUnicode(file);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    QUrl url;
    url.setScheme(QString::fromLatin1(scheme()));
    url.setAuthority(QLatin1String(""));  // book:///D:/..., with the empty authority written
    // DecodedMode treats a percent sign in a file name as a plain character instead of the start
    // of an escape.
    url.setPath(path, QUrl::DecodedMode);
    if (dosPath.contains('#'))
        url.setFragment(TCodePage::toUnicode(anchorOf(dosPath)), QUrl::DecodedMode);
    return url;
}

QByteArray TBookUrl::toDosPath(const QUrl& url, const QByteArray& defaultDrivePath)
{
    QString path = url.path(QUrl::FullyDecoded);
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QByteArray dos = TCodePage::fromUnicode(path);
    // Backslashed names inside style sheets reach here unfolded ("a\..\b.png").
    if (dos.size() >= 3 && dos[0] == '\\' && isDriveLetter(dos[1]) && dos[2] == ':')
        return foldDots(dos.mid(1));
    if (startsWithDrive(dos))
        return foldDots(dos);
    // A path such as "\abs\c.png" with the default "D:\RUN\a.htm" gives "D:\abs\c.png"; if the
    // default has no drive either, the result has none.
    const QByteArray drive = driveOf(defaultDrivePath);
    if (!dos.startsWith('\\'))
        dos.prepend('\\');
    return foldDots(drive + dos);
}

QByteArray TBookUrl::expand(const QByteArray& address, const QByteArray& documentPath)
{
    const QByteArray document = withoutAnchor(documentPath);
    if (address.isEmpty())
        return document;
    if (address.startsWith('#'))
        return document + address;
    // This comes before the slashes are turned, so a web address keeps its own.
    if (hasForeignScheme(address))
        return address;

    QByteArray file = withoutAnchor(address);
    const int hash = address.indexOf('#');
    const QByteArray anchor = hash >= 0 ? address.mid(hash) : QByteArray();

    if (startsWithNoCase(file, "file:")) {
        file = file.mid(5);
        while (file.startsWith("//") || file.startsWith("\\\\"))
            file = file.mid(2);
        if (file.startsWith('/') && file.size() >= 3 && isDriveLetter(file[1]) && file[2] == ':')
            file = file.mid(1);
    }
    file.replace('/', '\\');

    QByteArray absolute;
    if (startsWithDrive(file)) {
        // A drive without a backslash is read from its root: "D:a.htm" becomes "D:\a.htm".
        absolute = file.size() > 2 && file[2] != '\\' ? file.left(2) + '\\' + file.mid(2) : file;
    } else if (file.startsWith("\\\\")) {
        absolute = file;
    } else if (file.startsWith('\\')) {
        absolute = driveOf(document) + file;
    } else {
        // The document's folder keeps its closing backslash: "..\img\b.png" in
        // "D:\RUN\pages\a.htm" folds to "D:\RUN\img\b.png". A document path without a backslash
        // adds nothing.
        const int slash = document.lastIndexOf('\\');
        absolute = (slash >= 0 ? document.left(slash + 1) : QByteArray()) + file;
    }
    return foldDots(absolute) + anchor;
}

bool TBookUrl::hasForeignScheme(const QByteArray& address)
{
    // A scheme is a letter followed by letters, digits, '+', '-' or '.'; one letter alone
    // is a drive.
    int i = 0;
    while (i < address.size()) {
        const char c = address[i];
        const bool schemeChar = isDriveLetter(c)
            || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!schemeChar)
            break;
        ++i;
    }
    // Fewer than two characters before the colon means a drive letter or no scheme, and the colon
    // must follow the scheme characters directly: "a.htm" runs to its end without one.
    if (i < 2 || i >= address.size() || address[i] != ':')
        return false;
    return !TCodePage::equalsAsciiNoCase(address.left(i), "file");
}

QByteArray TBookUrl::withoutAnchor(const QByteArray& path)
{
    const int hash = path.indexOf('#');
    return hash >= 0 ? path.left(hash) : path;
}

QByteArray TBookUrl::anchorOf(const QByteArray& path)
{
    const int hash = path.indexOf('#');
    return hash >= 0 ? path.mid(hash + 1) : QByteArray();
}

QByteArray TBookUrl::driveOf(const QByteArray& path)
{
    return startsWithDrive(path) ? path.left(2) : QByteArray();
}

QByteArray TBookUrl::extensionOf(const QByteArray& path)
{
    const QByteArray file = withoutAnchor(path);
    const int dot = file.lastIndexOf('.');
    // A dot before the last slash belongs to a folder: in "D:\v1.2\readme" the dot is at 5 and the
    // slash at 7, so there is no extension.
    const int slash = qMax(file.lastIndexOf('\\'), file.lastIndexOf('/'));
    if (dot < 0 || dot < slash)
        return QByteArray();
    return TCodePage::lowerCase(file.mid(dot));
}

}  // namespace discbook
