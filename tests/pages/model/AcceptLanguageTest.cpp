/*
 * Checks the Accept-Language header built from a list of the user's languages. One parameterised
 * test runs over a table and compares the whole header text, so order, weights and separators all
 * count. Each expected header opens with zh-CN and zh, whatever the user's list holds.
 */
#include "pages/model/AcceptLanguage.h"

#include "support/QtPrinting.h"

#include <gtest/gtest.h>

namespace {

struct LanguageCase {
    const char* name;
    QStringList userLanguages;
    QString header;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in place of its
// members.
void PrintTo(const LanguageCase& row, std::ostream* os) {
    *os << row.name;
}

// In the de_DE, fr-FR, de row, de_DE becomes de-DE at 0.8 and brings its base de at 0.7; fr-FR and
// fr follow at 0.6 and 0.5, and the user's own de adds nothing. Weights fall to 0.1 at hh and stay
// there for ii and jj, since a weight of 0 would mean not acceptable.
const LanguageCase languageCases[] = {
    {"English", {QStringLiteral("en-US")}, QStringLiteral("zh-CN,zh;q=0.9,en-US;q=0.8,en;q=0.7")},
    {"NoLocale", {QStringLiteral("C")}, QStringLiteral("zh-CN,zh;q=0.9")},
    {"NoLanguagesAtAll", {}, QStringLiteral("zh-CN,zh;q=0.9")},
    {"ChineseAlready", {QStringLiteral("zh-CN"), QStringLiteral("zh")}, QStringLiteral("zh-CN,zh;q=0.9")},
    {"TaiwanChineseKeepsItsPlaceAfterMainlandChinese",
     {QStringLiteral("zh-TW"), QStringLiteral("en")},
     QStringLiteral("zh-CN,zh;q=0.9,zh-TW;q=0.8,en;q=0.7")},
    {"SeveralInTheUsersOrder",
     {QStringLiteral("de_DE"), QStringLiteral("fr-FR"), QStringLiteral("de")},
     QStringLiteral("zh-CN,zh;q=0.9,de-DE;q=0.8,de;q=0.7,fr-FR;q=0.6,fr;q=0.5")},
    {"CaseDoesNotMakeANewLanguage",
     {QStringLiteral("ZH-cn"), QStringLiteral("en-us")},
     QStringLiteral("zh-CN,zh;q=0.9,en-us;q=0.8,en;q=0.7")},
    {"WeightsStopAtOneTenth",
     {QStringLiteral("aa"), QStringLiteral("bb"), QStringLiteral("cc"), QStringLiteral("dd"),
      QStringLiteral("ee"), QStringLiteral("ff"), QStringLiteral("gg"), QStringLiteral("hh"),
      QStringLiteral("ii"), QStringLiteral("jj")},
     QStringLiteral("zh-CN,zh;q=0.9,aa;q=0.8,bb;q=0.7,cc;q=0.6,dd;q=0.5,ee;q=0.4,ff;q=0.3,gg;q=0.2,hh;q=0.1,"
                    "ii;q=0.1,jj;q=0.1")},
    // A header field cannot carry a line end or a comma inside one tag.
    {"MalformedNamesAreLeftOut",
     {QStringLiteral("en\r\nX-Evil: 1"), QStringLiteral("fr,de"), QStringLiteral("ja")},
     QStringLiteral("zh-CN,zh;q=0.9,ja;q=0.8")},
};

class AcceptLanguage : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(AcceptLanguage, ChineseFirstThenTheUsersOwn) {
    EXPECT_EQ(acceptLanguageFor(GetParam().userLanguages), GetParam().header);
}

INSTANTIATE_TEST_SUITE_P(Languages, AcceptLanguage, ::testing::ValuesIn(languageCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
