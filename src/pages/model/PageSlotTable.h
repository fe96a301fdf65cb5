#pragma once

#include <array>
#include <optional>

// Which numbered pages are in use: slot i (0..9) stands for numbered page i + 1. A slot is in use while a
// page handed out by the first-free rule (address commands, navigator) has not been freed since. One table
// serves the program: ProgramWindows holds it beside the program's state, whose PageSet it numbers, and
// hands it to both windows.
class PageSlotTable final {
public:
    static constexpr int SlotCount = 10;

    bool inUse(int slot) const { return m_inUse.at(slot); }
    void setInUse(int slot, bool inUse) { m_inUse.at(slot) = inUse; }
    void freeAll() { m_inUse.fill(false); }

    // The lowest slot not in use, or none.
    std::optional<int> firstFree() const;
    // For open all's question.
    bool anyInUse() const;

    static constexpr int pageOf(int slot) { return slot + 1; }

private:
    std::array<bool, SlotCount> m_inUse{};
};
