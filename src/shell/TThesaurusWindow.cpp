/*
 * Finds the thesaurus page for a query and has it shown in a single window per book. OpenThesaurus
 * works in the calling process: it looks the page up, then sends it over the bus or starts a new
 * process. Enter works in the new process: it reads the description, joins the bus and tries the
 * lock, and passes its page on when another process holds it. Both sides derive the same Address
 * from the book folder, which is how a message reaches the right window.
 */
#include "TThesaurusWindow.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

#include "InstanceMessage.h"
#include "TInstanceBus.h"
#include "TMainForm.h"
#include "TStartPath.h"
#include "TStructParser.h"
#include "foundation/ResourceStreams.h"
#include "foundation/TCodePage.h"
#include "foundation/TDiagnostics.h"
#include "foundation/TProcessPaths.h"
#include "search/StringUtils.h"
#include "search/TMakeTesaurusFind.h"

namespace discbook {

QByteArray TThesaurusWindow::Caption()
{
    return TCodePage::fromUnicode(QStringLiteral("Тезаурус"));
}

QByteArray TThesaurusWindow::Address(const QString& bookFolder)
{
    // The canonical path gives one digest for different spellings of a folder, such as one through
    // a symbolic link. It is empty when the folder does not exist, and then the given text is
    // hashed.
    const QString canonical = QFileInfo(bookFolder).canonicalFilePath();
    const QByteArray digest =
        QCryptographicHash::hash((canonical.isEmpty() ? bookFolder : canonical).toUtf8(), QCryptographicHash::Sha1);
    // 16 hex digits are the first 8 bytes of the digest.
    return Caption() + '#' + digest.toHex().left(16);
}

TThesaurusWindow::TOpened TThesaurusWindow::OpenThesaurus(TMainForm& form, const QByteArray& query)
{
    const TProcessPaths& paths = ProcessPaths();
    TMakeTesaurusFind lookup;
    lookup.SetIndexDir(paths.programDirectory);
    QByteArray target;
    const TThesaurusStatus status = lookup.LookupThesaurus(TrimIndexText(query), target);
    // Only an unreadable index is shown to the user; any other status but Found ends silently.
    if (status == TThesaurusStatus::Unreadable)
        QMessageBox::warning(&form, form.windowTitle(), TMakeTesaurusFind::MessageFor(status));
    if (status != TThesaurusStatus::Found)
        return TOpened::Nothing;
    const QByteArray page = paths.programDirectory + target;
    const QByteArray address = Address(paths.bookFolder);
    TInstanceBus* bus = form.Bus();
    // The running window is tried before the page's existence is tested, so a page sent to it has
    // not been checked here.
    if (bus && bus->FindWindowByCaption(address)) {
        bus->SendMessage(address, InstanceMessage::withText(InstanceMessage::OpenPage, page), nullptr,
                         TInstanceBus::Raise::Yes);
        return TOpened::SentToRunning;
    }
    // The part from '#' on is not in the file name: "a.htm#b" is tested as "a.htm". Without a '#'
    // the index is -1 and the whole text is tested. The new process still gets the page with its
    // anchor.
    const int anchor = int(page.indexOf('#'));
    if (!ResourceExists(anchor < 0 ? page : page.left(anchor)))
        return TOpened::Nothing;
    QProcess::startDetached(QCoreApplication::applicationFilePath(),
                            {QStringLiteral("--book"), paths.bookFolder, TCodePage::toUnicode(page), QStringLiteral("/t")});
    return TOpened::Started;
}

RInterface TThesaurusWindow::ReadDescription(const QByteArray& programDirectory, bool& described)
{
    RInterface ui;
    described = false;
    const QByteArray path = programDirectory + "Tesaurus.txt";
    if (ResourceExists(path)) {
        try {
            // When reading or parsing throws, the assignment does not happen: ui keeps its default
            // content and described stays false.
            ui = TStructParser::fromFile(path, TStructParser::Dialect::Thesaurus).parseAll();
            described = true;
        } catch (const std::exception& error) {
            TDiagnostics::report({QStringLiteral("Tesaurus.txt"), 0, QByteArray(), QString::fromUtf8(error.what())});
        }
    }
    // One screen, no switches: the window has buttons only.
    ui.screens.resize(1);
    // The resize ensures that index 0 exists even when no description was read, and drops further
    // screens.
    ui.screens[0].switchesOne.clear();
    ui.screens[0].switchesGroup.clear();
    return ui;
}

int TThesaurusWindow::Enter(TMainForm& form)
{
    TProcessPaths paths = ProcessPaths();
    const QByteArray page = TStartPath::toBookPath(form.CommandLine().thesaurusPage());
    paths.bookTitle = Caption();
    SetProcessPaths(paths);
    bool described = false;
    RInterface ui = ReadDescription(paths.programDirectory, described);
    form.SetBookCaption(Caption());

    const QByteArray address = Address(paths.bookFolder);
    // The bus starts before the lock is tried, because a process that fails to get the lock needs
    // it to hand over its page.
    form.StartInstanceBus(address, Caption());
    if (!form.AcquireInstanceLock(address)) {
        // A thesaurus of this book runs already: it shows the page instead.
        if (TInstanceBus* bus = form.Bus())
            bus->SendMessage(address, InstanceMessage::withText(InstanceMessage::OpenPage, page), nullptr,
                             TInstanceBus::Raise::Yes);
        return 0;
    }
    form.BuildThesaurusWindow(std::move(ui), page, described);
    return -1;
}

}  // namespace discbook
