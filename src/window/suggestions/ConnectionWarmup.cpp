/*
 * Opens connections to the search engines of the active category while a search seems near. Typing
 * or focusing the keyword field warms them and starts a timer that repeats this a limited number
 * of times; choosing a category warms them once. The timer stops when the field loses focus, is
 * found empty, or Enter is pressed. The user's switch is kept in m_on, which is tested before any
 * warming.
 */
#include "window/suggestions/ConnectionWarmup.h"

#include "core/Failure.h"
#include "core/LineBuffer.h"
#include "core/OnOffSetting.h"
#include "pages/browser/WebConnectionWarmer.h"
#include "pages/browser/WebProfiles.h"
#include "search/CategoryTabs.h"
#include "search/EngineCatalogue.h"
#include "search/SearchCategories.h"
#include "search/SearchedOrigins.h"
#include "window/WindowHost.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

ConnectionWarmup::ConnectionWarmup(WindowHost& host, const SearchFields& fields, WebProfiles& profiles)
    : QObject(&host.frame()), m_fields(fields), m_profiles(profiles),
      m_on(readOnOffSetting(WarmupSettingFile)), m_warmer(new WebConnectionWarmer(this)) {
    setObjectName(QStringLiteral("connectionWarmup"));
    // The warmer has to let go of a profile before it is discarded, or it would hold on to one
    // that is gone.
    profiles.beforeDiscarding(this, [this](QWebEngineProfile* profile) { m_warmer->forget(profile); });
    QLineEdit* field = m_fields.keyword;
    // textEdited is emitted for the user's own edits and not for setText, so text put in by the
    // program does not count as typing.
    connect(field, &QLineEdit::textEdited, this, &ConnectionWarmup::typed);
    // Once searched, the text left in the field is no sign of another search to come.
    connect(field, &QLineEdit::returnPressed, &m_renewal, &QTimer::stop);
    field->installEventFilter(this);
    connect(m_fields.categories, &CategoryTabs::categorySelectedByUser, this,
            &ConnectionWarmup::aboutToSearch);
    m_renewal.setInterval(WebConnectionWarmer::RenewMs);
    // Typing warms at once and sets the count to 4. The timeouts take it to 3, 2, 1 and 0, and the
    // last one stops the timer but still warms, which makes five warmings in all. The count is
    // then 0, so warmIfAboutToSearch does not start the timer again.
    connect(&m_renewal, &QTimer::timeout, this, [this] {
        if (--m_renewalsLeft <= 0)
            m_renewal.stop();
        warmIfAboutToSearch();
    });

    m_item = host.addCommand(QStringLiteral("warmConnections"), QStringLiteral("提前连接搜索引擎"), {},
                             [this] { switchWarmup(m_item->isChecked()); });
    m_item->setCheckable(true);
    m_item->setChecked(m_on);
    m_item->setToolTip(
        QStringLiteral("输入关键词、选择分类或在桌面的搜索框中输入时，提前与本类勾选的搜索引擎建立连接，"
                       "按下搜索时结果来得更快；只向各引擎请求它的网站图标（/favicon.ico，带该网站的 "
                       "Cookie），不发送关键词"));
    m_item->setStatusTip(m_item->toolTip());
    host.placeInMenu(WindowMenu::Settings, m_item, host.command(WindowCommand::ClearKeywordHistory));
}

// Coming back to the field counts as typing and refills the renewals. The filter just watches: the
// events still reach the field.
bool ConnectionWarmup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        typed();
    else if (event->type() == QEvent::FocusOut)
        m_renewal.stop();
    return QObject::eventFilter(watched, event);
}

void ConnectionWarmup::aboutToSearch() {
    if (m_on)
        warmCategory();
}

void ConnectionWarmup::typed() {
    m_renewalsLeft = RenewalsAfterTyping;
    warmIfAboutToSearch();
}

void ConnectionWarmup::warmIfAboutToSearch() {
    const QLineEdit* field = m_fields.keyword;
    if (!m_on || !field->hasFocus() || field->text().trimmed().isEmpty()) {
        m_renewal.stop();
        return;
    }
    warmCategory();
    // A running timer is left alone, since starting it again at each key would keep putting off
    // the next renewal.
    if (!m_renewal.isActive() && m_renewalsLeft > 0)
        m_renewal.start();
}

void ConnectionWarmup::warmCategory() {
    const std::optional<int> category = m_fields.categories->activeCategory();
    if (!category)
        return;
    const QString heads = searchCategories().at(*category).urlHeadFile();
    LineBuffer lines;
    try {
        // A missing file is no failure: the engines are then matched against an empty buffer.
        if (QFileInfo(heads).isFile())
            lines = LineBuffer::load(heads);
    } catch (const Failure&) {
        return; // the search itself says what is wrong with the file
    }
    // The profile the search's pages will load in.
    m_warmer->warm(m_profiles.current(), searchedOrigins(m_fields.catalogue->engines(*category), lines));
}

void ConnectionWarmup::switchWarmup(bool on) {
    try {
        // Written before m_on changes. If writing fails, the menu mark goes back to the state
        // still in force and the failure is passed on.
        writeOnOffSetting(WarmupSettingFile, on);
    } catch (const Failure&) {
        m_item->setChecked(m_on);
        throw;
    }
    m_on = on;
    if (!on)
        m_renewal.stop();
}

ConnectionWarmup* installConnectionWarmup(WindowHost& host, const SearchFields& fields,
                                          WebProfiles& profiles) {
    // The window's frame is the parent and so owns the object.
    return new ConnectionWarmup(host, fields, profiles);
}
