/*
 * Checks how DOS paths, the addresses written in pages and the book: URLs given to Qt turn into
 * one another. Links are expanded against the page that holds them, paths go to a URL and back,
 * and URLs that Qt itself resolved must still lead to the right path.
 */
#include <gtest/gtest.h>

#include "TBookUrl.h"
#include "TCodePage.h"

using namespace discbook;

namespace {

// Literals here are UTF-8, while TBookUrl is given the book's code page bytes.
QByteArray cp(const char* utf8)
{
    return TCodePage::fromUnicode(QString::fromUtf8(utf8));
}

}  // namespace

TEST(TBookUrl, ExpandsLinksWithDosRules)
{
    struct Case {
        const char* address;
        const char* document;
        const char* expected;
    } cases[] = {
        {"b.htm", "D:\\RUN\\pages\\a.htm", "D:\\RUN\\pages\\b.htm"},
        {"sub\\c.htm", "D:\\RUN\\pages\\a.htm", "D:\\RUN\\pages\\sub\\c.htm"},
        {"sub/c.htm", "D:\\RUN\\pages\\a.htm", "D:\\RUN\\pages\\sub\\c.htm"},
        {"..\\pics\\e.png", "D:\\RUN\\pages\\a.htm", "D:\\RUN\\pics\\e.png"},
        {"../../../../x.htm", "D:\\RUN\\pages\\a.htm", "D:\\x.htm"},
        {".\\b.htm", "D:\\RUN\\pages\\a.htm", "D:\\RUN\\pages\\b.htm"},
        {"\\RUN\\c.htm", "D:\\RUN\\pages\\a.htm", "D:\\RUN\\c.htm"},
        {"/RUN/c.htm", "D:\\RUN\\pages\\a.htm", "D:\\RUN\\c.htm"},
        {"e:\\soft\\setup.exe", "D:\\RUN\\pages\\a.htm", "e:\\soft\\setup.exe"},
        {"file:///D:/RUN/x.htm", "D:\\RUN\\pages\\a.htm", "D:\\RUN\\x.htm"},
        {"b.htm#part", "D:\\RUN\\pages\\a.htm", "D:\\RUN\\pages\\b.htm#part"},
        {"#part", "D:\\RUN\\pages\\a.htm#old", "D:\\RUN\\pages\\a.htm#part"},
        {"", "D:\\RUN\\pages\\a.htm", "D:\\RUN\\pages\\a.htm"},
        {"http://example.com/a", "D:\\RUN\\a.htm", "http://example.com/a"},
        {"mailto:x@y", "D:\\RUN\\a.htm", "mailto:x@y"},
        {"copy:file.zip", "D:\\RUN\\a.htm", "copy:file.zip"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TBookUrl::expand(c.address, c.document), QByteArray(c.expected)) << c.address;
}

TEST(TBookUrl, RoundTripsCyrillicAndSpecialNames)
{
    // The percent sign in a%20b is part of the file name and must not come back as a blank.
    const QByteArray paths[] = {
        cp("D:\\RUN\\Страницы\\глава 1.htm"),
        "D:\\RUN\\a%20b.htm",
        "Z:\\tmp\\x.htm",
    };
    for (const QByteArray& path : paths) {
        const QUrl url = TBookUrl::fromDosPath(path);
        EXPECT_EQ(url.scheme(), QStringLiteral("book"));
        EXPECT_EQ(TBookUrl::toDosPath(url), path) << url.toString().toStdString();
        // What Qt hands back after resolving a relative name against the page.
        EXPECT_EQ(TBookUrl::toDosPath(QUrl(url.toString(QUrl::FullyEncoded))), path);
    }
    // A # in the path starts the fragment.
    EXPECT_EQ(TBookUrl::fromDosPath("D:\\RUN\\a.htm#x").fragment(), QStringLiteral("x"));
}

TEST(TBookUrl, ResolvedQtUrlsMapBackToDosPaths)
{
    const QUrl base = TBookUrl::fromDosPath("D:\\RUN\\pages\\a.htm");
    EXPECT_EQ(TBookUrl::toDosPath(base.resolved(QUrl(QStringLiteral("../up/e.png")))), QByteArray("D:\\RUN\\up\\e.png"));
    // A root-relative name loses the drive in Qt; the page's drive is taken.
    EXPECT_EQ(TBookUrl::toDosPath(base.resolved(QUrl(QStringLiteral("/abs/c.png"))), "D:\\RUN\\pages\\a.htm"),
              QByteArray("D:\\abs\\c.png"));
    // A backslashed name from a style sheet is one path segment to Qt.
    EXPECT_EQ(TBookUrl::toDosPath(base.resolved(QUrl(QStringLiteral("..\\pics\\e.png")))), QByteArray("D:\\RUN\\pics\\e.png"));
}

TEST(TBookUrl, ExtensionsAndSchemes)
{
    // The fragment goes before the last dot is looked for, and the result is in lower case.
    EXPECT_EQ(TBookUrl::extensionOf("D:\\RUN\\A.HTM#x.y"), QByteArray(".htm"));
    // A dot in a folder name gives no extension.
    EXPECT_EQ(TBookUrl::extensionOf("D:\\RUN.D\\noext"), QByteArray());
    // One letter before the colon is a drive, not a scheme.
    EXPECT_FALSE(TBookUrl::hasForeignScheme("d:\\a.htm"));
    EXPECT_FALSE(TBookUrl::hasForeignScheme("file:///a.htm"));
    EXPECT_TRUE(TBookUrl::hasForeignScheme("printhtml:a.htm"));
    EXPECT_FALSE(TBookUrl::hasForeignScheme("page.htm"));
}
