#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;

namespace discbook {

class TTextMsg;

// Short notices on the skin's status line elements, made to blink: shown, then every
// 200 ms blanked and shown in turn until the blink limit is reached.
class TStatusLine : public QObject {
    Q_OBJECT
public:
    static constexpr int kBlinkIntervalMs = 200;

    explicit TStatusLine(QObject* parent = nullptr);
    ~TStatusLine() override;
    Q_DISABLE_COPY(TStatusLine)

    // The text elements that show the messages; without them messages are dropped.
    void SetTextMsg(TTextMsg* texts);

    // Shows text at once and starts blinking; limit 1 never blinks, a huge limit blinks
    // until ClearMessage. A new message restarts the count.
    void ShowMessage(const QString& text, int blinkLimit);
    // Stops blinking and blanks the status line.
    void ClearMessage();

    int BlinkStep() const { return m_blinkStep; }
    int BlinkLimit() const { return m_blinkLimit; }
    QString Message() const { return m_message; }
    bool Blinking() const;
    QTimer* BlinkTimer() const { return m_blinkTimer; }

public slots:
    // One blink tick: the blank text on odd steps, the message on even ones, until the
    // step reaches the limit, when the timer stops.
    void Blink();

private:
    void Show(const QString& text);

    int m_blinkStep = 0;
    int m_blinkLimit = 0;
    QString m_message;
    QTimer* m_blinkTimer = nullptr;
    QPointer<TTextMsg> m_texts;
};

}  // namespace discbook
