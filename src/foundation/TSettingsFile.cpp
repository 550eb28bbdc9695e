/*
 * Turns the JSON text of a settings file into a table of spans plus a hash index over the names,
 * and turns a list of values back into such text. Parsing runs a one-pass reader over the bytes
 * that checks the grammar and notes offsets, then takes over the content and builds the index from
 * it. A lookup hashes the folded name, probes the slots and decodes a candidate's name to confirm
 * it; the value itself is decoded on request. Spans are offsets into m_content, so the entries
 * mean something only beside the exact bytes they were read from. Encoding uses none of that state
 * and chooses readable text or hex by a round trip through the code page.
 */
#include "TSettingsFile.h"

#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "TCodePage.h"

namespace discbook {

namespace {

using Type = TSettingsValueType;
using RSpan = TSettingsFile::RSpan;

// Values nested deeper than this inside a value the store does not know are refused
// rather than walked.
constexpr int kMaxNesting = 1024;

// A byte that stands for itself inside a string token.
bool isPlainByte(char c)
{
    // The sign of char differs between platforms; the cast makes the range test mean byte values
    // on all of them.
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
}

bool isSpace(char c)
{
    // JSON allows just these four as white space, so a form feed or a no-break space between
    // tokens makes the parse fail.
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// The −1 doubles as the test for "not a hex digit"; readEscape and isHex use it that way before
// anything is decoded.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Length of the valid UTF-8 sequence at p (shortest form, no surrogates), or 0.
int utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned c = p[0];
    int length = 0;
    char32_t code = 0;
    char32_t least = 0;
    // The lead byte fixes the length and its own payload bits. C0 and C1 could only start overlong
    // forms and F5 upwards would pass 0x10FFFF, so they fall through to 0, as does a stray
    // continuation byte.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2, code = c & 0x1F, least = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3, code = c & 0x0F, least = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4, code = c & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (end - p < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        // Six payload bits come from each following byte: D0 96 gives 0x10, then 0x10 << 6 | 0x16
        // = 0x416.
        code = code << 6 | (p[i] & 0x3F);
    }
    // The lead byte alone cannot rule out E0 80 80 (code 0, below the least 0x800), ED A0 80 (the
    // surrogate 0xD800) or F4 90 80 80 (0x110000), so the finished code is checked too.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// The text of a checked string token body: escapes resolved, UTF-8 decoded.
QString unescape(const char* p, const char* end)
{
    QString out;
    // An upper bound: no escape or UTF-8 sequence yields more UTF-16 units than it has bytes.
    out.reserve(end - p);
    // Marks the start of the bytes not yet copied. They are decoded as one run up to the next
    // escape, which cannot split a character because a backslash byte never occurs inside a
    // multibyte UTF-8 sequence.
    const char* run = p;
    auto flush = [&](const char* to) {
        if (to > run)
            out += QString::fromUtf8(run, to - run);
    };
    while (p < end) {
        if (*p != '\\') {
            ++p;
            continue;
        }
        flush(p);
        // Read without a bounds check: readEscape has already accepted this token, so a known
        // escape letter follows the backslash, and four hex digits follow a u.
        const char escape = p[1];
        p += 2;
        switch (escape) {
        case 'b': out += QChar(u'\b'); break;
        case 'f': out += QChar(u'\f'); break;
        case 'n': out += QChar(u'\n'); break;
        case 'r': out += QChar(u'\r'); break;
        case 't': out += QChar(u'\t'); break;
        case 'u': {
            char16_t unit = 0;
            for (int i = 0; i < 4; ++i)
                unit = char16_t(unit << 4 | hexValue(p[i]));
            out += QChar(unit);
            p += 4;
            break;
        }
        default: out += QLatin1Char(escape); break;  // " \ /
        }
        run = p;
    }
    flush(end);
    return out;
}

// Decides between readable text and hex in encode. Pure ASCII is accepted without a conversion;
// the first high byte settles the answer by converting the whole text there and back.
bool textRoundTrips(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return TCodePage::fromUnicode(TCodePage::toUnicode(bytes)) == bytes;
    return true;
}

void appendJsonString(QByteArray& out, const QByteArray& utf8)
{
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    out += '"';
}

// Name hashes fold the code page's letters, so that names equal ignoring case meet.
quint32 foldedHash(const char* p, qsizetype length)
{
    // Built once, on first use. Lookups rely on this folding agreeing with
    // TCodePage::equalsNoCase: names equal there but folded differently here would hash apart and
    // never be compared.
    static const std::array<unsigned char, 256> fold = [] {
        std::array<unsigned char, 256> table{};
        for (int c = 0; c < 256; ++c)
            table[size_t(c)] = static_cast<unsigned char>(TCodePage::lower(char(c)));
        return table;
    }();
    // 32-bit FNV-1a over the folded bytes; the multiplication is meant to wrap, which unsigned
    // arithmetic defines. An empty name hashes to this start value.
    quint32 hash = 2166136261u;
    for (qsizetype i = 0; i < length; ++i) {
        hash ^= fold[static_cast<unsigned char>(p[i])];
        hash *= 16777619u;
    }
    return hash;
}

bool isAscii(const QByteArray& bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Windows-1251 text as UTF-8; ASCII is the same in both.
QByteArray utf8Of(const QByteArray& cp1251)
{
    return isAscii(cp1251) ? cp1251 : TCodePage::toUnicode(cp1251).toUtf8();
}

}  // namespace

// Stricter than a lookup: names are compared byte for byte, so two spellings differing in case are
// unequal here though indexOf treats them as the same name.
bool RStoredValue::operator==(const RStoredValue& other) const
{
    return name == other.name && type == other.type && integer == other.integer && bytes == other.bytes;
}

// One pass over the text: checks the grammar of every token and records where each
// value's parts are written.
class TSettingsFileReader {
public:
    using REntry = TSettingsFile::REntry;

    // Keeps raw pointers into content, which must stay alive and unmodified while the reader
    // works.
    explicit TSettingsFileReader(const QByteArray& content)
        : m_begin(content.constData()), m_p(m_begin), m_end(m_begin + content.size())
    {
    }

    // Succeeds only for a single object that has a "values" array and nothing but white space
    // after it. Other top-level members are checked for grammar and passed over.
    bool readDocument(std::vector<REntry>& entries)
    {
        bool sawValues = false;
        const bool ok = readObject([&](const RSpan& key) {
            if (!is(key, "values"))
                return skipValue();
            sawValues = true;
            return readValues(entries);
        });
        skipSpace();
        return ok && sawValues && m_p == m_end;
    }

private:
    // A member of one value's object, as far as the store reads it.
    struct RMember {
        // Meaningful only while isString is true; a later repeat of the member that is not a
        // string clears the flag but leaves the old span behind.
        RSpan span;
        bool isString = false;
    };

    void skipSpace()
    {
        while (m_p < m_end && isSpace(*m_p))
            ++m_p;
    }

    // On a miss only white space has been skipped, so the caller can go on to try another
    // character.
    bool consume(char c)
    {
        skipSpace();
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    // Same test as consume, used where a miss means the text is malformed rather than that another
    // form follows.
    bool expect(char c) { return consume(c); }

    bool atString()
    {
        skipSpace();
        return m_p < m_end && *m_p == '"';
    }

    // Leaves m_p after the closing quote and the span around the text between the quotes. The flag
    // plain is set afresh on entry and drops at the first escape or non-ASCII byte, which tells
    // later code whether the raw bytes can be used directly.
    bool readString(RSpan& span)
    {
        if (!atString())
            return false;
        ++m_p;
        span.begin = int(m_p - m_begin);
        span.plain = true;
        while (m_p < m_end) {
            // The common run: printable ASCII without quote or escape.
            while (m_p < m_end && isPlainByte(*m_p))
                ++m_p;
            if (m_p >= m_end)
                break;
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                span.end = int(m_p - m_begin);
                ++m_p;
                return true;
            }
            // JSON forbids raw control characters in strings; they have to be written as escapes.
            if (c < 0x20)
                return false;
            if (c == '\\') {
                span.plain = false;
                if (!readEscape())
                    return false;
            } else if (c >= 0x80) {
                span.plain = false;
                const int length = utf8SequenceLength(reinterpret_cast<const unsigned char*>(m_p),
                                                      reinterpret_cast<const unsigned char*>(m_end));
                if (length == 0)
                    return false;
                m_p += length;
            } else {
                ++m_p;
            }
        }
        // The text ended before a closing quote.
        return false;
    }

    bool readEscape()
    {
        if (m_end - m_p < 2)
            return false;
        switch (m_p[1]) {
        case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
            m_p += 2;
            return true;
        case 'u':
            if (m_end - m_p < 6)
                return false;
            for (int i = 2; i < 6; ++i)
                if (hexValue(m_p[i]) < 0)
                    return false;
            m_p += 6;
            return true;
        default:
            return false;
        }
    }

    bool readKey(RSpan& key) { return readString(key) && expect(':'); }

    bool atNumber()
    {
        skipSpace();
        return m_p < m_end && (*m_p == '-' || (*m_p >= '0' && *m_p <= '9'));
    }

    // JSON's number grammar, then the value.
    bool readNumber(double& value)
    {
        skipSpace();
        const char* start = m_p;
        // Demands at least one digit, which is what refuses "1." and "1e".
        auto digits = [this] {
            const char* from = m_p;
            while (m_p < m_end && *m_p >= '0' && *m_p <= '9')
                ++m_p;
            return m_p > from;
        };
        if (m_p < m_end && *m_p == '-')
            ++m_p;
        // Nothing more is taken after a leading zero: in 012 the number ends at 0, and the caller
        // then fails on the 1 because it wants a comma or a closing bracket.
        if (m_p < m_end && *m_p == '0')
            ++m_p;
        else if (!digits())
            return false;
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            if (!digits())
                return false;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
                ++m_p;
            if (!digits())
                return false;
        }
        // from_chars ignores the process locale, so a point is the decimal sign everywhere. It
        // leaves value untouched when the number does not fit a double; without the assignment
        // below, a repeated member would keep its earlier number.
        const auto result = std::from_chars(start, m_p, value);
        if (result.ec == std::errc::result_out_of_range)
            value = std::numeric_limits<double>::infinity();  // never an integer of the store
        return result.ec == std::errc() || result.ec == std::errc::result_out_of_range;
    }

    // A mismatch may leave m_p inside the word. That does no harm, since a false result abandons
    // the whole parse.
    bool readWord(const char* word)
    {
        skipSpace();
        for (const char* w = word; *w; ++w, ++m_p)
            if (m_p >= m_end || *m_p != *w)
                return false;
        return true;
    }

    bool skipScalar()
    {
        RSpan ignored;
        double number = 0;
        skipSpace();
        if (m_p >= m_end)
            return false;
        switch (*m_p) {
        case '"': return readString(ignored);
        case 't': return readWord("true");
        case 'f': return readWord("false");
        case 'n': return readWord("null");
        // Whatever starts no other scalar goes to the number grammar, which refuses it; a stray
        // closing bracket after a comma ends here too.
        default: return readNumber(number);
        }
    }

    // Any JSON value, walked without recursion so that deep nesting cannot exhaust the stack.
    bool skipValue()
    {
        // The opening brackets of the containers still open, innermost last. Each turn of the
        // outer loop stands where a value must begin. For [1,{"a":2}] it pushes [, skips 1, takes
        // the comma, pushes { and reads the key, skips 2, then pops both and returns.
        std::vector<char> open;
        for (;;) {
            skipSpace();
            if (m_p >= m_end)
                return false;
            const char c = *m_p;
            bool closedAtOnce = false;
            if (c == '{' || c == '[') {
                if (int(open.size()) >= kMaxNesting)
                    return false;
                ++m_p;
                open.push_back(c);
                // An empty container is already a complete value; without this case the code would
                // demand a key or a scalar before the closing bracket.
                if (consume(c == '{' ? '}' : ']')) {
                    open.pop_back();
                    closedAtOnce = true;
                } else {
                    RSpan key;
                    if (c == '{' && !readKey(key))
                        return false;
                    continue;
                }
            }
            if (!closedAtOnce && !skipScalar())
                return false;
            // After a value: the next member, or the ends of the containers it closes.
            for (;;) {
                // The value just finished was the outermost one; a comma after it belongs to the
                // caller.
                if (open.empty())
                    return true;
                const bool inObject = open.back() == '{';
                if (consume(',')) {
                    RSpan key;
                    if (inObject && !readKey(key))
                        return false;
                    break;
                }
                if (!consume(inObject ? '}' : ']'))
                    return false;
                // The closed container is itself a value of its parent, so the inner loop looks
                // again for a comma or the parent's end.
                open.pop_back();
            }
        }
    }

    // A string member, or any other value (which the store takes as absent).
    bool readMember(RMember& member)
    {
        // Assigned on every call, so when a member is repeated with a non-string value, the last
        // one counts and the member is absent.
        member.isString = atString();
        return member.isString ? readString(member.span) : skipValue();
    }

    // A number member, or any other value (then the value has no number).
    bool readNumberMember(bool& hasNumber, double& number)
    {
        hasNumber = atNumber();
        return hasNumber ? readNumber(number) : skipValue();
    }

    bool readValues(std::vector<REntry>& entries)
    {
        // A repeated "values" member replaces the earlier array instead of adding to it.
        entries.clear();
        if (!expect('['))
            return false;
        if (consume(']'))
            return true;
        // The empty array is handled above, so an object is required after the bracket and after
        // each comma; a trailing comma fails.
        do {
            REntry entry;
            if (!readEntry(entry))
                return false;
            entries.push_back(entry);
        } while (consume(','));
        return expect(']');
    }

    // An object whose members' values are read by member(key).
    template <class Member>
    bool readObject(Member member)
    {
        // The callback must consume exactly the member's value, leaving m_p before the comma or
        // the closing brace.
        if (!expect('{'))
            return false;
        if (consume('}'))
            return true;
        do {
            RSpan key;
            if (!readKey(key) || !member(key))
                return false;
        } while (consume(','));
        return expect('}');
    }

    // One value's object; as with any JSON object, a repeated member counts once, the last.
    bool readEntry(REntry& entry)
    {
        // Members may come in any order, so "type" can follow the data it describes. They are
        // gathered first and interpreted by resolve once the object has closed.
        RMember name, nameHex, type, text, hex;
        bool hasNumber = false;
        double number = 0;
        const bool ok = readObject([&](const RSpan& key) {
            if (is(key, "name"))
                return readMember(name);
            if (is(key, "nameHex"))
                return readMember(nameHex);
            if (is(key, "type"))
                return readMember(type);
            if (is(key, "text"))
                return readMember(text);
            if (is(key, "hex"))
                return readMember(hex);
            if (is(key, "value"))
                return readNumberMember(hasNumber, number);
            return skipValue();
        });
        return ok && resolve(entry, name, nameHex, type, text, hex, hasNumber, number);
    }

    bool resolve(REntry& entry, const RMember& name, const RMember& nameHex, const RMember& type,
                 const RMember& text, const RMember& hex, bool hasNumber, double number) const
    {
        // A textual name takes precedence over a hex one. Returning false here or below fails the
        // whole parse, not just this entry.
        if (name.isString) {
            entry.name = name.span;
        } else if (nameHex.isString && isHex(nameHex.span)) {
            entry.name = nameHex.span;
            entry.nameIsHex = true;
        } else {
            return false;
        }
        if (!type.isString)
            return false;
        if (is(type.span, "integer")) {
            // The range is tested before the cast, because converting an out-of-range double to an
            // integer is undefined. 3.0 and 1e2 pass as 3 and 100; 1.5 and infinity do not.
            if (!hasNumber || !(number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max())
                || number != std::trunc(number))
                return false;
            entry.type = Type::Integer;
            entry.integer = qint32(number);
            return true;
        }
        if (is(type.span, "string") && text.isString) {
            entry.type = Type::String;
            entry.data = text.span;
            return true;
        }
        // A string the code page could not map back is stored as hex under the type "string", so
        // hex alone does not imply binary; the type decides.
        if ((is(type.span, "string") || is(type.span, "binary")) && hex.isString && isHex(hex.span)) {
            entry.type = is(type.span, "string") ? Type::String : Type::Binary;
            entry.data = hex.span;
            entry.dataIsHex = true;
            return true;
        }
        return false;
    }

    // The token's text equals word (escapes resolved).
    bool is(const RSpan& span, const char* word) const
    {
        if (!span.plain)
            return unescape(m_begin + span.begin, m_begin + span.end) == QLatin1String(word);
        const qsizetype length = qsizetype(std::strlen(word));
        return span.end - span.begin == length && std::memcmp(m_begin + span.begin, word, size_t(length)) == 0;
    }

    // Two digits make a byte, so the length must be even; an empty token is valid and means no
    // bytes. The check matters because QByteArray::fromHex skips characters that are not hex
    // digits, so bad data would otherwise decode to something else without an error.
    bool isHex(const RSpan& span) const
    {
        if (!span.plain) {
            const QString text = unescape(m_begin + span.begin, m_begin + span.end);
            // The ASCII test must precede the narrowing to char: U+0141 would be cut to 0x41 and
            // pass as the digit A.
            return text.size() % 2 == 0
                && std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && hexValue(char(c.unicode())) >= 0; });
        }
        if ((span.end - span.begin) % 2 != 0)
            return false;
        for (int i = span.begin; i < span.end; ++i)
            if (hexValue(m_begin[i]) < 0)
                return false;
        return true;
    }

    // Declared first because members are initialised in declaration order and the other two are
    // computed from it.
    const char* const m_begin;
    const char* m_p;
    const char* const m_end;
};

std::optional<TSettingsFile> TSettingsFile::parse(QByteArray content)
{
    TSettingsFile file;
    // An empty or blank text is a valid store without values, not a parse failure.
    if (!content.trimmed().isEmpty()) {
        file.m_entries.reserve(size_t(content.size() / 128));  // the size of one value as written
        TSettingsFileReader reader(content);
        if (!reader.readDocument(file.m_entries))
            return std::nullopt;
    }
    // Moved only after the reader is done with its pointers. The spans survive the move because
    // they are offsets.
    file.m_content = std::move(content);
    // Comes last, since it reads names out of m_content. It runs for an empty store as well:
    // indexOf needs at least one free slot to stop at.
    file.buildIndex();
    return file;
}

namespace {

QByteArray spanBytes(const QByteArray& content, const RSpan& span)
{
    return content.mid(span.begin, span.end - span.begin);
}

QByteArray spanText(const QByteArray& content, const RSpan& span)
{
    // Plain text is ASCII, which is the same in Windows-1251, so the conversion can be skipped.
    if (span.plain)
        return spanBytes(content, span);
    return TCodePage::fromUnicode(unescape(content.constData() + span.begin, content.constData() + span.end));
}

QByteArray spanHex(const QByteArray& content, const RSpan& span)
{
    if (span.plain)
        return QByteArray::fromHex(spanBytes(content, span));
    // isHex has accepted the token, so the resolved text is all ASCII digits and toLatin1 loses
    // nothing.
    return QByteArray::fromHex(
        unescape(content.constData() + span.begin, content.constData() + span.end).toLatin1());
}

}  // namespace

QByteArray TSettingsFile::nameOf(const REntry& entry) const
{
    return entry.nameIsHex ? spanHex(m_content, entry.name) : spanText(m_content, entry.name);
}

// The index is not checked; it must lie in 0 to count() − 1, as a non-negative result of indexOf
// does. Integers come back with empty bytes, other types with integer 0.
RStoredValue TSettingsFile::value(int index) const
{
    const REntry& entry = m_entries[size_t(index)];
    RStoredValue value;
    value.name = nameOf(entry);
    value.type = entry.type;
    value.integer = entry.integer;
    if (entry.type != Type::Integer)
        value.bytes = entry.dataIsHex ? spanHex(m_content, entry.data) : spanText(m_content, entry.data);
    return value;
}

QList<RStoredValue> TSettingsFile::values() const
{
    QList<RStoredValue> out;
    out.reserve(count());
    for (int i = 0; i < count(); ++i)
        out.append(value(i));
    return out;
}

void TSettingsFile::buildIndex()
{
    // A power of two, so that hash & (size - 1) picks a slot, and at least twice the number of
    // entries, so that free slots remain and every probe ends. Twenty entries need 40 and get 64.
    size_t size = 16;
    while (size < m_entries.size() * 2)
        size *= 2;
    m_slots.assign(size, RSlot());
    for (int i = 0; i < count(); ++i) {
        const REntry& entry = m_entries[size_t(i)];
        quint32 hash = 0;
        QByteArray decoded;
        // A plain name is hashed straight from the content; decoding it is put off until another
        // entry has the same hash.
        if (entry.name.plain && !entry.nameIsHex) {
            hash = foldedHash(m_content.constData() + entry.name.begin, entry.name.end - entry.name.begin);
        } else {
            decoded = nameOf(entry);
            hash = foldedHash(decoded.constData(), decoded.size());
        }
        for (size_t at = hash & (size - 1);; at = (at + 1) & (size - 1)) {
            RSlot& slot = m_slots[at];
            if (slot.entry < 0) {
                slot = {hash, i};
                break;
            }
            // The first value of a name wins; later ones of the same name are never found.
            if (slot.hash == hash) {
                if (decoded.isNull())
                    decoded = nameOf(entry);
                // Equal hashes do not prove equal names. If the names differ, the probe moves on
                // to the next slot, wrapping at the end of the table.
                if (TCodePage::equalsNoCase(nameOf(m_entries[size_t(slot.entry)]), decoded))
                    break;
            }
        }
    }
}

int TSettingsFile::indexOf(const QByteArray& name) const
{
    const size_t size = m_slots.size();
    const quint32 hash = foldedHash(name.constData(), name.size());
    for (size_t at = hash & (size - 1);; at = (at + 1) & (size - 1)) {
        const RSlot& slot = m_slots[at];
        // A free slot ends the search: slots are filled by the same probe order and never emptied,
        // so the name would have been placed here at the latest.
        if (slot.entry < 0)
            return -1;
        // Comparing the stored hash first spares decoding the names of unrelated entries met along
        // the way.
        if (slot.hash == hash && TCodePage::equalsNoCase(nameOf(m_entries[size_t(slot.entry)]), name))
            return slot.entry;
    }
}

QByteArray TSettingsFile::encode(const QList<RStoredValue>& values)
{
    QByteArray out;
    out += "{\n    \"values\": [";
    bool first = true;
    for (const RStoredValue& value : values) {
        if (value.type == Type::Missing)
            continue;  // a value without a type is never written
        // The comma goes before every object but the first, so skipped values leave no stray
        // separator behind.
        out += first ? "\n        {\n            " : ",\n        {\n            ";
        first = false;
        if (textRoundTrips(value.name)) {
            out += "\"name\": ";
            appendJsonString(out, utf8Of(value.name));
        } else {
            // Written under another key so that the reader knows to decode it: resolve looks at
            // "nameHex" when there is no textual "name".
            out += "\"nameHex\": \"" + value.name.toHex() + '"';
        }
        switch (value.type) {
        case Type::Integer:
            out += ",\n            \"type\": \"integer\",\n            \"value\": " + QByteArray::number(value.integer);
            break;
        case Type::String:
            out += ",\n            \"type\": \"string\",\n            ";
            if (textRoundTrips(value.bytes)) {
                out += "\"text\": ";
                appendJsonString(out, utf8Of(value.bytes));
            } else {
                out += "\"hex\": \"" + value.bytes.toHex() + '"';
            }
            break;
        // Missing never gets here because the loop skips it above; it is listed so that the switch
        // covers the whole enumeration.
        case Type::Binary:
        case Type::Missing:
            out += ",\n            \"type\": \"binary\",\n            \"hex\": \"" + value.bytes.toHex() + '"';
            break;
        }
        out += "\n        }";
    }
    // If nothing was written, the bracket closes at once and gives "values": [], which parse reads
    // back as an empty store.
    out += first ? "]\n}\n" : "\n    ]\n}\n";
    return out;
}

}  // namespace discbook
