#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

// The in-use flags of the numbered pages: slot i (0..9) stands for page T(i+1). A slot is in use while a
// page handed out by the first-free rule (address bar, navigator) has not been freed since. Both windows
// share one table; the navigator window holds it.
class PageSlotTable final {
public:
    static constexpr int SlotCount = 10;

    quint8 flag(int slot) const { return m_flags.at(slot); }
    void setFlag(int slot, quint8 value) { m_flags.at(slot) = value; }
    void freeAll() { m_flags.fill(0); }

    // The lowest slot whose flag is not 1, or none.
    std::optional<int> firstFree() const;
    // For open all's question: any flag that is not 0.
    bool anyInUse() const;

    static constexpr int pageOf(int slot) { return slot + 1; }

private:
    std::array<quint8, SlotCount> m_flags{};
};
