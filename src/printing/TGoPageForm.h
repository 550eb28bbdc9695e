#pragma once
#include <QDialog>

class QSpinBox;
class QToolButton;

namespace discbook {

// Asks for a page number: the caller sets the maximum to the page count and the value to
// the current page, shows the form modally and reads the value when the result is OK.
class TGoPageForm : public QDialog {
    Q_OBJECT
public:
    explicit TGoPageForm(QWidget* parent = nullptr);
    TGoPageForm(const TGoPageForm&) = delete;
    TGoPageForm& operator=(const TGoPageForm&) = delete;

    // The page number box (minimum 1).
    QSpinBox* PageNum() const { return m_pageNum; }

    // Shows the form for pages 1..pageCount starting at current; the page chosen, or 0
    // when the reader cancelled.
    static int Ask(QWidget* parent, int pageCount, int current);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSpinBox* m_pageNum;
    QToolButton* m_okButton;
    QToolButton* m_cancelButton;
};

}  // namespace discbook
