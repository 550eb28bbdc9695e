#pragma once
#include "ScratchBook.h"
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

class TTreeBook : public discbook::testing::TScratchBook {
public:

    // Writes RUN/<name> from UTF-8 lines, each ended by CR LF.
    void writeTree(const QString& name, const QStringList& lines) const
    {
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += TCodePage::fromUnicode(line) + "\r\n";
        QFile file(bookFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

};

}  // namespace discbook::treetest
