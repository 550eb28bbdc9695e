#pragma once
#include <QPageLayout>
#include <QString>
#include <memory>

#include "TPrinterPort.h"

namespace discbook {

// The system's default printer; when there is none, or it does not work, a PDF file
// at the fallback geometry (A4, 300 dpi) stands in for it.
class TSystemPrinter : public TPrinterPort {
public:
    TSystemPrinter();
    ~TSystemPrinter() override;
    TSystemPrinter(const TSystemPrinter&) = delete;
    TSystemPrinter& operator=(const TSystemPrinter&) = delete;

    // A printer that is always the PDF file at the fallback geometry; no printer is looked for.
    static std::unique_ptr<TSystemPrinter> PdfFile(const QString& fileName);

    EState Refresh() override;
    bool Landscape() const override;
    bool SetLandscape(bool landscape) override;
    std::optional<RPrinterGeometry> Geometry() const override;
    QPrinter& Device() override { return *m_printer; }

    // True while the PDF file stands in for a printer.
    bool IsPdfFallback() const { return m_fallbackActive; }

private:
    void UsePdfFallback();
    void ApplyFallbackLayout(bool landscape);

    std::unique_ptr<QPrinter> m_printer;
    bool m_pdfOnly = false;
    bool m_fallbackActive = false;
    QPageLayout m_fallbackLayout;
};

}  // namespace discbook
