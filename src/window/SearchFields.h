#pragma once

class CategoryTabs;
class EngineCatalogue;
class QLineEdit;

// What the keyword field's features work on: the field, the category tabs and the catalogue behind them.
struct SearchFields {
    QLineEdit* keyword = nullptr;
    CategoryTabs* categories = nullptr;
    EngineCatalogue* catalogue = nullptr;
};
