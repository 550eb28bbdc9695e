#pragma once
#include <QByteArray>
#include <QList>

namespace discbook {

// The pages a search found: two parallel lists, owned by the caller. Files are as the
// index stores them until the caller turns them into full paths.
struct RFoundPages {
    QList<QByteArray> Files;
    QList<QByteArray> Titles;  // same index as Files

    void clear()
    {
        Files.clear();
        Titles.clear();
    }
    bool isEmpty() const { return Files.isEmpty(); }
    int size() const { return int(Files.size()); }
};

}  // namespace discbook
