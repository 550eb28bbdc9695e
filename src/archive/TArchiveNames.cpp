/*
 * Takes entry names apart as plain text, without touching the disk. Split judges a raw name and
 * gives its components, while FolderOf and LastComponent cut a path at its last backslash and do
 * not treat a slash as a separator.
 */
#include "TArchiveNames.h"

#include "ArchiveRecords.h"

namespace discbook {

namespace {

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

bool startsWithDrive(const QString& name)
{
    return name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter() && name.at(0).unicode() < 0x80;
}

}  // namespace

TArchiveNames::RSplit TArchiveNames::Split(const QString& name)
{
    RSplit result;
    // These forms are refused before splitting, because dropping empty components would turn \a
    // into a harmless-looking a. A zero character would end the name early in C file functions.
    if (name.isEmpty() || isSeparator(name.at(0)) || startsWithDrive(name) || name.contains(QChar(0))) {
        result.refusal = rrRefusedName;
        return result;
    }
    QStringList parts;
    QString part;
    auto take = [&parts, &part] {
        if (!part.isEmpty() && part != QLatin1String("."))
            parts.append(part);
        part.clear();
    };
    for (QChar c : name) {
        if (isSeparator(c))
            take();
        else
            part.append(c);
    }
    take();
    // A parent step is refused, not resolved, even where it would stay inside, as in a\..\b. By
    // contrast a/.\\b gives a and b.
    if (parts.isEmpty() || parts.contains(QStringLiteral(".."))) {
        result.refusal = rrRefusedName;
        return result;
    }
    result.parts = parts;
    return result;
}

QString TArchiveNames::FolderOf(const QString& dosPath)
{
    const int slash = dosPath.lastIndexOf(QLatin1Char('\\'));
    return slash < 0 ? QString() : dosPath.left(slash);
}

QString TArchiveNames::LastComponent(const QString& dosPath)
{
    return dosPath.mid(dosPath.lastIndexOf(QLatin1Char('\\')) + 1);
}

QString TArchiveNames::Key(const QString& name)
{
    return name.toCaseFolded();
}

}  // namespace discbook
