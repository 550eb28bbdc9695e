#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

namespace discbook {

// Pictures of the book (container first, then the disk) for the skin and the dialogs.
class TBookPicture {
public:
    // The picture as 32-bit RGB; null when the file is missing or is not a picture, and
    // then whyNot (when given) says which.
    static QImage Load(const QByteArray& dosPath, QString* whyNot = nullptr);
};

}  // namespace discbook
