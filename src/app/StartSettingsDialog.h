#pragma once

#include <QDialog>

class Dialogs;
class QRadioButton;

// The start-up settings dialog: three choices, read from "sz.qor" every time it is shown and written back
// when confirmed. The close box writes nothing.
class StartSettingsDialog final : public QDialog {
    Q_OBJECT
public:
    explicit StartSettingsDialog(Dialogs& dialogs, QWidget* parent = nullptr);

    // Runs showStoredMode, then shows the dialog modally.
    int execute();

    void showStoredMode();
    void saveChoice();

    QRadioButton* radioButton(int number) const; // RadioButton1..RadioButton3

private:
    Dialogs& m_dialogs;
    QRadioButton* m_radio[3] = {};
};
