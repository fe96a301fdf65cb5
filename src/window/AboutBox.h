#pragma once

#include <QDialog>

// The about box: texts, the program's icon, and one button that closes it.
class AboutBox final : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
};
