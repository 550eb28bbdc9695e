/*
 * Checks the settings store, which keeps typed values under names in one JSON file per title.
 * Tests write through one store object and often read through a new one, so that the value has to
 * pass through the file. Others damage the file, change it from another process or in place, or
 * count how often it is opened. The last two tests cover how a title becomes a file name and which
 * folder the file goes into.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <climits>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TCodePage.h"
#include "TSettingsStore.h"

using discbook::TCodePage;
using discbook::TSettingsStore;
using ValueType = TSettingsStore::ValueType;

namespace {

// The store takes names and texts as Windows-1251 bytes, while the tests spell them as Unicode
// literals.
QByteArray cp1251(const char16_t* text) { return TCodePage::fromUnicode(QString::fromUtf16(text)); }

QByteArray everyByte() {
    QByteArray bytes;
    for (int c = 0; c < 256; ++c)
        bytes.append(char(c));
    return bytes;
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Truncates and rewrites the existing file, so it stays the same file and is not replaced by a new
// one. A failed open ends this helper but not the calling test.
void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Lists the names under which damaged files were set aside: the file name followed by ".broken-"
// and a varying end. The names come without their folder.
QStringList brokenCopies(const QString& path) {
    const QFileInfo info(path);
    return info.dir().entryList({info.fileName() + QStringLiteral(".broken-*")}, QDir::Files);
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.filePath(QStringLiteral("book.json")); }
    // A fresh object each time, so every read goes back to the file.
    TSettingsStore store() const { return TSettingsStore::atFile(path()); }

    QTemporaryDir m_dir;
};

TEST_F(SettingsStoreTest, TypedValuesRoundTripThroughTheFile) {
    // Both ends of the 32-bit range are included.
    const QList<qint32> integers = {INT32_MIN, -1, 0, 1, 13158, INT32_MAX};
    const QList<QByteArray> strings = {QByteArray(), QByteArray("Arial"), cp1251(u"Руководство по ремонту"),
                                       everyByte(), QByteArray("{page}html=a\\b.htm")};
    const QList<QByteArray> binaries = {QByteArray(), everyByte(), QByteArray(3, '\0')};
    TSettingsStore writer = store();
    for (int i = 0; i < integers.size(); ++i)
        ASSERT_TRUE(writer.writeInteger("Int" + QByteArray::number(i), integers[i]));
    for (int i = 0; i < strings.size(); ++i)
        ASSERT_TRUE(writer.writeString("Str" + QByteArray::number(i), strings[i]));
    for (int i = 0; i < binaries.size(); ++i)
        ASSERT_TRUE(writer.writeBinary("Bin" + QByteArray::number(i), binaries[i]));
    ASSERT_TRUE(writer.writeBool("On", true));
    ASSERT_TRUE(writer.writeBool("Off", false));

    for (int i = 0; i < integers.size(); ++i)
        EXPECT_EQ(store().readInteger("Int" + QByteArray::number(i)), integers[i]) << i;
    for (int i = 0; i < strings.size(); ++i)
        EXPECT_EQ(store().readString("Str" + QByteArray::number(i)), strings[i]) << i;
    for (int i = 0; i < binaries.size(); ++i)
        EXPECT_EQ(store().readBinary("Bin" + QByteArray::number(i)), binaries[i]) << i;
    EXPECT_EQ(store().readBool("On"), true);
    EXPECT_EQ(store().readBool("Off"), false);
    // A boolean is stored as an integer, so true can be read back as 1.
    EXPECT_EQ(store().readInteger("On"), 1);
    // A file that its own reader refused would have been set aside, so this shows that what was
    // written was also accepted.
    EXPECT_TRUE(brokenCopies(path()).isEmpty());
}

TEST_F(SettingsStoreTest, FileIsReadableText) {
    TSettingsStore writer = store();
    ASSERT_TRUE(writer.writeString("FontName", "Arial"));
    ASSERT_TRUE(writer.writeString("Title", cp1251(u"Тезаурус")));
    ASSERT_TRUE(writer.writeInteger("FontSize", 8));
    const QByteArray content = readFile(path());
    EXPECT_TRUE(content.contains("\"FontName\"")) << content.constData();
    EXPECT_TRUE(content.contains("\"Arial\""));
    // On disk the text is UTF-8, not the Windows-1251 bytes that were passed in, so an ordinary
    // editor shows it correctly.
    EXPECT_TRUE(content.contains(QString::fromUtf16(u"\"Тезаурус\"").toUtf8()));
    EXPECT_TRUE(content.contains("8"));
}

TEST_F(SettingsStoreTest, NamesIgnoreLatinAndCyrillicCase) {
    TSettingsStore writer = store();
    ASSERT_TRUE(writer.writeString("FontName", "Arial"));
    EXPECT_EQ(store().readString("fontname"), QByteArray("Arial"));
    EXPECT_EQ(store().readString("FONTNAME"), QByteArray("Arial"));

    // The letter ё lies outside the continuous run of Cyrillic letters in Windows-1251, so folding
    // by a fixed offset for that run alone would miss it.
    ASSERT_TRUE(writer.writeInteger(cp1251(u"Шрифтёж"), 5));
    EXPECT_EQ(store().readInteger(cp1251(u"ШРИФТЁЖ")), 5);
    EXPECT_EQ(store().readInteger(cp1251(u"шрифтёж")), 5);

    // Writing under another spelling replaces the value and keeps the first spelling.
    ASSERT_TRUE(writer.writeString("FONTNAME", "Times"));
    EXPECT_EQ(store().readString("FontName"), QByteArray("Times"));
    const QByteArray content = readFile(path());
    EXPECT_TRUE(content.contains("\"FontName\""));
    EXPECT_FALSE(content.contains("\"FONTNAME\""));
    // One entry, so the second spelling did not add another value beside the first.
    EXPECT_EQ(content.count("Times"), 1);
}

// The typed reads return no value in both cases; typeOf is what tells them apart. Nothing is
// converted: the text "1" is neither the integer 1 nor the boolean true.
TEST_F(SettingsStoreTest, MissingAndOtherTypeAreBothEmpty) {
    TSettingsStore writer = store();
    EXPECT_EQ(writer.typeOf("Clip"), ValueType::Missing);
    EXPECT_FALSE(writer.readBool("Clip").has_value());

    ASSERT_TRUE(writer.writeString("Clip", "1"));
    EXPECT_EQ(store().typeOf("Clip"), ValueType::String);
    EXPECT_FALSE(store().readInteger("Clip").has_value());
    EXPECT_FALSE(store().readBool("Clip").has_value());
    EXPECT_FALSE(store().readBinary("Clip").has_value());

    ASSERT_TRUE(writer.writeBinary("Blob", "ab"));
    EXPECT_EQ(store().typeOf("Blob"), ValueType::Binary);
    EXPECT_FALSE(store().readString("Blob").has_value());

    // A write changes the type.
    ASSERT_TRUE(writer.writeBool("Clip", true));
    EXPECT_EQ(store().typeOf("Clip"), ValueType::Integer);
    EXPECT_EQ(store().readBool("Clip"), true);
    EXPECT_FALSE(store().readString("Clip").has_value());
}

TEST_F(SettingsStoreTest, SeveralBooleansInOneWriteKeepOtherValuesAndSpellings) {
    TSettingsStore s = store();
    ASSERT_TRUE(s.writeString("Title", "x"));
    ASSERT_TRUE(s.writeBool("SwOne00", false));
    // "swone00" must find the value made as "SwOne00" and change it, while the other two names are
    // new and Title is left alone.
    ASSERT_TRUE(s.writeBools({{"swone00", true}, {"SwGrp01", true}, {"SwGrp02", false}}));
    EXPECT_EQ(s.readBool("SwOne00"), std::optional<bool>(true));
    EXPECT_EQ(s.readBool("SwGrp01"), std::optional<bool>(true));
    EXPECT_EQ(s.readBool("SwGrp02"), std::optional<bool>(false));
    EXPECT_EQ(s.readString("Title"), std::optional<QByteArray>("x"));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("SwOne00"));
    EXPECT_FALSE(text.contains("swone00")) << "a value keeps the spelling it was created with";
}

TEST_F(SettingsStoreTest, DeleteRemovesOnlyThatValue) {
    TSettingsStore writer = store();
    // Deleting counts as success when the value is absent afterwards, even if the file does not
    // exist yet.
    EXPECT_TRUE(writer.deleteValue("Favorite3"));  // nothing there yet
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(writer.writeString("Favorite" + QByteArray::number(i), "{x}html=" + QByteArray::number(i)));
    // A different spelling deletes the value, so the next call finds nothing and still succeeds.
    EXPECT_TRUE(writer.deleteValue("FAVORITE2"));
    EXPECT_TRUE(writer.deleteValue("Favorite2"));
    EXPECT_EQ(store().typeOf("Favorite2"), ValueType::Missing);
    EXPECT_EQ(store().readString("Favorite3"), QByteArray("{x}html=3"));
    EXPECT_EQ(store().readString("Favorite0"), QByteArray("{x}html=0"));
}

TEST_F(SettingsStoreTest, BrokenFileIsSetAsideAndReadAsEmpty) {
    // Besides text that is not JSON or has the wrong shape, one bad entry condemns the file: 1.5
    // is no integer, 3000000000 is above the 32-bit limit of 2147483647, "zz" is not hex, and a
    // missing name or an unknown type is refused too.
    const QList<QByteArray> broken = {
        "{ not json",
        "[1, 2]",
        R"({"other": []})",
        R"({"values": [{"name": "Size", "type": "integer", "value": 1.5}]})",
        R"({"values": [{"name": "Size", "type": "integer", "value": 3000000000}]})",
        R"({"values": [{"type": "string", "text": "nameless"}]})",
        R"({"values": [{"name": "Blob", "type": "binary", "hex": "zz"}]})",
        R"({"values": [{"name": "Odd", "type": "colour", "value": 1}]})",
    };
    for (const QByteArray& content : broken) {
        SCOPED_TRACE(content.constData());
        // A folder for each case, so that exactly one copy can be expected below.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("b.json"));
        writeFile(file, content);
        TSettingsStore reader = TSettingsStore::atFile(file);
        // This read is what moves the damaged file away; creating the store comes before it, and
        // the checks below depend on it.
        EXPECT_EQ(reader.typeOf("Size"), ValueType::Missing);
        const QStringList aside = brokenCopies(file);
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readFile(dir.filePath(aside.first())), content);
        // The file was moved, not copied, and a read does not create a new one in its place.
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

TEST_F(SettingsStoreTest, WriteOverBrokenFileKeepsItAside) {
    writeFile(path(), "\x01garbage");
    TSettingsStore writer = store();
    // The write must not fail on the damaged content: that is set aside and a new file is started
    // with this value.
    ASSERT_TRUE(writer.writeInteger("FontSize", 10));
    EXPECT_EQ(store().readInteger("FontSize"), 10);
    const QStringList aside = brokenCopies(path());
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(m_dir.filePath(aside.first())), QByteArray("\x01garbage"));
}

// A write changes one value in a file that holds them all. If two processes read the file, changed
// it and wrote it back without excluding each other, the later one would erase what the other had
// just added.
TEST_F(SettingsStoreTest, ConcurrentWriterProcessesLoseNothing) {
    constexpr int kWriters = 2;
    constexpr int kValuesEach = 200;
    QList<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves through _exit, which runs no destructors. A normal return would go on
        // with the test run in the child and delete the temporary folder that the parent still
        // uses.
        if (pid == 0) {
            TSettingsStore writer = TSettingsStore::atFile(path());
            bool ok = true;
            // The write stands before "&& ok", so it is still carried out after an earlier one has
            // failed.
            for (int i = 0; i < kValuesEach; ++i)
                ok = writer.writeInteger("W" + QByteArray::number(w) + "_" + QByteArray::number(i), w * 1000 + i) && ok;
            ::_exit(ok ? 0 : 1);
        }
        children.append(pid);
    }
    // Both children have to finish before the file is read, or values not yet written would count
    // as lost.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const TSettingsStore reader = store();
    int found = 0;
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValuesEach; ++i) {
            // The value w * 1000 + i is different for each pair, because i stays below 200. A
            // missing value compares unequal and is not counted.
            if (reader.readInteger("W" + QByteArray::number(w) + "_" + QByteArray::number(i)) == w * 1000 + i)
                ++found;
        }
    }
    // Two writers with 200 values each make 400.
    EXPECT_EQ(found, kWriters * kValuesEach);
    EXPECT_TRUE(brokenCopies(path()).isEmpty());
}

// Opens of one file, seen from outside the process under test. Closes are watched too:
// identical events in a row would be merged into one.
class OpenCounter {
public:
    // Non-blocking, so that reading in count() stops when no event is left instead of waiting for
    // the next one.
    explicit OpenCounter(const QString& path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_CLOSE)) {}
    // Closing the descriptor also removes the watch.
    ~OpenCounter() { ::close(m_fd); }
    bool valid() const { return m_fd >= 0 && m_watch >= 0; }
    // Takes the waiting events out of the queue and adds the opens to a running total, so a later
    // call returns the sum since construction.
    int count() {
        // The buffer is read through inotify_event pointers and therefore needs that type's
        // alignment.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            // Records vary in length: the fixed part is followed by len bytes of name, and both
            // must be skipped to reach the next one.
            for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
                m_opens += (reinterpret_cast<inotify_event*>(p)->mask & IN_OPEN) != 0;
        }
        return m_opens;
    }

private:
    // Has to stay ahead of m_watch: members are initialised in the order of declaration, and the
    // watch needs the open descriptor.
    int m_fd;
    int m_watch;
    int m_opens = 0;
};

// Back-dates a file, as if it had been written long ago.
void makeOld(const QString& path) {
    // The first entry is the access time, which is left as it is; the second sets the modification
    // time one hour back.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Each of the 300 reads uses a new store object, so a single open means that the parsed content is
// shared between objects and not kept in one of them.
TEST_F(SettingsStoreTest, ManyReadsOfAnUnchangedFileOpenItOnce) {
    constexpr int kValues = 300;
    QList<QPair<QByteArray, bool>> values;
    for (int i = 0; i < kValues; ++i)
        values.append({"Value" + QByteArray::number(i), i % 2 == 0});
    ASSERT_TRUE(store().writeBools(values));
    makeOld(path());
    // Placed after the write, so the opens made while writing are not counted.
    OpenCounter opens(path());
    ASSERT_TRUE(opens.valid());
    int found = 0;
    // The names are spelled differently from the stored ones, so the lookup still folds case. A
    // missing value equals neither true nor false and adds nothing.
    for (int i = 0; i < kValues; ++i)
        found += store().readBool("VALUE" + QByteArray::number(i)) == (i % 2 == 0);
    EXPECT_EQ(found, kValues);
    EXPECT_EQ(opens.count(), 1);
}

TEST_F(SettingsStoreTest, ReadsSeeEveryChangeOnDisk) {
    // One object is used for all the reads here, so what it may remember from an earlier read is
    // put to the test.
    TSettingsStore reader = store();
    ASSERT_TRUE(reader.writeInteger("Size", 1));
    makeOld(path());
    EXPECT_EQ(reader.readInteger("Size"), 1);

    // Another process replaces the file.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The change is made in a child process, so nothing in the parent's memory can know about it.
    if (pid == 0)
        ::_exit(TSettingsStore::atFile(path()).writeInteger("Size", 2) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // If the child failed, the next check would blame the reader for a write that never happened.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(reader.readInteger("Size"), 2);

    // An editor rewrites it in place at once, to the same length.
    const QByteArray before = readFile(path());
    QByteArray after = before;
    // One digit replaces another, so the file size gives no hint of the change.
    after.replace("\"value\": 2", "\"value\": 3");
    ASSERT_EQ(after.size(), before.size());
    // Rewritten in place, right after the last read, so the change does not show as a new file
    // either.
    writeFile(path(), after);
    EXPECT_EQ(reader.readInteger("Size"), 3);

    QFile::remove(path());
    // With the file gone the value must go too, and not be answered from what was read before.
    EXPECT_EQ(reader.typeOf("Size"), ValueType::Missing);
}

TEST_F(SettingsStoreTest, AFileThatIsNoRegularFileReadsAsEmpty) {
    // A plain blocking open of a FIFO for reading waits for a writer, so a store that opened it
    // that way would hang here. Reading has to give nothing and writing has to fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
    EXPECT_EQ(store().typeOf("Size"), ValueType::Missing);
    EXPECT_FALSE(store().writeInteger("Size", 1));
}

TEST(SettingsFileName, TitlesBecomeSafeDistinctNames) {
    struct Case {
        QByteArray title;
        QString expected;  // empty: only the safety rules are checked
    };
    // The phrase has 49 characters, so six copies make 294 bytes in Windows-1251. In UTF-8 the
    // Cyrillic letters take two bytes each, which makes 552, well above the 255 allowed for a
    // name.
    const QByteArray longTitle = cp1251(u"Руководство по ремонту и эксплуатации автомобиля ").repeated(6);
    // An empty title gets a name without ".book", so it cannot meet a title that spells the same
    // word. "a/b", "a\b" and "a_b" need three different names, so merely putting "_" for the
    // separators would not do. The two long titles differ in their last character alone, which a
    // plain cut would lose.
    const QList<Case> cases = {
        {QByteArray(), QStringLiteral("Quorvadel.json")},
        {"Book", QStringLiteral("Book.book.json")},
        {"Quorvadel", QStringLiteral("Quorvadel.book.json")},
        {cp1251(u"Руководство по ремонту"), QString::fromUtf16(u"Руководство по ремонту.book.json")},
        {"a/b", QString()},
        {"a\\b", QString()},
        {"a_b", QStringLiteral("a_b.book.json")},
        {"..", QString()},
        {".", QString()},
        {"../../etc/passwd", QString()},
        {".hidden", QString()},
        {"tab\there\nline", QString()},
        {QByteArray("\x01\x7f\x98", 3), QString()},
        {"C:*?\"<>|", QString()},
        {longTitle, QString()},
        {longTitle + "2", QString()},
    };
    QSet<QString> names;
    for (const Case& c : cases) {
        // Printed as hex because some titles hold control bytes.
        SCOPED_TRACE(c.title.toHex().constData());
        const QString name = TSettingsStore::fileNameForTitle(c.title);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(name, c.expected);
        }
        EXPECT_FALSE(name.contains(u'/'));
        EXPECT_FALSE(name.contains(u'\\'));
        // Rules out hidden files as well as the special names "." and "..".
        EXPECT_FALSE(name.startsWith(u'.'));
        // The limit counts bytes of UTF-8, not characters.
        EXPECT_LE(name.toUtf8().size(), 255);
        for (QChar ch : name) {
            EXPECT_TRUE(ch.unicode() >= 0x20 && ch.unicode() != 0x7f) << name.toStdString();
        }
        names.insert(name);
    }
    // The set drops repeated names, so equal sizes mean that no two titles ended up with the same
    // one.
    EXPECT_EQ(names.size(), cases.size()) << "two titles share a file";
}

TEST(SettingsFolder, FollowsXdgConfigHome) {
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    // Asked separately, since an unset variable and an empty one both read as an empty array and
    // are restored differently.
    const bool hadValue = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    // Set before the stores are created, so that their paths are worked out from this folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    TSettingsStore book("Book");
    // The braces matter: with round brackets this line would declare a function instead of an
    // object.
    TSettingsStore maker{QByteArray()};
    EXPECT_EQ(book.filePath(), dir.path() + QStringLiteral("/Quorvadel/Book.book.json"));
    // The temporary folder starts empty, so the write also has to create the subfolder.
    EXPECT_TRUE(book.writeBool("Wav", true));
    EXPECT_TRUE(QFileInfo::exists(book.filePath()));
    // The empty title has a file of its own, so a value of the book is not seen there.
    EXPECT_EQ(maker.typeOf("Wav"), ValueType::Missing);
    // Later code in this process reads the same variable, so it is put back, or removed if it was
    // not set before.
    if (hadValue)
        qputenv("XDG_CONFIG_HOME", saved);
    else
        qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
