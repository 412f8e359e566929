// "AC Source Measurements": construction and load, the selection handlers, the measuring pass,
// the cycle with its log, and unloading without pulling the window from under a running loop.
#include "measure/MeterWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QShortcut>
#include <QVBoxLayout>
#include <optional>
#include <vector>

#include "link/BusMonitorWindow.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/Readings.h"
#include "link/Waits.h"
#include "measure/DataFileSetupDialog.h"
#include "measure/MeasLog.h"
#include "measure/MeterReadouts.h"
#include "platform/Clock.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "station/MainWindowServices.h"
#include "station/MeasureGlobals.h"

MeterWindow *gMeasForm = nullptr;

namespace {

constexpr int kHelpTopic = 260;
constexpr float kEchoPauseMs = 50;
constexpr int kQueryTimeout = 2;
const char *const kPassError = "Error in measurement. Meaurement is aborting";
const QString kLogTag = QStringLiteral("[Phs");

// Colours of the phase columns and of the line-to-line values.
const QColor kPhaseColour[3] = {Qt::black, Qt::blue, Qt::red};
const QColor kLineColour(128, 0, 128);

// Ends a pass through its error path.
struct PassError {};

// What readouts 0 to 7 read: each kind bounds the values a source gives (4 is computed).
constexpr Measured kReadoutKinds[kMeasuredReadouts] = {
    Measured::Voltage, Measured::Current,     Measured::PhaseAngle, Measured::Power,
    Measured::Power,   Measured::PowerFactor, Measured::Current,    Measured::CrestFactor};

// Shows a reading with mask, or kNoReadingShown with the reason (what did not come) as the tip.
void ShowReading(QLabel *label, const std::optional<float> &value, const QString &mask, const QString &what)
{
    if (value) {
        label->setText(FormatLocaleNumber(*value, mask));
        label->setToolTip(QString());
    } else {
        label->setText(kNoReadingShown);
        label->setToolTip(NoReadingText(what));
    }
}

// A label's reading as the log takes it: its text, or an empty field when no reading came.
QString LogField(const QLabel *label)
{
    return label->text() == kNoReadingShown ? QString() : label->text();
}

// The value a label shows, or none when it shows that no reading came.
std::optional<float> ShownValue(const QLabel *label)
{
    if (label->text() == kNoReadingShown)
        return std::nullopt;
    return ParseSingle(label->text());
}

// "Voltage (V rms) of phase A": a readout as a message names it.
QString ReadoutName(const char *caption, int phase)
{
    QString name = QString::fromUtf8(caption);
    if (name.endsWith(u':'))
        name.chop(1);
    return phase < 0 ? name : name + QStringLiteral(" of phase ") + QChar(u'A' + phase);
}

QFont ValueFont(double points)
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

QFrame *MakeLed(QWidget *parent, const QString &name, const QColor &colour)
{
    auto *led = new QFrame(parent);
    led->setObjectName(name);
    led->setFixedSize(8, 8);
    led->setAutoFillBackground(true);
    QPalette pal = led->palette();
    pal.setColor(QPalette::Window, colour);
    led->setPalette(pal);
    led->hide();
    return led;
}

QLabel *MakeValue(QWidget *parent, const QString &name, const QString &text, const QColor &colour, double points)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(ValueFont(points));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("0000.000")));
    QPalette pal = label->palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, colour);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

bool Ticked(const QCheckBox *box)
{
    return box->isChecked();
}

bool TickedAndEnabled(const QCheckBox *box)
{
    return box->isChecked() && box->isEnabled();
}

int TickValue(const QCheckBox *box)
{
    return box->isChecked() ? -1 : 0;
}

// The main window's output frames, greyed while a pass talks to the source and put back as they
// were (a frame the main window had greyed for its own reasons stays greyed).
class MainFramesGreyed {
public:
    explicit MainFramesGreyed(bool link)
    {
        if (!link)
            return;
        for (QGroupBox *frame : MainWindowOutputFrames()) {
            if (!frame)
                continue;
            mFrames.push_back({frame, !frame->testAttribute(Qt::WA_ForceDisabled)});
            frame->setEnabled(false);
        }
    }
    ~MainFramesGreyed()
    {
        for (const auto &[frame, enabled] : mFrames)
            if (frame)
                frame->setEnabled(enabled);
    }
    MainFramesGreyed(const MainFramesGreyed &) = delete;
    MainFramesGreyed &operator=(const MainFramesGreyed &) = delete;

private:
    std::vector<std::pair<QPointer<QGroupBox>, bool>> mFrames;
};

} // namespace

// Counts what runs on the window; the last one to end deletes a window that was closed meanwhile.
class MeterWindow::Busy {
public:
    explicit Busy(MeterWindow *w) : mWindow(w) { ++w->mBusy; }
    ~Busy() { mWindow->EndBusy(); }
    Busy(const Busy &) = delete;
    Busy &operator=(const Busy &) = delete;

private:
    MeterWindow *mWindow;
};

// What a pass knows of one phase so far: values read for their readout or asked for quietly,
// each asked at most once (a reading that did not come is not asked again).
struct MeterWindow::PhasePass {
    struct Known {
        bool asked = false;
        std::optional<float> value;
    };
    Known volts;
    Known amps;
    Known watts;
    Known apparent;

    template <class Get>
    static std::optional<float> Once(Known &k, Get get)
    {
        if (!k.asked) {
            k.value = get();
            k.asked = true;
        }
        return k.value;
    }
};

// ---------------------------------------------------------------------------------------------
// Loading and the program-wide window
// ---------------------------------------------------------------------------------------------

MeterWindow *MeterForm()
{
    if (!gMeasForm)
        new MeterWindow(nullptr);
    return gMeasForm;
}

void EchoDemoExchange(const QString &command, const QString &reply, float pauseMs)
{
    if (gMonitorCommands)
        AddMonitorLine(command);
    DelayMs(pauseMs);
    if (gMonitorResponses) {
        AddMonitorLine(QStringLiteral("<-- ") + reply);
        QCoreApplication::processEvents();
    }
}

MeterWindow::MeterWindow(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmMeas"));
    setWindowTitle(QStringLiteral("AC Source Measurements"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
    gMeasForm = this;
    BuildControls();
    Load();
}

MeterWindow::~MeterWindow()
{
    if (gMeasForm == this)
        gMeasForm = nullptr;
}

void MeterWindow::BuildControls()
{
    auto *top = new QGridLayout(this);
    top->addWidget(BuildReadoutGrid(), 0, 0, 3, 1);

    cmdOK = new QPushButton(QStringLiteral("Cl&ose"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdOK, cmdCancel, cmdHelp})
        buttons->addWidget(b);
    buttons->addStretch();
    top->addLayout(buttons, 0, 1);
    top->addWidget(BuildModeFrame(), 1, 1);
    chkLLMeas = new QCheckBox(QStringLiteral("V (L-L)"), this);
    chkLLMeas->setObjectName(QStringLiteral("chkLLMeas"));
    top->addWidget(chkLLMeas, 2, 1, Qt::AlignTop);

    fraLLMeas = new QGroupBox(QStringLiteral("Line to Line Voltages:"), this);
    fraLLMeas->setObjectName(QStringLiteral("fraLLMeas"));
    auto *lines = new QHBoxLayout(fraLLMeas);
    for (int k = 0; k < 3; ++k) {
        QCheckBox *box = new QCheckBox(QString::fromLatin1(kLineCaptions[k]), fraLLMeas);
        box->setObjectName(QStringLiteral("chkReadout_%1").arg(RD_VAC + k));
        // Ticked from the start: their selection is not kept in the log settings.
        box->setChecked(true);
        chkReadout[RD_VAC + k] = box;
        mLineValue[k] = MakeValue(fraLLMeas, QString::fromLatin1(kLineLabels[k]), QStringLiteral("0.0"), kLineColour, 12);
        mLineValue[k]->setEnabled(false);
        lines->addWidget(box);
        lines->addWidget(mLineValue[k]);
    }
    top->addWidget(fraLLMeas, 3, 0, 1, 2);
    top->addWidget(BuildLogFrame(), 4, 0, 1, 2);

    connect(cmdOK, &QPushButton::clicked, this, &MeterWindow::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdCancel, &QPushButton::click);
    connect(chkLLMeas, &QCheckBox::toggled, this, &MeterWindow::chkLLMeas_Click);
    for (int j = 0; j < kReadoutBoxes; ++j)
        connect(chkReadout[j], &QCheckBox::toggled, this, [this, j] { chkReadout_Click(j); });
    for (int p = 0; p < 3; ++p)
        connect(chkPhase[p], &QCheckBox::toggled, this, [this, p] { chkPhase_Click(p); });
}

QWidget *MeterWindow::BuildReadoutGrid()
{
    fraMeas = new QGroupBox(QStringLiteral("Measurements:"), this);
    fraMeas->setObjectName(QStringLiteral("fraMeas"));
    auto *grid = new QGridLayout(fraMeas);
    grid->setHorizontalSpacing(4);

    lblFreq = new QLabel(QStringLiteral("Freq (Hz):"), fraMeas);
    lblFreq->setObjectName(QStringLiteral("lblFreq"));
    Freq = MakeValue(fraMeas, QStringLiteral("Freq"), QStringLiteral("50.0"), Qt::black, 11.25);
    shpFLed = MakeLed(fraMeas, QStringLiteral("shpFLed"), Qt::red);
    grid->addWidget(lblFreq, 0, 0);
    grid->addWidget(shpFLed, 0, 1);
    grid->addWidget(Freq, 0, 2);

    // Columns: 0 row heads, then per phase a marker and a value, then the reset button.
    for (int p = 0; p < 3; ++p) {
        chkPhase[p] = new QCheckBox(QStringLiteral("Phase %1").arg(QChar(u'A' + p)), fraMeas);
        chkPhase[p]->setObjectName(QStringLiteral("chkPhase_%1").arg(p));
        QPalette pal = chkPhase[p]->palette();
        pal.setColor(QPalette::WindowText, kPhaseColour[p]);
        chkPhase[p]->setPalette(pal);
        grid->addWidget(chkPhase[p], 1, 1 + 2 * p, 1, 2, Qt::AlignRight);
    }
    for (int j = 0; j <= RD_DCOFFSET; ++j) {
        const MeterReadout &r = kMeterReadouts[j];
        chkReadout[j] = new QCheckBox(QString::fromUtf8(r.caption), fraMeas);
        chkReadout[j]->setObjectName(QStringLiteral("chkReadout_%1").arg(j));
        grid->addWidget(chkReadout[j], 2 + j, 0);
        for (int p = 0; p < 3; ++p) {
            shpLed[9 * p + j] = MakeLed(fraMeas, QStringLiteral("shpLed_%1").arg(9 * p + j), Qt::yellow);
            const QString initial = j == RD_PHASE ? QStringLiteral("0.0") : QStringLiteral("0.00");
            mValue[j][p] = MakeValue(fraMeas, QStringLiteral("%1_%2").arg(QLatin1String(r.label)).arg(p), initial,
                                     kPhaseColour[p], 11.25);
            mValue[j][p]->setEnabled(p == 0);
            grid->addWidget(shpLed[9 * p + j], 2 + j, 1 + 2 * p);
            grid->addWidget(mValue[j][p], 2 + j, 2 + 2 * p);
        }
    }
    cmdPeakzero = new QPushButton(QStringLiteral("clr"), fraMeas);
    cmdPeakzero->setObjectName(QStringLiteral("cmdPeakzero"));
    cmdPeakzero->setAutoDefault(false);
    cmdPeakzero->setMaximumWidth(cmdPeakzero->fontMetrics().horizontalAdvance(QStringLiteral("clr")) + 16);
    grid->addWidget(cmdPeakzero, 2 + RD_PEAK, 7);
    connect(cmdPeakzero, &QPushButton::clicked, this, &MeterWindow::cmdPeakzero_Click);

    // The DC offset row is never measured; only its selection is kept.
    chkReadout[RD_DCOFFSET]->hide();
    for (int p = 0; p < 3; ++p) {
        mValue[RD_DCOFFSET][p]->hide();
        mValue[RD_DCOFFSET][p]->setObjectName(QStringLiteral("dcoff_%1").arg(p));
    }
    return fraMeas;
}

QWidget *MeterWindow::BuildLogFrame()
{
    fraLog = new QGroupBox(this);
    fraLog->setObjectName(QStringLiteral("fraLog"));
    chkLog = new QCheckBox(QStringLiteral("&Log Data every"), fraLog);
    chkLog->setObjectName(QStringLiteral("chkLog"));
    txtLog = new QLineEdit(QStringLiteral("5"), fraLog);
    txtLog->setObjectName(QStringLiteral("txtLog"));
    txtLog->setAlignment(Qt::AlignCenter);
    txtLog->setMaximumWidth(txtLog->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    lblLogtime = new QLabel(QStringLiteral("secs to:"), fraLog);
    lblLogtime->setObjectName(QStringLiteral("lblLogtime"));
    lblLog = new QLabel(QStringLiteral("Logfile"), fraLog);
    lblLog->setObjectName(QStringLiteral("lblLog"));
    cmdLogFileSelect = new QPushButton(QStringLiteral("File..."), fraLog);
    cmdLogFileSelect->setObjectName(QStringLiteral("cmdLogFileSelect"));
    cmdLogFileSelect->setAutoDefault(false);
    chkOnTop = new QCheckBox(QStringLiteral("&Stay on Top"), fraLog);
    chkOnTop->setObjectName(QStringLiteral("chkOnTop"));
    auto *row = new QHBoxLayout(fraLog);
    row->addWidget(chkLog);
    row->addWidget(txtLog);
    row->addWidget(lblLogtime);
    row->addWidget(lblLog, 1);
    row->addWidget(cmdLogFileSelect);
    row->addWidget(chkOnTop);

    connect(chkLog, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            optMode[1]->setChecked(true);
    });
    connect(txtLog, &QLineEdit::textChanged, this, &MeterWindow::txtLog_Change);
    connect(cmdLogFileSelect, &QPushButton::clicked, this, &MeterWindow::cmdLogFileSelect_Click);
    connect(chkOnTop, &QCheckBox::toggled, this, &MeterWindow::chkOnTop_Click);
    return fraLog;
}

QWidget *MeterWindow::BuildModeFrame()
{
    fraMode = new QGroupBox(QStringLiteral("Mo&de:"), this);
    fraMode->setObjectName(QStringLiteral("fraMode"));
    optMode[0] = new QRadioButton(QStringLiteral("Once"), fraMode);
    optMode[1] = new QRadioButton(QStringLiteral("Cycle"), fraMode);
    cmdMeas = new QPushButton(QStringLiteral("&Meas."), fraMode);
    cmdStop = new QPushButton(QStringLiteral("S&top"), fraMode);
    auto *column = new QVBoxLayout(fraMode);
    for (int i = 0; i < 2; ++i) {
        optMode[i]->setObjectName(QStringLiteral("optMode_%1").arg(i));
        column->addWidget(optMode[i]);
    }
    optMode[0]->setChecked(true);
    cmdMeas->setObjectName(QStringLiteral("cmdMeas"));
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    for (QPushButton *b : {cmdMeas, cmdStop}) {
        b->setAutoDefault(false);
        column->addWidget(b);
    }
    cmdStop->setEnabled(false);

    // Choosing Once ends logging: only a cycle logs.
    connect(optMode[0], &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chkLog->setChecked(false);
    });
    connect(cmdMeas, &QPushButton::clicked, this, &MeterWindow::cmdMeas_Click);
    connect(cmdStop, &QPushButton::clicked, this, &MeterWindow::cmdStop_Click);
    return fraMode;
}

// Setting a box here runs its handler, as the engineer's click would.
void MeterWindow::Load()
{
    const LogSettingsRec &r = gLogSettings[LOG_MEASUREMENT];
    const bool firstFamily = IsFirstFamily(gModelIndex);
    for (int p = 0; p < 3; ++p)
        chkPhase[p]->setText(firstFamily ? QStringLiteral("Phase %1").arg(p + 1)
                                         : QStringLiteral("Phase %1").arg(QChar(u'A' + p)));
    EnablePhaseBoxes(true);
    for (int j = 0; j <= RD_DCOFFSET; ++j)
        chkReadout[j]->setChecked(chkReadout[j]->isEnabled() && r.Readout[j] != 0);
    Freq->setText(FormatLocaleNumber(gSteadyState.Frequency, QStringLiteral("###0.0")));
    // Greyed only now, so that Close hands the stored DC-offset selection back unchanged.
    chkReadout[RD_DCOFFSET]->setEnabled(false);
    for (int p = 0; p < 3; ++p)
        chkPhase[p]->setChecked(chkPhase[p]->isEnabled() && r.Phase[p] != 0);
    for (int p = 1; p < 3; ++p)
        EnablePhaseColumn(p, TickedAndEnabled(chkPhase[p]));
    chkLog->setChecked(r.Enabled != 0);
    txtLog->setText(QString::number(r.Interval));
    ShowLogFileName();
    chkLLMeas->setChecked(gShowLineVoltage != 0);
    LayoutLineToLine();
}

// Phase boxes by phase mode: A always, B and C in multi-phase mode, B not on a split-phase unit
// when splitPhaseTest is set.
void MeterWindow::EnablePhaseBoxes(bool splitPhaseTest)
{
    const bool multi = gSteadyState.ThreePhase != 0;
    chkPhase[0]->setEnabled(true);
    chkPhase[1]->setEnabled(multi && !(splitPhaseTest && IsSplitPhase(gModelIndex)));
    chkPhase[2]->setEnabled(multi);
}

void MeterWindow::ShowLogFileName()
{
    const QString &name = gLogSettings[LOG_MEASUREMENT].FileName;
    lblLog->setText(name.size() <= 20 ? name : QStringLiteral("...") + name.right(14));
}

void MeterWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !mUnloading) {
        EnablePhaseBoxes(true);
        ShowLogFileName();
    }
}

// ---------------------------------------------------------------------------------------------
// Selections and layout
// ---------------------------------------------------------------------------------------------

void MeterWindow::EnablePhaseColumn(int phase, bool on)
{
    // Switching a column on leaves the labels of cleared readouts as they are.
    for (int j = 0; j <= RD_DCOFFSET; ++j)
        if (!on || Ticked(chkReadout[j]))
            mValue[j][phase]->setEnabled(on);
}

void MeterWindow::UpdateLineToLineEnables()
{
    const bool volts = Ticked(chkReadout[RD_VOLTAGE]);
    auto on = [this](int p) { return TickedAndEnabled(chkPhase[p]); };
    const bool enable[3] = {on(0) && on(2) && volts, on(0) && on(1) && volts, on(1) && on(2) && volts};
    for (int k = 0; k < 3; ++k) {
        chkReadout[RD_VAC + k]->setEnabled(enable[k]);
        mLineValue[k]->setEnabled(enable[k]);
    }
}

void MeterWindow::LayoutLineToLine()
{
    fraLLMeas->setVisible(gShowLineVoltage != 0);
    FitHeight();
    CentreForm(this);
    UpdateLineToLineEnables();
}

// The window takes the height its frames need and cannot grow beyond it.
void MeterWindow::FitHeight()
{
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout()->activate();
    const QSize fit = sizeHint();
    resize(fit);
    setMaximumSize(fit.width(), fit.height());
}

void MeterWindow::chkPhase_Click(int phase)
{
    EnablePhaseColumn(phase, Ticked(chkPhase[phase]));
    UpdateLineToLineEnables();
}

void MeterWindow::chkReadout_Click(int index)
{
    if (index >= RD_VAC)
        return;
    for (int p = 0; p < 3; ++p)
        if (Ticked(chkPhase[p]))
            mValue[index][p]->setEnabled(Ticked(chkReadout[index]));
    if (index == RD_VOLTAGE)
        UpdateLineToLineEnables();
    if (index == RD_PEAK)
        cmdPeakzero->setEnabled(Ticked(chkReadout[index]));
}

// The interval stays a whole number of seconds from 1 to 3600; an empty box reads as 1.
void MeterWindow::txtLog_Change()
{
    const float seconds = ParseSingle(txtLog->text());
    const QString held = seconds < 1      ? QStringLiteral("1")
                         : seconds > 3600 ? QStringLiteral("3600")
                                          : FormatNumber(seconds, QStringLiteral("####"));
    if (held != txtLog->text())
        txtLog->setText(held);
}

void MeterWindow::cmdLogFileSelect_Click()
{
    {
        DataFileSetupDialog dialog(this);
        dialog.exec();
    }
    ShowLogFileName();
}

void MeterWindow::chkOnTop_Click()
{
    const QRect place = geometry();
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, chkOnTop->isChecked());
    if (shown) {
        show();
        setGeometry(place);
    }
}

void MeterWindow::chkLLMeas_Click()
{
    gShowLineVoltage = chkLLMeas->isChecked() ? 1 : 0;
    LayoutLineToLine();
}

// ---------------------------------------------------------------------------------------------
// Peak current reset
// ---------------------------------------------------------------------------------------------

void MeterWindow::cmdPeakzero_Click()
{
    if (!Ticked(chkReadout[RD_PEAK]))
        return;
    const bool link = gInterfaceType != IF_SIMULATION;
    if (!link)
        PeakCurrentHold = {};
    for (int p = 0; p < 3; ++p) {
        if (!Ticked(chkPhase[p]))
            continue;
        mValue[RD_PEAK][p]->setText(QStringLiteral("0.0"));
        const QString command = QStringLiteral("INST:COUP NONE;:INST:NSEL %1;:MEAS:CURR:AMPL:RESET").arg(p + 1);
        if (link)
            SendCommand(0, command);
        else if (gMonitorCommands)
            AddMonitorLine(command);
    }
}

// ---------------------------------------------------------------------------------------------
// The measuring pass
// ---------------------------------------------------------------------------------------------

void MeterWindow::MeasData(int f)
{
    // A pass started from events processed inside a pass would read into the same labels and
    // log line; it is left out.
    if (mPassRunning)
        return;
    mPassRunning = true;
    Busy busy(this);

    if (gSteadyState.ThreePhase != gMeasPhaseModeSeen) {
        const bool multi = gSteadyState.ThreePhase != 0;
        chkPhase[0]->setEnabled(true);
        chkPhase[1]->setEnabled(multi);
        chkPhase[2]->setEnabled(multi);
        for (int p = 1; p < 3; ++p)
            EnablePhaseColumn(p, TickedAndEnabled(chkPhase[p]));
        UpdateLineToLineEnables();
        gMeasPhaseModeSeen = gSteadyState.ThreePhase;
    }

    const bool link = gInterfaceType != IF_SIMULATION;
    const int multiUnit = IsMultiUnit(gModelIndex);
    // A pass of its own (Once, or a transient run's log line) counts its own readings.
    if (!mCycleRunning)
        mReadings.Reset();
    mUnread.clear();
    QStringList fields;
    QStringList *log = f != 0 ? &fields : nullptr;
    try {
        {
            MainFramesGreyed greyed(link);
            Freq->setToolTip(QString());
            if (gSteadyState.DcMode != 0) {
                Freq->setText(QStringLiteral("DC"));
            } else {
                shpFLed->show();
                shpFLed->repaint();
                if (link) {
                    const std::optional<double> hz = QueryRunReading(mReadings, 0, QStringLiteral("meas:freq?"),
                                                                     Measured::Frequency, kQueryTimeout);
                    ShowReading(Freq, hz ? std::optional<float>(float(*hz)) : std::nullopt,
                                QStringLiteral("###0.00"), QStringLiteral("the frequency"));
                    if (!hz)
                        mUnread << QStringLiteral("the frequency");
                } else {
                    const QString text = FormatLocaleNumber(gSteadyState.Frequency, QStringLiteral("###0.00"));
                    EchoDemoExchange(QStringLiteral("meas:freq?"), text, kEchoPauseMs);
                    Freq->setText(text);
                }
            }
            if (log)
                *log << MeasLogStampFields(QDateTime::currentDateTime(), gLogSettings[LOG_MEASUREMENT].Stamp)
                     << LogField(Freq);
            shpFLed->hide();
            for (int p = 0; p < 3; ++p)
                if (TickedAndEnabled(chkPhase[p]))
                    MeasurePhase(p, link, multiUnit ? p : 0, log);
        }
        ShowLineVoltages(log);
        QString error;
        if (log && !WriteMeasLogLine(f, fields.join(QChar(gFieldSeparator)), error))
            throw PassError();
    } catch (const PassError &) {
        MsgBox(QString::fromLatin1(kPassError), vbInformation);
    }
    mPassRunning = false;
}

void MeterWindow::MeasurePhase(int p, bool link, int unit, QStringList *log)
{
    SimulatedPhase sim;
    if (!link) {
        QRandomGenerator *rng = QRandomGenerator::global();
        const double r1 = rng->generateDouble();
        const double r2 = rng->generateDouble();
        const double r3 = rng->generateDouble();
        sim = SimulatePhase(gSteadyState.Phase[p], r1, r2, r3);
    }
    if (gSteadyState.ThreePhase == 1 && !IsMultiUnit(gModelIndex))
        SendCommand(0, QStringLiteral("inst:nsel %1").arg(p + 1));

    const bool kilowatts = ReportsKilowatts(gModelName);
    const float simulated[kMeasuredReadouts] = {sim.volts, sim.amps, sim.phase, sim.watts,
                                                0, sim.powerFactor, sim.peakAmps, sim.crest};
    // A readout's value: the source's reading (none when it did not come), or the made-up value
    // echoed in the bus monitor.
    auto take = [&](int j) -> std::optional<float> {
        const MeterReadout &r = kMeterReadouts[j];
        if (link) {
            const std::optional<double> reading =
                QueryRunReading(mReadings, unit, QString::fromLatin1(r.query), kReadoutKinds[j], kQueryTimeout);
            if (!reading)
                return std::nullopt;
            const float value = float(*reading);
            return j == RD_POWER && kilowatts ? value * 1000 : value;
        }
        const float value = simulated[j];
        const float echoed = j == RD_POWER ? value / 1000 : value;
        EchoDemoExchange(QString::fromLatin1(r.query), FormatLocaleNumber(echoed, QString::fromLatin1(r.echoMask)),
                         kEchoPauseMs);
        return value;
    };
    // Values another readout needs: taken quietly for this phase when their own readout is not
    // ticked, never left over from another phase.
    PhasePass known;
    auto volts = [&] { return PhasePass::Once(known.volts, [&] { return take(RD_VOLTAGE); }); };
    auto amps = [&] { return PhasePass::Once(known.amps, [&] { return take(RD_CURRENT); }); };
    auto watts = [&] {
        return PhasePass::Once(known.watts,
                               [&] { return link ? take(RD_POWER) : std::optional<float>(sim.watts); });
    };
    // Volts times amps, raised to the power when below it; none without both. A power that did
    // not come leaves the product as it is.
    auto apparent = [&] {
        return PhasePass::Once(known.apparent, [&]() -> std::optional<float> {
            const std::optional<float> v = volts();
            const std::optional<float> i = amps();
            const std::optional<float> w = watts();
            if (!v || !i)
                return std::nullopt;
            const float va = *v * *i;
            return w && va < *w ? *w : va;
        });
    };

    for (int j = 0; j < kMeasuredReadouts; ++j) {
        if (!TickedAndEnabled(chkReadout[j]))
            continue;
        QFrame *led = shpLed[9 * p + j];
        led->show();
        led->repaint();
        std::optional<float> value;
        switch (j) {
        case RD_VOLTAGE:
            value = volts();
            break;
        case RD_CURRENT:
            value = amps();
            break;
        case RD_POWER:
            value = take(RD_POWER);
            known.watts = {true, value};
            break;
        case RD_APPARENT:
            value = apparent();
            break;
        case RD_PF:
            if (link && kilowatts) {
                const std::optional<float> va = apparent();
                const std::optional<float> w = watts();
                if (va && w)
                    value = *va != 0 ? *w / *va : 0;
            } else {
                value = take(RD_PF);
            }
            break;
        case RD_PEAK:
            if (link) {
                // A peak that did not come leaves the hold as it was, but shows no number.
                value = take(RD_PEAK);
                if (value)
                    PeakCurrentHold[p] = *value;
            } else {
                PeakCurrentHold[p] = std::max(PeakCurrentHold[p], sim.peakAmps);
                EchoDemoExchange(QString::fromLatin1(kMeterReadouts[j].query),
                                 FormatLocaleNumber(PeakCurrentHold[p], QStringLiteral("##0.000")), kEchoPauseMs);
                value = PeakCurrentHold[p];
            }
            break;
        default:
            value = take(j);
            break;
        }
        const QString name = ReadoutName(kMeterReadouts[j].caption, p);
        ShowReading(mValue[j][p], value, QString::fromLatin1(kMeterReadouts[j].mask), name);
        if (!value)
            mUnread << name;
        if (log)
            *log << LogField(mValue[j][p]);
        led->hide();
    }
}

// Line-to-line voltages from the shown phase voltages and the programmed angles (A at 0
// degrees). A readout that is not computed keeps its text, which is logged all the same.
void MeterWindow::ShowLineVoltages(QStringList *log)
{
    if (!gShowLineVoltage)
        return;
    std::optional<float> v[3];
    for (int p = 0; p < 3; ++p)
        v[p] = ShownValue(mValue[RD_VOLTAGE][p]);
    const float angleB = gSteadyState.Phase[1].PhaseAngle;
    const float angleC = gSteadyState.Phase[2].PhaseAngle;
    // Each from two phase voltages; none when either of them is no reading.
    const int pairs[3][2] = {{0, 2}, {0, 1}, {1, 2}};
    const float angles[3] = {angleC, angleB, angleC - angleB};
    for (int k = 0; k < 3; ++k) {
        if (TickedAndEnabled(chkReadout[RD_VAC + k])) {
            const std::optional<float> a = v[pairs[k][0]];
            const std::optional<float> b = v[pairs[k][1]];
            ShowReading(mLineValue[k], a && b ? std::optional<float>(LineToLineVoltage(*a, *b, angles[k])) : std::nullopt,
                        QStringLiteral("##0.00"), ReadoutName(kLineCaptions[size_t(k)], -1));
            mLineValue[k]->repaint();
        }
        if (log)
            *log << LogField(mLineValue[k]);
    }
}

// ---------------------------------------------------------------------------------------------
// The measuring cycle and its log
// ---------------------------------------------------------------------------------------------

QString MeterWindow::LogTitleLine(const QString &tag) const
{
    MeasLogColumns columns;
    for (int p = 0; p < 3; ++p)
        columns.phases[p] = TickedAndEnabled(chkPhase[p]);
    for (int j = 0; j < kMeasuredReadouts; ++j)
        columns.readouts[j] = Ticked(chkReadout[j]);
    columns.stamp = gLogSettings[LOG_MEASUREMENT].Stamp;
    columns.lineVoltages = gShowLineVoltage != 0;
    return MeasLogTitleLine(columns, tag);
}

int MeterWindow::OpenLogFile(const QString &tag)
{
    const LogSettingsRec &r = gLogSettings[LOG_MEASUREMENT];
    QStringList head;
    if (r.Mode == 0)
        head << MeasLogFirstLine(CurrentDateTime(), r.Comment) << LogTitleLine(tag);
    QString error;
    const int f = OpenMeasLogFile(r.FileName, r.Mode != 0, head, error);
    if (f == 0)
        MsgBox(MeasLogOpenFailureText(error, MeasLogPath(r.FileName)), vbCritical);
    return f;
}

void MeterWindow::cmdMeas_Click()
{
    Busy busy(this);
    cmdMeas->setEnabled(false);
    optMode[0]->setEnabled(false);
    optMode[1]->setEnabled(false);
    cmdStop->setEnabled(true);
    if (optMode[0]->isChecked()) {
        MeasData(0);
        if (mReadings.GaveUp())
            MsgBox(mReadings.Reason(mUnread.join(QStringLiteral(", ")))
                       + QStringLiteral("\r\nThe measurement was stopped."),
                   vbExclamation);
        cmdStop->setEnabled(false);
        optMode[0]->setEnabled(true);
        optMode[1]->setEnabled(true);
        gMeasStop = 1;
    } else {
        gMeasStop = 0;
        int file = 0;
        if (Ticked(chkLog)) {
            chkLog->setEnabled(false);
            txtLog->setEnabled(false);
            file = OpenLogFile(kLogTag);
        }
        // A closed window ends its own cycle even when a new window has started another.
        // Readings begin every interval by the clock: the time a reading takes on a slow link
        // comes off the pause after it, not on top of it.
        QElapsedTimer reading;
        // The cycle's passes count their readings together: a source that stopped answering, or
        // a link that went, ends the cycle with the reason.
        mReadings.Reset();
        mCycleRunning = true;
        while (!gMeasStop && !mUnloading) {
            reading.start();
            MeasData(file);
            if (mReadings.GaveUp()) {
                // Replies that came but were no readings are named as such, not as a silent source.
                MsgBox(mReadings.Reason(mUnread.join(QStringLiteral(", ")))
                           + QStringLiteral("\r\nThe measurements were stopped."),
                       vbExclamation);
                cmdStop_Click();
                break;
            }
            QCoreApplication::processEvents();
            const double taken = gWaitTimeScale > 0 ? double(reading.nsecsElapsed()) / 1e9 / gWaitTimeScale : 0.0;
            WaitSeconds(float(CyclePauseSeconds(ParseSingle(txtLog->text()), taken)));
        }
        mCycleRunning = false;
        CloseMeasLogFile(file);
        chkLog->setEnabled(true);
        txtLog->setEnabled(true);
    }
    cmdMeas->setEnabled(true);
}

void MeterWindow::cmdStop_Click()
{
    cmdStop->setEnabled(false);
    optMode[0]->setEnabled(true);
    optMode[1]->setEnabled(true);
    gMeasStop = 1;
}

// ---------------------------------------------------------------------------------------------
// Close, Cancel and unloading
// ---------------------------------------------------------------------------------------------

void MeterWindow::cmdOK_Click()
{
    LogSettingsRec &r = gLogSettings[LOG_MEASUREMENT];
    r.Enabled = TickValue(chkLog);
    r.Interval = int(ParseSingle(txtLog->text()));
    for (int p = 0; p < 3; ++p)
        r.Phase[p] = TickValue(chkPhase[p]);
    for (int j = 0; j <= RD_DCOFFSET; ++j)
        r.Readout[j] = TickValue(chkReadout[j]);
    close();
}

void MeterWindow::closeEvent(QCloseEvent *event)
{
    gMeasStop = 1;
    event->accept();
    Unload();
}

// The window leaves at once for everyone (the next caller loads a fresh one); it is deleted
// when no pass or cycle runs on it any more.
void MeterWindow::Unload()
{
    if (mUnloading)
        return;
    mUnloading = true;
    if (gMeasForm == this)
        gMeasForm = nullptr;
    setObjectName(QString());
    hide();
    if (mBusy == 0)
        deleteLater();
}

void MeterWindow::EndBusy()
{
    if (--mBusy == 0 && mUnloading)
        deleteLater();
}
