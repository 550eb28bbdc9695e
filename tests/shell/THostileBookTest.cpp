// Hostile books against the real reader process, as a reader's machine would meet them:
// each run is held to a memory bound and a time limit that only a hang exceeds. The reader
// either shows its first frame (and quits, as --startup-report asks) or ends with status 1
// and one line that names the file and what is wrong with it; it never crashes, never
// hangs, never exhausts the machine, and (in the sanitizer build) never trips a sanitizer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "BookFixture.h"
#include "foundation/TCodePage.h"
#include "foundation/TSettingsFile.h"
#include "foundation/TSettingsStore.h"
#include "support/TBoundedProcess.h"

using namespace discbook;
using discbook::testing::BookFixture;
using discbook::testing::RBoundedRun;
using discbook::testing::TBoundedProcess;

namespace {

// Takes a small working book, spoils it on disk as one table row says, runs the reader binary on
// it as a child process and judges how that process ended. A row pairs a function that does the
// damage with the error text to expect, or nullptr when the first frame must still appear. The
// parameterised test makes a new THostileBook for its row, applies the damage and then calls run.
// That order matters, because the child finds the book through the folder on disk and not through
// any object of the test.
const char* const kShown = "startup: first frame painted";

QByteArray repeated(const char* text, int times)
{
    return QByteArray(text).repeated(times);
}

// One book of the table, made from the fixture book by what the case does to it.
class THostileBook {
public:
    // QFile does not create missing folders, so the rows that put a file under pages need the
    // folder to exist beforehand.
    THostileBook() { QDir(m_book.bookFolder).mkpath(QStringLiteral("pages")); }

    QString file(const QString& relative) const { return QDir(m_book.bookFolder).filePath(relative); }

    void write(const QString& relative, const QByteArray& bytes) const
    {
        // Removing the name first makes the result a new plain file. Opening an existing link
        // would write through to its target, and opening an existing pipe for writing would wait
        // for a reader.
        QFile::remove(file(relative));
        QFile out(file(relative));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }

    // Puts a named pipe where a file is expected. No process writes to it, so a plain blocking
    // open for reading would wait for ever, which the time limit would then report as a hang.
    void pipe(const QString& relative) const
    {
        // mkfifo fails when the name is taken, so the fixture's own file has to go first.
        QFile::remove(file(relative));
        ASSERT_EQ(::mkfifo(QFile::encodeName(file(relative)).constData(), 0600), 0);
    }

    // Puts a symbolic link in place of the file. With /dev/zero as the target, reading until the
    // end of the file would not stop, so memory would grow until the bound is hit.
    void link(const QString& target, const QString& relative) const
    {
        QFile::remove(file(relative));
        ASSERT_TRUE(QFile::link(target, file(relative)));
    }

    // Makes a file with a length of 600 MiB, which is 629145600 bytes and above the 512 MiB named
    // in the row that uses it. Setting the length without writing data keeps the cost on disk
    // small where the file system supports holes.
    void sparse(const QString& relative) const
    {
        QFile::remove(file(relative));
        QFile out(file(relative));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(out.resize(qint64(600) * 1024 * 1024));
    }

    // Screen 1 with a page pane showing page as its start page.
    void startPage(const QByteArray& page) const
    {
        write(QStringLiteral("pages/start.htm"), page);
        // The rows with frames name this page, so each of their frames has a real file to load.
        write(QStringLiteral("pages/leaf.htm"), "<p>A small page.</p>");
        QFile description(file(QStringLiteral("Struct.txt")));
        // Appending keeps the screen the fixture has already described; the new pane is added to
        // it.
        ASSERT_TRUE(description.open(QIODevice::Append));
        description.write("_html1 vx=10;vy=10;vw=230;vh=150;fn=pages\\start.htm;number=1\r\n");
    }

    // The path must match what the reader works out for itself: the folder that run hands over as
    // XDG_CONFIG_HOME, then the subfolder, then the name made from the book's title. If one of
    // these changed here alone, the reader would start without these settings and the row would
    // pass without testing them.
    void settings(const QByteArray& content) const
    {
        const QString path = QDir(m_book.config).filePath(QStringLiteral("Quorvadel/"))
            + TSettingsStore::fileNameForTitle(m_book.titleBytes());
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(content), content.size());
    }

    // Gives the child an offscreen platform, so no display is needed, and the fixture's own
    // configuration and runtime folders, so the settings of the person running the tests play no
    // part.
    RBoundedRun run() const
    {
        TBoundedProcess reader(QStringLiteral(DISCBOOK_BINARY_DIR "/discbook"));
        reader.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        reader.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), m_book.config);
        reader.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), m_book.runtime);
        return reader.run({QStringLiteral("--book"), m_book.bookFolder, QStringLiteral("--startup-report"),
                           QStringLiteral("--disable-effect")});
    }

private:
    BookFixture m_book;
};

// One row of the table. make takes a const book because the helpers change files on disk and not
// the object.
struct RHostileCase {
    const char* what;
    std::function<void(const THostileBook&)> make;
    const char* failure;  // nullptr: the first frame is shown; else the one line names this
};

// The settings a reader of many years might have gathered, and more: 60 MB of values.
QByteArray hugeSettings()
{
    QList<RStoredValue> values;
    // The last entry has a key of 14 bytes, Favorite449999, and a value of 35 bytes, so the texts
    // come to about 22 MB before encoding.
    for (int i = 0; i < 450000; ++i)
        values.append({"Favorite" + QByteArray::number(i), TSettingsValueType::String, 0,
                       "D:\\RUN\\pages\\chapter" + QByteArray::number(i) + ".htm#part"});
    return TSettingsFile::encode(values);
}

// Every row runs on its own book, so the order is free and a row cannot rely on the damage done by
// another. The failure text has to match part of a line the reader prints on standard error.
const RHostileCase kCases[] = {
    // Pictures and description files that are no files, or too large.
    {"first screen's picture is a pipe", [](const THostileBook& b) { b.pipe(QStringLiteral("fon1.bmp")); },
     "not a regular file"},
    {"first screen's picture is a device",
     [](const THostileBook& b) { b.link(QStringLiteral("/dev/zero"), QStringLiteral("fon1.bmp")); },
     "not a regular file"},
    {"first screen's picture is huge", [](const THostileBook& b) { b.sparse(QStringLiteral("fon1.bmp")); },
     "larger than 512 MiB"},
    {"first screen's picture is missing", [](const THostileBook& b) { QFile::remove(b.file(QStringLiteral("fon1.bmp"))); },
     "cannot show the first screen"},
    {"first screen's picture is no picture", [](const THostileBook& b) { b.write(QStringLiteral("fon1.bmp"), "BM?"); },
     "no picture that can be read"},
    {"button pictures are a pipe and a device",
     [](const THostileBook& b) {
         // Unlike the screen's own picture, a button picture that cannot be read must not end the
         // run: the frame still has to appear.
         b.pipe(QStringLiteral("b_up.bmp"));
         b.link(QStringLiteral("/dev/zero"), QStringLiteral("b_mv.bmp"));
     },
     nullptr},
    {"Struct.txt is a pipe", [](const THostileBook& b) { b.pipe(QStringLiteral("Struct.txt")); }, "no Struct.txt"},
    {"Title.txt is a pipe", [](const THostileBook& b) { b.pipe(QStringLiteral("Title.txt")); }, nullptr},
    {"interface.dat is a pipe", [](const THostileBook& b) { b.pipe(QStringLiteral("interface.dat")); },
     "not a regular file"},
    {"a book font is a pipe and another a device",
     [](const THostileBook& b) {
         // Fonts are treated in the same way: the book must open without them.
         b.pipe(QStringLiteral("a.ttf"));
         b.link(QStringLiteral("/dev/zero"), QStringLiteral("b.ttf"));
     },
     nullptr},
    // Numbers at the ends of their range in the description.
    {"coordinates of INT_MAX and INT_MIN",
     [](const THostileBook& b) {
         // These values overflow int in the simplest sums. The caption running from texttx
         // -2147483648 to textbx 2147483647 is 4294967295 wide, and -2147483648 has no positive
         // counterpart when negated. Signed overflow is undefined in C++, and a sanitizer build
         // can report it.
         b.write(QStringLiteral("Struct.txt"),
                 "vertexmain=[2147483647,-2147483648;-2147483648,2147483647;0,0]\r\n"
                 "minimize vx=2147483647;vy=-2147483648;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;hint=m;wav=no\r\n"
                 "close vx=-2147483648;vy=2147483647;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;hint=c;wav=no\r\n"
                 "_screen=fon1.bmp\r\n"
                 "button1 vx=2147483647;vy=2147483647;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;go=2\r\n"
                 "textcaption=Caption;texttx=-2147483648;textty=2147483647;textbx=2147483647;textby=-2147483648\r\n"
                 "textfontsize=2147483647;textfontname=DejaVu Sans\r\n"
                 "hint=h;wav=no\r\n"
                 "switchone1 vx=-2147483648;vy=-2147483648;fn1=s_up.bmp;fn2=s_mu.bmp;fn3=s_md.bmp;fn4=s_dn.bmp;"
                 "state=on;store=on;goup=aa;godown=bb\r\n"
                 "textcaptionup=Up;textcaptiondn=Down;texttxup=2147483647;textbydn=-2147483648;"
                 "textfontsize=-2147483648\r\n"
                 "hint=s;wav=no\r\n"
                 "_text1 vx=2147483647;vy=-2147483648;vw=-2147483648;font=DejaVu Sans;size=2147483647;style=bold;"
                 "color=0,0,0;value=Text;ident=t;number=1\r\n"
                 "_path1 vx=-2147483648;vy=2147483647;vw=2147483647;vh=-2147483648;pathdef=~/x;hint=p\r\n"
                 "_html1 vx=-2147483648;vy=-2147483648;vw=2147483647;vh=2147483647;fn=pages\\leaf.htm;number=1\r\n"
                 "_tree1 vw=2147483647;vh=-2147483648;colorselect=0,0,0;colorselecttext=0,0,0;fn=tree.txt\r\n"
                 "_popup1 xfon=2147483647;yfon=-2147483648;fnfon=b_up.bmp;xbtn=2147483647;ybtn=-2147483648;"
                 "fnbtnup=[b_up.bmp];fnbtnmove=[b_mv.bmp];fnbtndown=[b_dn.bmp];fontup=DejaVu Sans;sizeup=2147483647;"
                 "styleup=;colorup=0,0,0;fontmv=DejaVu Sans;sizemv=-2147483648;stylemv=;colormv=0,0,0;caption=[A];"
                 "go=[1];parent=p;type=1;vertex=[2147483647,2147483647;-2147483648,0;0,-2147483648]\r\n"
                 "_screen=fon2.bmp\r\n");
         // The tree file and the page named above must exist, or the extreme sizes might be
         // skipped along with the missing files.
         b.write(QStringLiteral("tree.txt"), "pages\\leaf.htm;Leaf\r\n");
         b.write(QStringLiteral("pages/leaf.htm"), "<p>A small page.</p>");
     },
     nullptr},
    {"Dialog.txt is a pipe", [](const THostileBook& b) { b.pipe(QStringLiteral("Dialog.txt")); }, nullptr},
    {"dialog numbers, positions and font sizes of INT_MAX and INT_MIN",
     [](const THostileBook& b) {
         // Here the numbers that are part of the names are extreme as well. If _button2147483647
         // were used as a list index, the list would need over two thousand million places.
         b.write(QStringLiteral("Dialog.txt"),
                 "_picture1=b_up.bmp\r\n"
                 "_text-2147483648 vx=1;vy=1;vw=1;font=DejaVu Sans;size=1\r\n"
                 "_text1 vx=2147483647;vy=-2147483648;vw=2147483647;font=DejaVu Sans;size=-2147483648;style=bold\r\n"
                 "_button2147483647 vx=1;vy=1;align=left;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;go=yes;hint=h;wav=no\r\n"
                 "_button1 vx=-2147483648;vy=2147483647;align=left;fn1=b_up.bmp;fn2=b_mv.bmp;fn3=b_dn.bmp;go=yes\r\n"
                 "_switchgrp1 vx=2147483647;vy=-2147483648;fn1=s_up.bmp;fn2=s_mu.bmp;fn3=s_md.bmp;fn4=s_dn.bmp\r\n"
                 "texttx=-2147483648;textty=2147483647;textbx=2147483647;textby=-2147483648;textfontsize=2147483647\r\n");
     },
     nullptr},
    {"the tree file is a device",
     [](const THostileBook& b) {
         QFile description(b.file(QStringLiteral("Struct.txt")));
         ASSERT_TRUE(description.open(QIODevice::Append));
         // The device is named as a book would name it, with a drive letter and backslashes, so
         // the path also goes through the reader's own translation of names.
         description.write("_tree1 vw=200;vh=150;colorselect=0,0,0;colorselecttext=0,0,0;fn=Z:\\dev\\zero\r\n");
     },
     nullptr},
    {"a tree of a million items",
     [](const THostileBook& b) {
         // Each repeat holds a parent and, after the tab, its child: 500000 repeats give 1000000
         // items in a file of 22000000 bytes.
         b.write(QStringLiteral("big.tre"), QByteArray("pages\\leaf.htm;Item\r\n\tpages\\leaf.htm;Child\r\n").repeated(500000));
         QFile description(b.file(QStringLiteral("Struct.txt")));
         ASSERT_TRUE(description.open(QIODevice::Append));
         description.write("_tree1 vw=200;vh=150;colorselect=0,0,0;colorselecttext=0,0,0;fn=big.tre\r\n");
     },
     nullptr},
    // Start pages that once crashed, hung or stalled the reader.
    {"a frame margin of 2147483647 pixels",
     [](const THostileBook& b) {
         // A margin counts on both sides, and twice 2147483647 is 4294967294, which does not fit
         // an int.
         b.startPage("<frameset cols=\"*\"><frame src=\"leaf.htm\" marginwidth=\"2147483647\"></frameset>");
     },
     nullptr},
    {"400 000 nested frame sets",
     [](const THostileBook& b) { b.startPage(repeated("<frameset cols=\"*,*\"><frame src=\"leaf.htm\">", 400000)); },
     nullptr},
    {"5 000 frames",
     [](const THostileBook& b) {
         // 4999 times "*," and a last "*" make 5000 rows, one for each of the 5000 frames.
         b.startPage("<frameset rows=\"" + repeated("*,", 4999) + "*\">" + repeated("<frame src=\"leaf.htm\">", 5000));
     },
     nullptr},
    {"3 000 nested tables", [](const THostileBook& b) { b.startPage(repeated("<table><tr><td>", 3000) + "x"); },
     nullptr},
    {"100 000 nested blocks", [](const THostileBook& b) { b.startPage(repeated("<div>", 100000) + "x"); }, nullptr},
    {"a 400 000-cell table",
     [](const THostileBook& b) { b.startPage("<table>" + repeated("<tr><td><td><td><td>", 100000) + "</table>"); },
     nullptr},
    {"a cell padding of 2147483647 pixels",
     [](const THostileBook& b) {
         // The padding is given both as a table attribute and as a style, so both ways of reading
         // it meet the large number.
         b.startPage("<table cellpadding=2147483647><tr><td style=\"padding:2147483647px\">x</td></tr></table>");
     },
     nullptr},
    {"pictures that are a pipe and a device",
     [](const THostileBook& b) {
         // Reading the first picture plainly would block and reading the second would not end, so
         // the page must do without both.
         b.pipe(QStringLiteral("pages/p.bmp"));
         b.startPage("<p><img src=\"p.bmp\"><img src=\"Z:\\dev\\zero\">");
     },
     nullptr},
    // The reader's own settings.
    {"a 60 MB settings file", [](const THostileBook& b) { b.settings(hugeSettings()); }, nullptr},
};

// Test names and failure messages show the case by its words.
void PrintTo(const RHostileCase& c, std::ostream* out)
{
    *out << c.what;
}

class HostileBookTest : public ::testing::TestWithParam<RHostileCase> {};

}  // namespace

// The checks run from the worst ending to the mildest. A process that was stopped or crashed has
// no meaningful exit status, so the first two end the test before the status is looked at.
TEST_P(HostileBookTest, TheReaderCopes)
{
    if (!QFile::exists(QStringLiteral(DISCBOOK_BINARY_DIR "/discbook")))
        GTEST_SKIP() << "the reader is not built";
    const RHostileCase& c = GetParam();
    THostileBook book;
    // An ASSERT that fails inside make returns from that helper alone. The reader is still run on
    // the half-made book, but the test counts as failed.
    c.make(book);
    const RBoundedRun run = book.run();
    ASSERT_TRUE(run.finished) << "a hang: " << run.err.toStdString();
    ASSERT_FALSE(run.crashed) << run.err.toStdString();
    EXPECT_FALSE(run.sanitizerReport()) << run.err.toStdString();
    // A row without a failure text asks for two things: status 0, and the report line on standard
    // output as proof that a frame was painted.
    if (!c.failure) {
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(kShown)) << run.out.toStdString() << run.err.toStdString();
        return;
    }
    EXPECT_EQ(run.exitCode, 1);
    bool named = false;
    // Other lines may stand on standard error, so one matching line is enough, but the prefix and
    // the expected text must be on that same line.
    for (const QByteArray& line : run.err.split('\n'))
        named = named || (line.startsWith("discbook: ") && line.contains(c.failure));
    EXPECT_TRUE(named) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Books, HostileBookTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RHostileCase>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // "Struct.txt is a pipe" becomes Struct_txt_is_a_pipe. Names must
                             // also be unique, so two rows must not differ in punctuation alone.
                             QString name = QString::fromLatin1(info.param.what);
                             for (QChar& c : name)
                                 if (!c.isLetterOrNumber())
                                     c = QLatin1Char('_');
                             return name.toStdString();
                         });
