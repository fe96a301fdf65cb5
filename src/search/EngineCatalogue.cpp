#include "search/EngineCatalogue.h"

void EngineCatalogue::loadEngineNames() {
    for (int category = 0; category < SearchCategoryCount; ++category) {
        const LineBuffer names = LineBuffer::load(searchCategories()[category].namesFile());
        QList<EngineRow>& rows = m_engines[category];
        rows.clear();
        for (const QByteArray& name : names.lines())
            rows.append(EngineRow{name, true});
    }
}

void EngineCatalogue::loadUrlParts(int category) {
    const SearchCategory& row = searchCategories().at(category);
    m_heads = LineBuffer::load(row.urlHeadFile());
    m_tails = LineBuffer::load(row.urlTailFile());
}
