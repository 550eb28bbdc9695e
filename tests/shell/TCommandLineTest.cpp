// The reader's own options leave the book's command line, wherever they stand.
#include <gtest/gtest.h>

#include "TCommandLine.h"

using namespace discbook;

// Parses argument lists in the test process and checks the flags and what stays in parameters.
// Both tests touch the same environment variable, so each sets or clears it itself and neither
// depends on the other's order.
TEST(CommandLine, OwnOptionsAreTakenOutAndTheRestStaysInOrder)
{
    qunsetenv("DISCBOOK_NO_START_CLIP");
    const TCommandLine line = TCommandLine::parse(
        {"pages\\a.htm", "--no-start-clip", "--disable-effect", "/h", "--startup-report"}, QStringLiteral("/opt"));
    EXPECT_TRUE(line.noStartClip);
    EXPECT_TRUE(line.disableEffect);
    EXPECT_TRUE(line.startupReport);
    EXPECT_EQ(line.parameters, QStringList({"pages\\a.htm", "/h"}));
    // This is why the variable is cleared first: an inherited 1 would set the flag here too.
    EXPECT_FALSE(TCommandLine::parse({}, QStringLiteral("/opt")).noStartClip);
}

TEST(CommandLine, TheEnvironmentCanSkipTheStartClip)
{
    struct Case {
        const char* value;
        bool skipped;
    } cases[] = {{"1", true}, {"0", false}, {"", false}};
    for (const Case& c : cases) {
        qputenv("DISCBOOK_NO_START_CLIP", c.value);
        EXPECT_EQ(TCommandLine::parse({}, QStringLiteral("/opt")).noStartClip, c.skipped) << c.value;
    }
    qunsetenv("DISCBOOK_NO_START_CLIP");
}
