/*
 * Sets the process-wide disc folder and container so that drive D: shows the fixture book, either
 * packed into a temporary container or straight from the source tree. The disc folder set here
 * stays set after destruction.
 */
#include "BookFixture.h"

#include <QDir>
#include <stdexcept>

#include "TContainerWriter.h"
#include "TDosPathSpace.h"
#include "TPackedContainer.h"

namespace discbook::test {

BookFixture::BookFixture(BookSource source)
{
    if (source == BookSource::Disk) {
        // Closed first, so that nothing is answered from a container opened earlier.
        Container().close();
        TDosPathSpace::setDiscFolder(fixtureFolder());
        return;
    }
    m_temp = std::make_unique<QTemporaryDir>();
    const QString container = m_temp->filePath(QStringLiteral("interface.dat"));
    QString error;
    if (!TContainerWriter::packFolder(fixtureFolder(), container, &error))
        throw std::runtime_error(error.toStdString());
    QDir(m_temp->path()).mkdir(QStringLiteral("disc"));
    TDosPathSpace::setDiscFolder(m_temp->filePath(QStringLiteral("disc")));
    OpenContainer(container);
    SetContainerBase("D:\\");
}

BookFixture::~BookFixture()
{
    // Runs before m_temp goes, so the file is closed when its folder is removed.
    Container().close();
}

QString BookFixture::fixtureFolder()
{
    return QStringLiteral(DISCBOOK_SOURCE_DIR "/tests/content/fixtures/book");
}

QByteArray BookFixture::path(const char* relative)
{
    QByteArray p = QByteArray("D:\\RUN\\") + relative;
    p.replace('/', '\\');
    return p;
}

const char* sourceName(BookSource source)
{
    return source == BookSource::Container ? "Container" : "Disk";
}

}  // namespace discbook::test
