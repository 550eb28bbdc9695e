#include "TBookPicture.h"

#include <QBuffer>
#include <QImageReader>

#include <exception>

#include "foundation/ResourceStreams.h"
#include "foundation/TCodePage.h"

namespace discbook {

QImage TBookPicture::Load(const QByteArray& dosPath, QString* whyNot)
{
    // One lookup: a missing picture is the open's error, not a separate existence test.
    try {
        auto stream = OpenResourceStream(dosPath);
        QBuffer buffer;
        buffer.setData(stream->bytes());
        QImageReader reader(&buffer);
        QImage picture;
        if (!reader.read(&picture)) {
            if (whyNot)
                *whyNot = QStringLiteral("\"%1\" is no picture that can be read: %2")
                              .arg(TCodePage::toUnicode(dosPath), reader.errorString());
            return QImage();
        }
        return picture.convertToFormat(QImage::Format_RGB32);
    } catch (const std::exception& error) {
        if (whyNot)
            *whyNot = QString::fromStdString(error.what());
        return QImage();
    }
}

}  // namespace discbook
