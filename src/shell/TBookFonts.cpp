/*
 * Loads the font files of a folder into Qt's application font database. The ids Qt returns are
 * kept in m_ids, from which withdrawAll, also run by the destructor, unloads them.
 */
#include "TBookFonts.h"

#include <QFontDatabase>

#include "foundation/ConfigReaders.h"
#include "foundation/ResourceStreams.h"

namespace discbook {

TBookFonts::~TBookFonts()
{
    withdrawAll();
}

int TBookFonts::registerFolder(const QByteArray& dosFolder)
{
    QList<QByteArray> files;
    CollectFiles(dosFolder, {QByteArray("*.ttf")}, false, files, false);
    int loaded = 0;
    for (const QByteArray& file : files) {
        try {
            const auto stream = OpenResourceStream(file);
            const int id = QFontDatabase::addApplicationFontFromData(stream->bytes());
            // Qt returns -1 for data it cannot load as a font, so m_ids holds just ids that can be
            // removed again.
            if (id >= 0) {
                m_ids.append(id);
                ++loaded;
            }
        } catch (const std::exception&) {
        }
    }
    return loaded;
}

void TBookFonts::withdrawAll()
{
    for (int id : std::as_const(m_ids))
        QFontDatabase::removeApplicationFont(id);
    m_ids.clear();
}

}  // namespace discbook
