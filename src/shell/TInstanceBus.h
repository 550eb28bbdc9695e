#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "InstanceMessage.h"

class QLocalServer;
class QLocalSocket;

namespace discbook {

// Window enumeration and messages between running instances of the reader: each process
// serves a local socket in the per-user runtime folder (peers of another user are refused).
// Captions are Windows-1251 bytes, compared ignoring Latin and Cyrillic case. The own
// process counts as the first window owner, so a window of this process is found and
// addressed like any other; then the live peers follow. Every wait for a peer is bounded.
class TInstanceBus : public QObject {
    Q_OBJECT
public:
    // How the receiving side replies to a message: reply(kMsgPictureAnswer, 1 or 0) for
    // AskPicture, reply(kMsgOpenAck, own id) for OpenPage.
    using ReplyFunction = std::function<void(int messageNumber, qint64 parameter)>;
    using CaptionProvider = std::function<QList<QByteArray>()>;

    enum class CloseScope { FirstWindow, EveryWindow };
    enum class Self { Include, Exclude };
    enum class Raise { No, Yes };

    explicit TInstanceBus(QObject* parent = nullptr);
    ~TInstanceBus() override;
    Q_DISABLE_COPY(TInstanceBus)

    // Starts serving; false when the socket could not be created (peers then cannot see
    // this process, but it can still reach them).
    bool start();
    // The socket this process serves, empty before start.
    QString socketPath() const;

    // The visible top-level captions of this process, asked by peers and by
    // FindWindowByCaption. Default: the visible top-level widgets' window titles.
    void SetCaptionProvider(CaptionProvider provider);
    // This process also answers to address while it has a visible window of caption: a
    // search, a message, a raise or a close request for the address reaches that window. It
    // tells windows of one caption apart when several books run (each its own thesaurus).
    void SetAddress(const QByteArray& address, const QByteArray& caption);
    // True when this process has a visible top-level window of that caption (or address).
    bool HasOwnCaption(const QByteArray& caption) const;
    // True when this process or a live peer has a visible top-level window of that caption.
    // Asks each peer with a short bounded wait.
    bool FindWindowByCaption(const QByteArray& caption);

    // Sends message to the first window of that caption and waits (up to 10 × 50 ms) until
    // it has been handled; false when there is no such window. AskPicture goes to each window
    // of the caption in turn until one answers yes. answer gets the reply's parameter: 1 or 0
    // for AskPicture, the receiver's id for OpenPage (unchanged when none came). With
    // Raise::Yes the window that took the message (for AskPicture: answered yes) is shown
    // normally and brought to the front.
    bool SendMessage(const QByteArray& caption, const InstanceMessage& message, int* answer = nullptr,
                     Raise raise = Raise::No);
    // Asks the windows of that caption to close; returns how many processes were asked.
    // Self::Exclude leaves this process's own windows out (a window closing its companions);
    // a request made while this process handles the close of that caption also leaves them out.
    int RequestClose(const QByteArray& caption, CloseScope scope = CloseScope::EveryWindow,
                     Self self = Self::Include);

    // A FindWindowByCaption body for InstallShellServices; false once the bus is gone.
    std::function<bool(const QByteArray&)> findWindowHook();

    // True when the process at the other end of a connected local socket runs as this user.
    static bool IsSameUser(qintptr socketDescriptor);

signals:
    // A message arrived (from a peer or from this process). Connect directly: reply is only
    // good during the call.
    void messageReceived(const discbook::InstanceMessage& message, discbook::TInstanceBus::ReplyFunction reply);
    // This process was asked to close its windows of that caption.
    void closeRequested(const QByteArray& caption);

private:
    struct RDelivery;

    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    void handleFrame(QLocalSocket* socket, quint8 type, const QByteArray& payload);
    RDelivery deliverLocally(const InstanceMessage& message);
    void raiseOwn(const QByteArray& caption);
    QList<QString> peerSockets() const;
    // The caption an address stands for; any other caption as it is.
    QByteArray captionOf(const QByteArray& captionOrAddress) const;

    QLocalServer* m_server = nullptr;
    CaptionProvider m_captionProvider;
    QHash<QLocalSocket*, QByteArray> m_pending;  // received bytes not yet a whole frame
    QList<QByteArray> m_closing;                 // own captions whose close is being handled
    QByteArray m_address;
    QByteArray m_addressCaption;
};

}  // namespace discbook
