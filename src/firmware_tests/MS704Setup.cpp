// MS704 test set-up, interrupt delay and monitor log of the MIL-STD-704 revision A to F window.
#include "firmware_tests/MS704Setup.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTime>
#include <cmath>

#include "firmware_tests/MS704Controls.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/Readings.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "report/WordReport.h"
#include "station/Settings.h"

namespace {

// This is how many seconds each query to the source waits for a reply.
constexpr int kQueryTimeoutSeconds = 2;
// This value is compared with gFirmwareRevision as a float; firmware below it hides the delay
// frame.
constexpr float kDelayFirmware = 1.7f;     // first firmware with a settable interrupt delay
// This is the accepted interrupt delay in whole seconds; ApplyInterruptDelay restores the last
// delay for anything outside it.
constexpr int kMinDelay = 1;
constexpr int kMaxDelay = 30;
const QString kTab = QStringLiteral("\t");

// ---------------------------------------------------------------------------------------------
// Text of the log line
// ---------------------------------------------------------------------------------------------

// A read-out's text as the file holds it: the user's decimal character becomes a point.
QString FileNumberText(const QString &boxText)
{
    // The replace works on a copy: with a comma as the decimal character "115,2" becomes "115.2",
    // so the log holds the same text whatever the locale.
    QString text = boxText;
    return text.replace(QLocale().decimalPoint(), QStringLiteral("."));
}

QString MonitorText(float value)
{
    return FormatLocaleNumber(value, QStringLiteral("##0.0"));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Coupling and set-up
// ---------------------------------------------------------------------------------------------

void SetPhaseCoupling(const MS704Controls &c)
{
    // Coupling all phases sends one command. Otherwise the highest checked of A to C is selected
    // as 1 to 3, and phase 1 is used when none is checked.
    if (c.optPhase[PHASE_ALL]->isChecked()) {
        SendCommand(0, QStringLiteral("inst:coup all"));
        return;
    }
    int phase = 1;
    for (int i = PHASE_A; i <= PHASE_C; ++i) {
        if (c.optPhase[i]->isChecked())
            phase = i + 1;
    }
    SendCommand(0, QStringLiteral("inst:coup none;:inst:nsel ") + QString::number(phase));
}

void SendMS704Setup(const MS704Controls &c)
{
    const MS704Selection &s = c.Selection;
    // The indexes are clamped, so a stored value out of range still picks one of the existing
    // options.
    const int revision = qBound(0, int(s.RevisionIndex), MS704_REVISIONS - 1);
    const int group = qBound(0, int(s.PowerGroupIndex), MS704_GROUPS - 1);
    const int freq = qBound(0, int(s.TestFreqIndex), MS704_TEST_FREQS - 1);
    // The frequency sent is the number at the start of the option's caption.
    const double testFrequency = LeadingNumber(c.optTestFreq[freq]->text());

    // Revision index 0 to 5 becomes the letter A to F: REV_704F (5) sends "ms704:rev F".
    SendCommand(0, QStringLiteral("ms704:rev ") + QChar(u'A' + revision));
    // The first three characters of the group's caption are sent as its name.
    SendCommand(0, QStringLiteral("ms704:gro ") + c.optPowerGroup[group]->text().left(3));
    SendCommand(0, QStringLiteral("ms704:freq ") + FormatNumber(testFrequency, QStringLiteral("0")));
    if (s.SingleStep) {
        SendCommand(0, QStringLiteral("ms704:step single"));
        // Single step names the chosen condition, so index 27 gives "BB"; continuous mode always
        // starts at condition A.
        SendCommand(0, QStringLiteral("ms704:test:cond ") + TestConditionLetters(s.TestConditionIndex));
    } else {
        SendCommand(0, QStringLiteral("ms704:step cont"));
        SendCommand(0, QStringLiteral("ms704:test:cond A"));
    }
}

// ---------------------------------------------------------------------------------------------
// Delay between interrupts
// ---------------------------------------------------------------------------------------------

void ApplyInterruptDelay(MS704Controls &c)
{
    float value = 0;
    TryParseSingle(c.txt201Delay->text(), value);
    // The parsed value is floored, so 2.9 is sent as 2 and 30.5 still passes as 30. Any value
    // outside 1 to 30 is not sent, and the box shows the last delay again.
    const double seconds = std::floor(value);
    if (seconds >= kMinDelay && seconds <= kMaxDelay) {
        SendCommand(0, QStringLiteral("ms704:sst:dwel ") + FormatNumber(seconds, QStringLiteral("##")));
        c.LastInterruptDelay = short(seconds);
    } else {
        c.txt201Delay->setText(QString::number(c.LastInterruptDelay));
    }
}

void LoadInterruptDelay(MS704Controls &c)
{
    // Firmware below 1.7 hides the frame and sends no query.
    if (gFirmwareRevision < kDelayFirmware) {
        c.fra201Delay->setVisible(false);
        return;
    }
    c.fra201Delay->setVisible(true);
    const QString reply = QuerySource(0, QStringLiteral("ms704:sst:dwel?"), kQueryTimeoutSeconds);
    // An empty reply leaves both the box and LastInterruptDelay as they were.
    if (reply.isEmpty())
        return;
    const float value = ParseSingle(reply);
    c.txt201Delay->setText(QLocale().toString(value));
    // The value is floored and clamped to the short range before narrowing, so a large reply
    // cannot overflow the cast.
    c.LastInterruptDelay = short(qBound(-32768.0, std::floor(double(value)), 32767.0));
}

// ---------------------------------------------------------------------------------------------
// Monitor log
// ---------------------------------------------------------------------------------------------

QString MS704MonitorLog::DefaultPath()
{
    return ReportFolder() + QStringLiteral("/MS704_Meas_Log.txt");
}

bool MS704MonitorLog::Open(const QString &path)
{
    // Any open file is closed first, and a previous failure is forgotten so the new file can
    // report its own.
    Close();
    mFailed = false;
    mFile.setFileName(path);
    if (mFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return true;
    Fail();
    return false;
}

void MS704MonitorLog::Append(const QString &line)
{
    // After a failure every append is dropped without a message, since Fail already showed one.
    if (mFailed || !mFile.isOpen())
        return;
    // Each line ends in CR LF and is encoded by ToWindows1252 before writing.
    const QByteArray bytes = ToWindows1252(line + QStringLiteral("\r\n"));
    // Flushed a line at a time, so a run that ends badly keeps every reading taken.
    if (mFile.write(bytes) != bytes.size() || !mFile.flush())
        Fail();
}

void MS704MonitorLog::Close()
{
    if (mFile.isOpen())
        mFile.close();
}

void MS704MonitorLog::Fail()
{
    // The error text is taken before Close so the reason of the failed operation is kept. The
    // message box appears only for the first failure until Open resets mFailed.
    const QString reason = mFile.errorString();
    Close();
    if (mFailed)
        return;
    mFailed = true;
    MsgBox(QStringLiteral("The monitor log \"%1\" could not be written (%2).\r\n"
                          "The test run goes on without logging the monitor readings.")
               .arg(mFile.fileName(), reason),
           vbExclamation);
}

QString LogMonitorLine(MS704Controls &c, MS704MonitorLog &log)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The line holds the date, the time, each logged phase voltage and the frequency, separated by
    // tabs.
    QString line = QLocale().toString(now.date(), QLocale::ShortFormat) + kTab + LongTimeText(now.time()) + kTab;

    QStringList missing;
    if (gInterfaceType != IF_SIMULATION) {
        // A reply that is no reading shows none: an earlier value would pass for this one.
        auto read = [&missing](const QString &query, Measured kind, QLineEdit *box, const QString &what) {
            if (const std::optional<double> value = QueryReading(query, kind, kQueryTimeoutSeconds)) {
                box->setText(MonitorText(float(*value)));
            } else {
                box->setText(kNoReadingShown);
                missing << what;
            }
        };
        // A single-phase source reads and logs only phase A, while simulation always logs all
        // three phases.
        const int phases = gSteadyState.ThreePhase != 0 ? 3 : 1;
        for (int n = 1; n <= phases; ++n) {
            // Phase A is measured afresh; B and C come from that same acquisition.
            read(n == 1 ? QStringLiteral("inst:nsel 1;:meas:volt:ac?") : QStringLiteral("inst:nsel %1;:fetc:volt:ac?").arg(n),
                 Measured::Voltage, c.txtVOut[n - 1], QStringLiteral("the voltage of phase ") + QChar(u'A' + n - 1));
            line += FileNumberText(c.txtVOut[n - 1]->text()) + kTab;
        }
        read(QStringLiteral("fetc:freq?"), Measured::Frequency, c.txtFOut, QStringLiteral("the frequency"));
    } else {
        for (int n = 0; n < 3; ++n) {
            c.txtVOut[n]->setText(MonitorText(gSteadyState.Phase[n].Voltage));
            line += FileNumberText(c.txtVOut[n]->text()) + kTab;
        }
        c.txtFOut->setText(MonitorText(gSteadyState.Frequency));
    }
    // The frequency is the last field and has no tab after it.
    line += FileNumberText(c.txtFOut->text());
    // A line is logged only when every reading answered; an empty string means success. Otherwise
    // nothing is appended and the missing names are returned, so two give "the voltage of phase B
    // and the frequency" and one gives just its name.
    if (missing.isEmpty()) {
        log.Append(line);
        return QString();
    }
    return missing.size() > 1 ? missing.mid(0, missing.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ")
                                    + missing.last()
                              : missing.first();
}
