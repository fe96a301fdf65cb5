#pragma once

#include "window/SearchFields.h"

#include <QObject>
#include <QTimer>

class WindowHost;
class QAction;
class WebConnectionWarmer;
class WebProfiles;

// Connections warm before Enter: while the user is about to search (the keyword field has the focus and
// something typed, a category was just chosen, or a page's menu offers its selection for a search), the
// origins of the ticked engines the search would load get their connections opened in the profile the search
// will use (the private one while browsing privately), by WebConnectionWarmer; renewed every RenewMs while
// the field keeps its focus and text, for two minutes after the last key, until a search. The 设置 menu's
// 提前连接搜索引擎 switches it off and on, kept in lj.qor.
class ConnectionWarmup final : public QObject {
    Q_OBJECT
public:
    ConnectionWarmup(WindowHost& host, const SearchFields& fields, WebProfiles& profiles);

    WebConnectionWarmer* warmer() const { return m_warmer; }
    // Warms the category's engines now, unless switched off.
    void aboutToSearch();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void typed();
    void warmIfAboutToSearch();
    void warmCategory();
    void switchWarmup(bool on);

    SearchFields m_fields;
    WebProfiles& m_profiles;
    bool m_on = true;
    WebConnectionWarmer* m_warmer = nullptr;
    QAction* m_item = nullptr;
    static constexpr int RenewalsAfterTyping = 4;
    int m_renewalsLeft = 0;
    QTimer m_renewal;
};

inline const QString WarmupSettingFile = QStringLiteral("lj.qor");

ConnectionWarmup* installConnectionWarmup(WindowHost& host, const SearchFields& fields,
                                          WebProfiles& profiles);
