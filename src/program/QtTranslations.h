#pragma once

#include <QTranslator>

#include <memory>
#include <vector>

// Qt's own Chinese texts, as Qt ships them, for what Qt draws itself: the standard buttons of the message,
// input, file and print dialogs, and the web pages' context menus. Installed into the application while the
// object lives.
class QtChineseTexts final {
public:
    QtChineseTexts();
    ~QtChineseTexts();
    QtChineseTexts(const QtChineseTexts&) = delete;
    QtChineseTexts& operator=(const QtChineseTexts&) = delete;

    // False when Qt's translations are not installed; Qt's texts then stay English.
    bool loaded() const { return !m_translators.empty(); }

private:
    std::vector<std::unique_ptr<QTranslator>> m_translators;
};
