#pragma once

#include <QString>

#include <array>

// The fixed table of the ten search categories, in tab order. Folder names are fixed strings, not derived
// from the captions (the game search reads from "zxxw").
struct SearchCategory {
    QString tabCaption;
    QString folder;

    QString namesFile() const { return folder + QStringLiteral("/a.txt"); }
    QString urlHeadFile() const { return folder + QStringLiteral("/b.txt"); }
    QString urlTailFile() const { return folder + QStringLiteral("/c.txt"); }
    // Optional: the keyword encoding of each engine.
    QString keywordEncodingFile() const { return folder + QStringLiteral("/d.txt"); }
    // Optional: the suggestion service of each engine.
    QString suggestionFile() const { return folder + QStringLiteral("/e.txt"); }
};

inline constexpr int SearchCategoryCount = 10;

const std::array<SearchCategory, SearchCategoryCount>& searchCategories();
