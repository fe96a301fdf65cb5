#pragma once

class Dialogs;
class DownloadList;
class Shell;
class WindowHost;

// The downloads list of the run: the list the browsers report every download and saved page into, and the
// command 下载列表 (Ctrl+J) of the 文件 menu, below the saves, which shows its window. The window is made
// the first time it is asked for and only the command shows it: a download that starts or ends leaves it as
// it is. Returns the list, which lives as long as the window.
DownloadList& installDownloadCommands(WindowHost& host, Dialogs& dialogs, Shell& shell);
