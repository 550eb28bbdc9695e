/*
 * Carries out what arrives over the instance bus on behalf of the form. handle() picks one of
 * three jobs by message code: load a page, take values for a print, or compare a start path. The
 * print job has two stages: takeValues() stores the file name and sizes and queues handOverFile(),
 * which prints once control is back in the event loop.
 */
#include "TInstanceRequests.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "TMainForm.h"
#include "TStandardWindow.h"
#include "content/THtmlFrame.h"
#include "content/THtmlViewer.h"
#include "foundation/TCodePage.h"
#include "foundation/TDosPathSpace.h"
#include "foundation/TProcessPaths.h"

namespace discbook {

namespace {

QByteArray fileNameOf(const QByteArray& path)
{
    // lastIndexOf gives -1 when there is no separator, so the whole name comes back; "a\b/c.htm"
    // gives "c.htm".
    const int slash = qMax(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    return path.mid(slash + 1);
}

}  // namespace

TInstanceRequests::TInstanceRequests(TMainForm& form) : QObject(&form), m_form(form) {}

void TInstanceRequests::handle(const InstanceMessage& message, const TInstanceBus::ReplyFunction& reply)
{
    // Without a frame the message is dropped unanswered. The three helpers rely on this check and
    // use Frame() directly.
    if (!m_form.Frame())
        return;
    switch (message.code) {
    case InstanceMessage::OpenPage:
        openPage(message, reply);
        break;
    case InstanceMessage::HandOver:
        takeValues(message);
        break;
    case InstanceMessage::AskPicture:
        answerPicture(message, reply);
        break;
    default:
        break;
    }
}

void TInstanceRequests::openPage(const InstanceMessage& message, const TInstanceBus::ReplyFunction& reply)
{
    const QByteArray page = message.texts[0];
    const QByteArray programDirectory = ProcessPaths().programDirectory;
    if (m_form.ThesaurusFlag()) {
        // The thesaurus window is sent full paths.
        if (THtmlViewer* viewer = m_form.Frame()->CurrentViewer()) {
            try {
                viewer->loadFromFile(page);
            } catch (const std::exception&) {
            }
        }
    } else if (m_form.currentScreen() != 0) {
        THtmlViewer* viewer = m_form.Frame()->CurrentViewer();
        const QByteArray path = programDirectory + page;
        if (viewer && !TCodePage::equalsNoCase(fileNameOf(viewer->currentFile()), fileNameOf(path))) {
            try {
                viewer->loadFromFile(path);
            } catch (const std::exception&) {
            }
        }
    } else {
        m_form.DispatchCommand("screen2=" + programDirectory + page, "screen2=" + programDirectory + page, 0,
                               ekButton, true);
    }
    if (m_form.isMinimized())
        m_form.showNormal();
    // The answer carries this process id and also goes out when the page failed to load, as the
    // exceptions above end there.
    if (reply)
        reply(kMsgOpenAck, QCoreApplication::applicationPid());
}

void TInstanceRequests::takeValues(const InstanceMessage& message)
{
    THtmlFrame* frame = m_form.Frame();
    frame->SetDrivenFromOutside(true);
    // A count above three is cut to three, and zero or less reads nothing.
    const int count = qMin<int>(message.count, 3);
    for (int i = 0; i < count; ++i) {
        // The kind decides what a value is, not its position: 0 the file, 1 the width, 2 the
        // height. Text that is no number becomes 0.
        if (message.kinds[size_t(i)] == 0)
            m_handedOver = message.texts[size_t(i)];
        else if (message.kinds[size_t(i)] == 1)
            frame->SetPrintWidth(message.texts[size_t(i)].trimmed().toInt());
        else if (message.kinds[size_t(i)] == 2)
            frame->SetPrintHeight(message.texts[size_t(i)].trimmed().toInt());
    }
    // Handled once the message itself has been answered, as the posted message would be.
    QMetaObject::invokeMethod(this, &TInstanceRequests::handOverFile, Qt::QueuedConnection);
}

bool TInstanceRequests::isInsideTemporaryFolder(const QString& nativePath)
{
    const QString folder = ProcessPaths().tempFolder;
    if (folder.isEmpty() || nativePath.isEmpty())
        return false;
    // Empty when the folder does not exist. The check below then refuses, since the prefix would
    // otherwise be a bare "/" and match any absolute path.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(nativePath);
    if (canonicalFolder.isEmpty() || !file.isFile() || file.isSymLink())
        return false;
    // The added slash keeps "/tmp/ab/x" from passing as a file inside "/tmp/a".
    return file.canonicalFilePath().startsWith(canonicalFolder + QLatin1Char('/'));
}

void TInstanceRequests::handOverFile()
{
    if (m_handedOver.isEmpty() || !m_form.Frame())
        return;
    // Taken and cleared before printing, so a name that arrives while PrintPage() runs is not
    // wiped afterwards.
    const QByteArray file = m_handedOver;
    m_handedOver.clear();
    m_form.Frame()->PrintPage(file);
    const QString native = TDosPathSpace::toNative(file);
    if (isInsideTemporaryFolder(native))
        QFile::remove(native);
}

void TInstanceRequests::answerPicture(const InstanceMessage& message, const TInstanceBus::ReplyFunction& reply)
{
    m_form.Frame()->SetDrivenFromOutside(true);
    int answer = 0;
    // The answer is 1 only when the first value is of kind 0 and equals the trimmed start path
    // byte for byte; without a standard window it stays 0.
    if (message.kinds[0] == 0 && m_form.Standard())
        answer = m_form.Standard()->StartPath().trimmed() == message.texts[0] ? 1 : 0;
    if (reply)
        reply(kMsgPictureAnswer, answer);
}

}  // namespace discbook
