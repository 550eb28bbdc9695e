#include "TBookPicture.h"

#include <exception>

#include "foundation/ResourceStreams.h"

namespace discbook {

QImage TBookPicture::Load(const QByteArray& dosPath)
{
    // One lookup: a missing picture is the open's error, not a separate existence test.
    try {
        auto stream = OpenResourceStream(dosPath);
        QImage picture;
        if (!picture.loadFromData(stream->bytes()))
            return QImage();
        return picture.convertToFormat(QImage::Format_RGB32);
    } catch (const std::exception&) {
        return QImage();
    }
}

}  // namespace discbook
