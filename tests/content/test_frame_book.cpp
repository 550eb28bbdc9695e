#include "test_frame_book.h"

#include "ViewerTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include "TCodePage.h"
#include "TDosPathSpace.h"
#include "TPackedContainer.h"

namespace discbook::test {

namespace {

void writeFile(const QString& native, const QByteArray& bytes)
{
    // QFile::open creates no folders, so the parents have to exist first.
    QDir().mkpath(QFileInfo(native).absolutePath());
    QFile file(native);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

QByteArray pageText(const QString& title, const QString& body)
{
    // The two-argument arg replaces both markers in one pass, so a %1 inside the title or body
    // would stay as text.
    return TCodePage::fromUnicode(QStringLiteral("<html><head><title>%1</title></head><body>%2</body></html>").arg(title, body));
}

}  // namespace

FrameTestBook::FrameTestBook()
{
    Container().close();
    const QString run = m_dir.filePath(QStringLiteral("run"));
    for (int n = 1; n <= 12; ++n) {
        QString title = QString::fromUtf8("Страница %1").arg(n);
        if (n == 7)
            title.clear();
        if (n == 8)
            title = QString(90, QLatin1Char('x'));
        QString body = QStringLiteral("<p>Text %1</p><p><a href=\"p3.htm\">three</a></p>").arg(n);
        if (n == 4)
            for (int i = 0; i < 200; ++i)
                body += QStringLiteral("<p>Line %1 of a long page</p>").arg(i);
        writeFile(run + QStringLiteral("/p%1.htm").arg(n), pageText(title, body));
    }
    // A new QImage has undefined pixels, hence the fill. It is saved after the pages because save
    // creates no folder and writeFile has made run by then.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.save(run + QStringLiteral("/blue.bmp"));
    writeFile(run + QStringLiteral("/pic.htm"),
              pageText(QStringLiteral("pic"), QString::fromUtf8("<p>Top</p><p><img src=\"blue.bmp\" alt=\"Синий\"></p>")));
    writeFile(run + QStringLiteral("/form.htm"),
              pageText(QStringLiteral("form"), QStringLiteral("<form><select name=\"serial\"><option>AAAA-1111"
                                                              "<option selected>BBBB-2222</select></form>")));
    writeFile(run + QStringLiteral("/sub/data.txt"), QByteArray("serial data\n"));
    TDosPathSpace::setDiscFolder(m_dir.path());
}

FrameTestBook::~FrameTestBook() = default;

QByteArray FrameTestBook::page(int n)
{
    return "d:\\run\\p" + QByteArray::number(n) + ".htm";
}

QByteArray FrameTestBook::path(const char* relative)
{
    return QByteArray("d:\\run\\") + relative;
}

QString FrameTestBook::nativeRoot() const
{
    return m_dir.path();
}

TSettingsStore FrameTestBook::store() const
{
    // The same file is named each time, so a test can prepare settings before the frame exists and
    // read them back after its release.
    return TSettingsStore::atFile(m_dir.filePath(QStringLiteral("store.ini")));
}

RFrameHost FrameTestBook::host()
{
    RFrameHost host;
    // The lambda reads screen when it is called and holds this, so the book must outlive the host
    // and the copies made of it.
    host.currentScreen = [this] { return screen; };
    return host;
}

std::unique_ptr<THtmlFrame> FrameTestBook::makeFrame(const std::vector<RHTML>& panes, RFrameHost frameHost)
{
    return THtmlFrame::Create(panes, std::move(frameHost), store());
}

RHTML pane(int number, int screenIndex, const QRect& rect, const QByteArray& startPage)
{
    RHTML record;
    record.left = rect.left();
    record.top = rect.top();
    // Right and bottom are exclusive, unlike QRect::right(): QRect(10, 20, 300, 200) gives right
    // 310 and bottom 220.
    record.right = rect.left() + rect.width();
    record.bottom = rect.top() + rect.height();
    record.number = number;
    record.screenIndex = screenIndex;
    record.startPage = startPage;
    return record;
}

void FrameFixture::SetUp()
{
    window.resize(800, 600);
    window.show();
    host = book.host();
    host.mainWindow = [this] { return &window; };
}

void FrameFixture::TearDown()
{
    frame.reset();
    settle();
}

void FrameFixture::makeFrame(const std::vector<RHTML>& panes)
{
    // The host is passed by value, so callbacks assigned after this do not reach the frame.
    frame = book.makeFrame(panes, host);
    settle();
}

}  // namespace discbook::test
