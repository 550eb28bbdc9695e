#pragma once
#include <QByteArray>
#include <QList>
#include <optional>
#include <vector>

namespace discbook {

enum class TSettingsValueType { Missing, Integer, String, Binary };

// One value of a store file: the name as it was created (Windows-1251 bytes) and its typed
// content.
struct RStoredValue {
    QByteArray name;
    TSettingsValueType type = TSettingsValueType::Missing;
    qint32 integer = 0;
    QByteArray bytes;  // string or binary data

    bool operator==(const RStoredValue& other) const;
};

// The text of one settings file:
//   {"values": [{"name": ..., "type": "integer" | "string" | "binary", ...}, ...]}
// with the integer in "value", a string in "text" and binary data in "hex". Names and
// strings are Windows-1251 bytes, written as readable text when the code page maps them back
// unchanged, else as hex ("nameHex", "hex"), so any byte survives. Reading checks the whole
// text in one pass and keeps only where each value is written: a value is decoded when it
// is asked for, so a large file costs one scan rather than one object per value.
class TSettingsFile {
public:
    // Nothing when any part is not understood: the store then sets the file aside whole
    // rather than rewriting it without the parts it could not read.
    static std::optional<TSettingsFile> parse(QByteArray content);
    static QByteArray encode(const QList<RStoredValue>& values);

    int count() const { return int(m_entries.size()); }
    // The first value whose name equals name ignoring Latin and Cyrillic case, or −1.
    int indexOf(const QByteArray& name) const;
    RStoredValue value(int index) const;
    QList<RStoredValue> values() const;

    // Where a string token's text lies in the content, quotes excluded.
    struct RSpan {
        int begin = 0;
        int end = 0;
        bool plain = true;  // ASCII without escapes: the bytes are the text
    };

private:
    struct REntry {
        RSpan name;
        bool nameIsHex = false;
        TSettingsValueType type = TSettingsValueType::Missing;
        qint32 integer = 0;
        RSpan data;
        bool dataIsHex = false;
    };

    friend class TSettingsFileReader;

    TSettingsFile() = default;
    QByteArray nameOf(const REntry& entry) const;
    void buildIndex();

    // Open addressing by the folded name's hash; entry −1 marks a free slot.
    struct RSlot {
        quint32 hash = 0;
        qint32 entry = -1;
    };

    QByteArray m_content;
    std::vector<REntry> m_entries;
    std::vector<RSlot> m_slots;
};

}  // namespace discbook
