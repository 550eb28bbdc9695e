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
    // does. An empty title gives no protection (always true), and neither does a lock that
    // cannot be made at all (no private folder): the reader still gets a window.
    bool acquire(const QByteArray& bookTitle);
    // Gives the lock up (also done when the object goes).
    void release();
    // True while this object holds a lock.
    bool isHeld() const;

    // The per-user runtime folder ($XDG_RUNTIME_DIR/discbook, else a folder under the
    // temporary location named by the user id), created 0700; empty when no private folder
    // can be had (one of that name belongs to someone else).
    static QString runtimeFolder();
    // The lock file that stands for a title (a SHA-1 of its bytes, so any title is a safe name).
    static QString lockPathFor(const QByteArray& bookTitle);

private:
    std::unique_ptr<QLockFile> m_lock;
};

}  // namespace discbook
