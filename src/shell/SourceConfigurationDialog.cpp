// "AC Source Configuration" dialog: load from the source, the settings that act on a click,
// and ApplyConfiguration, which every close runs once.
#include "shell/SourceConfigurationDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "shell/SourceConfig.h"
#include "station/Globals.h"

namespace {

// Help topic number that cmdHelp_Click passes to ShowHelpTopic.
constexpr int kHelpTopicConfig = 140;
// Timeout passed as the third argument of every QuerySource call in this dialog.
constexpr int kQueryTimeout = 2;
// Seconds waited after "FREQ:MODE SENS" before the error queue is read. It is used only when the
// Ext. or Line clock choice is applied.
constexpr float kExtSyncWaitSeconds = 0.8f;
// Upper bound in ms of the relay hold-off that txtRelayHoldoff_Accept takes. ApplyConfiguration
// sends the value divided by 1000, so 1000 ms goes out as "1.000".
constexpr int kMaxHoldOffMs = 1000;

// Firmware gates, compared as the single-precision numbers revisions are stored as.
constexpr float kTrigModeFirmware = 0.85f;
// From this revision the Controller frame is shown and "syst:cont?" is asked; below it the frame
// is hidden and the label reads MASTER.
constexpr float kControllerFirmware = 0.87f;
// Gates the THD frame's visibility, its query at load and the command its buttons send.
constexpr float kThdFirmware = 0.88f;
// Only the visibility of the Relay Holdoff frame depends on this gate.
constexpr float kHoldOffFirmware = 1.02f;
// Gates the Transient Mode frame, its "list:mode?" query and the command sent on a click.
constexpr float kTransModeFirmware = 1.31f;
// Below this revision the LAN feature box is hidden.
constexpr float kLanBoxFirmware = 1.4f;
// Gates the Rem. Inhibit Level frame. optRILevel_Click does nothing while that frame is hidden.
constexpr float kRiLevelFirmware = 1.69f;

// Caption of each of the sixteen chkOption boxes, by slot index. The same index picks the box's
// value in gOptions when LoadSettings ticks the boxes.
const char *const kOptionCaptions[16] = {
    "QLT language (Zr only)", "Phase Mode", "Advanced Features", "RTCA/DO160 (-160)",
    "MIL-STD 704 D,E (-704)", "Reserved", "Reserved", "Clock/Lock Master (-LKM)",
    "Clock/Lock Auxiliary (-LKS)", "MIL-STD 704 A-F (-704F)", "Airbus ABD0100.1.8 (-ABD)",
    "Boeing 787B3 (-B787)", "Airbus AMD24 Tests (-AMD)", "Airbus ABD0100.1.8.1 (-A350)", "LAN", "FC",
};

// The boxes the second "*opt?" ticks, in the order they are set, and the word each looks for.
struct OptionWordBox {
    // Index into chkOption.
    int box;
    // Text searched for in the reply. QString::contains is case-sensitive by default, so the word
    // must appear exactly as written here.
    const char *word;
};
// Each entry either ticks or unticks its box, so for these eleven boxes the reply overrides what
// gOptions showed. Every setChecked fires toggled, which calls chkOption_Click, so the order of
// entries matters for boxes that clear one another.
constexpr OptionWordBox kSecondOptionRead[] = {
    {15, "FC"}, {3, "DO160"}, {10, "ABD"}, {13, "OPT0"}, {12, "OPT1"}, {11, "OPT2"},
    {9, "MS704"}, {4, "MIL704"}, {5, "IEC411"}, {7, "MAST"}, {8, "AUX"},
};

// Builds a group box holding N radio buttons in one column and stores them in options. They are
// mutually exclusive because Qt radio buttons sharing a parent are auto-exclusive.
template <std::size_t N>
QGroupBox *OptionGroup(QWidget *parent, const char *frame, const QString &caption, const char *name,
                       std::array<QRadioButton *, N> &options, const std::array<const char *, N> &captions)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(QLatin1String(frame));
    auto *layout = new QVBoxLayout(box);
    for (std::size_t i = 0; i < N; ++i) {
        options[i] = new QRadioButton(QLatin1String(captions[i]), box);
        // Object names take the form name_index, for example "optSync_2" for the third clock
        // choice.
        options[i]->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        layout->addWidget(options[i]);
    }
    return box;
}

// A display-only line edit. Without focus, Tab never stops on it and the user cannot type into it.
QLineEdit *ReadOnlyBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// Creates a named push button whose auto-default is turned off.
QPushButton *Button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // Enter in the hold-off box must not press a button.
    b->setAutoDefault(false);
    return b;
}

// Every send and query in this dialog is gated on this, so any interface other than simulation
// counts as a live source.
bool Linked()
{
    return gInterfaceType != IF_SIMULATION;
}

// True at or above the given revision. Both sides are floats taken from the same kind of literal,
// so with a revision of 1.69f the check Firmware(kRiLevelFirmware) holds.
bool Firmware(float from)
{
    return gFirmwareRevision >= from;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

SourceConfigurationDialog::SourceConfigurationDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmConfig"));
    setWindowTitle(QStringLiteral("AC Source Configuration"));
    // A fixed-size dialog that has a title bar and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    BuildControls();
    FormLoad();
    // mLoading is cleared only after the load, so buttons checked from code during FormLoad do not
    // run their click handlers. The chkOption toggled handler has no such guard.
    mLoading = false;
}

void SourceConfigurationDialog::BuildControls()
{
    auto *ident = new QVBoxLayout;
    lblModel = new QLabel(this);
    lblSerial = new QLabel(this);
    lblFWRev = new QLabel(this);
    lblVQCPartNumber = new QLabel(this);
    const std::pair<QLabel *, const char *> labels[] = {
        {lblModel, "lblModel"}, {lblSerial, "lblSerial"}, {lblFWRev, "lblFWRev"},
        {lblVQCPartNumber, "lblVQCPartNumber"}};
    for (const auto &[label, name] : labels) {
        label->setObjectName(QLatin1String(name));
        ident->addWidget(label);
    }

    // Hardware limits: read-only.
    auto *fraLimits = new QGroupBox(QStringLiteral("Hardware Limits:"), this);
    fraLimits->setObjectName(QStringLiteral("fraLimits"));
    auto *limits = new QGridLayout(fraLimits);
    // The six rows match txtLimit indices 0 to 5, which LoadSettings fills in the same order.
    const char *const limitCaptions[6][2] = {
        {"Frequency Max:", "Hz"}, {"Frequency Min:", "Hz"}, {"High V Range:", "V"},
        {"Low V Range:", "V"}, {"CurLimit Max:", "A"}, {"Power Rating:", "KVA"}};
    for (int i = 0; i < 6; ++i) {
        txtLimit[i] = ReadOnlyBox(fraLimits, QStringLiteral("txtLimit_%1").arg(i));
        limits->addWidget(new QLabel(QLatin1String(limitCaptions[i][0]), fraLimits), i, 0);
        limits->addWidget(txtLimit[i], i, 1);
        limits->addWidget(new QLabel(QLatin1String(limitCaptions[i][1]), fraLimits), i, 2);
    }

    // Available features: read-only boxes that show the option slots.
    auto *fraOptions = new QGroupBox(QStringLiteral("Available Features:"), this);
    fraOptions->setObjectName(QStringLiteral("fraOptions"));
    auto *options = new QGridLayout(fraOptions);
    for (int i = 0; i < 16; ++i) {
        chkOption[i] = new QCheckBox(fraOptions);
        chkOption[i]->setObjectName(QStringLiteral("chkOption_%1").arg(i));
        chkOption[i]->setFocusPolicy(Qt::NoFocus);
        // The dialog filters these boxes, so eventFilter can swallow the mouse and key events that
        // would change them.
        chkOption[i]->installEventFilter(this);
        // Lays the boxes out in two columns of eight: box i goes to row i % 8 and column i / 8, so
        // box 10 lands in row 2, column 1.
        options->addWidget(chkOption[i], i % 8, i / 8);
        // Fires on every change, whether from a click, from LoadSettings or from
        // TickOptionsFromReply.
        connect(chkOption[i], &QCheckBox::toggled, this, [this, i](bool on) { chkOption_Click(i, on); });
    }

    fraImpedance = new QGroupBox(QStringLiteral("Resistance:"), this);
    fraImpedance->setObjectName(QStringLiteral("fraImpedance"));
    auto *imp = new QGridLayout(fraImpedance);
    const char *const impCaptions[2] = {"Max R:", "Min R:"};
    for (int i = 0; i < 2; ++i) {
        txtImpedance[i] = ReadOnlyBox(fraImpedance, QStringLiteral("txtImpedance_%1").arg(i));
        imp->addWidget(new QLabel(QLatin1String(impCaptions[i]), fraImpedance), i, 0);
        imp->addWidget(txtImpedance[i], i, 1);
    }

    auto *fraPhase = new QGroupBox(QStringLiteral("Phase C angle:"), this);
    fraPhase->setObjectName(QStringLiteral("fraPhase"));
    auto *phaseLayout = new QHBoxLayout(fraPhase);
    txtPhase = ReadOnlyBox(fraPhase, QStringLiteral("txtPhase"));
    phaseLayout->addWidget(txtPhase);

    fraController = new QGroupBox(QStringLiteral("Controller:"), this);
    fraController->setObjectName(QStringLiteral("fraController"));
    auto *ctrlLayout = new QHBoxLayout(fraController);
    // Holds MASTER until LoadSettings reads the controller state.
    lblControllerState = new QLabel(QStringLiteral("MASTER"), fraController);
    lblControllerState->setObjectName(QStringLiteral("lblControllerState"));
    ctrlLayout->addWidget(lblControllerState);

    // Index 0 is internal, 1 is external or line, and 2 is auxiliary. LoadSettings and
    // ApplyClockSync map these indices to ExtSync and AuxSync.
    fraSync = OptionGroup<3>(this, "fraSync", QStringLiteral("Clock sync:"), "optSync", optSync,
                             {"Internal", "Ext. or Line", "To -LKM (AUX)"});
    fraTrigMode = OptionGroup<2>(this, "fraTrigMode", QStringLiteral("Ext. Trig Mode:"), "optTrigMode",
                                 optTrigMode, {"Trigger", "Func. Strobe"});
    fraTHDMode = OptionGroup<2>(this, "fraTHDMode", QStringLiteral("THD Calc Mode:"), "optTHDMode",
                                optTHDMode, {"/ RMSQuare", "/ FUNDamental"});
    fraTransMode = OptionGroup<2>(this, "fraTransMode", QStringLiteral("Transient Mode:"), "optTransMode",
                                  optTransMode, {"Agilent", "Orrelin"});
    // The button index equals gSteadyState.RiMode and picks the word in optRemInhibit_Click.
    fraRemInhibit = OptionGroup<3>(this, "fraRemInhibit", QStringLiteral("Remote Inhibit:"), "optRemInhibit",
                                   optRemInhibit, {"Live", "Latch", "Off"});
    fraRILevel = OptionGroup<2>(this, "fraRILevel", QStringLiteral("Rem. Inhibit Level:"), "optRILevel",
                                optRILevel, {"Close", "Open"});

    fraRelayHoldoff = new QGroupBox(QStringLiteral("Relay Holdoff:"), this);
    fraRelayHoldoff->setObjectName(QStringLiteral("fraRelayHoldoff"));
    auto *holdLayout = new QHBoxLayout(fraRelayHoldoff);
    txtRelayHoldoff = new QLineEdit(fraRelayHoldoff);
    txtRelayHoldoff->setObjectName(QStringLiteral("txtRelayHoldoff"));
    holdLayout->addWidget(txtRelayHoldoff);
    holdLayout->addWidget(new QLabel(QStringLiteral("msec."), fraRelayHoldoff));

    chkAsciiMode = new QCheckBox(QStringLiteral("Use ASCII Xfrs"), this);
    chkAsciiMode->setObjectName(QStringLiteral("chkAsciiMode"));

    auto *fraSoft = new QGroupBox(QStringLiteral("User Limits:"), this);
    fraSoft->setObjectName(QStringLiteral("fraSoft"));
    auto *soft = new QGridLayout(fraSoft);
    const char *const softCaptions[4][2] = {
        {"Upper Freq:", "Hz"}, {"Lower Freq:", "Hz"}, {"High Range:", "VAC"}, {"Low Range:", "VAC"}};
    for (int i = 0; i < 4; ++i) {
        // The four boxes follow the order of the user-limit array that ApplyConfiguration fills
        // and AdjustUserLimits clamps: upper frequency, lower frequency, high range, low range.
        txtSoft[i] = new QLineEdit(fraSoft);
        txtSoft[i]->setObjectName(QStringLiteral("txtSoft_%1").arg(i));
        soft->addWidget(new QLabel(QLatin1String(softCaptions[i][0]), fraSoft), i, 0);
        soft->addWidget(txtSoft[i], i, 1);
        soft->addWidget(new QLabel(QLatin1String(softCaptions[i][1]), fraSoft), i, 2);
    }
    cmdResetUserLimits = Button(fraSoft, "cmdResetUserLimits", QStringLiteral("Set User Limits to Maximum Values"));
    soft->addWidget(cmdResetUserLimits, 4, 0, 1, 3);
    chkDataEntryError = new QCheckBox(QStringLiteral("Show Error message popup on invalid entries."), fraSoft);
    chkDataEntryError->setObjectName(QStringLiteral("chkDataEntryError"));
    soft->addWidget(chkDataEntryError, 5, 0, 1, 3);

    // Close stores result 1 and Cancel stores 0. Both go through CloseDialog.
    cmdOK = Button(this, "cmdOK", QStringLiteral("Cl&ose"));
    cmdCancel = Button(this, "cmdCancel", QStringLiteral("&Cancel"));
    cmdHelp = Button(this, "cmdHelp", QStringLiteral("&Help"));
    cmdLANSettings = Button(this, "cmdLANSettings", QStringLiteral("Display LAN Settings"));

    auto *left = new QVBoxLayout;
    left->addLayout(ident);
    left->addWidget(fraLimits);
    left->addWidget(fraSoft);
    auto *middle = new QVBoxLayout;
    middle->addWidget(fraOptions);
    middle->addWidget(fraImpedance);
    middle->addWidget(fraPhase);
    middle->addWidget(fraController);
    middle->addStretch();
    auto *right = new QGridLayout;
    right->addWidget(fraSync, 0, 0);
    right->addWidget(fraTrigMode, 0, 1);
    right->addWidget(fraTHDMode, 1, 0);
    right->addWidget(fraTransMode, 1, 1);
    right->addWidget(fraRemInhibit, 2, 0);
    right->addWidget(fraRILevel, 2, 1);
    right->addWidget(fraRelayHoldoff, 3, 0);
    right->addWidget(chkAsciiMode, 3, 1);
    right->setRowStretch(4, 1);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdLANSettings);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    auto *top = new QVBoxLayout(this);
    top->addLayout(columns);
    top->addLayout(buttons);

    // Option buttons act when they become selected, by a click or from code (not during load).
    auto onSelect = [this](const auto &options, void (SourceConfigurationDialog::*handler)(int)) {
        for (int i = 0; i < int(options.size()); ++i)
            connect(options[i], &QRadioButton::toggled, this, [this, i, handler](bool on) {
                if (on && !mLoading)
                    (this->*handler)(i);
            });
    };
    onSelect(optRemInhibit, &SourceConfigurationDialog::optRemInhibit_Click);
    onSelect(optRILevel, &SourceConfigurationDialog::optRILevel_Click);
    onSelect(optTHDMode, &SourceConfigurationDialog::optTHDMode_Click);
    onSelect(optTransMode, &SourceConfigurationDialog::optTransMode_Click);
    onSelect(optSync, &SourceConfigurationDialog::optSync_Click);
    onSelect(optTrigMode, &SourceConfigurationDialog::optTrigMode_Click);
    // Any change after the load sends the array mode at once.
    connect(chkAsciiMode, &QCheckBox::toggled, this, [this](bool on) {
        if (!mLoading)
            chkAsciiMode_Click(on);
    });
    // editingFinished fires on Enter or when focus leaves the box.
    connect(txtRelayHoldoff, &QLineEdit::editingFinished, this, &SourceConfigurationDialog::txtRelayHoldoff_Accept);
    connect(cmdResetUserLimits, &QPushButton::clicked, this, &SourceConfigurationDialog::cmdResetUserLimits_Click);
    connect(cmdLANSettings, &QPushButton::clicked, this, &SourceConfigurationDialog::cmdLANSettings_Click);
    connect(cmdOK, &QPushButton::clicked, this, &SourceConfigurationDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &SourceConfigurationDialog::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &SourceConfigurationDialog::cmdHelp_Click);
}

// ---------------------------------------------------------------------------------------------
// Load
// ---------------------------------------------------------------------------------------------

void SourceConfigurationDialog::FormLoad()
{
    // A std::exception thrown during the load is reported in a message box. The dialog is still
    // built and shown with whatever was filled before the throw.
    try {
        LoadSettings(Linked());
    } catch (const std::exception &e) {
        MsgBox(QStringLiteral("Trapped error while loading frmConfig: ") + QString::fromLocal8Bit(e.what()),
               vbCritical, gProgramTitle);
    }
}

void SourceConfigurationDialog::LoadSettings(bool linked)
{
    for (int i = 0; i < 16; ++i)
        chkOption[i]->setText(QLatin1String(kOptionCaptions[i]));
    // The LAN box's captions are set first and its visibility follows the firmware gate.
    chkOption[OPT_LAN]->setVisible(Firmware(kLanBoxFirmware));

    SteadyStateRec &ss = gSteadyState;
    if (linked) {
        // When linked, the clock mode is re-read from the source. A reply containing SENS means
        // external sync; otherwise a reply containing AUX means auxiliary sync. In simulation the
        // stored values are kept.
        const QString mode = QuerySource(0, QStringLiteral("freq:mode?"), kQueryTimeout);
        if (mode.contains(QLatin1String("SENS"))) {
            ss.ExtSync = -1;
            ss.AuxSync = 0;
        } else {
            ss.ExtSync = 0;
            ss.AuxSync = mode.contains(QLatin1String("AUX")) ? -1 : 0;
        }
    }
    // Auxiliary sync takes precedence over external, and with neither set the Internal button is
    // selected. Nonzero values such as -1 count as set.
    optSync[ss.AuxSync ? 2 : ss.ExtSync ? 1 : 0]->setChecked(true);

    ShowImpedanceSettings();

    chkAsciiMode->setVisible(true);
    // On a LAN interface ASCII transfers are always shown ticked and cannot be changed. mLoading
    // blocks the click handler, so nothing is sent and gArrayAscii stays as it was.
    if (gInterfaceType == IF_LAN) {
        chkAsciiMode->setChecked(true);
        chkAsciiMode->setEnabled(false);
    } else {
        chkAsciiMode->setChecked(gArrayAscii != 0);
    }

    fraTrigMode->setEnabled(Firmware(kTrigModeFirmware));
    optTrigMode[gTriggerOutStrobe ? 1 : 0]->setChecked(true);

    CentreForm(this);
    lblModel->setText(QStringLiteral("AC source model = ") + GetModelName());
    lblSerial->setText(QStringLiteral("Serial number = ") + gSerialNumber);
    lblFWRev->setText(QStringLiteral("Rev = ") + QString::number(gFirmwareRevision));
    lblVQCPartNumber->setText(QStringLiteral("FW P/N = ") + gFirmwarePartNumber);
    const SourceLimitsRec &lim = gSourceLimits;
    // The mask for the upper frequency allows four integer digits; the other limits allow three.
    txtLimit[0]->setText(FormatNumber(lim.FreqLimitHigh, QStringLiteral("###0.0")));
    txtLimit[1]->setText(FormatNumber(lim.FreqLimitLow, QStringLiteral("##0.0")));
    txtLimit[2]->setText(FormatNumber(lim.HighRangeVolts, QStringLiteral("##0.0")));
    txtLimit[3]->setText(FormatNumber(lim.LowRangeVolts, QStringLiteral("##0.0")));
    txtLimit[4]->setText(FormatNumber(lim.CurrentLimit, QStringLiteral("##0.00")));

    // For example, a current limit of 30, a low range of 135 V and a multiplier of 1 give 30 × 135
    // ÷ 333.3333 ≈ 12.15 kVA. MaxPower is then stored as about 12150.
    const float rating = PowerRatingKva(gModelIndex, lim);
    txtLimit[5]->setText(FormatNumber(rating, QStringLiteral("##0.0")));
    gSourceLimits.MaxPower = rating * 1000;

    // When linked, ReadOptions runs before the boxes are ticked from gOptions. A slot is ticked
    // only when its value is exactly 1.
    if (linked)
        ReadOptions();
    for (int i = 0; i < 16; ++i)
        chkOption[i]->setChecked(gOptions[i] == 1);

    for (int i = 0; i < 4; ++i)
        txtSoft[i]->setText(FormatNumber(gUserLimits[i], QStringLiteral("##0.0")));

    if (!Firmware(kControllerFirmware)) {
        fraController->setVisible(false);
        lblControllerState->setText(QStringLiteral("MASTER"));
    } else {
        fraController->setVisible(true);
        // In simulation the reply is empty, so the label shows MASTER.
        const QString reply = linked ? QuerySource(0, QStringLiteral("syst:cont?"), kQueryTimeout) : QString();
        lblControllerState->setText(reply.contains(QLatin1String("AUX")) ? QStringLiteral("AUX")
                                                                         : QStringLiteral("MASTER"));
    }

    fraTHDMode->setVisible(Firmware(kThdFirmware));
    if (Firmware(kThdFirmware)) {
        // In simulation fund stays false and the RMS button is selected.
        const bool fund = linked
            && QuerySource(0, QStringLiteral("meas:thd:mode?"), kQueryTimeout).contains(QLatin1String("FUND"));
        optTHDMode[fund ? 1 : 0]->setChecked(true);
    }

    // A unit with the auxiliary option can choose only internal or auxiliary sync; any other unit
    // can choose only internal or external. The Internal button stays enabled in both cases.
    const bool auxUnit = gOptions[OPT_AUX] == 1;
    optSync[1]->setEnabled(!auxUnit);
    optSync[2]->setEnabled(auxUnit);

    chkDataEntryError->setChecked(gDisplayEntryErrors != 0);
    fraRelayHoldoff->setVisible(Firmware(kHoldOffFirmware));
    // Shows the stored value even when the frame is hidden.
    txtRelayHoldoff->setText(QString::number(gRelayHoldOffMs));

    fraTransMode->setVisible(Firmware(kTransModeFirmware));
    if (Firmware(kTransModeFirmware)) {
        const bool eot = linked
            && QuerySource(0, QStringLiteral("list:mode?"), kQueryTimeout).contains(QLatin1String("EOT"));
        optTransMode[eot ? 1 : 0]->setChecked(true);
    }

    // qBound clamps a stored RiMode outside 0 to 2 to the nearest button, so 5 selects Off and -1
    // selects Live.
    optRemInhibit[qBound(0, ss.RiMode, 2)]->setChecked(true);
    fraRILevel->setVisible(Firmware(kRiLevelFirmware));
    if (Firmware(kRiLevelFirmware))
        optRILevel[ss.RiLevelHigh ? 1 : 0]->setChecked(true);

    // The button appears only when the LAN option slot is exactly 1.
    cmdLANSettings->setVisible(gOptions[OPT_LAN] == 1);

    // The second option read comes last, so its reply decides the boxes listed in
    // kSecondOptionRead. gOptions is not changed by it.
    if (linked)
        TickOptionsFromReply(QuerySource(0, QStringLiteral("*opt?"), kQueryTimeout));
}

void SourceConfigurationDialog::ShowImpedanceSettings()
{
    txtPhase->setText(QString::number(gSourceLimits.PhaseCAngle));
    // The resistance frame appears only when the advanced-features slot is exactly 1.
    fraImpedance->setVisible(gOptions[OPT_ADV] == 1);
    txtImpedance[0]->setText(QString::number(gSourceLimits.ImpedanceMax));
    txtImpedance[1]->setText(QString::number(gSourceLimits.ImpedanceMin));
    // The box at OPT_NOUT is enabled only when the phase C angle is nonzero.
    chkOption[OPT_NOUT]->setEnabled(gSourceLimits.PhaseCAngle != 0);
}

// The feature boxes show the options; a click or key never changes them.
bool SourceConfigurationDialog::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Events are swallowed only when the watched object is one of the sixteen option boxes.
        // Every other widget's events go to the base filter.
        if (std::find(chkOption.begin(), chkOption.end(), watched) != chkOption.end())
            return true;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// The second option read ticks the test and clock boxes from the words of the reply.
void SourceConfigurationDialog::TickOptionsFromReply(const QString &reply)
{
    for (const OptionWordBox &o : kSecondOptionRead)
        chkOption[o.box]->setChecked(reply.contains(QLatin1String(o.word)));
}

// ---------------------------------------------------------------------------------------------
// Settings that act on a click
// ---------------------------------------------------------------------------------------------

void SourceConfigurationDialog::optRemInhibit_Click(int index)
{
    // Indexed by the Remote Inhibit button, in the same order as its captions.
    static const char *const words[3] = {"live", "latc", "off"};
    // The command is sent only when linked, but the mode is stored in the steady state either way.
    if (Linked())
        SendCommand(0, QStringLiteral("outp:ri:mode ") + QLatin1String(words[index]));
    gSteadyState.RiMode = index;
}

void SourceConfigurationDialog::optRILevel_Click(int index)
{
    // isVisibleTo checks the frame against the dialog itself, so the gate holds before the dialog
    // is on screen. A hidden frame sends nothing and stores nothing.
    if (!fraRILevel->isVisibleTo(this))
        return;
    if (Linked())
        SendCommand(0, index == 0 ? QStringLiteral("outp:ri:lev low") : QStringLiteral("outp:ri:lev high"));
    gSteadyState.RiLevelHigh = index;
}

void SourceConfigurationDialog::optTHDMode_Click(int index)
{
    // Nothing is stored here; the source holds the THD mode, and it is read back at the next load.
    if (Linked() && Firmware(kThdFirmware))
        SendCommand(0, index == 0 ? QStringLiteral("meas:thd:mode rmsq") : QStringLiteral("meas:thd:mode fund"));
}

void SourceConfigurationDialog::optTransMode_Click(int index)
{
    if (Linked() && Firmware(kTransModeFirmware))
        SendCommand(0, index == 0 ? QStringLiteral("list:mode bot") : QStringLiteral("list:mode eot"));
}

void SourceConfigurationDialog::chkAsciiMode_Click(bool ticked)
{
    if (Linked())
        SendCommand(0, ticked ? QStringLiteral("meas:array:mode asc") : QStringLiteral("meas:array:mode bin"));
    // -1 stands for ticked, as in the other flags this dialog stores.
    gArrayAscii = ticked ? -1 : 0;
}

void SourceConfigurationDialog::optSync_Click(int)
{
    // Only marks the change; ApplyConfiguration sends the clock mode when the dialog closes.
    mSyncChanged = true;
}

void SourceConfigurationDialog::optTrigMode_Click(int)
{
    // Deferred as well: ApplyConfiguration sends the trigger mode and stores it in
    // gTriggerOutStrobe.
    mTrigOutChanged = true;
}

// The master and auxiliary clock boxes are never shown ticked together.
void SourceConfigurationDialog::chkOption_Click(int index, bool ticked)
{
    // Unticking a box leaves the other box alone, so both may end up unticked.
    if (!ticked)
        return;
    if (index == OPT_MAST)
        chkOption[OPT_AUX]->setChecked(false);
    else if (index == OPT_AUX)
        chkOption[OPT_MAST]->setChecked(false);
}

// Enter (swallowed) or leaving the box: a whole number of ms from 0 to 1000 is taken at once.
void SourceConfigurationDialog::txtRelayHoldoff_Accept()
{
    // The text is floored before the range check. "250.7" becomes 250, "1000.9" becomes 1000 and
    // is accepted, and "-0.5" becomes -1 and is refused.
    const double value = std::floor(double(ParseSingle(txtRelayHoldoff->text())));
    if (value < 0 || value > kMaxHoldOffMs) {
        // An out-of-range entry puts back the last accepted value, and nothing is marked.
        txtRelayHoldoff->setText(QString::number(gRelayHoldOffMs));
        return;
    }
    gRelayHoldOffMs = int(value);
    // Marked even when the value did not change, so ApplyConfiguration sends it again at close.
    mHoldOffChanged = true;
}

void SourceConfigurationDialog::cmdResetUserLimits_Click()
{
    // Only the texts change here. gUserLimits is updated when ApplyConfiguration runs at close.
    const std::array<QString, 4> texts = MaximumUserLimitTexts(gSourceLimits, gFirmwareRevision);
    for (int i = 0; i < 4; ++i)
        txtSoft[i]->setText(texts[i]);
}

void SourceConfigurationDialog::cmdLANSettings_Click()
{
    if (!Linked()) {
        MsgBox(QStringLiteral("Program is in simulation mode. No interface available\r\n"
                              "to power source to query this information."),
               vbInformation, QStringLiteral("LAN Setting Summary"));
        return;
    }
    // The first three queries are the user settings and the next three, with "ncon", are the
    // network connection settings. Their replies fill r[0] to r[6] in this order.
    const char *const queries[7] = {
        "syst:comm:lan:addr?", "syst:comm:lan:gwad?", "syst:comm:lan:hbits?",
        "syst:comm:lan:addr? ncon", "syst:comm:lan:gwad? ncon", "syst:comm:lan:hbits? ncon",
        "syst:comm:lan:port?"};
    QStringList r;
    for (const char *q : queries)
        r << QuerySource(0, QLatin1String(q), kQueryTimeout);
    const QStringList lines = {
        QStringLiteral("User LAN Settings:"), QStringLiteral("IP Address = ") + r[0],
        QStringLiteral("Gateway = ") + r[1], QStringLiteral("Host bits = ") + r[2], QString(),
        QStringLiteral("Network Connection Settings:"), QStringLiteral("IP Address = ") + r[3],
        QStringLiteral("Gateway = ") + r[4], QStringLiteral("Host bits = ") + r[5],
        QStringLiteral("Socket port = ") + r[6]};
    MsgBox(lines.join(QStringLiteral("\r\n")), vbInformation, QStringLiteral("LAN Setting Summary"));
}

void SourceConfigurationDialog::cmdHelp_Click()
{
    ShowHelpTopic(kHelpTopicConfig);
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void SourceConfigurationDialog::cmdOK_Click()
{
    // Both Close and Cancel go through ApplyConfiguration, so deferred settings are sent and user
    // limits stored either way. Only gDialogResult and the dialog's result differ.
    mResult = 1;
    CloseDialog();
}

void SourceConfigurationDialog::cmdCancel_Click()
{
    mResult = 0;
    CloseDialog();
}

// Routes Enter-driven accept through the same path as the Close button.
void SourceConfigurationDialog::accept()
{
    cmdOK_Click();
}

// Esc calls reject, so it behaves like Cancel.
void SourceConfigurationDialog::reject()
{
    cmdCancel_Click();
}

// The close box keeps mResult as it is.
void SourceConfigurationDialog::closeEvent(QCloseEvent *event)
{
    // mFinishing is set only just before done, so after that a close event is let through without
    // applying again.
    if (mFinishing) {
        event->accept();
        return;
    }
    // The close box never closes the window directly. CloseDialog applies the configuration and
    // may keep the dialog open.
    event->ignore();
    CloseDialog();
}

void SourceConfigurationDialog::CloseDialog()
{
    // ApplyConfiguration shows modal message boxes, during which another close request can arrive.
    // This guard keeps the settings from being applied twice.
    if (mApplying || mFinishing)
        return;
    if (!ApplyConfiguration())
        return;
    mFinishing = true;
    // A result of 1 maps to Accepted and anything else to Rejected.
    QDialog::done(mResult == 1 ? QDialog::Accepted : QDialog::Rejected);
}

// Sends the deferred settings and stores the user limits; false when the limits are refused and
// the dialog must stay open (its marks stay set, so the next close sends again).
bool SourceConfigurationDialog::ApplyConfiguration()
{
    mApplying = true;
    if (mSyncChanged)
        ApplyClockSync();

    // In simulation the trigger mode is neither sent nor stored, and the mark stays set.
    if (mTrigOutChanged && Linked()) {
        const int strobe = optTrigMode[1]->isChecked() ? 1 : 0;
        SendCommand(0, strobe ? QStringLiteral("outp:ttlt:mode fstr") : QStringLiteral("outp:ttlt:mode trig"));
        gTriggerOutStrobe = strobe;
    }

    // The hold-off is sent in seconds with three decimals: 250 ms goes out as "pons:relay:hold
    // 0.250".
    if (mHoldOffChanged)
        SendCommand(0, QStringLiteral("pons:relay:hold ") + FormatNumber(gRelayHoldOffMs / 1000.0, QStringLiteral("0.000")));

    const float upper = ParseSingle(txtSoft[0]->text());
    const float lower = ParseSingle(txtSoft[1]->text());
    // The comparison uses the signed values typed into the boxes, before fabs. An upper limit of
    // 60 with a lower limit of 400 is refused and the dialog stays open.
    if (lower > upper) {
        MsgBox(QStringLiteral("Sorry. User data entry error.\r\n"
                              "Upper Freq Limit must be greater than lower Freq limit.\r\n"
                              "Window will not close."),
               vbExclamation, gProgramTitle);
        // Cleared on refusal too, so a later close attempt is not blocked by the re-entry guard.
        mApplying = false;
        return false;
    }

    std::array<float, 4> limits{};
    // Signs are dropped here, so "-50" is stored as 50.
    for (int i = 0; i < 4; ++i)
        limits[i] = std::fabs(ParseSingle(txtSoft[i]->text()));
    // AdjustUserLimits clamps the values in place. For example, an upper frequency of 800 typed
    // against a source maximum of 500 becomes 500, and the warning below is shown.
    mLimitsAdjusted = AdjustUserLimits(limits, gSourceLimits, gFirmwareRevision);
    gUserLimits = limits;
    if (mLimitsAdjusted)
        MsgBox(QStringLiteral("Warning. Program made changes to User Limits\r\nto avoid conflicts !"),
               vbInformation, gProgramTitle);
    mLimitsAdjusted = false;

    // -1 means the popup on invalid entries is on.
    gDisplayEntryErrors = chkDataEntryError->isChecked() ? -1 : 0;
    // Lets code outside the dialog tell whether it closed with Close (1) or Cancel (0).
    gDialogResult = mResult;
    mApplying = false;
    return true;
}

void SourceConfigurationDialog::ApplyClockSync()
{
    // The steady state is updated from the selected button even in simulation; only the command
    // and the error check need a link.
    SteadyStateRec &ss = gSteadyState;
    QString command;
    if (optSync[0]->isChecked()) {
        command = QStringLiteral("FREQ:MODE FIX");
        ss.ExtSync = 0;
        ss.AuxSync = 0;
    } else if (optSync[1]->isChecked()) {
        command = QStringLiteral("FREQ:MODE SENS");
        ss.ExtSync = -1;
        ss.AuxSync = 0;
    } else {
        command = QStringLiteral("FREQ:MODE EXT");
        ss.AuxSync = -1;
        ss.ExtSync = 0;
    }
    if (!Linked())
        return;
    SendCommand(0, command);
    // Only the external or line choice waits before the error queue is read.
    if (optSync[1]->isChecked())
        WaitSeconds(kExtSyncWaitSeconds);
    const QString errors = ReadErrorQueue();
    if (!errors.isEmpty())
        MsgBox(errors + QStringLiteral("\r\nExternal Sync signal or -LNS option not found!"
                                       "\r\nClock mode set back to internal."),
               vbExclamation, gProgramTitle);
    // Sent after the error queue is read, whether or not any errors were found.
    SendCommand(0, QStringLiteral("*CLS"));
}
