#pragma once
// Running discbook-tool from tests, and the small file helpers they share.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

#include "foundation/ContainerHeader.h"

namespace discbook::tooltest {

struct RToolRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline QString toolPath()
{
    return QStringLiteral(DISCBOOK_BINARY_DIR "/discbook-tool");
}

inline RToolRun runTool(const QStringList& args)
{
    RToolRun run;
    if (!QFileInfo(toolPath()).isExecutable()) {
        ADD_FAILURE() << "discbook-tool is not built at " << toolPath().toStdString();
        return run;
    }
    QProcess process;
    process.start(toolPath(), args);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "discbook-tool did not finish: " << args.join(QLatin1Char(' ')).toStdString();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The failure contract: status 1, nothing on standard output, one line on standard error.
inline void expectOneLineFailure(const RToolRun& run, const QString& what)
{
    EXPECT_EQ(run.exitCode, 1) << what.toStdString();
    EXPECT_TRUE(run.out.isEmpty()) << what.toStdString();
    EXPECT_EQ(run.err.count('\n'), 1) << what.toStdString() << ": " << run.err.toStdString();
    EXPECT_TRUE(run.err.endsWith('\n')) << what.toStdString();
    EXPECT_GT(run.err.trimmed().size(), 0) << what.toStdString();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Every regular file below folder (links not followed), relative path -> bytes.
inline QMap<QString, QByteArray> filesBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!QFileInfo(path).isSymLink())
            files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

// One entry record for a container made byte by byte.
struct RRawEntry {
    QByteArray name;  // Windows-1251, at most 64 bytes, written as given
    qint32 offset = 0;
    qint32 storedSize = 0;
    qint32 unpackedSize = 0;
    qint32 kind = ContainerHeader::kKindFile;
};

inline void appendWord(QByteArray& bytes, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xFF));
}

// A container with a raw directory block: ranges as (first, count) pairs, entries, then
// the data area. Nothing is checked, so damaged and hostile directories can be made.
inline QByteArray rawContainer(const std::vector<std::pair<qint32, qint32>>& ranges,
                               const std::vector<RRawEntry>& entries, const QByteArray& data,
                               qint32 rootRange = 0)
{
    QByteArray block;
    appendWord(block, quint32(ranges.size()));
    appendWord(block, quint32(entries.size()));
    appendWord(block, 0);
    appendWord(block, quint32(rootRange));
    for (const auto& range : ranges) {
        appendWord(block, quint32(range.first));
        appendWord(block, quint32(range.second));
    }
    for (const RRawEntry& entry : entries) {
        QByteArray name = entry.name.left(ContainerHeader::kNameSize);
        name.append(QByteArray(ContainerHeader::kNameSize - name.size(), '\0'));
        block += name;
        appendWord(block, quint32(entry.offset));
        appendWord(block, quint32(entry.storedSize));
        appendWord(block, quint32(entry.unpackedSize));
        appendWord(block, quint32(entry.kind));
    }
    QByteArray file;
    appendWord(file, 0u ^ ContainerHeader::kMaskA);  // stored raw: unpacked − stored = 0
    appendWord(file, quint32(block.size()) ^ ContainerHeader::kMaskB);
    return file + block + data;
}

}  // namespace discbook::tooltest
