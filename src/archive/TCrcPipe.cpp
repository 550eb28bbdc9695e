/*
 * Keeps a running CRC-32, either in line or on one helper thread that takes a single block at a
 * time. Add and Run pass the block through m_pending under m_mutex: Add sets it, Run clears it
 * once the sum is stored, and both signal m_changed.
 */
#include "TCrcPipe.h"

#include <zlib.h>

namespace discbook {

TCrcPipe::TCrcPipe(bool threaded) : m_crc(crc32(0L, Z_NULL, 0)), m_threaded(threaded)
{
    if (m_threaded)
        m_thread = std::thread([this] { Run(); });
}

TCrcPipe::~TCrcPipe()
{
    if (!m_threaded)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    // Stopping takes precedence over a pending block in Run, so call Wait or Value first if the
    // sum matters.
    m_changed.notify_all();
    m_thread.join();
}

void TCrcPipe::Add(const void* data, size_t size)
{
    if (!m_threaded) {
        m_crc = crc32_z(m_crc, static_cast<const Bytef*>(data), size);
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending; });
    m_data = data;
    m_size = size;
    m_pending = true;
    lock.unlock();
    m_changed.notify_all();
}

void TCrcPipe::Wait()
{
    if (!m_threaded)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending; });
}

quint32 TCrcPipe::Value()
{
    Wait();
    std::lock_guard<std::mutex> lock(m_mutex);
    return quint32(m_crc);
}

void TCrcPipe::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_pending || m_stop; });
        if (m_stop)
            return;
        const void* data = m_data;
        const size_t size = m_size;
        unsigned long crc = m_crc;
        // The sum is taken without the lock, so Add can return and its caller can go on with the
        // block meanwhile. m_pending stays set, which keeps another Add from replacing the block.
        lock.unlock();
        crc = crc32_z(crc, static_cast<const Bytef*>(data), size);
        lock.lock();
        m_crc = crc;
        m_pending = false;
        m_changed.notify_all();
    }
}

}  // namespace discbook
