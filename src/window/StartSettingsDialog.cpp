/*
 * Builds a fixed-size dialog of three radio buttons and a confirm button, and ties it to the
 * stored start mode. The position of a mode in Modes links it to its button, both when the stored
 * mode is shown and when the checked one is written. Reading and writing each run inside the
 * command guard.
 */
#include "window/StartSettingsDialog.h"

#include "core/CommandGuard.h"
#include "look/Fonts.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

StartSettingsDialog::StartSettingsDialog(Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), m_dialogs(dialogs) {
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    move(273, 203);
    setFixedSize(301, 134);

    struct Choice {
        const char16_t* caption;
        int top;
        int width;
    };
    const Choice choices[] = {{u"启动在搜索状态", 8, 149},
                              {u"启动后在多线程浏览器状态", 36, 217},
                              {u"启动后在多线程浏览器状态,自动开启缺省链接", 64, 293}};
    auto* group = new QButtonGroup(this);
    // One index serves Modes, choices and m_modeChoices, so the captions must stay in the order of
    // Modes.
    for (size_t i = 0; i < Modes.size(); ++i) {
        auto* choice = new QRadioButton(QString::fromUtf16(choices[i].caption), this);
        choice->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        choice->setFont(songFont());
        choice->setGeometry(8, choices[i].top, choices[i].width, 25);
        group->addButton(choice);
        m_modeChoices.at(i) = choice;
    }
    auto* confirm = new QPushButton(QStringLiteral("确认(&O)"), this);
    confirm->setObjectName(QStringLiteral("Button1"));
    confirm->setFont(songFont());
    confirm->setGeometry(88, 108, 125, 21);
    // With both off, Enter in the dialog does not press the button and so saves nothing.
    confirm->setAutoDefault(false);
    confirm->setDefault(false);
    connect(confirm, &QPushButton::clicked, this,
            [this] { runGuarded(m_dialogs, [this] { saveChoice(); }); });
}

QRadioButton* StartSettingsDialog::modeChoice(StartMode mode) const {
    const auto at = std::find(Modes.begin(), Modes.end(), mode);
    Q_ASSERT(at != Modes.end());
    // Navigator, for example, is at index 1, which is RadioButton2.
    return m_modeChoices.at(size_t(at - Modes.begin()));
}

int StartSettingsDialog::execute() {
    // Guarded apart from exec(), so a failed read leaves no button checked.
    runGuarded(m_dialogs, [this] { showStoredMode(); });
    return exec();
}

void StartSettingsDialog::showStoredMode() {
    modeChoice(readStartMode())->setChecked(true);
}

void StartSettingsDialog::saveChoice() {
    // With none chosen (the file could not be read), the last.
    StartMode mode = Modes.back();
    for (StartMode each : Modes)
        if (modeChoice(each)->isChecked()) {
            mode = each;
            break;
        }
    // Written before accept(), so a failed write leaves the dialog open with its choice.
    writeStartMode(mode);
    accept();
}
