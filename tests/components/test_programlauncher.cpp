// Programs of the book start without a shell: arguments arrive exactly as given.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "components/TProgramLauncher.h"

using namespace discbook;

TEST(ProgramLauncher, ArgumentsReachTheProgramUnchangedAndNothingRunsThroughAShell)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("record.sh"));
    const QString marker = dir.filePath(QStringLiteral("marker"));
    {
        QFile out(script);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The script writes each argument followed by a bar into a marker file beside itself, so
        // the borders between arguments stay visible in the result.
        out.write("#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/marker\"\n");
    }
    // The program is started directly, which needs the execute permission on the script.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A shell would split this at the spaces and run the part after the semicolon, creating the
    // file "injected".
    const QString hostile = QStringLiteral("a b; touch %1/injected").arg(dir.path());
    ASSERT_TRUE(TProgramLauncher::Start(script, {hostile, QStringLiteral("$(x)")}, nullptr, true));
    // The script runs on its own after Start returns, so the test polls for its marker for up to
    // five seconds.
    QDeadlineTimer deadline(5000);
    while (!QFile::exists(marker) && !deadline.hasExpired())
        QThread::msleep(10);
    // The redirection creates the marker before printf fills it; this pause gives the text time to
    // arrive.
    QThread::msleep(50);
    QFile recorded(marker);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(recorded.readAll()), hostile + QStringLiteral("|$(x)|"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("injected"))));

    EXPECT_FALSE(TProgramLauncher::Start(dir.filePath(QStringLiteral("missing")), {}, nullptr, true));
    EXPECT_TRUE(TProgramLauncher::IsWindowsProgram(QStringLiteral("/d/SETUP.EXE")));
    EXPECT_TRUE(TProgramLauncher::IsWindowsProgram(QStringLiteral("/d/run.com")));
    EXPECT_FALSE(TProgramLauncher::IsWindowsProgram(QStringLiteral("/d/readme.txt")));
}
