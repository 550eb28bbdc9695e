#pragma once
#include <QByteArray>
#include <QString>

namespace discbook {

// The page or picture a standard-window process was started with, read from its command
// line the way the book's own processes write it.
struct TStartPath {
    QByteArray path;        // the book's path (DOS form)
    bool helpWindow = false;  // " /h" was given

    // commandLine: the whole command line, the executable first (quoted or not).
    static TStartPath fromCommandLine(const QString& commandLine, const QString& executable);
    // The command line of this process rebuilt from its parameters.
    static QString commandLineOf(const QString& executable, const QStringList& parameters);
    // A typed or handed-over path in the book's DOS form: native absolute paths are mapped,
    // relative ones are taken from the program directory.
    static QByteArray toBookPath(const QString& text);
};

}  // namespace discbook
