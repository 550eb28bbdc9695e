/*
 * Turns a clicked address into an action record without carrying anything out itself. Route
 * expands the address against the current document, then tests the "_blank" target and the special
 * prefixes in turn, and the first match decides. What is left goes to ordinaryLink, which passes
 * files the viewer can't show to handOver, where the extension picks the kind. Anything still
 * undecided keeps the default Follow, with handled false.
 */
#include "THtmlLinkRouter.h"

#include "ResourceStreams.h"
#include "TBookUrl.h"
#include "TCodePage.h"

namespace discbook {

namespace {

bool exists(const RLinkContext& context, const QByteArray& path)
{
    return context.exists ? context.exists(path) : ResourceExists(path);
}

QByteArray lastComponent(const QByteArray& path)
{
    // The anchor is cut first, so a slash inside it is not taken for a separator.
    const QByteArray file = TBookUrl::withoutAnchor(path);
    const int slash = qMax(file.lastIndexOf('\\'), file.lastIndexOf('/'));
    return slash < 0 ? file : file.mid(slash + 1);
}

// A link to a file on another drive names the same place on the disc the book runs from:
// "d:\soft\setup.exe" on a book started from drive E opens "e:\soft\setup.exe".
QByteArray onDiscRoot(const QByteArray& path, const QByteArray& discRoot)
{
    const QByteArray drive = TBookUrl::driveOf(path);
    if (drive.isEmpty() || discRoot.isEmpty())
        return path;
    // The backslash is part of what gets replaced, so discRoot must end in one too. A
    // drive-relative path such as "d:setup.exe" does not match and stays as it is.
    const QByteArray head = drive + "\\";
    if (!path.startsWith(head) || TCodePage::equalsNoCase(head, discRoot))
        return path;
    return discRoot + path.mid(head.size());
}

RLinkAction taken(RLinkAction::Kind kind, const QByteArray& visited, const QByteArray& argument)
{
    RLinkAction action;
    action.kind = kind;
    action.handled = true;
    action.visited = visited;
    action.argument = argument;
    return action;
}

RLinkAction handOver(const RLinkContext& context, const QByteArray& expanded)
{
    // In an archive view the drive is left alone. Elsewhere the argument may move to the disc
    // root, while the visited entry keeps the path as the page gave it.
    const QByteArray path = context.archiveView ? expanded : onDiscRoot(expanded, context.discRoot);
    const QByteArray extension = TBookUrl::extensionOf(path);
    RLinkAction::Kind kind = RLinkAction::OpenFile;
    if (extension == ".zip")
        kind = RLinkAction::SaveZip;
    else if (extension == ".rar")
        kind = RLinkAction::OpenArchive;
    else if (extension == ".wav")
        kind = RLinkAction::PlaySound;
    else if (extension == ".exe" || extension == ".com")
        kind = RLinkAction::RunProgram;
    return taken(kind, expanded, path);
}

RLinkAction ordinaryLink(const RLinkContext& context, const QByteArray& address, const QByteArray& expanded)
{
    const bool anchorOnly = address.startsWith('#');
    // A listing links to files of its archive that are not unpacked yet. The existence
    // test looks at the file: an anchor would make every such link look missing.
    const bool extractFirst
        = context.archiveView && !anchorOnly && !exists(context, TBookUrl::withoutAnchor(expanded));

    RLinkAction action;
    // A bare "#part" link falls through both branches and is followed, as is a viewable page
    // outside an archive view. Inside one, a viewable page is opened by the caller unless its file
    // name contains "as_".
    if (!THtmlLinkRouter::IsViewable(TBookUrl::extensionOf(expanded)) && !anchorOnly)
        action = handOver(context, expanded);
    else if (context.archiveView && !lastComponent(expanded).contains("as_") && !anchorOnly)
        action = taken(RLinkAction::OpenPage, QByteArray(), expanded);
    // Set last, because handOver and taken return a fresh record that would overwrite it.
    action.extractFirst = extractFirst;
    return action;
}

}  // namespace

bool THtmlLinkRouter::IsViewable(const QByteArray& extension)
{
    // Matched as substrings, so ".html" passes through ".htm". An empty extension matches nothing,
    // and such a file is handed over.
    static const char* const kViewable[] = {".htm", ".txt", ".inf", ".diz", ".bmp", ".gif", ".jpg", ".jpeg"};
    for (const char* known : kViewable)
        if (extension.contains(known))
            return true;
    return false;
}

QByteArray THtmlLinkRouter::SafeFileName(const QByteArray& path)
{
    // Separators are already gone here, but a drive can remain: "d:setup.exe" has no slash and is
    // refused for its colon.
    const QByteArray name = lastComponent(path);
    if (name.isEmpty() || name.contains("..") || name.contains(':') || name.contains('\\') || name.contains('/')
        || name.trimmed().isEmpty())
        return QByteArray();
    return name;
}

RLinkAction THtmlLinkRouter::Route(const RLinkContext& context, const QByteArray& target, const QByteArray& address)
{
    const QByteArray expanded = TCodePage::lowerCase(TBookUrl::expand(address, context.documentPath));

    if (TCodePage::equalsNoCase(target.trimmed(), "_blank")) {
        if (!exists(context, TBookUrl::withoutAnchor(expanded)))
            return taken(RLinkAction::Nothing, expanded, QByteArray());
        return taken(RLinkAction::OpenBlank, expanded, expanded);
    }

    // Only the tests use the lowered copy; the arguments below are cut from the address as
    // written, keeping its case.
    const QByteArray lower = TCodePage::lowerCase(address);
    if (lower.contains("http:") || lower.contains("mailto:"))
        return taken(RLinkAction::OpenUrl, expanded, address);
    if (lower.contains("printhtml:")) {
        // Only the prefix as written in small letters is taken off; "PRINTHTML:" stays.
        QByteArray rest = address;
        const int at = rest.indexOf("printhtml:");
        if (at >= 0)
            rest.remove(at, 10);
        // Unlike the copy source below, this path is not lowered.
        const QByteArray file = TBookUrl::expand(rest, context.documentPath);
        return taken(RLinkAction::PrintPage, file, file);
    }
    if (lower.contains("copy:")) {
        // Five characters are the length of "copy:", so "copy:a.zip" expands "a.zip".
        const QByteArray file = TCodePage::lowerCase(TBookUrl::expand(address.mid(5), context.documentPath));
        return taken(RLinkAction::CopyFile, expanded, file);
    }
    if (lower.contains("copylist:"))
        return taken(RLinkAction::CopyListEntry, expanded, address.mid(9));
    if (lower.contains("run:")) {
        QByteArray command = address;
        // Drops the colon and keeps the word: "run:calc" becomes "runcalc".
        command.remove(3, 1);
        return taken(RLinkAction::RunCommand, expanded, command);
    }
    return ordinaryLink(context, address, expanded);
}

}  // namespace discbook
