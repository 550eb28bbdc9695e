#pragma once
#include <QByteArray>
#include <QImage>

namespace discbook {

// Pictures of the book (container first, then the disk) for the skin and the dialogs.
class TBookPicture {
public:
    // The picture as 32-bit RGB; null when the file is missing or is not a picture.
    static QImage Load(const QByteArray& dosPath);
};

}  // namespace discbook
