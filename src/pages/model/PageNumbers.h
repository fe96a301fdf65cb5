#pragma once

#include <optional>

class PageSet;

// The number keys of the pages, as browsers have them: Ctrl+1 … Ctrl+8 stand for the 1st … 8th shown tab,
// the home tab being the 1st, and Ctrl+9 for the last shown tab, however many are shown.
namespace pagenumbers {

inline constexpr int First = 1;
inline constexpr int LastShown = 9;

// The page the number selects; none when fewer tabs are shown than the number counts.
std::optional<int> pageFor(const PageSet& pages, int number);

} // namespace pagenumbers
