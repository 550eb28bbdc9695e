/*
 * Picks an encoding for raw bytes by trying the surest evidence first and decodes the whole input
 * with it. Pages and plain text share the first and last steps, the byte-order mark and the UTF-8
 * trial with its Windows-1251 fallback; only pages look for a declared charset in between.
 */
#include "TPageDecoder.h"

#include <QStringDecoder>

#include "TCodePage.h"

namespace discbook {

namespace {

// The meta tag must sit in the head; looking further costs time on long pages and risks
// matching text that merely talks about charsets.
constexpr int kHeadScanLimit = 4096;

bool isCp1251Name(const QByteArray& name)
{
    return name == "windows-1251" || name == "cp1251" || name == "x-cp1251" || name == "win-1251"
        || name == "cp-1251";
}

bool tryDecoder(const QByteArray& bytes, QStringDecoder&& decoder, QString& text)
{
    if (!decoder.isValid())
        return false;
    text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool decodeWithBom(const QByteArray& bytes, QString& text)
{
    const auto encoding = QStringConverter::encodingForData(bytes);
    if (!encoding)
        return false;
    QStringDecoder decoder(*encoding);  // strips the mark by default
    text = decoder.decode(bytes);
    return true;
}

QString decodeUtf8OrCp1251(const QByteArray& bytes)
{
    QString text;
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes. Windows-1251 text rarely passes: the bytes CF F0 start a two-byte sequence whose
    // second byte is no continuation, so the fallback runs.
    if (tryDecoder(bytes, QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless), text))
        return text;
    return TCodePage::toUnicode(bytes);
}

}  // namespace

QString TPageDecoder::decodePage(const QByteArray& bytes)
{
    QString text;
    if (decodeWithBom(bytes, text))
        return text;
    const QByteArray charset = declaredCharset(bytes);
    if (isCp1251Name(charset))
        return TCodePage::toUnicode(bytes);
    // A declared charset is followed without an error check, unlike the UTF-8 trial; a name Qt
    // does not know falls through to that trial.
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return decodeUtf8OrCp1251(bytes);
}

QString TPageDecoder::decodeText(const QByteArray& bytes)
{
    QString text;
    if (decodeWithBom(bytes, text))
        return text;
    return decodeUtf8OrCp1251(bytes);
}

QByteArray TPageDecoder::declaredCharset(const QByteArray& bytes)
{
    const QByteArray head = TCodePage::lowerAscii(bytes.left(kHeadScanLimit));
    int from = 0;
    while (true) {
        const int meta = head.indexOf("<meta", from);
        if (meta < 0)
            return QByteArray();
        const int close = head.indexOf('>', meta);
        const QByteArray tag = head.mid(meta, close < 0 ? -1 : close - meta);
        // Moving past "<meta" before any continue guarantees that the next search finds a later
        // tag and the loop ends.
        from = meta + 5;
        const int key = tag.indexOf("charset");
        if (key < 0)
            continue;
        int i = key + 7;
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\r' || tag[i] == '\n'))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.size() && (tag[i] == ' ' || tag[i] == '"' || tag[i] == '\''))
            ++i;
        // The value stops at a quote, semicolon, slash or blank, which serves both forms:
        // charset="utf-8" and content="text/html; charset=utf-8" each give utf-8.
        int end = i;
        while (end < tag.size()) {
            const char c = tag[end];
            if (c == '"' || c == '\'' || c == ';' || c == ' ' || c == '/' || c == '\t' || c == '\r' || c == '\n')
                break;
            ++end;
        }
        if (end > i)
            return tag.mid(i, end - i);
    }
}

}  // namespace discbook
