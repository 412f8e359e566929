// What the output and measurement calibration windows share: their caption and phase names, the
// calibration output section ("Calibration Set Point:" with Program Output(s) and Output Off),
// the output indicator, the status bar, and the closing steps that lock the calibration again
// and offer to store it.
#pragma once

#include <QDate>
#include <QGroupBox>
#include <QString>
#include <array>
#include <optional>

class QBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QWidget;

// "JRT II Series Measurement Calibration" on the third family, else "Zq / Zr Series
// Measurement Calibration" (both calibration windows carry it).
QString CalibrationCaption();

// The name of phase index 0..2 in the windows' headers: "1", "2", "3" on the first family, else
// "A", "B", "C".
QString PhaseName(int phase);

// A date as the source and the calibration files take it: mm-dd-yyyy.
QString CalDateText(const QDate &date);

// The plain decimal text of a number read from the source (up to 15 significant digits, no
// trailing zeros), always with a point.
QString PlainNumberText(double value);

// Sends query to unit and returns the number at the start of its reply; nothing when the reply
// holds none (garbage, or no reply within timeoutSeconds), so that a lost reading never passes
// for a value of 0.
std::optional<double> QueryNumber(int unit, const QString &query, int timeoutSeconds);

// A random number from 0 up to 1, drawn through the program's random seam.
double RandomUnit();

// A made-up coefficient for simulation: r * 4096 - 2047 (r from 0 up to 1) with "###0.00".
QString SimulatedCoefficient();

// Shows the error-queue text (each error after CR LF) on one line of the status bar; an empty
// text leaves the bar as it is.
void ShowQueueErrors(QStatusBar *bar, const QString &errors);

// The foot of a calibration window, added to top: the output indicator, "&Help" opening
// helpTopic, and the status bar showing readyText. Call it last: it also makes sure that no
// button of the window is a default button.
struct CalWindowFooter {
    QPushButton *cmdHelp = nullptr;
    QStatusBar *StatusBar1 = nullptr;
};
CalWindowFooter AddCalWindowFooter(QWidget *window, QBoxLayout *top, int helpTopic, const QString &readyText);

// The calibration output section "fraCalOutSetting": frequency, voltage, the range, "Program
// Output(s)" and "Output &Off".
class CalOutputSection : public QGroupBox {
public:
    // window: the calibration window, whose output indicator the section refreshes.
    // relayHoldOff: wait gRelayHoldOffMs after switching the relay, before the indicator.
    CalOutputSection(QWidget *window, bool relayHoldOff);

    // Programs the calibration output: "inst:coup all", frequency, range, voltage, then the
    // relay closed, or opened with the error box when the source queued an error.
    void ProgramCalOutput();
    // Sends "outp 0" and shows the output open.
    void OutputOff();
    // Copies the present output into the section (frequency, phase A's voltage, range).
    void ShowPresentOutput();

    QLineEdit *txtFreq = nullptr;
    QLineEdit *txtVolt = nullptr;
    std::array<QRadioButton *, 2> optCalRange{};
    QPushButton *cmdUpdate = nullptr;
    QPushButton *cmdOutputOff = nullptr;

private:
    void AfterRelay();

    QWidget *mWindow;
    bool mRelayHoldOff;
};

// The closing steps of a calibration window: "cal:pass 0"; when the coefficients changed, the
// question whether to store them, and on Yes "cal:save", 300 ms, and above firmware 1.2
// "cal:date" with today's date (CurrentDateTime) in double quotes; then the error queue, whose errors are shown,
// so that a store the source refused is not taken for success.
void CloseCalibrationSession(bool calChanged);
