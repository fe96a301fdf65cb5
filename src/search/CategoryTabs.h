#pragma once

#include <QTabWidget>

#include <optional>

class EngineCatalogue;
class QListWidget;

// The category tab set with each category's engine list as a check-box list. Ticks and in-place renames
// go straight into the catalogue; the catalogue's lists are shown again after every load.
class CategoryTabs final : public QTabWidget {
    Q_OBJECT
public:
    CategoryTabs(EngineCatalogue& catalogue, QWidget* parent = nullptr);

    void showEngineLists();
    std::optional<int> activeCategory() const;
    QListWidget* engineList(int category) const;

Q_SIGNALS:
    void categorySelectedByUser(int category);

private:
    void fillList(int category);

    EngineCatalogue& m_catalogue;
    bool m_filling = false;
};
