/*
 * Turns lists of typed values into the JSON text of the settings file and back, and checks which
 * texts the parser accepts. Small builders make the expected values, so whole records can be
 * compared at once. Names and texts are code page bytes on the C++ side and Unicode in the file,
 * so several expectations pass through the code page converter. Text that is refused gives an
 * empty optional, which is tested before any value is read.
 */
#include <gtest/gtest.h>

#include <QString>

#include "TCodePage.h"
#include "TSettingsFile.h"

namespace discbook {
namespace {

using Type = TSettingsValueType;

RStoredValue integer(const QByteArray& name, qint32 value)
{
    // The field a type does not use keeps a fixed zero or empty value, since comparing records
    // covers every field.
    return {name, Type::Integer, value, {}};
}

RStoredValue string(const QByteArray& name, const QByteArray& text)
{
    return {name, Type::String, 0, text};
}

RStoredValue binary(const QByteArray& name, const QByteArray& bytes)
{
    return {name, Type::Binary, 0, bytes};
}

// Includes NUL, quotes, backslashes and control characters, so it exercises both escaping and
// names or texts that are not plain strings.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int c = 0; c < 256; ++c)
        bytes.append(char(c));
    return bytes;
}

QByteArray cp1251(const char16_t* text)
{
    return TCodePage::fromUnicode(QString::fromUtf16(text));
}

TEST(SettingsFileTest, EncodedValuesParseBackUnchanged)
{
    // The last entry gives explicit lengths (10 and 2) because construction from a plain C string
    // would end at the first NUL.
    const QList<RStoredValue> values = {
        integer("Min", INT32_MIN),
        integer("Max", INT32_MAX),
        string("Empty", {}),
        string(cp1251(u"Шрифт"), cp1251(u"Руководство «по ремонту»")),
        string("Quotes", "a \"b\" c\\d\t\r\n"),
        string("AnyByte", everyByte()),
        binary("Blob", everyByte()),
        binary(everyByte(), "name of every byte"),
        string(QByteArray("nul\0inside", 10), QByteArray("\0\0", 2)),
    };
    const std::optional<TSettingsFile> file = TSettingsFile::parse(TSettingsFile::encode(values));
    ASSERT_TRUE(file);
    // Comparing whole lists also fixes the order of the values.
    EXPECT_EQ(file->values(), values);
}

TEST(SettingsFileTest, NamesAreFoundIgnoringCaseAndTheFirstOfANameWins)
{
    // Entries 0 and 2 differ only in case. Both are kept in the file, but a search for either
    // spelling ends at index 0.
    const std::optional<TSettingsFile> file = TSettingsFile::parse(TSettingsFile::encode({
        integer("FontSize", 8),
        integer(cp1251(u"Шрифтёж"), 5),
        integer("FONTSIZE", 12),
    }));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->indexOf("fontsize"), 0);
    EXPECT_EQ(file->indexOf(cp1251(u"ШРИФТЁЖ")), 1);
    EXPECT_EQ(file->indexOf("FontSize2"), -1);
    EXPECT_EQ(file->indexOf(QByteArray()), -1);
}

// Files written by hand or by another JSON writer: any member order, escapes, white space,
// members the store does not know (nested as deep as they like).
TEST(SettingsFileTest, ReadsAnyValidSpellingOfTheFormat)
{
    const QByteArray text = R"(
        {"comment": {"a": [1, 2.5e3, true, false, null, {"b": [[], {}]}]},
         "values": [
            {"type": "string", "text": "caf\u00e9 \u0410\u2116 \ud83d\ude00", "name": "N\u0061me"},
            {"value": 7, "name": "Seven", "type": "integer", "extra": "\\/\b\f\n\r\t"},
            {"name": 5, "nameHex": "4869", "type": "binary", "hex": "00ff"},
            {"name": "WholeFloat", "type": "integer", "value": 4.0e1}
         ]}
    )";
    const std::optional<TSettingsFile> file = TSettingsFile::parse(text);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->count(), 4);
    // The code page has neither é nor the emoji, so the expected text is `caf? А№ ?`, with a
    // single question mark for the pair.
    EXPECT_EQ(file->value(0), string("Name", TCodePage::fromUnicode(QString::fromUtf16(u"café А№ 😀"))));
    EXPECT_EQ(file->value(1), integer("Seven", 7));
    // `nameHex` decides the name: 48 69 is `Hi`, and the number given as `name` does no harm.
    EXPECT_EQ(file->value(2), binary("Hi", QByteArray("\x00\xff", 2)));
    // A fraction or exponent is accepted when the number is whole: 4.0e1 is 40.
    EXPECT_EQ(file->value(3), integer("WholeFloat", 40));
    // A file of nothing but white space counts as an empty store, not as a broken one.
    ASSERT_TRUE(TSettingsFile::parse("  \r\n\t "));
    EXPECT_EQ(TSettingsFile::parse("  \r\n\t ")->count(), 0);
}

TEST(SettingsFileTest, RefusesWhatItDoesNotUnderstand)
{
    // Most entries break one rule each. -2147483649 is one below the smallest 32-bit integer; the
    // three names with raw bytes are a lead byte without its continuation, an encoded surrogate
    // and an overlong form. The 5000 brackets are properly closed, so that text is refused for its
    // depth alone.
    const QList<QByteArray> refused = {
        "{",
        "[]",
        R"({"values": {}})",
        R"({"values": []} trailing)",
        R"({"values": [{"name": "A", "type": "integer", "value": 01}]})",
        R"({"values": [{"name": "A", "type": "integer", "value": 1.}]})",
        R"({"values": [{"name": "A", "type": "integer", "value": +1}]})",
        R"({"values": [{"name": "A", "type": "integer", "value": 1e400}]})",
        R"({"values": [{"name": "A", "type": "integer", "value": -2147483649}]})",
        R"({"values": [{"name": "A", "type": "integer", "value": "1"}]})",
        R"({"values": [{"name": "A", "type": "string", "text": "bad \x escape"}]})",
        R"({"values": [{"name": "A", "type": "string", "text": "\u12"}]})",
        "{\"values\": [{\"name\": \"A\", \"type\": \"string\", \"text\": \"raw \n line\"}]}",
        "{\"values\": [{\"name\": \"\xc3\x28\", \"type\": \"integer\", \"value\": 1}]}",
        "{\"values\": [{\"name\": \"\xed\xa0\x80\", \"type\": \"integer\", \"value\": 1}]}",
        "{\"values\": [{\"name\": \"\xc0\xaf\", \"type\": \"integer\", \"value\": 1}]}",
        R"({"values": [{"name": "A", "type": "binary", "hex": "abc"}]})",
        R"({"values": [{"name": "A", "type": "binary", "text": "ab"}]})",
        R"({"values": [{"nameHex": "4g", "type": "integer", "value": 1}]})",
        R"({"values": [{"name": "A", "type": "integer", "value": 1,}]})",
        R"({"values": [{"name": "A", "type": "integer", "value": 1}, ]})",
        R"({"values": [], "x": tru})",
        QByteArray(R"({"x": )") + QByteArray(5000, '[') + QByteArray(5000, ']') + R"(, "values": []})",
        QByteArray(R"({"x": )") + QByteArray(200000, '['),
    };
    for (const QByteArray& text : refused) {
        // Cut to 120 bytes, because the nested texts would otherwise flood a failure message.
        SCOPED_TRACE(text.left(120).constData());
        EXPECT_FALSE(TSettingsFile::parse(text));
    }
}

}  // namespace
}  // namespace discbook
