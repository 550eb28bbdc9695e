/*
 * Lists the media a book refers to and tells for each whether it can be played on this machine.
 * The parsed description and the book's pages are gathered into one list of RMediaUse, in the
 * order in which the lines are printed. RunMediaCommand drops repeats and has describe() turn each
 * remaining use into a line, which also clears a flag when the medium is missing, unknown or not
 * decodable. The whole listing is written before the count of problems decides between status 0
 * and an exception.
 */
#include "MediaCommand.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include "ConfigReaders.h"
#include "ResourceStreams.h"
#include "StructCommands.h"
#include "TCodePage.h"
#include "TComprStream.h"
#include "TDosPathSpace.h"
#include "TProcessPaths.h"
#include "ToolCommand.h"
#include "media/probe/TDecoderRegistry.h"
#include "media/probe/TMediaHeader.h"

namespace discbook {

namespace {

const char kMediaHelp[] =
    "Usage: discbook-tool media BOOK_DIR\n"
    "List the media a book names and whether this machine can play them.\n\n"
    "The media are the songs of the default play list (bgsounddef), the start clip (rolic),\n"
    "the clips of \"clip=FILE=PAGE\" commands, the model clip car.avi when a \"3d\" command\n"
    "exists, and the \".wav\" links of the book's pages. One line each, in UTF-8:\n"
    "  KIND: PATH: missing\n"
    "  KIND: PATH: CONTAINER (DEVICE TYPE), plays\n"
    "  KIND: PATH: CONTAINER (DEVICE TYPE), cannot play: WHAT needs a decoder (Debian package PACKAGE); ...\n"
    "where PATH is the book's own path (D: is the folder holding the book folder) and a\n"
    "page's link also names its page. Exit status 1 when a medium is missing, is no medium\n"
    "of a known kind, or cannot be decoded here.\n";

// One reference to a medium. An empty page marks a use that does not come from a page link, and
// describe() then leaves out the "(in PAGE)" part.
struct RMediaUse {
    QString kind;
    QByteArray path;
    QByteArray page;  // the page of a sound link
};

// The description can switch an entry off with an empty value or with "no"; the comparison is
// exact, so "NO" would count as a file name.
bool named(const QByteArray& value)
{
    return !value.isEmpty() && value != "no";
}

// Every command of the book's elements.
QList<QByteArray> commandsOf(const RInterface& ui)
{
    QList<QByteArray> commands;
    for (const RScreen& screen : ui.screens) {
        for (const RBtn& b : screen.buttons)
            commands << b.command;
        for (const RSwthOne& s : screen.switchesOne)
            commands << s.commandUp << s.commandDown;
        for (const RSwthGrp& s : screen.switchesGroup)
            commands << s.command;
        for (const RPopupData& p : screen.popups)
            commands << p.commands;
    }
    return commands;
}

// Pages on the disk come first, then those of the container. A page present in both can appear
// twice; the repeated links are dropped later in RunMediaCommand if the page path is spelled
// alike.
QList<QByteArray> bookPages()
{
    const TProcessPaths& paths = ProcessPaths();
    QList<QByteArray> pages;
    CollectFiles(paths.programDirectory, {"*.htm", "*.html"}, true, pages, false);
    // Container entries are named relative to the base directory, so it is put in front to give
    // the same kind of full path as the disk pages have.
    for (const QByteArray& entry : ListContainerFiles()) {
        const QByteArray lower = TCodePage::lowerCase(entry);
        if (lower.endsWith(".htm") || lower.endsWith(".html"))
            pages << paths.baseDirectory + entry;
    }
    return pages;
}

// The ".wav" links of a page, made absolute against its folder.
QList<QByteArray> soundLinks(const QByteArray& page)
{
    QByteArray text;
    try {
        // A page that cannot be opened just adds no links, so one bad page does not stop the
        // listing.
        text = OpenResourceStream(page)->bytes();
    } catch (const std::exception&) {
        return {};
    }
    // The quotes are optional and the target ends at a quote, white space or ">". From
    // href="snd/a.wav" the capture is snd/a.wav.
    static const QRegularExpression href(QStringLiteral("href\\s*=\\s*[\"']?([^\"'\\s>]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Keeps the final backslash: D:\book\a.htm gives D:\book\. Without any backslash lastIndexOf()
    // is -1 and the folder is empty.
    const QByteArray folder = page.left(page.lastIndexOf('\\') + 1);
    QList<QByteArray> links;
    // Latin-1 maps each byte to one character and back, so the Windows-1251 bytes of a link come
    // out of the match unchanged.
    auto it = href.globalMatch(QString::fromLatin1(text));
    while (it.hasNext()) {
        QByteArray link = it.next().captured(1).toLatin1();
        link.replace('/', '\\');
        if (!TCodePage::lowerCase(link).endsWith(".wav"))
            continue;
        // The slashes are already turned round here, so D:/a.wav is also recognised as a full
        // path.
        links << (link.contains(":\\") ? link : ResolveRelativePath(folder, link));
    }
    return links;
}

QList<RMediaUse> mediaOf(const RInterface& ui)
{
    const QByteArray& programDirectory = ProcessPaths().programDirectory;
    // A path with a drive is taken as it is, and a bare name is looked for in the program
    // directory.
    auto inProgram = [&](const QByteArray& path) { return path.contains(":\\") ? path : programDirectory + path; };
    QList<RMediaUse> uses;
    for (const QByteArray& song : ui.header.bgSoundDefault)
        uses.append({QStringLiteral("song"), inProgram(song), {}});
    if (named(ui.header.rolic))
        uses.append({QStringLiteral("start clip"), programDirectory + ui.header.rolic, {}});
    const QList<QByteArray> commands = commandsOf(ui);
    for (const QByteArray& command : commands) {
        const qsizetype equals = command.indexOf('=');
        // For clip=a.avi=b.htm the first "=" is at 4 and the text before it is "clip". A command
        // without "=" gives -1 and one that starts with it gives 0; both are passed over.
        if (equals > 0 && command.left(equals).contains("clip"))
            uses.append({QStringLiteral("clip"), ValueBetweenEquals(command), {}});
    }
    // Compares whole commands, and adds the model clip once however many "3d" commands there are.
    if (commands.contains("3d"))
        uses.append({QStringLiteral("model clip"), programDirectory + "car.avi", {}});
    for (const QByteArray& page : bookPages())
        for (const QByteArray& link : soundLinks(page))
            uses.append({QStringLiteral("sound link"), link, page});
    return uses;
}

// The line of one medium; ok is cleared when it cannot be played here.
QString describe(const RMediaUse& use, bool& ok)
{
    QString line = use.kind + QStringLiteral(": ") + TCodePage::toUnicode(use.path);
    if (!use.page.isEmpty())
        line += QStringLiteral(" (in ") + TCodePage::toUnicode(use.page) + QLatin1Char(')');
    const QString native = TDosPathSpace::toNative(use.path);
    // A path with no native form and a path that leads to a folder are reported as missing too.
    if (native.isEmpty() || !QFileInfo(native).isFile()) {
        ok = false;
        return line + QStringLiteral(": missing");
    }
    const RMediaHeader header = TMediaHeader::InspectFile(native);
    if (header.container == EContainer::Unknown) {
        ok = false;
        return line + QStringLiteral(": no medium of a known kind");
    }
    line += QStringLiteral(": %1 (%2)").arg(TMediaHeader::ContainerName(header.container),
                                            TMediaHeader::DeviceTypeName(header.container));
    const QList<RNeedCheck> checks = TDecoderRegistry::Check(header);
    if (TDecoderRegistry::CanDecode(checks))
        return line + QStringLiteral(", plays");
    ok = false;
    QStringList missing;
    // Only the needs that are not met are named, since the others would not help the user install
    // anything.
    for (const RNeedCheck& check : checks) {
        if (check.available())
            continue;
        const QString package = check.package.isEmpty() ? QStringLiteral("no known Debian package")
                                                        : QStringLiteral("Debian package %1").arg(check.package);
        missing << QStringLiteral("%1 needs a decoder (%2)").arg(check.need.what, package);
    }
    return line + QStringLiteral(", cannot play: ") + missing.join(QStringLiteral("; "));
}

}  // namespace

int RunMediaCommand(const QStringList& args)
{
    QString folder;
    if (!bookFolderArgument(args, "media", kMediaHelp, folder))
        return 0;
    const RInterface ui = openDescription(folder).parseAll();
    QByteArray out;
    int problems = 0;
    QSet<QByteArray> listed;
    for (const RMediaUse& use : mediaOf(ui)) {
        // The kind is not part of the key, so a file used as song and as clip is listed once,
        // under the kind that came first. The page is part of it, so one sound linked from two
        // pages gets two lines.
        const QByteArray key = TCodePage::lowerCase(use.path) + '|' + use.page;
        if (listed.contains(key))
            continue;
        listed.insert(key);
        bool ok = true;
        out += describe(use, ok).toUtf8() + '\n';
        problems += ok ? 0 : 1;
    }
    // Written before the throw, so the user sees every line even when the command fails.
    WriteStandardOutput(out);
    if (problems == 0)
        return 0;
    throw EToolError(QStringLiteral("media: %1 medium/media cannot be played").arg(problems));
}

}  // namespace discbook
