/*
 * Checks the Windows-1251 converter and the case-insensitive operations on its bytes. Conversion
 * is tested in both directions, then case folding is compared with Unicode's for every byte, and
 * comparing and searching are run over tables. Characters are written as byte escapes wherever the
 * code page value itself matters.
 */
#include "TCodePage.h"

#include <gtest/gtest.h>

namespace discbook {
namespace {

TEST(CodePage, ConvertsBetweenWindows1251AndUnicode)
{
    struct Case {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"Struct.txt", QStringLiteral("Struct.txt")},
        {"\xc0\xe0\xdf\xff", QStringLiteral("АаЯя")},
        {"\xa8\xb8", QStringLiteral("Ёё")},
        {"\x88\xb9", QStringLiteral("€№")},
        {"", QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TCodePage::toUnicode(c.bytes), c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(TCodePage::fromUnicode(c.text), c.bytes) << c.bytes.toHex().constData();
    }
    // All 256 values must survive the round trip, also 0x98, to which Windows-1251 assigns no
    // character.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(TCodePage::fromUnicode(TCodePage::toUnicode(all)), all);
}

TEST(CodePage, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
    EXPECT_EQ(TCodePage::fromUnicode(QStringLiteral("a中b")), "a?b");
    EXPECT_EQ(TCodePage::fromUnicode(QString::fromUtf8("\xf0\x9f\x98\x80x")), "?x");  // one '?' per code point
    // The converter's own substitute byte must not be mistaken for a failure.
    EXPECT_EQ(TCodePage::fromUnicode(QString(QChar(0x1A)) + QStringLiteral("中")), "\x1a?");
    EXPECT_EQ(TCodePage::fromUnicode(QStringLiteral("ok")), "ok");  // no state left behind
}

// Every letter of the code page folds as Unicode folds it, where the other case is in
// the code page too.
TEST(CodePage, CaseFoldingAgreesWithUnicodeForEveryByte)
{
    for (int b = 0; b < 256; ++b) {
        const char c = char(b);
        const QString ch = TCodePage::toUnicode(QByteArray(1, c));
        const QByteArray up = TCodePage::fromUnicode(ch.toUpper());
        const QByteArray low = TCodePage::fromUnicode(ch.toLower());
        // Unicode's result counts only when it is one byte of the code page; otherwise the byte
        // must stay as it is. The micro sign 0xB5, for example, has a Greek capital as upper case,
        // which converts to `?`, so 0xB5 is expected back.
        const char expectUp = up.size() == 1 && up != "?" ? up[0] : c;
        const char expectLow = low.size() == 1 && low != "?" ? low[0] : c;
        EXPECT_EQ(TCodePage::upper(c), expectUp) << "byte " << b;
        EXPECT_EQ(TCodePage::lower(c), expectLow) << "byte " << b;
    }
    EXPECT_EQ(TCodePage::upper('\xb8'), '\xa8');
    EXPECT_EQ(TCodePage::lower('\xdf'), '\xff');
    EXPECT_EQ(TCodePage::upperCase("abc\xe0\xb8"), "ABC\xc0\xa8");
    EXPECT_EQ(TCodePage::lowerCase("ABC\xc0\xa8"), "abc\xe0\xb8");
    // The ASCII variant moves A to Z only and leaves the Cyrillic bytes 0xC0 and 0xA8 alone.
    EXPECT_EQ(TCodePage::lowerAscii("ABC\xc0\xa8xyz"), "abc\xc0\xa8xyz");
}

TEST(CodePage, ComparesWithoutCase)
{
    // Each pair carries two answers: Cyrillic letters match under code page folding but not under
    // the ASCII one.
    struct Case {
        QByteArray a, b;
        bool noCase, asciiNoCase;
    } cases[] = {
        {"Struct.TXT", "struct.txt", true, true},
        {"\xc0\xc1\xc2", "\xe0\xe1\xe2", true, false},  // АБВ / абв
        {"\xa8", "\xb8", true, false},                  // Ё / ё
        {"\xa8", "\xc5", false, false},                 // Ё is not Е
        {"abc", "abcd", false, false},
        {"", "", true, true},
        {"[", "{", false, false},  // 0x5B and 0x7B are 0x20 apart but not letters
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TCodePage::equalsNoCase(c.a, c.b), c.noCase) << c.a.toHex().constData();
        EXPECT_EQ(TCodePage::equalsAsciiNoCase(c.a, c.b), c.asciiNoCase) << c.a.toHex().constData();
    }
}

TEST(CodePage, FindsWithoutCase)
{
    // A negative start counts as 0. An empty needle is found at the start position itself while
    // that lies within the text (2 in `abc`) and not beyond it (4). From 4 in `abcabc` only `bc`
    // is left, so `ABC` is not found.
    struct Case {
        QByteArray hay, needle;
        int from, result;
    } cases[] = {
        {"Hello World", "WORLD", 0, 6},
        {"\xcc\xe0\xf8\xe8\xed\xe0", "\xd8\xc8\xcd", 0, 2},  // Машина / ШИН
        {"abcabc", "ABC", 1, 3},
        {"abcabc", "ABC", 4, -1},
        {"abc", "", 2, 2},
        {"abc", "", 4, -1},
        {"abc", "abcd", 0, -1},
        {"abc", "B", -5, 1},
        {"", "a", 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TCodePage::indexOfNoCase(c.hay, c.needle, c.from), c.result)
            << c.hay.constData() << " / " << c.needle.constData() << " from " << c.from;
}

}  // namespace
}  // namespace discbook
