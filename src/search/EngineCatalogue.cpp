/*
 * Reads the catalogue's files into memory, replacing a list or buffer only once its file has
 * loaded.
 */
#include "search/EngineCatalogue.h"

#include <QFileInfo>

void EngineCatalogue::loadEngineNames() {
    for (int category = 0; category < SearchCategoryCount; ++category) {
        const LineBuffer names = LineBuffer::load(searchCategories()[category].namesFile());
        QList<EngineRow>& rows = m_engines[category];
        // Cleared only after the load above, so a failed read leaves this list whole.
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

void EngineCatalogue::loadKeywordEncodings(int category) {
    const QString path = searchCategories().at(category).keywordEncodingFile();
    // Existence is tested first because a missing file is a normal case here, unlike the URL
    // files.
    m_encodings = QFileInfo::exists(path) ? LineBuffer::load(path) : LineBuffer();
}
