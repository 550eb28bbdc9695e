#pragma once
// A book of pages written by the test into a folder of its own, read from the disk (or,
// once packed, from a container), so that a test can change a page between two visits.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TCodePage.h"
#include "TContainerWriter.h"
#include "TDosPathSpace.h"
#include "TPackedContainer.h"

namespace discbook::test {

class TScratchPages {
public:
    TScratchPages() : m_previousDisc(TDosPathSpace::discFolder())
    {
        QDir(m_root.path()).mkpath(QStringLiteral("RUN/pages"));
        Container().close();
        TDosPathSpace::setDiscFolder(m_root.path());
    }
    ~TScratchPages()
    {
        Container().close();
        TDosPathSpace::setDiscFolder(m_previousDisc);
    }
    TScratchPages(const TScratchPages&) = delete;
    TScratchPages& operator=(const TScratchPages&) = delete;

    static QByteArray path(const QString& name) { return "D:\\RUN\\pages\\" + TCodePage::fromUnicode(name); }

    void write(const QString& name, const QString& html) const
    {
        QFile file(m_root.filePath(QStringLiteral("RUN/pages/") + name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(TCodePage::fromUnicode(html));
    }
    void picture(const QString& name, int side, QRgb colour) const
    {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(colour);
        image.save(m_root.filePath(QStringLiteral("RUN/pages/") + name), "PNG");
    }
    // Packs the folder and reads the book from the container alone from now on.
    void packAndUseContainer() const
    {
        const QString container = m_root.filePath(QStringLiteral("interface.dat"));
        QString error;
        ASSERT_TRUE(TContainerWriter::packFolder(m_root.path(), container, &error)) << error.toStdString();
        QDir(m_root.path()).mkdir(QStringLiteral("empty"));
        TDosPathSpace::setDiscFolder(m_root.filePath(QStringLiteral("empty")));
        OpenContainer(container);
        SetContainerBase("D:\\");
    }

private:
    QTemporaryDir m_root;
    QString m_previousDisc;
};

}  // namespace discbook::test
