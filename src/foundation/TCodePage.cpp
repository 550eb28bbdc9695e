#include "TCodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <memory>

namespace discbook {

namespace {

constexpr char kCodecName[] = "windows-1251";

// Case pairs of the code page beyond the two plain blocks: Ё/ё and the Serbian,
// Macedonian, Ukrainian and Belarusian letters, (upper, lower).
constexpr unsigned char kExtraPairs[][2] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
    {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
    {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
};

struct CaseTables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
};

constexpr CaseTables makeCaseTables()
{
    CaseTables t{};
    for (int c = 0; c < 256; ++c) {
        t.upper[size_t(c)] = static_cast<unsigned char>(c);
        t.lower[size_t(c)] = static_cast<unsigned char>(c);
    }
    auto pair = [&t](int up, int low) {
        t.upper[size_t(low)] = static_cast<unsigned char>(up);
        t.lower[size_t(up)] = static_cast<unsigned char>(low);
    };
    for (int c = 'A'; c <= 'Z'; ++c)
        pair(c, c + 0x20);
    for (int c = 0xC0; c <= 0xDF; ++c)
        pair(c, c + 0x20);
    for (const auto& p : kExtraPairs)
        pair(p[0], p[1]);
    return t;
}

constexpr CaseTables kCase = makeCaseTables();

inline unsigned char up(char c)
{
    return kCase.upper[static_cast<unsigned char>(c)];
}

// Creating a converter looks the codec up by name each time, which costs far more than
// converting a short name; one pair per thread is kept instead. Windows-1251 has no
// state between calls, so the pair is never reset. A converter that has met an error
// keeps its error flag and is replaced by a new one (on Qt 6.4 neither resetting nor
// assigning over an ICU-backed converter leaves a working one).
QStringDecoder& decoder(bool renew = false)
{
    thread_local std::unique_ptr<QStringDecoder> d;
    if (!d || renew)
        d = std::make_unique<QStringDecoder>(kCodecName);
    return *d;
}

QStringEncoder& encoder(bool renew = false)
{
    thread_local std::unique_ptr<QStringEncoder> e;
    if (!e || renew)
        e = std::make_unique<QStringEncoder>(kCodecName);
    return *e;
}

void renewEncoder()
{
    encoder(true);
}

// The converter substitutes its own control byte for characters the code page lacks;
// the book's convention is '?'. Only reached when the whole text did not convert.
QByteArray encodeCharByChar(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            len = 2;
        QStringEncoder& enc = encoder();
        const QByteArray one = enc.encode(QStringView(text).mid(i, len));
        if (enc.hasError() || one.size() != 1) {
            out.append('?');
            renewEncoder();
        } else {
            out.append(one);
        }
        i += len - 1;
    }
    return out;
}

}  // namespace

QString TCodePage::toUnicode(const QByteArray& cp1251)
{
    QStringDecoder& dec = decoder();
    QString text = dec.decode(cp1251);
    if (dec.hasError())
        decoder(true);
    return text;
}

QByteArray TCodePage::fromUnicode(const QString& text)
{
    QStringEncoder& enc = encoder();
    QByteArray out = enc.encode(text);
    if (!enc.hasError())
        return out;
    renewEncoder();
    return encodeCharByChar(text);
}

QByteArray TCodePage::lowerAscii(QByteArray text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + 0x20);
    }
    return text;
}

char TCodePage::upper(char c)
{
    return static_cast<char>(up(c));
}

char TCodePage::lower(char c)
{
    return static_cast<char>(kCase.lower[static_cast<unsigned char>(c)]);
}

QByteArray TCodePage::upperCase(QByteArray text)
{
    for (char& c : text)
        c = upper(c);
    return text;
}

QByteArray TCodePage::lowerCase(QByteArray text)
{
    for (char& c : text)
        c = lower(c);
    return text;
}

bool TCodePage::equalsNoCase(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (up(a[i]) != up(b[i]))
            return false;
    }
    return true;
}

bool TCodePage::equalsAsciiNoCase(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 0x20) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

int TCodePage::indexOfNoCase(const QByteArray& hay, const QByteArray& needle, int from)
{
    if (from < 0)
        from = 0;
    if (from > hay.size())
        return -1;
    if (needle.isEmpty())
        return from;
    const qsizetype last = hay.size() - needle.size();
    const unsigned char first = up(needle[0]);
    for (qsizetype i = from; i <= last; ++i) {
        if (up(hay[i]) != first)
            continue;
        qsizetype k = 1;
        while (k < needle.size() && up(hay[i + k]) == up(needle[k]))
            ++k;
        if (k == needle.size())
            return int(i);
    }
    return -1;
}

}  // namespace discbook
