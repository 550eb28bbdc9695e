// Hostile pages in the real viewer: each one, laid out and painted, once crashed the
// reader, hung it or kept it busy for minutes. Now each shows (its text, within the
// bounds) in the time of an ordinary page.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include <functional>
#include <sys/stat.h>

#include "TDosPathSpace.h"
#include "THtmlFrameSet.h"
#include "THtmlTextView.h"
#include "THtmlViewer.h"
#include "TPackedContainer.h"
#include "TPictureCache.h"
#include "ViewerTestSupport.h"

using namespace discbook;

namespace {

QByteArray repeated(const char* text, int times)
{
    return QByteArray(text).repeated(times);
}

// Gives each test a temporary folder that stands in for the disc, and one viewer that shows the
// pages one after another.
class HostilePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Everything below writes into this folder, so the set-up ends here if it could not be
        // made.
        ASSERT_TRUE(m_disc.isValid());
        QDir(m_disc.path()).mkpath(QStringLiteral("RUN"));
        TDosPathSpace::setDiscFolder(m_disc.path());
        Container().close();
        // The ordinary page the frame sets point to. Its first words are what the tests look for
        // afterwards.
        write("text.htm", "<html><body><p>Обычная страница с текстом.</p></body></html>");
        m_viewer.setPictureCache(&m_cache);
        m_viewer.resize(640, 480);
        m_viewer.show();
    }

    void TearDown() override
    {
        // The disc folder is set for the whole program, and the temporary one disappears together
        // with the fixture.
        TDosPathSpace::setDiscFolder(QString());
    }

    // A failed assertion leaves only this helper, and the test carries on. The file is closed on
    // return, so its content is complete before a page is loaded.
    void write(const char* name, const QByteArray& bytes) const
    {
        QFile file(QDir(m_disc.path()).filePath(QStringLiteral("RUN/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // Makes a named pipe. Nobody ever writes to it, so plainly opening it for reading would wait
    // forever.
    void fifo(const char* name) const
    {
        const QString path = QDir(m_disc.path()).filePath(QStringLiteral("RUN/") + QLatin1String(name));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }

    // Loads, lays out every view in full and paints the viewer.
    void show(const char* name)
    {
        m_viewer.loadFromFile("D:\\RUN\\" + QByteArray(name));
        test::settle();
        // A text document is laid out piece by piece. Asking for its size forces the rest,
        // including what lies far below the visible part.
        for (THtmlTextView* view : m_viewer.views())
            view->document()->documentLayout()->documentSize();
        EXPECT_FALSE(m_viewer.grab().isNull());
    }

    QString allText() const
    {
        QString text;
        for (THtmlTextView* view : m_viewer.views())
            text += view->document()->toPlainText();
        return text;
    }

    QTemporaryDir m_disc;
    TPictureCache m_cache;
    // Last of the three, so it is destroyed first, while the cache it points to still exists.
    THtmlViewer m_viewer;
};

TEST_F(HostilePageTest, FrameSetsOfAnyDepthSizeOrNumbersShow)
{
    // The largest 32-bit integer: adding anything to it as an int overflows.
    write("margin.htm", "<frameset cols=\"*\"><frame src=\"text.htm\" marginwidth=\"2147483647\" marginheight=\"2147483647\"></frameset>");
    // None of the frame sets is closed, so each one lies inside the one before, 400,000 deep.
    write("nested.htm", repeated("<frameset cols=\"*,*\"><frame src=\"text.htm\">", 400000));
    // 5000 rows with a frame for each; the limit on views below must hold all the same.
    write("many.htm", "<frameset rows=\"" + repeated("*,", 4999) + "*\">" + repeated("<frame src=\"text.htm\">", 5000) + "</frameset>");
    // The second frame is a pipe, and the first still has to show its text.
    write("pipe.htm", "<frameset cols=\"50%,*\"><frame src=\"text.htm\"><frame src=\"fifo.htm\"></frameset>");
    fifo("fifo.htm");
    for (const char* page : {"margin.htm", "nested.htm", "many.htm", "pipe.htm"}) {
        SCOPED_TRACE(page);
        show(page);
        ASSERT_TRUE(m_viewer.isFrameSet());
        EXPECT_LE(m_viewer.views().size(), THtmlFrameSet::kMaxFrames);
        EXPECT_TRUE(allText().contains(QStringLiteral("Обычная страница")));
    }
}

TEST_F(HostilePageTest, DeepOrHugeContentShowsWithItsText)
{
    // Most of these pages leave their tags open, so the elements pile up or nest. The cells page
    // has 400,000 cells, and the grid spans 1000 columns over 1001 rows, about a million places.
    // Every page ends with the words looked for below, which therefore only appear if the reader
    // got through to the end.
    const struct {
        const char* name;
        QByteArray html;
    } pages[] = {
        {"tables.htm", repeated("<table><tr><td>", 3000) + "end of the tables"},
        {"divs.htm", repeated("<div>", 100000) + "end of the blocks"},
        {"items.htm", "<ul>" + repeated("<li><i>item", 20000) + "end of the items"},
        {"cells.htm", "<table>" + repeated("<tr><td><td><td><td>", 100000) + "</table>end of the cells"},
        {"list.htm", "<ol>" + repeated("<li>item", 20000) + "</ol>end of the list"},
        {"grid.htm", "<table><tr><td colspan=1000>wide" + repeated("<tr><td>row", 1000) + "</table>end of the grid"},
        {"padding.htm", "<head><link rel=stylesheet href=\"huge.css\"></head><table cellpadding=2147483647 cellspacing=2147483647>"
                        "<tr><td style=\"padding:2147483647px\">end of the padding</td></tr></table>"},
        {"picture.htm", "<p><img src=\"fifo.bmp\"><img src=\"Z:\\dev\\zero\"><img src=\"x.png\" width=2147483647 "
                        "height=2147483647>end of the pictures</p>"},
    };
    // The style sheet and the pipe are used by the padding and picture pages and have to exist
    // before those are loaded.
    write("huge.css", "td { padding: 2147483647px; margin: -2147483648px } body { font-size: 99999999px }");
    fifo("fifo.bmp");
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        write(page.name, page.html);
        show(page.name);
        EXPECT_TRUE(allText().contains(QStringLiteral("end of the")));
    }
}

}  // namespace
