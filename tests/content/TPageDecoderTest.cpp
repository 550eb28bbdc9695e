/*
 * Checks how TPageDecoder turns the bytes of pages and text files into text. For a page, a charset
 * declared in a meta tag decides; without one, valid UTF-8 is read as UTF-8 and other bytes as
 * Windows-1251.
 */
#include <gtest/gtest.h>

#include "TCodePage.h"
#include "TPageDecoder.h"

using namespace discbook;

TEST(TPageDecoder, ChoosesTheEncodingOfAPage)
{
    const QString text = QString::fromUtf8("Ёлка и щётка");
    // The same words in both encodings, so each case below must decode to one and the same text.
    const QByteArray cp1251 = TCodePage::fromUnicode(text);
    const QByteArray utf8 = text.toUtf8();
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"meta http-equiv, upper case", "<HTML><HEAD><META HTTP-EQUIV=Content-Type CONTENT=\"text/html; charset=windows-1251\"></HEAD>" + cp1251},
        {"meta charset", "<meta charset=\"cp1251\">" + cp1251},
        {"no meta, not UTF-8", "<html><body>" + cp1251},
        {"no meta, valid UTF-8", "<html><body>" + utf8},
        {"declared UTF-8", "<meta http-equiv='content-type' content='text/html;charset=utf-8'>" + utf8},
        {"byte-order mark", "\xEF\xBB\xBF<p>" + utf8},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(TPageDecoder::decodePage(c.bytes).contains(text)) << c.what;
}

TEST(TPageDecoder, DeclaredWindows1251WinsOverValidUtf8)
{
    // "Рђ" in Windows-1251 is the UTF-8 form of "А": the declaration must decide.
    const QByteArray bytes = "<meta charset=windows-1251>" + QString::fromUtf8("А").toUtf8();
    // "А" is the bytes D0 90 in UTF-8, which Windows-1251 reads as "Р" and "ђ".
    EXPECT_TRUE(TPageDecoder::decodePage(bytes).contains(QString::fromUtf8("Рђ")));
    EXPECT_EQ(TPageDecoder::declaredCharset(bytes), QByteArray("windows-1251"));
    // The word charset in the page's text is no declaration; only a meta tag counts.
    EXPECT_EQ(TPageDecoder::declaredCharset("<p>charset=koi8-r</p>"), QByteArray());
}

TEST(TPageDecoder, StyleSheetsAndTextFiles)
{
    const QString text = QString::fromUtf8("/* Жёлтый */ p { color: red }");
    // Nothing is declared here, so the bytes alone must tell the two encodings apart.
    EXPECT_EQ(TPageDecoder::decodeText(TCodePage::fromUnicode(text)), text);
    EXPECT_EQ(TPageDecoder::decodeText(text.toUtf8()), text);
}
