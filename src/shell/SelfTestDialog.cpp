// "Internal SeltTest" window: Execute runs the source's self test; closing restores the range.
#include "shell/SelfTestDialog.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/Waits.h"
#include "platform/Help.h"

namespace {

constexpr int kHelpTopicSelfTest = 910;
constexpr int kIdnTimeout = 2;
constexpr int kSelfTestTimeout = 10;
// Wait after switching regulation on, before the identity and test queries.
constexpr float kAlcSettleMs = 500;

// The idle colour serves for both IDLE and BUSY.
const QColor kIdleColour(192, 255, 255);
const QColor kPassColour(0, 255, 0);
const QColor kFailColour(255, 0, 0);

QString RangeCommand(float volts)
{
    return QStringLiteral("volt:rang ") + FormatNumber(volts, QStringLiteral("##0.0"));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

SelfTestDialog::SelfTestDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelfTest"));
    // Carries the form name as its object name for FindOpenWindow.
    setWindowTitle(QStringLiteral("Internal SeltTest"));
    BuildControls();
    ShowResult(QStringLiteral("IDLE"), kIdleColour);
    // The caption and status shown before any test has run.
    StatusBar1->showMessage(QStringLiteral("Ready..."));
}

void SelfTestDialog::BuildControls()
{
    cmdRunSelftest = new QPushButton(QStringLiteral("&Execute"), this);
    cmdRunSelftest->setObjectName(QStringLiteral("cmdRunSelftest"));
    lblResult = new QLabel(QStringLiteral("IDLE"), this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    lblResult->setAlignment(Qt::AlignCenter);
    lblResult->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblResult->setAutoFillBackground(true);
    QFont big = lblResult->font();
    big.setPointSize(18);
    big.setBold(true);
    lblResult->setFont(big);
    lblDisplay = new QLabel(QStringLiteral("Model ID / Error codes:"), this);
    lblDisplay->setObjectName(QStringLiteral("lblDisplay"));
    txtDisplay = new QPlainTextEdit(this);
    txtDisplay->setObjectName(QStringLiteral("txtDisplay"));
    txtDisplay->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    for (QPushButton *b : {cmdRunSelftest, cmdHelp})
        b->setAutoDefault(false);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto *top = new QHBoxLayout;
    top->addWidget(cmdRunSelftest);
    top->addWidget(lblResult, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(cmdHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblDisplay);
    layout->addWidget(txtDisplay, 1);
    layout->addLayout(bottom);
    layout->addWidget(StatusBar1);

    connect(cmdRunSelftest, &QPushButton::clicked, this, &SelfTestDialog::cmdRunSelftest_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &SelfTestDialog::cmdHelp_Click);
}

void SelfTestDialog::ShowResult(const QString &caption, const QColor &background)
{
    lblResult->setText(caption);
    QPalette p = lblResult->palette();
    p.setColor(QPalette::Window, background);
    lblResult->setPalette(p);
}

// ---------------------------------------------------------------------------------------------
// Self test
// ---------------------------------------------------------------------------------------------

void SelfTestDialog::cmdRunSelftest_Click()
{
    // Disabled for the whole test, so a second Execute cannot start while the queries are in
    // progress.
    cmdRunSelftest->setEnabled(false);
    ShowResult(QStringLiteral("BUSY"), kIdleColour);
    txtDisplay->clear();
    StatusBar1->showMessage(QStringLiteral("Selftest in progress, please wait."));
    // Paints BUSY at once rather than when control returns to the event loop.
    lblResult->repaint();

    ReadErrorQueue();   // what was queued before the test is not the test's
    // Clears the source's status before the test.
    SendCommand(0, QStringLiteral("*cls"));
    SendCommand(0, QStringLiteral("outp 0"));
    // The output-off state is recorded in gSteadyState as well as sent.
    gSteadyState.OutputOn = 0;
    SendCommand(0, QStringLiteral("inst:coup all"));
    // Sine is sent only when the advanced option is exactly 1.
    if (gOptions[OPT_ADV] == 1)
        SendCommand(0, QStringLiteral("func sin"));
    SendCommand(0, RangeCommand(gSourceLimits.LowRangeVolts));
    // Every phase's recorded waveform becomes index 0, matching the sine sent to the source.
    for (PhaseSettingsRec &phase : gSteadyState.Phase)
        phase.Waveform = 0;

    // Saved before regulation is forced on, so the mode can be restored after the test.
    const int alcMode = gSteadyState.AlcMode;
    SendCommand(0, QStringLiteral("volt:alc on"));
    DelayMs(kAlcSettleMs);

    const QString idn = QuerySource(0, QStringLiteral("*idn?"), kIdnTimeout);
    // The test runs even without an identity; only the text differs.
    if (!idn.isEmpty())
        txtDisplay->setPlainText(idn + QStringLiteral("\n-------------------------------------"));
    else
        txtDisplay->setPlainText(QStringLiteral("ERROR: No response to IDN query."));

    const QString result = QuerySource(0, QStringLiteral("*tst?"), kSelfTestTimeout);
    StatusBar1->showMessage(QStringLiteral("Selftest completed."));
    // Only a reply starting with '0' passes: "0" is PASS, while "1" or an empty reply after the
    // timeout is FAIL.
    if (result.startsWith(QLatin1Char('0'))) {
        ShowResult(QStringLiteral("PASS"), kPassColour);
    } else {
        ShowResult(QStringLiteral("FAIL"), kFailColour);
        // Each error on a line of its own, as the queue read gives them.
        QString errors = ReadErrorQueue();
        errors.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // The errors are appended below the identity text and its separator.
        txtDisplay->setPlainText(txtDisplay->toPlainText() + errors);
    }

    // Restores the saved regulation: 0 off, 1 on, any other value reg.
    SendCommand(0, alcMode == 0   ? QStringLiteral("volt:alc off")
                   : alcMode == 1 ? QStringLiteral("volt:alc on")
                                  : QStringLiteral("volt:alc reg"));
    cmdRunSelftest->setEnabled(true);
}

void SelfTestDialog::cmdHelp_Click()
{
    ShowHelpTopic(kHelpTopicSelfTest);
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void SelfTestDialog::done(int result)
{
    // The test left the source in the low range; a high-range setup gets its range back.
    if (!mClosed && gSteadyState.VoltageRange == 1)
        SendCommand(0, RangeCommand(gSourceLimits.HighRangeVolts));
    // Set so that a later done does not send the high range a second time.
    mClosed = true;
    QDialog::done(result);
}
