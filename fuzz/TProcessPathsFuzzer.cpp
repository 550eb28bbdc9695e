// Title.txt: the book's title is one line of the file, whatever the bytes.
#include "FuzzSupport.h"
#include "foundation/TProcessPaths.h"
#include "foundation/TSettingsStore.h"

using namespace discbook;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QByteArray title = TProcessPaths::titleOf(bytes);
    fuzz::check(!title.contains('\r') && !title.contains('\n'), "a title holds no line end");
    // Line feeds are dropped wherever they stand: the title is text of the file without them.
    fuzz::check(QByteArray(bytes).replace('\n', "").contains(title), "the title is text of the file");
    // The title names the settings file: always one safe name in the store's folder.
    const QString name = TSettingsStore::fileNameForTitle(title);
    fuzz::check(!name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.startsWith(QLatin1Char('.')),
                "the settings file name stays in its folder");
    return 0;
}
