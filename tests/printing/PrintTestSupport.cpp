/*
 * Makes the book and the printer that the printing tests work on, and reads back what was printed.
 * PrintTestBook writes its files into a temporary folder and then names that folder as the disc,
 * so path() and nativePath() lead to the same files. TFakePrinter serves as the port of a
 * TPageRecorder, whose pages renderPage() and drawPage() paint into images through one shared
 * helper, which makes the two comparable pixel by pixel. PDF files are examined by external
 * programs, and the remaining helpers send events to widgets or wait for them.
 */
#include "PrintTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <functional>
#include <stdexcept>

#include "TCodePage.h"
#include "TDosPathSpace.h"
#include "TPackedContainer.h"
#include "TPrnStatusForm.h"

namespace discbook::test {

TFakePrinter::TFakePrinter(const RPrinterGeometry& portraitGeometry, const RPrinterGeometry& landscapeGeometry)
    : portrait(portraitGeometry), landscape(landscapeGeometry)
{
    m_device.setOutputFormat(QPrinter::PdfFormat);
    // The resolution is taken once, from the upright geometry. A test that later assigns another
    // portrait geometry must set the device's resolution as well.
    m_device.setResolution(portrait.dpiX);
}

// The result is true even when the turn is refused, so a caller has to ask Landscape() or
// Geometry() to learn how the sheet lies.
bool TFakePrinter::SetLandscape(bool value)
{
    if (value && refusesLandscape)
        return true;  // answers, but stays upright
    m_landscape = value;
    return true;
}

std::optional<RPrinterGeometry> TFakePrinter::Geometry() const
{
    if (!answers)
        return std::nullopt;
    // Read afresh at each call, so a test can swap the public geometries between two prints as if
    // another printer had been chosen.
    return m_landscape ? landscape : portrait;
}

RPrinterGeometry letterAt600(bool landscape)
{
    // Letter is 8.5 by 11 inches: at 600 dpi 5100 by 6600 dots. A margin of 100 dots on each side
    // leaves 4900 by 6400, and landscape swaps the pairs.
    if (landscape)
        return {600, 600, 6600, 5100, 100, 100, 6400, 4900};
    return {600, 600, 5100, 6600, 100, 100, 4900, 6400};
}

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write throws too, so no test runs on a page that was cut off.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void writePicture(const QString& path, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(PrintTestBook::pictureColour());
    // The suffix of the path picks the format, so the .jpg is lossy and its pixels may differ
    // slightly from pictureColour().
    if (!image.save(path))
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray longPage(int lines)
{
    // The charset named here must match the bytes TCodePage::fromUnicode() makes below, or the
    // Cyrillic lines would be read wrongly.
    QString html = QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
                                  "<title>Журнал</title></head><body>");
    for (int i = 1; i <= lines; ++i)
        html += QStringLiteral("<p>Строка %1</p>").arg(i);
    // The table closes the document, which puts its coloured rows on the last page, where tests
    // look for them.
    html += QStringLiteral("<table border=1>");
    // rowColour().name() gives the HTML form of the colour: 255, 200, 120 becomes #ffc878.
    for (int i = 1; i <= 10; ++i)
        html += QStringLiteral("<tr bgcolor=\"%1\"><td>Ряд %2</td><td>работа</td></tr>")
                    .arg(PrintTestBook::rowColour().name())
                    .arg(i);
    html += QStringLiteral("</table></body></html>");
    return TCodePage::fromUnicode(html);
}

}  // namespace

PrintTestBook::PrintTestBook(int longLines)
{
    // Has to come first, because opening a file for writing does not create its folder.
    QDir(m_dir.path()).mkdir(QStringLiteral("RUN"));
    writeFile(nativePath("long.htm"), longPage(longLines));
    writeFile(nativePath("one.htm"),
              TCodePage::fromUnicode(QStringLiteral("<html><body><p>Одна строка</p></body></html>")));
    writePicture(nativePath("wide.png"), QSize(1500, 800));
    writePicture(nativePath("wide.jpg"), QSize(1500, 800));
    writePicture(nativePath("tall.png"), QSize(400, 1500));
    writePicture(nativePath("small.png"), QSize(300, 200));
    writePicture(nativePath("fits.png"), QSize(400, 970));
    Container().close();
    // This setting is static while the folder goes with m_dir, so the book must outlive whatever
    // still reads from D:\RUN.
    TDosPathSpace::setDiscFolder(m_dir.path());
}

PrintTestBook::~PrintTestBook() = default;

QByteArray PrintTestBook::path(const char* name)
{
    return QByteArray("D:\\RUN\\") + name;
}

QString PrintTestBook::nativePath(const char* name) const
{
    return m_dir.filePath(QStringLiteral("RUN/") + QString::fromUtf8(name));
}

QStringList pdfPageTexts(const QString& pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A failure gives an empty list, so check the size before indexing.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return {};
    // pdftotext ends a page with a form feed, so "a\fb\f" splits into three pieces. Dropping the
    // blank last one leaves two, one for each page.
    QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

int pdfPageCount(const QString& pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdfinfo"), {pdf});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return -1;
    for (const QString& line : QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        // Skips the 6 characters of "Pages:" and the padding before the number.
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

namespace {

QImage renderWith(const TPageRecorder& recorder, int dpi,
                  const std::function<void(QPainter& painter, double scale)>& draw)
{
    const RPrinterGeometry& g = recorder.RecordedGeometry();
    // The geometry is in printer dots. Letter at 600 dpi shown at 96 gives 0.16, and so an image
    // of 816 by 1056 pixels.
    const double scale = double(dpi) / g.dpiX;
    QImage image(qRound(g.physicalWidth * scale), qRound(g.physicalHeight * scale), QImage::Format_RGB32);
    // QImage stores its resolution per metre: 96 dpi becomes 3780. Fonts sized in points follow
    // it, so without it text would not match the scaled page.
    const int dotsPerMetre = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // A new QImage holds undefined pixels, so it must be filled before anything is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    // Moves the origin from the sheet's corner to the printable area, 16 pixels in for an offset
    // of 100 dots at scale 0.16.
    painter.translate(g.offsetX * scale, g.offsetY * scale);
    draw(painter, scale);
    return image;
}

}  // namespace

QImage renderPage(const TPageRecorder& recorder, int index, int dpi)
{
    return renderWith(recorder, dpi, [&](QPainter& painter, double scale) {
        recorder.PaintPage(painter, index, scale, scale);
    });
}

QImage drawPage(const TPageRecorder& recorder, int index, int dpi)
{
    return renderWith(recorder, dpi, [&](QPainter& painter, double scale) {
        recorder.DrawPage(painter, index, scale, scale);
    });
}

bool hasColour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y) {
        // The cast needs 32-bit pixels, as in the Format_RGB32 images made above.
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // A channel may be off by up to 5: red 40 accepts 35 to 45.
            if (qAbs(qRed(line[x]) - colour.red()) < 6 && qAbs(qGreen(line[x]) - colour.green()) < 6
                && qAbs(qBlue(line[x]) - colour.blue()) < 6)
                return true;
        }
    }
    return false;
}

TNextJob::TNextJob(std::function<void(TPrnStatusForm&)> action)
{
    // With interval 0 the timer fires on each pass of the event loop, so it also finds a window
    // opened by a job that blocks the caller, as long as that job processes events.
    m_timer.setInterval(0);
    // The lambda uses this without a context object, which holds because m_timer is a member and
    // its connection ends with it.
    QObject::connect(&m_timer, &QTimer::timeout, [this, action] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* form = qobject_cast<TPrnStatusForm*>(window);
            if (form && form->isVisible()) {
                // Stopped before the action runs, since an action that processes events would
                // otherwise be started again from inside itself.
                m_timer.stop();
                m_ran = true;
                action(*form);
                return;
            }
        }
    });
    m_timer.start();
}

void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    // sendEvent() delivers at once and does not take ownership, so the event can live on the stack
    // and its effects are there on return.
    QApplication::sendEvent(widget, &press);
}

// button is the one that changed, buttons those held down; for a move, pass Qt::NoButton as the
// first.
void mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, const QPoint& at, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

int darkPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return count;
}

void settle()
{
    // processEvents() alone can leave deleteLater() objects waiting, so those deletions are sent
    // explicitly first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace discbook::test
