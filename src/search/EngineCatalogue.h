#pragma once

#include "core/LineBuffer.h"
#include "search/SearchCategories.h"

#include <QByteArray>
#include <QList>

#include <array>

// One row of a category's engine list: the engine's name as the names file holds it, and its tick. Ticks
// and in-place renames live in memory only.
struct EngineRow {
    QByteArray name;
    bool ticked = true;
};

// The engine lists of the ten categories and the URL parts of the category last assigned.
class EngineCatalogue final {
public:
    // Fills every category's list from its names file, every row ticked. A file that cannot be read ends
    // the load there: earlier categories are filled, that one and the later ones keep their lists.
    void loadEngineNames();

    // Reads the category's URL-head file, then its URL-tail file, afresh. A missing head file changes
    // nothing; a missing tail file leaves the new heads with the previous tails.
    void loadUrlParts(int category);
    QByteArray urlHead(int engine) const { return m_heads.line(engine); }
    QByteArray urlTail(int engine) const { return m_tails.line(engine); }

    // Reads the category's keyword-encoding file afresh, at each search only: start-up and category changes
    // never need it. A file that does not exist holds no lines, so every engine takes UTF-8; one that exists
    // but cannot be read fails as the URL files do and leaves the previous lines.
    void loadKeywordEncodings(int category);
    // The engine's line of that file as written, empty when the file has no such line.
    QByteArray keywordEncoding(int engine) const { return m_encodings.line(engine); }

    QList<EngineRow>& engines(int category) { return m_engines.at(category); }
    const QList<EngineRow>& engines(int category) const { return m_engines.at(category); }

private:
    std::array<QList<EngineRow>, SearchCategoryCount> m_engines;
    LineBuffer m_heads;
    LineBuffer m_tails;
    LineBuffer m_encodings;
};
