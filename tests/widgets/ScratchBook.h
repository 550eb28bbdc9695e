#pragma once
// A book folder "RUN" on a scratch disc for the duration of a test: D: is the scratch
// folder and the process paths name D:\RUN\; the previous paths come back afterwards.
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "foundation/TDosPathSpace.h"
#include "foundation/TProcessPaths.h"

namespace discbook::testing {

class TScratchBook {
public:
    TScratchBook()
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
    ~TScratchBook()
    {
        SetProcessPaths(m_previousPaths);
        TDosPathSpace::setDiscFolder(m_previousDisc);
    }
    TScratchBook(const TScratchBook&) = delete;
    TScratchBook& operator=(const TScratchBook&) = delete;

    // The native path of a file in the book folder.
    QString bookFile(const QString& name) const { return m_disc.path() + QStringLiteral("/RUN/") + name; }

private:
    QTemporaryDir m_disc;
    QString m_previousDisc;
    TProcessPaths m_previousPaths;
};

}  // namespace discbook::testing
