// discbook-tool index writes a word index whose every key the reader finds, selecting
// exactly the pages whose text (as the viewer shows it) holds the key.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include "TPageText.h"
#include "foundation/TCodePage.h"
#include "foundation/TPackedContainer.h"
#include "foundation/TProcessPaths.h"
#include "search/StringUtils.h"
#include "search/TMakeFind.h"

namespace discbook {
namespace {

// Markup is held as UTF-8 and written in the book's code page unless utf8 is set, so the tool has
// to recognise both encodings.
struct RPage {
    const char* file;  // below RUN
    const char* html;
    bool utf8 = false;
};

// Each page brings a case of its own: a title with a double space and a word split by a tag, a
// page without a title, UTF-8 with Japanese text, a script, a frame set, and a folder to be
// excluded.
const RPage kPages[] = {
    {"pages/brakes.htm", "<html><head><title>Тормоза  и колодки</title></head><body>"
                         "<p>Тормозные колодки изнашиваются.</p><p><b>Тор</b>моз, проверка 2024.</p></body></html>"},
    {"pages/chain.htm", "<html><body><p>Цепь и звёзды: смазка цепи.</p><p>Тормоз задний.</p></body></html>"},
    {"pages/utf.htm", "<html><head><meta charset=\"utf-8\"></head><body><p>Ёлка — 日本語 TORMOZ tormoz</p></body></html>",
     true},
    {"pages/script.htm", "<html><body><script>скрытоеслово()</script><p>Видимое слово.</p></body></html>"},
    {"pages/frames.htm", "<html><frameset cols=\"50%,*\"><frame src=\"chain.htm\"><frame src=\"brakes.htm\">"
                         "</frameset></html>"},
    {"man/draft.htm", "<html><body><p>Черновик: тормоз.</p></body></html>"},
};

// Lays out a small book in a temporary folder. A test then runs the tool on it, and after that
// points the reader's code at the result with useBook.
class IndexRoundTrip : public ::testing::Test {
protected:
    void SetUp() override
    {
        book = QDir(disc.path()).filePath(QStringLiteral("RUN"));
        for (const RPage& page : kPages) {
            const QString path = QDir(book).filePath(QString::fromLatin1(page.file));
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            const QString html = QString::fromUtf8(page.html);
            file.write(page.utf8 ? html.toUtf8() : TCodePage::fromUnicode(html));
        }
    }

    // Gives the tool's exit code, or -1 if it did not start or finish within a minute.
    int runIndex(const QStringList& options)
    {
        QProcess tool;
        tool.start(QStringLiteral(DISCBOOK_BINARY_DIR "/discbook-tool"),
                   QStringList{QStringLiteral("index"), book} + options);
        if (!tool.waitForFinished(60000))
            return -1;
        return tool.exitCode();
    }

    // Reads an index file into lines without their line ends. The empty piece after the last
    // newline is dropped so that counts match, and a file that cannot be opened gives an empty
    // list.
    QList<QByteArray> lines(const char* name) const
    {
        QFile file(QDir(book).filePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> out = file.readAll().split('\n');
        for (QByteArray& line : out)
            line.chop(line.endsWith('\r') ? 1 : 0);
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

    // Sets state shared by the whole process, so it has to run before ProcessPaths is read or a
    // search is made.
    void useBook() const
    {
        TProcessPaths paths = TProcessPaths::forBook(book);
        OpenContainer(QDir(book).filePath(QStringLiteral("interface.dat")));
        SetContainerBase(paths.baseDirectory);
        SetProcessPaths(paths);
    }

    QTemporaryDir disc;
    QString book;
};

TEST_F(IndexRoundTrip, EveryKeyIsFoundAndSelectsExactlyThePagesHoldingIt)
{
    // The pattern is in capitals with a backslash, while the folder is man/ on disk, so matching
    // ignores case and uses the book's own separators. It leaves five of the six pages.
    ASSERT_EQ(runIndex({QStringLiteral("--exclude"), QStringLiteral("MAN\\")}), 0);
    useBook();
    const QByteArray programDirectory = ProcessPaths().programDirectory;
    const QList<QByteArray> files = lines("files.idx");
    ASSERT_EQ(files.size(), 5) << "the man\\ page is left out";
    QHash<QByteArray, QString> textOf;  // file -> the text the viewer shows
    for (const QByteArray& line : files) {
        const QByteArray file = SplitString("#:#", line).value(0);
        EXPECT_FALSE(file.contains('/')) << file.toStdString();
        // The text is read afresh from the page, which gives the test an answer that does not
        // depend on the index.
        textOf.insert(file, TPageText::Read(programDirectory + file).text);
    }
    EXPECT_TRUE(files.contains(TCodePage::fromUnicode(QStringLiteral("pages\\brakes.htm#:#Тормоза и колодки"))));
    EXPECT_TRUE(files.contains("pages\\frames.htm#:#frames.htm")) << "no title: the file name";

    const QList<QByteArray> keys = lines("keywords.idx");
    // The two files run in parallel, with a line in index.idx for each key.
    ASSERT_EQ(keys.size(), lines("index.idx").size());
    ASSERT_GT(keys.size(), 10);
    QSet<QByteArray> folded;
    TMakeFind find;
    find.SetIndexDir(programDirectory);
    for (const QByteArray& key : keys) {
        SCOPED_TRACE(TCodePage::toUnicode(key).toStdString());
        // A key must already be in its final form, trimmed, without spaces and in small letters,
        // and must occur once.
        EXPECT_EQ(TrimIndexText(key), key);
        EXPECT_FALSE(key.contains(' '));
        EXPECT_EQ(TCodePage::lowerCase(key), key);
        EXPECT_FALSE(folded.contains(key));
        folded.insert(key);
        RFoundPages found;
        // The reader's search types the key in capitals as well as in small letters.
        ASSERT_EQ(find.FindWord(TCodePage::upperCase(key), found, false), TFindStatus::Found);
        QStringList selected;
        for (const QByteArray& file : found.Files)
            selected << TCodePage::toUnicode(file);
        QStringList holding;
        // Collects the pages that hold the key by searching their text, to be compared with what
        // the index selected.
        for (auto page = textOf.cbegin(); page != textOf.cend(); ++page)
            if (TPageText::Contains(page.value(), TCodePage::toUnicode(key), false))
                holding << TCodePage::toUnicode(page.key());
        // The hash gives its entries in no fixed order, so both lists are sorted first.
        selected.sort();
        holding.sort();
        EXPECT_EQ(selected, holding);
    }
    // Keys are stored as bytes in the code page, so the word is converted before it is looked up.
    const auto hasKey = [&folded](const char* word) { return folded.contains(TCodePage::fromUnicode(QString::fromUtf8(word))); };
    EXPECT_TRUE(hasKey("тормоз")) << "a word split by markup is one word of the text";
    EXPECT_TRUE(hasKey("tormoz"));
    EXPECT_TRUE(hasKey("ёлка"));
    EXPECT_TRUE(hasKey("2024"));
    EXPECT_FALSE(hasKey("скрытоеслово")) << "scripts are not text";
    EXPECT_FALSE(hasKey("日本語"));
    EXPECT_FALSE(hasKey("черновик")) << "excluded page";
    EXPECT_FALSE(hasKey("и")) << "shorter than the minimum";
}

TEST_F(IndexRoundTrip, NoPagesWritesNothing)
{
    // Every page name contains ".htm", so nothing is left to index. That is exit code 1, while an
    // option value that is not accepted gives 2.
    ASSERT_EQ(runIndex({QStringLiteral("--exclude"), QStringLiteral(".htm")}), 1);
    EXPECT_FALSE(QFile::exists(QDir(book).filePath(QStringLiteral("keywords.idx"))));
    EXPECT_EQ(runIndex({QStringLiteral("--min-length"), QStringLiteral("0")}), 2);
}

}  // namespace
}  // namespace discbook
