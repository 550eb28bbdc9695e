/*
 * Pins down the 840-byte record that instances exchange, offset by offset. Two bytes each for code
 * and count and three four-byte kinds fill the first 16 bytes, three text fields of 274 bytes
 * start at 16, 290 and 564, and two zero bytes end the record. The tests compare the serialized
 * bytes with literal ones, then read records back, including texts that are too long and records
 * of the wrong size.
 */
#include <gtest/gtest.h>

#include <QtEndian>

#include "InstanceMessage.h"
#include "TCodePage.h"

using discbook::InstanceMessage;

namespace {

// Reads the low byte first whatever the machine's own order. The caller must see to it that both
// bytes lie inside the array.
quint16 u16At(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData()) + offset);
}

qint32 i32At(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(bytes.constData()) + offset);
}

// The range includes from and excludes to, so neighbouring fields can be checked with a shared
// bound.
bool allZero(const QByteArray& bytes, int from, int to) {
    for (int i = from; i < to; ++i) {
        if (bytes.at(i) != '\0')
            return false;
    }
    return true;
}

TEST(InstanceMessage, RecordLayoutByteForByte) {
    InstanceMessage message;
    message.code = InstanceMessage::AskPicture;
    // Its two bytes differ, so a swapped order would show: it is stored as 02 01.
    message.count = 0x0102;
    message.kinds = {{1, -2, 0x01020304}};
    message.texts[0] = "abc";
    // Longer than the field. It is cut to 273 characters so that a closing zero still fits: 290 +
    // 273 = 563, the byte checked below.
    message.texts[1] = QByteArray(400, 'x');
    message.texts[2] = discbook::TCodePage::fromUnicode(QString::fromUtf16(u"Увеличенная картинка"));

    const QByteArray bytes = message.serialize();
    ASSERT_EQ(bytes.size(), 840);
    EXPECT_EQ(bytes.left(2), QByteArray("\x03\x00", 2));
    EXPECT_EQ(bytes.mid(2, 2), QByteArray("\x02\x01", 2));
    EXPECT_EQ(bytes.mid(4, 12), QByteArray("\x01\x00\x00\x00\xfe\xff\xff\xff\x04\x03\x02\x01", 12));
    EXPECT_EQ(bytes.mid(16, 3), QByteArray("abc"));
    EXPECT_TRUE(allZero(bytes, 19, 290));
    EXPECT_EQ(bytes.mid(290, 273), QByteArray(273, 'x'));
    EXPECT_EQ(bytes.at(563), '\0');
    EXPECT_EQ(bytes.mid(564, message.texts[2].size()), message.texts[2]);
    EXPECT_TRUE(allZero(bytes, 564 + message.texts[2].size(), 838));
    EXPECT_TRUE(allZero(bytes, 838, 840));

    EXPECT_EQ(u16At(bytes, 0), 3);
    // The second kind lies at 4 + 4 = 8.
    EXPECT_EQ(i32At(bytes, 8), -2);
}

TEST(InstanceMessage, DefaultRecordIsAllZeroAndWithTextFillsTheFirstText) {
    EXPECT_EQ(InstanceMessage().serialize(), QByteArray(840, '\0'));
    const InstanceMessage ask = InstanceMessage::withText(InstanceMessage::AskPicture, "pics\\a.htm");
    const QByteArray bytes = ask.serialize();
    EXPECT_EQ(u16At(bytes, 0), 3);
    EXPECT_EQ(u16At(bytes, 2), 1);
    EXPECT_TRUE(allZero(bytes, 4, 16));
    EXPECT_EQ(bytes.mid(16, 10), QByteArray("pics\\a.htm"));
    // The ten characters of the text end at 16 + 10 = 26, and nothing is set after them.
    EXPECT_TRUE(allZero(bytes, 26, 840));
}

TEST(InstanceMessage, DeserializeRoundTripsAndBoundsTexts) {
    InstanceMessage message;
    message.code = InstanceMessage::HandOver;
    message.count = 3;
    message.kinds = {{0, 1, 2}};
    message.texts = {{QByteArray("file.htm"), QByteArray("10"), QByteArray(273, 'y')}};
    InstanceMessage back;
    ASSERT_TRUE(InstanceMessage::deserialize(message.serialize(), back));
    EXPECT_EQ(back.code, message.code);
    EXPECT_EQ(back.count, message.count);
    EXPECT_EQ(back.kinds, message.kinds);
    EXPECT_EQ(back.texts, message.texts);

    // A sender that fills a text field to the last byte still gives 273 characters.
    QByteArray full = message.serialize();
    // Overwrites the closing zero at offset 289 too. Reading must stop there by itself and not run
    // on into the second text, which starts at 290.
    full.replace(16, 274, QByteArray(274, 'z'));
    ASSERT_TRUE(InstanceMessage::deserialize(full, back));
    EXPECT_EQ(back.texts[0], QByteArray(273, 'z'));
    EXPECT_EQ(back.texts[1], QByteArray("10"));

    // One byte too few or too many is refused; only a record of exactly 840 bytes is read.
    EXPECT_FALSE(InstanceMessage::deserialize(QByteArray(839, '\0'), back));
    EXPECT_FALSE(InstanceMessage::deserialize(QByteArray(841, '\0'), back));
}

}  // namespace
