#pragma once
// Archives for the tests: the fixtures from libarchive's test data, and archives written
// on the spot by the stored-archive writer the demo book uses.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "TRar4Writer.h"

namespace discbook::archive_test {

using TEntry = TRar4Writer::REntry;

inline QString Fixture(const QString& name)
{
    return QStringLiteral(DISCBOOK_SOURCE_DIR "/tests/archive/fixtures/") + name;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The three-volume fixture is kept under neutral names; a reader finds volumes by the
// ".partN.rar" naming, so they are copied into dir under those names. The first volume's
// path, or an empty string when a copy fails.
inline QString SplitFixture(const QTemporaryDir& dir)
{
    QString first;
    for (int volume = 1; volume <= 3; ++volume) {
        const QString target = dir.filePath(QStringLiteral("rar_multivolume_single_file.part%1.rar").arg(volume));
        if (!QFile::copy(Fixture(QStringLiteral("rar_multivolume_single_file.vol%1.rar").arg(volume)), target))
            return QString();
        if (volume == 1)
            first = target;
    }
    return first;
}

// name among the volumes SplitFixture copied into dir, else the fixture of that name.
inline QString FixtureIn(const QTemporaryDir& dir, const QString& name)
{
    const QString copied = dir.filePath(name);
    return QFileInfo::exists(copied) ? copied : Fixture(name);
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline const quint32 kTime = TRar4Writer::DosTime(2011, 6, 26, 14, 53, 10);

inline TEntry File(const QString& name, const QByteArray& data)
{
    TEntry entry;
    entry.name = name;
    entry.data = data;
    entry.dosTime = kTime;
    return entry;
}

inline TEntry Folder(const QString& name)
{
    TEntry entry;
    entry.name = name;
    entry.folder = true;
    entry.dosTime = kTime;
    return entry;
}

// A link of a Unix archive: the target is the entry's data.
inline TEntry Link(const QString& name, const QByteArray& target)
{
    TEntry entry = File(name, target);
    entry.hostOs = TRar4Writer::hoUnix;
    entry.attributes = 0120777;
    return entry;
}

// Three volumes of one archive whose middle file (9000 bytes of "q") runs over all of them,
// named in the new scheme (set.part1.rar …) or the old one (set.rar, set.r00, …).
inline QStringList WriteVolumeSet(const QDir& dir, bool newNumbering)
{
    const QList<QByteArray> volumes = TRar4Writer::Volumes(
        {File(QStringLiteral("a.txt"), "first"), File(QStringLiteral("big.bin"), QByteArray(9000, 'q')),
         File(QStringLiteral("z.txt"), "last")},
        4000, newNumbering);
    QStringList names;
    for (int i = 0; i < volumes.size(); ++i) {
        names.append(dir.filePath(newNumbering ? QStringLiteral("set.part%1.rar").arg(i + 1)
                                  : i == 0     ? QStringLiteral("set.rar")
                                               : QStringLiteral("set.r%1").arg(i - 1, 2, 10, QLatin1Char('0'))));
        if (!WriteBytes(names.last(), volumes[i]))
            return {};
    }
    return names;
}

// Every file and folder below root, as "/"-separated relative paths, sorted; links are
// marked with " -> target" so a test sees one that should not be there.
inline QStringList TreeOf(const QString& root)
{
    QStringList out;
    QDir dir(root);
    const QFileInfoList items = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& item : items) {
        if (item.isSymLink()) {
            out.append(item.fileName() + QStringLiteral(" -> ") + item.symLinkTarget());
        } else if (item.isDir()) {
            out.append(item.fileName() + QLatin1Char('/'));
            for (const QString& below : TreeOf(item.filePath()))
                out.append(item.fileName() + QLatin1Char('/') + below);
        } else {
            out.append(item.fileName());
        }
    }
    out.sort();
    return out;
}

}  // namespace discbook::archive_test
