#include "TPrnStatusForm.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include "THtmlPrinter.h"
#include "foundation/ShellServices.h"

namespace discbook {

namespace {

// Keys that never cancel a job: the auto-repeat of a key held since the job was asked
// for (the P of Ctrl+P), a modifier pressed alone, and the print key itself, which does
// nothing while a job runs.
bool keyLeavesTheJob(const QKeyEvent& key)
{
    if (key.isAutoRepeat())
        return true;
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        break;
    }
    const Qt::KeyboardModifiers modifiers = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return key.key() == Qt::Key_P && modifiers == Qt::ControlModifier;
}

// The busy flag and the viewer's progress callback for the length of one job.
class TJobScope {
public:
    TJobScope(THtmlPrinter& viewer, THtmlPrinter::Progress progress) : m_viewer(viewer)
    {
        SetBusy(true);
        m_viewer.SetProgress(std::move(progress));
    }
    ~TJobScope()
    {
        m_viewer.SetProgress(nullptr);
        SetBusy(false);
    }
    TJobScope(const TJobScope&) = delete;
    TJobScope& operator=(const TJobScope&) = delete;

private:
    THtmlPrinter& m_viewer;
};

}  // namespace

TPrnStatusForm::TPrnStatusForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrnStatusForm"));
    setWindowTitle(QStringLiteral("Форматирование текста"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setFixedSize(248, 88);

    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("StatusLabel"));
    m_statusLabel->setFont(QFont(QStringLiteral("Tahoma"), 8));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setGeometry(13, 24, 222, qMax(13, m_statusLabel->fontMetrics().height()));

    m_cancelButton = new QToolButton(this);
    m_cancelButton->setObjectName(QStringLiteral("SpeedButton1"));
    m_cancelButton->setText(QStringLiteral("Отмена"));
    m_cancelButton->setAutoRaise(true);
    m_cancelButton->setFocusPolicy(Qt::NoFocus);
    m_cancelButton->setGeometry(80, 56, 89, 22);
    connect(m_cancelButton, &QToolButton::clicked, this, [this] { Cancel(); });

    installEventFilter(this);
    m_cancelButton->installEventFilter(this);
}

TPrnStatusForm::~TPrnStatusForm() = default;

bool TPrnStatusForm::FormatPages(THtmlPrinter& viewer, TPageRecorder& recorder, float scale)
{
    return Run(viewer, [&] { viewer.PrintPreview(recorder, scale); });
}

bool TPrnStatusForm::PrintPages(THtmlPrinter& viewer, TPageRecorder& recorder, float scale, int first, int last)
{
    return Run(viewer, [&] { viewer.Print(recorder, first, last, scale); });
}

QString TPrnStatusForm::StatusText() const
{
    return m_statusLabel->text();
}

// The job starts inside the modal loop, once the form is on screen.
bool TPrnStatusForm::Run(THtmlPrinter& viewer, const std::function<void()>& job)
{
    m_cancelled = false;
    m_error = nullptr;
    m_sincePaint.invalidate();
    bool ran = false;
    {
        TJobScope scope(viewer, [this](int page, bool& abort) { OnProgress(page, abort); });
        QEventLoop loop;
        m_loop = &loop;
        QTimer start;
        start.setSingleShot(true);
        connect(&start, &QTimer::timeout, this, [&] {
            ran = true;
            m_running = true;
            try {
                job();
            } catch (...) {
                m_error = std::current_exception();
            }
            m_running = false;
            if (m_textPending && isVisible())
                ShowText();
            loop.exit();
        });
        start.start(0);
        setWindowModality(Qt::ApplicationModal);
        show();
        loop.exec();
        hide();
        m_loop = nullptr;
    }
    // The program was told to quit before the job could start.
    if (!ran)
        m_cancelled = true;
    setResult(m_cancelled ? QDialog::Rejected : QDialog::Accepted);
    if (m_error)
        std::rethrow_exception(m_error);
    return m_cancelled;
}

void TPrnStatusForm::OnProgress(int pageNumber, bool& abort)
{
    // A loop told to end while the job runs means the program is quitting.
    if (m_loop && !m_loop->isRunning())
        m_cancelled = true;
    if (m_cancelled) {
        abort = true;
        return;
    }
    m_statusLabel->setText(pageNumber == 0 ? QStringLiteral("Форматирование ...") : QStringLiteral("Номер страницы ") + QString::number(pageNumber));
    // At most one new text a frame; the one left over is shown when the job ends.
    m_textPending = m_sincePaint.isValid() && m_sincePaint.elapsed() < kFrameMs;
    if (!m_textPending)
        ShowText();
}

void TPrnStatusForm::ShowText()
{
    repaint();
    m_sincePaint.start();
    m_textPending = false;
}

bool TPrnStatusForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress && !keyLeavesTheJob(*key))
            Cancel();
        event->accept();
        return event->type() == QEvent::KeyPress;
    }
    return QDialog::eventFilter(watched, event);
}

// The window may go at once (the program may be quitting); the job ends by itself, as
// cancelled, at its next page.
void TPrnStatusForm::closeEvent(QCloseEvent* event)
{
    Cancel();
    event->accept();
}

void TPrnStatusForm::reject()
{
    Cancel();
    if (!m_running)
        QDialog::reject();
}

}  // namespace discbook
