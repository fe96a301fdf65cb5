#pragma once

#include <QString>

#include <functional>

class Dialogs;
class DownloadList;
class PageSet;
class WebProfiles;
class QWidget;

// What users expect of the pages beyond the tool bar, wired once the window holds its browsers:
//  - the page set follows each page's loads and title (the tabs show a loading icon and the title);
//  - when the pages are web pages, downloads in each of the profiles ask where to save (over `window`),
//    report through `status` and boxes and go into `downloads`, and a failed print is told in a box.
// Box texts go through the command guard, reporting to dialogs.
void installBrowserExtras(PageSet& pages, WebProfiles& profiles, Dialogs& dialogs, QWidget& window,
                          const std::function<void(const QString&)>& status, DownloadList& downloads);
