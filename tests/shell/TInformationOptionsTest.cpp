// --help and --version are answered by the reader without a display or a book.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Starts the reader binary once for each option, with the display variables taken out of its
// environment, and checks that it ends by itself with status 0 and the expected first words.
struct RInformationCase {
    const char* option;
    const char* expectedStart;
};

class InformationOptions : public ::testing::TestWithParam<RInformationCase> {};

TEST_P(InformationOptions, AnswerWithoutADisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // An inherited value such as offscreen would let a window application start without a display
    // and hide the failure looked for.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess reader;
    reader.setProcessEnvironment(environment);
    reader.start(QStringLiteral(DISCBOOK_BINARY_DIR "/discbook"), {QString::fromLatin1(GetParam().option)});
    // This is also false when the binary could not be started.
    ASSERT_TRUE(reader.waitForFinished(10000));
    EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(reader.exitCode(), 0);
    // What follows these words, such as the version number, may change freely.
    EXPECT_TRUE(reader.readAllStandardOutput().startsWith(GetParam().expectedStart));
}

INSTANTIATE_TEST_SUITE_P(Reader, InformationOptions,
                         ::testing::Values(RInformationCase{"--version", "discbook "},
                                           RInformationCase{"--help", "Usage: discbook"}));

}  // namespace
