#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

class QLockFile;

namespace discbook {

// One skinned window per book title: a lock file in the per-user runtime folder named from
// a hash of the title. A lock left by a dead process is taken over.
class TInstanceLock {
public:
    TInstanceLock();
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // True when this process now holds the title's lock; false when another live process
    // does. An empty title gives no protection (always true).
    bool acquire(const QByteArray& bookTitle);
    void release();

    // The per-user runtime folder ($XDG_RUNTIME_DIR, else a private folder), created 0700.
    static QString runtimeFolder();

private:
    std::unique_ptr<QLockFile> m_lock;
};

}  // namespace discbook
