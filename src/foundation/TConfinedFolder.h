#pragma once
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace discbook {

// How the bytes of a file reach the disk: the write(2) call by default. A folder hands
// its call to the folders and files made through it, so the whole tree written from one
// root fails alike when a full disk is played.
using TWriteCall = std::function<long(int handle, const char* data, long size)>;

class TConfinedFile;

// A folder on disk that files are written into without ever leaving it: children are
// reached by single names relative to an open folder handle, never by path, and symbolic
// links met on the way are refused rather than followed. Unpacking a container or an
// archive that may have been made by anyone goes through it.
class TConfinedFolder {
public:
    TConfinedFolder() = default;
    ~TConfinedFolder();
    TConfinedFolder(TConfinedFolder&& other) noexcept;
    TConfinedFolder& operator=(TConfinedFolder&& other) noexcept;
    TConfinedFolder(const TConfinedFolder&) = delete;
    TConfinedFolder& operator=(const TConfinedFolder&) = delete;

    // The folder at a native path, created with its parents when missing. Invalid (and
    // error set) when it cannot be created or opened.
    static TConfinedFolder openRoot(const QString& nativePath, QString* error);

    bool isValid() const { return m_handle >= 0; }

    // The child folder name, created when missing. Invalid when the name is unsafe or is
    // taken by anything but a real folder (a symbolic link included).
    TConfinedFolder child(const QString& name, QString* error) const;
    // Creates the regular file name with bytes, replacing whatever held the name (a link
    // is replaced, never followed). False when the name is unsafe, is a folder, or the
    // write fails; a failed write leaves the name as it was.
    bool writeFile(const QString& name, const QByteArray& bytes, QString* error) const;
    // A file that takes the name only when it is committed complete; until then it lives
    // under a hidden temporary name in this folder. Invalid when it cannot be created.
    TConfinedFile createFile(const QString& name, QString* error, int mode = 0666) const;

    // The call every file made through this folder writes with (see TWriteCall).
    void setWriteCall(TWriteCall call);

    // A single path component that stays inside its folder: not empty, not "." or "..",
    // and without "/", "\" or NUL.
    static bool isSafeName(const QString& name);

private:
    TConfinedFolder(int handle, std::shared_ptr<const TWriteCall> write) : m_handle(handle), m_write(std::move(write)) {}

    int m_handle = -1;
    std::shared_ptr<const TWriteCall> m_write;
};

// A file being written inside a TConfinedFolder. Dropped without commit (a write error,
// bad data), it is removed, so a half-written file never appears under its name.
class TConfinedFile {
public:
    TConfinedFile() = default;
    ~TConfinedFile();
    TConfinedFile(TConfinedFile&& other) noexcept;
    TConfinedFile& operator=(TConfinedFile&& other) noexcept;
    TConfinedFile(const TConfinedFile&) = delete;
    TConfinedFile& operator=(const TConfinedFile&) = delete;

    bool isValid() const { return m_handle >= 0; }
    // Appends bytes; false (error set) when they could not all be written.
    bool write(const char* data, qint64 size, QString* error);
    // Sets the modification time (seconds since the epoch) the file will keep.
    void setModificationTime(qint64 seconds);
    // Closes the file and gives it its name, replacing what held the name. False (and the
    // file removed) when either step fails.
    bool commit(QString* error);
    // Removes the unfinished file.
    void discard();

private:
    friend class TConfinedFolder;
    TConfinedFile(int folder, int handle, QByteArray temporaryName, QByteArray name,
                  std::shared_ptr<const TWriteCall> write);
    void reset();

    int m_folder = -1;  // a handle of its own on the folder, so the file may outlive it
    int m_handle = -1;
    QByteArray m_temporaryName;
    QByteArray m_name;
    std::shared_ptr<const TWriteCall> m_write;
};

}  // namespace discbook
