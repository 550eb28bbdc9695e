#pragma once
// Runs one of discbook's programs on hostile input as a reader's machine would suffer it:
// a time limit that tells a hang from a slow run, and a memory limit that turns exhausting
// the machine into a failure. Without a sanitizer the limit is on the address space; under
// AddressSanitizer, which reserves terabytes of address space for itself, it is on the
// resident memory, enforced by the sanitizer.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <sys/resource.h>

namespace discbook::testing {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

struct RBoundedRun {
    bool finished = false;   // false: still running at the time limit (a hang), then killed
    bool crashed = false;    // ended by a signal
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    // A sanitizer's report on standard error.
    bool sanitizerReport() const
    {
        return err.contains("Sanitizer") || err.contains("runtime error:") || err.contains("LeakSanitizer");
    }
    // Ended by itself, with an exit code, and with no sanitizer report.
    bool endedCleanly() const { return finished && !crashed && !sanitizerReport(); }
};

class TBoundedProcess {
public:
    static constexpr int kTimeLimitMs = 60000;
    static constexpr int kMemoryLimitMiB = 1024;

    explicit TBoundedProcess(QString program) : m_program(std::move(program))
    {
        m_environment = QProcessEnvironment::systemEnvironment();
    }

    void setEnvironment(const QString& name, const QString& value) { m_environment.insert(name, value); }

    RBoundedRun run(const QStringList& arguments, int timeLimitMs = kTimeLimitMs) const
    {
        QProcess process;
        QProcessEnvironment environment = m_environment;
        if (kUnderAddressSanitizer) {
            const QString options = environment.value(QStringLiteral("ASAN_OPTIONS"));
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               options + (options.isEmpty() ? "" : ":")
                                   + QStringLiteral("hard_rss_limit_mb=%1:allocator_may_return_null=1")
                                         .arg(kMemoryLimitMiB));
        } else {
            process.setChildProcessModifier([] {
                const rlim_t bytes = rlim_t(kMemoryLimitMiB) * 1024 * 1024;
                const struct rlimit limit {bytes, bytes};
                ::setrlimit(RLIMIT_AS, &limit);
            });
        }
        process.setProcessEnvironment(environment);
        process.start(m_program, arguments);
        RBoundedRun result;
        result.finished = process.waitForFinished(timeLimitMs);
        if (!result.finished) {
            process.kill();
            process.waitForFinished();
        }
        result.crashed = process.exitStatus() == QProcess::CrashExit;
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }

private:
    QString m_program;
    QProcessEnvironment m_environment;
};

}  // namespace discbook::testing
