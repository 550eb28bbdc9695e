/*
 * Follows a RAR archive from its first file to the volumes after it on disk. Find scans one file
 * at a time, and while the newest scan says that more follows, it derives the next name from the
 * last file found, looks for it in the first file's folder and appends path and scan together, so
 * the two lists stay parallel. The numbering scheme comes from the first scan and holds for the
 * whole chain.
 */
#include "TRarVolumes.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace discbook {

namespace {

// "name.part07.rar" → "name.part08.rar"; the width of the number is kept as it grows.
QString nextNewStyle(const QString& fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^(.*\\.part)(\\d+)(\\.rar)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return QString();
    const QString digits = match.captured(2);
    bool ok = false;
    const qulonglong number = digits.toULongLong(&ok);
    // A number too large for 64 bits gives no new-style name, so NextName goes on to the older
    // scheme.
    if (!ok)
        return QString();
    // Padding only widens: "part09" gives "part10", and "part9" also gives "part10", one digit
    // longer.
    return match.captured(1) + QString::number(number + 1).rightJustified(digits.size(), QLatin1Char('0'))
        + match.captured(3);
}

// "name.rar" → "name.r00" → "name.r01" … "name.r99" → "name.s00"; the letter's case is kept.
QString nextOldStyle(const QString& fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot < 0 ? fileName : fileName.left(dot);
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1);
    static const QRegularExpression numbered(QStringLiteral("^([A-Za-z])(\\d\\d)$"));
    const QRegularExpressionMatch match = numbered.match(extension);
    // Whatever is not one letter and two digits, even a name without an extension, counts as the
    // first volume and is followed by r00.
    if (!match.hasMatch()) {
        // An extension without letters, such as "001", equals its own upper case, so the last test
        // keeps it from counting as upper case.
        const bool upper = !extension.isEmpty() && extension == extension.toUpper() && extension != extension.toLower();
        return stem + (upper ? QStringLiteral(".R00") : QStringLiteral(".r00"));
    }
    QChar letter = match.captured(1).at(0);
    int number = match.captured(2).toInt() + 1;
    // After "r99" the number would be 100, so it restarts at "s00"; after "z99" no letter is left
    // and the chain ends.
    if (number > 99) {
        if (letter == QLatin1Char('z') || letter == QLatin1Char('Z'))
            return QString();
        letter = QChar(letter.unicode() + 1);
        number = 0;
    }
    return stem + QLatin1Char('.') + letter + QString::number(number).rightJustified(2, QLatin1Char('0'));
}

// The file of that name in folder: the exact name, else one that differs only in case.
QString locate(const QDir& folder, const QString& name)
{
    const QString exact = folder.filePath(name);
    if (QFileInfo(exact).isFile())
        return exact;
    for (const QString& candidate : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(candidate);
    }
    return QString();
}

}  // namespace

QString TRarVolumes::NextName(const QString& fileName, bool newNumbering)
{
    if (newNumbering) {
        const QString next = nextNewStyle(fileName);
        if (!next.isEmpty())
            return next;
    }
    return nextOldStyle(fileName);
}

TRarVolumes::RChain TRarVolumes::Find(const QString& archivePath)
{
    RChain chain;
    chain.files.append(archivePath);
    chain.scans.append(TRarHeaderScan::Scan(archivePath));
    const bool newNumbering = chain.scans.first().newNumbering;
    const QDir folder = QFileInfo(archivePath).absoluteDir();
    while (chain.scans.last().continues() && chain.files.size() < kMaxVolumes) {
        const QString next = NextName(QFileInfo(chain.files.last()).fileName(), newNumbering);
        if (next.isEmpty())
            break;
        const QString found = locate(folder, next);
        if (found.isEmpty()) {
            // Only this exit fills missing; the others, including the volume limit, leave it
            // empty.
            chain.missing = folder.filePath(next);
            break;
        }
        if (chain.files.contains(found))
            break;
        chain.files.append(found);
        chain.scans.append(TRarHeaderScan::Scan(found));
    }
    return chain;
}

}  // namespace discbook
