// Start-up and shut-down of the station: the main window's Load handler, StartUp and the
// QueryUnload handler, with the command line and the guard against a second running copy.
#include "shell/StartUp.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <exception>
#include <memory>
#include <optional>

#include "link/CommandLayer.h"
#include "link/Detection.h"
#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/Helpers.h"
#include "link/LanLink.h"
#include "link/ModelDefaults.h"
#include "link/SerialLink.h"
#include "link/SourceQueries.h"
#include "link/Waits.h"
#include "platform/MsgBox.h"
#include "shell/MainWindow.h"
#include "shell/SplashWindow.h"
#include "station/MeasureGlobals.h"
#include "station/Settings.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

constexpr int kVersionMajor = 0;
constexpr int kVersionMinor = 1;
constexpr int kVersionRevision = 0;

// The window words of "/O" and the menu entries whose Click handlers open their windows.
struct WindowWordRow {
    const char *word;
    const char *menuEntry;
};
constexpr WindowWordRow kWindowWords[] = {
    {"DEFN_ARB", "mnuWArb"},      {"DEFN_HARM", "mnuWHarm"}, {"MEAS_STANDARD", "mnuMStand"},
    {"MEAS_HARM", "mnuMAnal"},    {"MEAS_WAVE", "mnuMWave"},
};

QString gInstanceLockPath;
std::unique_ptr<QLockFile> gInstanceLock;

QString DefaultInstanceLockPath()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QStringLiteral("user");
    // Under test every process is its own "copy", so parallel tests never see each other.
    if (qEnvironmentVariableIsSet("TARVO_TEST"))
        return QDir::temp().filePath(QStringLiteral("tarvo-test-%1.lock").arg(QCoreApplication::applicationPid()));
    return QDir::temp().filePath(QStringLiteral("tarvo-%1.lock").arg(user));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Command line, version, second copy
// ---------------------------------------------------------------------------------------------

namespace {

// Where "/O" stands as a word of its own: at the start or after a blank, and followed by a
// blank or the end. Anywhere else it is part of a path ("/opt/...", ".../old/..."). -1 without.
int WindowOptionAt(const QString &commandLine)
{
    const QLatin1String option("/O");
    const QChar blank = QLatin1Char(' ');
    for (int at = commandLine.indexOf(option, 0, Qt::CaseInsensitive); at >= 0;
         at = commandLine.indexOf(option, at + 1, Qt::CaseInsensitive)) {
        const bool wordStart = at == 0 || commandLine.at(at - 1) == blank;
        const bool wordEnd = at + 2 == commandLine.size() || commandLine.at(at + 2) == blank;
        if (wordStart && wordEnd)
            return at;
    }
    return -1;
}

} // namespace

CommandLineRec ParseCommandLine(const QString &commandLine)
{
    CommandLineRec rec;
    const int at = WindowOptionAt(commandLine);
    if (at < 0) {
        rec.SetupFile = commandLine;
        return rec;
    }
    rec.SetupFile = commandLine.left(at).trimmed();
    rec.HasWindowOption = true;
    QString word = commandLine.mid(at + 2).toUpper();
    int first = 0;
    while (first < word.size() && word.at(first) == QLatin1Char(' '))
        ++first;
    rec.WindowWord = word.mid(first);
    return rec;
}

QString ExistingSetupFile(const QString &name)
{
    if (name.isEmpty())
        return QString();
    if (QFileInfo(name).isFile())
        return name;
    QString trimmed = name;
    while (!trimmed.isEmpty() && (trimmed.endsWith(QLatin1Char(' ')) || trimmed.endsWith(QLatin1Char('.'))))
        trimmed.chop(1);
    if (!trimmed.isEmpty() && trimmed != name && QFileInfo(trimmed).isFile())
        return trimmed;
    return QString();
}

QString MenuEntryForWindowWord(const QString &word)
{
    for (const WindowWordRow &row : kWindowWords)
        if (word == QLatin1String(row.word))
            return QString::fromLatin1(row.menuEntry);
    return QString();
}

QString ProgramVersionText()
{
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

bool AnotherCopyRunning()
{
    if (gInstanceLock)
        return false;
    auto lock = std::make_unique<QLockFile>(StartUpSeam::InstanceLockPath());
    // A lock left by a copy that has ended (it crashed) is recognised and taken over.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        // Only a lock held by a live process means a running copy; a lock that cannot be made
        // at all (no writable temporary folder) must not keep the program from starting.
        return lock->error() == QLockFile::LockFailedError;
    }
    gInstanceLock = std::move(lock);
    return false;
}

namespace StartUpSeam {
QString InstanceLockPath()
{
    return gInstanceLockPath.isEmpty() ? DefaultInstanceLockPath() : gInstanceLockPath;
}
void SetInstanceLockPath(const QString &path)
{
    gInstanceLock.reset();
    gInstanceLockPath = path;
}
}

// ---------------------------------------------------------------------------------------------
// Load and StartUp
// ---------------------------------------------------------------------------------------------

bool MainWindow::Load(const QString &commandLine)
{
    mCommandLine = commandLine;
    gVersionText = ProgramVersionText();

    if (AnotherCopyRunning()) {
        const int answer = MsgBox(QStringLiteral("A previous instance of this") + CRLF
                                      + QStringLiteral("program is already running.") + CRLF
                                      + QStringLiteral("Do you want to start a new instance ?"),
                                  vbYesNo + vbQuestion + vbDefaultButton2, gProgramTitle);
        if (answer == vbNo)
            return false;
    }

    // The help file is found by the help module in the program folder.
    ReadDecimalSeparator();
    gQueryInProgress = 0;
    gSteadyStateQueryBusy = 0;
    StartUp();
    return true;
}

void MainWindow::StartUp()
{
    std::unique_ptr<SplashWindow> splash;
    try {
        StartUpSteps(splash);
    } catch (const std::exception &e) {
        // The steps not yet done are skipped; the window opens as far as it was built.
        splash.reset();
        MsgBox(QString::fromLocal8Bit(e.what()), vbInformation);
    } catch (...) {
        splash.reset();
        MsgBox(QStringLiteral("Unexpected error during start-up."), vbInformation);
    }
}

void MainWindow::StartUpSteps(std::unique_ptr<SplashWindow> &splash)
{
    BuildToolbar();
    BuildStatusBar();
    ReadSettings();
    ReadBranding(ProgramFolder());
    setWindowTitle(gProgramTitle);
    ShowManufacturerLogo();

    if (gInterfaceType != IF_SIMULATION) {
        splash = std::make_unique<SplashWindow>();
        splash->ShowNow();
    }

    SetModelDefaults(gModelIndex);
    ClampUserLimits();
    // The serial transport has no counterpart of the setting the old serial control switched
    // off here: nothing to do.
    SetLanTimeout(2000);

    // What the read-backs of start-up could not use, a source that stopped answering or a lost
    // link, is told once, after the splash has gone.
    std::optional<ReadBackReport> readBackReport(std::in_place);

    mDetectFailureText.clear();
    bool detectionFailed = false;
    if (gInterfaceType != IF_SIMULATION) {
        QString message;
        int model = -1;
        switch (gInterfaceType) {
        case IF_GPIB:
            SendIFC(gGpibBoard);
            model = DetectSource(IF_GPIB, gSourceAddress, gGpibBoard, gLanMode != 0, gLanDelay, message);
            break;
        case IF_SERIAL:
            model = DetectSource(IF_SERIAL, gCommPort, gBaudIndex, gLanMode != 0, gLanDelay, message);
            break;
        case IF_LAN:
            message = gIpAddress;
            model = DetectSource(IF_LAN, gSocketPort, gBaudIndex, gLanMode != 0, gLanDelay, message);
            break;
        default:
            message.clear();
            break;
        }
        if (model < 0) {
            gInterfaceType = IF_SIMULATION;
            detectionFailed = true;
            mDetectFailureText = message;
        } else {
            gModelIndex = model;
        }
    }

    gArrayAscii = (gLanMode != 0 || gInterfaceType == IF_LAN) ? 1 : (IsDoubleByteCodePage() ? 1 : 0);
    SendCommand(0, gArrayAscii ? QStringLiteral("meas:array:mode asc")
                               : QStringLiteral("meas:array:mode bin"));

    SetModelDefaults(gModelIndex);
    // Within start-up the source is asked once: the limits read-back below takes this answer.
    ReadOptions();
    mMaxCurrent = gSourceLimits.MaxCurrent;

    if (gInterfaceType == IF_SERIAL) {
        if (!SerialPortOpen()) {
            ConfigureSerialPort(gCommPort, gBaudIndex, gHandshake);
            OpenSerialPort();
            if (gLanMode)
                DelayMs(gLanDelay);
        }
        SendCommand(0, QStringLiteral("SYST:REM"));
    }

    if (gInterfaceType != IF_SIMULATION) {
        if (!chkFront->isChecked())
            chkFront->setChecked(true);
        QueryLimits(gModelIndex);
        // The answer also serves the steady-state read-back below, unless a command comes first.
        const QString mode = QueryFrequencyMode().toLower();
        if (mode.contains(QLatin1String("sens"))) {
            const int answer = MsgBox(QStringLiteral("Power Source is in Ext or Line Sync Mode") + CRLF
                                          + QStringLiteral("Some functions may be affected by this mode.") + CRLF
                                          + QStringLiteral("Do you want to revert back to Internal Sync mode?"),
                                      vbYesNo + vbExclamation);
            if (answer == vbYes)
                SendCommand(0, QStringLiteral("freq:mode fix"));
        }
    } else {
        ClampUserLimits();
    }

    const CommandLineRec commandLine = ParseCommandLine(mCommandLine);
    const QString setupFile = ExistingSetupFile(commandLine.SetupFile);
    if (!setupFile.isEmpty()) {
        LoadCommandLineSetup(setupFile);
    } else if (gInterfaceType != IF_SIMULATION) {
        QuerySteadyState(gModelIndex);
    }

    mPanelReady = false;
    if (!mInitBusy)
        InitControls();
    mPanelReady = true;

    ShowInterfaceStatus();

    splash.reset();
    if (detectionFailed)
        MsgBox(mDetectFailureText, vbInformation);
    readBackReport.reset();

    gMeasStop = 1;

    if (commandLine.HasWindowOption) {
        const QString entry = MenuEntryForWindowWord(commandLine.WindowWord);
        if (entry.isEmpty())
            MsgBox(QStringLiteral("Requested /O option ") + commandLine.WindowWord
                       + QStringLiteral(" in command line not recognized"),
                   vbInformation);
        else
            RunMenuEntry(entry);
    }

    for (int &phase : gLogSettings[0].Phase)
        phase = 1;
}

// A setup file named on the command line. A file taken is sent to the source; a file refused
// (another model) sends nothing, and the station reads back what the source has instead, so
// that the panel never shows defaults the source was not given.
void MainWindow::LoadCommandLineSetup(const QString &path)
{
    if (LoadSetupFile(path)) {
        ApplySteadyState();
        mSetupFileName = path;
        return;
    }
    if (gInterfaceType != IF_SIMULATION)
        QuerySteadyState(gModelIndex);
}

// ---------------------------------------------------------------------------------------------
// Shut-down
// ---------------------------------------------------------------------------------------------

void MainWindow::QueryUnload()
{
    if (mUnloaded)
        return;
    mUnloaded = true;

    SaveSettings();

    if (gInterfaceType != IF_SIMULATION) {
        if (gInterfaceType == IF_SERIAL && gLanMode) {
            DelayMs(gLanDelay);
            ConfigureSerialPort(gCommPort, gBaudIndex, gHandshake);
            OpenSerialPort();
            DelayMs(gLanDelay);
        }
        const QString relay = QuerySource(0, QStringLiteral("OUTP?"), 2);
        if (relay.contains(QLatin1String("ON")) || relay.contains(QLatin1String("1"))) {
            const int answer = MsgBox(QStringLiteral("WARNING : Output relay of the AC source is still closed.") + CRLF
                                          + QStringLiteral("This may be dangerous now that the program is closing.") + CRLF
                                          + QStringLiteral("Would you like to open it?"),
                                      vbYesNo + vbExclamation);
            if (answer == vbYes)
                SendToAllUnits(QStringLiteral("outp 0"));
        }
        SendToAllUnits(QStringLiteral("*cls"));
    }

    switch (gInterfaceType) {
    case IF_GPIB:
        EnableLocal(gGpibBoard, {gSourceAddress, NOADDR});
        break;
    case IF_SERIAL:
        WriteSerial(QStringLiteral("SYST:LOC"));
        if (gLanMode)
            CloseSerialPort();
        break;
    case IF_LAN:
        if (!gLimitsQueryBusy && !gSteadyStateQueryBusy) {
            LanClose(Winsock1());
            QCoreApplication::processEvents();
            LanDelayMs(500);
            QCoreApplication::processEvents();
        } else {
            QCoreApplication::processEvents();
        }
        break;
    default:
        break;
    }

    QCoreApplication::exit(0);
}
