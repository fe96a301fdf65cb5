/*
 * Builds a fixed-size dialog of three exclusive radio buttons and one confirm button, and carries
 * the start mode between the stored setting and those buttons. The position in m_radio links the
 * two directions: showStoredMode turns a mode into an index, saveChoice turns the checked index
 * back into a mode. Both run inside runGuarded, so a failure in either ends in the error box.
 */
#include "app/StartSettingsDialog.h"

#include "app/Fonts.h"
#include "app/StartMode.h"
#include "core/CommandGuard.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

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
    // The order is fixed by the index mapping in showStoredMode and saveChoice; moving an entry
    // means changing both.
    const Choice choices[] = {{u"启动在搜索状态", 8, 149},
                              {u"启动后在多线程浏览器状态", 36, 217},
                              {u"启动后在多线程浏览器状态,自动开启缺省链接", 64, 293}};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_radio[i] = new QRadioButton(QString::fromUtf16(choices[i].caption), this);
        m_radio[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        m_radio[i]->setFont(songFont());
        m_radio[i]->setGeometry(8, choices[i].top, choices[i].width, 25);
        group->addButton(m_radio[i]);
    }
    auto* confirm = new QPushButton(QStringLiteral("确认(&O)"), this);
    confirm->setObjectName(QStringLiteral("Button1"));
    confirm->setFont(songFont());
    confirm->setGeometry(88, 108, 125, 21);
    // With neither auto-default nor default set, Enter does not press the button.
    confirm->setAutoDefault(false);
    confirm->setDefault(false);
    connect(confirm, &QPushButton::clicked, this,
            [this] { runGuarded(m_dialogs, [this] { saveChoice(); }); });
}

// Numbers start at 1, so 1 gives m_radio[0] and 3 gives m_radio[2].
QRadioButton* StartSettingsDialog::radioButton(int number) const {
    return m_radio[number - 1];
}

// Only the reading is guarded: if it fails, the dialog still opens, with the buttons as they were.
int StartSettingsDialog::execute() {
    runGuarded(m_dialogs, [this] { showStoredMode(); });
    return exec();
}

void StartSettingsDialog::showStoredMode() {
    const StartMode mode = readStartMode();
    const int index = mode == StartMode::Search ? 0 : mode == StartMode::Navigator ? 1 : 2;
    m_radio[index]->setChecked(true);
}

void StartSettingsDialog::saveChoice() {
    const StartMode mode = m_radio[0]->isChecked()   ? StartMode::Search
                           : m_radio[1]->isChecked() ? StartMode::Navigator
                                                     : StartMode::NavigatorWithSites;
    // Writing comes before accept(), so a write that throws leaves the dialog open with the choice
    // intact.
    writeStartMode(mode);
    accept();
}
