/*
 * Checks a parsed structure description and returns its problems in line order. check parses once
 * and gets two views: the RInterface with the values, and an RStructTrace saying which line each
 * item came from. TStructChecker sets them side by side: two checks look for keywords in
 * unexpected places, three for pictures that are not named or not found. The checks append to the
 * list that already holds the parse's own diagnostics, and the sort at the end merges both.
 */
#include "TStructLint.h"

#include <algorithm>

#include "ResourceStreams.h"
#include "TCodePage.h"

namespace discbook {

namespace {

// 1-based position of the first byte above blank, or 0 for a blank line.
int firstTextPos(const QByteArray& line)
{
    // Control characters count as blank along with the space. The cast matters where char is
    // signed: a Cyrillic byte above 0x7F would be negative and so taken for blank.
    for (int i = 0; i < line.size(); ++i) {
        if (static_cast<unsigned char>(line[i]) > 0x20)
            return i + 1;
    }
    return 0;
}

bool insideElement(const RStructTrace& trace, const RStructItem& headerItem)
{
    // Both ends belong to the element, so a header item on its last line counts as inside.
    return std::any_of(trace.elements.begin(), trace.elements.end(), [&](const RStructItem& e) {
        return e.line <= headerItem.line && headerItem.line <= e.endLine;
    });
}

class TStructChecker {
public:
    TStructChecker(const TStructParser& parser, const QByteArray& programDirectory, QList<RDiagnostic>& out)
        : m_parser(parser), m_programDirectory(programDirectory), m_out(out)
    {
    }

    void problem(int line, const QByteArray& key, const QString& message)
    {
        // Trace lines count from 0 and reported lines from 1; a line of −1 therefore comes out as
        // 0, which backgrounds relies on when it has no element to point to.
        m_out.append({m_parser.fileLabel(), line + 1, key, message});
    }

    // The header pass acts on a keyword wherever it stands; anywhere but at the head of a
    // line of its own it starts a header item the author did not mean.
    void headerKeywords(const RStructTrace& trace)
    {
        // Being inside an element is tested first, so an item gets one report at most. Otherwise
        // the keyword has to be the first text of its line: in "  close" both positions are 3, in
        // "x close" they are 3 and 1.
        for (const RStructItem& item : trace.header) {
            if (insideElement(trace, item)) {
                problem(item.line, item.kind, QStringLiteral("header keyword inside an element; it starts a header item here"));
            } else if (item.keywordPos != firstTextPos(m_parser.lines()[item.line])) {
                problem(item.line, item.kind, QStringLiteral("header keyword inside another line; it starts a header item here"));
            }
        }
    }

    // The element pass looks at every line the elements leave over, header lines too: a
    // kind word in a header block or list starts an element there.
    void elementsInHeader(const RStructTrace& trace)
    {
        for (const RStructItem& element : trace.elements) {
            for (const RStructItem& item : trace.header) {
                // A header item started inside an element is reported as such already.
                if (item.line <= element.line && element.line <= item.endLine && !insideElement(trace, item)) {
                    problem(element.line, element.kind,
                            QStringLiteral("element word inside the header item \"%1\"; an element starts here")
                                .arg(QString::fromLatin1(item.kind)));
                    // One report per element is enough, even when header items overlap.
                    break;
                }
            }
        }
    }

    // A picture the loader takes from program directory + value.
    void picture(const RStructItem& item, const char* key, const QByteArray& value)
    {
        const int line = item.lineOf(key);
        if (line < 0)
            return;  // the missing key is reported by the parse
        // Tested before the lookup, since an empty value would ask for the program directory
        // itself.
        if (value.isEmpty())
            problem(line, key, QStringLiteral("no picture named"));
        else if (!ResourceExists(m_programDirectory + value))
            problem(line, key, QStringLiteral("picture \"%1\" not found").arg(TCodePage::toUnicode(value)));
    }

    // Items of a picture list, already resolved when they looked like paths.
    void pictures(const RStructItem& item, const char* key, const QList<QByteArray>& values)
    {
        const int line = item.lineOf(key);
        if (line < 0)
            return;
        for (const QByteArray& value : values) {
            // A resolved item such as "C:\Pics\a.bmp" is used as it stands, while "a.bmp" gets the
            // program directory in front.
            const QByteArray path = value.contains(":\\") ? value : m_programDirectory + value;
            if (value.isEmpty())
                problem(line, key, QStringLiteral("empty item in the picture list"));
            else if (!ResourceExists(path))
                problem(line, key, QStringLiteral("picture \"%1\" not found").arg(TCodePage::toUnicode(value)));
        }
    }

    void headerPictures(const RStructTrace& trace, const RHeader& header)
    {
        for (const RStructItem& item : trace.header) {
            // Of the header items, minimize and close are the two checked here; others give
            // nullptr and are skipped.
            const RBtn* button = item.kind == "minimize" ? &header.minimize : item.kind == "close" ? &header.close : nullptr;
            if (!button)
                continue;
            picture(item, "fn1", button->picUp);
            picture(item, "fn2", button->picMove);
            picture(item, "fn3", button->picDown);
        }
    }

    template <typename Switch>
    void switchPictures(const RStructItem& item, const Switch& s)
    {
        picture(item, "fn1", s.picUp);
        picture(item, "fn2", s.picMoveUp);
        picture(item, "fn3", s.picMoveDown);
        picture(item, "fn4", s.picDown);
    }

    void elementPictures(const RStructTrace& trace, const RInterface& ui)
    {
        for (const RStructItem& item : trace.elements) {
            // A negative index means the item has no record in the lists below, and as a size_t it
            // would be far out of range.
            if (item.listIndex < 0)
                continue;
            const RScreen& screen = ui.screens[size_t(item.screenIndex)];
            // Counts within the list of the item's own kind, so each branch has to pick the list
            // that matches its kind.
            const size_t index = size_t(item.listIndex);
            if (item.kind == "button") {
                const RBtn& b = screen.buttons[index];
                picture(item, "fn1", b.picUp);
                picture(item, "fn2", b.picMove);
                picture(item, "fn3", b.picDown);
            } else if (item.kind == "switchone") {
                switchPictures(item, screen.switchesOne[index]);
            } else if (item.kind == "switchgrp") {
                switchPictures(item, screen.switchesGroup[index]);
            } else if (item.kind == "_popup") {
                const RPopupData& p = screen.popups[index];
                picture(item, "fnfon", p.backgroundPicture);
                pictures(item, "fnbtnup", p.buttonUp);
                pictures(item, "fnbtnmove", p.buttonMove);
                pictures(item, "fnbtndown", p.buttonDown);
            }
        }
    }

    // The background of a screen is the text of its last "_screen" line.
    void backgrounds(const RStructTrace& trace, const RInterface& ui)
    {
        for (size_t s = 0; s < ui.screens.size(); ++s) {
            const int screenIndex = int(s);
            const RStructItem* screenLine = nullptr;
            const RStructItem* firstUse = nullptr;
            for (const RStructItem& item : trace.elements) {
                if (item.kind == "_screen" && item.screenIndex == screenIndex)
                    screenLine = &item;
                // Gives a place to report a screen that has no line of its own: with elements for
                // screens 1 and 3 alone, screen 2 is reported at the first element of screen 3.
                if (!firstUse && item.screenIndex >= screenIndex)
                    firstUse = &item;
            }
            const QByteArray& background = ui.screens[s].background;
            const QString name = QString::number(screenIndex + 1);
            const int line = screenLine ? screenLine->line : firstUse ? firstUse->line : -1;
            if (!background.isEmpty()) {
                if (!ResourceExists(m_programDirectory + background))
                    problem(line, "_screen",
                            QStringLiteral("background \"%1\" of screen %2 not found")
                                .arg(TCodePage::toUnicode(background), name));
            } else if (screenLine) {
                problem(line, "_screen", QStringLiteral("screen %1 has an empty background").arg(name));
            } else {
                problem(line, "_screen",
                        QStringLiteral("screen %1 has no \"_screen\" line and so no background").arg(name));
            }
        }
    }

private:
    const TStructParser& m_parser;
    // A copy, while the parser and the output list are references that must outlive the checker.
    const QByteArray m_programDirectory;
    QList<RDiagnostic>& m_out;
};

}  // namespace

QList<RDiagnostic> TStructLint::check(const TStructParser& parser, const QByteArray& programDirectory)
{
    // Drops diagnostics left from before, so that the take after parseAll returns those of this
    // parse alone.
    TDiagnostics::take();
    RStructTrace trace;
    const RInterface ui = parser.parseAll(&trace);
    QList<RDiagnostic> problems = TDiagnostics::take();

    TStructChecker checker(parser, programDirectory, problems);
    checker.headerKeywords(trace);
    checker.elementsInHeader(trace);
    checker.headerPictures(trace, ui.header);
    checker.elementPictures(trace, ui);
    checker.backgrounds(trace, ui);

    // Stable, so for one line the parse's reports stay ahead of the checker's, and those follow in
    // the order of the calls above.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const RDiagnostic& a, const RDiagnostic& b) { return a.line < b.line; });
    return problems;
}

}  // namespace discbook
