/*
 * Reads an About description into one RAbout record. Raw bytes or a resource are split into lines
 * by ReadConfigLines, and parseLines walks those lines twice: readShape fills picture and outline,
 * then a second loop turns lines into texts or buttons. Both passes wrap a line in a TAboutLine,
 * which searches a lowered copy and reads the original at the same position. A bad outline goes to
 * TDiagnostics and does not stop the parse. The two link helpers work on a plain value and touch
 * no parser state.
 */
#include "TAboutFile.h"

#include <QRegularExpression>

#include <algorithm>

#include "ConfigReaders.h"
#include "ResourceStreams.h"
#include "TCodePage.h"
#include "TComprStream.h"
#include "TDiagnostics.h"

namespace discbook {

namespace {

// One line of About.txt: keys are looked for in its lower-cased copy, values read from
// the line as written.
class TAboutLine {
public:
    // Keeps a reference to the line, so the caller's line must outlive this object; a temporary
    // must not be passed.
    explicit TAboutLine(const QByteArray& line) : m_line(line), m_lower(TCodePage::lowerAscii(line)) {}

    bool has(const char* word) const { return m_lower.contains(word); }
    int number(const QByteArray& key) const
    {
        // KeyPos counts from 1 and gives 0 for a missing key. The position found in the lowered
        // copy fits the original because lowering ASCII letters keeps the length.
        const int at = KeyPos(m_lower, key);
        return at ? ReadIntAt(m_line, at) : 0;
    }
    // Positions and font sizes are clamped where they are read, so no arithmetic on them
    // can overflow.
    qint32 coordinate(const QByteArray& key) const { return ClampCoordinate(number(key)); }
    qint32 fontSize(const QByteArray& key) const { return std::clamp(number(key), -kMaxFontSize, kMaxFontSize); }
    QByteArray text(const QByteArray& key) const
    {
        // The value begins after the key and its "=": for "fn1=up.bmp" the key is at 1 and reading
        // starts at 1 + 3 + 1 = 5, the "u".
        const int at = KeyPos(m_lower, key);
        return at ? ReadValueAt(m_line, at + int(key.size()) + 1) : QByteArray();
    }
    quint32 color(const QByteArray& key) const
    {
        const int at = KeyPos(m_lower, key);
        return at ? ReadColorAt(m_line, at) : 0;
    }
    // Where "key=" starts (1-based), 0 when the key is not followed by "=".
    int assignment(const QByteArray& key) const { return KeyPos(m_lower, key + '='); }
    QByteArray valueOf(int assignmentAt, const QByteArray& key) const
    {
        return ReadValueAt(m_line, assignmentAt + int(key.size()) + 1);
    }

private:
    const QByteArray& m_line;
    QByteArray m_lower;
};

void reportAt(const QString& file, int line, const QByteArray& key, const QString& message)
{
    RDiagnostic diagnostic;
    diagnostic.file = file;
    diagnostic.line = line;
    diagnostic.key = key;
    diagnostic.message = message;
    TDiagnostics::report(diagnostic);
}

// First pass: the picture and the outline ("picture=" and "vertex=" only: a hint or a file
// name that merely mentions the words is no such line).
void readShape(const QList<QByteArray>& lines, RAbout& about, const QString& label)
{
    for (int i = 0; i < lines.size(); ++i) {
        const TAboutLine line(lines[i]);
        if (const int at = line.assignment("picture"))
            about.picture = line.valueOf(at, "picture");
        if (!line.assignment("vertex"))
            continue;
        // The region is read from a cursor of its own, so i still visits the lines that follow and
        // a "picture=" among them is not skipped.
        int cursor = i;
        try {
            std::vector<QPoint> outline = ReadVertexRegion(lines, cursor);
            // A rejected outline leaves one read from an earlier line in place.
            if (outline.size() >= TAboutFile::kMinOutline)
                about.outline = std::move(outline);
            else
                reportAt(label, i + 1, "vertex", QStringLiteral("an outline needs three points at least; ignored"));
        } catch (const EConfigError& error) {
            reportAt(label, i + 1, "vertex", QString::fromUtf8(error.what()));
        }
    }
}

RText textOf(const TAboutLine& line)
{
    RText text;
    text.left = line.coordinate("vx");
    text.top = line.coordinate("vy");
    text.fontName = line.text("font");
    text.fontSize = line.fontSize("size");
    text.style = TCodePage::lowerCase(line.text("style"));
    text.color = line.color("color");
    text.value = line.text("value");
    text.ident = TCodePage::lowerCase(line.text("idenf"));
    return text;
}

RAboutButton buttonOf(const TAboutLine& line)
{
    RAboutButton entry;
    RBtn& b = entry.button;
    b.left = b.right = line.coordinate("vx");
    b.top = b.bottom = line.coordinate("vy");
    b.picUp = line.text("fn1");
    b.picMove = line.text("fn2");
    b.hint = line.text("hint");
    b.sound = TCodePage::lowerCase(line.text("wav"));
    return entry;
}

}  // namespace

RAbout TAboutFile::parseLines(const QList<QByteArray>& lines, const QString& fileLabel)
{
    RAbout about;
    readShape(lines, about, fileLabel);
    for (const QByteArray& raw : lines) {
        const TAboutLine line(raw);
        // The text test comes first, so a line holding both words becomes a text and no button.
        if (line.has("text"))
            about.texts.push_back(textOf(line));
        else if (line.has("button"))
            about.buttons.push_back(buttonOf(line));
    }
    return about;
}

RAbout TAboutFile::parseBytes(const QByteArray& bytes, const QString& fileLabel)
{
    TComprStream stream;
    stream.setBytes(bytes);
    return parseLines(ReadConfigLines(stream, false), fileLabel);
}

RAbout TAboutFile::read(const QByteArray& dosPath)
{
    try {
        if (ResourceExists(dosPath)) {
            const std::unique_ptr<TComprStream> stream = OpenResourceStream(dosPath, fmShareDenyNone);
            return parseLines(ReadConfigLines(*stream, false), QStringLiteral("About.txt"));
        }
    } catch (const std::exception&) {
        // An entry that cannot be unpacked reads like a missing file.
    }
    return RAbout();
}

QByteArray TAboutFile::LinkTarget(const QByteArray& value)
{
    // A scheme is a letter, then letters, digits, "+", "." or "-", up to a colon. "name@host" has
    // none and becomes "mailto:name@host"; "mailto:name@host" stays as it is.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    if (value.contains('@') && !scheme.match(QString::fromLatin1(value)).hasMatch())
        return "mailto:" + value;
    return value;
}

QByteArray TAboutFile::LinkCaption(const QByteArray& value)
{
    // "name@host?subject=Hi" is shown as "name@host"; a value without "?" is shown whole.
    const int question = value.indexOf('?');
    return question < 0 ? value : value.left(question);
}

}  // namespace discbook
