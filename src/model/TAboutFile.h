#pragma once
#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QString>
#include <vector>

#include "MyTypes.h"

namespace discbook {

// A button of the About box: a picture button of its own (corner; right and bottom are
// set when its picture is known), or the link that a text line makes.
struct RAboutButton {
    RBtn button;        // left, top, picUp = fn1, picMove = fn2, hint, sound = wav
    QByteArray target;  // a link's address
    bool link = false;
};

// Everything About.txt describes. Picture names are as written (relative to the program
// directory); texts are Windows-1251.
struct RAbout {
    QByteArray picture;
    std::vector<QPoint> outline;  // empty: the window keeps its rectangle
    std::vector<RAboutButton> buttons;
    std::vector<RText> texts;     // left, top, fontName, fontSize, style, color, value, ident = idenf
};

// The parser of About.txt. Keys are found anywhere in a line without regard to case; a
// value follows its key and "=" up to ";" or the line end. A first pass takes the
// background picture and the window outline, a second the buttons and texts, so one line
// may be both. Qt Core only, so discbook-tool and the fuzzers use it.
class TAboutFile {
public:
    TAboutFile() = delete;

    // The description of the lines; fileLabel names the file in diagnostics.
    static RAbout parseLines(const QList<QByteArray>& lines, const QString& fileLabel = {});
    // The description of raw file bytes, split into lines as ReadConfigLine splits them.
    static RAbout parseBytes(const QByteArray& bytes, const QString& fileLabel = {});
    // The description of a book file (container first, then disk); a missing file gives
    // an empty description.
    static RAbout read(const QByteArray& dosPath);

    // The address a link text opens: "mailto:" put before a mail address that has no
    // scheme of its own.
    static QByteArray LinkTarget(const QByteArray& value);
    // What a link text shows: the text before its first "?".
    static QByteArray LinkCaption(const QByteArray& value);

    // Fewer points than this make no outline.
    static constexpr size_t kMinOutline = 3;
};

}  // namespace discbook
