#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "StructTestSupport.h"
#include "TStructLint.h"

namespace discbook {
namespace {

using test::FileOf;

// A book folder RUN on a temporary disc, with the pictures named.
class StructLint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_disc.isValid());
        SetValueTerminators(QByteArray(";"));
        const QDir run(m_disc.filePath(QStringLiteral("RUN")));
        ASSERT_TRUE(run.mkpath(QStringLiteral("pics")));
        for (const char* name : {"pics/up.bmp", "pics/fon1.bmp", "min.bmp"}) {
            QFile file(run.filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("BM");
        }
        SetProcessPaths(TProcessPaths::forBook(run.path()));
    }

    QList<RDiagnostic> lint(const QByteArray& file)
    {
        const TStructParser parser(TStructParser::splitLines(file));
        return TStructLint::check(parser, ProcessPaths().programDirectory);
    }

    QTemporaryDir m_disc;
};

// "line:key" of every problem, space-separated.
std::string whereAndWhat(const QList<RDiagnostic>& problems)
{
    QStringList out;
    for (const RDiagnostic& p : problems)
        out << QStringLiteral("%1:%2").arg(p.line).arg(QString::fromLatin1(p.key));
    return out.join(QLatin1Char(' ')).toStdString();
}

TEST_F(StructLint, CleanDescriptionHasNoProblems)
{
    const QList<RDiagnostic> problems = lint(FileOf({
        "icon=book.ico",
        "minimize vx=1;vy=1;fn1=min.bmp;fn2=min.bmp;fn3=MIN.BMP;hint=h;wav=no",
        "_screen=pics\\fon1.bmp",
        "button1 vx=1;vy=1;fn1=pics\\up.bmp;fn2=pics\\up.bmp;fn3=Pics\\Up.bmp;go=1;hint=h;wav=no",
        "_popup1 xfon=1;yfon=1;fnfon=pics\\up.bmp;xbtn=1;ybtn=1",
        "fnbtnup=[pics\\up.bmp;pics\\up.bmp]", "fnbtnmove=[pics\\up.bmp]", "fnbtndown=[pics\\up.bmp]",
        "fontup=a;sizeup=1;styleup=;colorup=0,0,0;fontmv=a;sizemv=1;stylemv=;colormv=0,0,0",
        "caption=[a];go=[b];parent=;type=1;vertex=[]",
    }));
    EXPECT_TRUE(problems.isEmpty()) << whereAndWhat(problems);
}

TEST_F(StructLint, ReportsEveryKindOfProblemByLine)
{
    const QList<RDiagnostic> problems = lint(FileOf({
        "minimize vx=1;vy=1;fn1=min.bmp;fn2=min.bmp;fn3=gone.bmp;hint=h;wav=no",                        // 1
        "_screen=pics\\fon1.bmp",                                                                       // 2
        "button1 vx=1;vy=1;fn1=pics\\up.bmp;fn2=pics\\up.bmp;fn3=pics\\up.bmp;go=1;hint=lexicon;wav=no",  // 3
        "button2 vx=1;vy=1;fn1=pics\\up.bmp;fn2=missing.bmp;fn3=;go=1;hint=h;wav=no",                     // 4
        "_popup1 xfon=1;yfon=1;fnfon=pics\\up.bmp;xbtn=1;ybtn=1",                                       // 5
        "fnbtnup=[pics\\up.bmp;nope.bmp]",                                                              // 6
        "fnbtnmove=[pics\\up.bmp]", "fnbtndown=[pics\\up.bmp]",                                         // 7, 8
        "fontup=a;sizeup=1;styleup=;colorup=0,0,0;fontmv=a;sizemv=1;stylemv=;colormv=0,0,0",             // 9
        "caption=[a];go=[b];parent=;type=1;vertex=[]",                                                  // 10
        "codec=x rolic=no",                                                                             // 11
        "_screen=fon3.bmp",                                                                             // 12
        "switchone1 vx=1;vy=1;fn1=pics\\up.bmp;fn2=pics\\up.bmp;fn3=pics\\up.bmp;fn4=pics\\up.bmp",       // 13
        "state=on;store=on;goup=a;godown=b;hint=h",                                                     // 14
    }));
    // The header button's picture; "icon" in an element line; a picture not found and one
    // not named; screen 2 without a "_screen" line; a popup list item not found; "rolic"
    // not at the head of its line; a background not found; a missing key.
    EXPECT_EQ(whereAndWhat(problems), "1:fn3 3:icon 4:fn2 4:fn3 4:_screen 6:fnbtnup 11:rolic 12:_screen 13:wav");
    ASSERT_EQ(problems.size(), 9);
    EXPECT_EQ(TDiagnostics::format(problems[0]), QStringLiteral("Struct.txt:1: fn3: picture \"gone.bmp\" not found"));
    EXPECT_EQ(TDiagnostics::format(problems[5]),
              QStringLiteral("Struct.txt:6: fnbtnup: picture \"D:\\RUN\\nope.bmp\" not found"));
}

TEST_F(StructLint, ElementWordInsideAHeaderItem)
{
    // "button" in a play list starts an element; its screen is the 3 of "mp3".
    const QList<RDiagnostic> problems = lint(FileOf({"_screen=pics\\fon1.bmp", "bgsounddef=[music\\a.mp3",
                                                     "music\\button.mp3]"}));
    // The button's missing "vx", the word itself, then screens 2 and 3 without a background.
    EXPECT_EQ(whereAndWhat(problems), "3:vx 3:button 3:_screen 3:_screen");
    ASSERT_EQ(problems.size(), 4);
    EXPECT_EQ(problems[1].message,
              QStringLiteral("element word inside the header item \"bgsounddef\"; an element starts here"));
}

}  // namespace
}  // namespace discbook
