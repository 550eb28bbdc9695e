#pragma once
#include <QString>
#include <QStringList>

namespace discbook {

// discbook's own options, taken out of the command line before the mode is chosen; what
// remains is the book's command line (parameters select the other window modes).
struct TCommandLine {
    QString bookFolder;          // --book DIR, else DISCBOOK_BOOK, else the executable's folder
    bool help = false;           // --help
    bool version = false;        // --version
    bool startupReport = false;  // --startup-report: print the time to the first painted frame, quit
    bool disableEffect = false;  // --disable-effect: no opening or closing shapes this run
    bool noStartClip = false;    // --no-start-clip, else DISCBOOK_NO_START_CLIP=1: no start clip this run
    QStringList parameters;      // the rest, in order

    // arguments without the program name.
    static TCommandLine parse(QStringList arguments, const QString& executableFolder);
    static QString usage();

    // Thesaurus mode: "/t" stands as a parameter of its own, or the command line ends in
    // " /t".
    bool hasThesaurusSwitch() const;
    // The thesaurus window's page: the command line without its "/t" and its quotes, trimmed.
    QString thesaurusPage() const;
};

}  // namespace discbook
