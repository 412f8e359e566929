// "Display Subsystem" window: state, mode, user text and flashing of the front-panel display.
#include "shell/FrontPanelDisplayWindow.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "link/CommandLayer.h"
#include "platform/FormActivation.h"

namespace {

// Timeout handed to every QuerySource read in this window: the display text in Form_Load, and the
// state and mode in Form_Activate.
constexpr int kQueryTimeout = 2;
constexpr int kLineLength = 16;
// Interval of the flash timer in milliseconds. Each tick switches the display once, so one full
// on-and-off cycle takes two ticks, 1400 ms.
constexpr int kFlashMs = 700;

// Builds a framed pair of radio buttons stacked vertically and stores them in options[0] and
// options[1]. Both buttons have the box as parent, so Qt's auto-exclusive grouping lets only one
// of them be checked.
QGroupBox *Choice(QWidget *parent, const char *frame, const char *caption, const char *name,
                  std::array<QRadioButton *, 2> &options, const char *first, const char *second)
{
    auto *box = new QGroupBox(QLatin1String(caption), parent);
    box->setObjectName(QLatin1String(frame));
    auto *layout = new QVBoxLayout(box);
    const char *const captions[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        options[i] = new QRadioButton(QLatin1String(captions[i]), box);
        // The object names are the given name plus the index, for example optDispState_0 and
        // optDispState_1.
        options[i]->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        layout->addWidget(options[i]);
    }
    return box;
}

// A typed line without control characters (a line end would end the command).
QString WithoutControls(const QString &text)
{
    // Every character in the Unicode Other_Control category is dropped, such as CR, LF and tab.
    // All others are kept, including the double quote, which DisplayTextCommand doubles itself.
    QString out;
    for (const QChar ch : text)
        if (ch.category() != QChar::Other_Control)
            out += ch;
    return out;
}

} // namespace

// Example: line1 "AB" and line2 x"y give AB, fourteen blanks, then x""y, and the command is
// disp:text followed by that text in quotes.
QString DisplayTextCommand(const QString &line1, const QString &line2)
{
    QString text = WithoutControls(line1).leftJustified(kLineLength, QLatin1Char(' ')) + WithoutControls(line2);
    // The string rule of IEEE 488.2: a quote inside the string is written twice.
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QStringLiteral("disp:text \"") + text + QLatin1Char('"');
}

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

FrontPanelDisplayWindow::FrontPanelDisplayWindow(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmDisplayLCD"));
    setWindowTitle(QStringLiteral("Display Subsystem"));
    // Closing unloads the window: its flashing ends with it (closing sends nothing), and the
    // next opening loads it afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    // BuildControls must come first, because Form_Load writes into txtLine1, txtLine2 and
    // tmrFlashDisplay.
    BuildControls();
    Form_Load();
    // Form_Activate is left to the activation watcher. Until the first activation the radio
    // buttons keep the defaults set in BuildControls.
    WatchFormActivation(this, [this] { Form_Activate(); });
}

void FrontPanelDisplayWindow::BuildControls()
{
    auto *fraState = Choice(this, "fraDispState", "State:", "optDispState", optDispState, "Off", "On");
    auto *fraMode = Choice(this, "fraDispMode", "Display Mode:", "optDispMode", optDispMode, "Normal", "User Text");
    // These default checks are made before the toggled connections below exist, so they send
    // nothing to the source.
    optDispState[1]->setChecked(true);
    optDispMode[0]->setChecked(true);

    fraDispText = new QGroupBox(QStringLiteral("User Text:"), this);
    fraDispText->setObjectName(QStringLiteral("fraDispText"));
    // The text frame and the Update button start disabled. optDispMode_Click enables them only for
    // the User Text mode.
    fraDispText->setEnabled(false);
    auto *text = new QGridLayout(fraDispText);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    txtLine1 = new QLineEdit(fraDispText);
    txtLine2 = new QLineEdit(fraDispText);
    const std::pair<QLineEdit *, const char *> lines[2] = {{txtLine1, "txtLine1"}, {txtLine2, "txtLine2"}};
    int row = 0;
    for (const auto &[box, name] : lines) {
        box->setObjectName(QLatin1String(name));
        box->setMaxLength(kLineLength);
        box->setAlignment(Qt::AlignCenter);
        box->setFont(fixed);
        text->addWidget(new QLabel(row == 0 ? QStringLiteral("Line 1:") : QStringLiteral("Line 2:"), fraDispText), row, 0);
        text->addWidget(box, row, 1);
        ++row;
    }

    cmdUpdate = new QPushButton(QStringLiteral("Update"), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    cmdUpdate->setEnabled(false);
    cmdFlash = new QPushButton(QStringLiteral("Flash"), this);
    cmdFlash->setObjectName(QStringLiteral("cmdFlash"));
    tmrFlashDisplay = new QTimer(this);
    tmrFlashDisplay->setObjectName(QStringLiteral("tmrFlashDisplay"));

    auto *frames = new QHBoxLayout;
    frames->addWidget(fraState);
    frames->addWidget(fraMode);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdFlash);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addWidget(fraDispText);
    layout->addLayout(buttons);

    // A selection made from code acts as a click: the activation read sends the state back.
    for (int i = 0; i < 2; ++i) {
        // toggled fires both for the button turning off and for the one turning on. Only the one
        // turning on sends a command, so each change sends exactly one. Re-checking a button that
        // is already checked emits nothing.
        connect(optDispState[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optDispState_Click(i);
        });
        connect(optDispMode[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optDispMode_Click(i);
        });
    }
    connect(cmdUpdate, &QPushButton::clicked, this, &FrontPanelDisplayWindow::cmdUpdate_Click);
    connect(cmdFlash, &QPushButton::clicked, this, &FrontPanelDisplayWindow::cmdFlash_Click);
    connect(tmrFlashDisplay, &QTimer::timeout, this, &FrontPanelDisplayWindow::tmrFlashDisplay_Timer);
}

void FrontPanelDisplayWindow::Form_Load()
{
    // Taken as it comes: quotes the source puts round it stay.
    const QString text = QuerySource(0, QStringLiteral("disp:text?"), kQueryTimeout);
    // With the source's quotes kept, a quoted reply moves every character one place right, so the
    // split at 16 falls one character earlier in the real text.
    txtLine1->setText(text.left(kLineLength));
    txtLine2->setText(text.mid(kLineLength));
    // The timer is stopped before its interval is set, so loading never starts flashing.
    tmrFlashDisplay->stop();
    tmrFlashDisplay->setInterval(kFlashMs);
}

void FrontPanelDisplayWindow::Form_Activate()
{
    const QString state = QuerySource(0, QStringLiteral("disp:wind:stat?"), kQueryTimeout);
    // Any reply containing the character 0 selects Off. For example "0" gives Off, while "1" or an
    // empty reply gives On.
    optDispState[state.contains(QLatin1Char('0')) ? 0 : 1]->setChecked(true);
    const QString mode = QuerySource(0, QStringLiteral("disp:mode?"), kQueryTimeout);
    // TEXT in any letter case selects User Text; any other reply, empty included, selects Normal.
    // The check runs optDispMode_Click, which also sends the mode back and sets the text frame.
    optDispMode[mode.contains(QLatin1String("TEXT"), Qt::CaseInsensitive) ? 1 : 0]->setChecked(true);
}

// ---------------------------------------------------------------------------------------------
// Event handlers
// ---------------------------------------------------------------------------------------------

void FrontPanelDisplayWindow::optDispState_Click(int index)
{
    SendCommand(0, index == 0 ? QStringLiteral("disp:wind:stat 0") : QStringLiteral("disp:wind:stat 1"));
}

void FrontPanelDisplayWindow::optDispMode_Click(int index)
{
    const bool text = index == 1;
    SendCommand(0, text ? QStringLiteral("disp:mode text") : QStringLiteral("disp:mode normal"));
    // Enabled only in User Text mode, so Update can send text only while the source shows user
    // text.
    fraDispText->setEnabled(text);
    cmdUpdate->setEnabled(text);
}

void FrontPanelDisplayWindow::cmdUpdate_Click()
{
    SendCommand(0, DisplayTextCommand(txtLine1->text(), txtLine2->text()));
}

void FrontPanelDisplayWindow::cmdFlash_Click()
{
    // The button's caption holds the flashing state: "Flash" means idle and "Stop" means the timer
    // is running.
    if (cmdFlash->text() == QLatin1String("Flash")) {
        tmrFlashDisplay->start();
        cmdFlash->setText(QStringLiteral("Stop"));
    } else {
        tmrFlashDisplay->stop();
        // After stopping, the display is switched on, so it is not left dark by an off tick.
        SendCommand(0, QStringLiteral("disp:wind:stat 1"));
        cmdFlash->setText(QStringLiteral("Flash"));
    }
}

void FrontPanelDisplayWindow::closeEvent(QCloseEvent *event)
{
    // Only the timer stops here. No command is sent, so the display stays in whatever state the
    // last tick left.
    tmrFlashDisplay->stop();
    QWidget::closeEvent(event);
}

void FrontPanelDisplayWindow::tmrFlashDisplay_Timer()
{
    // mFlashPhase is kept between flash runs, so a new run goes on from the phase where the last
    // one stopped.
    if (mFlashPhase == 0) {
        SendCommand(0, QStringLiteral("disp:wind:stat 1"));
        mFlashPhase = 1;
    } else {
        SendCommand(0, QStringLiteral("disp:wind:stat 0"));
        mFlashPhase = 0;
    }
}
