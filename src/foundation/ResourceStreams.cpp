#include "ResourceStreams.h"

#include "TDosPathSpace.h"
#include "TPackedContainer.h"

#include <QFileInfo>

namespace discbook {

std::unique_ptr<TComprStream> OpenResourceStream(const QByteArray& dosPath, int mode)
{
    return std::make_unique<TComprStream>(dosPath, mode);
}

bool ResourceExists(const QByteArray& dosPath)
{
    try {
        const QString native = TDosPathSpace::toNative(dosPath);
        if (!native.isEmpty() && QFileInfo(native).isFile())
            return true;
        return Container().findFile(dosPath) >= 0;
    } catch (...) {
        return false;  // the existence test answers, it never raises
    }
}

QList<QByteArray> ListContainerFiles()
{
    return Container().listFiles();
}

}  // namespace discbook
