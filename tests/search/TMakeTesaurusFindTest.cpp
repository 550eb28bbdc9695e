/*
 * Checks the thesaurus look-up, which goes through tezaurus.idx from the top and answers with the
 * target of the first key contained in the query, ignoring case. The fixture's write() stores the
 * index, activates the book and points the look-up at it, and ask() then returns the status with
 * the target. The tests run over a book on disk and over one packed in a container.
 */
#include <gtest/gtest.h>

#include "SearchBook.h"
#include "TMakeTesaurusFind.h"

namespace discbook {
namespace {

using testing::SearchBook;
using testing::Where;

class LookupThesaurus : public ::testing::TestWithParam<Where> {
protected:
    LookupThesaurus() : book(GetParam()) {}

    // The index goes in before activate(), which packs it in container mode. A second call
    // replaces the earlier index.
    void write(const QString& index)
    {
        book.addText(QStringLiteral("tezaurus.idx"), index);
        book.activate();
        lookup.SetIndexDir(book.programDirectory());
    }
    // The status and the target (UTF-8) for a query.
    std::pair<TThesaurusStatus, QString> ask(const QString& query) const
    {
        // The stale content proves that the target is emptied when nothing is found.
        QByteArray target = "stale";
        const TThesaurusStatus status = lookup.LookupThesaurus(TCodePage::fromUnicode(query), target);
        return {status, TCodePage::toUnicode(target)};
    }

    SearchBook book;
    TMakeTesaurusFind lookup;
};

TEST_P(LookupThesaurus, FirstKeyInsideTheQueryWins)
{
    // The first line has no tilde and is passed over. The blanks around the second line's key and
    // target are trimmed.
    write(QStringLiteral(
        "строка без разделителя\r\n"
        "тормоз ~  tez\\brakes.htm#top  \r\n"
        "тормозная колодка~tez\\pads.htm\r\n"
        "ЦЕПЬ~tez\\chain.htm\r\n"
        "пустая цель~   \r\n"));
    struct Case {
        const char* query;
        TThesaurusStatus status;
        const char* target;
    };
    // The key must occur in the query letter for letter apart from case: "цепь велосипеда"
    // contains "цепь", but "натяжение цепи" does not.
    const Case cases[] = {
        {"", TThesaurusStatus::Found, "tez\\brakes.htm#top"},  // the first line that splits
        {"ТОРМОЗНАЯ КОЛОДКА", TThesaurusStatus::Found, "tez\\brakes.htm#top"},  // shadowed by "тормоз"
        {"натяжение цепи", TThesaurusStatus::Nothing, ""},
        {"цепь велосипеда", TThesaurusStatus::Found, "tez\\chain.htm"},
        {"пустая цель", TThesaurusStatus::Nothing, ""},  // an empty target opens nothing
        {"разделителя", TThesaurusStatus::Nothing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const auto [status, target] = ask(QString::fromUtf8(c.query));
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(target, QString::fromUtf8(c.target));
    }
}

TEST_P(LookupThesaurus, NoIndexSaysNothingAndAFinalLineEndMatchesNothing)
{
    // Activated with no tezaurus.idx written, which is the state that gives NoIndex.
    book.activate();
    lookup.SetIndexDir(book.programDirectory());
    EXPECT_EQ(ask(QString()).first, TThesaurusStatus::NoIndex);
    EXPECT_TRUE(TMakeTesaurusFind::MessageFor(TThesaurusStatus::NoIndex).isEmpty());
    // The line end leaves an empty last line. An empty key would be contained in every query, so
    // "zzz" must still find nothing.
    write(QStringLiteral("a~b\r\n"));
    EXPECT_EQ(ask(QStringLiteral("zzz")).first, TThesaurusStatus::Nothing);
}

INSTANTIATE_TEST_SUITE_P(Both, LookupThesaurus, ::testing::Values(Where::Disk, Where::Container),
                         [](const auto& info) { return std::string(testing::whereName(info.param)); });

}  // namespace
}  // namespace discbook
