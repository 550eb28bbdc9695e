/*
 * Feeds the index checker small books with known mistakes and compares the places it reports. Each
 * test writes its index files, activates the book so that the process reads it, and then runs the
 * check on the program directory. Problems are compared as file and line in order, so their
 * sequence is part of what is tested, but their wording is not.
 */
#include <gtest/gtest.h>

#include "SearchBook.h"
#include "TIndexLint.h"

namespace discbook {
namespace {

using testing::SearchBook;
using testing::Where;

// "file:line" of every problem, in order.
QStringList places(const QList<RDiagnostic>& problems)
{
    QStringList out;
    for (const RDiagnostic& p : problems)
        out << QStringLiteral("%1:%2").arg(p.file).arg(p.line);
    return out;
}

TEST(IndexLint, WordIndexProblemsNameTheirFileAndLine)
{
    SearchBook book(Where::Disk);
    // Five keywords stand against six page lists below. That mismatch belongs to no single line
    // and is expected as index.idx:0.
    book.addText(QStringLiteral("keywords.idx"), QStringLiteral(
        "тормоз\r\n"
        "Тормоз\r\n"      // 2: the same under the fold
        " цепь\r\n"       // 3: outer blank
        "две  цепи\r\n"   // 4: double blank
        "колесо\r\n"));
    book.addText(QStringLiteral("index.idx"), QStringLiteral(
        "1\r\n"
        "2\r\n"
        "x:1\r\n"  // 3: not a number
        "1:9\r\n"  // 4: out of range
        "2\r\n"
        "1\r\n"));  // one line more than keywords.idx
    book.addText(QStringLiteral("files.idx"), QStringLiteral("a.htm#:#A\r\nb.htm\r\n"));  // 2: no title
    book.activate();
    EXPECT_EQ(places(TIndexLint::CheckWordIndex(book.programDirectory())),
              QStringList({"index.idx:0", "keywords.idx:2", "keywords.idx:3", "keywords.idx:4", "index.idx:3",
                           "index.idx:4", "files.idx:2"}));
}

TEST(IndexLint, ACleanIndexAndNoIndexSayNothing)
{
    SearchBook book(Where::Container);
    book.addText(QStringLiteral("keywords.idx"), QStringLiteral("тормоз\r\nцепь\r\n"));
    book.addText(QStringLiteral("index.idx"), QStringLiteral("1:2\r\n2\r\n"));
    book.addText(QStringLiteral("files.idx"), QStringLiteral("a.htm#:#A\r\nb.htm#:#B\r\n"));
    // The thesaurus target below must resolve to an existing page, and its #x part must not get in
    // the way.
    book.addText(QStringLiteral("tez/a.htm"), QStringLiteral("<p>a</p>"));
    book.addText(QStringLiteral("tezaurus.idx"), QStringLiteral("тормоз~tez\\a.htm#x\r\n"));
    book.activate();
    EXPECT_TRUE(TIndexLint::CheckWordIndex(book.programDirectory()).isEmpty());
    EXPECT_TRUE(TIndexLint::CheckThesaurus(book.programDirectory()).isEmpty());
    // Activating the second book switches the whole process over to it. Index files that do not
    // exist count as no problem.
    SearchBook none(Where::Disk);
    none.activate();
    EXPECT_TRUE(TIndexLint::CheckWordIndex(none.programDirectory()).isEmpty());
    EXPECT_TRUE(TIndexLint::CheckThesaurus(none.programDirectory()).isEmpty());
}

TEST(IndexLint, ThesaurusLinesThatNeverAnswer)
{
    SearchBook book(Where::Disk);
    book.addText(QStringLiteral("tez/a.htm"), QStringLiteral("<p>a</p>"));
    book.addText(QStringLiteral("tezaurus.idx"), QStringLiteral(
        "тормоз~tez\\a.htm\r\n"
        "без тильды\r\n"              // 2
        "цепь~\r\n"                    // 3: empty target
        "колесо~tez\\нет.htm#x\r\n"    // 4: does not resolve
        "тормозная жидкость~tez\\a.htm\r\n"));  // 5: shadowed by line 1
    book.activate();
    EXPECT_EQ(places(TIndexLint::CheckThesaurus(book.programDirectory())),
              QStringList({"tezaurus.idx:2", "tezaurus.idx:3", "tezaurus.idx:4", "tezaurus.idx:5"}));
}

}  // namespace
}  // namespace discbook
