#pragma once
#include <QString>
#include <functional>
#include <memory>

#include "TPageRecorder.h"

class QPrinter;

namespace discbook {

class TPrinterPort;

// What the print preview asks of the program around it. Every member is optional; an
// unset one takes the standard behaviour its comment names.
struct RPreviewHost {
    // The printer messages (dialog indexes 2 and 3, with their plain texts). Unset: none.
    TPageRecorder::Messages printerMessages;
    // A warning the reader must see ("Принтер не доступен!"). Unset: a plain warning box.
    std::function<void(const QString& text)> warning;
    // F1 and the help button: the preview's help topic. Unset: nothing.
    std::function<void()> help;
    // The printer the pages are recorded for. Unset: the system's printer.
    std::function<std::unique_ptr<TPrinterPort>()> openPrinter;
    // The print dialog for pages 1..pageCount: may change the printer, sets the range
    // chosen; false when the reader cancelled. Unset: the platform's print dialog.
    std::function<bool(QPrinter& printer, int pageCount, int& first, int& last)> choosePrintRange;
    // The page dialog: the page chosen, 0 when cancelled. Unset: TGoPageForm.
    std::function<int(int pageCount, int currentPage)> askPage;
};

}  // namespace discbook
