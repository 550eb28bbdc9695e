/*
 * Checks how the book's folder is chosen, how the native and DOS paths are derived from it, and
 * which temporary folder is accepted as private. forBook also points the disc folder of
 * TDosPathSpace at the book's parent, so later conversions in a test rely on that call having been
 * made. Environment variables steer the choices, and must be set before the call they are meant to
 * affect. The fixture saves this process-wide state and restores it after each test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/TDosPathSpace.h"
#include "foundation/TProcessPaths.h"

using namespace discbook;

namespace {

// Restores an environment variable on scope exit.
class EnvGuard {
public:
    // Whether the variable was set is kept apart from its value, so that an unset variable is not
    // restored as an empty one.
    explicit EnvGuard(const char* name) : m_name(name), m_had(qEnvironmentVariableIsSet(name)),
                                         m_value(qgetenv(name)) {}
    ~EnvGuard()
    {
        if (m_had)
            qputenv(m_name, m_value);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the variable a second time, possibly over a newer value.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* m_name;
    bool m_had;
    QByteArray m_value;
};

mode_t modeOf(const QString& path)
{
    struct stat st {};
    // lstat looks at a link itself and not at its target. If it fails, the zeroed structure yields
    // mode 0 besides the recorded failure.
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st.st_mode & 07777;
}

// Every test gets its own disc and its own runtime folder for the temporary directory.
class ProcessPathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_disc.isValid());
        ASSERT_TRUE(m_runtime.isValid());
        ::chmod(QFile::encodeName(m_runtime.path()).constData(), 0700);
        m_savedDisc = TDosPathSpace::discFolder();
        // The guards are members, built before SetUp runs, so they have already saved the caller's
        // value.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void TearDown() override { TDosPathSpace::setDiscFolder(m_savedDisc); }

    QString makeBook(const QString& name, const QByteArray& title = QByteArray())
    {
        const QString folder = m_disc.filePath(name);
        EXPECT_TRUE(QDir().mkpath(folder));
        // A null title means no Title.txt at all, whereas an empty but non-null one would create
        // an empty file.
        if (!title.isNull()) {
            QFile file(folder + "/Title.txt");
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(title);
        }
        return folder;
    }
    // The folder name the tests expect for the current user; creating it beforehand lets a test
    // plant an unsuitable folder.
    QString privateName() const { return QStringLiteral("discbook-") + QString::number(::getuid()); }

    QTemporaryDir m_disc;
    QTemporaryDir m_runtime;
    // Members are destroyed in reverse order, so the variables are restored before the temporary
    // folders are removed.
    EnvGuard m_runtimeGuard{"XDG_RUNTIME_DIR"};
    EnvGuard m_tmpGuard{"TMPDIR"};
    EnvGuard m_bookGuard{"DISCBOOK_BOOK"};

private:
    QString m_savedDisc;
};

}  // namespace

TEST_F(ProcessPathsTest, BookInRunFolder)
{
    const QString book = makeBook("RUN");
    // The added slash must not survive into bookFolder.
    const TProcessPaths paths = TProcessPaths::forBook(book + "/");
    EXPECT_EQ(paths.bookFolder, book);
    EXPECT_EQ(TDosPathSpace::discFolder(), QDir::cleanPath(m_disc.path()));
    EXPECT_EQ(paths.programDirectory, "D:\\RUN\\");
    EXPECT_EQ(paths.baseDirectory, "D:\\");
    // The drive letter is lower case here, unlike in the other directories.
    EXPECT_EQ(paths.discRoot, "d:\\");
    EXPECT_TRUE(paths.systemDirectory.startsWith("Z:\\") && paths.systemDirectory.endsWith('\\'));
    EXPECT_TRUE(paths.windowsDirectory.startsWith("Z:\\") && paths.windowsDirectory.endsWith('\\'));
    // The directory ends in a backslash, so a file name can be appended directly.
    EXPECT_EQ(TDosPathSpace::toNative(paths.programDirectory + "Title.txt"), book + "/Title.txt");
    EXPECT_TRUE(paths.bookTitle.isEmpty());
}

TEST_F(ProcessPathsTest, BookFolderWithoutRunComponent)
{
    // "Книга" in UTF-8 on disk, Windows-1251 in the book's paths.
    const TProcessPaths paths = TProcessPaths::forBook(makeBook(QString::fromUtf8("Книга")));
    EXPECT_EQ(paths.programDirectory, "D:\\\xCA\xED\xE8\xE3\xE0\\");
    // With no RUN component there is nothing to drop.
    EXPECT_EQ(paths.baseDirectory, paths.programDirectory);
}

TEST_F(ProcessPathsTest, BaseDirectoryDropsTheFirstRun)
{
    const struct {
        QByteArray program;
        QByteArray base;
    } cases[] = {
        {"D:\\RUN\\", "D:\\"},
        {"D:\\run\\", "D:\\"},
        {"D:\\rUn\\", "D:\\"},
        {"D:\\MYBOOK\\", "D:\\MYBOOK\\"},
        {"D:\\A\\RUN\\", "D:\\A\\"},
        {"D:\\RUN\\RUN\\", "D:\\RUN\\"},
        {"D:\\RUN", "D:\\RUN"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TProcessPaths::baseDirectoryOf(c.program), c.base) << c.program.toStdString();
}

TEST_F(ProcessPathsTest, TitleIsTheLastNonEmptyLineUnchanged)
{
    // The two blank lines at the end are passed over. The chosen line loses its line break but
    // keeps its trailing space and its Windows-1251 bytes.
    const QString book = makeBook("RUN", "First\r\n\xCC\xEE\xFF Book \r\n\r\n");
    const TProcessPaths paths = TProcessPaths::forBook(book);
    EXPECT_EQ(paths.bookTitle, "\xCC\xEE\xFF Book ");
    // This DOS path resolves because forBook has already mapped drive D:.
    EXPECT_EQ(TProcessPaths::readBookTitle("D:\\RUN\\Title.txt"), paths.bookTitle);
    EXPECT_TRUE(TProcessPaths::readBookTitle("D:\\RUN\\Missing.txt").isEmpty());
}

TEST_F(ProcessPathsTest, BookInTheRootFolder)
{
    // The root has no parent to serve as the disc, so it is both the disc and the book's folder.
    const TProcessPaths paths = TProcessPaths::forBook("/");
    EXPECT_EQ(TDosPathSpace::discFolder(), QStringLiteral("/"));
    EXPECT_EQ(paths.programDirectory, "D:\\");
    EXPECT_EQ(paths.baseDirectory, "D:\\");
    EXPECT_EQ(paths.discRoot, "d:\\");
}

TEST_F(ProcessPathsTest, TempFolderIsPrivate)
{
    const TProcessPaths paths = TProcessPaths::forBook(makeBook("RUN"));
    EXPECT_EQ(paths.tempFolder, m_runtime.filePath(privateName()));
    EXPECT_EQ(modeOf(paths.tempFolder), mode_t(0700));
    ASSERT_TRUE(paths.tempDirectory.endsWith('\\'));
    // The DOS form ends in a separator, which cleanPath removes before the comparison.
    EXPECT_EQ(QDir::cleanPath(TDosPathSpace::toNative(paths.tempDirectory)), paths.tempFolder);
    // A second run takes the same folder.
    EXPECT_EQ(TProcessPaths::forBook(makeBook("RUN")).tempFolder, paths.tempFolder);
}

TEST_F(ProcessPathsTest, TempFolderOpenToOthersIsRefused)
{
    const QString shared = m_runtime.filePath(privateName());
    ASSERT_TRUE(QDir().mkdir(shared));
    ::chmod(QFile::encodeName(shared).constData(), 0755);
    const TProcessPaths paths = TProcessPaths::forBook(makeBook("RUN"));
    // An existing folder with mode 0755 is passed over instead of being tightened to 0700, and
    // another private one is used.
    EXPECT_NE(paths.tempFolder, shared);
    EXPECT_FALSE(paths.tempFolder.isEmpty());
    EXPECT_EQ(modeOf(paths.tempFolder), mode_t(0700));
    EXPECT_EQ(modeOf(shared), mode_t(0755)) << "someone else's folder is left alone";
}

TEST_F(ProcessPathsTest, TempFolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser can give a folder away";
    const QString foreign = m_runtime.filePath(privateName());
    ASSERT_TRUE(QDir().mkdir(foreign));
    ::chmod(QFile::encodeName(foreign).constData(), 0700);
    // The mode is already 0700, so the owner is the only ground for refusal.
    ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    const TProcessPaths paths = TProcessPaths::forBook(makeBook("RUN"));
    EXPECT_FALSE(paths.tempFolder.isEmpty());
    EXPECT_NE(paths.tempFolder, foreign);
    EXPECT_EQ(modeOf(paths.tempFolder), mode_t(0700));
}

TEST_F(ProcessPathsTest, TempFolderThatIsALinkIsRefused)
{
    QTemporaryDir elsewhere;
    // The link leads to a folder of the user's own, so the link itself is what must be refused.
    ASSERT_TRUE(QFile::link(elsewhere.path(), m_runtime.filePath(privateName())));
    const TProcessPaths paths = TProcessPaths::forBook(makeBook("RUN"));
    EXPECT_FALSE(paths.tempFolder.isEmpty());
    // Canonical paths resolve links, so this also catches reaching the target by another route.
    EXPECT_NE(QFileInfo(paths.tempFolder).canonicalFilePath(), QFileInfo(elsewhere.path()).canonicalFilePath());
    EXPECT_FALSE(QFileInfo(paths.tempFolder).isSymLink());
}

TEST_F(ProcessPathsTest, TempFolderFallsBackWhenTheRuntimeFolderIsNotPrivate)
{
    ::chmod(QFile::encodeName(m_runtime.path()).constData(), 0755);
    QTemporaryDir tmp;
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    const TProcessPaths paths = TProcessPaths::forBook(makeBook("RUN"));
    // The same name is used, now under TMPDIR.
    EXPECT_EQ(paths.tempFolder, QDir(tmp.path()).filePath(privateName()));
    EXPECT_EQ(modeOf(paths.tempFolder), mode_t(0700));
}

TEST_F(ProcessPathsTest, LocateBookFolderPrecedence)
{
    // Stays set during the first two cases to show that the command line wins over it.
    qputenv("DISCBOOK_BOOK", "/from/env");
    QStringList args{"discbook", "--book", "/from/arg", "page.htm", "/t"};
    EXPECT_EQ(TProcessPaths::locateBookFolder(args, "/exe"), "/from/arg");
    // The argument list is edited in place: the option and its value go, the rest keep their
    // order.
    EXPECT_EQ(args, (QStringList{"discbook", "page.htm", "/t"}));

    args = {"discbook", "--book=/from/eq//x/../y"};
    // The path is tidied as text: the double slash shrinks, and x followed by a double dot cancels
    // out.
    EXPECT_EQ(TProcessPaths::locateBookFolder(args, "/exe"), "/from/eq/y");
    EXPECT_EQ(args, QStringList{"discbook"});

    args = {"discbook", "page.htm"};
    EXPECT_EQ(TProcessPaths::locateBookFolder(args, "/exe"), "/from/env");
    EXPECT_EQ(args, (QStringList{"discbook", "page.htm"}));

    // The program's own folder is used only when neither the option nor the variable gives one.
    qunsetenv("DISCBOOK_BOOK");
    // An option without a value is still removed, but chooses nothing.
    args = {"discbook", "--book"};
    EXPECT_EQ(TProcessPaths::locateBookFolder(args, "/exe/"), "/exe");
    EXPECT_EQ(args, QStringList{"discbook"});

    args = {"discbook", "rel/book"};
    // A plain argument is not taken for the book, and a relative fallback is made absolute from
    // the current folder.
    EXPECT_EQ(TProcessPaths::locateBookFolder(args, "rel"), QDir::current().filePath("rel"));
}

TEST_F(ProcessPathsTest, ProcessWideValues)
{
    // A copy, so that the replacement below does not change it. Tests in the same process share
    // this value, hence the restore at the end.
    const TProcessPaths saved = ProcessPaths();
    TProcessPaths paths;
    paths.programDirectory = "D:\\X\\";
    SetProcessPaths(paths);
    EXPECT_EQ(ProcessPaths().programDirectory, "D:\\X\\");
    SetProcessPaths(saved);
}
