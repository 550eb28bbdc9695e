/*
 * Cuts bytes that arrive in parts of any size into lines. Feed looks for each CR and passes the
 * line through deliver, straight from the part where it can and otherwise by way of m_pending,
 * which carries an unfinished line to the next call. Finish must follow the last Feed, or the
 * bytes after the last CR are lost.
 */
#include "TIndexLineSplitter.h"

#include <cstring>

namespace discbook {

TIndexLineSplitter::TIndexLineSplitter(std::function<bool(QByteArrayView line)> onLine) : m_onLine(std::move(onLine))
{
}

bool TIndexLineSplitter::deliver(QByteArrayView line)
{
    m_stopped = !m_onLine(line);
    return !m_stopped;
}

void TIndexLineSplitter::gather(const char* from, const char* to)
{
    for (const char* at = from; at < to; ++at)
        if (*at != '\n')
            m_pending += *at;
}

bool TIndexLineSplitter::Feed(const char* part, qint64 size)
{
    const char* at = part;
    const char* const end = part + size;
    while (!m_stopped && at < end) {
        // Most lines of a CR LF file begin with the LF of the line before.
        if (m_pending.isEmpty() && *at == '\n') {
            ++at;
            continue;
        }
        const auto* cr = static_cast<const char*>(std::memchr(at, '\r', size_t(end - at)));
        const char* lineEnd = cr ? cr : end;
        // With parts "ab\r\nc" and "d\r", "ab" is delivered in place, while "c" waits and goes out
        // as "cd".
        if (cr && m_pending.isEmpty() && !std::memchr(at, '\n', size_t(lineEnd - at))) {
            deliver(QByteArrayView(at, lineEnd - at));
        } else {
            gather(at, lineEnd);
            if (!cr)
                break;
            deliver(m_pending);
            m_pending.resize(0);
        }
        at = cr + 1;
    }
    return !m_stopped;
}

void TIndexLineSplitter::Finish()
{
    if (!m_stopped)
        deliver(m_pending);
    m_pending.clear();
}

}  // namespace discbook
