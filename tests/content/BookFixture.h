#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace discbook::test {

// Where the fixture book is read from: the packed container (with an empty disc, so
// nothing can come from the disk) or the disk folder itself.
enum class BookSource { Container, Disk };

// Makes the fixture book (tests/content/fixtures/book, holding RUN) readable as drive D:.
class BookFixture {
public:
    explicit BookFixture(BookSource source);
    ~BookFixture();
    BookFixture(const BookFixture&) = delete;
    BookFixture& operator=(const BookFixture&) = delete;

    static QString fixtureFolder();
    // "D:\RUN\" followed by the relative path, backslashed.
    static QByteArray path(const char* relative);

private:
    std::unique_ptr<QTemporaryDir> m_temp;
};

const char* sourceName(BookSource source);

}  // namespace discbook::test
