/*
 * Gathers page paths from two sources, the disk and the container, and falls back to the second
 * source only when the first yields nothing. PageSearchList asks the disk first, IndexFallbackList
 * the container. Container entries pass an extension test and then a caller's filter, which sees
 * the path relative to the program folder. The program directory must end with "\", or relative
 * paths would begin with one and the folder comparison would fail.
 */
#include "TPageLists.h"

#include "foundation/ConfigReaders.h"
#include "foundation/ResourceStreams.h"
#include "foundation/TCodePage.h"

namespace discbook {

namespace {

QList<QByteArray> orOneEmpty(QList<QByteArray> pages)
{
    if (pages.isEmpty())
        pages.append(QByteArray());
    return pages;
}

bool hasPageExtension(const QByteArray& entry)
{
    const int slash = int(entry.lastIndexOf('\\'));
    const int dot = int(entry.lastIndexOf('.'));
    // The dot must come after the last "\", so that a dot in a folder name, as in "a.htm\readme",
    // does not count as an extension. "x\page.HTML" passes.
    return dot > slash && TCodePage::lowerCase(entry.mid(dot)).contains(".htm");
}

// The container's pages below the program folder, as base + entry in small letters;
// keep decides on the entry's path relative to the program folder.
template <typename Keep>
QList<QByteArray> containerPages(const QByteArray& programDirectory, const QByteArray& baseDirectory, Keep keep)
{
    QList<QByteArray> pages;
    for (const QByteArray& entry : ListContainerFiles()) {
        if (!hasPageExtension(entry))
            continue;
        const QByteArray path = baseDirectory + TCodePage::lowerCase(entry);
        if (keep(path, TPageLists::RelativeToProgram(path, programDirectory)))
            pages.append(path);
    }
    return pages;
}

// Keeps the closing "\": "man\a.htm" gives "man\". A name without a folder gives an empty result,
// since lastIndexOf returns -1.
QByteArray folderOf(const QByteArray& relative)
{
    return relative.left(relative.lastIndexOf('\\') + 1);
}

QList<QByteArray> diskPages(const QByteArray& programDirectory)
{
    QList<QByteArray> pages;
    CollectFiles(programDirectory, {"*.htm*"}, true, pages, false);
    return pages;
}

}  // namespace

QByteArray TPageLists::RelativeToProgram(const QByteArray& path, const QByteArray& programDirectory)
{
    // The directory itself counts as lying elsewhere, so a result that is not empty always names
    // something below it.
    if (path.size() <= programDirectory.size()
        || !TCodePage::equalsNoCase(path.left(programDirectory.size()), programDirectory))
        return QByteArray();
    return path.mid(programDirectory.size());
}

QList<QByteArray> TPageLists::PageSearchList(const QByteArray& programDirectory, const QByteArray& baseDirectory)
{
    QList<QByteArray> pages = diskPages(programDirectory);
    // An empty relative path marks an entry outside the program folder, which is dropped here.
    if (pages.isEmpty())
        pages = containerPages(programDirectory, baseDirectory,
                               [](const QByteArray&, const QByteArray& relative) { return !relative.isEmpty(); });
    return orOneEmpty(pages);
}

QList<QByteArray> TPageLists::IndexFallbackList(const QByteArray& programDirectory, const QByteArray& baseDirectory,
                                                const QList<QByteArray>& excluded, bool searchAll)
{
    QList<QByteArray> pages =
        containerPages(programDirectory, baseDirectory, [](const QByteArray&, const QByteArray& relative) {
            const QByteArray folder = TCodePage::lowerCase(folderOf(relative));
            // The whole folder is compared, so "man\a.htm" is left out but "man\sub\a.htm" stays.
            // Entries outside the program folder have an empty folder and stay too.
            return folder != "man\\" && folder != "man_\\";
        });
    if (pages.isEmpty())
        pages = diskPages(programDirectory);
    if (!searchAll) {
        QList<QByteArray> lowered;
        for (const QByteArray& text : excluded)
            if (!text.isEmpty())
                lowered.append(TCodePage::lowerCase(text));
        // Exclusion runs after the source is chosen: if it removes every container page, the disk
        // is not tried and the result is the single empty entry.
        pages.removeIf([&lowered](const QByteArray& page) {
            const QByteArray lower = TCodePage::lowerCase(page);
            for (const QByteArray& text : lowered)
                if (lower.contains(text))
                    return true;
            return false;
        });
    }
    return orOneEmpty(pages);
}

}  // namespace discbook
