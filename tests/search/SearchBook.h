#pragma once
// A book folder RUN for the search tests: files written on the disk, or packed into the
// book's interface.dat and nowhere else, so each test runs over both.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "foundation/TCodePage.h"
#include "foundation/TContainerWriter.h"
#include "foundation/TPackedContainer.h"
#include "foundation/TProcessPaths.h"

namespace discbook::testing {

enum class Where { Disk, Container };

inline const char* whereName(Where where) { return where == Where::Disk ? "disk" : "container"; }

class SearchBook {
public:
    explicit SearchBook(Where where) : m_where(where)
    {
        QDir(m_root.path()).mkpath(QStringLiteral("RUN"));
        QDir(m_root.path()).mkpath(QStringLiteral("stage/RUN"));
        bookFolder = QDir(m_root.path()).filePath(QStringLiteral("RUN"));
    }

    // A file below RUN (relative path with "/"), its bytes as given.
    void add(const QString& relative, const QByteArray& bytes) const
    {
        const QString base = m_where == Where::Disk ? bookFolder : QDir(m_root.path()).filePath(QStringLiteral("stage/RUN"));
        const QString path = QDir(base).filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    // The same with text written in this source (UTF-8) stored as Windows-1251.
    void addText(const QString& relative, const QString& text) const { add(relative, TCodePage::fromUnicode(text)); }

    // Packs the container (when the book keeps its files there) and makes the process read
    // this book.
    void activate() const
    {
        const QString container = QDir(bookFolder).filePath(QStringLiteral("interface.dat"));
        if (m_where == Where::Container) {
            QString error;
            TContainerWriter::packFolder(QDir(m_root.path()).filePath(QStringLiteral("stage")), container, &error);
        }
        TProcessPaths paths = TProcessPaths::forBook(bookFolder);
        OpenContainer(container);
        SetContainerBase(paths.baseDirectory);
        SetProcessPaths(paths);
    }

    QByteArray programDirectory() const { return ProcessPaths().programDirectory; }

    QString bookFolder;

private:
    QTemporaryDir m_root;
    Where m_where;
};

}  // namespace discbook::testing
