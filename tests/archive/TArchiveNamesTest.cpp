/*
 * Checks the pure string rules for entry names: splitting a name into path components or refusing
 * it, and folding it to a key for comparison. Nothing here touches the disk.
 */
#include "ArchiveRecords.h"
#include "TArchiveNames.h"

#include <gtest/gtest.h>

namespace discbook {
namespace {

struct RNameCase {
    const char* name;
    const char* parts;  // components joined by "|"; nullptr: refused
};

// Both slashes separate, and empty or "." components drop out. A ".." is refused wherever it
// stands, even in docs\.. which would not leave the folder, while "..." is an ordinary name. A
// name with no component left is refused too.
TEST(TArchiveNamesTest, SplitsNamesAndRefusesThoseThatLeaveTheFolder)
{
    const RNameCase cases[] = {
        {"a.txt", "a.txt"},
        {"docs\\a.txt", "docs|a.txt"},
        {"docs/sub/a.txt", "docs|sub|a.txt"},
        {"docs\\/\\a.txt", "docs|a.txt"},
        {"./a.txt", "a.txt"},
        {"docs\\.\\a.txt", "docs|a.txt"},
        {"docs\\", "docs"},
        {"a..b\\...", "a..b|..."},
        {"Документы\\фото.jpg", "Документы|фото.jpg"},
        {"..\\evil.txt", nullptr},
        {"docs/../../evil.txt", nullptr},
        {"docs\\..", nullptr},
        {"/etc/passwd", nullptr},
        {"\\windows\\win.ini", nullptr},
        {"c:\\autoexec.bat", nullptr},
        {"C:relative.txt", nullptr},
        {".", nullptr},
        {"./", nullptr},
        {"", nullptr},
    };
    for (const RNameCase& c : cases) {
        const TArchiveNames::RSplit split = TArchiveNames::Split(QString::fromUtf8(c.name));
        if (c.parts) {
            EXPECT_EQ(split.refusal, 0) << c.name;
            EXPECT_EQ(split.parts.join(QLatin1Char('|')), QString::fromUtf8(c.parts)) << c.name;
        } else {
            EXPECT_EQ(split.refusal, rrRefusedName) << c.name;
            // A refused name yields no parts, so a caller cannot go on with half a path.
            EXPECT_TRUE(split.parts.isEmpty()) << c.name;
        }
    }
}

// Keys serve only for comparison. FolderOf and LastComponent cut at the last backslash, and a name
// without one has an empty folder.
TEST(TArchiveNamesTest, KeysIgnoreLatinAndCyrillicCase)
{
    EXPECT_EQ(TArchiveNames::Key(QStringLiteral("Документы\\README.TXT")),
              TArchiveNames::Key(QStringLiteral("документы\\readme.txt")));
    EXPECT_NE(TArchiveNames::Key(QStringLiteral("a")), TArchiveNames::Key(QStringLiteral("b")));
    EXPECT_EQ(TArchiveNames::FolderOf(QStringLiteral("a\\b\\c.txt")), QStringLiteral("a\\b"));
    EXPECT_EQ(TArchiveNames::FolderOf(QStringLiteral("c.txt")), QString());
    EXPECT_EQ(TArchiveNames::LastComponent(QStringLiteral("a\\b\\c.txt")), QStringLiteral("c.txt"));
}

}  // namespace
}  // namespace discbook
