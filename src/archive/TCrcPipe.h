#pragma once
#include <QtGlobal>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

namespace discbook {

// The CRC-32 of a stream of blocks. For a large file the sum of each block is taken on a
// helper thread while the caller writes that block, so checking costs no time of its own;
// a small file is summed in line. A block handed over must stay valid until Wait returns.
class TCrcPipe {
public:
    explicit TCrcPipe(bool threaded);
    ~TCrcPipe();
    TCrcPipe(const TCrcPipe&) = delete;
    TCrcPipe& operator=(const TCrcPipe&) = delete;

    // Starts summing a block (waits for the one before first).
    void Add(const void* data, size_t size);
    // Waits until every block handed over is summed.
    void Wait();
    // The CRC-32 of every block so far.
    quint32 Value();

    // Files from this size on are summed on the helper thread.
    static constexpr qint64 kThreadedSize = 4 << 20;

private:
    void Run();

    unsigned long m_crc;
    bool m_threaded;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const void* m_data = nullptr;
    size_t m_size = 0;
    bool m_pending = false;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace discbook
