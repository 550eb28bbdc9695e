#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <functional>

#include "InstanceMessage.h"

class QLocalServer;
class QLocalSocket;

namespace discbook {

// Window enumeration and messages between running instances of the reader: each process
// serves a local socket in the per-user runtime folder (peers of another user are refused).
// Captions are Windows-1251 bytes.
class TInstanceBus : public QObject {
    Q_OBJECT
public:
    explicit TInstanceBus(QObject* parent = nullptr);
    ~TInstanceBus() override;
    Q_DISABLE_COPY(TInstanceBus)

    // Starts serving; false when the socket could not be created.
    bool start();

    // The visible top-level captions of this process, asked by peers and by
    // FindWindowByCaption. Default: the visible top-level widgets' window titles.
    void SetCaptionProvider(std::function<QList<QByteArray>()> provider);
    // True when this process or a live peer has a visible top-level window of that caption
    // (case ignored). Asks each peer with a short bounded wait.
    bool FindWindowByCaption(const QByteArray& caption);

    // Sends message to every peer that has a window of that caption; false when none.
    // For AskPicture it waits up to 10 × 50 ms for the answer; answer gets 1 for yes.
    bool SendMessage(const QByteArray& caption, const InstanceMessage& message, int* answer = nullptr);
    // Asks every peer with a window of that caption to close it; returns how many were asked.
    int RequestClose(const QByteArray& caption);

    // Answer to a received AskPicture (kMsgPictureAnswer), or posting the OpenPage ack.
    // The receiving side connects to messageReceived and replies through the reply handle.
    using ReplyFunction = std::function<void(int messageNumber, qint64 parameter)>;

signals:
    // A message arrived from a peer; reply(kMsgPictureAnswer, 1/0) or reply(kMsgOpenAck, id).
    void messageReceived(const discbook::InstanceMessage& message, discbook::TInstanceBus::ReplyFunction reply);
    // A peer asked this process to close its window of that caption.
    void closeRequested(const QByteArray& caption);

private:
    void onNewConnection();
    void onReadyRead(QLocalSocket* socket);
    QList<QString> peerSockets() const;

    QLocalServer* m_server = nullptr;
    std::function<QList<QByteArray>()> m_captionProvider;
};

}  // namespace discbook
