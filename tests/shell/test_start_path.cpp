// The start path of a standard-window process.
#include <gtest/gtest.h>

#include "TStartPath.h"
#include "foundation/TCodePage.h"
#include "foundation/TProcessPaths.h"

using namespace discbook;

TEST(StartPath, CommandLinesGiveThePathAndTheHelpFlag)
{
    TProcessPaths paths;
    // The first case gives a relative page, pages\fig 1.jpg, and expects it joined to this
    // directory as D:\RUN\pages\fig 1.jpg.
    paths.programDirectory = "D:\\RUN\\";
    SetProcessPaths(paths);
    struct Case {
        const char* commandLine;
        // Absolute paths come back as typed, lower case included; a line with nothing but blanks
        // after the program gives an empty path.
        const char* path;
        bool help;
    } cases[] = {
        {"\"D:\\RUN\\discbook\" \"pages\\fig 1.jpg\"", "D:\\RUN\\pages\\fig 1.jpg", false},
        {"\"D:\\RUN\\discbook\" D:\\RUN\\pages\\a.htm /h", "D:\\RUN\\pages\\a.htm", true},
        {"D:\\RUN\\discbook d:\\run\\x.bmp", "d:\\run\\x.bmp", false},
        {"\"D:\\RUN\\discbook\"   ", "", false},
    };
    for (const Case& c : cases) {
        const TStartPath start = TStartPath::fromCommandLine(QString::fromUtf8(c.commandLine),
                                                             QStringLiteral("D:\\RUN\\discbook"));
        // EXPECT lets the loop go on after a mismatch, so the streamed command line tells which
        // case failed.
        EXPECT_EQ(start.path, QByteArray(c.path)) << c.commandLine;
        EXPECT_EQ(start.helpWindow, c.help) << c.commandLine;
    }
}

TEST(StartPath, RebuiltCommandLineRoundTrips)
{
    TProcessPaths paths;
    paths.programDirectory = "D:\\RUN\\";
    SetProcessPaths(paths);
    const QString exe = QStringLiteral("/opt/discbook/discbook");
    // The space in the file name makes the round trip depend on the path staying one argument.
    const QString line = TStartPath::commandLineOf(exe, {QStringLiteral("D:\\RUN\\pages\\Рис 1.jpg")});
    // The expected bytes come from TCodePage because path holds bytes, not a QString, and the name
    // has Cyrillic letters.
    EXPECT_EQ(TStartPath::fromCommandLine(line, exe).path, TCodePage::fromUnicode(QStringLiteral("D:\\RUN\\pages\\Рис 1.jpg")));
}
