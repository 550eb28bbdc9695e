#pragma once
// Tests that need a second process start this test binary again in a "peer role": a small
// program registered with DISCBOOK_PEER_ROLE and chosen by --peer-role=NAME. The peer talks
// back one line at a time on standard output and ends when its standard input closes.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace discbook::testing {

using PeerRoleBody = int (*)(const QStringList& arguments);

// Makes role name available to StartPeer; used through DISCBOOK_PEER_ROLE.
bool RegisterPeerRole(const char* name, PeerRoleBody body);
// Runs the role named on the command line, if any (the suite's main calls this after making
// the application object); returns false when the command line names no role.
bool RunRequestedPeerRole(int argc, char** argv, int* exitCode);
// The role named on the command line, empty when none.
QString RequestedPeerRole(int argc, char** argv);

// Inside a peer: one line to the test, flushed at once.
void TellTest(const QByteArray& line);
// Inside a peer: quits the application when the test closes standard input (or dies).
void QuitWhenTestLetsGo();

// Sets an environment variable for the life of the object (peers inherit it).
class TScopedEnvironment {
public:
    TScopedEnvironment(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~TScopedEnvironment() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// The test's side of one peer process.
class TPeerProcess {
public:
    TPeerProcess() = default;
    ~TPeerProcess();
    TPeerProcess(const TPeerProcess&) = delete;
    TPeerProcess& operator=(const TPeerProcess&) = delete;

    // Starts this binary in role with arguments; false when it did not start.
    bool start(const QString& role, const QStringList& arguments = {});
    // Waits (bounded) for the next line starting with prefix; lines before it are skipped.
    // The whole line (without the newline) goes to line.
    bool waitForLine(const QByteArray& prefix, QByteArray* line = nullptr, int timeoutMs = 10000);
    // Closes the peer's standard input and waits for it to end; returns its exit code (-1 on
    // a crash or time-out).
    int finish(int timeoutMs = 10000);
    // Kills the peer without letting it clean up, as a crash would.
    void kill();
    qint64 pid() const { return m_pid; }
    QByteArray standardError();
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QByteArray m_buffer;
    qint64 m_pid = 0;
};

}  // namespace discbook::testing

#define DISCBOOK_PEER_ROLE_CAT2(a, b) a##b
#define DISCBOOK_PEER_ROLE_CAT(a, b) DISCBOOK_PEER_ROLE_CAT2(a, b)
// Defines a peer role body: int body(const QStringList& arguments).
#define DISCBOOK_PEER_ROLE(name, body)                                                    \
    static const bool DISCBOOK_PEER_ROLE_CAT(discbookPeerRole_, __LINE__) =               \
        ::discbook::testing::RegisterPeerRole(name, body)
