// The measurement calibration window: the calibration step with its references, unlock, timed
// wait and completion poll; the coefficients and source readbacks; the meter and shunt settings;
// the calibration output; and the closing store question.
#include "calibration/MeasurementCalibrationWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

#include "calibration/CalAccess.h"
#include "calibration/CalibrationWindowParts.h"
#include "calibration/ReferenceMeter.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Readings.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"
#include "platform/Beep.h"
#include "platform/MsgBox.h"

namespace {

constexpr int kHelpTopic = 164;
constexpr int kPhaseModeWaitMs = 100;
// Firmware below this revision waits kShortCycleSeconds, otherwise kLongCycleSeconds. 130 s
// matches the "2 min 10 sec" of the voltage wait text.
constexpr float kShortCycleFirmware = 0.95f;   // older firmware: a 10 s voltage cycle
constexpr int kShortCycleSeconds = 10;
constexpr int kLongCycleSeconds = 130;
constexpr int kCurrentCycleSeconds = 10;
// From this revision on, the single-phase current coefficient has its own query. Older three-phase
// units need the output switched to one phase to read it.
constexpr float kSinglePhaseQueryFirmware = 0.89f;
// Completion polls after the nominal cycle before the source counts as no longer answering.
constexpr int kOverduePolls = 60;
const QString kNoCompletion = QStringLiteral("The source did not report the calibration cycle complete.");
const QString kNoCoefficient = QStringLiteral("The source gave no valid reply for the new coefficient.");

// A coefficient read from the source as plain text; empty when the reply held no number.
QString CoefficientText(const char *query)
{
    // Reads from unit 0 with a 2 s timeout. PlainNumberText keeps the digits the source sent
    // instead of the two places the labels start with.
    const std::optional<double> value = QueryNumber(0, QLatin1String(query), 2);
    return value ? PlainNumberText(*value) : QString();
}

// What differs between the voltage and the current step.
struct QuantityRow {
    const char *zeroEntry;       // warning for a zero manual entry
    float smallestReading;       // smallest meter reference (V or A)
    const char *command;
    const char *waitText;
    const char *coefficientQuery;
    const char *readbackQuery;
};
// The rows are indexed by Quantity, so Voltage must stay 0 and Current 1; both
// kQuantities[quantity] and the explicit 0/1 picks rely on it. The meter checks refuse references
// below 15 V or 2 A.
constexpr QuantityRow kQuantities[2] = {
    {"Invalid DMM voltage reference reading data entry.", 15, "cal:meas:volt ",
     "Waiting for calibration cycle completion...2 min 10 sec", "cal:meas:volt?", "meas:volt:ac?"},
    {"Invalid DMM current reference reading data entry.", 2, "cal:meas:curr ",
     "Waiting for calibration cycle completion...", "cal:meas:curr?", "meas:curr:ac?"},
};

bool IsOwnFocusChange(const QEvent *event)
{
    // The cast holds because the filter calls this only for FocusIn and FocusOut events.
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    // Focus returning on window activation or after a popup is not the user moving between boxes.
    // It therefore triggers neither a phase selection nor a shunt commit.
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

QLabel *Caption(const QString &text, QWidget *parent, const char *name = nullptr)
{
    auto *label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

MeasurementCalibrationWindow::MeasurementCalibrationWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMcZqs"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The controls must exist before Form_Load fills them from the source and the saved equipment.
    BuildControls();
    Form_Load();
}

QGroupBox *MeasurementCalibrationWindow::BuildQuantityFrame(Quantity quantity)
{
    const bool volt = quantity == Voltage;
    auto *frame = new QGroupBox(volt ? QStringLiteral("Voltage Measurement:") : QStringLiteral("Current Measurement:"), this);
    frame->setObjectName(volt ? QStringLiteral("fraVoltMeasurement") : QStringLiteral("fraCurrMeasurement"));
    auto *grid = new QGridLayout(frame);
    // References to the chosen quantity's member arrays let one loop fill either frame.
    auto &headers = volt ? lblAmpGain : lblPhaseAdjust;
    auto &boxes = volt ? txtDMMVolt : txtDMMCurr;
    auto &buttons = volt ? cmdCalVolt : cmdCalCurr;
    auto &readbacks = volt ? lblZqMVolt : lblZqMCurr;
    auto &coefficients = volt ? lblVoltCoef : lblCurrCoef;
    const QString tag = volt ? QStringLiteral("Volt") : QStringLiteral("Curr");
    grid->addWidget(Caption(volt ? QStringLiteral("DMM V Readback:") : QStringLiteral("DMM I Readback:"), frame), 1, 0);
    grid->addWidget(Caption(volt ? QStringLiteral("Source V Readback:") : QStringLiteral("Source I Readback:"), frame,
                            volt ? "lblZqVoltReadback" : "lblZqCurrReadback"),
                    3, 0);
    grid->addWidget(Caption(QStringLiteral("Coefficients:"), frame), 4, 0);
    // In the grid, row 0 holds the phase headers, row 1 the meter entries, row 2 the Calibrate
    // buttons, row 3 the source readbacks and row 4 the coefficients. Column 0 holds the captions,
    // columns 1 to 3 the phases, and column 4 the manual box and ABORT.
    for (int i = 0; i < 3; ++i) {
        headers[i] = new QLabel(frame);
        headers[i]->setObjectName(QStringLiteral("%1_%2").arg(volt ? QStringLiteral("lblAmpGain") : QStringLiteral("lblPhaseAdjust")).arg(i));
        headers[i]->setAlignment(Qt::AlignCenter);
        boxes[i] = new QLineEdit(QStringLiteral("0"), frame);
        boxes[i]->setObjectName(QStringLiteral("txtDMM%1_%2").arg(tag).arg(i));
        // Through this filter, the box selects its phase on the source whenever the user moves
        // into it.
        boxes[i]->installEventFilter(this);
        buttons[i] = new QPushButton(QStringLiteral("Calibrate"), frame);
        buttons[i]->setObjectName(QStringLiteral("cmdCal%1_%2").arg(tag).arg(i));
        // i and quantity are captured by value, so each button runs CalibrationStep for its own
        // phase and quantity.
        connect(buttons[i], &QPushButton::clicked, this, [this, i, quantity] { CalibrationStep(i, quantity); });
        readbacks[i] = new QLabel(QStringLiteral("0.00"), frame);
        readbacks[i]->setObjectName(QStringLiteral("lblZqM%1_%2").arg(tag).arg(i));
        coefficients[i] = new QLabel(QStringLiteral("0.00"), frame);
        coefficients[i]->setObjectName(QStringLiteral("lbl%1Coef_%2").arg(tag).arg(i));
        grid->addWidget(headers[i], 0, i + 1);
        grid->addWidget(boxes[i], 1, i + 1);
        grid->addWidget(buttons[i], 2, i + 1);
        grid->addWidget(readbacks[i], 3, i + 1);
        grid->addWidget(coefficients[i], 4, i + 1);
    }
    QCheckBox *manual = new QCheckBox(QStringLiteral("Manual entry"), frame);
    manual->setObjectName(QStringLiteral("chkManual") + tag);
    // Checked only as a start. Form_Load sets the box from the saved meter address.
    manual->setChecked(true);
    (volt ? chkManualVolt : chkManualCurr) = manual;
    QPushButton *abort = new QPushButton(QStringLiteral("ABORT"), frame);
    abort->setObjectName(QStringLiteral("cmd%1Abort").arg(tag));
    // Both ABORT buttons call the same handler, which ends whichever cycle is running.
    connect(abort, &QPushButton::clicked, this, [this] { Abort_Click(); });
    (volt ? cmdVoltAbort : cmdCurrAbort) = abort;
    grid->addWidget(manual, 1, 4);
    grid->addWidget(abort, 2, 4);
    if (!volt) {
        grid->addWidget(Caption(QStringLiteral("1 Phase Mode:"), frame), 5, 0);
        lblMeasCurrSPhase = new QLabel(QStringLiteral("0.00"), frame);
        lblMeasCurrSPhase->setObjectName(QStringLiteral("lblMeasCurrSPhase"));
        lblMeasCurrSPhase->setToolTip(QStringLiteral("Single phase mode Current measurement calibration coefficient"));
        grid->addWidget(lblMeasCurrSPhase, 5, 1);
    }
    return frame;
}

QGroupBox *MeasurementCalibrationWindow::BuildMeterFrame()
{
    auto *frame = new QGroupBox(QStringLiteral("Autocal DMM GPIB #:"), this);
    frame->setObjectName(QStringLiteral("fraDMMCal"));
    frame->setToolTip(QStringLiteral("Set DMM address to 0 if no DMM on GPIB"));
    txtGPIBVolt = new QLineEdit(QStringLiteral("0"), frame);
    txtGPIBVolt->setObjectName(QStringLiteral("txtGPIBVolt"));
    txtGPIBVolt->setToolTip(QStringLiteral("DMM for voltage measurement"));
    txtGPIBCurr = new QLineEdit(QStringLiteral("0"), frame);
    txtGPIBCurr->setObjectName(QStringLiteral("txtGPIBCurr"));
    txtGPIBCurr->setToolTip(QStringLiteral("DMM for current measurement"));
    txtShuntFactor = new QLineEdit(QStringLiteral("0.0100000"), frame);
    txtShuntFactor->setObjectName(QStringLiteral("txtShuntFactor"));
    // The shunt factor is committed on focus-out through eventFilter, not on each keystroke.
    txtShuntFactor->installEventFilter(this);
    // AddressEntry may rewrite the box, which raises textChanged again. The second call finds the
    // text already whole and changes nothing.
    connect(txtGPIBVolt, &QLineEdit::textChanged, this, [this] { AddressEntry(0); });
    connect(txtGPIBCurr, &QLineEdit::textChanged, this, [this] { AddressEntry(1); });
    auto *grid = new QGridLayout(frame);
    grid->addWidget(Caption(QStringLiteral("Voltage DMM:"), frame), 0, 0);
    grid->addWidget(txtGPIBVolt, 0, 1);
    grid->addWidget(Caption(QStringLiteral("Current DMM:"), frame), 1, 0);
    grid->addWidget(txtGPIBCurr, 1, 1);
    grid->addWidget(Caption(QStringLiteral("Shunt R:"), frame), 2, 0);
    grid->addWidget(txtShuntFactor, 2, 1);
    return frame;
}

void MeasurementCalibrationWindow::BuildControls()
{
    auto *top = new QVBoxLayout(this);
    top->addWidget(BuildQuantityFrame(Voltage));
    top->addWidget(BuildQuantityFrame(Current));
    // Passing true makes relay changes in this window wait gRelayHoldOffMs before the indicator
    // updates.
    fraCalOutSetting = new CalOutputSection(this, true);
    auto *settings = new QHBoxLayout;
    settings->addWidget(fraCalOutSetting);
    settings->addWidget(BuildMeterFrame());
    top->addLayout(settings);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    top->addWidget(ProgressBar1);

    // The footer is added last, so every button above, including the output section's, loses
    // auto-default.
    const CalWindowFooter footer = AddCalWindowFooter(this, top, kHelpTopic, QStringLiteral("Measurement calibration screen ready..."));
    cmdHelp = footer.cmdHelp;
    StatusBar1 = footer.StatusBar1;
}

void MeasurementCalibrationWindow::Form_Load()
{
    setWindowTitle(CalibrationCaption());
    // Phases not in use: B and C in single-phase mode, B on a split-phase unit.
    QList<int> unused;
    // ThreePhase 0 leaves phases B and C unused. A split-phase unit leaves only B unused.
    if (gSteadyState.ThreePhase == 0)
        unused = {1, 2};
    else if (IsSplitPhase(gModelIndex))
        unused = {1};
    // These controls stay disabled for the session, since EnablePhasesInUse re-enables only phases
    // in use.
    for (int i : unused)
        for (QWidget *w : std::initializer_list<QWidget *>{txtDMMVolt[i], txtDMMCurr[i], cmdCalVolt[i], cmdCalCurr[i]})
            w->setEnabled(false);
    for (int i = 0; i < 3; ++i) {
        lblAmpGain[i]->setText(PhaseName(i));
        lblPhaseAdjust[i]->setText(PhaseName(i));
    }
    ShowOutputState(this);
    // Only a closed relay copies the present output into the set-point boxes. Otherwise they keep
    // their defaults.
    if (gSteadyState.OutputOn == 1)
        fraCalOutSetting->ShowPresentOutput();
    ReadMeasCalCoefficients();

    LoadCalEquipment(CalEquipment, CalEquipmentKeys::MeasurementWindow);
    txtGPIBVolt->setText(QString::number(CalEquipment.Address[0]));
    // Address 0 stands for no meter on the bus, so manual entry is checked for that quantity.
    chkManualVolt->setChecked(CalEquipment.Address[0] == 0);
    txtGPIBCurr->setText(QString::number(CalEquipment.Address[1]));
    chkManualCurr->setChecked(CalEquipment.Address[1] == 0);
    txtShuntFactor->setText(CalEquipment.ShuntFactor);

    // The flags start clear on every load: nothing changed, source still locked, no abort pending.
    mCalChanged = false;
    mCalUnlocked = false;
    mCalAbort = false;
    ProgressBar1->setValue(0);
    // Errors queued while reading the coefficients above are shown on the status bar.
    ShowQueueErrors(StatusBar1, ReadErrorQueue());
}

// ---------------------------------------------------------------------------------------------
// Source values
// ---------------------------------------------------------------------------------------------

void MeasurementCalibrationWindow::ReadMeasCalCoefficients()
{
    const QList<int> phases = PhasesInUse(gSteadyState.ThreePhase, gModelIndex);
    // Simulation fills only the phases in use, plus the single-phase label, with random values and
    // sends nothing.
    if (gInterfaceType == IF_SIMULATION) {
        for (int i : phases) {
            lblVoltCoef[i]->setText(SimulatedCoefficient());
            lblCurrCoef[i]->setText(SimulatedCoefficient());
        }
        lblMeasCurrSPhase->setText(SimulatedCoefficient());
        return;
    }
    for (int i : phases) {
        // Coupling is turned off and phase i+1 selected, so each pair of queries is read with that
        // phase selected.
        SendCommand(0, QStringLiteral("inst:coup none;nsel %1").arg(i + 1));
        lblVoltCoef[i]->setText(CoefficientText("cal:meas:volt?"));
        lblCurrCoef[i]->setText(CoefficientText("cal:meas:curr?"));
    }
    // Firmware from 0.89 on a three-phase setup uses the dedicated query. Older three-phase units
    // with the NOUT option switch to one output, read, and switch back, pausing 100 ms after each
    // switch. Anything else shows 0.00.
    if (gFirmwareRevision >= kSinglePhaseQueryFirmware && gSteadyState.ThreePhase == 1) {
        lblMeasCurrSPhase->setText(CoefficientText("cal:meas:curr:sph?"));
    } else if (gOptions[OPT_NOUT] == 1 && gSteadyState.ThreePhase == 1) {
        // Older firmware: the coefficient is read with the output switched to one phase.
        SendCommand(0, QStringLiteral("syst:conf:nout 1"));
        DelayMs(kPhaseModeWaitMs);
        SendCommand(0, QStringLiteral("inst:nsel 1"));
        lblMeasCurrSPhase->setText(CoefficientText("cal:meas:curr?"));
        SendCommand(0, QStringLiteral("syst:conf:nout 3"));
        DelayMs(kPhaseModeWaitMs);
    } else {
        lblMeasCurrSPhase->setText(QStringLiteral("0.00"));
    }
}

void MeasurementCalibrationWindow::ReadSourceReadback(int phase, int kind)
{
    if (phase < 0 || phase > 2)
        return;
    QLabel *label = kind == Voltage ? lblZqMVolt[phase] : lblZqMCurr[phase];
    // In simulation the label shows the programmed voltage or current limit from gSteadyState.
    std::optional<double> value = kind == Voltage ? gSteadyState.Phase[phase].Voltage : gSteadyState.Phase[phase].CurrentLimit;
    if (gInterfaceType != IF_SIMULATION) {
        // The readback is queried with phase+1 selected and a 2 s timeout.
        SendCommand(0, QStringLiteral("inst:nsel %1").arg(phase + 1));
        value = QueryReading(QLatin1String(kQuantities[kind == Voltage ? 0 : 1].readbackQuery),
                             kind == Voltage ? Measured::Voltage : Measured::Current, 2);
    }
    if (value) {
        label->setText(FormatLocaleNumber(*value, QStringLiteral("##0.000")));
        return;
    }
    // A missing reading shows kNoReadingShown instead of a stale number. The status bar names the
    // quantity and phase.
    label->setText(kNoReadingShown);
    StatusBar1->showMessage(NoReadingText((kind == Voltage ? QStringLiteral("the voltage of phase ")
                                                           : QStringLiteral("the current of phase "))
                                         + PhaseName(phase)));
}

// ---------------------------------------------------------------------------------------------
// Calibration step
// ---------------------------------------------------------------------------------------------

// The reference of the step, or nothing after the warning that refuses it.
std::optional<float> MeasurementCalibrationWindow::Reference(int phase, Quantity quantity)
{
    const QuantityRow &row = kQuantities[quantity];
    QLineEdit *box = quantity == Voltage ? txtDMMVolt[phase] : txtDMMCurr[phase];
    if ((quantity == Voltage ? chkManualVolt : chkManualCurr)->isChecked()) {
        // In manual mode, a reference that parses to 0 is refused with a double beep before
        // anything goes to the source.
        const float typed = ParseSingle(box->text());
        if (typed == 0) {
            Beep();
            Beep();
            MsgBox(QLatin1String(row.zeroEntry) + QStringLiteral("\r\nEnter correct data and try again."), vbExclamation);
            return std::nullopt;
        }
        return typed;
    }
    float reading = 0;
    const int address = CalEquipment.Address[quantity == Voltage ? 0 : 1];
    // The callback lets the meter routine report its progress on this window's status bar.
    const int result = ReadDmmVoltage(address, reading, [this](const QString &text) { StatusBar1->showMessage(text); });
    // Any result other than 0 and kDmmNoReading is taken as the meter not answering at its
    // address.
    if (result != 0 && result != kDmmNoReading) {
        MsgBox(QStringLiteral("Could not find DMM at specified address."), vbExclamation);
        return std::nullopt;
    }
    const QString tooLow = QStringLiteral("DMM Measurement reading too low or invalid\r\n"
                                          "Please make sure correct phase output is connected to DMM.");
    // A number the meter cannot have read off the output (its overload, or far beyond what the
    // source gives) is no reference: it is not shown as one, and the step refuses it as invalid.
    auto refuseInvalid = [&] {
        box->clear();
        Beep();
        Beep();
        MsgBox(tooLow, vbExclamation);
        return std::nullopt;
    };
    if (result == kDmmNoReading)
        return refuseInvalid();
    if (quantity == Current) {
        // The meter reads the voltage across the shunt.
        float shunt = 0;
        if (!TryParseSingle(CalEquipment.ShuntFactor, shunt)) {
            MsgBox(QStringLiteral("Type mismatch\r\nE1041"), vbCritical);
            return std::nullopt;
        }
        if (shunt == 0) {
            MsgBox(QStringLiteral("Division by zero\r\nE1041"), vbCritical);
            return std::nullopt;
        }
        // The current is the shunt voltage divided by the shunt resistance. For example, 0.05 V
        // across the default 0.01 gives 5 A.
        reading /= shunt;
        if (!IsPossibleReading(reading, Measured::Current))
            return refuseInvalid();
    }
    // The reading is shown before the low check, so a refused value stays visible in the box.
    box->setText(FormatLocaleNumber(reading, QStringLiteral("##0.000")));
    // For example, a voltage read of 12.5 is below 15 and is refused, as is a current of 1.5 A,
    // which is below 2.
    if (reading < row.smallestReading) {
        Beep();
        Beep();
        MsgBox(tooLow, vbExclamation);
        return std::nullopt;
    }
    return reading;
}

void MeasurementCalibrationWindow::CalibrationStep(int phase, Quantity quantity)
{
    // mStepRunning keeps a second step from starting while one runs. Phases outside 0..2 are
    // ignored.
    if (mStepRunning || phase < 0 || phase > 2)
        return;
    const QuantityRow &row = kQuantities[quantity];
    // A step needs the relay closed, as recorded in gSteadyState by the output section.
    if (gSteadyState.OutputOn == 0) {
        MsgBox(QStringLiteral("Output relay is open. Program output first and\r\nclose output relay. Then try again."),
               vbExclamation);
        return;
    }
    // Without the access key the source cannot be unlocked: refused before anything is sent.
    std::optional<QString> code;
    if (!mCalUnlocked) {
        // The key is fetched only while the source is still locked. In simulation a missing key is
        // allowed, and UnlockCalibration then sends no unlock.
        code = CalAccessCode();
        if (!code && gInterfaceType != IF_SIMULATION) {
            MsgBox(CalAccessKeyMissingText(), vbExclamation);
            return;
        }
    }
    // The reference is checked before any command, so a refused reading leaves the source locked
    // and the buttons enabled.
    const std::optional<float> reference = Reference(phase, quantity);
    if (!reference)
        return;

    // The focus goes to this cycle's ABORT first: taken from a disabled button it would move on
    // to the next box, whose focus selects a phase.
    (quantity == Voltage ? cmdVoltAbort : cmdCurrAbort)->setFocus();
    // All six Calibrate buttons stay disabled until EnablePhasesInUse at the end of the step.
    SetCalibrateButtons(false);
    mStepRunning = true;
    mCalAbort = false;
    // Poll bookkeeping starts fresh for each cycle, so GaveUp reflects this cycle alone.
    mCyclePolls.Reset();
    // The unlock and the phase selection precede the calibration command, so the command acts on
    // the selected phase.
    UnlockCalibration(code);
    SendCommand(0, QStringLiteral("inst:nsel %1").arg(phase + 1));
    SendCommand(0, QLatin1String(row.command) + FormatNumber(*reference, QStringLiteral("##0.000")));
    StatusBar1->showMessage(QLatin1String(row.waitText));
    bool completed = true;
    {
        // The wait cursor is restored when this scope ends, before any result message appears.
        WaitCursor hourglass;
        completed = quantity == Voltage ? VoltageWait() : CurrentWait();
        // A source given up on may still listen; a LAN connection that went is made again.
        if (mCyclePolls.GaveUp())
            mCyclePolls.ReopenLostLink();
        SendCommand(0, QStringLiteral("abort"));   // after every cycle, completed or aborted
    }
    const bool gaveUp = mCyclePolls.GaveUp();
    StatusBar1->showMessage(completed ? QStringLiteral("Calibration sequence completed...") : kNoCompletion);
    // The voltage wait sets the range to seconds. Restoring 0..100 at value 0 leaves the bar empty
    // for the next step.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    QLabel *coefficient = quantity == Voltage ? lblVoltCoef[phase] : lblCurrCoef[phase];
    if (gaveUp) {
        // Nothing more is asked of a source that went or answers garbage.
        coefficient->clear();
    } else {
        // The coefficient and readback are refreshed only while the source was still being polled.
        coefficient->setText(gInterfaceType != IF_SIMULATION
                                 ? CoefficientText(row.coefficientQuery)
                                 : SimulatedCoefficient());
        ReadSourceReadback(phase, quantity);
    }
    // A step whose end or result the source never reported is not shown as done.
    QStringList failures;
    // At most two failures are joined: non-completion, plus either the give-up reason or an empty
    // coefficient.
    if (!completed)
        failures << kNoCompletion;
    if (gaveUp)
        failures << mCyclePolls.Reason() + SourcePollWatch::AbortOutcome();
    else if (coefficient->text().isEmpty())
        failures << kNoCoefficient;
    if (!failures.isEmpty()) {
        StatusBar1->showMessage(failures.join(QLatin1Char(' ')));
        MsgBox(failures.join(QStringLiteral("\r\n")) + QStringLiteral("\r\nCheck the link to the source and repeat the step."),
               vbExclamation);
    }
    // A step given up on brought no new coefficient to store.
    mCalChanged = mCalChanged || !gaveUp;
    mStepRunning = false;
    // Only phases in use are re-enabled, so the phases Form_Load disabled stay off.
    EnablePhasesInUse();
    // A close requested during the wait is carried out now that mStepRunning is false.
    if (mCloseRequested)
        reject();
}

void MeasurementCalibrationWindow::UnlockCalibration(const std::optional<QString> &code)
{
    // The unlock is sent at most once per window session. Form_Load resets mCalUnlocked.
    if (mCalUnlocked)
        return;
    if (code)
        SendCalibrationUnlock(0, *code);
    mCalUnlocked = true;
}

// The voltage cycle: 10 s (130 s from firmware 0.95), ended early by the completion poll, then
// polled once a second until complete or aborted (a minute at most).
bool MeasurementCalibrationWindow::VoltageWait()
{
    // For example, firmware 0.90 waits 10 s and 1.00 waits 130 s; the bar counts the seconds.
    const int seconds = gFirmwareRevision < kShortCycleFirmware ? kShortCycleSeconds : kLongCycleSeconds;
    ProgressBar1->setRange(0, seconds);
    for (int k = 1; k <= seconds; ++k) {
        ProgressBar1->setValue(k);
        WaitSeconds(1);
        // An abort ends the wait as completed, so no non-completion failure follows it.
        if (mCalAbort)
            return true;
        // Simulation skips this poll, so it runs the full nominal time.
        if (gInterfaceType != IF_SIMULATION && CycleComplete())
            break;
        if (mCyclePolls.GaveUp())
            return false;
    }
    // After the nominal loop ends, by time or by a completion reply, polling goes on once a
    // second. It stops on completion or abort, after kOverduePolls tries, or once the source is
    // given up.
    for (int k = 0; k < kOverduePolls && !mCyclePolls.GaveUp(); ++k) {
        WaitSeconds(1);
        if (mCalAbort || CycleComplete())
            return true;
    }
    return false;
}

// The current cycle: 10 s without polling, then polled once a second (at least once) until
// complete or aborted (a minute at most).
bool MeasurementCalibrationWindow::CurrentWait()
{
    ProgressBar1->setRange(0, 100);
    // The current cycle is not polled during its first 10 s, and an abort cuts this part short.
    // The bar shows percent, so second 3 gives 30.
    for (int k = 1; k <= kCurrentCycleSeconds && !mCalAbort; ++k) {
        WaitSeconds(1);
        ProgressBar1->setValue(k * 100 / kCurrentCycleSeconds);
    }
    for (int k = 0; k < kOverduePolls && !mCyclePolls.GaveUp(); ++k) {
        WaitSeconds(1);
        // The poll comes before the abort check here, so even an aborted cycle is polled once, a
        // second after the abort.
        if (CycleComplete() || mCalAbort)
            return true;
    }
    return false;
}

bool MeasurementCalibrationWindow::CycleComplete()
{
    QString reply;
    // reply receives the raw text, which the next line uses to tell silence from garbage.
    const PollReply polled = PollOperationComplete(&reply);
    // The source holds its reply back while the cycle runs: silence on a link that is there is
    // its "busy", which the overdue polls bound. Garbage or a link that went are no answer.
    mCyclePolls.Note(polled != PollReply::NoAnswer || (reply.isEmpty() && !SourceLinkGone()));
    // A link that fell back to simulation under the cycle "completes" it at once: it went.
    return polled == PollReply::Done && !mCyclePolls.GaveUp();
}

void MeasurementCalibrationWindow::Abort_Click()
{
    // The wait loops see mCalAbort within about a second. The abort command itself goes to the
    // source at once.
    mCalAbort = true;
    SendCommand(0, QStringLiteral("abort"));
}

void MeasurementCalibrationWindow::SetCalibrateButtons(bool enabled)
{
    for (int i = 0; i < 3; ++i) {
        cmdCalVolt[i]->setEnabled(enabled);
        cmdCalCurr[i]->setEnabled(enabled);
    }
}

void MeasurementCalibrationWindow::EnablePhasesInUse()
{
    for (int i : PhasesInUse(gSteadyState.ThreePhase, gModelIndex)) {
        cmdCalVolt[i]->setEnabled(true);
        cmdCalCurr[i]->setEnabled(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Meter and shunt settings
// ---------------------------------------------------------------------------------------------

// The box holds a whole number at all times: its value rounded (halves to even), held to the
// 16 bits of the record.
void MeasurementCalibrationWindow::AddressEntry(int row)
{
    QLineEdit *box = row == 0 ? txtGPIBVolt : txtGPIBCurr;
    // For example, "3.6" gives 4, "70000" gives 32767 and "-5" stays -5.
    const double whole = qBound(-32768.0, std::nearbyint(double(ParseSingle(box->text()))), 32767.0);
    CalEquipment.Address[row] = int(whole);
    const QString text = QString::number(int(whole));
    // Only a differing text is written back, which ends the textChanged re-entry.
    if (box->text() != text)
        box->setText(text);
}

void MeasurementCalibrationWindow::ShuntEntry()
{
    // The factor is kept as text in its shortest single-precision form, and the box is rewritten
    // to match, so box and saved record agree.
    CalEquipment.ShuntFactor = ShortestSingleText(ParseSingle(txtShuntFactor->text()));
    txtShuntFactor->setText(CalEquipment.ShuntFactor);
}

// ---------------------------------------------------------------------------------------------
// Events and closing
// ---------------------------------------------------------------------------------------------

bool MeasurementCalibrationWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Once closing has started, events pass straight through, so there is no shunt commit or phase
    // command during teardown.
    if (mClosed)
        return QDialog::eventFilter(watched, event);
    if (watched == txtShuntFactor) {
        if (event->type() == QEvent::FocusOut && IsOwnFocusChange(event))
            ShuntEntry();
        // The base result is returned, so the boxes still receive every event.
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusIn && IsOwnFocusChange(event)) {
        for (int i = 0; i < 3; ++i) {
            // Coupling is turned off and phase i+1 selected whenever the user moves into that
            // phase's meter box.
            if (watched == txtDMMVolt[i] || watched == txtDMMCurr[i])
                SendCommand(0, QStringLiteral("inst:coup none;:inst:nsel %1").arg(i + 1));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MeasurementCalibrationWindow::reject()
{
    // During a step only the first close request aborts, and later ones are ignored.
    // CalibrationStep then calls reject again once the step ends.
    if (mStepRunning) {
        // The wait loop must not outlive the window: abort the cycle, let the step end, then go.
        if (!mCloseRequested) {
            mCloseRequested = true;
            Abort_Click();
        }
        return;
    }
    // mClosed makes the save and the store question run only once, even if reject is called again.
    if (!mClosed) {
        mClosed = true;
        Form_QueryUnload();
    }
    QDialog::reject();
}

void MeasurementCalibrationWindow::Form_QueryUnload()
{
    // The shunt box is committed here in case focus never left it before closing.
    ShuntEntry();
    SaveCalEquipment(CalEquipment, CalEquipmentKeys::MeasurementWindow);
    // Locks the source and, when any step changed coefficients, asks whether to store them.
    CloseCalibrationSession(mCalChanged);
}
