/*
 * A small modal form with a page number box and two buttons. Ask sets the range and value, runs
 * the form and turns its result into a page number or 0. The keyboard is handled in an event
 * filter on the spin box, which holds the focus, so Enter and Escape do what the two buttons do.
 */
#include "TGoPageForm.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace discbook {

namespace {

QToolButton* speedButton(QWidget* parent, const char* name, const QString& text, const QRect& place)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    // Clicking a button must not take the focus from the number box, whose event filter handles
    // Enter and Escape.
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(place);
    return button;
}

}  // namespace

TGoPageForm::TGoPageForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GoPageForm"));
    setWindowTitle(QStringLiteral("Переход на страницу"));
    // A dialog border with only the system menu: no help or size buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Tahoma"), 8);
    font.setBold(true);
    setFont(font);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, Qt::black);
    colours.setColor(QPalette::Text, Qt::black);
    colours.setColor(QPalette::ButtonText, Qt::black);
    setPalette(colours);
    // No layout manages the children, so the size must cover their fixed places: the buttons reach
    // 134 + 89 = 223 across and 43 + 25 = 68 down.
    setFixedSize(248, 76);

    m_pageNum = new QSpinBox(this);
    m_pageNum->setObjectName(QStringLiteral("PageNum"));
    // With pages starting at 1, Ask can use 0 to mean cancelled.
    m_pageNum->setMinimum(1);
    m_pageNum->setGeometry(23, 11, 74, 22);
    m_pageNum->installEventFilter(this);
    m_okButton = speedButton(this, "OKBtn", QStringLiteral("OK"), QRect(134, 11, 89, 25));
    m_cancelButton = speedButton(this, "CancelBtn", QStringLiteral("Отмена"), QRect(134, 43, 89, 25));
    connect(m_okButton, &QToolButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QToolButton::clicked, this, &QDialog::close);
    m_pageNum->setFocus();
}

int TGoPageForm::Ask(QWidget* parent, int pageCount, int current)
{
    TGoPageForm form(parent);
    // The maximum goes first because the box clamps its value to the range: under the default
    // maximum of 99, a current page of 150 would become 99.
    form.PageNum()->setMaximum(pageCount);
    form.PageNum()->setValue(current);
    // Centred on the screen.
    form.move(form.screen()->availableGeometry().center() - form.rect().center());
    // Closing the dialog by Escape, the cancel button or the title bar counts as rejection and
    // ends here.
    if (form.exec() != QDialog::Accepted)
        return 0;
    return form.PageNum()->value();
}

bool TGoPageForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pageNum && event->type() == QEvent::FocusIn) {
        // After the spin box has placed its own cursor.
        QTimer::singleShot(0, m_pageNum, [box = m_pageNum] { box->selectAll(); });
    } else if (watched == m_pageNum && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Commits the text being typed before the form closes, so that Ask reads the number
            // the reader sees.
            m_pageNum->interpretText();
            accept();
            // The key is consumed, so neither the spin box nor the dialog handles it a second
            // time.
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace discbook
