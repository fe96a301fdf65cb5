#include "pages/model/PageSlotTable.h"

std::optional<int> PageSlotTable::firstFree() const {
    int slot = 0;
    while (slot < SlotCount && m_flags[slot] == 1)
        ++slot;
    if (slot < SlotCount)
        return slot;
    return std::nullopt;
}

bool PageSlotTable::anyInUse() const {
    for (quint8 flag : m_flags)
        if (flag != 0)
            return true;
    return false;
}
