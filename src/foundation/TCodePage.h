#pragma once
#include <QByteArray>
#include <QString>

namespace discbook {

// The one place where book text (Windows-1251 bytes) meets Qt's Unicode strings, and the
// case folding of that code page.
class TCodePage {
public:
    static QString toUnicode(const QByteArray& cp1251);
    // Characters outside the code page become '?'.
    static QByteArray fromUnicode(const QString& text);

    // ASCII A–Z to a–z only (how description lines are read).
    static QByteArray lowerAscii(QByteArray text);
    // Latin and Cyrillic letters of the code page (ё/Ё included) to upper / lower case.
    static char upper(char c);
    static char lower(char c);
    static QByteArray upperCase(QByteArray text);
    static QByteArray lowerCase(QByteArray text);
    // Comparison ignoring the case of Latin and Cyrillic letters.
    static bool equalsNoCase(const QByteArray& a, const QByteArray& b);
    // Comparison ignoring ASCII letter case only.
    static bool equalsAsciiNoCase(const QByteArray& a, const QByteArray& b);
    // Position of needle in hay ignoring Latin and Cyrillic case, or −1.
    static int indexOfNoCase(const QByteArray& hay, const QByteArray& needle, int from = 0);
};

}  // namespace discbook
