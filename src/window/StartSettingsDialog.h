#pragma once

#include "window/StartMode.h"

#include <QDialog>

#include <array>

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

    // The choice of the mode, one of RadioButton1..RadioButton3 in the order of StartMode.
    QRadioButton* modeChoice(StartMode mode) const;

private:
    static constexpr std::array<StartMode, 3> Modes{StartMode::Search, StartMode::Navigator,
                                                    StartMode::NavigatorWithSites};

    Dialogs& m_dialogs;
    std::array<QRadioButton*, Modes.size()> m_modeChoices{};
};
