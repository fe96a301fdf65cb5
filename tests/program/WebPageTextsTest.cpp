// What the pages say to sites and to the user in their own boxes, on the real engine against the loopback
// server: the languages asked for, and the script boxes' captions.

#include "LoopbackServer.h"

#include "pages/browser/WebEngineBrowser.h"
#include "pages/browser/WebProfiles.h"
#include "pages/model/AcceptLanguage.h"
#include "program/QtTranslations.h"
#include "support/QtPrinting.h"
#include "support/RunEvents.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Members are built from top to bottom and destroyed in reverse, so browser goes first, while the
// profiles that its callback reads still exist.
class WebPageTexts : public ::testing::Test {
protected:
    LoopbackServer server;
    WebProfiles profiles;
    WebEngineBrowser browser{[this] { return profiles.persistent(); }};

    void SetUp() override {
        ASSERT_TRUE(server.listen());
        browser.resize(800, 600);
        browser.show();
    }

    // The value of a head field of the request for the path.
    std::optional<QByteArray> headField(const QByteArray& path, const QByteArray& field) const {
        for (const QByteArray& head : server.requestHeads()) {
            // The space after the path ends the match, so "/page" does not also find a request for
            // "/page2".
            if (!head.startsWith(QByteArray("GET " + path + " ")))
                continue;
            // Field names are compared in lower case, since HTTP ignores their case, while the
            // value keeps its own. For "Accept-Language" mid(16) skips the name and its colon, and
            // trimmed() drops the leading space and the "\r" that splitting at "\n" leaves behind.
            for (const QByteArray& line : head.split('\n'))
                if (line.toLower().startsWith(QByteArray(field.toLower() + ':')))
                    return line.mid(field.size() + 1).trimmed();
        }
        return std::nullopt;
    }
};

TEST_F(WebPageTexts, PagesAskForChineseFirstThenTheUsersLanguages) {
    browser.navigate(server.url("/page"));
    // navigate() only starts the load, so the events must run until the request has reached the
    // server. The assertion also guards the dereference on the next line.
    ASSERT_TRUE(runEventsUntil([this] { return headField("/page", "Accept-Language").has_value(); }));
    const QByteArray asked = *headField("/page", "Accept-Language");
    EXPECT_TRUE(asked.startsWith("zh-CN,zh;q=0.9")) << asked.toStdString();
    EXPECT_EQ(QString::fromLatin1(asked), acceptLanguageFor(QLocale::system().uiLanguages()));
}

// The box a page's script opened: its caption, text and buttons. The box is closed again.
struct SeenBox {
    QString caption;
    QString text;
    QStringList buttons;
    Qt::TextFormat format = Qt::AutoText;
};

class ScriptBoxes : public WebPageTexts {
protected:
    const QtChineseTexts texts;

    std::optional<SeenBox> boxOpenedBy(const QString& address) {
        std::optional<SeenBox> seen;
        QTimer poll;
        // The box opens some time after navigate() has returned, so a timer looks for it every 10
        // ms.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopped before the box is closed, so that no later tick replaces what was seen.
            poll.stop();
            seen = SeenBox{box->windowTitle(), box->text(), {}, box->textFormat()};
            for (const QAbstractButton* button : box->buttons())
                seen->buttons.append(button->text());
            box->accept();
        });
        poll.start(10);
        browser.navigate(address);
        // The result is not checked here: if no box came, seen is still empty and the caller's
        // assertion tells it.
        runEventsUntil([&] { return seen.has_value(); });
        return seen;
    }
};

TEST_F(ScriptBoxes, AnAlertSpeaksChineseNamesTheSiteAndShowsThePagesTextAsItIs) {
    ASSERT_TRUE(texts.loaded());
    server.serve("/alert", {"<html><body><script>alert('<b>注意</b> & more')</script></body></html>"});
    const std::optional<SeenBox> seen = boxOpenedBy(server.url("/alert"));
    ASSERT_TRUE(seen) << "no box came up";
    // The caption holds the root of the site, not the path "/alert" of the page.
    EXPECT_EQ(seen->caption, QStringLiteral("网页消息 - ") + server.url("/"));
    EXPECT_EQ(seen->text, QStringLiteral("<b>注意</b> & more"));
    EXPECT_EQ(seen->format, Qt::PlainText);
    EXPECT_EQ(seen->buttons, QStringList{QStringLiteral("确定")});
}

TEST_F(ScriptBoxes, AnAlertOfAPageWithoutASiteNamesNone) {
    // A data: address has no host, so the caption ends before the " - " that would lead to one.
    const std::optional<SeenBox> seen =
        boxOpenedBy(QStringLiteral("data:text/html,<script>alert('x')</script>"));
    ASSERT_TRUE(seen) << "no box came up";
    EXPECT_EQ(seen->caption, QStringLiteral("网页消息"));
}

} // namespace
