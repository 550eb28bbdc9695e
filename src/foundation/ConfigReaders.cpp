#include "ConfigReaders.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <string>

#include "TCodePage.h"
#include "TComprStream.h"
#include "TDosPathSpace.h"
#include "TProcessPaths.h"

namespace discbook {

namespace {

// The books are written for a region of at most 2000 vertices; a longer list is cut, not refused.
constexpr int kMaxVertices = 2000;

constexpr std::array<bool, 256> defaultTerminators()
{
    std::array<bool, 256> set{};
    set[0] = true;
    set[static_cast<unsigned char>(';')] = true;
    return set;
}

// Filled once at start-up, read by every value reader; no guard, main thread only.
std::array<bool, 256> g_terminators = defaultTerminators();

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isIntChar(char c) { return c == '-' || isDigit(c); }
bool isBlank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// The byte at a 0-based index; NUL past either end, so readers never leave the line.
char at(const QByteArray& line, qsizetype index)
{
    return index >= 0 && index < line.size() ? line.at(index) : '\0';
}

// 0-based index of a 1-based start position; positions below 1 read from the line start.
qsizetype startIndex(int start) { return start < 1 ? 0 : qsizetype(start) - 1; }

QByteArray trimmed(const char* begin, qsizetype length)
{
    const char* end = begin + length;
    while (begin < end && isBlank(*begin))
        ++begin;
    while (end > begin && isBlank(end[-1]))
        --end;
    return QByteArray(begin, end - begin);
}

QByteArray trimmed(const QByteArray& text) { return trimmed(text.constData(), text.size()); }

// A run of '-' and digits as a decimal integer: one optional leading minus, at least one
// digit, in the 32-bit range; anything else gives nothing.
bool convertRun(const char* s, qsizetype length, qint32& value)
{
    qsizetype i = 0;
    const bool negative = length > 0 && s[0] == '-';
    if (negative)
        i = 1;
    if (i >= length)
        return false;
    const qint64 limit = negative ? qint64(INT_MAX) + 1 : qint64(INT_MAX);
    qint64 magnitude = 0;
    for (; i < length; ++i) {
        if (!isDigit(s[i]))
            return false;
        magnitude = magnitude * 10 + (s[i] - '0');
        if (magnitude > limit)
            return false;
    }
    value = qint32(negative ? -magnitude : magnitude);
    return true;
}

int readIntFrom(const QByteArray& line, qsizetype index)
{
    const char* s = line.constData();
    const qsizetype n = line.size();
    qsizetype i = std::clamp<qsizetype>(index, 0, n);
    while (i < n && !isIntChar(s[i]))
        ++i;
    qsizetype j = i;
    while (j < n && isIntChar(s[j]))
        ++j;
    qint32 value = -1;
    return convertRun(s + i, j - i, value) ? value : -1;
}

// Characters of the number as printed in decimal ("-1" is two).
qsizetype printedLength(int value) { return qsizetype(std::to_string(value).size()); }

// A vertex coordinate: the whole text must be one decimal integer (sign allowed).
bool strictInt(const QByteArray& text, int& value)
{
    QByteArray t = trimmed(text);
    if (t.startsWith('+')) {
        t.remove(0, 1);
        if (t.startsWith('-'))
            return false;
    }
    qint32 v = 0;
    if (!convertRun(t.constData(), t.size(), v))
        return false;
    value = v;
    return true;
}

// DOS wildcard match, '*' any run and '?' one character; both sides already lower-cased.
// Iterative with one backtrack point, so long names cannot blow up.
bool wildcardMatch(const QByteArray& mask, const QByteArray& name)
{
    qsizetype m = 0, n = 0, star = -1, resume = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            star = m++;
            resume = n;
        } else if (star >= 0) {
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

// As the DOS file search does it, "x.*" also takes a name without any extension.
bool maskMatches(const QByteArray& mask, const QByteArray& name)
{
    if (wildcardMatch(mask, name))
        return true;
    return mask.endsWith(".*") && !name.contains('.') && wildcardMatch(mask.chopped(2), name);
}

struct RDirEntry {
    QByteArray name;   // Windows-1251
    QByteArray folded; // for mask matching and ordering
    bool isDirectory = false;
};

// The entries of one native folder that the book's path space can name, in a stable
// order (the disk's own order means nothing on Linux).
QList<RDirEntry> listFolder(const QString& nativeFolder)
{
    QList<RDirEntry> entries;
    const QFileInfoList infos = QDir(nativeFolder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo& info : infos) {
        const QString name = info.fileName();
        const QByteArray bytes = TCodePage::fromUnicode(name);
        // A name outside the code page, or with a backslash, has no DOS path.
        if (bytes.contains('\\') || TCodePage::toUnicode(bytes) != name)
            continue;
        entries.append({bytes, TCodePage::lowerCase(bytes), info.isDir()});
    }
    std::sort(entries.begin(), entries.end(), [](const RDirEntry& a, const RDirEntry& b) {
        return a.folded != b.folded ? a.folded < b.folded : a.name < b.name;
    });
    return entries;
}

}  // namespace

bool ReadConfigLine(TComprStream& stream, QByteArray& line)
{
    if (stream.atEnd()) {
        line.clear();
        return false;
    }
    // Scanning the buffer directly: a byte-at-a-time read costs a call per byte, and the LF
    // that follows every CR would otherwise send each line down a slow path.
    const QByteArray& bytes = stream.bytes();
    const qint64 position = stream.position();
    const char* begin = bytes.constData() + position;
    const qint64 left = bytes.size() - position;
    const char* cr = static_cast<const char*>(std::memchr(begin, '\r', size_t(left)));
    const char* end = cr ? cr : begin + left;
    line.resize(end - begin);
    char* out = line.data();
    for (const char* p = begin; p < end;) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* stop = lf ? lf : end;
        std::memcpy(out, p, size_t(stop - p));
        out += stop - p;
        p = lf ? lf + 1 : end;
    }
    line.truncate(out - line.constData());
    stream.seek(position + (end - begin) + (cr ? 1 : 0));
    return true;
}

QList<QByteArray> ReadConfigLines(TComprStream& stream, bool lowerAscii)
{
    QList<QByteArray> lines;
    QByteArray line;
    while (ReadConfigLine(stream, line))
        lines.append(lowerAscii ? TCodePage::lowerAscii(line) : line);
    return lines;
}

QByteArray TrimConfigText(const QByteArray& text)
{
    return trimmed(text);
}

int KeyPos(const QByteArray& line, const QByteArray& key)
{
    if (key.isEmpty())
        return 0;
    const qsizetype index = line.indexOf(key);
    return index < 0 || index >= INT_MAX ? 0 : int(index + 1);
}

int ReadIntAt(const QByteArray& line, int start) { return readIntFrom(line, startIndex(start)); }

QByteArray ReadValueAt(const QByteArray& line, int start)
{
    if (line.isEmpty())
        return {};
    const qsizetype n = line.size();
    const qsizetype i = std::min(startIndex(start), n);
    qsizetype j = i;
    while (j < n && !IsValueTerminator(line.at(j)))
        ++j;
    return trimmed(line.constData() + i, j - i);
}

quint32 ReadColorAt(const QByteArray& line, int start)
{
    const qsizetype n = line.size();
    qsizetype p = startIndex(start);
    while (p < n && !isDigit(line.at(p)))
        ++p;
    if (p >= n)
        return 0;
    // The next reads start where the printed numbers would end, not where they were found.
    const int red = readIntFrom(line, p);
    const qsizetype a = printedLength(red);
    const int green = readIntFrom(line, p + a + 1);
    const qsizetype b = printedLength(green);
    const int blue = readIntFrom(line, p + a + b + 2);
    return (quint32(red) & 0xFFu) | ((quint32(green) & 0xFFu) << 8) | ((quint32(blue) & 0xFFu) << 16);
}

void ReadListAt(const QList<QByteArray>& lines, int& cursor, QList<QByteArray>& items)
{
    items.clear();
    if (cursor < 0 || cursor >= lines.size())
        return;
    const QByteArray* line = &lines[cursor];
    const qsizetype open = line->indexOf('[');
    if (open < 0)
        return;
    qsizetype i = open + 1;
    while (at(*line, i) != ']') {
        // i never passes the line's end: there the byte reads as NUL, a terminator.
        const qsizetype begin = i;
        while (at(*line, i) != ']' && !IsValueTerminator(at(*line, i)))
            ++i;
        items.append(trimmed(line->constData() + begin, i - begin));
        const char ended = at(*line, i);
        if (ended == '\0') {
            // A list left open runs to the end of the file; the cursor stays on the last line.
            if (cursor + 1 >= lines.size())
                break;
            line = &lines[++cursor];
            i = 0;
        } else if (ended != ']') {
            ++i;
        }
    }
    for (QByteArray& item : items)
        item = ResolveConfigPath(item);
}

qint32 ClampCoordinate(qint32 value)
{
    return std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
}

std::vector<QPoint> ReadVertexRegion(const QList<QByteArray>& lines, int& cursor)
{
    QList<QByteArray> items;
    ReadListAt(lines, cursor, items);
    std::vector<QPoint> vertices;
    const qsizetype count = std::min<qsizetype>(items.size(), kMaxVertices);
    vertices.reserve(size_t(count));
    for (qsizetype k = 0; k < count; ++k) {
        const QByteArray& item = items[k];
        const qsizetype comma = item.indexOf(',');
        int x = 0, y = 0;
        if (comma < 0 || !strictInt(item.left(comma), x) || !strictInt(item.mid(comma + 1), y))
            throw EConfigError("malformed vertex \"" + item.toStdString() + "\"");
        vertices.emplace_back(ClampCoordinate(x), ClampCoordinate(y));
    }
    return vertices;
}

QByteArray ResolveConfigPath(const QByteArray& text)
{
    const qsizetype macro = text.indexOf("<cd>");
    if (macro >= 0) {
        QByteArray result = text;
        return result.replace(macro, 4, ProcessPaths().discRoot);
    }
    if (!text.contains(":\\") && (text.contains('.') || text.contains('\\'))) {
        const QByteArray& programDirectory = ProcessPaths().programDirectory;
        const qsizetype equals = text.lastIndexOf('=');
        if (equals >= 0)
            return text.left(equals + 1) + ResolveRelativePath(programDirectory, text.mid(equals + 1));
        return ResolveRelativePath(programDirectory, text);
    }
    return text;
}

QByteArray ResolveRelativePath(const QByteArray& base, const QByteArray& rel)
{
    // The floor is the backslash that closes the first directory level ("D:\RUN\"); a
    // leading "\" starts there and "..\" never climbs above it.
    QByteArray root = base;
    const qsizetype drive = root.indexOf(":\\");
    qsizetype floor = drive >= 0 ? root.indexOf('\\', drive + 2) : root.indexOf('\\');
    if (!root.endsWith('\\'))
        root.append('\\');
    if (floor < 0)
        floor = root.size() - 1;

    const QByteArray text = trimmed(rel);
    QByteArray path = text.startsWith('\\') ? root.left(floor + 1) + text.mid(1) : root + text;

    // Every pass removes at least three bytes, so the fold ends.
    for (qsizetype up = path.indexOf("\\..\\"); up >= 0; up = path.indexOf("\\..\\")) {
        if (up > floor) {
            const qsizetype parent = path.lastIndexOf('\\', up - 1);
            if (parent < 0)
                break;
            path.remove(parent + 1, up + 4 - (parent + 1));
        } else {
            path.remove(up + 1, 3);
        }
    }
    return path;
}

QByteArray ValueBetweenEquals(const QByteArray& text)
{
    const qsizetype first = text.indexOf('=');
    if (first < 0)
        return {};
    const qsizetype last = text.lastIndexOf('=');
    if (first == last)
        return ResolveConfigPath(text.mid(first + 1));
    return ResolveConfigPath(text.mid(first + 1, last - first - 1));
}

QByteArray ValueAfterLastEquals(const QByteArray& text)
{
    const qsizetype first = text.indexOf('=');
    const qsizetype last = text.lastIndexOf('=');
    if (first < 0 || first == last)
        return {};
    return ResolveConfigPath(text.mid(last + 1));
}

void SetValueTerminators(const QByteArray& terminators)
{
    g_terminators.fill(false);
    // The end of a line reads as NUL, so NUL always ends a value.
    g_terminators[0] = true;
    for (char c : terminators)
        g_terminators[static_cast<unsigned char>(c)] = true;
}

bool IsValueTerminator(char c) { return g_terminators[static_cast<unsigned char>(c)]; }

int IndexOfNumber(const QList<int>& list, int value)
{
    const qsizetype index = list.indexOf(value);
    return index < 0 ? -1 : int(index);
}

bool ListHasText(const QList<QByteArray>& list, const QByteArray& text)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const QByteArray& item) { return TCodePage::equalsAsciiNoCase(item, text); });
}

void CollectFiles(const QByteArray& directory, const QList<QByteArray>& masks, bool recurse,
                  QList<QByteArray>& paths, bool includeDirectories)
{
    paths.clear();
    if (directory.isEmpty())
        return;
    QList<QByteArray> folded;
    for (const QByteArray& mask : masks)
        folded.append(TCodePage::lowerCase(mask));

    QList<QByteArray> work{directory.endsWith('\\') ? directory : directory + '\\'};
    // Folders already walked, by their real path: a link back up the tree is not followed.
    QSet<QString> visited;
    for (qsizetype k = 0; k < work.size(); ++k) {
        const QByteArray folder = work[k];
        const QString native = TDosPathSpace::toNative(folder);
        const QString real = native.isEmpty() ? QString() : QFileInfo(native).canonicalFilePath();
        if (real.isEmpty() || !QFileInfo(real).isDir() || visited.contains(real))
            continue;
        visited.insert(real);
        if (includeDirectories)
            paths.append(folder);

        const QList<RDirEntry> entries = listFolder(native);
        for (const QByteArray& mask : folded) {
            for (const RDirEntry& entry : entries) {
                if (!entry.isDirectory && maskMatches(mask, entry.folded))
                    paths.append(folder + entry.name);
            }
        }
        if (recurse) {
            for (const RDirEntry& entry : entries) {
                if (entry.isDirectory)
                    work.append(folder + entry.name + '\\');
            }
        }
    }
}

}  // namespace discbook
