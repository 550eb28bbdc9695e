#pragma once
#include <optional>

#include "RPrinterGeometry.h"

class QPrinter;

namespace discbook {

// The printer as the page recorder sees it: what is installed, its orientation and
// geometry, and the device pages are printed on. The system's printers are one
// implementation; tests give their own geometry.
class TPrinterPort {
public:
    enum class EState { Ready, NoPrinter, DefaultUnavailable };

    virtual ~TPrinterPort() = default;

    // Reads the list of installed printers again and says what was found.
    virtual EState Refresh() = 0;
    // Whether the printer is set to landscape.
    virtual bool Landscape() const = 0;
    // Sets the printer's orientation; false when it refused.
    virtual bool SetLandscape(bool landscape) = 0;
    // The printer's geometry as it is set now; empty when it cannot be asked.
    virtual std::optional<RPrinterGeometry> Geometry() const = 0;
    // The device the pages are printed on; the print dialog edits it.
    virtual QPrinter& Device() = 0;
};

}  // namespace discbook
