/*
 * Searches the in-use flags from slot 0 upwards, so the first false one is the lowest free slot.
 */
#include "pages/model/PageSlotTable.h"

#include <algorithm>

std::optional<int> PageSlotTable::firstFree() const {
    const auto free = std::find(m_inUse.begin(), m_inUse.end(), false);
    if (free == m_inUse.end())
        return std::nullopt;
    return int(free - m_inUse.begin());
}

bool PageSlotTable::anyInUse() const {
    return std::find(m_inUse.begin(), m_inUse.end(), true) != m_inUse.end();
}
