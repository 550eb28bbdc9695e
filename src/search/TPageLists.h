#pragma once
#include <QByteArray>
#include <QList>

namespace discbook {

// The lists of pages the text search walks, as DOS paths in the order it walks them. An
// empty list is one empty entry, as the scans expect.
class TPageLists {
public:
    // The page search of all pages: every "*.htm*" file below the program directory on the
    // disk, breadth first; a book whose pages are only in the container gets its container
    // pages below the program folder instead.
    static QList<QByteArray> PageSearchList(const QByteArray& programDirectory, const QByteArray& baseDirectory);
    // The index fallback: the container's pages (an extension holding ".htm", not in the
    // folders "man\" and "man_\" of the program folder), as the base directory + the entry in
    // small letters; without any, the disk listing of the page search. Unless searchAll,
    // pages whose path holds one of excluded (both in small letters) are left out.
    static QList<QByteArray> IndexFallbackList(const QByteArray& programDirectory, const QByteArray& baseDirectory,
                                               const QList<QByteArray>& excluded, bool searchAll);
    // A path relative to the program directory ("pages\a.htm"), compared without regard to
    // case; empty when the path lies elsewhere.
    static QByteArray RelativeToProgram(const QByteArray& path, const QByteArray& programDirectory);

    TPageLists() = delete;
};

}  // namespace discbook
