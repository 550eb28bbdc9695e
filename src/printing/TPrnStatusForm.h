#pragma once
#include <QDialog>
#include <QElapsedTimer>
#include <exception>
#include <functional>

class QEventLoop;
class QLabel;
class QToolButton;

namespace discbook {

class THtmlPrinter;
class TPageRecorder;

// The small window that runs a formatting or printing job in its own modal loop, shows
// the page being produced and lets the reader cancel ("Отмена" or a key). The caller
// creates it, calls one operation, and frees it. The busy flag is set while a job runs.
class TPrnStatusForm : public QDialog {
    Q_OBJECT
public:
    explicit TPrnStatusForm(QWidget* parent = nullptr);
    ~TPrnStatusForm() override;
    TPrnStatusForm(const TPrnStatusForm&) = delete;
    TPrnStatusForm& operator=(const TPrnStatusForm&) = delete;

    // Records the viewer's pages at the print scale; true when cancelled. Throws
    // EPrintError when the job could not be done.
    bool FormatPages(THtmlPrinter& viewer, TPageRecorder& recorder, float scale);
    // Prints pages first..last at the print scale; true when cancelled. Throws EPrintError.
    bool PrintPages(THtmlPrinter& viewer, TPageRecorder& recorder, float scale, int first, int last);

    bool Cancelled() const { return m_cancelled; }
    QString StatusText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool Run(THtmlPrinter& viewer, const std::function<void()>& job);
    void OnProgress(int pageNumber, bool& abort);
    void ShowText();
    void Cancel() { m_cancelled = true; }

    QLabel* m_statusLabel;
    QToolButton* m_cancelButton;
    QEventLoop* m_loop = nullptr;
    bool m_cancelled = false;
    bool m_running = false;
    std::exception_ptr m_error;
    // The window is repainted for a new text at most once a frame.
    static constexpr int kFrameMs = 16;
    QElapsedTimer m_sincePaint;
    bool m_textPending = false;
};

}  // namespace discbook
