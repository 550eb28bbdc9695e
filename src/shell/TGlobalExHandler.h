#pragma once
#include <QApplication>

namespace discbook {

// The application object of every mode: an error that reaches the top of event delivery is
// ignored (no message, no exit), so one failing handler never ends the reader's session.
// With DISCBOOK_DEBUG=1 each one is also written to standard error.
class TGlobalExHandler : public QApplication {
    Q_OBJECT
public:
    TGlobalExHandler(int& argc, char** argv);
    ~TGlobalExHandler() override;
    Q_DISABLE_COPY(TGlobalExHandler)

    // Delivers the event; an exception thrown by its handler is swallowed (returns false).
    bool notify(QObject* receiver, QEvent* event) override;

    // How many errors were swallowed so far in this process.
    int swallowedCount() const { return m_swallowed; }

private:
    void report(QObject* receiver, QEvent* event, const char* what);

    int m_swallowed = 0;
};

// The name the program entry uses for its application object.
using TDiscbookApplication = TGlobalExHandler;

}  // namespace discbook
