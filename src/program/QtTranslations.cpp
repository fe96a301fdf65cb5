/*
 * Loads Qt's Chinese catalogues from Qt's own translations folder and keeps them installed in the
 * application until the object is destroyed.
 */
#include "program/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

QtChineseTexts::QtChineseTexts() {
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The program speaks Chinese whatever the user's locale is, so Qt does too.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    for (const char* catalogue : {"qtbase", "qtwebengine"}) {
        auto translator = std::make_unique<QTranslator>();
        // A catalogue that fails to load or install is dropped here, so one success out of two is
        // enough for loaded().
        if (translator->load(chinese, QLatin1String(catalogue), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator.get()))
            m_translators.push_back(std::move(translator));
    }
}

QtChineseTexts::~QtChineseTexts() {
    for (const auto& translator : m_translators)
        QCoreApplication::removeTranslator(translator.get());
}
