/*
 * Wraps Qt's central event delivery so that an exception leaving a handler is caught, counted and,
 * in debug mode, printed, after which the event loop carries on.
 */
#include "TGlobalExHandler.h"

#include <QEvent>
#include <cstdio>
#include <exception>

#include "TDiagnostics.h"

namespace discbook {

TGlobalExHandler::TGlobalExHandler(int& argc, char** argv) : QApplication(argc, argv) {}

TGlobalExHandler::~TGlobalExHandler() = default;

bool TGlobalExHandler::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        report(receiver, event, error.what());
    } catch (...) {
        report(receiver, event, "unknown exception");
    }
    return false;
}

void TGlobalExHandler::report(QObject* receiver, QEvent* event, const char* what) {
    ++m_swallowed;
    // Counting comes first, so swallowedCount also includes errors that are not printed.
    if (!TDiagnostics::debugEnabled())
        return;
    // Either pointer may be null here: the output then shows "(none)" or event -1.
    const QByteArray className = receiver ? QByteArray(receiver->metaObject()->className()) : QByteArray("(none)");
    std::fprintf(stderr, "discbook: ignored error in %s (event %d): %s\n", className.constData(),
                 event ? int(event->type()) : -1, what);
    std::fflush(stderr);
}

}  // namespace discbook
