/*
 * Exercises the bus by which running instances find each other's windows by caption, send them
 * records and ask them to close. Most tests start one or more "bus-window" peers, wait for the
 * "ready" line and then call a TInstanceBus of their own, comparing its results with the lines the
 * peer tells. Others use windows or a caption provider in the test process itself. The last ones
 * connect raw sockets to check who is let in. The fixture's runtime folder keeps the sockets of
 * one test away from those of the next.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QWidget>
#include <QDeadlineTimer>
#include <cstring>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "PeerProcess.h"
#include "ShellServices.h"
#include "TCodePage.h"
#include "TInstanceBus.h"
#include "TInstanceLock.h"

using discbook::InstanceMessage;
using discbook::TCodePage;
using discbook::TInstanceBus;
using discbook::testing::TellTest;
using discbook::testing::TPeerProcess;

namespace {

QByteArray cp1251(const char16_t* text) { return TCodePage::fromUnicode(QString::fromUtf16(text)); }

// Gives eight words: code, count, three kinds and three texts in hex. An empty text becomes "-" so
// that the number of words stays the same. OpenPage with "page.htm" reads "0 1 0 0 0
// 706167652e68746d - -".
QByteArray describe(const InstanceMessage& message) {
    QByteArray text = QByteArray::number(message.code) + ' ' + QByteArray::number(message.count);
    for (qint32 kind : message.kinds)
        text += ' ' + QByteArray::number(kind);
    for (const QByteArray& part : message.texts)
        text += ' ' + (part.isEmpty() ? QByteArray("-") : part.toHex());
    return text;
}

// Reports its window's state changes, so the test sees a raise.
class TStateReporter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The cast is valid only because the filter is installed on widgets.
        if (event->type() == QEvent::WindowStateChange)
            TellTest(static_cast<QWidget*>(watched)->isMinimized() ? "state minimized" : "state normal");
        // False lets the window handle the event as usual.
        return false;
    }
};

// A process with one visible window of the caption given (UTF-8), serving the bus.
// Options: "minimized", "shows=PAGE" (default shown.htm): AskPicture gets yes for that page
// only; OpenPage is acknowledged with the pid.
int busWindowPeer(const QStringList& arguments) {
    QWidget window;
    window.setWindowTitle(arguments.value(0));
    TStateReporter reporter;
    window.installEventFilter(&reporter);
    if (arguments.contains(QStringLiteral("minimized")))
        window.showMinimized();
    else
        window.show();
    QByteArray shown = "shown.htm";
    for (const QString& option : arguments) {
        // The prefix "shows=" is six characters long, hence mid(6). If the option is repeated, the
        // last one counts.
        if (option.startsWith(QStringLiteral("shows=")))
            shown = option.mid(6).toUtf8();
    }
    TInstanceBus bus;
    if (!bus.start())
        return 3;
    QObject::connect(&bus, &TInstanceBus::messageReceived,
                     [shown](const InstanceMessage& message, TInstanceBus::ReplyFunction reply) {
                         // Told before the reply, so a test that already has its answer can count
                         // on the line being on its way.
                         TellTest("message " + describe(message));
                         // A code other than these two gets no reply. The HandOver test relies on
                         // that and sends without asking for an answer.
                         if (message.code == InstanceMessage::AskPicture)
                             reply(discbook::kMsgPictureAnswer, message.texts[0] == shown ? 1 : 0);
                         else if (message.code == InstanceMessage::OpenPage)
                             reply(discbook::kMsgOpenAck, QCoreApplication::applicationPid());
                     });
    QObject::connect(&bus, &TInstanceBus::closeRequested, [&window](const QByteArray& caption) {
        TellTest("close " + TCodePage::toUnicode(caption).toUtf8());
        window.close();
        // Quitting here makes the peer end with code 0 after one close request, without the test
        // letting go of it.
        QCoreApplication::quit();
    });
    discbook::testing::QuitWhenTestLetsGo();
    // Told last, when the window is up, the bus serves and the handlers are connected, so a test
    // may send as soon as it reads this. The path lets the test look at the socket file
    // afterwards.
    TellTest("ready " + bus.socketPath().toUtf8());
    return QCoreApplication::exec();
}
DISCBOOK_PEER_ROLE("bus-window", busWindowPeer);

// Every test gets its own runtime folder, inherited by its peers.
class InstanceBusTest : public ::testing::Test {
protected:
    InstanceBusTest() : m_runtime("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path())) {}

    // Starts a peer with a window of that caption and waits until it serves.
    void startWindowPeer(TPeerProcess& peer, const QString& caption, const QStringList& extra = {}) {
        // A failed ASSERT leaves only this helper and not the test that called it.
        ASSERT_TRUE(peer.start(QStringLiteral("bus-window"), QStringList{caption} + extra));
        QByteArray ready;
        ASSERT_TRUE(peer.waitForLine("ready ", &ready)) << peer.standardError().constData();
        // Skips the six characters of "ready ".
        m_peerSocket = QString::fromUtf8(ready.mid(6));
    }

    // The order of the members matters: the folder must exist before m_runtime takes its path, and
    // the variable is put back before the folder is removed.
    QTemporaryDir m_dir;
    discbook::testing::TScopedEnvironment m_runtime;
    QString m_peerSocket;
};

TEST_F(InstanceBusTest, PeerWindowIsFoundAddressedAndClosed) {
    TPeerProcess peer;
    startWindowPeer(peer, QString::fromUtf16(u"Увеличенная картинка"));
    TInstanceBus bus;
    ASSERT_TRUE(bus.start());
    // The peer's caption is in mixed case. A match here shows that case is folded for Cyrillic
    // letters in the code page too.
    const QByteArray upper = cp1251(u"УВЕЛИЧЕННАЯ КАРТИНКА");

    EXPECT_TRUE(bus.FindWindowByCaption(upper));
    EXPECT_TRUE(bus.FindWindowByCaption(cp1251(u"увеличенная Картинка")));
    EXPECT_FALSE(bus.FindWindowByCaption(cp1251(u"Тезаурус")));
    // The beginning of a caption is not enough; the whole of it has to match.
    EXPECT_FALSE(bus.FindWindowByCaption(cp1251(u"Увеличенная")));

    // Starts at -1, which no reply in this test gives, so a value left untouched shows up.
    int answer = -1;
    EXPECT_TRUE(bus.SendMessage(upper, InstanceMessage::withText(InstanceMessage::OpenPage, "page.htm"), &answer));
    // The peer acknowledges with its own pid, which proves that the answer came from the other
    // process.
    EXPECT_EQ(answer, peer.pid());
    QByteArray line;
    ASSERT_TRUE(peer.waitForLine("message ", &line));
    EXPECT_EQ(line, "message 0 1 0 0 0 " + QByteArray("page.htm").toHex() + " - -");

    answer = -1;
    EXPECT_TRUE(bus.SendMessage(upper, InstanceMessage::withText(InstanceMessage::AskPicture, "shown.htm"), &answer));
    EXPECT_EQ(answer, 1);
    answer = -1;
    EXPECT_TRUE(bus.SendMessage(upper, InstanceMessage::withText(InstanceMessage::AskPicture, "other.htm"), &answer));
    EXPECT_EQ(answer, 0);

    // Every field of the record arrives as sent.
    InstanceMessage handOver;
    handOver.code = InstanceMessage::HandOver;
    handOver.count = 3;
    // The negative value shows that the sign survives the trip.
    handOver.kinds = {{0, 1, -7}};
    handOver.texts = {{QByteArray("list.tmp"), QByteArray("12"), cp1251(u"Электросхема")}};
    // Succeeds without an answer pointer, although the peer sends no reply to this code.
    EXPECT_TRUE(bus.SendMessage(upper, handOver));
    ASSERT_TRUE(peer.waitForLine("message 1 ", &line));
    EXPECT_EQ(line, "message " + describe(handOver));

    // No window has this caption, so there is nobody to deliver to and the result is false.
    EXPECT_FALSE(bus.SendMessage(cp1251(u"Тезаурус"), InstanceMessage::withText(InstanceMessage::OpenPage, "x")));

    EXPECT_EQ(bus.RequestClose(upper), 1);
    ASSERT_TRUE(peer.waitForLine("close ", &line));
    // The handler receives the caption as the caller spelled it, in capitals, and not as the
    // window shows it.
    EXPECT_EQ(QString::fromUtf8(line.mid(6)), QString::fromUtf16(u"УВЕЛИЧЕННАЯ КАРТИНКА"));
    // The peer has quit on the close request by itself; finish() only collects its exit code.
    EXPECT_EQ(peer.finish(), 0);
    EXPECT_FALSE(QFileInfo::exists(m_peerSocket)) << "a peer that ends removes its socket";
}

TEST_F(InstanceBusTest, AskGoesToEachWindowUntilOneSaysYesAndRaisesIt) {
    const QString caption = QString::fromUtf16(u"Увеличенная картинка");
    const QByteArray caption1251 = TCodePage::fromUnicode(caption);
    TPeerProcess showsA;
    TPeerProcess showsB;
    // Both peers share one caption and differ only in the page they say yes to. They start
    // minimized so that being raised shows up as a change of state.
    startWindowPeer(showsA, caption, {QStringLiteral("minimized"), QStringLiteral("shows=a.htm")});
    startWindowPeer(showsB, caption, {QStringLiteral("minimized"), QStringLiteral("shows=b.htm")});
    TInstanceBus bus;
    const auto ask = [&](const QByteArray& page) {
        int answer = -1;
        EXPECT_TRUE(bus.SendMessage(caption1251, InstanceMessage::withText(InstanceMessage::AskPicture, page), &answer,
                                    TInstanceBus::Raise::Yes));
        // Returns 1 if some window said yes and 0 if the windows asked said no. Delivery itself is
        // checked separately, as SendMessage is true in both cases.
        return answer;
    };
    // Whichever comes first in order, each page is found in its own window, which is raised.
    EXPECT_EQ(ask("a.htm"), 1);
    // The "message" lines told before this one are dropped by the wait, so the later check finds
    // the "c.htm" question.
    EXPECT_TRUE(showsA.waitForLine("state normal"));
    EXPECT_EQ(ask("b.htm"), 1);
    EXPECT_TRUE(showsB.waitForLine("state normal"));
    // Without a yes the search does not stop early, so this question has to reach both peers.
    EXPECT_EQ(ask("c.htm"), 0);
    for (TPeerProcess* peer : {&showsA, &showsB}) {
        EXPECT_TRUE(peer->waitForLine("message 3 1 0 0 0 " + QByteArray("c.htm").toHex())) << "every window was asked";
        EXPECT_EQ(peer->finish(), 0);
    }
}

TEST_F(InstanceBusTest, CloseReachesEveryWindowOrOnlyTheFirst) {
    const QString caption = QString::fromUtf16(u"Электросхема");
    TPeerProcess peers[3];
    for (TPeerProcess& peer : peers)
        startWindowPeer(peer, caption);
    // This bus is never started: asking others works without serving a socket of one's own.
    TInstanceBus bus;
    EXPECT_EQ(bus.RequestClose(cp1251(u"ЭЛЕКТРОСХЕМА"), TInstanceBus::CloseScope::FirstWindow), 1);
    int closed = 0;
    // The peers that were not asked stay silent and use up the whole 300 ms, so the wait is kept
    // short.
    for (TPeerProcess& peer : peers)
        closed += peer.waitForLine("close ", nullptr, 300) ? 1 : 0;
    EXPECT_EQ(closed, 1);
    // One of the three has already quit, which leaves two to reach.
    EXPECT_EQ(bus.RequestClose(cp1251(u"электросхема")), 2);
    for (TPeerProcess& peer : peers)
        EXPECT_EQ(peer.finish(), 0);
}

TEST_F(InstanceBusTest, OwnWindowsComeFirstUnlessExcluded) {
    QWidget window;
    window.setWindowTitle(QString::fromUtf16(u"Тезаурус"));
    window.show();
    TInstanceBus bus;
    const QByteArray caption = cp1251(u"тезаурус");
    EXPECT_TRUE(bus.HasOwnCaption(caption));
    EXPECT_TRUE(bus.FindWindowByCaption(caption));

    QList<InstanceMessage> received;
    // The bus is not started and there are no peers, so these messages come through the same
    // signal without leaving the process.
    QObject::connect(&bus, &TInstanceBus::messageReceived,
                     [&received](const InstanceMessage& message, TInstanceBus::ReplyFunction reply) {
                         received.append(message);
                         reply(discbook::kMsgPictureAnswer, message.texts[0] == "a.htm" ? 1 : 0);
                     });
    int answer = -1;
    EXPECT_TRUE(bus.SendMessage(caption, InstanceMessage::withText(InstanceMessage::AskPicture, "a.htm"), &answer));
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(bus.SendMessage(caption, InstanceMessage::withText(InstanceMessage::AskPicture, "b.htm"), &answer));
    EXPECT_EQ(answer, 0);
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[1].texts[0], QByteArray("b.htm"));

    QList<QByteArray> closes;
    QObject::connect(&bus, &TInstanceBus::closeRequested, [&closes](const QByteArray& c) { closes.append(c); });
    // With Self::Exclude the process's own window is neither counted nor told, and no peer exists,
    // hence 0.
    EXPECT_EQ(bus.RequestClose(caption, TInstanceBus::CloseScope::EveryWindow, TInstanceBus::Self::Exclude), 0);
    EXPECT_TRUE(closes.isEmpty());
    EXPECT_EQ(bus.RequestClose(caption), 1);
    // Exactly one signal, from the second request, carrying the lower-case caption as it was
    // passed in.
    EXPECT_EQ(closes, QList<QByteArray>{caption});

    window.hide();
    // A hidden window no longer counts, although the widget still exists and keeps its title.
    EXPECT_FALSE(bus.FindWindowByCaption(caption));
}

TEST_F(InstanceBusTest, CloseHandlerClosingItsOwnCaptionAgainDoesNotRecurse) {
    TInstanceBus bus;
    const QByteArray caption = cp1251(u"Руководство по ремонту и эксплуатации автомобиля");
    // Stands in for real widgets, so the request can be repeated without a window closing in
    // between.
    bus.SetCaptionProvider([caption] { return QList<QByteArray>{caption}; });
    int handled = 0;
    int innerAsked = -1;
    QObject::connect(&bus, &TInstanceBus::closeRequested, [&](const QByteArray&) {
        ++handled;
        // Asks for the same window from inside its own close handler, spelled in capitals, so the
        // bus has to recognise the caption regardless of case. It must return 0 and emit nothing,
        // or the handler would call itself without end.
        innerAsked = bus.RequestClose(TCodePage::upperCase(caption));
    });
    EXPECT_EQ(bus.RequestClose(caption), 1);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(innerAsked, 0);
    // The block lasts only while the handler runs.
    EXPECT_EQ(bus.RequestClose(caption), 1) << "a later request reaches the window again";
    EXPECT_EQ(handled, 2);
}

TEST_F(InstanceBusTest, CaptionProviderReplacesTheWidgets) {
    TInstanceBus bus;
    bus.SetCaptionProvider([] { return QList<QByteArray>{cp1251(u"Помощь")}; });
    EXPECT_TRUE(bus.FindWindowByCaption(cp1251(u"ПОМОЩЬ")));
    // An empty provider brings back the search through the widgets, and none of those has this
    // caption.
    bus.SetCaptionProvider(nullptr);
    EXPECT_FALSE(bus.FindWindowByCaption(cp1251(u"ПОМОЩЬ")));
}

TEST_F(InstanceBusTest, SocketOfDeadProcessIsRemoved) {
    TPeerProcess peer;
    startWindowPeer(peer, QStringLiteral("Crashing"));
    // A killed process cannot clean up, unlike the peer that ended by itself in the first test.
    peer.kill();
    ASSERT_TRUE(QFileInfo::exists(m_peerSocket)) << "a killed process leaves its socket behind";
    TInstanceBus bus;
    // The search itself does the cleaning: it finds nobody behind the socket, reports no window
    // and removes the file.
    EXPECT_FALSE(bus.FindWindowByCaption("Crashing"));
    EXPECT_FALSE(QFileInfo::exists(m_peerSocket));
}

TEST_F(InstanceBusTest, ServesItsSocketPrivately) {
    TInstanceBus bus;
    // The path is empty until start() has succeeded.
    EXPECT_TRUE(bus.socketPath().isEmpty());
    ASSERT_TRUE(bus.start());
    const QString path = bus.socketPath();
    EXPECT_TRUE(path.startsWith(discbook::TInstanceLock::runtimeFolder() + u'/'));
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // The mask 077 picks the permission bits of group and others, all of which must be off.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(InstanceBusTest, FindWindowHookServesTheShellServices) {
    QWidget window;
    window.setWindowTitle(QStringLiteral("Book"));
    window.show();
    auto bus = std::make_unique<TInstanceBus>();
    // The services are shared by the whole process, so the test clears them again at its end.
    discbook::InstallShellServices({bus->findWindowHook(), {}});
    EXPECT_TRUE(discbook::FindWindowByCaption("BOOK"));
    // This copy outlives the bus. It must answer false once the bus is gone instead of reaching
    // into the destroyed object.
    auto hook = bus->findWindowHook();
    bus.reset();
    EXPECT_FALSE(hook("BOOK"));
    discbook::InstallShellServices({});
}

// A client of another user: connects as nobody, asks for a caption and reports whether any
// answer came (exit 1) or the connection was refused (exit 0).
int askAsUser(const QString& path, uid_t uid) {
    // Giving up root cannot be undone, so this runs in a forked child. Codes 3, 4 and 5 mark a
    // step that failed on the way, so that none of them is taken for "answered" or "refused".
    if (uid != ::geteuid() && ::setuid(uid) != 0)
        return 3;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    memcpy(address.sun_path, native.constData(), size_t(native.size()));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        return 4;
    // The length covers what follows its own four bytes, lowest byte first: the byte 1 and the
    // one-letter caption, so six bytes go out in all.
    const char frame[] = {2, 0, 0, 0, 1, 'X'};  // length 2: ask for caption "X"
    // MSG_NOSIGNAL turns a write to a closed connection into an error. Otherwise SIGPIPE would
    // kill the child before it could report.
    if (::send(fd, frame, sizeof(frame), MSG_NOSIGNAL) != sizeof(frame))
        return 0;  // already closed by the server
    pollfd wait{fd, POLLIN, 0};
    if (::poll(&wait, 1, 5000) != 1)
        return 5;
    char reply[16];
    // End of file and a read error both count as refused; only received bytes count as an answer.
    return ::read(fd, reply, sizeof(reply)) > 0 ? 1 : 0;
}

// The child's connection is served by this process's event loop, so the parent polls for the
// child's end and handles events between polls. A blocking waitpid would leave the child without
// an answer.
int runChildWhileServing(const std::function<int()>& child) {
    const pid_t pid = ::fork();
    // _exit skips the exit handlers and static destructors of the state copied from the parent,
    // which belong to the parent alone.
    if (pid == 0)
        ::_exit(child());
    int status = 0;
    QDeadlineTimer deadline(10000);
    while (::waitpid(pid, &status, WNOHANG) == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(InstanceBusTest, RefusesPeersOfAnotherUser) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs to run as root to connect as another user";
    TInstanceBus bus;
    // Matches the caption in askAsUser's frame, so a client that is let in gets an answer.
    bus.SetCaptionProvider([] { return QList<QByteArray>{"X"}; });
    ASSERT_TRUE(bus.start());
    const QString path = bus.socketPath();
    // Open the way for the other user, so only the credential check stands.
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
    ::chmod(QFile::encodeName(discbook::TInstanceLock::runtimeFolder()).constData(), 0755);
    ::chmod(QFile::encodeName(path).constData(), 0777);
    // The same client under the server's own user comes first and is answered. That shows the
    // frame is good, so the 0 below comes from the change of user.
    EXPECT_EQ(runChildWhileServing([&] { return askAsUser(path, ::geteuid()); }), 1);
    EXPECT_EQ(runChildWhileServing([&] { return askAsUser(path, 65534); }), 0);
}

TEST(InstanceBusCredentials, NonSocketIsNotTheSameUser) {
    // A pipe has no peer credentials to ask for, and that must count as a stranger. Both ends of a
    // socket pair belong to this process, so there the user is the same.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_FALSE(TInstanceBus::IsSameUser(fds[0]));
    ::close(fds[0]);
    ::close(fds[1]);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    EXPECT_TRUE(TInstanceBus::IsSameUser(fds[0]));
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace
