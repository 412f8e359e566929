// The main window's window menus: every entry opens its window as the menu table says, the
// calibration password and the regulation kept around calibration, the gates of the firmware
// test windows, the configuration dialog's read-back, the waveform lists after the waveform
// windows and the open flags of the test-table windows.
#include <QDialog>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "MainFormFixture.h"
#include "firmware_tests/Do160FirmwareTestWindow.h"
#include "firmware_tests/Mil704FirmwareTestWindow.h"
#include "link/BusMonitorWindow.h"
#include "link/CommandLayer.h"
#include "platform/AppSettings.h"
#include "shell/MenuWindows.h"
#include "station/Passwords.h"
#include "support/BusMonitorLines.h"
#include "support/DialogTest.h"
#include "support/MenuClick.h"
#include "support/ProgramWindows.h"
#include "support/TestPasswords.h"
#include "support/WhenModal.h"

namespace {

// A password used only by these tests.
const QString kTestPassword = QStringLiteral("bench-key 7");

// The refusal text the calibration check shows after a wrong, empty or cancelled answer;
// calibrationRefusedAnswer expects it as the second box, in the critical style.
const QString kDenied = QStringLiteral("Access Denied\r\nInvalid Calibration Password.");

// The steady state of a nominal three-phase aircraft supply.
void SetNominalSupply(float volts)
{
    // 400 Hz, three phases, voltage range 1: with 115 V these pass the nominal-supply gates of the
    // firmware test windows. nominalSupplyRefused passes 110 V, which is below the 114 to 116 V
    // band its expected text names.
    gSteadyState.Frequency = 400;
    gSteadyState.ThreePhase = 1;
    gSteadyState.VoltageRange = 1;
    // Phase 1 at 0°, phase 2 at 240° and phase 3 at 120°, the order the refusal texts give ("Phs
    // 1=0°, Phs 2=240°, Phs 3=120°").
    const float angles[3] = {0, 240, 120};
    for (int i = 0; i < 3; ++i) {
        gSteadyState.Phase[i].Voltage = volts;
        gSteadyState.Phase[i].Waveform = 0;
        gSteadyState.Phase[i].PhaseAngle = angles[i];
    }
}

// True only when a window with this object name exists and is visible; a window that was closed,
// or never made, gives false.
bool IsWindowShown(const QString &form)
{
    // FindOpenWindow may return null, so the pointer is tested before isVisible is called.
    QWidget *w = FindOpenWindow(form);
    return w && w->isVisible();
}

// The index of the first message that starts with head, from index from on; -1 when none.
qsizetype IndexOf(const QStringList &traffic, const QString &head, qsizetype from = 0)
{
    // The match is a case-insensitive prefix. from lets a caller skip the messages it has already
    // checked: the calibration tests start at 1 to pass over the "volt:alc?" query at index 0. The
    // space in "volt:alc " means a query is never counted as a setting.
    for (qsizetype i = from; i < traffic.size(); ++i)
        if (traffic[i].startsWith(head, Qt::CaseInsensitive))
            return i;
    // -1 stands for no match, so callers compare against qsizetype(-1) or test for >= 0.
    return -1;
}

} // namespace

// One fixture serves every test function. init and cleanup reset the global settings and program
// windows around each test, so no test sees another's windows, message boxes or stored passwords.
class TestWindowMenus : public QObject {
    Q_OBJECT
    MainFormFixture f;
    // init points the application settings here, so the file each test writes and reads is its
    // own. The directory is removed when the test object is destroyed.
    QTemporaryDir settingsDir;

    // Every option on, firmware that has the display window: every entry is on its menu.
    void StartWithEveryEntry(int model = 1)
    {
        // model selects the station model. The default of 1 is the model most rows assume.
        f.Start(model);
        // Every option slot is set to 1 before the rebuild, so every gated entry is built onto its
        // menu.
        for (int slot : {OPT_NOUT, OPT_ADV, OPT_DO160, OPT_MIL704, OPT_IEC411, OPT_MS704, OPT_ABD,
                         OPT_B787, OPT_AMD24, OPT_A350})
            gOptions[slot] = 1;
        // A firmware revision of 2.0 is what brings the display window's entry (mnuSDisplay) onto
        // the Source menu, going by this helper's own comment.
        gFirmwareRevision = 2.0f;
        SetNominalSupply(115);
        // Options and firmware revision are only read when the panel is rebuilt, so setting them
        // after the rebuild would not change the menus.
        f.Rebuild();
        f.form->show();
        // A QVERIFY failure here returns only from this helper. Callers therefore check
        // QTest::currentTestFailed before they go on.
        QVERIFY(QTest::qWaitForWindowExposed(f.form));
    }

    // The station over the LAN to the emulator, the panel rebuilt, the traffic log empty.
    void StartOnLan(int model = 1, const QStringList &profile = {})
    {
        f.Start(model);
        // profile is passed to the emulator connection. For example, "options=NOUT,ADV,DO160"
        // limits the source to those options.
        QVERIFY(f.ConnectLan(profile));
        f.Rebuild();
        // The traffic of the connect and the rebuild is read and then cleared on the emulator, so
        // the test's later f.Traffic() calls hold only the messages that the test itself causes.
        f.Traffic();
        f.emu->clearTraffic();
    }

private slots:
    // This runs before every test function, the data-driven rows included. The settings location
    // must be set before anything reads a setting, and Clear removes whatever an earlier test
    // stored, such as a password hash.
    void init()
    {
        // An invalid temporary directory would send settings to an unknown place, so the test
        // stops there.
        QVERIFY(settingsDir.isValid());
        AppSettingsSeam::SetLocation(settingsDir.path());
        AppSettingsSeam::Clear();
    }
    // This runs after every test function, even one that failed. DeleteProgramWindows removes any
    // windows left open, so FindOpenWindow in the next test cannot find a leftover, and the count
    // of windows with one name stays meaningful.
    void cleanup()
    {
        f.Stop();
        DeleteProgramWindows();
        AppSettingsSeam::Clear();
    }

    // -----------------------------------------------------------------------------------------
    // Every entry
    // -----------------------------------------------------------------------------------------

    void everyEntryOpensItsWindow_data()
    {
        // One row per menu entry. entry is the action's object name and form is the object name of
        // the window it should open.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("form");
        // modal: the window is run modally, so it blocks the click until it closes and has to be
        // caught with WhenModal. ownerMain: its parent widget must be the main form; otherwise it
        // has none.
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("ownerMain");
        // The table is plain C strings, so it can be written compactly; newRow turns each value
        // into the column's type.
        struct Row { const char *entry, *form; bool modal, ownerMain; };
        const Row rows[] = {
            {"mnuSTrans", "frmTrans", false, false},
            {"mnuSListEdit", "frmTrnstList", false, false},
            {"mnuSSequencer", "frmSequencer", false, false},
            {"frmSModulation", "frmModulation", false, false},
            {"mnuSInit", "frmInit", true, false},
            {"mnuSModel", "frmModels", true, false},
            {"mnuSConf", "frmConfig", true, false},
            {"mnuSInter", "frmInter", true, false},
            {"mnuSCalOutput", "frmOczqs", true, false},
            {"mnuSCalMeas", "frmMcZqs", true, false},
            {"mnuSCalRep", "frmRZqs", true, false},
            {"mnuSCalCheck", "frmCalCheck", false, false},
            {"mnuSSelftest", "frmSelfTest", true, true},
            {"mnuSDisplay", "frmDisplayLCD", false, true},
            {"mnuWHarm", "frmHarmgen", false, false},
            {"mnuWArb", "frmArb", false, false},
            {"mnuWLibrary", "frmWaveLibrary", false, false},
            {"mnuMStand", "frmMeas", false, false},
            {"mnuMAnal", "frmHMeas", false, false},
            {"mnuMWave", "frmTMeas", false, false},
            {"mnuMData", "frmLogger", true, false},
            {"mnuOViewer", "frmViewer", false, false},
            {"mnuOMacros", "frmMacro", false, false},
            {"mnuOReports", "frmIEC_Report_setup", true, false},
            {"mnuOGUISettings", "frmGuiSettings", false, true},
            {"mnuOScope", "frmDSOmdl", true, false},
            {"mnuAMilAdvanced", "frmMS704", true, false},
            {"mnuAMilLegacy", "frmMil704", true, false},
            {"mnuADO160Tables", "frmDO160Tables", false, false},
            {"mnuADO160FW", "frmRTCA", true, false},
            {"mnuAABDTables", "frmABD010018Tables", false, false},
            {"mnuAABDA350Tables", "frmABD_A350Tables", false, false},
            {"mnuAABDTransients", "frmABD0100Dips", false, false},
            {"mnuAAirbusAMDTables", "frmAMD24_Tables", false, false},
            {"mnuAB787Tables", "frmB787_Tables", false, false},
            {"mnuAIEC411", "frmIEC411Test", true, true},
            {"mnuHAbout", "frmAbout", true, false},
        };
        // The entry name doubles as the row tag, so a failure report names the menu entry.
        for (const Row &r : rows)
            QTest::newRow(r.entry) << r.entry << r.form << r.modal << r.ownerMain;
    }
    void everyEntryOpensItsWindow()
    {
        QFETCH(QString, entry);
        QFETCH(QString, form);
        QFETCH(bool, modal);
        QFETCH(bool, ownerMain);
        StartWithEveryEntry();
        // StartWithEveryEntry cannot stop this function with its QVERIFY, so a failed start is
        // checked for here.
        if (QTest::currentTestFailed())
            return;
        // A window owned by the main form must report f.form as its parent. Every other window
        // must report no parent at all.
        QWidget *expectedOwner = ownerMain ? f.form : nullptr;
        bool shown = false;
        // The handler has to be registered before the click, because a modal window blocks
        // ClickMenuEntry until it closes. The handler checks the window while it is up, then
        // closes it so the click can return.
        if (modal) {
            WhenModal(form, [&](QWidget *w) {
                shown = true;
                QVERIFY(w->isModal());
                QCOMPARE(w->parentWidget(), expectedOwner);
                w->close();
            });
        }
        ClickMenuEntry(f.form, entry);
        if (modal) {
            // shown stays false if the expected modal window never appeared, for example if the
            // entry opened a different form.
            QVERIFY(shown);
        } else {
            // A modeless window stays open after the click, so it can be looked up by its object
            // name.
            QWidget *w = FindOpenWindow(form);
            QVERIFY2(w && w->isVisible(), qPrintable(form));
            QVERIFY(!w->isModal());
            QCOMPARE(w->parentWidget(), expectedOwner);
            // A second click shows the same window again, not a second one.
            w->hide();
            f.form->RunMenuEntry(entry);
            QVERIFY(w->isVisible());
            // Each top-level widget with the form's object name is counted. 1 proves that the
            // second run made no duplicate window.
            int named = 0;
            for (QWidget *t : QApplication::topLevelWidgets())
                named += t->objectName() == form ? 1 : 0;
            QCOMPARE(named, 1);
        }
        // In simulation nothing asks a question on the way (but the report window's offer to
        // save its coefficients when it closes), and no hourglass is left behind.
        QStringList prompts;
        // MsgBoxSeam records every message box and input box shown during the test. Only the
        // prompts are kept, for the failure message.
        for (const MsgBoxSeam::Shown &box : MsgBoxSeam::shown())
            prompts << box.prompt;
        // frmRZqs is the single case where one prompt is allowed: its offer to save coefficients
        // on close. Every other row expects none.
        QVERIFY2(prompts.size() == (form == QLatin1String("frmRZqs") ? 1 : 0),
                 qPrintable(prompts.join(QLatin1String(" | "))));
        // A wait cursor left behind by an entry would still be the override cursor here.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // Options > "S&cope Setup..." shows the oscilloscope dialog itself, and its Close stores.
    // Every entry of every menu and submenu can be reached from the keyboard: it has an access
    // key, and no other entry of its menu has the same one.
    void everyEntryHasItsOwnAccessKey()
    {
        // Every option is on, so every gated entry is on the menus and gets checked.
        StartWithEveryEntry();
        QList<QMenu *> menus;
        for (QAction *a : f.form->menuBar()->actions())
            if (a->menu())
                menus << a->menu();
        // The null entry stands for the menu bar itself. It is walked first, at index 0, so the
        // top-level titles also need distinct keys.
        menus.prepend(nullptr);   // the menu bar itself
        int entries = 0;
        // The list grows during the walk: each submenu found is appended and visited later, so
        // nested menus are reached breadth-first with no recursion.
        for (qsizetype m = 0; m < menus.size(); ++m) {
            // A QList copy is taken, so appending to menus inside the loop cannot invalidate the
            // actions being walked.
            const QList<QAction *> actions = menus[m] ? menus[m]->actions() : f.form->menuBar()->actions();
            QSet<QChar> keys;
            for (QAction *a : actions) {
                if (a->isSeparator())
                    continue;
                // Only menus below the bar add their submenus here. The bar's menus are already in
                // the list, and adding them again would visit them twice.
                if (m > 0 && a->menu())
                    menus << a->menu();
                const QString text = a->text();
                // Only the first '&' counts. If it is followed by another '&', the pair is a
                // literal ampersand, not an access key, so it fails.
                const qsizetype amp = text.indexOf(QLatin1Char('&'));
                QVERIFY2(amp >= 0 && amp + 1 < text.size() && text[amp + 1] != u'&', qPrintable(text));
                // Qt's access keys ignore letter case, so "&a" and "&A" in one menu are a clash.
                // Upper-casing catches it.
                const QChar key = text[amp + 1].toUpper();
                QVERIFY2(!keys.contains(key), qPrintable(text));
                keys.insert(key);
                ++entries;
            }
        }
        // More than 40 entries shows that the walk went past the menu bar into the menus and
        // submenus.
        QVERIFY(entries > 40);   // the walk reached the submenus
    }

    void scopeSetupOpensTheOscilloscopeDialog()
    {
        StartWithEveryEntry();
        if (QTest::currentTestFailed())
            return;
        // The address and model are set to values the dialog will not produce. 12 and 1 afterwards
        // can then only come from the dialog's OK.
        gScopeAddress = 5;
        gScopeModel = 4;
        bool shown = false;
        WhenModal(QStringLiteral("frmDSOmdl"), [&shown](QWidget *w) {
            shown = true;
            QCOMPARE(w->windowTitle(), QStringLiteral("Select DSO Model"));
            // The first model button and an address of 12 are chosen, then OK is clicked, which is
            // when the dialog stores its values.
            QTest::mouseClick(Child<QAbstractButton>(w, QStringLiteral("optDSO_1")), Qt::LeftButton);
            TypeText(Child<QLineEdit>(w, QStringLiteral("txtDSOAdr")), QStringLiteral("12"));
            QTest::mouseClick(Child<QAbstractButton>(w, QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        ClickMenuEntry(f.form, QStringLiteral("mnuOScope"));
        QVERIFY(shown);
        // The typed "12" has reached the global scope address, and optDSO_1 has set model 1.
        QCOMPARE(gScopeAddress, 12);
        QCOMPARE(gScopeModel, 1);
    }

    void dmmSetupNeverShows()
    {
        StartWithEveryEntry();
        // The entry exists, so the null check proves it was built. It stays hidden and disabled
        // even with every option on.
        QAction *dmm = f.form->MenuEntry(QStringLiteral("mnuODmm"));
        QVERIFY(dmm);
        QVERIFY(!dmm->isVisible());
        QVERIFY(!dmm->isEnabled());
    }

    // -----------------------------------------------------------------------------------------
    // Calibration
    // -----------------------------------------------------------------------------------------

    void calibrationInSimulation()
    {
        // f.Start with no link: in simulation the calibration entry asks no password, so no input
        // answer is queued.
        f.Start();
        // Regulation mode 2 is the value the restore after calibration must send back, as
        // "volt:alc 2".
        gSteadyState.AlcMode = 2;
        // With no source connected, commands go only to the viewer's bus monitor. Clearing its
        // list first keeps MonitorLines down to this test's commands.
        ShowViewerForm();
        gViewerForm->lstCommands->clear();
        bool opened = false;
        WhenModal(QStringLiteral("frmOczqs"), [&](QWidget *w) {
            opened = true;
            w->close();
        });
        f.form->RunMenuEntry(QStringLiteral("mnuSCalOutput"));
        QVERIFY(opened);
        // No question without a link; the restore goes to the bus monitor only.
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        // The restore of the regulation mode is written to the bus monitor even without a link.
        QVERIFY2(MonitorLines().contains(QStringLiteral("volt:alc 2")), qPrintable(MonitorLines().join('|')));
    }

    void calibrationRefusedAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("entry");
        // Four kinds of wrong answer. A null QString models Cancel and "" models an empty OK, so
        // the two cases can be told apart. The last row differs from the test password by one
        // character.
        QTest::newRow("wrong") << "not the one" << "mnuSCalOutput";
        QTest::newRow("cancelled") << QString() << "mnuSCalMeas";
        QTest::newRow("empty") << "" << "mnuSCalOutput";
        QTest::newRow("test password with a letter changed") << "bench-key 8" << "mnuSCalMeas";
    }
    void calibrationRefusedAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(QString, entry);
        // Over the LAN the calibration entries ask for the password; in simulation they do not.
        StartOnLan();
        // Storing the test password's hash replaces the built-in hash, so the right answer is
        // known to the test.
        QVERIFY(StoreTestPassword(kCalPassword, kTestPassword));
        // The input box pops the next queued answer instead of waiting for typing.
        MsgBoxSeam::inputAnswers().enqueue(answer);
        f.form->RunMenuEntry(entry);
        QVERIFY(!IsWindowShown(QStringLiteral("frmOczqs")));
        QVERIFY(!IsWindowShown(QStringLiteral("frmMcZqs")));
        const auto &shown = MsgBoxSeam::shown();
        // Two boxes: the password question, then the refusal. A third would mean an extra notice.
        QCOMPARE(shown.size(), 2);
        // The question as the station has always asked it, the typed text hidden.
        QVERIFY(shown[0].input);
        QVERIFY(shown[0].hidden);
        QCOMPARE(shown[0].title, QStringLiteral("Authorized User Password Verification"));
        QCOMPARE(shown[0].prompt,
                 QStringLiteral("Please enter the Authorization Password\rto gain access to this capability."));
        QCOMPARE(shown[1].prompt, kDenied);
        QCOMPARE(shown[1].style, int(vbCritical));
        // Nothing reaches the source: no regulation read, no restore, no read-back.
        QCOMPARE(f.Traffic(), QStringList());
    }

    void calibrationOpensWithStoredPassword_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("form");
        QTest::newRow("output") << "mnuSCalOutput" << "frmOczqs";
        QTest::newRow("measurements") << "mnuSCalMeas" << "frmMcZqs";
    }
    void calibrationOpensWithStoredPassword()
    {
        QFETCH(QString, entry);
        QFETCH(QString, form);
        StartOnLan();
        QVERIFY(StoreTestPassword(kCalPassword, kTestPassword));
        // The emulator's regulation is set to 2 before the calibration, so the restore has a known
        // value to put back.
        f.Ask(QStringLiteral("volt:alc 2"));
        ShowViewerForm();
        // The upper-cased password still opens the window, because the check folds letter case.
        MsgBoxSeam::inputAnswers().enqueue(kTestPassword.toUpper());
        QStringList duringWindow;
        // The traffic is taken while the window is open, to show what was sent before it loaded.
        // The window then sets regulation 0 as a calibration might, and closes.
        WhenModal(form, [&](QWidget *w) {
            duringWindow = f.Traffic();
            // The window may change the regulation freely.
            f.Ask(QStringLiteral("volt:alc 0"));
            w->close();
        });
        f.form->RunMenuEntry(entry);
        // The regulation is read before the window loads, and put back once it has closed,
        // after the window's own last command.
        QCOMPARE(duringWindow.value(0), QStringLiteral("volt:alc?"));
        // No regulation setting is sent before the window, except the window's own, which is
        // counted from index 1 on.
        QCOMPARE(IndexOf(duringWindow, QStringLiteral("volt:alc "), 1), qsizetype(-1));
        const QStringList traffic = f.Traffic();
        // The restore is found by exact text. Its index must not come before the traffic seen
        // while the window was open.
        const qsizetype restore = traffic.indexOf(QStringLiteral("volt:alc 2"));
        QVERIFY2(restore >= duringWindow.size(), qPrintable(traffic.join('|')));
        // "cal:pass 0" comes directly before the restore.
        QCOMPARE(traffic.value(restore - 1), QStringLiteral("cal:pass 0"));
        // Then the steady state is read back (it begins with the error queue and the frequency).
        QVERIFY2(IndexOf(traffic, QStringLiteral("freq?"), restore) > restore, qPrintable(traffic.join('|')));
        // The emulator ends at regulation 2 even though the window set 0, the panel's state
        // agrees, and the error queue is empty.
        QCOMPARE(f.Ask(QStringLiteral("volt:alc?")), QStringLiteral("2"));
        QCOMPARE(gSteadyState.AlcMode, 2);
        QCOMPARE(f.Ask(QStringLiteral("syst:err?")), QStringLiteral("0,\"No error\""));
        // The typed answer is kept nowhere.
        for (const QString &line : MonitorLines())
            QVERIFY2(!line.contains(kTestPassword, Qt::CaseInsensitive), qPrintable(line));
        // SyncSettings writes the settings to disk first, so the file read below holds everything
        // the run stored.
        QVERIFY(SyncSettings());
        QFile file(AppSettingsSeam::FileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!QString::fromUtf8(file.readAll()).contains(kTestPassword, Qt::CaseInsensitive));
    }

    void calibrationWithoutRegulationReply()
    {
        StartOnLan();
        QVERIFY(StoreTestPassword(kCalPassword, kTestPassword));
        MsgBoxSeam::inputAnswers().enqueue(kTestPassword);
        // The source does not answer the regulation query.
        QVERIFY(f.emu->setFault(QStringLiteral("tcp"), QStringLiteral("drop")));
        WhenModal(QStringLiteral("frmOczqs"), [](QWidget *w) { w->close(); });
        f.form->RunMenuEntry(QStringLiteral("mnuSCalOutput"));
        // No empty restore command, and the engineer is told that nothing was restored.
        const QStringList traffic = f.Traffic();
        // The query is still sent first. After it comes no "volt:alc " setting at all, not even
        // one with an empty value.
        QCOMPARE(traffic.value(0), QStringLiteral("volt:alc?"));
        QCOMPARE(IndexOf(traffic, QStringLiteral("volt:alc "), 1), qsizetype(-1));
        // The second box, after the password question, tells the engineer the regulation was not
        // restored.
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        QVERIFY(MsgBoxSeam::shown()[1].prompt.contains(QStringLiteral("not restored")));
        // The error queue is empty, so no malformed command reached the source.
        QCOMPARE(f.Ask(QStringLiteral("syst:err?")), QStringLiteral("0,\"No error\""));
    }

    void calibrationCheckReadsBackWhileOpen()
    {
        StartOnLan();
        // The calibration check opens without a password box and stays open.
        f.form->RunMenuEntry(QStringLiteral("mnuSCalCheck"));
        QVERIFY(IsWindowShown(QStringLiteral("frmCalCheck")));
        // "freq?" in the traffic shows the steady state was read back while the window was up.
        QVERIFY(IndexOf(f.Traffic(), QStringLiteral("freq?")) >= 0);
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // -----------------------------------------------------------------------------------------
    // Password hashes
    // -----------------------------------------------------------------------------------------

    void builtInHashInForceWithoutSetting()
    {
        // init has cleared the settings, so no password setting exists and the built-in hash is
        // the one in force.
        QCOMPARE(PasswordHashInForce(kCalPassword), QString::fromLatin1(kCalPassword.builtInHash));
        QVERIFY(IsWellFormedPasswordHash(PasswordHashInForce(kCalPassword)));
        // The built-in hash is PBKDF2 with SHA-256 at 100000 rounds, going by the prefix.
        QVERIFY(QString::fromLatin1(kCalPassword.builtInHash).startsWith(QStringLiteral("pbkdf2-sha256$100000$")));
        // Nobody's guess: neither an empty answer nor the test password opens calibration.
        QVERIFY(!CheckPassword(kCalPassword, QString()));
        QVERIFY(!CheckPassword(kCalPassword, kTestPassword));
    }

    void passwordAnswers_data()
    {
        // The marker "test" makes the test store a real hash of the test password. Any other value
        // is written raw into the CalPassword setting.
        QTest::addColumn<QString>("setting");   // "test": the hash of the test password
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("passes");
        const QString test = QStringLiteral("test");
        QTest::newRow("right answer") << test << kTestPassword << true;
        QTest::newRow("right answer in upper case") << test << kTestPassword.toUpper() << true;
        // Upper and mixed case pass, because the answer's case is folded before hashing.
        QTest::newRow("right answer, mixed case") << test << QStringLiteral("Bench-KEY 7") << true;
        QTest::newRow("wrong answer") << test << QStringLiteral("bench-key") << false;
        // A trailing blank is not trimmed, so "bench-key 7 " fails.
        QTest::newRow("trailing blank") << test << kTestPassword + QLatin1Char(' ') << false;
        QTest::newRow("empty answer") << test << QString(QLatin1String("")) << false;
        QTest::newRow("cancelled") << test << QString() << false;
        // A setting that is not a well-formed hash refuses even the password it came from.
        const QString good = MakePasswordHash(kTestPassword, kTestPasswordHashIterations);
        // Neither an empty setting nor the clear password stored as the setting falls back to the
        // built-in hash: both refuse.
        QTest::newRow("empty setting") << QString(QLatin1String("")) << kTestPassword << false;
        QTest::newRow("clear text in the setting") << kTestPassword << kTestPassword << false;
        // Cutting 2 hex characters removes one byte of the key.
        QTest::newRow("truncated key") << good.left(good.size() - 2) << kTestPassword << false;
        // Sections 0 to 2 keep the scheme, rounds and salt, and drop the key.
        QTest::newRow("no key") << good.section(QLatin1Char('$'), 0, 2) << kTestPassword << false;
        QTest::newRow("other scheme") << QString(good).replace(QStringLiteral("sha256"), QStringLiteral("sha1"))
                                      << kTestPassword << false;
        // The scheme is kept, the rounds are replaced with 0, and the salt and key are kept from
        // section 2 on.
        QTest::newRow("zero iterations") << good.section(QLatin1Char('$'), 0, 0) + QStringLiteral("$0$")
                                                + good.section(QLatin1Char('$'), 2)
                                         << kTestPassword << false;
        // The scheme and rounds are kept, "zz" is put in place of the salt, and the key is kept
        // from section 3 on.
        QTest::newRow("salt not hex") << good.section(QLatin1Char('$'), 0, 1) + QStringLiteral("$zz$")
                                             + good.section(QLatin1Char('$'), 3)
                                      << kTestPassword << false;
    }
    void passwordAnswers()
    {
        QFETCH(QString, setting);
        QFETCH(QString, answer);
        QFETCH(bool, passes);
        // The marker row goes through the same store as the other tests. The other rows write the
        // setting as given, to test malformed values.
        if (setting == QLatin1String("test"))
            QVERIFY(StoreTestPassword(kCalPassword, kTestPassword));
        else
            SaveSetting(QStringLiteral("Protection"), QStringLiteral("CalPassword"), setting);
        // Every row's setting must replace the built-in hash, including the empty one, so an empty
        // setting is not treated as absent.
        QVERIFY(PasswordHashInForce(kCalPassword) != QLatin1String(kCalPassword.builtInHash));
        QCOMPARE(CheckPassword(kCalPassword, answer), passes);
        // Through the menu's own check, with a link up and the answer typed in the box.
        gInterfaceType = IF_LAN;
        MsgBoxSeam::reset();
        MsgBoxSeam::inputAnswers().enqueue(answer);
        QCOMPARE(VerifyCalPassword(), passes);
        gInterfaceType = IF_SIMULATION;
    }

    // An administrator sets a new password from the console while the station runs: the next
    // check takes it, without a restart (the console's process writes the settings file).
    void passwordSetWhileRunningIsTaken()
    {
        // The old password is stored and accepted first, which gives a hash on disk for the
        // console's rewrite below.
        QVERIFY(StoreTestPassword(kCalPassword, QStringLiteral("old one")));
        QVERIFY(CheckPassword(kCalPassword, QStringLiteral("old one")));
        const QString oldHash = PasswordHashInForce(kCalPassword);
        // Both hashes use the same scheme and round count with the same salt and key lengths, so
        // swapping one for the other keeps the file the same size.
        const QString newHash = MakePasswordHash(QStringLiteral("new one"), kTestPasswordHashIterations);

        QFile file(AppSettingsSeam::FileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        // The modification time is saved before the rewrite, so it can be set to a known later
        // time below.
        const QDateTime written = file.fileTime(QFileDevice::FileModificationTime);
        file.close();
        QVERIFY(text.contains(oldHash));
        text.replace(oldHash, newHash);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        QVERIFY(file.flush());
        // The same size as before: only a later time tells that the file changed.
        QVERIFY(file.setFileTime(written.addSecs(2), QFileDevice::FileModificationTime));
        file.close();

        // The next check rereads the rewritten file: the new password opens and the old one no
        // longer does.
        QVERIFY(CheckPassword(kCalPassword, QStringLiteral("new one")));
        QVERIFY(!CheckPassword(kCalPassword, QStringLiteral("old one")));
    }

    void oneSecretTwoSalts()
    {
        const QString a = MakePasswordHash(kTestPassword, kTestPasswordHashIterations);
        const QString b = MakePasswordHash(kTestPassword, kTestPasswordHashIterations);
        // Each hash gets a fresh random salt, so one password gives two different strings, and
        // both still match it.
        QVERIFY(a != b);
        QVERIFY(IsWellFormedPasswordHash(a));
        QVERIFY(PasswordHashMatches(a, kTestPassword));
        QVERIFY(PasswordHashMatches(b, kTestPassword));
        // The password never appears in its hash as clear text.
        QVERIFY(!a.contains(kTestPassword));
        // The salt and key are hex, two characters per byte: 32 characters is 16 bytes and 64 is
        // 32 bytes.
        QCOMPARE(a.section(QLatin1Char('$'), 2, 2).size(), 32);   // 16 bytes of salt
        QCOMPARE(a.section(QLatin1Char('$'), 3, 3).size(), 64);   // 32 bytes of key
    }

    void setCalPasswordCommand_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("option");
        const QString cal = QStringLiteral("--set-cal-password");
        const QString file = QStringLiteral("--set-cal-file-password");
        // A password is only stored when two equal lines are typed. A mismatch, two empty lines or
        // a single line exits with 1.
        QTest::newRow("two equal lines") << QByteArray("New Secret 9\nNew Secret 9\n") << 0 << cal;
        QTest::newRow("two equal lines, CR LF") << QByteArray("New Secret 9\r\nNew Secret 9\r\n") << 0 << cal;
        QTest::newRow("two different lines") << QByteArray("New Secret 9\nNew Secret 8\n") << 1 << cal;
        QTest::newRow("empty") << QByteArray("\n\n") << 1 << cal;
        QTest::newRow("one line only") << QByteArray("New Secret 9\n") << 1 << cal;
        QTest::newRow("file password: two equal lines") << QByteArray("New Secret 9\nNew Secret 9\n") << 0 << file;
        QTest::newRow("file password: two different lines") << QByteArray("New Secret 9\nNew Secret 8\n") << 1 << file;
    }
    void setCalPasswordCommand()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, option);
        // The option names the guarded password whose section and key are looked for in the file
        // written.
        const GuardedPassword &password = option == QLatin1String("--set-cal-password") ? kCalPassword : kCalFilePassword;
        // The program as an administrator runs it, with a settings folder of its own.
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The test marker variable is removed, so the child runs as in normal use. HOME and
        // XDG_CONFIG_HOME point at a fresh folder, so the settings file is written there and not
        // in the user's own settings.
        env.remove(QStringLiteral("TARVO_TEST"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        QProcess tarvo;
        tarvo.setProcessEnvironment(env);
        tarvo.start(QStringLiteral(TARVO_BIN_DIR "/tarvo"), {option});
        QVERIFY(tarvo.waitForStarted());
        // Both lines are written, then the write channel is closed, so the program sees end of
        // input after them, as from a pipe.
        tarvo.write(input);
        tarvo.closeWriteChannel();
        // The child gets up to 20 seconds, because hashing at the full round count is slow, more
        // so under sanitizers.
        QVERIFY(tarvo.waitForFinished(20000));
        QCOMPARE(tarvo.exitStatus(), QProcess::NormalExit);
        QCOMPARE(tarvo.exitCode(), exitCode);
        const QByteArray said = tarvo.readAllStandardOutput() + tarvo.readAllStandardError();
        // The typed password must not be echoed on standard output or standard error.
        QVERIFY(!said.contains("New Secret 9"));

        const QString path = home.filePath(QStringLiteral("Tarvo/Tarvo.conf"));
        if (exitCode != 0) {
            // A refused password must not create the settings file.
            QVERIFY2(!QFile::exists(path), "a refused password left a settings file");
            return;
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // "secret" in any case would mean part of the password was written in clear text.
        QVERIFY(!text.contains(QStringLiteral("secret"), Qt::CaseInsensitive));
        QSettings stored(path, QSettings::IniFormat);
        // The setting's path in the INI file is the section and key joined by '/', as QSettings
        // names grouped keys.
        const QString key = QString::fromLatin1(password.section) + QLatin1Char('/') + QString::fromLatin1(password.key);
        const QString hash = stored.value(key).toString();
        QVERIFY(IsWellFormedPasswordHash(hash));
        // The program stores the full round count, never the tests' few rounds.
        QVERIFY2(hash.startsWith(QStringLiteral("pbkdf2-sha256$%1$").arg(kPasswordHashIterations)), qPrintable(hash));
        // Only the password the option names is stored.
        QCOMPARE(stored.allKeys(), QStringList{key});
        // The hash is of the lower-cased password, so any letter case opens calibration (the
        // answer's case is folded by CheckPassword: passwordAnswers). Each check of a full
        // hash costs over a second, about ten under the sanitizers: one is enough here.
        QVERIFY(PasswordHashMatches(hash, QStringLiteral("new secret 9")));
    }

    // -----------------------------------------------------------------------------------------
    // Firmware test windows
    // -----------------------------------------------------------------------------------------

    void lowRangeQuestion_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("answer");
        QTest::newRow("A-F, No") << "mnuAMilAdvanced" << "frmMS704" << int(vbNo);
        QTest::newRow("A-F, Yes") << "mnuAMilAdvanced" << "frmMS704" << int(vbYes);
        QTest::newRow("D-F, No") << "mnuAMilLegacy" << "frmMil704" << int(vbNo);
    }
    void lowRangeQuestion()
    {
        QFETCH(QString, entry);
        QFETCH(QString, form);
        QFETCH(int, answer);
        // Model 1 on a nominal 115 V supply passes the supply gate, so the low-range question is
        // the only box.
        f.Start(1);
        SetNominalSupply(115);
        // Range 0 is the low range, with a 150 V limit. The prompt shows it with one decimal, as
        // "150.0 Vrms".
        gSteadyState.VoltageRange = 0;
        gSourceLimits.LowRangeVolts = 150;
        // The queued answer is what the Yes/No box returns. The window opens only on Yes, so
        // WhenModal is registered only then.
        MsgBoxSeam::answers().enqueue(answer);
        bool opened = false;
        if (answer == vbYes) {
            WhenModal(form, [&](QWidget *w) {
                opened = true;
                w->close();
            });
        }
        f.form->RunMenuEntry(entry);
        QCOMPARE(opened, answer == vbYes);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        // The box style is the sum of the Yes/No and question flags.
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbYesNo + vbQuestion));
        QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                 QStringLiteral("Warning: The currently selected voltage range is limited to \r\n"
                                "150.0 Vrms. Some Mil-Std 704 tests require higher test\r\n"
                                "voltages. Using the low voltage range will result in some\r\n"
                                "tests being skipped. Do you wish to continue anyway?"));
    }

    void nominalSupplyRefused_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("text");
        // Every refusal starts with this line. What follows depends on the entry and the model's
        // family.
        const QString head = QStringLiteral("Steady state settings are incorrect for this test\r\n");
        const QString mil = QStringLiteral("AC mode settings must be between 114 to 116 V or 225 to 235 V and\r\n"
                                           "360 to 800Hz (or 60Hz for rev F, single phase EUT's only)\r\n");
        // Models of the first family number their phases 1 to 3. Model 10, of the second family,
        // names them A to C.
        const QString numbered = QStringLiteral("In 3 phase mode, Phs 1=0\u00B0, Phs 2=240\u00B0, Phs 3=120\u00B0.");
        const QString lettered = QStringLiteral("In 3 phase mode, Phs A=0\u00B0, Phs B=240\u00B0, Phs C=120\u00B0.");
        const QString sine = QStringLiteral("\r\nFinally, selected waveform must be SINUSOID to run\r\n");
        // The DO-160 text names its own voltage bands and the DO-160 option in the closing
        // waveform sentence.
        QTest::newRow("D (FW), first family")
            << "mnuADO160FW" << 1
            << head + QStringLiteral("AC mode settings must be between 114 and 116 V\r\n"
                                     "or 228 and 232 V, frequency from 360 to 800 Hz.\r\n")
                   + numbered + sine + QStringLiteral("the RTCA/DO160 Option.");
        QTest::newRow("A-F, second family")
            << "mnuAMilAdvanced" << 10 << head + mil + lettered + sine + QStringLiteral("the Mil-Std 704 Option.");
        // The D-F text stops after the phase angles, with no waveform sentence.
        QTest::newRow("D-F, first family") << "mnuAMilLegacy" << 1 << head + mil + numbered;
    }
    void nominalSupplyRefused()
    {
        QFETCH(QString, entry);
        QFETCH(int, model);
        QFETCH(QString, text);
        f.Start(model);
        // 110 V is outside both stated bands, so each entry refuses before its window.
        SetNominalSupply(110);
        f.form->RunMenuEntry(entry);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt, text);
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbInformation));
        // None of the three firmware windows may open after a refusal.
        for (const char *form : {"frmRTCA", "frmMS704", "frmMil704"})
            QVERIFY(!IsWindowShown(QString::fromLatin1(form)));
        // The toolbar is enabled again after a refusal.
        QVERIFY(f.form->Toolbar1->isEnabled());
    }

    void firmwareWindowGatesToolbarAndApplications()
    {
        // The emulator reports only these options, so the source's own option list lets the DO-160
        // entry through.
        StartOnLan(1, {QStringLiteral("options=NOUT,ADV,DO160")});
        f.form->BuildToolbar();
        SetNominalSupply(115);
        auto *apps = f.form->findChild<QMenu *>(QStringLiteral("mnuApplications"));
        QVERIFY(apps);
        // Each flag starts at the opposite of the expected value. If the handler never ran, the
        // checks below fail.
        bool toolbarDuring = true, appsDuring = true, sourceDuring = false, realWindow = false;
        QStringList trafficDuring;
        WhenModal(QStringLiteral("frmRTCA"), [&](QWidget *w) {
            toolbarDuring = f.form->Toolbar1->isEnabled();
            appsDuring = apps->menuAction()->isEnabled();
            // Only what the gate names: the Source menu stays usable.
            sourceDuring = f.form->findChild<QMenu *>(QStringLiteral("mnuSource"))->menuAction()->isEnabled();
            // The window is checked to be the real DO-160 window class, not some other dialog with
            // the same name.
            realWindow = qobject_cast<Do160FirmwareTestWindow *>(w) != nullptr;
            trafficDuring = f.Traffic();
            w->close();
        });
        f.form->RunMenuEntry(QStringLiteral("mnuADO160FW"));
        QVERIFY(realWindow);
        QVERIFY(!toolbarDuring);
        QVERIFY(!appsDuring);
        QVERIFY(sourceDuring);
        // The nominal test used the panel's steady state: nothing was asked before the window,
        // which asks the source for its DO-160 standard and group.
        for (const QString &message : trafficDuring)
            QVERIFY2(message.startsWith(QLatin1String("do160:")), qPrintable(trafficDuring.join('|')));
        // The toolbar and the Applications menu are enabled again once the window has closed.
        QVERIFY(f.form->Toolbar1->isEnabled());
        QVERIFY(apps->menuAction()->isEnabled());
        // The steady state is read back after the window closes, and no box is shown on the way.
        QVERIFY(IndexOf(f.Traffic(), QStringLiteral("freq?")) >= 0);
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // Applications > MIL-STD-704 > Revisions D-F shows the real window modally on a nominal
    // supply; File > Exit sets the dialog result, the close box does not, and both send "ABORT"
    // and wait a second although no test runs.
    void milStdDtoFShowsItsWindow_data()
    {
        QTest::addColumn<bool>("exit");
        QTest::newRow("File > Exit") << true;
        QTest::newRow("close box") << false;
    }
    void milStdDtoFShowsItsWindow()
    {
        QFETCH(bool, exit);
        // Model 10 with the MIL704 option over the LAN reaches the real D-F window.
        StartOnLan(10, {QStringLiteral("options=NOUT,ADV,MIL704")});
        SetNominalSupply(115);
        // gDialogResult is reset to 0, so a 1 afterwards can only come from File > Exit.
        gDialogResult = 0;
        bool realWindow = false, modal = false;
        QStringList trafficOnClose;
        qint64 closing = 0;
        // Closed once its activation has asked the source for revision and frequency.
        QTimer poll;
        // If the window is not ready after 5 seconds, whatever modal widget is up gets closed
        // anyway, so the click returns and the checks fail.
        QDeadlineTimer deadline(5000);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *w = QApplication::activeModalWidget();
            auto *window = qobject_cast<Mil704FirmwareTestWindow *>(w);
            // The poll waits while the deadline runs and the modal widget is not a D-F window that
            // has been activated once and has no query under way.
            if (!deadline.hasExpired() && !(window && window->Activations() >= 1 && !QueryUnderWay()))
                return;
            poll.stop();
            // Any other modal widget is closed, so the blocked click can return. realWindow stays
            // false and the test fails.
            if (!window) {
                if (w)
                    w->close();
                return;
            }
            realWindow = true;
            modal = w->isModal();
            // The traffic is cleared just before the close, so trafficOnClose holds only what
            // closing sent.
            f.emu->clearTraffic();
            QElapsedTimer t;
            t.start();
            if (exit)
                ClickMenuAction(window, window->mnuFExit, QStringLiteral("mnuFExit"));
            else
                w->close();
            // The time taken by the close itself, including its wait after "ABORT".
            closing = t.elapsed();
            trafficOnClose = f.Traffic();
        });
        // The poll checks every 5 ms once the click has started the window's modal run.
        poll.start(5);
        ClickMenuEntry(f.form, QStringLiteral("mnuAMilLegacy"));
        QVERIFY(realWindow);
        QVERIFY(modal);
        QCOMPARE(gDialogResult, exit ? 1 : 0);
        QVERIFY(trafficOnClose.size() >= 1);
        QCOMPARE(trafficOnClose.first(), QStringLiteral("ABORT"));
        // The wait is one second scaled by gWaitTimeScale. The 1 ms subtracted allows for the
        // timer's millisecond rounding.
        QVERIFY(closing >= qint64(1000 * gWaitTimeScale) - 1);
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // -----------------------------------------------------------------------------------------
    // Configuration
    // -----------------------------------------------------------------------------------------

    void configurationReadsLimitsFirst_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }
    void configurationReadsLimitsFirst()
    {
        QFETCH(bool, accept);
        StartOnLan();
        // Only a rebuild writes the title again.
        f.form->setWindowTitle(QStringLiteral("not rebuilt"));
        QStringList before;
        // The traffic is taken while the dialog is up, to show what was read before it opened.
        WhenModal(QStringLiteral("frmConfig"), [&](QWidget *w) {
            before = f.Traffic();
            auto *dlg = qobject_cast<QDialog *>(w);
            QVERIFY(dlg);
            accept ? dlg->accept() : dlg->reject();
        });
        f.form->RunMenuEntry(QStringLiteral("mnuSConf"));
        // The limits query "freq? max" is sent before the dialog appears.
        QVERIFY2(IndexOf(before, QStringLiteral("freq? max")) >= 0, qPrintable(before.join('|')));
        // gDialogResult is 1 after OK and 0 after Cancel.
        QCOMPARE(gDialogResult, accept ? 1 : 0);
        // Only OK rebuilds the panel, which rewrites the title. After Cancel it still reads "not
        // rebuilt".
        QCOMPARE(f.form->windowTitle() != QLatin1String("not rebuilt"), accept);
    }

    // -----------------------------------------------------------------------------------------
    // Waveform lists
    // -----------------------------------------------------------------------------------------

    void arbitraryResendsEachPhaseWaveform()
    {
        StartOnLan();
        // Opening the arbitrary waveform window resends the waveform of each phase.
        f.form->RunMenuEntry(QStringLiteral("mnuWArb"));
        QVERIFY(IsWindowShown(QStringLiteral("frmArb")));
        const QStringList commands = f.Commands();
        // Phase 1 first uncouples the phases and selects phase 1. Phases 2 and 3 are only
        // selected. For example, phase 2 is expected as "inst:nsel 2;:func sin".
        for (int phase = 1; phase <= 3; ++phase) {
            const QString command = (phase == 1 ? QStringLiteral("inst:coup none;:inst:nsel 1")
                                                : QStringLiteral("inst:nsel %1").arg(phase))
                + QStringLiteral(";:func sin");
            QVERIFY2(commands.contains(command), qPrintable(commands.join('|')));
        }
    }

    void harmonicsRefillsQuietly()
    {
        StartOnLan();
        // The count of the first phase's waveform list. At least 3 items are needed for the
        // clamping case below.
        const int items = f.form->cmbWave[0]->count();
        QVERIFY(items >= 3);
        // A waveform 4 past the end of the list. For example, with 5 items it is set to 9, and
        // after the refill it is clamped to the last index, 4.
        gSteadyState.Phase[0].Waveform = items + 4;
        gSteadyState.Phase[1].Waveform = 1;
        f.form->RunMenuEntry(QStringLiteral("mnuWHarm"));
        QVERIFY(IsWindowShown(QStringLiteral("frmHarmgen")));
        // No command reaches the source while the lists are refilled.
        QCOMPARE(f.Commands(), QStringList());
        QCOMPARE(gSteadyState.Phase[0].Waveform, items - 1);
        QCOMPARE(f.form->cmbWave[0]->currentIndex(), items - 1);
        // Phase 2's valid choice of 1 is kept as it was.
        QCOMPARE(f.form->cmbWave[1]->currentIndex(), 1);
        // The panel is marked ready again once the refill is done.
        QVERIFY(f.form->mPanelReady);
    }

    // -----------------------------------------------------------------------------------------
    // Test-table windows
    // -----------------------------------------------------------------------------------------

    void testTableOpenFlags_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("slot");
        QTest::addColumn<bool>("clearedOnClose");
        // Each row names the TF_ slot whose Open flag the window sets while it is shown. The last
        // column says whether closing clears it; every row here expects it cleared.
        QTest::newRow("DO-160") << "mnuADO160Tables" << "frmDO160Tables" << int(TF_DO160) << true;
        QTest::newRow("ABD") << "mnuAABDTables" << "frmABD010018Tables" << int(TF_ABD) << true;
        QTest::newRow("AMD24") << "mnuAAirbusAMDTables" << "frmAMD24_Tables" << int(TF_AMD24) << true;
        QTest::newRow("B787") << "mnuAB787Tables" << "frmB787_Tables" << int(TF_B787) << true;
        QTest::newRow("A350") << "mnuAABDA350Tables" << "frmABD_A350Tables" << int(TF_A350) << true;
    }
    void testTableOpenFlags()
    {
        QFETCH(QString, entry);
        QFETCH(QString, form);
        QFETCH(int, slot);
        QFETCH(bool, clearedOnClose);
        f.Start();
        // The flag is 0 before the entry runs, so the 1 below is set by opening the window.
        QCOMPARE(gTestFormState[slot].Open, 0);
        f.form->RunMenuEntry(entry);
        QWidget *w = FindOpenWindow(form);
        QVERIFY(w && w->isVisible());
        QCOMPARE(gTestFormState[slot].Open, 1);
        w->close();
        // Closing the window clears the flag back to 0 when clearedOnClose is true.
        QCOMPARE(gTestFormState[slot].Open, clearedOnClose ? 0 : 1);
    }
};

// QTEST_MAIN builds the QApplication and runs every private slot in turn, with init before and
// cleanup after each one.
QTEST_MAIN(TestWindowMenus)
#include "tst_window_menus.moc"
