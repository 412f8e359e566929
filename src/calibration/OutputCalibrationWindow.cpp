// The output calibration window: gain set points, phase offsets, phase measurement, the
// calibration output, the gain-potentiometer picture and the closing store question.
#include "calibration/OutputCalibrationWindow.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>
#include <optional>

#include "calibration/CalibrationWindowParts.h"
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

// Help topic passed to the shared footer's help button.
constexpr int kHelpTopic = 148;
// Pause SetCalChanged makes after each set-point or offset command before it marks the calibration
// changed.
constexpr int kAdjustWaitMs = 50;
// Upper bound of the gain set point. GainEntry floors the entry and clamps it into 0..4095, so
// "5000" becomes 4095 with a beep and the maximum message.
constexpr int kGainMax = 4095;
// Offsets are clamped to -180..+180 degrees before being sent. Only the slider is narrower.
constexpr double kOffsetLimit = 180;
constexpr int kSliderLimit = 100;         // tenths of a degree: -10.0 to +10.0
// In simulation, a source whose high frequency limit is above this picks the -HF factory option;
// otherwise the standard one.
constexpr float kHighFrequencyUnit = 1200;   // above this upper limit the unit has the -HF option
// Both factory options send this same set point for every phase in use.
const QString kFactoryGain = QStringLiteral("450");
const QString kMinimumText = QStringLiteral("Data entry error. Value set to minimum allowed");
const QString kMaximumText = QStringLiteral("Data entry error. Value set to maximum allowed");

// Focus that comes or goes because another window or a pop-up took it is not the technician
// entering or leaving the control.
bool IsOwnFocusChange(const QEvent *event)
{
    // The cast holds because eventFilter only calls this for FocusIn and FocusOut events.
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// Linear search of one control array. It returns the control's phase index, or -1 when the object
// is not in the array.
template <std::size_t N, class T>
int IndexOf(const std::array<T *, N> &controls, const QObject *object)
{
    for (std::size_t i = 0; i < N; ++i)
        if (controls[i] == object)
            return int(i);
    return -1;
}

// Our own picture of the opened unit: the three amplifier boards with their gain potentiometers.
QPixmap GainPotsPicture()
{
    // Boards are 150 wide at x = 20 + i*175, giving 20, 195 and 370. The last one ends at 520,
    // inside the 540-wide picture.
    constexpr int kWidth = 540;
    constexpr int kHeight = 300;
    QPixmap picture(kWidth, kHeight);
    picture.fill(QColor(0xF4, 0xF1, 0xE8));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QFont title = p.font();
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 8, kWidth, 24), Qt::AlignCenter, QStringLiteral("Amplifier gain potentiometers (top cover removed)"));
    p.setFont(QFont());
    for (int i = 0; i < 3; ++i) {
        const QRect board(20 + i * 175, 44, 150, 200);
        p.setPen(QPen(QColor(0x1E, 0x5A, 0x2E), 2));
        p.setBrush(QColor(0x3C, 0x8C, 0x4E));
        p.drawRect(board);
        p.setPen(Qt::white);
        p.drawText(board.adjusted(0, 8, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("Phase %1 / %2\namplifier board").arg(i + 1).arg(QChar('A' + i)));
        // Each pot sits 120 below its board's top, and its label 22 below the pot's centre.
        const QPoint pot(board.center().x(), board.top() + 120);
        p.setPen(QPen(Qt::black, 2));
        p.setBrush(QColor(0x2B, 0x5F, 0xC0));
        p.drawEllipse(pot, 16, 16);
        p.drawLine(pot + QPoint(-10, 0), pot + QPoint(10, 0));
        p.setPen(Qt::white);
        p.drawText(QRect(board.left(), pot.y() + 22, board.width(), 20), Qt::AlignCenter, QStringLiteral("R%1").arg(i + 1));
    }
    p.setPen(Qt::black);
    p.drawText(QRect(0, kHeight - 40, kWidth, 30), Qt::AlignCenter, QStringLiteral("Click on this picture to close it."));
    return picture;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

OutputCalibrationWindow::OutputCalibrationWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOczqs"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    BuildControls();
    Form_Load();
}

QWidget *OutputCalibrationWindow::BuildGainFrame()
{
    fraAmpGain = new QGroupBox(QStringLiteral("Amplifier Gain Setting"), this);
    fraAmpGain->setObjectName(QStringLiteral("fraAmpGain"));
    auto *grid = new QGridLayout;
    auto *setPoints = new QLabel(QStringLiteral("Set Points:"), fraAmpGain);
    setPoints->setObjectName(QStringLiteral("lblGainSetPoint"));
    grid->addWidget(setPoints, 1, 0);
    for (int i = 0; i < 3; ++i) {
        lblAmpGain[i] = new QLabel(fraAmpGain);
        lblAmpGain[i]->setObjectName(QStringLiteral("lblAmpGain_%1").arg(i));
        lblAmpGain[i]->setAlignment(Qt::AlignCenter);
        // Gain boxes start disabled. Only the "Set custom values" option enables them, in
        // optFactorySet_Click.
        txtGainSetting[i] = new QLineEdit(QStringLiteral("0"), fraAmpGain);
        txtGainSetting[i]->setObjectName(QStringLiteral("txtGainSetting_%1").arg(i));
        txtGainSetting[i]->setEnabled(false);
        // The window's eventFilter gets this box's focus and Enter events. Those select the phase
        // on the source and commit the entry.
        txtGainSetting[i]->installEventFilter(this);
        grid->addWidget(lblAmpGain[i], 0, i + 1);
        grid->addWidget(txtGainSetting[i], 1, i + 1);
    }
    static const char *const kFactoryCaptions[] = {"Set factory values for standard Zq / Zr",
                                                   "Set factory values for Zq / Zr with -HF option",
                                                   "Set custom values"};
    auto *options = new QVBoxLayout;
    for (int k = 0; k < 3; ++k) {
        optFactorySet[k] = new QRadioButton(QLatin1String(kFactoryCaptions[k]), fraAmpGain);
        optFactorySet[k]->setObjectName(QStringLiteral("optFactorySet_%1").arg(k));
        // Selecting an option, by a click or from the program, runs its steps; selecting the
        // one already selected runs nothing.
        connect(optFactorySet[k], &QRadioButton::toggled, this, [this, k](bool on) {
            // toggled fires for the option turning off as well as the one turning on; only the
            // latter runs its steps.
            if (on)
                optFactorySet_Click(k);
        });
        options->addWidget(optFactorySet[k]);
    }
    cmdShowPicture = new QPushButton(QStringLiteral("Show gain pot locations"), fraAmpGain);
    cmdShowPicture->setObjectName(QStringLiteral("cmdShowPicture"));
    // The picture takes the place of both frames until it is clicked.
    connect(cmdShowPicture, &QPushButton::clicked, this, [this] { ShowGainPots(true); });
    options->addWidget(cmdShowPicture);
    auto *column = new QVBoxLayout(fraAmpGain);
    column->addLayout(grid);
    column->addLayout(options);
    return fraAmpGain;
}

QWidget *OutputCalibrationWindow::BuildPhaseFrame()
{
    fraPhaseAngles = new QGroupBox(QStringLiteral("Phase Adjustments"), this);
    fraPhaseAngles->setObjectName(QStringLiteral("fraPhaseAngles"));
    auto *grid = new QGridLayout(fraPhaseAngles);
    auto *offsets = new QLabel(QStringLiteral("Offset (°):"), fraPhaseAngles);
    offsets->setObjectName(QStringLiteral("lblbPhaseSetPoint"));
    grid->addWidget(offsets, 1, 0);
    cmdMeasPhase = new QPushButton(QStringLiteral("Measure:"), fraPhaseAngles);
    cmdMeasPhase->setObjectName(QStringLiteral("cmdMeasPhase"));
    connect(cmdMeasPhase, &QPushButton::clicked, this, [this] { cmdMeasPhase_Click(); });
    grid->addWidget(cmdMeasPhase, 3, 0);
    for (int i = 0; i < 3; ++i) {
        lblPhaseAdjust[i] = new QLabel(fraPhaseAngles);
        lblPhaseAdjust[i]->setObjectName(QStringLiteral("lblPhaseAdjust_%1").arg(i));
        lblPhaseAdjust[i]->setAlignment(Qt::AlignCenter);
        txtPhaseOffset[i] = new QLineEdit(QStringLiteral("0"), fraPhaseAngles);
        txtPhaseOffset[i]->setObjectName(QStringLiteral("txtPhaseOffset_%1").arg(i));
        txtPhaseOffset[i]->installEventFilter(this);
        hscPhaseAdjust[i] = new QSlider(Qt::Horizontal, fraPhaseAngles);
        hscPhaseAdjust[i]->setObjectName(QStringLiteral("hscPhaseAdjust_%1").arg(i));
        hscPhaseAdjust[i]->setToolTip(QStringLiteral("Adjustment"));
        // The slider works in tenths of a degree, so its range of -100..100 is -10.0..+10.0
        // degrees.
        hscPhaseAdjust[i]->setRange(-kSliderLimit, kSliderLimit);
        hscPhaseAdjust[i]->setSingleStep(1);
        hscPhaseAdjust[i]->setPageStep(10);
        hscPhaseAdjust[i]->setTickPosition(QSlider::TicksBelow);
        hscPhaseAdjust[i]->setTickInterval(25);
        hscPhaseAdjust[i]->setValue(0);
        // Wheel focus lets a wheel turn or a click take the focus, which selects the slider's
        // phase through eventFilter.
        hscPhaseAdjust[i]->setFocusPolicy(Qt::WheelFocus);
        hscPhaseAdjust[i]->installEventFilter(this);
        // mSettingSlider is true only while SetSlider moves the slider, so a value shown from the
        // source is never sent back.
        connect(hscPhaseAdjust[i], &QSlider::valueChanged, this, [this, i] {
            if (!mSettingSlider)
                hscPhaseAdjust_Change(i);
        });
        lblPhaseMeas[i] = new QLabel(QStringLiteral("0.0"), fraPhaseAngles);
        lblPhaseMeas[i]->setObjectName(QStringLiteral("lblPhaseMeas_%1").arg(i));
        lblPhaseMeas[i]->setAlignment(Qt::AlignCenter);
        grid->addWidget(lblPhaseAdjust[i], 0, i + 1);
        grid->addWidget(txtPhaseOffset[i], 1, i + 1);
        grid->addWidget(hscPhaseAdjust[i], 2, i + 1);
        grid->addWidget(lblPhaseMeas[i], 3, i + 1);
    }
    return fraPhaseAngles;
}

void OutputCalibrationWindow::BuildControls()
{
    auto *top = new QVBoxLayout(this);
    top->addWidget(BuildGainFrame());
    top->addWidget(BuildPhaseFrame());

    // Hidden until "Show gain pot locations" is pressed. A click on it hides it again, through
    // eventFilter.
    imgGainPots = new QLabel(this);
    imgGainPots->setObjectName(QStringLiteral("imgGainPots"));
    imgGainPots->setPixmap(GainPotsPicture());
    imgGainPots->setCursor(Qt::PointingHandCursor);
    imgGainPots->installEventFilter(this);
    imgGainPots->hide();
    top->addWidget(imgGainPots);

    fraCalOutSetting = new CalOutputSection(this, false);
    top->addWidget(fraCalOutSetting);

    // The footer supplies the help button and the status bar that every later message uses.
    const CalWindowFooter footer = AddCalWindowFooter(this, top, kHelpTopic, QStringLiteral("Output calibration screen ready..."));
    cmdHelp = footer.cmdHelp;
    StatusBar1 = footer.StatusBar1;
}

void OutputCalibrationWindow::Form_Load()
{
    setWindowTitle(CalibrationCaption());
    // A single-phase unit keeps the controls of phases 2 and 3 disabled. Only phase 1 is
    // adjustable.
    if (gSteadyState.ThreePhase == 0) {
        for (int i = 1; i < 3; ++i) {
            txtGainSetting[i]->setEnabled(false);
            txtPhaseOffset[i]->setEnabled(false);
            hscPhaseAdjust[i]->setEnabled(false);
        }
    }
    for (int i = 0; i < 3; ++i) {
        lblAmpGain[i]->setText(QStringLiteral("%1 (R%2)").arg(PhaseName(i)).arg(i + 1));
        lblPhaseAdjust[i]->setText(PhaseName(i));
    }
    ShowOutputState(this);
    // Values are read before the angles are measured. Each reader selects its phases on the source
    // itself.
    ReadOutputCalValues();
    MeasurePhaseAngles();
    // Cleared after loading because in simulation ReadOutputCalValues checks a factory option. Its
    // toggled handler sends the set points and calls SetCalChanged, which must not count as a
    // change by the technician.
    mCalChanged = false;
    ShowQueueErrors(StatusBar1, ReadErrorQueue());
}

// ---------------------------------------------------------------------------------------------
// Source values
// ---------------------------------------------------------------------------------------------

void OutputCalibrationWindow::ReadOutputCalValues()
{
    const QList<int> phases = PhasesInUse(gSteadyState.ThreePhase, gModelIndex);
    QStringList lost;
    for (int i : phases) {
        if (gInterfaceType != IF_SIMULATION) {
            // Selects phase i with coupling off, so the two queries below answer for that phase
            // only.
            SendCommand(0, QStringLiteral("inst:coup none;nsel %1").arg(i + 1));
            // A value that never came shows empty: a 0 in its place would go back to the source
            // as the gain or offset at the next adjustment.
            const std::optional<double> gain = QueryNumber(0, QStringLiteral("cal:volt:hran?"), 2);
            txtGainSetting[i]->setText(gain ? FormatLocaleNumber(*gain, QStringLiteral("##0")) : QString());
            if (const std::optional<double> offset = QueryNumber(0, QStringLiteral("cal:phase?"), 2))
                ShowOffset(i, *offset);
            else
                txtPhaseOffset[i]->clear();
            // A phase is reported if either its gain or its offset reply was missing.
            if (!gain || txtPhaseOffset[i]->text().isEmpty())
                lost << PhaseName(i);
        } else {
            // Checking the option runs optFactorySet_Click once, on the first phase. Later
            // iterations find it already checked and run nothing.
            optFactorySet[gSourceLimits.FreqLimitHigh > kHighFrequencyUnit ? 1 : 0]->setChecked(true);
            txtGainSetting[i]->setText(kFactoryGain);
            ShowOffset(i, RandomUnit() - 0.5);
        }
    }
    if (!lost.isEmpty())
        StatusBar1->showMessage(QStringLiteral("The source gave no valid reply for the calibration values of phase ")
                                + lost.join(QStringLiteral(", ")) + QLatin1Char('.'));
}

void OutputCalibrationWindow::MeasurePhaseAngles()
{
    QStringList lost;
    for (int i : PhasesInUse(gSteadyState.ThreePhase, gModelIndex)) {
        // The programmed angle is what simulation shows. With a link it is replaced by the
        // measured reading.
        double angle = gSteadyState.Phase[i].PhaseAngle;
        if (gInterfaceType != IF_SIMULATION) {
            SendCommand(0, QStringLiteral("inst:coup none;nsel %1").arg(i + 1));
            const std::optional<double> measured = QueryReading(QStringLiteral("meas:phas?"), Measured::PhaseAngle, 2);
            if (!measured) {
                // The label gets the no-reading text, and the phase joins the status bar list.
                lblPhaseMeas[i]->setText(kNoReadingShown);   // a lost reading is not an angle of 0
                lost << PhaseName(i);
                continue;
            }
            angle = *measured;
        }
        lblPhaseMeas[i]->setText(FormatLocaleNumber(angle, QStringLiteral("#0.0")));
    }
    if (!lost.isEmpty())
        StatusBar1->showMessage(NoReadingText(QStringLiteral("the phase angle of phase ") + lost.join(QStringLiteral(", "))));
}

// ---------------------------------------------------------------------------------------------
// Adjustments
// ---------------------------------------------------------------------------------------------

void OutputCalibrationWindow::SetCalChanged()
{
    // Runs after every command that changes a value, so a factory option applied to three phases
    // waits 3 × 50 ms.
    DelayMs(kAdjustWaitMs);
    mCalChanged = true;
}

void OutputCalibrationWindow::optFactorySet_Click(int k)
{
    // Options 0 and 1 are the factory values; option 2 is custom.
    const bool factory = k != 2;
    if (factory) {
        for (QLineEdit *box : txtGainSetting)
            box->setEnabled(false);
    } else {
        for (int i = 0; i < 3; ++i)
            txtGainSetting[i]->setEnabled(i == 0 || gSteadyState.ThreePhase != 0);
    }
    bool first = true;
    for (int i : PhasesInUse(gSteadyState.ThreePhase, gModelIndex)) {
        if (factory)
            txtGainSetting[i]->setText(kFactoryGain);
        // A gain that was never read is not sent as one.
        else if (txtGainSetting[i]->text().isEmpty())
            continue;
        // The first command also clears coupling. Later ones only select the next phase, as
        // coupling is already off.
        SendCommand(0, (first ? QStringLiteral("inst:coup none;:inst:nsel %1") : QStringLiteral("inst:nsel %1")).arg(i + 1));
        first = false;
        SendCommand(0, QStringLiteral("cal:volt:hran ") + txtGainSetting[i]->text());
        SetCalChanged();
    }
}

void OutputCalibrationWindow::PhaseControl_GotFocus(int phase)
{
    // The adjustment commands that follow rely on this selection.
    SendCommand(0, QStringLiteral("inst:coup none;:inst:nsel %1").arg(phase + 1));
}

void OutputCalibrationWindow::GainEntry(int phase)
{
    // The entry is floored before the range check. "12.7" sends 12, and "-0.5" floors to -1, so it
    // is set to 0 with a beep.
    double value = std::floor(double(ParseSingle(txtGainSetting[phase]->text())));
    if (value < 0) {
        Beep();
        StatusBar1->showMessage(kMinimumText);
        value = 0;
    } else if (value > kGainMax) {
        Beep();
        StatusBar1->showMessage(kMaximumText);
        value = kGainMax;
    }
    const QString text = QString::number(int(value));
    txtGainSetting[phase]->setText(text);
    // Goes to whichever phase is selected on the source. Focus entering this box selected its
    // phase through PhaseControl_GotFocus.
    SendCommand(0, QStringLiteral("cal:volt:hran ") + text);
    SetCalChanged();
}

void OutputCalibrationWindow::OffsetEntry(int phase)
{
    // Example: "200" is clamped to 180 with the maximum message, and "3.14" is sent as "3.1".
    double value = ParseSingle(txtPhaseOffset[phase]->text());
    if (value < -kOffsetLimit) {
        Beep();
        StatusBar1->showMessage(kMinimumText);
        value = -kOffsetLimit;
    } else if (value > kOffsetLimit) {
        Beep();
        StatusBar1->showMessage(kMaximumText);
        value = kOffsetLimit;
    }
    // The box, the slider and the command all carry the value with its one decimal.
    const QString sent = FormatNumber(value, QStringLiteral("#0.0"));
    // The box and slider are refilled from the sent text, so they show exactly the value the
    // source got. For example, 12.5 fills the box with 12.5 and puts the slider at its +10.0 end.
    ShowOffset(phase, LeadingNumber(sent));
    SendCommand(0, QStringLiteral("cal:phas ") + sent);
    SetCalChanged();
}

void OutputCalibrationWindow::hscPhaseAdjust_Change(int phase)
{
    // A wheel turned over a slider that has not the focus moves it all the same: its phase is
    // selected first, or the offset would go to whichever phase was selected last.
    if (!hscPhaseAdjust[phase]->hasFocus())
        PhaseControl_GotFocus(phase);
    // Slider units are tenths: a value of 37 gives an offset of 3.7 degrees.
    const double offset = hscPhaseAdjust[phase]->value() / 10.0;
    // The box gets the FormatLocaleNumber text, the command the FormatNumber text, and OffsetEntry
    // pairs the two functions the same way.
    txtPhaseOffset[phase]->setText(FormatLocaleNumber(offset, QStringLiteral("#0.0")));
    SendCommand(0, QStringLiteral("cal:phas ") + FormatNumber(offset, QStringLiteral("#0.0")));
    SetCalChanged();
}

void OutputCalibrationWindow::ShowOffset(int phase, double offset)
{
    txtPhaseOffset[phase]->setText(FormatLocaleNumber(offset, QStringLiteral("#0.0")));
    // The slider is set from the box's re-parsed text, so both carry the same one-decimal value.
    SetSlider(phase, ParseSingle(txtPhaseOffset[phase]->text()));
}

// The slider shows the offset in tenths of a degree; an offset beyond its ±10.0 degrees puts it
// at that end, while the box keeps the true value. Setting it sends nothing.
void OutputCalibrationWindow::SetSlider(int phase, double offset)
{
    // Example: an offset of 10.44 gives 104.4, rounds to 104, and the bound below puts the slider
    // at 100.
    const double tenths = std::nearbyint(offset * 10);   // halves to even
    // The flag stops the valueChanged handler from calling hscPhaseAdjust_Change, so no command is
    // sent.
    mSettingSlider = true;
    hscPhaseAdjust[phase]->setValue(int(qBound(double(-kSliderLimit), tenths, double(kSliderLimit))));
    mSettingSlider = false;
}

// ---------------------------------------------------------------------------------------------
// Buttons and events
// ---------------------------------------------------------------------------------------------

void OutputCalibrationWindow::cmdMeasPhase_Click()
{
    // The angles are measured only while the output is on. Otherwise the technician is told to
    // program the output first.
    if (gSteadyState.OutputOn != 0) {
        MeasurePhaseAngles();
        return;
    }
    Beep();
    MsgBox(QStringLiteral("Output is off. Phase measurent requires output\r\n"
                          "to be closed and some voltage present.\r\n"
                          "Use Program Output button to set output.\r\n"
                          "Then try again."),
           vbInformation);
}

void OutputCalibrationWindow::ShowGainPots(bool show)
{
    // The picture and the two frames are shown alternately, never together.
    fraAmpGain->setVisible(!show);
    fraPhaseAngles->setVisible(!show);
    imgGainPots->setVisible(show);
}

bool OutputCalibrationWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the picture, taken at mouse release, restores the frames. The event still goes on
    // to the label.
    if (watched == imgGainPots) {
        if (event->type() == QEvent::MouseButtonRelease)
            ShowGainPots(false);
        return QDialog::eventFilter(watched, event);
    }
    // Finds which array holds the watched control. gain and offset stay false for a slider, which
    // takes part only in focus-in selection.
    int phase = IndexOf(txtGainSetting, watched);
    const bool gain = phase >= 0;
    if (!gain)
        phase = IndexOf(txtPhaseOffset, watched);
    const bool offset = !gain && phase >= 0;
    if (phase < 0)
        phase = IndexOf(hscPhaseAdjust, watched);
    // Once the window has closed, the control events go on unhandled, so nothing more is sent to
    // the source.
    if (phase < 0 || mClosed)
        return QDialog::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn:
        // Entering a box or slider selects its phase on the source. Focus given back by another
        // window or pop-up does not.
        if (IsOwnFocusChange(event))
            PhaseControl_GotFocus(phase);
        break;
    case QEvent::FocusOut:
        // Leaving a gain or offset box commits its entry, as Enter does.
        if (IsOwnFocusChange(event) && (gain || offset))
            gain ? GainEntry(phase) : OffsetEntry(phase);
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true keeps Enter from reaching the box, so nothing further acts on the key.
        if ((gain || offset) && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            gain ? GainEntry(phase) : OffsetEntry(phase);
            return true;   // swallowed
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void OutputCalibrationWindow::reject()
{
    // reject can be reached more than once. The session is closed only the first time, with
    // whether any value was sent.
    if (!mClosed) {
        mClosed = true;
        CloseCalibrationSession(mCalChanged);
    }
    QDialog::reject();
}
