#pragma once

// The commands of the main window's table, which the window and its features hold them by.
enum class WindowCommand {
    Search,
    StopAll,
    GoBack,
    GoForward,
    StopPage,
    ReloadPage,
    SavePage,
    PrintPage,
    SaveAllPages,
    PrintAllPages,
    CloseCurrentPage,
    CloseAllPages,
    CompareView,
    OpenAddressInCurrentPage,
    OpenAddressInNewPage,
    WriteToAuthor,
    VisitHomePage,
    ShowHelp,
    ExitProgram,
    SearchMode,
    NavigatorMode,
    StartSettings,
    ClearKeywordHistory,
    PrivateBrowsing,
    ClearBrowsingData,
    ShowAbout,
    EngineSettings,
    EngineStatus,
    Count
};

// The menus of the menu bar: 文件, 处理, 状态, 设置, 帮助.
enum class WindowMenu { File, Page, Mode, Settings, Help, Count };
