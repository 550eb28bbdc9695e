/*
 * Runs the "struct" and "lint" commands of discbook-tool on small books and checks the JSON, the
 * problem lines and the exit status. Each test fills a folder RUN on its own temporary disc, with
 * loose files, a packed interface.dat or both, and then starts the tool as a child process. The
 * files must be in place before the run, since the tool sees nothing but the disc and its
 * arguments. The fixture's temporary folder is the only state the helpers share, and each test
 * gets a new one.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "TContainerWriter.h"

namespace discbook {
namespace {

struct RRun {
    // Stays -1 when the tool could not be run, timed out or crashed, so such a run matches neither
    // the expected 0 nor the expected 1.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Arguments go to the process as a list without a shell, so backslashes and spaces arrive as
// written. Problems are recorded with ADD_FAILURE because the fatal gtest assertions need a
// function returning void.
RRun runTool(const QStringList& args)
{
    RRun run;
    const QString tool = QStringLiteral(DISCBOOK_BINARY_DIR "/discbook-tool");
    if (!QFileInfo(tool).isExecutable()) {
        ADD_FAILURE() << "discbook-tool is not built at " << tool.toStdString();
        return run;
    }
    QProcess process;
    process.start(tool, args);
    // QProcess collects both output streams while it waits, so a long JSON text cannot block the
    // tool on a full pipe. After a timeout the second wait lets the killed child end before the
    // QProcess is destroyed.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "discbook-tool did not finish";
        return run;
    }
    // exitCode() means something only after a normal exit; a crash is mapped to -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Creates the parent folders first, which is also how RUN comes into being in tests that write a
// loose file. A failed assertion leaves only this function; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A book folder RUN on a temporary disc.
class StructTool : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a disc.
    void SetUp() override { ASSERT_TRUE(m_disc.isValid()); }

    // Only builds the path. A test that writes no loose file has to create the folder itself.
    QString book() const { return m_disc.filePath(QStringLiteral("RUN")); }
    QString inBook(const char* name) const { return book() + QLatin1Char('/') + QLatin1String(name); }

    // Packs files (paths under the disc root, "RUN/...") into RUN/interface.dat.
    void packContainer(const QList<QPair<QString, QByteArray>>& files)
    {
        // Staging lies outside the disc and is deleted on return, so packed files exist only
        // inside interface.dat and a test can tell a container lookup from a loose file.
        QTemporaryDir staging;
        ASSERT_TRUE(staging.isValid());
        for (const auto& file : files)
            writeFile(staging.filePath(file.first), file.second);
        QString error;
        ASSERT_TRUE(TContainerWriter::packFolder(staging.path(), inBook("interface.dat"), &error))
            << error.toStdString();
    }

    QTemporaryDir m_disc;
};

// "Открыть" in Windows-1251.
const char kOpenCp1251[] = "\xCE\xF2\xEA\xF0\xFB\xF2\xFC";

TEST_F(StructTool, StructWritesTheRecordsAsJson)
{
    // Fields are separated by semicolons in "close" and "_html1" but by line breaks in "Button1",
    // so both forms are read. The hint is spliced in as raw Windows-1251 bytes.
    writeFile(inBook("Struct.txt"),
              QByteArray("Icon=Book.ico\r\n"
                         "close vx=750;vy=2;fn1=c.bmp;fn2=cm.bmp;fn3=cd.bmp;hint=x;wav=no\r\n"
                         "Button1 vx=10\r\nvy=20\r\nTextCaption=\"Go\"\r\nfn1=b1.bmp\r\nfn2=b1m.bmp\r\nfn3=b1d.bmp\r\n"
                         "go=html=pages\\a.htm\r\nhint=") +
                  kOpenCp1251 +
                  "\r\nwav=no\r\n"
                  "_screen=fon1.bmp\r\n"
                  "_html1 vx=1;vy=2;vw=3;vh=4;fn=pages\\a.htm;number=1\r\n");
    const RRun run = runTool({QStringLiteral("struct"), book()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonParseError error;
    const QJsonObject doc = QJsonDocument::fromJson(run.out, &error).object();
    // fromJson gives an empty object on broken input, so the parse error is checked before any
    // field is read.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();

    const QJsonObject header = doc[QLatin1String("header")].toObject();
    EXPECT_EQ(header[QLatin1String("icon")].toString(), QStringLiteral("book.ico"));
    // A key that is absent reads as undefined, not null, so the missing minimize button must be
    // written as an explicit null.
    EXPECT_TRUE(header[QLatin1String("minimize")].isNull());
    // The "close" item has no go= field; the tool supplies the command.
    EXPECT_EQ(header[QLatin1String("close")].toObject()[QLatin1String("command")].toString(), QStringLiteral("exit"));

    const QJsonArray screens = doc[QLatin1String("screens")].toArray();
    ASSERT_EQ(screens.size(), 1);
    const QJsonObject screen = screens[0].toObject();
    EXPECT_EQ(screen[QLatin1String("background")].toString(), QStringLiteral("fon1.bmp"));
    const QJsonArray buttons = screen[QLatin1String("buttons")].toArray();
    ASSERT_EQ(buttons.size(), 2);  // the button, then the copy of close
    const QJsonObject button = buttons[0].toObject();
    EXPECT_EQ(button[QLatin1String("left")].toInt(), 10);
    EXPECT_EQ(button[QLatin1String("top")].toInt(), 20);
    // The caption "Go" comes out in lower case with its quotes kept, whereas the hint below keeps
    // its capital letter.
    EXPECT_EQ(button[QLatin1String("caption")].toString(), QStringLiteral("\"go\""));
    EXPECT_EQ(button[QLatin1String("picUp")].toString(), QStringLiteral("b1.bmp"));
    EXPECT_EQ(button[QLatin1String("command")].toString(), QStringLiteral("html=pages\\a.htm"));
    // The 7 Windows-1251 bytes become 7 Cyrillic letters, 14 bytes in UTF-8.
    EXPECT_EQ(button[QLatin1String("hint")].toString(), QString::fromUtf8("\xD0\x9E\xD1\x82\xD0\xBA\xD1\x80\xD1\x8B\xD1\x82\xD1\x8C"));
    EXPECT_EQ(buttons[1].toObject()[QLatin1String("command")].toString(), QStringLiteral("exit"));

    const QJsonArray panes = doc[QLatin1String("htmlPanes")].toArray();
    ASSERT_EQ(panes.size(), 1);
    EXPECT_EQ(panes[0].toObject()[QLatin1String("startPage")].toString(), QStringLiteral("D:\\RUN\\pages\\a.htm"));
    // vh=4 is the bottom edge itself, not a height: with vy=2 a height would give 6.
    EXPECT_EQ(panes[0].toObject()[QLatin1String("bottom")].toInt(), 4);
    for (const char* list : {"findBoxes", "pathInputs", "clips", "texts", "images", "trees", "splitters"})
        EXPECT_TRUE(doc[QLatin1String(list)].isArray()) << list;

    // Fields come in record order.
    EXPECT_LT(run.out.indexOf("\"left\""), run.out.indexOf("\"top\""));
    // The raw text is searched because QJsonObject sorts its keys. Alphabetical order would put
    // "command" before "picUp", so this pair tells record order from sorted output.
    EXPECT_LT(run.out.indexOf("\"picUp\""), run.out.indexOf("\"command\""));
}

TEST_F(StructTool, StructReadsTheDescriptionFromTheContainer)
{
    // RUN holds no loose Struct.txt, so the description can come only from the container, where
    // its name is in capitals.
    QDir().mkpath(book());
    packContainer({{QStringLiteral("RUN/STRUCT.TXT"), "_screen=fon7.bmp\r\n"}});
    const RRun run = runTool({QStringLiteral("struct"), book()});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray screens = QJsonDocument::fromJson(run.out).object()[QLatin1String("screens")].toArray();
    // The 7 in fon7.bmp selects the screen, so six screens precede it and the background is at
    // index 6.
    ASSERT_EQ(screens.size(), 7);
    EXPECT_EQ(screens[6].toObject()[QLatin1String("background")].toString(), QStringLiteral("fon7.bmp"));
}

TEST_F(StructTool, LintListsTheProblemsWithTheirLines)
{
    writeFile(inBook("Struct.txt"),
              "_screen=fon1.bmp\r\n"
              "button1 vx=1;vy=1;fn1=up.bmp;fn2=packed.bmp;fn3=gone.bmp\r\n"
              "go=1;hint=see icons;wav=no\r\n"
              "button2 vx=1;vy=1;fn1=up.bmp;fn2=up.bmp;fn3=up.bmp;go=1;hint=h\r\n");
    writeFile(inBook("up.bmp"), "BM");
    writeFile(inBook("fon1.bmp"), "BM");
    packContainer({{QStringLiteral("RUN/PACKED.BMP"), "BM"}});

    const RRun run = runTool({QStringLiteral("lint"), book()});
    // Findings go to standard output and still give status 1, with one line on standard error.
    EXPECT_EQ(run.exitCode, 1);
    // The whole list is compared, so an extra, missing or reordered problem fails the test.
    EXPECT_EQ(QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{
                  QStringLiteral("Struct.txt:2: fn3: picture \"gone.bmp\" not found"),
                  QStringLiteral("Struct.txt:3: icon: header keyword inside an element; it starts a header item here"),
                  QStringLiteral("Struct.txt:4: wav: missing: no line from 4 on holds it; the rest of \"button\" is "
                                 "left out"),
                  QStringLiteral("Struct.txt:4: _screen: screen 2 has no \"_screen\" line and so no background"),
              }));
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
}

TEST_F(StructTool, LintOfACleanBookSucceedsQuietly)
{
    // UP.BMP must match the file up.bmp despite its case, and the lack of an interface.dat is no
    // problem in itself.
    writeFile(inBook("Struct.txt"), "_screen=fon1.bmp\r\nbutton1 vx=1;vy=1;fn1=up.bmp;fn2=up.bmp;fn3=UP.BMP;go=1;hint=h;wav=no\r\n");
    writeFile(inBook("up.bmp"), "BM");
    writeFile(inBook("fon1.bmp"), "BM");
    const RRun run = runTool({QStringLiteral("lint"), book()});
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.isEmpty());
}

TEST_F(StructTool, BadArgumentsFailWithOneLine)
{
    // The book folder exists but stays empty, so the plain lint call fails for want of a
    // description, not of a folder.
    QDir().mkpath(book());
    const QString noFolder = m_disc.filePath(QStringLiteral("nothing"));
    const QList<QStringList> calls = {
        {QStringLiteral("struct")},
        {QStringLiteral("struct"), noFolder},
        {QStringLiteral("lint"), book()},  // no Struct.txt
        {QStringLiteral("lint"), book(), book()},
        {QStringLiteral("struct"), QStringLiteral("--bogus"), book()},
    };
    for (const QStringList& args : calls) {
        const RRun run = runTool(args);
        const std::string what = args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.exitCode, 1) << what;
        EXPECT_TRUE(run.out.isEmpty()) << what;
        EXPECT_EQ(run.err.count('\n'), 1) << what << ": " << run.err.toStdString();
    }
    // Asking for help needs no book folder and counts as success, and each usage text names its
    // own command.
    for (const char* command : {"struct", "lint"}) {
        const RRun run = runTool({QLatin1String(command), QStringLiteral("--help")});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.startsWith(QByteArray("Usage: discbook-tool ") + command)) << run.out.toStdString();
    }
}

}  // namespace
}  // namespace discbook
