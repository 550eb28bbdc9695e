/*
 * Reads lines of the form name#:#title into a list and finds a page's title by walking it in file
 * order, so the first match wins. Load() has to succeed before TitleOf() can find anything; a
 * failed load leaves the list empty, even if an earlier one had filled it.
 */
#include "TFilesIndex.h"

#include <memory>

#include "StringUtils.h"
#include "TPageLists.h"
#include "foundation/ResourceStreams.h"
#include "foundation/TCodePage.h"

namespace discbook {

bool TFilesIndex::Load(const QByteArray& path)
{
    m_entries.clear();
    m_loaded = false;
    if (!ResourceExists(path))
        return false;
    const std::unique_ptr<TComprStream> stream = OpenIndexFile(path);
    if (!stream)
        return false;
    QByteArray line;
    bool more = true;
    while (more) {
        // The line that ends the stream is stored as well, so a file ending in CR LF leaves an
        // entry with an empty name, which TitleOf() skips.
        more = ReadStreamLine(*stream, line);
        const int separator = int(line.indexOf("#:#"));
        REntry entry;
        entry.name = TrimIndexText(separator < 0 ? line : line.left(separator));
        entry.name.replace('/', '\\');
        if (separator >= 0)
            entry.title = TrimIndexText(line.mid(separator + 3));
        m_entries.append(entry);
    }
    m_loaded = true;
    return true;
}

bool TFilesIndex::TitleOf(const QByteArray& page, const QByteArray& programDirectory, QByteArray& title) const
{
    const QByteArray relative = TPageLists::RelativeToProgram(page, programDirectory);
    // Without a backslash lastIndexOf gives -1, and the whole of page is taken.
    const QByteArray bare = page.mid(page.lastIndexOf('\\') + 1);
    for (const REntry& entry : m_entries) {
        if (entry.name.isEmpty())
            continue;
        const bool hasFolder = entry.name.contains('\\');
        if (TCodePage::equalsNoCase(entry.name, hasFolder ? relative : bare)) {
            title = entry.title;
            return true;
        }
    }
    return false;
}

}  // namespace discbook
