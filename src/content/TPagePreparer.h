#pragma once
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTextBlock>
#include <QTimer>
#include <functional>

namespace discbook {

class THtmlTextView;

// What a preparer asks of its viewer. Every hook must be set.
struct RPreparerHooks {
    // A new hidden view, sized as the viewer's page is shown.
    std::function<THtmlTextView*()> makeView;
    // Reads the page into the view; false when it cannot be kept laid out (a frame set, a
    // missing or unreadable file).
    std::function<bool(THtmlTextView*, const QByteArray&)> load;
    // Whether the page is still worth preparing: not shown, not kept already.
    std::function<bool(const QByteArray&)> wanted;
    // Takes the prepared view (into the page cache).
    std::function<void(const QByteArray&, THtmlTextView*)> keep;
    // Whether preparing may run now (the viewer is shown).
    std::function<bool()> mayRun;
};

// Lays out, while the reader rests, the pages most likely opened next: the page of the
// link under the pointer, then the next chapter. A page is read and parsed in one step and
// laid out a little at a time between events, so the reader's input waits for one step at
// most; a key, a button or the wheel abandons the page in the making, and it is begun
// again when the reader rests the next time.
class TPagePreparer : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultIdleDelay = 300;  // ms without input before preparing starts

    explicit TPagePreparer(RPreparerHooks hooks, QObject* parent = nullptr);
    ~TPagePreparer() override;
    Q_DISABLE_COPY(TPagePreparer)

    // The page after the one shown (empty: none).
    void setNextPage(const QByteArray& path);
    // The page of the link under the pointer (empty: the pointer left the link).
    void setHoveredPage(const QByteArray& path);
    // Milliseconds of rest before preparing; negative: never prepare.
    void setIdleDelay(int milliseconds);
    int idleDelay() const { return m_idleDelay; }
    // Drops the page in the making (the viewer changed its width or settings, or hid).
    void abandon();
    // Waits for the reader to rest again before preparing (the viewer was shown again).
    void restartIdleWait();
    // A page is being prepared now.
    bool busy() const { return !m_view.isNull(); }

signals:
    void prepared(const QByteArray& path);
    void abandoned(const QByteArray& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Stage { Load, Layout };

    void watchInput(bool on);
    QByteArray nextTarget() const;
    void begin();
    void step();
    bool layOutSome();
    void finish();

    RPreparerHooks m_hooks;
    QByteArray m_nextPage;
    QByteArray m_hoveredPage;
    int m_idleDelay = kDefaultIdleDelay;
    QTimer m_idleTimer;
    QTimer m_stepTimer;
    bool m_watching = false;

    QByteArray m_target;
    QPointer<THtmlTextView> m_view;
    Stage m_stage = Stage::Load;
    QTextBlock m_nextBlock;
    int m_rounds = 0;
};

}  // namespace discbook
