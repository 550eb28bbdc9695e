#pragma once
#include <QByteArray>
#include <QString>

namespace discbook {

// A folder on disk that files are written into without ever leaving it: children are
// reached by single names relative to an open folder handle, never by path, and symbolic
// links met on the way are refused rather than followed. Unpacking a container that may
// have been made by anyone goes through it.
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
    // Creates the regular file name with bytes, first removing whatever held the name (a
    // link is removed, never followed). False when the name is unsafe, is a folder, or
    // the write fails.
    bool writeFile(const QString& name, const QByteArray& bytes, QString* error) const;

    // A single path component that stays inside its folder: not empty, not "." or "..",
    // and without "/", "\" or NUL.
    static bool isSafeName(const QString& name);

private:
    explicit TConfinedFolder(int handle) : m_handle(handle) {}

    int m_handle = -1;
};

}  // namespace discbook
