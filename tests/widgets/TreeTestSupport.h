#pragma once
// A book folder for tree tests: D: is a temporary folder, the program directory D:\RUN\ its
// RUN folder, and tree files are written there in Windows-1251 with CR LF line ends.

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "foundation/TCodePage.h"
#include "foundation/TDosPathSpace.h"
#include "foundation/TProcessPaths.h"

namespace discbook::treetest {

// Book text from UTF-8 test literals.
inline QByteArray cp(const char* utf8) { return TCodePage::fromUnicode(QString::fromUtf8(utf8)); }

class TTreeBook {
public:
    TTreeBook()
    {
        EXPECT_TRUE(m_disc.isValid());
        QDir(m_disc.path()).mkpath(QStringLiteral("RUN"));
        m_previousDisc = TDosPathSpace::discFolder();
        m_previousPaths = ProcessPaths();
        TDosPathSpace::setDiscFolder(m_disc.path());
        TProcessPaths paths;
        paths.bookFolder = m_disc.path() + QStringLiteral("/RUN");
        paths.programDirectory = "D:\\RUN\\";
        paths.baseDirectory = "D:\\";
        paths.discRoot = "d:\\";
        SetProcessPaths(paths);
    }
    ~TTreeBook()
    {
        SetProcessPaths(m_previousPaths);
        TDosPathSpace::setDiscFolder(m_previousDisc);
    }
    TTreeBook(const TTreeBook&) = delete;
    TTreeBook& operator=(const TTreeBook&) = delete;

    // Writes RUN/<name> from UTF-8 lines, each ended by CR LF.
    void writeTree(const QString& name, const QStringList& lines) const
    {
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += TCodePage::fromUnicode(line) + "\r\n";
        QFile file(m_disc.path() + QStringLiteral("/RUN/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

private:
    QTemporaryDir m_disc;
    QString m_previousDisc;
    TProcessPaths m_previousPaths;
};

}  // namespace discbook::treetest
