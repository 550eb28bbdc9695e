#pragma once
#include <QByteArray>
#include <QUrl>

namespace discbook {

// The bridge between the book's DOS paths and the URLs that Qt's rich text resolves and
// asks for: "D:\RUN\pages\a.htm" is book:///D:/RUN/pages/a.htm. Also expands a link as
// written in a page against the page's own path, with DOS rules.
class TBookUrl {
public:
    static constexpr const char* scheme() { return "book"; }

    // The URL of a DOS path; an anchor after '#' becomes the fragment.
    static QUrl fromDosPath(const QByteArray& dosPath);
    // The DOS path of a book URL (fragment dropped). A URL path without a drive, as Qt
    // makes of "/abs/c.png", takes the drive of defaultDrivePath.
    static QByteArray toDosPath(const QUrl& url, const QByteArray& defaultDrivePath = {});

    // A link as written, expanded against the document it appears in: slashes to
    // backslashes, "file:" dropped, "\x" on the document's drive, relative names from the
    // document's folder, "." and ".." folded. An anchor stays at the end; "#x" alone names
    // the document itself. Addresses with another scheme (http:, mailto:, copy:) are
    // returned unchanged.
    static QByteArray expand(const QByteArray& address, const QByteArray& documentPath);

    // True for "http:", "mailto:" and the like; false for drive letters and "file:".
    static bool hasForeignScheme(const QByteArray& address);
    // The part before the first '#', and the part after it.
    static QByteArray withoutAnchor(const QByteArray& path);
    static QByteArray anchorOf(const QByteArray& path);
    // "D:" of "D:\RUN\a.htm", empty when the path has no drive.
    static QByteArray driveOf(const QByteArray& path);
    // Lower-cased extension with its dot (".htm"), taken from the part before any anchor.
    static QByteArray extensionOf(const QByteArray& path);
};

}  // namespace discbook
