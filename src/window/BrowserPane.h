#pragma once

#include <functional>

class BrowserControl;
class QWidget;

// What a page's browser is made of: the widget that fills the tab and the control the commands drive.
struct BrowserPane {
    QWidget* widget = nullptr;
    BrowserControl* control = nullptr;
};
using BrowserFactory = std::function<BrowserPane(QWidget* parent)>;
