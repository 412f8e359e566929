// "Power on settings" dialog: load from the source, the clock modes the options allow, and
// SendPowerOnSettings.
#include "shell/PowerOnSettingsDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/Help.h"
#include "station/Globals.h"
#include "station/PanelLogic.h"

namespace {

// Passed unchanged to ShowHelpTopic by the Help button.
constexpr int kHelpTopicInit = 120;
// The same wait is used for both queries in FormLoad.
constexpr int kQueryTimeout = 2;
// The clock mode exists above this firmware (compared as the stored single-precision number).
constexpr float kClockModeFirmware = 0.93f;
// The power-on frame's width beside the clock frame, and alone.
constexpr int kSettingsTwips = 3975;
// The wider width is used when the clock frame is hidden, so the dialog keeps a similar overall
// width.
constexpr int kSettingsWideTwips = 5575;

// Indexed like optClockMode and gClockMode: 0 standard, 1 master, 2 auxiliary.
const char *const kClockCommands[3] = {"pons:cloc stan", "pons:cloc mast", "pons:cloc aux"};

bool HasClockMode()
{
    // Strictly greater, so a stored revision equal to 0.93f has no clock mode and keeps only the
    // power-on frame.
    return gFirmwareRevision > kClockModeFirmware;
}

// Each button's parent is its group box; radio buttons are auto-exclusive per parent, so the
// power-on pair and the clock trio each keep one checked button of their own.
QRadioButton *Option(QWidget *parent, const QString &name, const char *caption)
{
    auto *opt = new QRadioButton(QLatin1String(caption), parent);
    opt->setObjectName(name);
    return opt;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

PowerOnSettingsDialog::PowerOnSettingsDialog(QWidget *parent) : QDialog(parent)
{
    // The form name: FindOpenWindow looks top-level windows up by this object name.
    setObjectName(QStringLiteral("frmInit"));
    setWindowTitle(QStringLiteral("Power on settings"));
    // A fixed dialog without minimise and maximise buttons, not in the task bar.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // Controls must exist before FormLoad checks, enables and sizes them.
    BuildControls();
    FormLoad();
}

void PowerOnSettingsDialog::BuildControls()
{
    fraSettings = new QGroupBox(QStringLiteral("Power On Settings:"), this);
    fraSettings->setObjectName(QStringLiteral("fraSettings"));
    auto *pon = new QVBoxLayout(fraSettings);
    optPon[0] = Option(fraSettings, QStringLiteral("optPon_0"), "Power on with default settings");
    optPon[1] = Option(fraSettings, QStringLiteral("optPon_1"), "Power on with settings in register number 0");
    // These defaults stay in simulation, where FormLoad asks the source nothing.
    optPon[0]->setChecked(true);
    pon->addWidget(optPon[0]);
    pon->addWidget(optPon[1]);

    fraClockMode = new QGroupBox(QStringLiteral("Clock Mode:"), this);
    fraClockMode->setObjectName(QStringLiteral("fraClockMode"));
    auto *clock = new QVBoxLayout(fraClockMode);
    const char *const captions[3] = {"Standard", "Master", "Auxiliary"};
    for (int i = 0; i < 3; ++i) {
        optClockMode[i] = Option(fraClockMode, QStringLiteral("optClockMode_%1").arg(i), captions[i]);
        clock->addWidget(optClockMode[i]);
    }
    optClockMode[0]->setChecked(true);

    cmdOK = new QPushButton(QStringLiteral("Cl&ose"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    // With no auto-default button, Enter does not press Close and send the settings.
    for (QPushButton *b : {cmdOK, cmdCancel, cmdHelp})
        b->setAutoDefault(false);

    auto *frames = new QHBoxLayout;
    frames->addWidget(fraSettings);
    frames->addWidget(fraClockMode);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    auto *top = new QVBoxLayout(this);
    top->addLayout(frames);
    top->addLayout(buttons);
    // The dialog takes the layout's size, so hiding the clock frame in FormLoad shrinks it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdOK, &QPushButton::clicked, this, &PowerOnSettingsDialog::cmdOK_Click);
    // Goes through the reject override, which records the cancel in gDialogResult.
    connect(cmdCancel, &QPushButton::clicked, this, &PowerOnSettingsDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &PowerOnSettingsDialog::cmdHelp_Click);
}

// ---------------------------------------------------------------------------------------------
// Load
// ---------------------------------------------------------------------------------------------

void PowerOnSettingsDialog::FormLoad()
{
    CentreForm(this);
    // In simulation only the clock-mode buttons follow gClockMode; nothing is queried.
    if (gInterfaceType != IF_SIMULATION) {
        const QString pon = QuerySource(0, QStringLiteral("outp:pon?"), kQueryTimeout);
        // Only an exact "RST" selects the default settings; any other reply, an empty one
        // included, selects register 0.
        optPon[pon == QLatin1String("RST") ? 0 : 1]->setChecked(true);
        if (!HasClockMode()) {
            // Older firmware has no clock mode, so the stored mode is reset to standard.
            gClockMode = 0;
        } else {
            const QString clock = QuerySource(0, QStringLiteral("pons:cloc?"), kQueryTimeout);
            // AUX is tested before MAST; a reply with neither, or no reply, counts as standard.
            // For example "MASTER" gives 1.
            gClockMode = clock.contains(QLatin1String("AUX"), Qt::CaseInsensitive) ? 2
                : clock.contains(QLatin1String("MAST"), Qt::CaseInsensitive)     ? 1
                                                                                  : 0;
        }
    }
    // Clamped so that any stored value selects a button: 5 selects Auxiliary, -1 Standard.
    optClockMode[qBound(0, gClockMode, 2)]->setChecked(true);

    // A master unit runs as master only; an auxiliary-capable unit as standard or auxiliary.
    const bool master = gOptions[OPT_MAST] != 0;
    const bool aux = gOptions[OPT_AUX] != 0;
    // Traced per option set: master only enables just Master; aux only, or both, enable Standard
    // and Auxiliary; neither enables just Standard.
    optClockMode[0]->setEnabled(!master || aux);
    optClockMode[1]->setEnabled(master && !aux);
    optClockMode[2]->setEnabled(aux);

    // The clock frame is shown only above the clock-mode firmware, and the power-on frame is
    // narrowed to sit beside it.
    fraClockMode->setVisible(HasClockMode());
    fraSettings->setFixedWidth(TwipsToPixels(HasClockMode() ? kSettingsTwips : kSettingsWideTwips));
}

// ---------------------------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------------------------

// The source's errors are read (its queue emptied) but not shown.
void PowerOnSettingsDialog::SendPowerOnSettings()
{
    // The power-on choice is always sent, before any clock command.
    SendCommandChecked(0, optPon[0]->isChecked() ? QStringLiteral("outp:pon rst")
                                                 : QStringLiteral("outp:pon rcl0"));
    if (!HasClockMode())
        return;
    for (int i = 0; i < 3; ++i) {
        // A checked button that FormLoad disabled sends no clock command at all; the first
        // enabled, checked one is sent and ends the loop.
        if (optClockMode[i]->isEnabled() && optClockMode[i]->isChecked()) {
            SendCommandChecked(0, QLatin1String(kClockCommands[i]));
            return;
        }
    }
}

void PowerOnSettingsDialog::cmdOK_Click()
{
    SendPowerOnSettings();
    // Set before done, since accepting does not pass through the reject override.
    gDialogResult = 1;
    done(QDialog::Accepted);
}

void PowerOnSettingsDialog::reject()
{
    // Escape, the close box and Cancel all arrive here.
    gDialogResult = 0;
    QDialog::reject();
}

void PowerOnSettingsDialog::cmdHelp_Click()
{
    ShowHelpTopic(kHelpTopicInit);
}
