/*
 * Looks a DOS path up in the open container and turns to the disk only when no entry matches, so
 * an entry hides a disk file with the same path. ResourceExists asks in the opposite order, which
 * gives the same answer because a hit in either place is enough.
 */
#include "ResourceStreams.h"

#include "TCodePage.h"
#include "TDosPathSpace.h"
#include "TPackedContainer.h"
#include "TRegularFile.h"

#include <QFileInfo>

namespace discbook {

std::unique_ptr<TComprStream> OpenResourceStream(const QByteArray& dosPath, int mode)
{
    return std::make_unique<TComprStream>(dosPath, mode);
}

void ReadResourceParts(const QByteArray& dosPath, qint64 partSize,
                       const std::function<bool(const char* part, qint64 size)>& take)
{
    TPackedContainer& container = Container();
    const int index = container.findFile(dosPath);
    // Index 0 is a valid entry; only a negative index means not found.
    if (index >= 0) {
        container.readEntryParts(index, partSize, take);
        return;
    }
    const QString native = TDosPathSpace::toNative(dosPath);
    const QString error = native.isEmpty() ? QStringLiteral("no such drive")
                                           : TRegularFile::readParts(native, partSize, take);
    // An empty error text means success. Without a native path the message shows the DOS path,
    // converted to Unicode.
    if (!error.isEmpty())
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\": %2")
                              .arg(native.isEmpty() ? TCodePage::toUnicode(dosPath) : native, error)
                              .toStdString());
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
