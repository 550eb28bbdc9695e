// interface.dat: a damaged or hostile container is refused when it is opened, or every
// lookup, read and listing of it answers without reading out of bounds.
#include <QFile>

#include <sys/mman.h>
#include <unistd.h>

#include "FuzzSupport.h"
#include "foundation/TComprStream.h"
#include "foundation/TPackedContainer.h"

using namespace discbook;

namespace {

// The input as a file, without touching the disk.
class TMemoryFile {
public:
    TMemoryFile() : m_fd(::memfd_create("container", MFD_CLOEXEC)) {}
    ~TMemoryFile() { ::close(m_fd); }
    QString fill(const uint8_t* data, size_t size) const
    {
        fuzz::check(::ftruncate(m_fd, 0) == 0 && ::pwrite(m_fd, data, size, 0) == ssize_t(size), "the input is written");
        return QStringLiteral("/proc/self/fd/%1").arg(m_fd);
    }

private:
    int m_fd;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const TMemoryFile file;
    TPackedContainer container;
    try {
        if (!container.open(file.fill(data, size)))
            return 0;
    } catch (const EContainerError&) {
        return 0;
    }
    container.setBase("D:\\");
    const QList<QByteArray> paths = container.listFiles();
    for (const QByteArray& path : paths) {
        const int index = container.findFile(path);
        if (index < 0)
            continue;  // an entry after another of the same name is never found
        fuzz::check(index < container.entryCount() && container.entry(index).kind == 1, "a path finds a file");
        TComprStream stream;
        try {
            container.readEntry(index, stream);
            fuzz::check(stream.position() == 0 && stream.size() <= container.entry(index).unpackedSize,
                        "an entry reads within its size");
        } catch (const EFOpenError&) {
            // a damaged entry fails alone
        }
    }
    for (int i = 0; i < container.entryCount(); ++i) {
        TComprStream stream;
        try {
            container.readEntry(i, stream);
        } catch (const EFOpenError&) {
        }
    }
    for (const char* probe : {"", "\\", "D:\\RUN\\STRUCT.TXT", "RUN\\\\X", "A\\B\\C\\D"})
        container.findFile(probe);
    return 0;
}
