#pragma once
#include <QByteArray>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "TPageRecorder.h"
#include "TPrinterPort.h"

namespace discbook {
class THtmlViewer;
class TPrnStatusForm;
}

namespace discbook::test {

// A printer whose geometry the test chooses, in each orientation; pages go to a PDF file.
class TFakePrinter : public TPrinterPort {
public:
    TFakePrinter(const RPrinterGeometry& portrait, const RPrinterGeometry& landscape);

    EState Refresh() override { return state; }
    bool Landscape() const override { return m_landscape; }
    bool SetLandscape(bool landscape) override;
    std::optional<RPrinterGeometry> Geometry() const override;
    QPrinter& Device() override { return m_device; }

    EState state = EState::Ready;
    bool refusesLandscape = false;  // a printer that only prints upright
    bool answers = true;            // false: the geometry cannot be asked
    RPrinterGeometry portrait;
    RPrinterGeometry landscape;

private:
    bool m_landscape = false;
    QPrinter m_device;
};

// A geometry that is not the fallback one: US Letter at 600 dpi.
RPrinterGeometry letterAt600(bool landscape);

// A small book on a temporary disc: RUN\long.htm (lines "Строка 1" … "Строка N", each its
// own paragraph, and a table whose rows are coloured), RUN\one.htm (one short line),
// RUN\wide.png and RUN\wide.jpg (1500 × 800), RUN\tall.png (400 × 1500), RUN\small.png (300 × 200),
// RUN\fits.png (400 × 970: just the height of an A4 sheet between its margins).
class PrintTestBook {
public:
    explicit PrintTestBook(int longLines = 400);
    ~PrintTestBook();
    PrintTestBook(const PrintTestBook&) = delete;
    PrintTestBook& operator=(const PrintTestBook&) = delete;

    static QByteArray path(const char* name);  // D:\RUN\name
    QString nativePath(const char* name) const;
    QString folder() const { return m_dir.path(); }

    // The colour of the long page's table rows.
    static QColor rowColour() { return QColor(255, 200, 120); }
    // The colour the pictures are filled with.
    static QColor pictureColour() { return QColor(40, 90, 160); }

private:
    QTemporaryDir m_dir;
};

// The text of every page of a PDF (pdftotext), one string per page.
QStringList pdfPageTexts(const QString& pdf);
// The page count pdfinfo reports, -1 when it cannot read the file.
int pdfPageCount(const QString& pdf);
// Page index of the recorder played from its picture on a white image of the whole sheet
// at its natural size, dpi dots to the inch.
QImage renderPage(const TPageRecorder& recorder, int index, int dpi = 96);
// The same page drawn straight from its source, as a printer of that resolution gets it.
QImage drawPage(const TPageRecorder& recorder, int index, int dpi = 96);
// Whether some pixel of the image has the colour (within a small tolerance).
bool hasColour(const QImage& image, const QColor& colour);
// How many pixels are darker than mid grey (text on a sheet).
int darkPixels(const QImage& image);
// Settles deferred deletions and pending events.
void settle();

// Runs an action on the progress window of the next job once it is on screen, e.g. a key
// that cancels it. Stops looking when it ran or when this object goes.
class TNextJob {
public:
    explicit TNextJob(std::function<void(TPrnStatusForm& form)> action);
    bool ran() const { return m_ran; }

private:
    QTimer m_timer;
    bool m_ran = false;
};

// A key press as the keyboard sends it, auto-repeated or not.
void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false);
// A mouse event on a widget at a point.
void mouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, const QPoint& at,
           Qt::MouseButtons buttons = Qt::NoButton);

}  // namespace discbook::test
