/*
 * Converts a message to and from a record of fixed size, so both ends must agree on the offsets
 * below. Numbers are stored little-endian whatever the machine, and each of the three texts has
 * its own slot of kTextSize bytes. The serialize and deserialize methods mirror each other and
 * must change together.
 */
#include "InstanceMessage.h"

#include <QtEndian>

namespace discbook {

namespace {

constexpr int kCodeOffset = 0;
constexpr int kCountOffset = 2;
constexpr int kKindsOffset = 4;
constexpr int kTextsOffset = 16;
// With 274 bytes a text, the slots start at 16, 290 and 564 and end at 838, which makes the record
// 840 bytes.
static_assert(kTextsOffset + 3 * InstanceMessage::kTextSize + 2 == InstanceMessage::kSize,
              "the record ends with two bytes of padding");

}  // namespace

InstanceMessage InstanceMessage::withText(Code code, const QByteArray& text) {
    InstanceMessage message;
    message.code = code;
    message.count = 1;
    message.texts[0] = text;
    return message;
}

QByteArray InstanceMessage::serialize() const {
    // Zero filling supplies the NUL after each text and clears the padding.
    QByteArray bytes(kSize, '\0');
    uchar* data = reinterpret_cast<uchar*>(bytes.data());
    qToLittleEndian<quint16>(code, data + kCodeOffset);
    qToLittleEndian<quint16>(count, data + kCountOffset);
    for (int i = 0; i < 3; ++i)
        qToLittleEndian<qint32>(kinds[i], data + kKindsOffset + 4 * i);
    for (int i = 0; i < 3; ++i) {
        // One byte always stays NUL so the receiver finds the end.
        const QByteArray text = texts[i].left(kTextSize - 1);
        memcpy(data + kTextsOffset + kTextSize * i, text.constData(), size_t(text.size()));
    }
    return bytes;
}

bool InstanceMessage::deserialize(const QByteArray& bytes, InstanceMessage& out) {
    // A record of another size is refused before anything is read, and out keeps its old value.
    if (bytes.size() != kSize)
        return false;
    const uchar* data = reinterpret_cast<const uchar*>(bytes.constData());
    InstanceMessage message;
    message.code = qFromLittleEndian<quint16>(data + kCodeOffset);
    message.count = qFromLittleEndian<quint16>(data + kCountOffset);
    for (int i = 0; i < 3; ++i)
        message.kinds[i] = qFromLittleEndian<qint32>(data + kKindsOffset + 4 * i);
    for (int i = 0; i < 3; ++i) {
        const char* text = bytes.constData() + kTextsOffset + kTextSize * i;
        // A sender that filled all 274 bytes still yields at most 273 characters.
        message.texts[i] = QByteArray(text, int(qstrnlen(text, kTextSize - 1)));
    }
    out = message;
    return true;
}

}  // namespace discbook
