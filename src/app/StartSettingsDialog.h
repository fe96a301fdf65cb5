#pragma once

#include <QDialog>

class Dialogs;
class QRadioButton;

// The start-up settings dialog: three choices, read from "sz.qor" every time it is shown and written back
// when confirmed. The close box writes nothing.
class TForm4 final : public QDialog {
    Q_OBJECT
public:
    explicit TForm4(Dialogs& dialogs, QWidget* parent = nullptr);

    // Runs FormShow, then shows the dialog modally.
    int execute();

    void FormShow();
    void Button1Click();

    QRadioButton* radioButton(int number) const; // RadioButton1..RadioButton3

private:
    Dialogs& m_dialogs;
    QRadioButton* m_radio[3] = {};
};
