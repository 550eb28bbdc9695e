#pragma once
#include <QDialog>
#include <QString>

#include "TPageDisplay.h"

class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace discbook {

class TColorGrid;
class THtmlFrame;
class THtmlViewer;

// The page font and colour dialog: font, size, text, link and background colours beside
// a live preview. Made for one use. Colours are platform colour values (see
// RPageDisplay). The controls carry their names as object names: FontListBox,
// BackListBox, FontColorGrid, HotSpotColorGrid, FontSizeEdit, FontViewer, OKButton,
// Cancel, ResetButton.
class TFontForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 315;
    static constexpr int kClientHeight = 339;
    static constexpr int kMinimumSize = 6;
    static constexpr int kMaximumSize = 24;
    // Of a name missing from the background list.
    static constexpr int kColorTextLimit = 80;

    // The page the preview shows.
    static QString PreviewHtml();

    // Fills the font list with the screen fonts and the background list with the named
    // colours, and shows the preview.
    explicit TFontForm(QWidget* parent = nullptr);
    ~TFontForm() override;
    Q_DISABLE_COPY(TFontForm)

    // ChooseFont: the dialog on the frame's current settings, shown modally; with OK every
    // viewer of the frame takes the choice and the current one reloads. True when it did.
    static bool Execute(THtmlFrame& frame, QWidget* parent);
    // SetFontName, SetTextColor, SetFontSize, SetLinkColor, SetBackground, in that order.
    void Initialise(const RPageDisplay& display);
    // GetFontName, the text colour, the size, the link colour, GetBackground.
    RPageDisplay Choice() const;
    // When the dialog closed with OK: the frame takes Choice. True when it did.
    bool ApplyTo(THtmlFrame& frame) const;

    // Selects name in the list ("Arial" when the list lacks it); the preview takes name.
    void SetFontName(const QString& name);
    // The selected font; "Arial" when nothing is selected.
    QString GetFontName() const;
    void SetTextColor(quint32 color);
    quint32 TextColor() const { return m_textColor; }
    void SetLinkColor(quint32 color);
    quint32 LinkColor() const { return m_linkColor; }
    void SetFontSize(int size);
    int FontSize() const { return m_fontSize; }
    // Selects the colour's name in the background list, adding it at the end when missing.
    void SetBackground(quint32 color);
    // The colour of the selected background entry; the button face colour when nothing
    // readable is selected.
    quint32 GetBackground() const;

    // The display the preview shows now (its font may be one the list lacks).
    const RPageDisplay& PreviewDisplay() const { return m_preview; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void FillFontList();
    void FillBackList();
    void RefreshPreview();
    int SelectName(QListWidget* list, const QString& name);

    void FormShow();
    void FontListBoxClick();
    void BackListBoxClick();
    void FontSizeEditChange(int value);
    void FontColorGridChange();
    void HotSpotColorGridChange();
    void ResetButtonClick();

    QListWidget* m_fontList = nullptr;
    QListWidget* m_backList = nullptr;
    TColorGrid* m_fontColorGrid = nullptr;
    TColorGrid* m_hotSpotColorGrid = nullptr;
    QSpinBox* m_fontSizeEdit = nullptr;
    THtmlViewer* m_fontViewer = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_resetButton = nullptr;

    quint32 m_textColor = 0;
    quint32 m_linkColor = 0;
    int m_fontSize = 12;
    RPageDisplay m_preview;
    RPageDisplay m_shown;  // the choices when the dialog was shown, for Reset
};

}  // namespace discbook
