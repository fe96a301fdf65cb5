/*
 * Each row of a table records and forgets closings on a fresh ClosedPages, then reopens everything
 * that is left and compares the captions it gets back with the expected order. The rows run
 * through one parameterized test, so a new rule needs only a new row. Together they pin the
 * newest-first order, the limit of twenty closings and what forgetPrivate removes.
 */
#include "pages/model/ClosedPages.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

ClosedPage page(const char* name, bool isPrivate = false) {
    return {
        QByteArray(name), QStringLiteral("http://%1.test/").arg(QLatin1String(name)), {}, false, isPrivate};
}

QList<ClosedPage> pages(std::initializer_list<const char*> names) {
    QList<ClosedPage> result;
    for (const char* name : names)
        result.append(page(name));
    return result;
}

// The closings reopening takes back, newest first, each as its pages' captions in order.
QList<QByteArrayList> reopenOrder(ClosedPages closed) {
    // The parameter is a copy because takeNewest removes what it returns, so the caller's object
    // keeps its closings.
    QList<QByteArrayList> order;
    // An empty list means that nothing is left, so a stored empty closing would end the loop early
    // and hide the older ones. That is how the row that records {} after "a" would notice one: its
    // order would come out empty.
    for (QList<ClosedPage> closing = closed.takeNewest(); !closing.isEmpty(); closing = closed.takeNewest()) {
        QByteArrayList captions;
        for (const ClosedPage& p : closing)
            captions.append(p.caption);
        order.append(captions);
    }
    return order;
}

struct ReopenCase {
    const char* name;
    std::function<void(ClosedPages&)> closings;
    QList<QByteArrayList> order;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReopenCase.
void PrintTo(const ReopenCase& row, std::ostream* os) {
    *os << row.name;
}

class ReopenOrder : public ::testing::TestWithParam<ReopenCase> {};

TEST_P(ReopenOrder, NewestClosingFirstWithItsPagesInTheirOrder) {
    ClosedPages closed;
    GetParam().closings(closed);
    EXPECT_EQ(reopenOrder(closed), GetParam().order);
}

const ReopenCase reopenCases[] = {
    {"NothingClosed", [](ClosedPages&) {}, {}},
    {"SingleClosesNewestFirst",
     [](ClosedPages& c) {
         c.record(pages({"a"}));
         c.record(pages({"b"}));
         c.record(pages({"c"}));
     },
     {{"c"}, {"b"}, {"a"}}},
    {"CloseAllIsOneClosingInPageOrder",
     [](ClosedPages& c) {
         c.record(pages({"a"}));
         c.record(pages({"t1", "t2", "t3", "t4"}));
     },
     {{"t1", "t2", "t3", "t4"}, {"a"}}},
    {"SearchReplacementsEachOneClosing",
     [](ClosedPages& c) {
         c.record(pages({"first1", "first2"}));
         c.record(pages({"second1", "second2", "second3"}));
         c.record(pages({"x"}));
     },
     {{"x"}, {"second1", "second2", "second3"}, {"first1", "first2"}}},
    {"AnEmptyClosingIsNone",
     [](ClosedPages& c) {
         c.record(pages({"a"}));
         c.record({});
     },
     {{"a"}}},
    {"OnlyTheLastTwentyClosingsAreKept",
     [](ClosedPages& c) {
         // Two closings more than the limit: 1 and 2 drop out, and 22 down to 3 remain, twenty in
         // all.
         for (int i = 1; i <= 22; ++i)
             c.record({page(QByteArray::number(i).constData())});
     },
     [] {
         QList<QByteArrayList> order;
         for (int i = 22; i >= 3; --i)
             order.append({QByteArray::number(i)});
         return order;
     }()},
    {"PrivatePagesGoWhenPrivateBrowsingEnds",
     [](ClosedPages& c) {
         c.record(pages({"before"}));
         c.record({page("p1", true), page("p2", true)});
         c.record({page("p3", true)});
         c.forgetPrivate();
         c.record(pages({"after"}));
     },
     {{"after"}, {"before"}}},
    {"AClosingKeepsItsOtherPagesWhenItsPrivateOnesGo",
     [](ClosedPages& c) {
         c.record({page("n1"), page("p1", true), page("n2")});
         c.forgetPrivate();
     },
     {{"n1", "n2"}}},
    {"PrivatePagesStayWhilePrivateBrowsingLasts",
     [](ClosedPages& c) {
         c.record({page("p1", true)});
         c.record(pages({"n"}));
     },
     {{"n"}, {"p1"}}},
    {"ForgettingFreesRoomUnderTheLimit",
     [](ClosedPages& c) {
         c.record(pages({"oldest"}));
         // With "oldest" these make twenty closings, the full limit. If the forgotten ones still
         // took up room, "newest" would be the twenty-first and push "oldest" out.
         for (int i = 0; i < 19; ++i)
             c.record({page("p", true)});
         c.forgetPrivate();
         c.record(pages({"newest"}));
     },
     {{"newest"}, {"oldest"}}},
};

INSTANTIATE_TEST_SUITE_P(ClosedPages, ReopenOrder, ::testing::ValuesIn(reopenCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
