/*
 * Checks two process-wide services: the shell hooks with their busy flag, and the collected
 * diagnostics. Since both keep state between tests, the fixtures reset it before and after a test.
 * A shell test installs hooks and then calls the free functions that use them. A diagnostics test
 * reports entries, takes them back, and switches the debug output through an environment variable.
 */
#include <gtest/gtest.h>

#include <QList>

#include "foundation/ShellServices.h"
#include "foundation/TDiagnostics.h"

using namespace discbook;

namespace {

class ShellServicesTest : public ::testing::Test {
protected:
    void SetUp() override { InstallShellServices({}); }
    void TearDown() override
    {
        // The hooks go first, so that clearing the flag does not call a hook whose captured locals
        // have ended with the test.
        InstallShellServices({});
        SetBusy(false);
    }
};

class DiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept apart from the value, because qgetenv returns an empty array both for an unset
        // variable and for an empty one.
        m_hadDebug = qEnvironmentVariableIsSet("DISCBOOK_DEBUG");
        m_debug = qgetenv("DISCBOOK_DEBUG");
        qunsetenv("DISCBOOK_DEBUG");
        // Throws away reports left by earlier code, which would otherwise spoil the counts.
        TDiagnostics::take();
    }
    void TearDown() override
    {
        TDiagnostics::take();
        if (m_hadDebug)
            qputenv("DISCBOOK_DEBUG", m_debug);
        else
            qunsetenv("DISCBOOK_DEBUG");
    }

private:
    bool m_hadDebug = false;
    QByteArray m_debug;
};

}  // namespace

TEST_F(ShellServicesTest, DefaultsFindNothingAndKeepTheFlag)
{
    EXPECT_FALSE(FindWindowByCaption("Помощь"));
    EXPECT_FALSE(IsBusy());
    // The flag works without a showBusy hook.
    SetBusy(true);
    EXPECT_TRUE(IsBusy());
    SetBusy(false);
    EXPECT_FALSE(IsBusy());
}

TEST_F(ShellServicesTest, InstalledHooksAreUsed)
{
    QList<QByteArray> asked;
    QList<std::pair<bool, bool>> shown;  // (argument, flag while the hook runs)
    ShellServiceHooks hooks;
    hooks.findWindowByCaption = [&](const QByteArray& caption) {
        asked.append(caption);
        return caption == "Tezaurus";
    };
    // The hook runs before the flag changes: it sees false on the way to busy and true on the way
    // back.
    hooks.showBusy = [&](bool busy) { shown.append({busy, IsBusy()}); };
    InstallShellServices(hooks);

    EXPECT_TRUE(FindWindowByCaption("Tezaurus"));
    EXPECT_FALSE(FindWindowByCaption("Other"));
    EXPECT_EQ(asked, (QList<QByteArray>{"Tezaurus", "Other"}));

    SetBusy(true);
    EXPECT_TRUE(IsBusy());
    SetBusy(false);
    EXPECT_FALSE(IsBusy());
    // Events the hook lets run while clearing still see the flag set.
    EXPECT_EQ(shown, (QList<std::pair<bool, bool>>{{true, false}, {false, true}}));

    // Empty hooks bring the defaults back, so a caption accepted a moment ago is no longer found.
    InstallShellServices({});
    EXPECT_FALSE(FindWindowByCaption("Tezaurus"));
}

TEST_F(DiagnosticsTest, CollectsAndTakes)
{
    TDiagnostics::report({"Struct.txt", 12, "vx", "missing number"});
    TDiagnostics::report({"Dialog.txt", 0, "", "no buttons"});
    const QList<RDiagnostic> taken = TDiagnostics::take();
    ASSERT_EQ(taken.size(), 2);
    EXPECT_EQ(taken[0].file, "Struct.txt");
    EXPECT_EQ(taken[0].line, 12);
    EXPECT_EQ(taken[1].message, "no buttons");
    // Taking hands the entries over and empties the store.
    EXPECT_TRUE(TDiagnostics::take().isEmpty());
}

TEST_F(DiagnosticsTest, Format)
{
    EXPECT_EQ(TDiagnostics::format({"Struct.txt", 12, "vx", "missing number"}),
              "Struct.txt:12: vx: missing number");
    EXPECT_EQ(TDiagnostics::format({"Dialog.txt", 0, "", "no buttons"}), "Dialog.txt: no buttons");
    // Keys are book text in Windows-1251.
    EXPECT_EQ(TDiagnostics::format({"a.txt", 3, "\xEA\xEB\xFE\xF7", "x"}),
              QString::fromUtf8("a.txt:3: ключ: x"));
}

TEST_F(DiagnosticsTest, DebugWritesToStandardError)
{
    EXPECT_FALSE(TDiagnostics::debugEnabled());
    testing::internal::CaptureStderr();
    TDiagnostics::report({"Struct.txt", 1, "a", "quiet"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Nothing but the exact text "1" switches the output on. The variable is looked up again on
    // later calls, so a change takes effect within the running process.
    for (const char* value : {"0", "true", "", "11"}) {
        qputenv("DISCBOOK_DEBUG", value);
        EXPECT_FALSE(TDiagnostics::debugEnabled()) << value;
    }
    qputenv("DISCBOOK_DEBUG", "1");
    EXPECT_TRUE(TDiagnostics::debugEnabled());
    testing::internal::CaptureStderr();
    TDiagnostics::report({"Struct.txt", 2, "b", "loud"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Struct.txt:2: b: loud\n");
    // Two entries: the quiet report and the loud one.
    EXPECT_EQ(TDiagnostics::take().size(), 2) << "reports are collected either way";
}
