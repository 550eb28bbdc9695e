#pragma once
#include <QByteArray>
#include <QString>

namespace discbook {

// Turns the bytes of a page or a style sheet into text. Book pages are mostly
// Windows-1251 and often say nothing about it.
class TPageDecoder {
public:
    // A page: a byte-order mark, else the charset its <meta> declares, else UTF-8 when the
    // bytes are valid UTF-8, else Windows-1251.
    static QString decodePage(const QByteArray& bytes);
    // Text without markup (style sheets, .txt pages): byte-order mark, else UTF-8 when
    // valid, else Windows-1251.
    static QString decodeText(const QByteArray& bytes);
    // The charset named by a <meta> in the head, lower-cased, or empty.
    static QByteArray declaredCharset(const QByteArray& bytes);
};

}  // namespace discbook
