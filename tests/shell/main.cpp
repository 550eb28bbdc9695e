// The shell's classes need a QApplication, and some tests need a second process: this main
// makes the application object and, when started with --peer-role=NAME, plays that peer
// role instead of running the tests (see PeerProcess.h).
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>
#include <QSocketNotifier>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

#include "PeerProcess.h"
#include "TGlobalExHandler.h"

namespace discbook::testing {

namespace {

const QByteArray kRoleOption = "--peer-role=";

// The map is a function-local static, built on the first call, so a registration that runs before
// main finds it ready whatever the order in which the files' statics are initialised.
QMap<QString, PeerRoleBody>& roles() {
    static QMap<QString, PeerRoleBody> registered;
    return registered;
}

}  // namespace

// A second registration under the same name replaces the first. The constant result lets the call
// initialise a variable at namespace scope.
bool RegisterPeerRole(const char* name, PeerRoleBody body) {
    roles().insert(QString::fromUtf8(name), body);
    return true;
}

// The first matching argument wins. An option with nothing after the equals sign gives an empty
// name, which the callers treat like no option at all, so the tests run.
QString RequestedPeerRole(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith(kRoleOption))
            return QString::fromUtf8(argument.mid(kRoleOption.size()));
    }
    return QString();
}

bool RunRequestedPeerRole(int argc, char** argv, int* exitCode) {
    const QString role = RequestedPeerRole(argc, argv);
    if (role.isEmpty())
        return false;
    QStringList arguments;
    bool afterRole = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (afterRole)
            arguments.append(QString::fromUtf8(argument));
        // Set after the append above, so the option itself is not handed on. With "--x
        // --peer-role=throwing a b" the role receives only "a" and "b".
        afterRole = afterRole || argument.startsWith(kRoleOption);
    }
    const PeerRoleBody body = roles().value(role);
    // An unregistered name gives a default body, which is empty.
    if (!body) {
        std::fprintf(stderr, "unknown peer role %s\n", qPrintable(role));
        *exitCode = 2;
        // True means the request was dealt with, even though it failed: exitCode 2 is the
        // process's result.
        return true;
    }
    *exitCode = body(arguments);
    return true;
}

void TellTest(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    // Output to a pipe is fully buffered. Without the flush the line would stay here while the
    // test waits for it.
    std::fflush(stdout);
}

void QuitWhenTestLetsGo() {
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
        char byte;
        // Zero means end of file, which TPeerProcess::finish() brings about by closing the peer's
        // input. Bytes that do arrive are read and dropped.
        if (::read(STDIN_FILENO, &byte, 1) <= 0) {
            // A descriptor at end of file stays readable, so the notifier would keep firing until
            // the loop ends.
            notifier->setEnabled(false);
            QCoreApplication::quit();
        }
    });
}

TPeerProcess::~TPeerProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool TPeerProcess::start(const QString& role, const QStringList& arguments) {
    // The role option goes first because RunRequestedPeerRole passes on only what follows it.
    QStringList all = {QString::fromUtf8(kRoleOption) + role};
    all += arguments;
    m_process.start(QCoreApplication::applicationFilePath(), all);
    if (!m_process.waitForStarted(10000))
        return false;
    // Kept because QProcess reports 0 as the id once the process has ended.
    m_pid = m_process.processId();
    return true;
}

// Lines before the match are consumed and lost, so a test must wait for lines in the order they
// are told. Whatever follows the match stays in m_buffer for the next call. An empty prefix
// accepts the next line, whatever it is.
bool TPeerProcess::waitForLine(const QByteArray& prefix, QByteArray* line, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        int end;
        while ((end = int(m_buffer.indexOf('\n'))) >= 0) {
            const QByteArray next = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            if (next.startsWith(prefix)) {
                if (line)
                    *line = next;
                return true;
            }
        }
        // Bytes that have already arrived are still examined after the deadline. A peer that has
        // ended makes the wait fail, so the caller need not sit out the full time.
        if (m_process.bytesAvailable() == 0 &&
            (deadline.hasExpired() || !m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))))
            return false;
        m_buffer += m_process.readAllStandardOutput();
    }
}

// Gives -1 for a peer that does not end in time or that crashes, which keeps both apart from the
// exit codes the roles return.
int TPeerProcess::finish(int timeoutMs) {
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

void TPeerProcess::kill() {
    m_process.kill();
    m_process.waitForFinished(10000);
}

QByteArray TPeerProcess::standardError() { return m_process.readAllStandardError(); }

}  // namespace discbook::testing

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Decided before any application object is made, since a process can have only one and the two
    // branches need different classes.
    if (!discbook::testing::RequestedPeerRole(argc, argv).isEmpty()) {
        // A peer is a process of the program: it gets the program's application object.
        discbook::TGlobalExHandler app(argc, argv);
        int exitCode = 0;
        discbook::testing::RunRequestedPeerRole(argc, argv, &exitCode);
        return exitCode;
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
