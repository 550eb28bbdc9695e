#pragma once
#include <QByteArray>
#include <array>
#include <cstdint>

namespace discbook {

// The 840-byte record one instance sends another, laid out little-endian:
// code u16 @0, count u16 @2, kinds 3×i32 @4, texts 3×274 bytes @16 (Windows-1251, NUL
// padded, at most 273 characters), 2 bytes of zero padding @838.
struct InstanceMessage {
    static constexpr int kSize = 840;
    static constexpr int kTextSize = 274;
    enum Code : quint16 { OpenPage = 0, HandOver = 1, AskPicture = 3 };

    quint16 code = 0;
    quint16 count = 0;
    std::array<qint32, 3> kinds{{0, 0, 0}};
    std::array<QByteArray, 3> texts;  // each cut to 273 bytes when serialised

    // What a sender of codes 0 and 3 fills: count 1, kinds[0] 0, texts[0] = text.
    static InstanceMessage withText(Code code, const QByteArray& text);

    // The 840-byte record, zero-filled.
    QByteArray serialize() const;
    // False when bytes is not exactly kSize long.
    static bool deserialize(const QByteArray& bytes, InstanceMessage& out);
};

// Private window message numbers travelling on the instance bus.
enum InstanceReply : int {
    kMsgHandOverFile = 1224,   // posted to self: hand the code-1 file to the HTML frame
    kMsgPictureAnswer = 1225,  // answer to a code-3 question, parameter 1 = yes
    kMsgOpenAck = 1690,        // acknowledgement of a code-0 message
};

}  // namespace discbook
