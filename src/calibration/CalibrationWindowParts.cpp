// Pieces shared by the output and measurement calibration windows.
#include "calibration/CalibrationWindowParts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/Waits.h"
#include "platform/Beep.h"
#include "platform/Clock.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"

namespace {

// Milliseconds CloseCalibrationSession waits after "cal:save" before it sends the date or reads
// the error queue.
constexpr int kSaveWaitMs = 300;
constexpr float kDateFirmware = 1.2f;   // firmware above this keeps the calibration date
// The output section starts with these texts. It puts them back in a box whose entry parses to 0.
const QString kDefaultFreq = QStringLiteral("400.0");
const QString kDefaultVolt = QStringLiteral("115.0");

} // namespace

QString CalibrationCaption()
{
    return IsThirdFamily(gModelIndex) ? QStringLiteral("JRT II Series Measurement Calibration")
                                      : QStringLiteral("Zq / Zr Series Measurement Calibration");
}

QString PhaseName(int phase)
{
    static const char *const kNumbers[] = {"1", "2", "3"};
    static const char *const kLetters[] = {"A", "B", "C"};
    // Out-of-range indexes are clamped rather than refused. For example, -1 gives "1" or "A", and
    // 5 gives "3" or "C".
    const int i = qBound(0, phase, 2);
    return QLatin1String(IsFirstFamily(gModelIndex) ? kNumbers[i] : kLetters[i]);
}

QString CalDateText(const QDate &date)
{
    // Month and day always take two digits and the year four, joined by hyphens.
    return date.toString(QStringLiteral("MM-dd-yyyy"));
}

QString PlainNumberText(double value)
{
    // 'g' with precision 15 drops trailing zeros, so 2.50 gives "2.5" and 100 gives "100".
    // QString::number ignores the locale, so the separator is always a point.
    return QString::number(value, 'g', 15);
}

std::optional<double> QueryNumber(int unit, const QString &query, int timeoutSeconds)
{
    double value = 0;
    // A failed or non-numeric reply returns nullopt rather than the 0 that value starts at.
    if (!TryLeadingNumber(QuerySource(unit, query, timeoutSeconds), value))
        return std::nullopt;
    return value;
}

double RandomUnit()
{
    // kSteps is 2^30. A draw below it, divided by it, lies from 0 up to but not reaching 1. For
    // example, a draw of 2^29 gives 0.5.
    constexpr int kSteps = 1 << 30;
    return RandomBelow(kSteps) / double(kSteps);
}

QString SimulatedCoefficient()
{
    // r = 0 gives -2047.00 and r = 0.5 gives 1.00. Every value stays below 2049.
    return FormatNumber(RandomUnit() * 4096 - 2047, QStringLiteral("###0.00"));
}

void ShowQueueErrors(QStatusBar *bar, const QString &errors)
{
    if (errors.isEmpty())
        return;
    // Empty parts are skipped, so "E1\r\nE2\r\n" shows as "E1 E2" with no doubled or trailing
    // space.
    QStringList lines = errors.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    bar->showMessage(lines.join(QLatin1Char(' ')));
}

namespace {

// The status bar of a calibration window: "StatusBar1", tooltip "Status", showing text.
QStatusBar *MakeCalStatusBar(QWidget *window, const QString &text)
{
    auto *bar = new QStatusBar(window);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setToolTip(QStringLiteral("Status"));
    bar->setSizeGripEnabled(false);
    bar->showMessage(text);
    return bar;
}

} // namespace

CalWindowFooter AddCalWindowFooter(QWidget *window, QBoxLayout *top, int helpTopic, const QString &readyText)
{
    CalWindowFooter footer;
    footer.cmdHelp = new QPushButton(QStringLiteral("&Help"), window);
    footer.cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    // helpTopic is captured by value, so the button keeps the topic passed in here.
    QObject::connect(footer.cmdHelp, &QPushButton::clicked, window, [helpTopic] { ShowHelpTopic(helpTopic); });
    auto *bottom = new QHBoxLayout;
    // The output indicator sits at the left and Help at the right, pushed apart by the stretch.
    // The status bar then goes under them as the last widget of top.
    bottom->addWidget(CreateOutputIndicator(window));
    bottom->addStretch();
    bottom->addWidget(footer.cmdHelp);
    top->addLayout(bottom);

    footer.StatusBar1 = MakeCalStatusBar(window, readyText);
    // The auto-default loop below finds only buttons that already exist. This is why the footer
    // must be added after every other control of the window.
    top->addWidget(footer.StatusBar1);

    // Enter in an entry box belongs to the box, never to a button.
    for (QPushButton *b : window->findChildren<QPushButton *>())
        b->setAutoDefault(false);
    return footer;
}

// ---------------------------------------------------------------------------------------------
// Calibration output section
// ---------------------------------------------------------------------------------------------

CalOutputSection::CalOutputSection(QWidget *window, bool relayHoldOff)
    : QGroupBox(QStringLiteral("Calibration Set Point:"), window), mWindow(window), mRelayHoldOff(relayHoldOff)
{
    setObjectName(QStringLiteral("fraCalOutSetting"));
    txtFreq = new QLineEdit(kDefaultFreq, this);
    txtFreq->setObjectName(QStringLiteral("txtFreq"));
    txtVolt = new QLineEdit(kDefaultVolt, this);
    txtVolt->setObjectName(QStringLiteral("txtVolt"));
    optCalRange[0] = new QRadioButton(QStringLiteral("Low Range"), this);
    optCalRange[1] = new QRadioButton(QStringLiteral("High Range"), this);
    for (int i = 0; i < 2; ++i)
        optCalRange[i]->setObjectName(QStringLiteral("optCalRange_%1").arg(i));
    // Low Range is only the starting choice. ShowPresentOutput switches it to High when the source
    // is on the high range.
    optCalRange[0]->setChecked(true);
    cmdUpdate = new QPushButton(QStringLiteral("Program Output(s)"), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdOutputOff = new QPushButton(QStringLiteral("Output &Off"), this);
    cmdOutputOff->setObjectName(QStringLiteral("cmdOutputOff"));
    // Enter in the entry boxes must not press these buttons, so neither is an auto-default.
    for (QPushButton *b : {cmdUpdate, cmdOutputOff})
        b->setAutoDefault(false);
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { ProgramCalOutput(); });
    connect(cmdOutputOff, &QPushButton::clicked, this, [this] { OutputOff(); });

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Frequency:"), this), 0, 0);
    grid->addWidget(txtFreq, 0, 1);
    grid->addWidget(optCalRange[0], 0, 2);
    grid->addWidget(cmdUpdate, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Voltage:"), this), 1, 0);
    grid->addWidget(txtVolt, 1, 1);
    grid->addWidget(optCalRange[1], 1, 2);
    grid->addWidget(cmdOutputOff, 1, 3);
}

void CalOutputSection::ProgramCalOutput()
{
    // All phases are coupled first, so the frequency and voltage sent below reach every phase.
    SendCommand(0, QStringLiteral("inst:coup all"));
    const float freq = ParseSingle(txtFreq->text());
    // A frequency that parses to 0 stops the method here. Only the coupling has been sent, and the
    // box gets the default text back.
    if (freq == 0) {
        Beep();
        txtFreq->setText(kDefaultFreq);
        return;
    }
    SendCommand(0, QStringLiteral("freq ") + FormatNumber(freq, QStringLiteral("##0.0")));
    // gSteadyState mirrors each value as it is sent. ShowPresentOutput and the measurement window
    // read the output back from there.
    gSteadyState.Frequency = freq;
    const bool low = optCalRange[0]->isChecked();
    // The range command carries the limit volts of the chosen range, not an index. The index (0
    // low, 1 high) is kept separately in VoltageRange.
    SendCommand(0, QStringLiteral("volt:rang ")
                       + FormatNumber(low ? gSourceLimits.LowRangeVolts : gSourceLimits.HighRangeVolts,
                                      QStringLiteral("##0.0")));
    gSteadyState.VoltageRange = low ? 0 : 1;
    const float volts = ParseSingle(txtVolt->text());
    // A voltage that parses to 0 returns after frequency and range were already sent and recorded.
    // The relay is left as it was.
    if (volts == 0) {
        Beep();
        txtVolt->setText(kDefaultVolt);
        return;
    }
    SendCommand(0, QStringLiteral("volt ") + FormatNumber(volts, QStringLiteral("##0.0")));
    // Every phase record gets the same voltage, matching the coupled command.
    for (PhaseSettingsRec &phase : gSteadyState.Phase)
        phase.Voltage = volts;
    // Any queued error opens the relay and shows the error box, so a rejected setting is not left
    // driving the output.
    if (!ReadErrorQueue().isEmpty()) {
        SendCommand(0, QStringLiteral("outp 0"));
        gSteadyState.OutputOn = 0;
        AfterRelay();
        MsgBox(QStringLiteral("Error occuring programming output.\r\nCheck settings and try again."), vbCritical);
        return;
    }
    SendCommand(0, QStringLiteral("outp 1"));
    gSteadyState.OutputOn = 1;
    AfterRelay();
}

void CalOutputSection::OutputOff()
{
    SendCommand(0, QStringLiteral("outp 0"));
    gSteadyState.OutputOn = 0;
    // Unlike AfterRelay, this path has no hold-off, even when the section was built with
    // relayHoldOff.
    ShowOutputState(mWindow);
}

void CalOutputSection::AfterRelay()
{
    // The hold-off delays the indicator refresh until after the relay switch.
    if (mRelayHoldOff)
        DelayMs(float(gRelayHoldOffMs));
    ShowOutputState(mWindow);
}

void CalOutputSection::ShowPresentOutput()
{
    // Unlike the commands, the boxes are filled through the locale-aware formatter.
    txtFreq->setText(FormatLocaleNumber(gSteadyState.Frequency, QStringLiteral("##0.0")));
    txtVolt->setText(FormatLocaleNumber(gSteadyState.Phase[0].Voltage, QStringLiteral("##0.0")));
    // Any VoltageRange other than 1 shows as Low Range.
    optCalRange[gSteadyState.VoltageRange == 1 ? 1 : 0]->setChecked(true);
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void CloseCalibrationSession(bool calChanged)
{
    // The calibration is locked again first, whatever the user answers below.
    SendCommand(0, QStringLiteral("cal:pass 0"));
    if (!calChanged)
        return;
    // vbDefaultButton2 makes No the default, so Enter leaves the coefficients unsaved.
    const int answer = MsgBox(QStringLiteral("New calibration coefficients have not been saved yet.\r\n"
                                             "Do you want to save this data to non-volatile memory?"),
                              vbYesNo + vbQuestion + vbDefaultButton2);
    if (answer != vbYes)
        return;
    SendCommand(0, QStringLiteral("cal:save"));
    DelayMs(kSaveWaitMs);
    // The comparison is strict, so firmware exactly at kDateFirmware gets no date.
    if (gFirmwareRevision > kDateFirmware)
        SendCommand(0, QStringLiteral("cal:date \"") + CalDateText(CurrentDateTime().date()) + QLatin1Char('"'));
    // The queue is read after the save and the optional date, so errors from either appear in one
    // message.
    const QString errors = ReadErrorQueue();
    if (!errors.isEmpty())
        MsgBox(QStringLiteral("The source did not store the new calibration coefficients:") + errors, vbExclamation);
}
