#pragma once
#include <QByteArray>
#include <QString>
#include <memory>

namespace discbook {

// The folder of an archive's listing in the reader's private temporary folder. It is
// held (a shared lock on the folder) for as long as a reader uses it, so a reader that
// starts, or one that ends, never removes a listing another running reader still shows.
class TListingFolder {
public:
    ~TListingFolder();
    TListingFolder(const TListingFolder&) = delete;
    TListingFolder& operator=(const TListingFolder&) = delete;

    // "as_" and the archive's resolved native path with its last "/" or "." and then every
    // "/", "\" and ":" made "_"; a long path, or one with characters the book's code page
    // lacks, is shortened and made unique by a hash of the whole path.
    static QString FolderName(const QString& resolvedArchivePath);

    // The folder name below tempFolder, created when missing and held; null (error set)
    // when it cannot be made or opened.
    static std::unique_ptr<TListingFolder> Acquire(const QString& tempFolder, const QString& name, QString* error);

    // Removes every "as_" folder below tempFolder that no running reader holds: the files
    // at any depth, then the folders, deepest first (a folder that stays not empty stays).
    // Returns how many listing folders went.
    static int RemoveOldListings(const QString& tempFolder);

    QString NativePath() const { return m_path; }
    QString Name() const { return m_name; }
    // Whether the folder holds a file of that name.
    bool HasFile(const QString& name) const;
    // Writes a page in one step: a reader of the folder sees the old page or the new one.
    bool WritePage(const QString& name, const QByteArray& bytes, QString* error) const;
    // Lets the folder go, removing it first when no other reader holds it.
    void Release();

    // How deep RemoveOldListings goes into a listing (archive paths are not deeper).
    static constexpr int kMaxDepth = 256;

private:
    TListingFolder(QString path, QString name, int handle) : m_path(std::move(path)), m_name(std::move(name)), m_handle(handle) {}

    QString m_path;
    QString m_name;
    int m_handle = -1;
};

}  // namespace discbook
