#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

#include "TTreeFile.h"

namespace discbook {

class TComprStream;

// Reads a contents tree's description file a part at a time, so that a tree of a hundred
// thousand items can be built between other work. The items are those TTreeFile::read
// gives, in the same order. Qt Core only.
class TTreeFileReader {
public:
    // Opens the book file (container first, then disk). A missing or unreadable file gives
    // no items and is reported to TDiagnostics.
    explicit TTreeFileReader(const QByteArray& dosPath);
    ~TTreeFileReader();
    TTreeFileReader(const TTreeFileReader&) = delete;
    TTreeFileReader& operator=(const TTreeFileReader&) = delete;

    bool atEnd() const;
    // Reads up to lineCount more lines of the file.
    void readSome(int lineCount);
    // The items of the lines read so far.
    const QList<RTreeItem>& items() const { return m_items; }

private:
    std::unique_ptr<TComprStream> m_stream;
    QString m_label;
    QList<RTreeItem> m_items;
    int m_lineIndex = 0;
};

}  // namespace discbook
