/*
 * Lets running processes of one user find windows by caption, pass messages to them and ask them
 * to close or come forward over local sockets. A sender lists the socket files, connects to peers
 * in turn through TPeerLink and blocks with time limits. The receiving side runs from the event
 * loop: onReadyRead gathers bytes in m_pending, cuts off whole frames and hands them to
 * handleFrame. Signal handlers may delete the bus or a socket, so QPointer guards are tested after
 * signals are emitted. Peers can reach this process once start has succeeded.
 */
#include "TInstanceBus.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QRandomGenerator>
#include <QWidget>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "TCodePage.h"
#include "TInstanceLock.h"

namespace discbook {

namespace {

// A frame is a little-endian u32 length of what follows, a type byte and the payload.
enum FrameType : quint8 {
    kAskCaption = 1,     // payload: caption; answered by kCaptionAnswer
    kCaptionAnswer = 2,  // payload: one byte, 1 = has it
    kDeliver = 3,        // payload: the 840-byte record; replies, then kHandled
    kReply = 4,          // payload: i32 message number, i64 parameter
    kHandled = 5,        // no payload: the request has been dealt with
    kClose = 6,          // payload: caption; then kHandled
    kRaise = 7,          // payload: caption; then kHandled
};

// Four length bytes plus the type byte, so a payload starts at offset 5.
constexpr int kHeaderSize = 5;
constexpr quint32 kMaxFrame = 64 * 1024;  // far above any caption or record
constexpr int kConnectMs = 200;
constexpr int kCaptionAnswerMs = 200;
// These 500 ms cover the whole answer: awaitHandled sets one deadline and does not restart it for
// each frame.
constexpr int kHandledMs = 10 * 50;       // how long a sender waits for an answer

const QString kSocketPrefix = QStringLiteral("bus-");

struct RFrame {
    quint8 type = 0;
    QByteArray payload;
};

// The length counts the type byte but not itself: a positive caption answer goes out as 02 00 00
// 00 02 01.
QByteArray encodeFrame(quint8 type, const QByteArray& payload = QByteArray()) {
    QByteArray frame(4, '\0');
    qToLittleEndian<quint32>(quint32(payload.size() + 1), frame.data());
    frame.append(char(type));
    frame.append(payload);
    return frame;
}

enum class Take { Frame, Incomplete, Bad };

// Cuts one frame off the front of buffer and leaves the bytes of the next one in place. For a
// caption answer the length is 2, so 4 + 2 bytes must be present and the payload is the single
// byte after the header. Incomplete leaves buffer untouched for more data; after Bad the frame
// boundary is lost, so callers stop reading.
Take takeFrame(QByteArray& buffer, RFrame& frame) {
    if (buffer.size() < 4)
        return Take::Incomplete;
    const quint32 length = qFromLittleEndian<quint32>(buffer.constData());
    // Zero would leave no room for the type byte, and the upper bound limits how much data is
    // awaited for one frame.
    if (length == 0 || length > kMaxFrame)
        return Take::Bad;
    if (quint32(buffer.size()) < 4 + length)
        return Take::Incomplete;
    frame.type = quint8(buffer.at(4));
    frame.payload = buffer.mid(kHeaderSize, int(length) - 1);
    buffer.remove(0, int(4 + length));
    return Take::Frame;
}

// Four bytes of number and eight of parameter make up the 12 bytes that awaitHandled insists on.
QByteArray encodeReply(int number, qint64 parameter) {
    QByteArray payload(12, '\0');
    qToLittleEndian<qint32>(number, payload.data());
    qToLittleEndian<qint64>(parameter, payload.data() + 4);
    return payload;
}

// Used on the receiving side: unlike TPeerLink::send it does not wait for the bytes to leave. True
// means the socket is still connected, not that the peer has read the frame.
bool writeFrame(QLocalSocket* socket, quint8 type, const QByteArray& payload = QByteArray()) {
    socket->write(encodeFrame(type, payload));
    socket->flush();
    return socket->state() == QLocalSocket::ConnectedState;
}

// The process id in a socket name "bus-<pid>-<random>", or 0.
qint64 pidOfSocket(const QString& path) {
    const QString name = path.section(QLatin1Char('/'), -1);
    bool ok = false;
    // In "bus-4321-9f3a" field 1 between the dashes is 4321.
    const qint64 pid = name.section(QLatin1Char('-'), 1, 1).toLongLong(&ok);
    return ok ? pid : 0;
}

// Signal 0 delivers nothing and only tests for existence; EPERM means the process exists but may
// not be signalled by this one.
bool processAlive(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

// The reply number that counts as the answer to a message code. Replies with another number are
// ignored for local and peer windows alike.
int expectedReply(quint16 code) {
    switch (code) {
    case InstanceMessage::AskPicture:
        return kMsgPictureAnswer;
    case InstanceMessage::OpenPage:
        return kMsgOpenAck;
    default:
        return 0;
    }
}

struct RReplyState {
    bool handled = false;
    bool replied = false;
    qint64 parameter = 0;
};

// One synchronous conversation with a peer; every wait is bounded.
class TPeerLink {
public:
    explicit TPeerLink(const QString& path) : m_path(path) {}
    TPeerLink(const TPeerLink&) = delete;
    TPeerLink& operator=(const TPeerLink&) = delete;

    // False when the peer is not there; the socket of a dead process is removed then.
    bool open() {
        m_socket.connectToServer(m_path);
        if (!m_socket.waitForConnected(kConnectMs)) {
            // A refused connection or a missing server can point to a socket file left by a
            // process that ended without closing it. A timeout does not count as gone, and the
            // file is kept while its process id is in use, so a busy peer stays reachable.
            const auto error = m_socket.error();
            const bool gone = error == QLocalSocket::ConnectionRefusedError ||
                              error == QLocalSocket::ServerNotFoundError;
            if (gone && !processAlive(pidOfSocket(m_path)))
                QFile::remove(m_path);
            return false;
        }
        // The connecting side checks the user as well, before any caption or message is sent.
        if (!TInstanceBus::IsSameUser(m_socket.socketDescriptor())) {
            m_socket.abort();
            return false;
        }
        return true;
    }

    bool send(quint8 type, const QByteArray& payload = QByteArray()) {
        m_socket.write(encodeFrame(type, payload));
        // The caller blocks without returning to its event loop, so the bytes are pushed out here.
        // Each round of progress gets its own 200 ms.
        while (m_socket.bytesToWrite() > 0) {
            if (!m_socket.waitForBytesWritten(kConnectMs))
                return false;
        }
        return m_socket.state() == QLocalSocket::ConnectedState;
    }

    // Returns the next whole frame, or nothing on a bad length, a lost connection or an expired
    // deadline. Buffered bytes are tried before the socket because one read may bring several
    // frames, such as a reply together with its kHandled.
    std::optional<RFrame> next(const QDeadlineTimer& deadline) {
        for (;;) {
            RFrame frame;
            switch (takeFrame(m_buffer, frame)) {
            case Take::Frame:
                return frame;
            case Take::Bad:
                return std::nullopt;
            case Take::Incomplete:
                break;
            }
            // Bytes already in the socket are taken without waiting, since waitForReadyRead waits
            // for new data.
            if (m_socket.bytesAvailable() == 0) {
                const qint64 left = deadline.remainingTime();
                if (left == 0 || !m_socket.waitForReadyRead(int(left)))
                    return std::nullopt;
            }
            m_buffer += m_socket.readAll();
        }
    }

    bool hasCaption(const QByteArray& caption) {
        if (!send(kAskCaption, caption))
            return false;
        const QDeadlineTimer deadline(kCaptionAnswerMs);
        while (const std::optional<RFrame> frame = next(deadline)) {
            if (frame->type == kCaptionAnswer)
                return frame->payload == QByteArray(1, '\1');
        }
        return false;
    }

    // Collects the reply numbered expected until the peer says it has handled the request.
    RReplyState awaitHandled(int expected) {
        RReplyState state;
        const QDeadlineTimer deadline(kHandledMs);
        while (const std::optional<RFrame> frame = next(deadline)) {
            if (frame->type == kHandled) {
                state.handled = true;
                break;
            }
            if (frame->type == kReply && frame->payload.size() == 12 &&
                qFromLittleEndian<qint32>(frame->payload.constData()) == expected) {
                state.replied = true;
                state.parameter = qFromLittleEndian<qint64>(frame->payload.constData() + 4);
            }
        }
        return state;
    }

private:
    QString m_path;
    QLocalSocket m_socket;
    QByteArray m_buffer;
};

QList<QByteArray> visibleWidgetCaptions() {
    QList<QByteArray> captions;
    // Widgets exist only under a QApplication; a process with just a core application reports no
    // captions.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return captions;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && !widget->windowTitle().isEmpty())
            captions.append(TCodePage::fromUnicode(widget->windowTitle()));
    }
    return captions;
}

}  // namespace

struct TInstanceBus::RDelivery {
    // Tells a missing answer apart from an answer whose parameter is 0.
    bool replied = false;
    qint64 parameter = 0;
};

TInstanceBus::TInstanceBus(QObject* parent) : QObject(parent), m_captionProvider(visibleWidgetCaptions) {}

TInstanceBus::~TInstanceBus() {
    // Closing the server removes its socket file, so peers stop finding this process.
    if (m_server)
        m_server->close();
}

bool TInstanceBus::start() {
    // A repeated call keeps the running server and its path; a server that is not listening is
    // replaced below.
    if (m_server && m_server->isListening())
        return true;
    const QString folder = TInstanceLock::runtimeFolder();
    if (folder.isEmpty())
        return false;
    // The random part keeps a reused process id (or another pid namespace) from colliding.
    const QString name = folder + QLatin1Char('/') + kSocketPrefix +
                         QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-') +
                         QString::number(QRandomGenerator::global()->generate(), 16);
    delete m_server;
    m_server = new QLocalServer(this);
    // The access option is applied when listen creates the socket, so it has to be set before that
    // call.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &TInstanceBus::onNewConnection);
    if (m_server->listen(name))
        return true;
    delete m_server;
    // With the pointer cleared, socketPath reports no path and a later start can try again.
    m_server = nullptr;
    return false;
}

QString TInstanceBus::socketPath() const {
    return m_server && m_server->isListening() ? m_server->fullServerName() : QString();
}

void TInstanceBus::SetCaptionProvider(CaptionProvider provider) {
    // An empty provider restores the default, so HasOwnCaption can call m_captionProvider without
    // testing it.
    m_captionProvider = provider ? std::move(provider) : CaptionProvider(visibleWidgetCaptions);
}

void TInstanceBus::SetAddress(const QByteArray& address, const QByteArray& caption) {
    m_address = address;
    m_addressCaption = caption;
}

QByteArray TInstanceBus::captionOf(const QByteArray& captionOrAddress) const {
    // Until an address is set, captions pass through unchanged.
    if (!m_address.isEmpty() && TCodePage::equalsNoCase(captionOrAddress, m_address))
        return m_addressCaption;
    return captionOrAddress;
}

bool TInstanceBus::HasOwnCaption(const QByteArray& captionOrAddress) const {
    const QByteArray caption = captionOf(captionOrAddress);
    // The address only translates to a caption; a window of that caption must still be visible for
    // a match.
    const QList<QByteArray> captions = m_captionProvider();
    for (const QByteArray& own : captions) {
        if (TCodePage::equalsNoCase(own, caption))
            return true;
    }
    return false;
}

bool TInstanceBus::FindWindowByCaption(const QByteArray& caption) {
    // Looking at the own windows first avoids any socket traffic when one of them matches.
    if (HasOwnCaption(caption))
        return true;
    for (const QString& path : peerSockets()) {
        TPeerLink link(path);
        if (link.open() && link.hasCaption(caption))
            return true;
    }
    return false;
}

// Tries the own process, then the peers in name order. An ordinary message stops at the first
// window that takes it, while AskPicture moves on after a no or a missing answer. If the own
// window answers 0, the first peer 0 and the second 1, the second is raised when asked for, answer
// becomes 1 and the result is true. If all say no, answer is 0 but the result is still true,
// because it reports delivery.
bool TInstanceBus::SendMessage(const QByteArray& caption, const InstanceMessage& message, int* answer,
                               Raise raise) {
    const bool ask = message.code == InstanceMessage::AskPicture;
    const int expected = expectedReply(message.code);
    bool delivered = false;
    bool yes = false;
    if (HasOwnCaption(caption)) {
        QPointer<TInstanceBus> alive(this);
        const RDelivery local = deliverLocally(message);
        // The handler may have deleted this bus, so no member may be touched from here on.
        if (!alive)
            return true;
        delivered = true;
        yes = local.replied && local.parameter == 1;
        if (local.replied && answer && !ask)
            *answer = int(local.parameter);
        if (!ask || yes) {
            if (raise == Raise::Yes)
                raiseOwn(caption);
            if (ask && answer)
                *answer = 1;
            return true;
        }
    }
    for (const QString& path : peerSockets()) {
        TPeerLink link(path);
        // The caption is asked on the same connection that then carries the message, so a peer
        // without such a window never receives it.
        if (!link.open() || !link.hasCaption(caption) || !link.send(kDeliver, message.serialize()))
            continue;
        delivered = true;
        const RReplyState reply = link.awaitHandled(expected);
        yes = reply.replied && reply.parameter == 1;
        if (reply.replied && answer && !ask)
            *answer = int(reply.parameter);
        if (ask && !yes)
            continue;
        // The raise goes over the still open link and gets a fresh 500 ms for its kHandled.
        if (raise == Raise::Yes && link.send(kRaise, caption))
            link.awaitHandled(0);
        break;
    }
    if (ask && answer)
        *answer = yes ? 1 : 0;
    return delivered;
}

int TInstanceBus::RequestClose(const QByteArray& caption, CloseScope scope, Self self) {
    int asked = 0;
    // A close handler that closes companions by caption may reach its own caption again;
    // the window being closed is not asked twice.
    const bool closingAlready = std::any_of(m_closing.cbegin(), m_closing.cend(), [&caption](const QByteArray& c) {
        return TCodePage::equalsNoCase(c, caption);
    });
    if (self == Self::Include && !closingAlready && HasOwnCaption(caption)) {
        QPointer<TInstanceBus> alive(this);
        // The caption is listed only while the signal runs. Nested requests add and remove their
        // entries in pairs, so the last entry is again this one when the handler returns.
        m_closing.append(caption);
        emit closeRequested(captionOf(caption));
        if (!alive)
            return 1;
        m_closing.removeLast();
        if (scope == CloseScope::FirstWindow)
            return 1;
        ++asked;
    }
    for (const QString& path : peerSockets()) {
        TPeerLink link(path);
        if (!link.open() || !link.hasCaption(caption) || !link.send(kClose, caption))
            continue;
        // The result is not looked at: a peer counts as asked once the request was sent, even if
        // it does not confirm in time.
        link.awaitHandled(0);
        ++asked;
        if (scope == CloseScope::FirstWindow)
            break;
    }
    return asked;
}

std::function<bool(const QByteArray&)> TInstanceBus::findWindowHook() {
    // The guarded pointer lets the hook outlive the bus and answer false afterwards.
    QPointer<TInstanceBus> bus(this);
    return [bus](const QByteArray& caption) { return bus && bus->FindWindowByCaption(caption); };
}

// The kernel supplies the credentials of the other end, so the peer does not state its own
// identity. A failed query counts as a different user.
bool TInstanceBus::IsSameUser(qintptr socketDescriptor) {
    struct ucred credentials {};
    socklen_t length = sizeof(credentials);
    if (::getsockopt(int(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof(credentials))
        return false;
    return credentials.uid == ::geteuid();
}

void TInstanceBus::onNewConnection() {
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!IsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            // An unfinished frame is dropped with its connection.
            m_pending.remove(socket);
            socket->deleteLater();
        });
        // Data that arrived before readyRead was connected might not be signalled again, so it is
        // read at once.
        if (socket->bytesAvailable() > 0)
            onReadyRead(socket);
    }
}

void TInstanceBus::onReadyRead(QLocalSocket* socket) {
    // The handlers behind handleFrame can delete the socket or the bus; the loop touches m_pending
    // again only while both exist.
    QPointer<QLocalSocket> guard(socket);
    QPointer<TInstanceBus> alive(this);
    m_pending[socket] += socket->readAll();
    for (;;) {
        RFrame frame;
        // Looked up afresh each time: a handler may run a nested event loop that reads more.
        const Take taken = takeFrame(m_pending[socket], frame);
        if (taken == Take::Incomplete)
            return;
        if (taken == Take::Bad) {
            m_pending.remove(socket);
            socket->abort();
            return;
        }
        handleFrame(socket, frame.type, frame.payload);
        if (!alive || !guard)
            return;
    }
}

// Cases that return keep the connection open, so a sender can ask for a caption, deliver and raise
// over one link. Cases that break reach the end, where the connection is dropped: a record that
// cannot be read or a type that only the receiving side sends.
void TInstanceBus::handleFrame(QLocalSocket* socket, quint8 type, const QByteArray& payload) {
    QPointer<QLocalSocket> guard(socket);
    QPointer<TInstanceBus> alive(this);
    switch (type) {
    case kAskCaption:
        writeFrame(socket, kCaptionAnswer, QByteArray(1, HasOwnCaption(payload) ? '\1' : '\0'));
        return;
    case kDeliver: {
        InstanceMessage message;
        if (!InstanceMessage::deserialize(payload, message))
            break;
        // The reply holds a guarded socket pointer, so calling it after the socket is deleted does
        // nothing.
        ReplyFunction reply = [guard](int number, qint64 parameter) {
            if (guard)
                writeFrame(guard, kReply, encodeReply(number, parameter));
        };
        emit messageReceived(message, reply);
        // kHandled has to follow the replies, because the sender stops reading when it sees it.
        if (alive && guard)
            writeFrame(socket, kHandled);
        return;
    }
    case kClose:
        emit closeRequested(captionOf(payload));
        if (alive && guard)
            writeFrame(socket, kHandled);
        return;
    case kRaise:
        // The request is confirmed even if no window matched, which spares the sender the full
        // wait.
        raiseOwn(payload);
        writeFrame(socket, kHandled);
        return;
    default:
        break;
    }
    m_pending.remove(socket);
    socket->abort();
}

TInstanceBus::RDelivery TInstanceBus::deliverLocally(const InstanceMessage& message) {
    // Shared: a handler may keep the reply function beyond the call.
    auto result = std::make_shared<RDelivery>();
    const int expected = expectedReply(message.code);
    ReplyFunction reply = [result, expected](int number, qint64 parameter) {
        if (number != expected)
            return;
        result->replied = true;
        result->parameter = parameter;
    };
    emit messageReceived(message, reply);
    // Returns a copy, so a reply made after this point no longer affects the caller.
    return *result;
}

void TInstanceBus::raiseOwn(const QByteArray& captionOrAddress) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    const QByteArray caption = captionOf(captionOrAddress);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || !TCodePage::equalsNoCase(TCodePage::fromUnicode(widget->windowTitle()), caption))
            continue;
        // Only a minimized window is restored; calling showNormal on a maximized one would shrink
        // it.
        if (widget->isMinimized())
            widget->showNormal();
        widget->raise();
        widget->activateWindow();
        return;
    }
}

QList<QString> TInstanceBus::peerSockets() const {
    QList<QString> paths;
    const QString folder = TInstanceLock::runtimeFolder();
    if (folder.isEmpty())
        return paths;
    // The own socket is left out because this process would block waiting for an answer that only
    // its own event loop could give.
    const QString own = socketPath();
    // Socket files are not regular files, so QDir lists them only with the System filter. Sorting
    // by name fixes which peer is first: bus-1000 comes before bus-999.
    const QStringList names = QDir(folder).entryList({kSocketPrefix + QLatin1Char('*')}, QDir::System, QDir::Name);
    for (const QString& name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        if (path != own)
            paths.append(path);
    }
    return paths;
}

}  // namespace discbook
