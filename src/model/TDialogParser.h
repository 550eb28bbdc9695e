#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include "RDialogSet.h"

namespace discbook {

// Where one element of Dialog.txt was read, for lint.
struct RDialogItem {
    enum Kind { Picture, Text, Button, SwitchOne, SwitchGroup };
    Kind kind = Picture;
    int line = 0;          // 0-based line of its element word
    int dialogIndex = -1;  // −1: dropped
    int listIndex = -1;    // in its dialog's list of that kind
};

// The parser of Dialog.txt. A line holding an element word ("_picture", "_text", "_button",
// "_switchone", "_switchgrp", found in small letters) starts an element of the dialog whose
// number is the first number on that line; its keys follow in a fixed order, each on the
// current line or a later one. A key that does not come before the next element line ends
// its element there, and a dialog number outside 1..kMaxDialogs drops its element; both are
// reported to TDiagnostics with file, line and key.
class TDialogParser {
public:
    static constexpr int kMaxDialogs = 100;

    // lines: the file's lines as read (case kept); fileLabel names the file in diagnostics.
    explicit TDialogParser(QList<QByteArray> lines, QString fileLabel = QStringLiteral("Dialog.txt"));
    // Reads the file through the resource layer; throws EFOpenError when missing.
    static TDialogParser fromFile(const QByteArray& dosPath);
    // The lines of raw file bytes as the description reader splits them.
    static QList<QByteArray> splitLines(const QByteArray& bytes);

    // Every dialog the file describes; trace, when given, gets every element read.
    RDialogSet parse(QList<RDialogItem>* trace = nullptr) const;

    const QString& fileLabel() const { return m_fileLabel; }

private:
    QList<QByteArray> m_lines;
    QList<QByteArray> m_lowered;  // the same lines, ASCII letters lowered, for the key search
    QString m_fileLabel;
};

}  // namespace discbook
