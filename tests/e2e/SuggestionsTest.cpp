/*
 * Types into the keyword field and compares the list under it with what a loopback suggestion
 * service was told to answer. The fixture writes the engines, the service's address and two past
 * keywords to files, starts the program, and counts the answers as they are signalled. Tests serve
 * their answers first, then start, type, wait for a number of answers or for idleness, and read
 * the rows. The requests the server recorded show what was asked, and that nothing was asked in
 * private browsing or with the setting off.
 */
#include "E2eFixture.h"

#include "search/KeywordHistory.h"
#include "search/SuggestionRequests.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QLineEdit>

namespace {

// A row of the list under the keyword field, and whether it is a suggestion that names its engine, the
// first with a suggestion service.
struct Offered {
    QString text;
    bool suggestion = false;
    friend bool operator==(const Offered&, const Offered&) = default;
};

// Found by GoogleTest through the argument's type, so a failed comparison of rows prints their
// text and kind.
void PrintTo(const Offered& row, std::ostream* os) {
    *os << row.text.toStdString() << (row.suggestion ? " (suggestion)" : "");
}

// Category 1's ten loopback engines; the second has a suggestion service at /su/<text>, the first none.
class Suggestions : public EndToEnd {
protected:
    // The files are written before start(), since the program reads them as it starts. The empty
    // first line of the suggestion file leaves the first engine without a service; the second line
    // gives engine 2 its address, where %s becomes the typed text: "bj" is asked for as /su/bj.
    void startWithSuggestions(const QByteArray& settingFile = {}) {
        writeTenLoopbackEngines();
        TempWorkDir::write(searchCategories().front().suggestionFile(),
                           "\r\n" + server.origin() + "/su/%s\r\n");
        TempWorkDir::write(QStringLiteral("ls.qor"),
                           KeywordHistory::toFileBytes({QStringLiteral("bj old"), QStringLiteral("bk")}));
        // With no file written the setting starts switched on, which
        // NoneAreAskedWhilePrivateOrSwitchedOff relies on.
        if (!settingFile.isEmpty())
            TempWorkDir::write(QStringLiteral("jy.qor"), settingFile);
        start();
        window->activateWindow();
        field()->setFocus();
        requests = window->findChild<SuggestionRequests*>(QStringLiteral("suggestionRequests"));
        ASSERT_NE(requests, nullptr);
        QObject::connect(requests, &SuggestionRequests::answered, window, [this] { ++answers; });
    }
    // A held answer stays with the server until release() is called for its path, which keeps the
    // request open meanwhile.
    void serveWords(const QByteArray& path, const QByteArray& body,
                    const QByteArray& type = "application/json; charset=utf-8", bool held = false) {
        LoopbackServer::Response response{body, "Content-Type: " + type + "\r\n"};
        response.held = held;
        server.serve(path, response);
    }
    QLineEdit* field() const { return window->keywordField(); }
    QCompleter* completer() const { return field()->completer(); }
    // Reads the completer's filtered model, so the rows are those that match the typed text, in
    // the order shown. A hidden popup gives an empty list, whatever its model still holds. The
    // tooltip tells a suggestion from a past keyword.
    QList<Offered> offered() const {
        QList<Offered> rows;
        if (!completer()->popup()->isVisible())
            return rows;
        const QAbstractItemModel* model = completer()->completionModel();
        for (int row = 0; row < model->rowCount(); ++row)
            rows.append({model->index(row, 0).data().toString(),
                         model->index(row, 0).data(Qt::ToolTipRole) == QStringLiteral("引擎2的搜索建议")});
        return rows;
    }
    // The start and the searches reach the same server, so the service's requests are picked out
    // by their path.
    QList<QByteArray> suggestionTargets() const {
        QList<QByteArray> asked;
        for (const QByteArray& target : server.targets())
            if (target.startsWith("/su/"))
                asked.append(target);
        return asked;
    }
    // The count runs from startWithSuggestions() and is not reset between calls: a test waiting
    // for a second answer must pass 2.
    bool waitForAnswers(int count) {
        return runEventsUntil([&] { return answers >= count; }, LoadTimeoutMs);
    }
    // For tests in which no answer is to come, where there is no count to wait for.
    bool waitUntilIdle() {
        return runEventsUntil([&] { return !requests->isBusy(); }, LoadTimeoutMs);
    }

    // Null until startWithSuggestions() has found it, so waitUntilIdle() must not be called before
    // that.
    SuggestionRequests* requests = nullptr;
    int answers = 0;
};

// What typing "bj" offers without suggestions: the other past keyword, "bk", does not begin with
// it.
const QList<Offered> PastOnly{{QStringLiteral("bj old"), false}};

TEST_F(Suggestions, AppearUnderThePastKeywordsAfterThePauseAndAChosenOneIsSearched) {
    serveWords("/su/bj", "{\"q\":\"bj\",\"g\":[{\"q\":\"bj old\"},{\"q\":\"bj one\"},{\"q\":\"bj two\"}]}");
    startWithSuggestions();
    QTest::keyClicks(field(), QStringLiteral("bj"));
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(offered(), (QList<Offered>{{QStringLiteral("bj old"), false},
                                         {QStringLiteral("bj one"), true},
                                         {QStringLiteral("bj two"), true}}))
        << "a suggestion that repeats a past keyword shows once, as the past keyword";
    // The two keys come closer together than the pause, so a request for /su/b here would mean it
    // was not kept.
    EXPECT_EQ(suggestionTargets(), QList<QByteArray>{"/su/bj"}) << "asked before the pause";

    // The first Down reaches the past keyword, the second the first suggestion.
    QTest::keyClick(completer()->popup(), Qt::Key_Down);
    QTest::keyClick(completer()->popup(), Qt::Key_Down);
    EXPECT_EQ(field()->text(), QStringLiteral("bj one"));
    QTest::keyClick(completer()->popup(), Qt::Key_Return);
    ASSERT_TRUE(
        runEventsUntil([this] { return server.targets().contains("/e1?q=bj%20one&x=1"); }, LoadTimeoutMs));
    // Choosing a row changes the field's text as typing does, yet must start no request of its
    // own.
    EXPECT_EQ(suggestionTargets(), QList<QByteArray>{"/su/bj"}) << "the chosen suggestion was asked about";
}

struct AnswerRow {
    const char* name;
    QByteArray body;
    QByteArray type;
    QList<Offered> rows;
};

// Names the row in messages, where GoogleTest would otherwise dump the object's bytes.
void PrintTo(const AnswerRow& row, std::ostream* os) {
    *os << row.name;
}

class SuggestionAnswers : public Suggestions, public ::testing::WithParamInterface<AnswerRow> {};

// An answer that cannot be used is signalled too: Garbage and Huge also wait for one, so their
// single past row is not just a list read too early.
TEST_P(SuggestionAnswers, ShowWhatTheServiceSaidOrNothing) {
    serveWords("/su/bj", GetParam().body, GetParam().type);
    startWithSuggestions();
    QTest::keyClicks(field(), QStringLiteral("bj"));
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(offered(), GetParam().rows);
}

// 北京 in UTF-8 and in GBK, after the typed "bj".
const QByteArray Utf8Word = "bj \xE5\x8C\x97\xE4\xBA\xAC";
const QByteArray GbkWord = "bj \xB1\xB1\xBE\xA9";
const QList<Offered> PastAndBeijing{{QStringLiteral("bj old"), false}, {QStringLiteral("bj 北京"), true}};

// Both GList and ResultListInGbk must give the same word, the latter by its declared charset. In
// WrongEncoding the GBK bytes are declared as UTF-8, where 0xB1 cannot begin a character, so the
// word is dropped. Huge is valid JSON padded with 204800 spaces, which leaves its size as the
// reason to refuse it.
INSTANTIATE_TEST_SUITE_P(
    Services, SuggestionAnswers,
    ::testing::Values(AnswerRow{"GList", "{\"g\":[{\"q\":\"" + Utf8Word + "\"}]}", "application/json",
                                PastAndBeijing},
                      AnswerRow{"ResultListInGbk", "{\"result\":[{\"word\":\"" + GbkWord + "\"}]}",
                                "text/javascript; charset=GBK", PastAndBeijing},
                      AnswerRow{"OpenSearch", "[\"bj\",[\"" + Utf8Word + "\"]]",
                                "application/x-suggestions+json", PastAndBeijing},
                      AnswerRow{"WrongEncoding", "[\"bj\",[\"" + GbkWord + "\"]]",
                                "application/json; charset=utf-8", PastOnly},
                      AnswerRow{"Garbage", "<html>\x01\xFF</html>", "text/html", PastOnly},
                      AnswerRow{"Huge", "[\"bj\",[\"bj one\"" + QByteArray(200 * 1024, ' ') + "]]",
                                "application/json", PastOnly}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Suggestions, ASlowAnswerGivesWayToTheTextTypedOn) {
    serveWords("/su/bj", "[\"bj\",[\"bj stale\"]]", "application/json", true);
    serveWords("/su/bjx", "[\"bjx\",[\"bjx fresh\"]]");
    startWithSuggestions();
    QTest::keyClicks(field(), QStringLiteral("bj"));
    // The first request must have reached the server before the "x" is typed. Otherwise both texts
    // could fall within one pause and /su/bj would never be asked for.
    ASSERT_TRUE(runEventsUntil([this] { return server.targets().contains("/su/bj"); }, LoadTimeoutMs));
    QTest::keyClicks(field(), QStringLiteral("x"));
    ASSERT_TRUE(waitForAnswers(1));
    server.release("/su/bj");
    EXPECT_EQ(offered(), (QList<Offered>{{QStringLiteral("bjx fresh"), true}}));
    EXPECT_EQ(suggestionTargets(), (QList<QByteArray>{"/su/bj", "/su/bjx"}));
}

TEST_F(Suggestions, NoneAreAskedWhilePrivateOrSwitchedOff) {
    serveWords("/su/bjk", "[\"bjk\",[\"bjk one\"]]");
    startWithSuggestions();
    window->action(QStringLiteral("privateBrowsing"))->trigger();
    QTest::keyClicks(field(), QStringLiteral("bj"));
    ASSERT_TRUE(waitUntilIdle());
    window->action(QStringLiteral("privateBrowsing"))->trigger();

    QAction* setting = window->action(QStringLiteral("searchSuggestions"));
    ASSERT_TRUE(setting->isChecked());
    setting->trigger();
    // The change is written at once, not when the program ends.
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("jy.qor")), "0\r\n");
    QTest::keyClicks(field(), QStringLiteral("k"));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(suggestionTargets().isEmpty());

    setting->trigger();
    EXPECT_EQ(TempWorkDir::read(QStringLiteral("jy.qor")), "1\r\n");
    // Taking the "k" away and typing it again gives the field a change to react to. Both keys fall
    // within one pause, so /su/bjk is asked for and /su/bj is not.
    QTest::keyClick(field(), Qt::Key_Backspace);
    QTest::keyClicks(field(), QStringLiteral("k"));
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(suggestionTargets(), QList<QByteArray>{"/su/bjk"});
}

TEST_F(Suggestions, TheSettingIsReadAtTheStart) {
    startWithSuggestions("0\r\n");
    EXPECT_FALSE(window->action(QStringLiteral("searchSuggestions"))->isChecked());
    QTest::keyClicks(field(), QStringLiteral("bj"));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_TRUE(suggestionTargets().isEmpty());
}

} // namespace
