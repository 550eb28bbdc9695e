/*
 * Parses Dialog.txt of a program directory and lists what is wrong with it. The diagnostics of the
 * parse are collected first; then the trace, one item per element read, is walked to find repeated
 * pictures or text lines and picture files that do not exist. TDiagnostics is shared state, so
 * check empties it before the parse and takes its contents afterwards.
 */
#include "TDialogLint.h"

#include <QSet>

#include "ResourceStreams.h"
#include "TCodePage.h"
#include "TDialogParser.h"

namespace discbook {

namespace {

// The pictures an element names, as the dialog loads them.
QList<QByteArray> picturesOf(const RDialog& dialog, const RDialogItem& item)
{
    // Indexes the dialog's lists with listIndex, so it holds just for items that have a dialog;
    // check skips the dropped ones first.
    switch (item.kind) {
    case RDialogItem::Picture:
        return {dialog.picture};
    case RDialogItem::Text:
        return {};
    case RDialogItem::Button: {
        const RBtn& b = dialog.buttons[size_t(item.listIndex)];
        return {b.picUp, b.picMove, b.picDown};
    }
    case RDialogItem::SwitchOne: {
        const RSwthOne& s = dialog.switchesOne[size_t(item.listIndex)];
        return {s.picUp, s.picMoveUp, s.picMoveDown, s.picDown};
    }
    case RDialogItem::SwitchGroup: {
        const RSwthGrp& s = dialog.switchesGroup[size_t(item.listIndex)];
        return {s.picUp, s.picMoveUp, s.picMoveDown, s.picDown};
    }
    }
    return {};
}

}  // namespace

QList<RDiagnostic> TDialogLint::check(const QByteArray& programDirectory)
{
    const QByteArray path = programDirectory + "Dialog.txt";
    if (!ResourceExists(path))
        return {};
    // Throws away reports left from earlier work, so the second take returns those of this parse.
    TDiagnostics::take();
    QList<RDialogItem> trace;
    RDialogSet set;
    QString label = QStringLiteral("Dialog.txt");
    try {
        const TDialogParser parser = TDialogParser::fromFile(path);
        label = parser.fileLabel();
        set = parser.parse(&trace);
    } catch (const std::exception& error) {
        return {{label, 0, QByteArray(), QStringLiteral("cannot be read: %1").arg(QString::fromUtf8(error.what()))}};
    }
    QList<RDiagnostic> problems = TDiagnostics::take();
    QSet<QPair<int, int>> seen;  // (dialog, kind) of pictures and text lines
    for (const RDialogItem& item : std::as_const(trace)) {
        if (item.dialogIndex < 0)
            continue;
        const RDialog& dialog = set.dialogs[size_t(item.dialogIndex)];
        if (item.kind == RDialogItem::Picture || item.kind == RDialogItem::Text) {
            // The first picture or text line of a dialog passes; the report goes to the repeat.
            if (seen.contains({item.dialogIndex, item.kind}))
                problems.append({label, item.line + 1, QByteArray(),
                                 QStringLiteral("dialog %1 already has one; this one replaces it").arg(item.dialogIndex + 1)});
            seen.insert({item.dialogIndex, item.kind});
        }
        for (const QByteArray& picture : picturesOf(dialog, item))
            if (!picture.isEmpty() && !ResourceExists(programDirectory + picture))
                problems.append({label, item.line + 1, QByteArray(),
                                 QStringLiteral("picture %1 exists nowhere").arg(TCodePage::toUnicode(picture))});
    }
    // Merges the parse's reports with those found here into file order.
    std::sort(problems.begin(), problems.end(),
              [](const RDiagnostic& a, const RDiagnostic& b) { return a.line < b.line; });
    return problems;
}

}  // namespace discbook
