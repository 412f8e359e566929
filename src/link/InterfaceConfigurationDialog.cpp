// "Interface Configuration" dialog and its command terminal.
#include "link/InterfaceConfigurationDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTcpSocket>
#include <QTextCursor>
#include <QVBoxLayout>
#include <cmath>

#include "link/CommandLayer.h"
#include "link/Detection.h"
#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/Helpers.h"
#include "link/LanLink.h"
#include "link/MainWindowHooks.h"
#include "link/SerialLink.h"
#include "link/Waits.h"
#include "link/BusMonitorWindow.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"

namespace {

// Help topic that cmdHelp_Click opens.
constexpr int kHelpTopicInterface = 170;
// FormLoad fills cboAddress with 0..30, so a combo index is the GPIB address itself; a stored
// address outside this range leaves the first entry, 0, selected.
constexpr int kAddressCount = 31;        // GPIB primary addresses 0..30
// The baud list holds SerialBaudRate(0) to SerialBaudRate(6); the combo index is what gets stored
// as gBaudIndex and passed on, not the rate.
constexpr int kBaudCount = 7;
// Up to 100 steps of 100 ms, about ten seconds, before ConnectSocket gives up; every tenth step is
// one second of progress.
constexpr int kConnectSteps = 100;       // LAN connect loop: 100 steps of 100 ms
constexpr int kConnectStepMs = 100;
// Serial replies: the first byte must come within 3 s; after it, reading goes on while bytes keep
// arriving, or until a line feed is seen or 1 s has passed since the first byte, and it stops
// after 10 s in all.
constexpr int kSerialFirstReplyMs = 3000;
constexpr int kSerialRestOfReplyMs = 1000;
constexpr int kSerialReplyLimitMs = 10000;
// Size of the blank buffer handed to Receive and the upper bound on the received byte count that
// is read from it.
constexpr int kGpibReplyMax = 255;

// Indexed by interface kind in the order of the type radios (simulation, serial, GPIB, LAN) and
// shown in lblWarning by ShowInterfaceFields.
const char *const kPrompts[4] = {
    "SELECT INTERFACE TYPE OR USE SIMULATION MODE",
    "CHECK UART FIFO SETTINGS, THEN CLICK VERIFY! (See Help)",
    "CLICK VERIFY TO ESTABLISH CONNECTION",
    "CLICK VERIFY TO ESTABLISH CONNECTION",
};

const QString kNoInterfaceText = QStringLiteral("No Interface to AC Source available!");
const QString kNoConnectionLine = QStringLiteral("Interface will be set to No Connection.");
const QString kPortUnavailableText = QStringLiteral(
    "Device unavailable error. Com port in use by other Program or not available on this PC!");

// The LAN failure of Close: the address, the socket's state and the fall-back.
QString LanFailureText()
{
    // Built at call time, so it shows the address CloseLan has just stored and the socket state
    // after the failed wait.
    return QStringLiteral("LAN IP ") + gIpAddress + QStringLiteral(" ") + LanStateText(Winsock1())
           + QStringLiteral("\r\n") + kNoConnectionLine;
}

// Whole part of a lenient number, as the GPIB board box and the hidden delay box read.
int WholePart(const QString &text)
{
    // ParseSingle gives 0 for empty or unreadable text, so "" and "abc" both give 0; truncation is
    // toward zero ("3.9" gives 3, "-3.9" gives -3).
    const double v = std::trunc(double(ParseSingle(text)));
    // Values beyond the int range are held at plus or minus 2147483647 before the conversion,
    // since converting an out-of-range double to int is undefined.
    if (v > 2147483647.0)
        return 2147483647;
    if (v < -2147483647.0)
        return -2147483647;
    return int(v);
}

// A TCP port typed in the LAN box: a whole number 1..65535.
bool ParseTcpPort(const QString &text, int &port)
{
    // toInt on the trimmed text refuses decimals, signs with blanks and empty text; " 8080 " gives
    // 8080, while "0", "70000" and "80.5" are refused.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 1 || v > 65535)
        return false;
    // port is written only on success; on refusal the caller's value stays as it was.
    port = v;
    return true;
}

QString TcpPortRefusal(const QString &text)
{
    // Quotes the text exactly as typed, blanks included, so the user sees what was refused.
    return QStringLiteral("Invalid TCP port \"%1\": the port must be a whole number from 1 to 65535.")
        .arg(text);
}

bool ContainsNoCase(const QString &text, const QString &word)
{
    // A match anywhere in the command counts, so "*rst;*cls" is seen as a reset.
    return text.contains(word, Qt::CaseInsensitive);
}

QGroupBox *MakeFrame(QWidget *parent, const char *name, const char *caption)
{
    // The "&" in a caption marks the frame's keyboard mnemonic.
    auto *f = new QGroupBox(QString::fromLatin1(caption), parent);
    f->setObjectName(QString::fromLatin1(name));
    return f;
}

template <typename W>
W *Named(W *w, const char *name)
{
    // Returns the same pointer, so creating, naming and storing a control fit in one expression.
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

InterfaceConfigurationDialog::InterfaceConfigurationDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInter"));
    setWindowTitle(QStringLiteral("Interface Configuration"));
    // Fixed size: the dialog is not resized by the user, and ShowInterfaceFields sets its size for
    // each kind.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // FormLoad fills and checks the controls BuildControls creates, so the order matters.
    BuildControls();
    FormLoad();
}

void InterfaceConfigurationDialog::BuildControls()
{
    // Type choice and prompt
    fraType = MakeFrame(this, "fraType", "&Type:");
    auto *typeBox = new QVBoxLayout(fraType);
    const char *typeCaptions[4] = {"Simulation mode", "RS232C / USB", "IEEE-488 Bus",
                                   "LAN - TCP/IP"};
    for (int i = 0; i < 4; ++i) {
        optType[i] = new QRadioButton(QString::fromLatin1(typeCaptions[i]), fraType);
        optType[i]->setObjectName(QStringLiteral("optType_%1").arg(i));
        typeBox->addWidget(optType[i]);
        // clicked, not toggled: selecting "Simulation mode" from code (a failed Close) calls
        // the handler itself, and the handler must run once per choice.
        connect(optType[i], &QRadioButton::clicked, this, [this, i] { optType_Click(i); });
    }
    // Tooltip only; nothing here sets the rate.
    optType[1]->setToolTip(QStringLiteral("For USB, use 460800 baudrate. See Help for details"));

    lblWarning = Named(new QLabel(this), "lblWarning");
    // The prompt is drawn in red through the label's palette.
    QPalette red = lblWarning->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    lblWarning->setPalette(red);
    lblWarning->setWordWrap(true);

    // Serial settings
    fraRS = MakeFrame(this, "fraRS", "&RS232 Settings:");
    auto *rsGrid = new QGridLayout(fraRS);
    // Com1..Com4 on the first row and Com5..Com8 on the second (row i / 4, column i % 4); a click
    // marks the serial settings changed so the next serial send reopens the port.
    for (int i = 0; i < 8; ++i) {
        optRS[i] = new QRadioButton(QStringLiteral("Com%1").arg(i + 1), fraRS);
        optRS[i]->setObjectName(QStringLiteral("optRS_%1").arg(i));
        rsGrid->addWidget(optRS[i], i / 4, i % 4);
        connect(optRS[i], &QRadioButton::clicked, this, [this] { mSerialChanged = true; });
    }
    cmbBaud = Named(new QComboBox(fraRS), "cmbBaud");
    for (int i = 0; i < kBaudCount; ++i)
        cmbBaud->addItem(QString::number(SerialBaudRate(i)));
    // activated comes only from a user's choice, not from setCurrentIndex in FormLoad, so loading
    // the stored rate marks nothing changed.
    connect(cmbBaud, &QComboBox::activated, this, [this] { mSerialChanged = true; });
    chkHandshake = Named(new QCheckBox(QStringLiteral("HW HShk"), fraRS), "chkHandshake");
    // The redirector switch and its delay are never shown: they carry the stored values.
    chkLan = Named(new QCheckBox(QStringLiteral("VCom"), fraRS), "chkLan");
    // Hidden, yet CloseSerial, SendSerial and cmdVerify_Click still read the box and its delay.
    chkLan->setVisible(false);
    txtLanDelay = Named(new QLineEdit(fraRS), "txtLanDelay");
    txtLanDelay->setToolTip(QStringLiteral("Port redirection access delay."));
    txtLanDelay->setVisible(false);
    rsGrid->addWidget(cmbBaud, 2, 0, 1, 2);
    rsGrid->addWidget(chkHandshake, 2, 2, 1, 2);

    // GPIB settings
    fraIEEE = MakeFrame(this, "fraIEEE", "&IEEE Settings:");
    auto *ieeeGrid = new QGridLayout(fraIEEE);
    cboAddress = Named(new QComboBox(fraIEEE), "cboAddress");
    txtBoardID = Named(new QLineEdit(fraIEEE), "txtBoardID");
    // The dialog watches the board box so eventFilter can clamp its text whenever it loses focus.
    txtBoardID->installEventFilter(this);
    ieeeGrid->addWidget(Named(new QLabel(QStringLiteral("Address:"), fraIEEE), "lblAddress"), 0, 0);
    ieeeGrid->addWidget(cboAddress, 0, 1);
    ieeeGrid->addWidget(Named(new QLabel(QStringLiteral("Board ID:"), fraIEEE), "lblBoardID"), 1, 0);
    ieeeGrid->addWidget(txtBoardID, 1, 1);

    // LAN settings
    fraLanIO = MakeFrame(this, "fraLanIO", "&LAN Settings");
    auto *lanGrid = new QGridLayout(fraLanIO);
    txtIPaddress = Named(new QLineEdit(fraLanIO), "txtIPaddress");
    txtIPPort = Named(new QLineEdit(fraLanIO), "txtIPPort");
    lanGrid->addWidget(Named(new QLabel(QStringLiteral("IP Address:"), fraLanIO), "lblIPaddress"), 0, 0);
    lanGrid->addWidget(txtIPaddress, 0, 1);
    lanGrid->addWidget(Named(new QLabel(QStringLiteral("Port:"), fraLanIO), "lblIPPort"), 1, 0);
    lanGrid->addWidget(txtIPPort, 1, 1);

    // Dialog buttons
    cmdVerify = Named(new QPushButton(QStringLiteral("&Verify Connection..."), this), "cmdVerify");
    cmdOk = Named(new QPushButton(QStringLiteral("Cl&ose"), this), "cmdOk");
    cmdCancel = Named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    cmdHelp = Named(new QPushButton(QStringLiteral("&Help"), this), "cmdHelp");

    // Terminal
    fraSend = MakeFrame(this, "fraSend", "Send Command:");
    auto *sendBox = new QHBoxLayout(fraSend);
    cboSend = Named(new QComboBox(fraSend), "cboSend");
    cboSend->setEditable(true);
    cboSend->setInsertPolicy(QComboBox::NoInsert);   // typed commands stay out of the list
    cboSend->setCompleter(nullptr);                   // what is typed is what is sent
    cboSend->setToolTip(QStringLiteral("Interactive Command Line."));
    cboSend->setMinimumWidth(220);
    cmdSend = Named(new QPushButton(QStringLiteral("&Send"), fraSend), "cmdSend");
    sendBox->addWidget(cboSend, 1);
    sendBox->addWidget(cmdSend);

    fraReceive = MakeFrame(this, "fraReceive", "Receive:");
    auto *receiveBox = new QHBoxLayout(fraReceive);
    txtReceive = Named(new QPlainTextEdit(fraReceive), "txtReceive");
    txtReceive->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtReceive->setToolTip(QStringLiteral("Response data received."));
    txtReceive->setFixedHeight(90);
    cmdClear = Named(new QPushButton(QStringLiteral("Clr"), fraReceive), "cmdClear");
    receiveBox->addWidget(txtReceive, 1);
    receiveBox->addWidget(cmdClear, 0, Qt::AlignTop);

    // Without autoDefault a focused button does not take Enter, so Enter reaches cmdSend, the
    // default button.
    for (QPushButton *b : {cmdVerify, cmdOk, cmdCancel, cmdHelp, cmdClear})
        b->setAutoDefault(false);
    cmdSend->setDefault(true);   // Enter sends

    // Layout: type and prompt on top, the settings frames in one place beside them, the
    // buttons, then the terminal.
    auto *settings = new QVBoxLayout;
    settings->addWidget(fraRS);
    settings->addWidget(fraIEEE);
    settings->addWidget(fraLanIO);
    settings->addStretch();
    auto *upper = new QHBoxLayout;
    upper->addWidget(fraType);
    upper->addLayout(settings, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdVerify);
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    auto *top = new QVBoxLayout(this);
    top->addLayout(upper);
    top->addWidget(lblWarning);
    top->addLayout(buttons);
    top->addWidget(fraSend);
    top->addWidget(fraReceive);

    connect(cmdVerify, &QPushButton::clicked, this, &InterfaceConfigurationDialog::cmdVerify_Click);
    connect(cmdOk, &QPushButton::clicked, this, &InterfaceConfigurationDialog::cmdOk_Click);
    // Cancel goes through the reject override, which also stops any wait in progress.
    connect(cmdCancel, &QPushButton::clicked, this, &InterfaceConfigurationDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &InterfaceConfigurationDialog::cmdHelp_Click);
    connect(cmdSend, &QPushButton::clicked, this, &InterfaceConfigurationDialog::cmdSend_Click);
    connect(cmdClear, &QPushButton::clicked, this, &InterfaceConfigurationDialog::cmdClear_Click);
}

void InterfaceConfigurationDialog::FormLoad()
{
    // The result stays 0 unless cmdOk_Click completes.
    gDialogResult = 0;

    // A stored type outside 0..3 is shown as simulation (7 gives 0). setChecked emits no clicked
    // signal, so the fields are set up by the explicit call that follows.
    const int kind = (gInterfaceType >= 0 && gInterfaceType <= 3) ? gInterfaceType : 0;
    optType[kind]->setChecked(true);
    ShowInterfaceFields(kind);

    for (int i = 0; i < kAddressCount; ++i)
        cboAddress->addItem(QString::number(i));
    if (gSourceAddress >= 0 && gSourceAddress < kAddressCount)
        cboAddress->setCurrentIndex(gSourceAddress);
    txtBoardID->setText(QString::number(gGpibBoard));

    // The clamp writes back to the global, so a stored 0 becomes 1 and 12 becomes 8 even when the
    // dialog is cancelled.
    gCommPort = std::clamp(gCommPort, 1, 8);
    optRS[gCommPort - 1]->setChecked(true);
    if (gBaudIndex >= 0 && gBaudIndex < kBaudCount)
        cmbBaud->setCurrentIndex(gBaudIndex);
    // Only a stored 1 counts as handshake on.
    chkHandshake->setChecked(gHandshake == 1);
    chkLan->setChecked(gLanMode != 0);
    txtLanDelay->setText(QString::number(gLanDelay));
    txtIPaddress->setText(gIpAddress);
    txtIPPort->setText(QString::number(gSocketPort));

    FillCommandList();

    // Starts at the stored model, so Close after a failed or skipped Verify keeps the stored
    // gModelIndex.
    mFoundModel = gModelIndex;
    cmdOk->setEnabled(kind == 0);
    // Loading is no change: the first serial send opens the port only once a port, rate or type
    // has been picked.
    mSerialChanged = false;
}

void InterfaceConfigurationDialog::FillCommandList()
{
    // FillCommandList runs once in FormLoad and looks at the stored type, not the current choice,
    // so switching type later does not change the list.
    cboSend->addItem(QStringLiteral("SYST:ERR?"));
    cboSend->addItem(QStringLiteral("*ESR?"));
    cboSend->addItem(QStringLiteral("*IDN?"));
    // The serial link carries no status byte.
    if (gInterfaceType != IF_SERIAL)
        cboSend->addItem(QStringLiteral("*STB?"));
    cboSend->addItem(QStringLiteral("*RST"));
    cboSend->addItem(QStringLiteral("FREQ?"));
    cboSend->addItem(QStringLiteral("VOLT?"));
    cboSend->addItem(QStringLiteral("CURR?"));
}

// ---------------------------------------------------------------------------------------------
// Dialog: type choice, fields, Verify, Close, Cancel
// ---------------------------------------------------------------------------------------------

void InterfaceConfigurationDialog::ShowInterfaceFields(int kind)
{
    // Close is enabled only for simulation; for a link it becomes usable after Verify, which
    // enables it.
    const bool link = kind != IF_SIMULATION;
    fraRS->setVisible(kind == IF_SERIAL);
    fraIEEE->setVisible(kind == IF_GPIB);
    fraLanIO->setVisible(kind == IF_LAN);
    chkHandshake->setVisible(kind == IF_SERIAL);
    cmdVerify->setVisible(link);
    fraSend->setVisible(link);
    fraReceive->setVisible(link);
    cmdOk->setEnabled(!link);
    // The clamp keeps the prompt index inside the four entries.
    lblWarning->setText(QString::fromLatin1(kPrompts[std::clamp(kind, 0, 3)]));
    // Short for simulation (type choice and prompt only), tall with the terminal.
    layout()->activate();
    // The layout is activated first so sizeHint reflects the new visibility; resizing to it lets
    // the dialog shrink as well as grow.
    resize(sizeHint());
}

int InterfaceConfigurationDialog::SelectedKind() const
{
    // The first checked radio wins; with none checked the kind is simulation.
    for (int i = 0; i < 4; ++i)
        if (optType[i]->isChecked())
            return i;
    return IF_SIMULATION;
}

// Port numbers are 1-based (radio 0 is Com1); with no radio checked Com1 is used.
int InterfaceConfigurationDialog::SelectedCommPort() const
{
    for (int i = 0; i < 8; ++i)
        if (optRS[i]->isChecked())
            return i + 1;
    return 1;
}

void InterfaceConfigurationDialog::SelectKind(int kind)
{
    // setChecked emits no clicked signal, so the handler runs exactly once here by the direct
    // call.
    optType[kind]->setChecked(true);
    optType_Click(kind);
}

void InterfaceConfigurationDialog::optType_Click(int index)
{
    ShowInterfaceFields(index);
    // Any type change counts, so returning to serial from another kind reopens the port on the
    // next send.
    mSerialChanged = true;
}

bool InterfaceConfigurationDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The event is still passed on, so the box handles its focus change as usual.
    if (watched == txtBoardID && event->type() == QEvent::FocusOut)
        txtBoardID_LostFocus();
    return QDialog::eventFilter(watched, event);
}

void InterfaceConfigurationDialog::txtBoardID_LostFocus()
{
    // "2.7" gives 2, "12" gives 7, "-1" gives 0 and unreadable text gives 0.
    txtBoardID->setText(QString::number(std::clamp(WholePart(txtBoardID->text()), 0, 7)));
}

void InterfaceConfigurationDialog::cmdVerify_Click()
{
    // Verify is off while detection runs and is switched back on at both returns; Close is enabled
    // up front and switched off again on failure.
    cmdVerify->setEnabled(false);
    cmdOk->setEnabled(true);

    const int kind = SelectedKind();
    int portOrAddress = 0;
    int baudOrBoard = 0;
    QString message;
    // Each kind packs its settings into the same two numbers: serial port and baud index, GPIB
    // address and board, or the TCP port for LAN, whose IP address travels in message.
    switch (kind) {
    case IF_SERIAL:
        portOrAddress = SelectedCommPort();
        baudOrBoard = cmbBaud->currentIndex();
        break;
    case IF_GPIB:
        portOrAddress = cboAddress->currentIndex();
        baudOrBoard = WholePart(txtBoardID->text());
        break;
    case IF_LAN:
        // A bad port stops here: no detection is attempted and Close stays disabled.
        if (!ParseTcpPort(txtIPPort->text(), portOrAddress)) {
            cmdOk->setEnabled(false);
            MsgBox(TcpPortRefusal(txtIPPort->text()), vbExclamation, gProgramTitle);
            cmdVerify->setEnabled(true);
            return;
        }
        message = txtIPaddress->text();
        break;
    default:
        break;
    }
    // The hidden redirector values are passed for every kind.
    const bool redirector = chkLan->isChecked();
    const int delay = WholePart(txtLanDelay->text());

    // A negative result is a failure; a result of 0 or more becomes the found model, committed to
    // gModelIndex only by Close. message is what is shown either way.
    const int r = DetectSource(kind, portOrAddress, baudOrBoard, redirector, delay, message);
    if (r < 0) {
        cmdOk->setEnabled(false);
        MsgBox(message, vbExclamation, gProgramTitle);
    } else {
        mFoundModel = r;
        MsgBox(message, vbInformation, gProgramTitle);
    }
    cmdVerify->setEnabled(true);
}

void InterfaceConfigurationDialog::cmdOk_Click()
{
    // Close stays disabled while the link is opened; CloseFailed enables it again, a success ends
    // the dialog.
    cmdOk->setEnabled(false);
    const int kind = SelectedKind();
    // The type is committed before the link is opened, so CloseFailed can set it back to
    // simulation.
    gInterfaceType = kind;

    switch (kind) {
    case IF_SERIAL:
        // A false return means CloseFailed has already reported and the dialog stays open.
        if (!CloseSerial())
            return;
        break;
    case IF_GPIB:
        // A serial port left open is closed before GPIB is used, with the redirector delay after
        // it when that mode is on.
        if (SerialPortOpen()) {
            CloseSerialPort();
            if (gLanMode)
                DelayMs(float(gLanDelay));
        }
        gSourceAddress = cboAddress->currentIndex();
        // The board is clamped to 0..7 here as in txtBoardID_LostFocus.
        gGpibBoard = std::clamp(WholePart(txtBoardID->text()), 0, 7);
        break;
    case IF_LAN:
        if (!CloseLan())
            return;
        break;
    default:
        // Simulation: an open port or socket stays open.
        break;
    }
    // A dialog cancelled while the link was being opened must not also be accepted.
    if (mClosing)
        return;

    // Found model, stored type and result are committed together only on this path.
    gModelIndex = mFoundModel;
    gStoredInterfaceType = gInterfaceType;
    gDialogResult = 1;
    done(QDialog::Accepted);
}

bool InterfaceConfigurationDialog::CloseSerial()
{
    // The hidden redirector values are stored whether or not the port is opened.
    gLanMode = chkLan->isChecked() ? 1 : 0;
    gLanDelay = WholePart(txtLanDelay->text());
    // A port that is already open keeps its settings, and so do the stored values.
    if (!SerialPortOpen()) {
        gCommPort = SelectedCommPort();
        gBaudIndex = cmbBaud->currentIndex();
        gHandshake = chkHandshake->isChecked() ? 1 : 0;
        // Settings go to the port before it is opened; a nonzero result from OpenSerialPort is an
        // error code.
        ConfigureSerialPort(gCommPort, gBaudIndex, gHandshake);
        if (const int error = OpenSerialPort()) {
            // An unavailable device gets its own text; every other code is shown as a number.
            CloseFailed(error == kSerialDeviceUnavailable
                            ? kPortUnavailableText + QStringLiteral(" ") + kNoConnectionLine
                            : QStringLiteral("Trapped error %1. ").arg(error) + kNoConnectionLine);
            return false;
        }
        if (gLanMode)
            DelayMs(float(gLanDelay));
    }
    SetFrontPanelLock(true);
    return true;
}

bool InterfaceConfigurationDialog::CloseLan()
{
    // Stored before the port is checked, so LanFailureText shows the address just typed.
    gIpAddress = txtIPaddress->text();
    int port = 0;
    if (!ParseTcpPort(txtIPPort->text(), port)) {
        // The port cannot be used: no connection exists, so this is the LAN failure.
        CloseFailed(LanFailureText());
        return false;
    }
    gSocketPort = port;
    // Progress lines go into the receive box while the socket connects.
    if (ConnectSocket(gIpAddress, gSocketPort, true))
        return true;
    // Cancelled during the wait: no message, since the dialog is already closing.
    if (mClosing)
        return false;
    CloseFailed(LanFailureText());
    return false;
}

// A Close that could not open the link: say so, fall back to simulation and stay open.
void InterfaceConfigurationDialog::CloseFailed(const QString &message)
{
    // SelectKind checks the simulation radio and re-lays the dialog, so the user sees the
    // fall-back the message announces.
    MsgBox(message, vbInformation, gProgramTitle);
    SelectKind(IF_SIMULATION);
    gInterfaceType = IF_SIMULATION;
    cmdOk->setEnabled(true);
}

// Connects the socket when it is closed and waits up to 100 steps of 100 ms for it; with
// showProgress a line per second goes into the receive box. True when connected.
bool InterfaceConfigurationDialog::ConnectSocket(const QString &host, int port, bool showProgress)
{
    // A socket state of 0 is taken as closed; only then is a connection started, otherwise the
    // current socket is polled and host and port go unused.
    if (LanState(Winsock1()) == 0)
        LanConnect(Winsock1(), host, port);
    // Lets the socket start its work before the first wait.
    QCoreApplication::processEvents();
    for (int i = 1; i <= kConnectSteps; ++i) {
        DelayMs(float(kConnectStepMs));
        // Steps 10, 20, ..., 100 write " 1 sec - <state>" up to " 10 sec - <state>".
        if (showProgress && i % 10 == 0) {
            QTextCursor c = txtReceive->textCursor();
            c.insertText(QStringLiteral(" %1 sec - ").arg(i / 10) + LanStateText(Winsock1())
                         + QStringLiteral("\n"));
            txtReceive->setTextCursor(c);
        }
        // Forces the box to draw during the wait.
        txtReceive->repaint();
        if (LanState(Winsock1()) == kLanConnected) {
            gLanConnected = 1;
            return true;
        }
        QCoreApplication::processEvents();
        // Cancel ends the loop early; the socket is then closed like a timeout.
        if (mClosing)
            break;
    }
    // On timeout or cancel the socket is closed and the flag cleared, so SendLan finds no
    // connection.
    LanClose(Winsock1());
    gLanConnected = 0;
    return false;
}

void InterfaceConfigurationDialog::reject()
{
    // The flag tells the connect loop, the serial reply loops and the Close handlers to stop.
    mClosing = true;
    gDialogResult = 0;
    QDialog::reject();
}

void InterfaceConfigurationDialog::cmdHelp_Click()
{
    ShowHelpTopic(kHelpTopicInterface);
}

// ---------------------------------------------------------------------------------------------
// Terminal
// ---------------------------------------------------------------------------------------------

void InterfaceConfigurationDialog::cmdClear_Click()
{
    txtReceive->clear();
}

void InterfaceConfigurationDialog::cmdSend_Click()
{
    const int kind = SelectedKind();
    // The chosen kind takes effect at once; the opener puts the old one back after Cancel.
    gInterfaceType = kind;
    // EndSend enables Send again at the end of every path.
    cmdSend->setEnabled(false);
    // The editable combo's current text is what was typed or picked.
    const QString command = cboSend->currentText();

    // Only a serial or GPIB failure skips the error queue; an empty command sends nothing but the
    // queue is still read.
    bool readQueue = true;
    if (!command.isEmpty()) {
        switch (kind) {
        case IF_SERIAL:
            readQueue = SendSerial(command);
            break;
        case IF_GPIB:
            readQueue = SendGpib(command);
            break;
        case IF_LAN:
            SendLan(command);
            break;
        default:
            MsgBox(kNoInterfaceText, vbOKOnly, gProgramTitle);
            break;
        }
    }
    if (readQueue)
        ShowErrorQueue();
    EndSend();
}

void InterfaceConfigurationDialog::EndSend()
{
    cboSend->setFocus();
    cmdSend->setEnabled(true);
    // Selecting the text lets the next command typed replace the last one.
    cboSend->lineEdit()->selectAll();
}

void InterfaceConfigurationDialog::ShowErrorQueue()
{
    const QString errors = ReadErrorQueue();
    // An empty queue text means nothing to report.
    if (!errors.isEmpty())
        MsgBox(errors, vbExclamation, gProgramTitle);
}

// Serial: reopens the port when its settings changed, writes the command and collects a
// reply line. False when the port failed (the error queue is then not read).
bool InterfaceConfigurationDialog::SendSerial(const QString &command)
{
    // The redirector values are refreshed before each serial send.
    gLanMode = chkLan->isChecked() ? 1 : 0;
    gLanDelay = WholePart(txtLanDelay->text());
    SetFrontPanelLock(false);

    // After a port, rate or type change the port is reopened with the dialog's current choices;
    // the stored globals are left for Close.
    if (mSerialChanged) {
        if (SerialPortOpen()) {
            CloseSerialPort();
            if (gLanMode)
                DelayMs(float(gLanDelay));
        }
        ConfigureSerialPort(SelectedCommPort(), cmbBaud->currentIndex(),
                            chkHandshake->isChecked() ? 1 : 0);
        if (const int error = OpenSerialPort()) {
            // An unavailable port only gets the message and the kind stays serial, so another port
            // can be picked.
            if (error == kSerialDeviceUnavailable) {
                MsgBox(kPortUnavailableText, vbInformation, gProgramTitle);
            } else {
                MsgBox(QStringLiteral("Trapped error %1\r\n").arg(error) + kNoConnectionLine,
                       vbInformation, gProgramTitle);
                // The message announces the fall-back; make it true.
                SelectKind(IF_SIMULATION);
                gInterfaceType = IF_SIMULATION;
            }
            // mSerialChanged stays set, so the next send tries to open the port again.
            return false;
        }
        if (gLanMode)
            DelayMs(float(gLanDelay));
        // Cleared only after a successful open.
        mSerialChanged = false;
    }

    // The reset and self-test waits come before any reply is read.
    WriteSerial(command);
    MonitorCommand(command);
    ResetAndSelfTestWaits(command);

    // Only a command containing "?" waits for a reply.
    if (command.contains(QLatin1Char('?'))) {
        txtReceive->setPlainText(QStringLiteral("Waiting for Response..."));
        QDeadlineTimer first(kSerialFirstReplyMs);
        // Events are processed during the wait so Cancel is seen.
        while (Comm1().bytesAvailable() == 0 && !first.hasExpired() && !mClosing)
            QCoreApplication::processEvents();
        if (Comm1().bytesAvailable() > 0) {
            QByteArray reply;
            QDeadlineTimer rest(kSerialRestOfReplyMs);
            // A source that never stops talking must not hold the dialog for ever.
            QDeadlineTimer hardStop(kSerialReplyLimitMs);
            // For "50.0\r\n" arriving at once, the loop ends as soon as no bytes remain and a line
            // feed has been seen.
            while ((Comm1().bytesAvailable() > 0 || (!reply.contains('\n') && !rest.hasExpired()))
                   && !hardStop.hasExpired()) {
                reply += Comm1().readAll();
                QCoreApplication::processEvents();
                if (mClosing)
                    break;
            }
            // Latin-1 maps each byte to one character; only the first line is kept, so
            // "50.0\r\nXYZ" gives "50.0".
            QString text = QString::fromLatin1(reply);
            if (const int lf = text.indexOf(QLatin1Char('\n')); lf >= 0)
                text.truncate(lf);
            if (const int cr = text.indexOf(QLatin1Char('\r')); cr >= 0)
                text.truncate(cr);
            InsertReply(text);
            MonitorReply(text);
        } else if (!mClosing) {
            MsgBox(QStringLiteral("Timeout Occurred on RS232C Port. Check AC Source\r\n"
                                  "for proper RS232C interface settings! You could\r\n"
                                  "also be using an incorrect cable."),
                   vbExclamation, gProgramTitle);
        }
        cboSend->setFocus();
    }
    return true;
}

// GPIB: the command goes out exactly as typed to the dialog's address on the stored board.
// False after a bus error (shown; the error queue is then not read).
bool InterfaceConfigurationDialog::SendGpib(const QString &command)
{
    SetFrontPanelLock(true);
    MonitorCommand(command);
    const int address = cboAddress->currentIndex();
    Send(gGpibBoard, address, command, NLend);
    // The ERR bit of ibsta is checked after each bus call.
    if (ibsta & ERR) {
        QString prompt = QStringLiteral("Error sending Command ") + command;
        ShowGpibError(prompt);
        return false;
    }
    ResetAndSelfTestWaits(command);
    if (command.contains(QLatin1Char('?'))) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The buffer is filled with 255 blanks to give Receive its room; ibcntl then holds the
        // count of bytes received.
        QString buffer(kGpibReplyMax, QLatin1Char(' '));
        Receive(gGpibBoard, address, buffer, STOPend);
        QApplication::restoreOverrideCursor();
        if (ibsta & ERR) {
            QString prompt = QStringLiteral("Error getting reading. ");
            ShowGpibError(prompt);
            return false;
        }
        // Only the bytes that came count; the buffer's unused blanks are no part of the reply.
        QString reply = buffer.left(int(std::clamp<long>(ibcntl, 0, kGpibReplyMax)));
        // For "230.0\n" with ibcntl 6, left takes 6 characters and the cut at the line feed gives
        // "230.0".
        if (const int lf = reply.indexOf(QLatin1Char('\n')); lf >= 0)
            reply.truncate(lf);
        InsertReply(reply);
        MonitorReply(reply);
    } else {
        // A command without a reply clears the receive box.
        txtReceive->clear();
    }
    return true;
}

// LAN: connects when the socket is closed, writes the command and reads one reply.
void InterfaceConfigurationDialog::SendLan(const QString &command)
{
    // With the socket closed the port is checked first; a refused port sends nothing and shows no
    // interface message.
    if (LanState(Winsock1()) == 0) {
        int port = 0;
        if (!ParseTcpPort(txtIPPort->text(), port)) {
            MsgBox(TcpPortRefusal(txtIPPort->text()), vbExclamation, gProgramTitle);
            return;
        }
        ConnectSocket(txtIPaddress->text(), port, false);
    } else {
        // Even a connected socket is looked at after one step, as the loop always does.
        ConnectSocket(QString(), 0, false);
    }
    // ConnectSocket has just set or cleared this flag.
    if (!gLanConnected) {
        MsgBox(kNoInterfaceText, vbOKOnly, gProgramTitle);
        return;
    }
    MonitorCommand(command);
    LanWrite(Winsock1(), command);
    ResetAndSelfTestWaits(command);
    if (command.contains(QLatin1Char('?'))) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // One reply is read for the command.
        const QString reply = LanReadReply(Winsock1());
        QApplication::restoreOverrideCursor();
        InsertReply(reply);
        MonitorReply(reply);
    } else {
        txtReceive->clear();
    }
}

// The busy waits after a reset or a self test, before a reply is read.
void InterfaceConfigurationDialog::ResetAndSelfTestWaits(const QString &command)
{
    // Both checks ignore case and either may match, so "*RST;*TST?" waits 1 s and then 10 s before
    // its reply is read.
    if (ContainsNoCase(command, QStringLiteral("*RST"))) {
        txtReceive->setPlainText(QStringLiteral("Waiting for RESET completion..."));
        txtReceive->repaint();
        DelayMs(1000);
        txtReceive->clear();
    }
    if (ContainsNoCase(command, QStringLiteral("*TST"))) {
        txtReceive->setPlainText(QStringLiteral("Waiting 10 secs for Selftest completion..."));
        txtReceive->repaint();
        DelayMs(10000);
        txtReceive->clear();
    }
}

// Inserts a reply line at the caret, so that replies follow each other (and a serial reply
// lands above the waiting text, where the caret was left).
void InterfaceConfigurationDialog::InsertReply(const QString &reply)
{
    // The caret is moved past the inserted text, so each reply gets its own line after the one
    // before it.
    QTextCursor c = txtReceive->textCursor();
    c.insertText(reply + QStringLiteral("\n"));
    txtReceive->setTextCursor(c);
}

void InterfaceConfigurationDialog::MonitorCommand(const QString &command)
{
    // Commands are added to the monitor only while command monitoring is on; replies are marked
    // "<-- " under their own switch.
    if (gMonitorCommands)
        AddMonitorLine(command);
}

void InterfaceConfigurationDialog::MonitorReply(const QString &reply)
{
    if (gMonitorResponses)
        AddMonitorLine(QStringLiteral("<-- ") + reply);
}
