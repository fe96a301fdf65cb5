#pragma once

// The main window's working mode. Search mode shows the category and keyword bars; navigator mode shows the
// address bar and the navigator window and starts with every numbered page closed.
enum class WorkingMode { Search, Navigator };
