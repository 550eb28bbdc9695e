#pragma once
#include <QByteArray>
#include <QList>

namespace discbook {

// The book's own fonts: every *.ttf directly in the program directory, registered for this
// process at start and withdrawn at the end by the same object.
class TBookFonts {
public:
    TBookFonts() = default;
    ~TBookFonts();
    TBookFonts(const TBookFonts&) = delete;
    TBookFonts& operator=(const TBookFonts&) = delete;

    // Registers the fonts of a DOS folder; failures are skipped. Returns how many loaded.
    int registerFolder(const QByteArray& dosFolder);
    // Withdraws everything registered; errors are ignored.
    void withdrawAll();
    const QList<int>& fontIds() const { return m_ids; }

private:
    QList<int> m_ids;
};

}  // namespace discbook
