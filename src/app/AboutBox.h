#pragma once

#include <QDialog>

// The about box: texts, the program's icon, and one button that closes it.
class TForm2 final : public QDialog {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    void SpeedButton2Click() { accept(); }
};
