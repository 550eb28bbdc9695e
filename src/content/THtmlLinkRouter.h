#pragma once
#include <QByteArray>
#include <functional>

namespace discbook {

// What a link click comes to, decided before anything is done.
struct RLinkAction {
    enum Kind {
        Follow,         // the viewer follows the link itself (not handled)
        Nothing,        // handled, nothing more to do (a "_blank" page that does not exist)
        OpenBlank,      // an enlarged-picture window for argument (the expanded path)
        OpenUrl,        // argument (the address as written) with the desktop's handler
        PrintPage,      // PrintPage(argument)
        CopyFile,       // argument into the path input box's folder
        CopyListEntry,  // CopyListEntry(argument)
        RunCommand,     // DispatchCommand(argument)
        OpenPage,       // OpenPage(argument): a page of an archive listing
        SaveZip,        // offer to save the archive argument
        OpenArchive,    // the archive listing of argument
        PlaySound,      // PlayMedia(argument, no page, kind 3)
        RunProgram,     // start argument (".exe", ".com")
        OpenFile,       // argument with the desktop's handler
    };

    Kind kind = Follow;
    bool handled = false;
    // Added to the visited links (and the links rechecked) when not empty.
    QByteArray visited;
    QByteArray argument;
    // An archive listing's missing file: unpack the archive for viewing first.
    bool extractFirst = false;
};

// What the routing needs to know of the viewer and the book.
struct RLinkContext {
    QByteArray documentPath;  // the active document, to expand relative links against
    bool archiveView = false;
    QByteArray discRoot;      // e.g. "d:\"
    std::function<bool(const QByteArray&)> exists;  // unset: ResourceExists
};

// The link-click rules of the pages: "_blank" targets, "http:" and "mailto:", the
// "printhtml:", "copy:", "copylist:" and "run:" forms, archive listings, files to hand
// over to other programs, and ordinary pages that the viewer follows.
class THtmlLinkRouter {
public:
    static RLinkAction Route(const RLinkContext& context, const QByteArray& target, const QByteArray& address);

    // The extensions the viewer shows itself; any other file is handed over.
    static bool IsViewable(const QByteArray& extension);
    // The file name of a "copy:" source, checked to stay a plain name (no separators, no
    // ".."); empty when it is unfit.
    static QByteArray SafeFileName(const QByteArray& path);
};

}  // namespace discbook
