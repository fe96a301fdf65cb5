#pragma once

#include "core/Dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>

// Boxes that answer from a script and record what was shown, one line per box:
// "information <text>", "confirm <caption>|<text>", "input <caption>|<prompt>", "error <message>",
// "save <caption>|<suggested path>".
class ScriptedDialogs final : public Dialogs {
public:
    QStringList shown;
    std::deque<bool> confirmAnswers;  // OK when the script runs dry
    std::deque<QString> inputAnswers; // the default text when the script runs dry
    std::deque<QString> saveAnswers;  // cancelled when the script runs dry
    // Runs while each box is up: what the desktop does meanwhile (another window activated, say).
    std::function<void()> whileShown;

    void information(const QString& text) override {
        shown.append(QStringLiteral("information ") + text);
        meanwhile();
    }
    bool confirm(const QString& text, const QString& caption) override {
        shown.append(QStringLiteral("confirm ") + caption + QLatin1Char('|') + text);
        meanwhile();
        if (confirmAnswers.empty())
            return true;
        const bool answer = confirmAnswers.front();
        confirmAnswers.pop_front();
        return answer;
    }
    QString input(const QString& caption, const QString& prompt, const QString& defaultText) override {
        shown.append(QStringLiteral("input ") + caption + QLatin1Char('|') + prompt);
        meanwhile();
        if (inputAnswers.empty())
            return defaultText;
        const QString answer = inputAnswers.front();
        inputAnswers.pop_front();
        return answer;
    }
    void error(const QString& message) override {
        shown.append(QStringLiteral("error ") + message);
        meanwhile();
    }
    QString saveFileName(const QString& caption, const QString& suggested, const QString&) override {
        shown.append(QStringLiteral("save ") + caption + QLatin1Char('|') + suggested);
        meanwhile();
        if (saveAnswers.empty())
            return {};
        const QString answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }

private:
    void meanwhile() const {
        if (whileShown)
            whileShown();
    }
};
