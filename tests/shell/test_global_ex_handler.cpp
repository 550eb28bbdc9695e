/*
 * Checks that exceptions leaving an event handler or a queued call do not end the program. The
 * test process starts itself again in the "throwing" role, where three different throws pass
 * through the event loop of TGlobalExHandler and the peer then reports the swallowed count. The
 * tests read that line from the peer's output, then its exit code and its error output, with
 * DISCBOOK_DEBUG deciding whether the errors are written there.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <stdexcept>

#include "PeerProcess.h"
#include "TGlobalExHandler.h"

using discbook::testing::TPeerProcess;
using discbook::testing::TScopedEnvironment;

namespace {

class TThrowingObject : public QObject {
public:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::User)
            throw std::runtime_error("page failed to load");
        // An int is not a std::exception, so the handler has no what() to print. The debug test
        // expects "unknown exception" for it.
        if (event->type() == QEvent::User + 1)
            throw 42;
        return QObject::event(event);
    }
};

// Throws from an event handler and from a queued call, then says how many errors the
// application swallowed; a peer that gets there was neither stopped nor told.
int throwingPeer(const QStringList&) {
    auto* app = qobject_cast<discbook::TGlobalExHandler*>(QCoreApplication::instance());
    if (!app)
        return 3;
    TThrowingObject target;
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&target, new QEvent(QEvent::Type(QEvent::User + 1)));
    QTimer::singleShot(0, &target, [] { throw std::logic_error("timer handler failed"); });
    // The delay lets the two posted events and the zero timer go first, so the count covers all
    // three throws.
    QTimer::singleShot(50, &target, [app] {
        discbook::testing::TellTest("survived " + QByteArray::number(app->swallowedCount()));
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
DISCBOOK_PEER_ROLE("throwing", throwingPeer);

TEST(GlobalExHandler, ErrorsAtTheTopAreIgnoredAndLoopGoesOn) {
    // A peer inherits the environment as it is at start(), so the scope has to be opened before
    // that.
    TScopedEnvironment quiet("DISCBOOK_DEBUG", QByteArray());
    TPeerProcess peer;
    ASSERT_TRUE(peer.start(QStringLiteral("throwing")));
    QByteArray line;
    ASSERT_TRUE(peer.waitForLine("survived ", &line));
    EXPECT_EQ(line, "survived 3");
    EXPECT_EQ(peer.finish(), 0);
    // Both std::exception texts contain "failed", so this one word shows that neither was printed.
    EXPECT_FALSE(peer.standardError().contains("failed"));
}

TEST(GlobalExHandler, DebugModeWritesEachErrorToStandardError) {
    TScopedEnvironment debug("DISCBOOK_DEBUG", "1");
    TPeerProcess peer;
    ASSERT_TRUE(peer.start(QStringLiteral("throwing")));
    ASSERT_TRUE(peer.waitForLine("survived 3"));
    EXPECT_EQ(peer.finish(), 0);
    // Read after finish(), when the peer has written everything it will write.
    const QByteArray errors = peer.standardError();
    EXPECT_TRUE(errors.contains("page failed to load")) << errors.constData();
    EXPECT_TRUE(errors.contains("timer handler failed"));
    EXPECT_TRUE(errors.contains("unknown exception"));
}

}  // namespace
