#include <gtest/gtest.h>

#include "TCodePage.h"
#include "THtmlPrePass.h"

using namespace discbook;

namespace {

const QByteArray kPage = "D:\\RUN\\pages\\a.htm";

RPrePassResult run(const char* html, const THtmlPrePass::ControlSizer& sizer = {})
{
    return THtmlPrePass::run(QString::fromUtf8(html), kPage, sizer);
}

}  // namespace

TEST(THtmlPrePass, LinksBecomeIndexedWithTheirTargets)
{
    const RPrePassResult r = run(
        "<base target=main><a href='x\\y.htm' target=_blank>1</a> <a name=n href=\"b.htm#q\">2</a>"
        " <A HREF=c.htm>3</A> <a name=only>4</a> <a href=\"a&amp;b.htm\">5</a>");
    ASSERT_EQ(r.links.size(), 4);
    EXPECT_EQ(r.links[0].href, QByteArray("x\\y.htm"));
    EXPECT_EQ(r.links[0].target, QByteArray("_blank"));
    EXPECT_EQ(r.links[1].href, QByteArray("b.htm#q"));
    EXPECT_EQ(r.links[1].target, QByteArray("main"));  // from <base target>
    EXPECT_EQ(r.links[3].href, QByteArray("a&b.htm"));
    EXPECT_TRUE(r.html.contains(QStringLiteral("href=\"lnk:0\"")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("name=n href=\"lnk:1\"")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("HREF=\"lnk:2\"")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("<a name=only>")));
    EXPECT_FALSE(r.html.contains(QStringLiteral("y.htm")));
}

TEST(THtmlPrePass, ReferencesBecomeAbsoluteBookUrls)
{
    const RPrePassResult r = run(
        "<body background=\"..\\bg.gif\"><img src=\"..\\pics\\e.png\"><img src=/RUN/c.png>"
        "<td background='t.gif'><img src=\"http://x/y.png\"><img src=\"data:image/png;base64,AA\">");
    EXPECT_TRUE(r.html.contains(QStringLiteral("background=\"book:///D:/RUN/bg.gif\""))) << r.html.toStdString();
    EXPECT_TRUE(r.html.contains(QStringLiteral("src=\"book:///D:/RUN/pics/e.png\"")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("src=\"book:///D:/RUN/c.png\"")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("background=\"book:///D:/RUN/pages/t.gif\"")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("src=\"http://x/y.png\"")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("src=\"data:image/png;base64,AA\"")));
}

TEST(THtmlPrePass, StyleSheetsGetTheirTypeAndScriptsGo)
{
    const RPrePassResult r = run(
        "<head><title> Заголовок &amp;  тест </title><link rel=stylesheet href=\"s\\a.css\">"
        "<script>document.write('<a href=x>')</script><style>a > b { }</style></head><body link=#112233 vlink=445566>");
    EXPECT_EQ(r.title, QString::fromUtf8("Заголовок & тест"));
    EXPECT_TRUE(r.html.contains(QStringLiteral("type=\"text/css\""))) << r.html.toStdString();
    EXPECT_TRUE(r.html.contains(QStringLiteral("href=\"book:///D:/RUN/pages/s/a.css\"")));
    EXPECT_FALSE(r.html.contains(QStringLiteral("document.write")));
    EXPECT_TRUE(r.links.isEmpty());
    EXPECT_TRUE(r.html.contains(QStringLiteral("a > b")));
    EXPECT_EQ(r.linkColor, QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(r.visitedColor, QColor(0x44, 0x55, 0x66));
}

TEST(THtmlPrePass, DropDownListsBecomePlaceholdersTheSizeOfTheControl)
{
    QList<RFormControl> measured;
    const RPrePassResult r = run(
        "<td><select name=\"Serial\"><option>A-1<option selected value=2>B &amp; 2</option>"
        "<option>  C\n 3 </select></td><select name=list size=4><option>x</select>"
        "<select name=open><option>q<option>w</td><p>after",
        [&](const RFormControl& c) {
            measured.append(c);
            return QSize(120, 22);
        });
    ASSERT_EQ(r.controls.size(), 3);
    EXPECT_EQ(measured.size(), 3);
    EXPECT_EQ(r.controls[0].name, QByteArray("Serial"));
    EXPECT_EQ(r.controls[0].kind, RFormControl::DropDownList);
    EXPECT_EQ(r.controls[0].items, (QStringList{"A-1", "B & 2", "C 3"}));
    EXPECT_EQ(r.controls[0].selectedIndex, 1);
    EXPECT_EQ(r.controls[1].kind, RFormControl::ListBox);
    // A list left open ends at the next tag that cannot be inside it.
    EXPECT_EQ(r.controls[2].items, (QStringList{"q", "w"}));
    EXPECT_EQ(r.controls[2].selectedIndex, 0);
    EXPECT_TRUE(r.html.contains(QStringLiteral("<img src=\"ctl:0\" width=\"120\" height=\"22\">")));
    EXPECT_TRUE(r.html.contains(QStringLiteral("<img src=\"ctl:2\" width=\"120\" height=\"22\"></td>"))) << r.html.toStdString();
    EXPECT_TRUE(r.html.endsWith(QStringLiteral("<p>after")));
    EXPECT_FALSE(r.html.contains(QStringLiteral("option")));
}

TEST(THtmlPrePass, ToleratesBrokenMarkup)
{
    EXPECT_EQ(run("a < b <").html, QStringLiteral("a < b <"));
    EXPECT_EQ(run("<").html, QStringLiteral("<"));
    EXPECT_EQ(run("<script>never closed").html, QString());
    const RPrePassResult comment = run("<!-- <a href=x> -->y");
    EXPECT_TRUE(comment.links.isEmpty());
    EXPECT_EQ(comment.html, QStringLiteral("<!-- <a href=x> -->y"));
    const RPrePassResult open = run("<a href='x");
    ASSERT_EQ(open.links.size(), 1);
    EXPECT_EQ(open.links[0].href, QByteArray("x"));
    const RPrePassResult list = run("<select><option>x");
    ASSERT_EQ(list.controls.size(), 1);
    EXPECT_EQ(list.controls[0].items, QStringList{"x"});
    const RPrePassResult valueless = run("<a href>x</a>");
    ASSERT_EQ(valueless.links.size(), 1);
    EXPECT_EQ(valueless.html, QStringLiteral("<a href=\"lnk:0\">x</a>"));
}

TEST(THtmlPrePass, IndexesOfPlaceholders)
{
    EXPECT_EQ(THtmlPrePass::linkIndex(QStringLiteral("lnk:12")), 12);
    EXPECT_EQ(THtmlPrePass::linkIndex(QStringLiteral("lnk:x")), -1);
    EXPECT_EQ(THtmlPrePass::linkIndex(QStringLiteral("book:///lnk:1")), -1);
    EXPECT_EQ(THtmlPrePass::controlIndex(QStringLiteral("ctl:3")), 3);
}
