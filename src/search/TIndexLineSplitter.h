#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <functional>

namespace discbook {

// The index files' line reader (see ReadStreamLine) for bytes that come a part at a time:
// a line ends at CR, LF bytes are dropped wherever they stand, and the bytes after the last
// CR are one more line, possibly empty. Lines that lie inside one part without LF bytes are
// handed over where they lie; only the others are gathered.
class TIndexLineSplitter {
public:
    // onLine gets each line in order and returns false to stop the reading.
    explicit TIndexLineSplitter(std::function<bool(QByteArrayView line)> onLine);

    // Splits the next part; false once onLine asked to stop (the rest is not looked at).
    bool Feed(const char* part, qint64 size);
    // The end of the bytes: hands over the last line, unless the reading was stopped.
    void Finish();

private:
    bool deliver(QByteArrayView line);
    void gather(const char* from, const char* to);

    std::function<bool(QByteArrayView)> m_onLine;
    QByteArray m_pending;  // the start of a line that goes on in the next part
    bool m_stopped = false;
};

}  // namespace discbook
