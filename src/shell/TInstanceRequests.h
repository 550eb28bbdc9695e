#pragma once
#include <QByteArray>
#include <QObject>

#include "InstanceMessage.h"
#include "TInstanceBus.h"

namespace discbook {

class TMainForm;

// What other instances ask of this window: open a page (code 0), take a file to print
// (code 1) and whether a picture is shown here (code 3).
class TInstanceRequests : public QObject {
    Q_OBJECT
public:
    explicit TInstanceRequests(TMainForm& form);
    Q_DISABLE_COPY(TInstanceRequests)

    void handle(const InstanceMessage& message, const TInstanceBus::ReplyFunction& reply);

    // The file of the last code-1 message, handed to the frame by handOverFile().
    const QByteArray& handedOverFile() const { return m_handedOver; }
    // Prints the handed-over file and deletes it, when it lies in this program's own
    // temporary folder (other files are never deleted on request).
    void handOverFile();

    // Whether a native file may be deleted on another instance's request.
    static bool isInsideTemporaryFolder(const QString& nativePath);

private:
    void openPage(const InstanceMessage& message, const TInstanceBus::ReplyFunction& reply);
    void takeValues(const InstanceMessage& message);
    void answerPicture(const InstanceMessage& message, const TInstanceBus::ReplyFunction& reply);

    TMainForm& m_form;
    QByteArray m_handedOver;
};

}  // namespace discbook
