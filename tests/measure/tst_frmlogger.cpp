// Log settings dialog: what it shows of both records, the interval boxes held in range as the
// engineer types, Browse, what Close stores (the ".txt" ending, the empty name refused, the
// harmonic phases by phase mode and option) and leaving it without storing.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "link/Globals.h"
#include "link/ModelDefaults.h"
#include "measure/DataFileSetupDialog.h"
#include "platform/DataFolders.h"
#include "platform/FileDialogs.h"
#include "platform/MsgBox.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"

namespace {

// Uses QAbstractButton so one helper reads both radio buttons and check boxes.
bool Ticked(QWidget *w, const QString &name)
{
    return Child<QAbstractButton>(w, name)->isChecked();
}

} // namespace

// Each test builds its own dialog on the stack, and init resets the globals it reads and writes.
class TestFrmLogger : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ResetLinkGlobals();
        ResetMeasureGlobals();
        MsgBoxSeam::reset();
        FileDialogSeam::reset();
        gModelIndex = 8;
        // A fixed model and its defaults give every test the same starting limits.
        SetModelDefaults(8);
        // Three-phase mode and the advanced option make the harmonic frame visible and the phase
        // boxes enabled unless a test changes them.
        gSteadyState.ThreePhase = 1;
        gOptions[OPT_ADV] = 1;
        LogSettingsRec &meas = gLogSettings[LOG_MEASUREMENT];
        meas.FileName = QStringLiteral("/data/meas.txt");
        meas.Interval = 5;
        meas.Mode = 1;
        meas.Stamp = 0;
        meas.Comment = QStringLiteral("Bench 3");
        // Interval 0 and phases A and C, with Enabled 0, so the dialog starts with chkHmPhs clear.
        LogSettingsRec &harm = gLogSettings[LOG_HARMONIC];
        harm.FileName = QStringLiteral("/data/harm.txt");
        harm.Interval = 0;
        harm.Phase = {1, 0, 1};
        harm.Enabled = 0;
        // Set to -1 so tests can tell whether the dialog stored 1 (OK) or 0 (left without
        // storing).
        gDialogResult = -1;
    }

    void loadShowsBothRecords()
    {
        DataFileSetupDialog dlg;
        dlg.show();
        QCOMPARE(Child<QLineEdit>(&dlg, "txtLog_0")->text(), QStringLiteral("/data/meas.txt"));
        QCOMPARE(Child<QLineEdit>(&dlg, "txtComment_0")->text(), QStringLiteral("Bench 3"));
        QCOMPARE(Child<QLineEdit>(&dlg, "txtIntvl_0")->text(), QStringLiteral("5"));
        // The two records' options are numbered in one run: optMode_0 and _1 are the measurement
        // modes 0 and 1, and optMode_2 and _3 the harmonic modes, as closeStores shows by storing
        // harmonic Mode 1 after clicking optMode_3.
        QVERIFY(Ticked(&dlg, "optMode_1"));
        QVERIFY(Ticked(&dlg, "optStamp_0"));
        QVERIFY(Ticked(&dlg, "optMode_2"));
        QVERIFY(Ticked(&dlg, "optStamp_3"));
        QCOMPARE(Child<QLineEdit>(&dlg, "txtIntvl_1")->text(), QStringLiteral("0"));
        QVERIFY(Child<QGroupBox>(&dlg, "fraLog_1")->isVisible());
        QVERIFY(Child<QGroupBox>(&dlg, "fraPhase")->isEnabled());
        // The phase boxes follow the record's Phase of {1,0,1}.
        QVERIFY(Ticked(&dlg, "chkPhase_0") && !Ticked(&dlg, "chkPhase_1") && Ticked(&dlg, "chkPhase_2"));
        QVERIFY(!Ticked(&dlg, "chkHmPhs"));
    }

    void intervalsHeldInRange_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("paste");
        // The measurement interval is held within 1 to 3600 and the harmonic interval within 0 to
        // 60. Letters and an empty box give the lower bound 1 for the measurement interval.
        QTest::newRow("standard 0") << 0 << "0" << "1" << false;
        QTest::newRow("standard negative") << 0 << "-4" << "1" << true;
        QTest::newRow("standard letters") << 0 << "ab" << "1" << false;
        QTest::newRow("standard deleted") << 0 << "" << "1" << false;
        QTest::newRow("standard 5000") << 0 << "5000" << "3600" << false;
        QTest::newRow("standard 3600 stays") << 0 << "3600" << "3600" << false;
        QTest::newRow("harmonic 0 stays") << 1 << "0" << "0" << false;
        QTest::newRow("harmonic negative") << 1 << "-5" << "0" << false;
        QTest::newRow("harmonic 61") << 1 << "61" << "60" << false;
        QTest::newRow("harmonic 60 stays") << 1 << "60" << "60" << false;
        // Beyond the integer range: held at the limit, never converted as it stands.
        QTest::newRow("standard 1e20 pasted") << 0 << "1e20" << "3600" << true;
        QTest::newRow("standard -1e20 pasted") << 0 << "-1e20" << "1" << true;
        QTest::newRow("harmonic 1e20 pasted") << 1 << "1e20" << "60" << true;
        QTest::newRow("harmonic -3e38 pasted") << 1 << "-3e38" << "0" << true;
    }
    void intervalsHeldInRange()
    {
        QFETCH(int, record);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, paste);
        DataFileSetupDialog dlg;
        dlg.show();
        auto *box = Child<QLineEdit>(&dlg, QStringLiteral("txtIntvl_%1").arg(record));
        // Select all, then type or paste over the selection.
        box->setFocus();
        // Ctrl+A selects the old value, so typed or pasted text replaces it instead of adding to
        // it.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        // insert() replaces the selection in one step, as a paste would, instead of key by key.
        if (paste)
            box->insert(typed);
        else if (typed.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, typed);
        // The value is held in range while editing, before OK is clicked.
        QCOMPARE(box->text(), shown);
        ClickControl(&dlg, "cmdOK");
        // The row's record number is used directly as the index into gLogSettings.
        QCOMPARE(gLogSettings[record].Interval, shown.toInt());
    }

    void closeStores_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("no point gets .txt") << "/data/run" << "/data/run.txt";
        QTest::newRow("csv kept") << "/data/run.csv" << "/data/run.csv";
        // A point anywhere in the path, even in a folder name, counts as an extension, so nothing
        // is added.
        QTest::newRow("point only in a folder") << "/home/ann/.local/run" << "/home/ann/.local/run";
    }
    void closeStores()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        DataFileSetupDialog dlg;
        dlg.show();
        TypeText(Child<QLineEdit>(&dlg, "txtLog_0"), typed);
        TypeText(Child<QLineEdit>(&dlg, "txtComment_0"), QStringLiteral("Run 7"));
        ClickControl(&dlg, "optMode_0");
        ClickControl(&dlg, "optStamp_1");
        ClickControl(&dlg, "optMode_3");
        // Turning on phase B makes the stored phases {1,1,1}.
        ClickControl(&dlg, "chkPhase_1");
        // Ticking this stores Enabled 1 for the harmonic record.
        ClickControl(&dlg, "chkHmPhs");
        ClickControl(&dlg, "cmdOK");
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gDialogResult, 1);
        const LogSettingsRec &meas = gLogSettings[LOG_MEASUREMENT];
        QCOMPARE(meas.FileName, stored);
        // The box itself shows the stored name, with .txt added.
        QCOMPARE(Child<QLineEdit>(&dlg, "txtLog_0")->text(), stored);
        QCOMPARE(meas.Comment, QStringLiteral("Run 7"));
        QCOMPARE(meas.Mode, 0);
        QCOMPARE(meas.Stamp, 1);
        const LogSettingsRec &harm = gLogSettings[LOG_HARMONIC];
        QCOMPARE(harm.Mode, 1);
        QCOMPARE(harm.Phase, (std::array<int, 3>{1, 1, 1}));
        QCOMPARE(harm.Enabled, 1);
        // The meter's own selections are not the dialog's.
        QCOMPARE(meas.Readout[0], -1);
    }

    // An empty name keeps the dialog open; the mode and stamp of that record are stored already.
    void emptyNameRefused()
    {
        DataFileSetupDialog dlg;
        dlg.show();
        // An empty name is refused at OK, but the measurement mode clicked here has already been
        // stored.
        TypeText(Child<QLineEdit>(&dlg, "txtLog_0"), QString());
        ClickControl(&dlg, "optMode_0");
        ClickControl(&dlg, "cmdOK");
        QVERIFY(dlg.isVisible());
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt, QStringLiteral("Data file must be specified."));
        // An information box only, with no question, so no answer needs to be queued.
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbInformation));
        ClickControl(&dlg, "cmdCancel");
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gDialogResult, 0);
        QCOMPARE(gLogSettings[LOG_MEASUREMENT].Mode, 0);
        // The file name was not stored, and Cancel afterwards leaves the old one.
        QCOMPARE(gLogSettings[LOG_MEASUREMENT].FileName, QStringLiteral("/data/meas.txt"));
    }

    void harmonicPhases_data()
    {
        QTest::addColumn<int>("advanced");
        QTest::addColumn<int>("threePhase");
        QTest::addColumn<int>("phaseCAngle");
        QTest::addColumn<bool>("bEnabled");
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<int>("enabled");
        // With three-phase mode and the advanced option, the record's phases {1,0,1} are stored
        // unchanged.
        QTest::newRow("multi-phase keeps the record") << 1 << 1 << 120 << true << QList<int>{1, 0, 1} << 0;
        // In single-phase mode only phase A is stored, whatever the record held.
        QTest::newRow("single-phase: A only") << 1 << 0 << 120 << true << QList<int>{1, 0, 0} << 0;
        // A phase C angle of 180 disables the phase B box.
        QTest::newRow("split-phase unit, single-phase") << 1 << 0 << 180 << false << QList<int>{1, 0, 0} << 0;
        // Without the advanced option the harmonic frame is hidden, and OK stores phase A only and
        // Enabled 1.
        QTest::newRow("no advanced option: the hidden design values") << 0 << 1 << 120 << true << QList<int>{1, 0, 0} << 1;
    }
    void harmonicPhases()
    {
        QFETCH(int, advanced);
        QFETCH(int, threePhase);
        QFETCH(int, phaseCAngle);
        QFETCH(bool, bEnabled);
        QFETCH(QList<int>, stored);
        QFETCH(int, enabled);
        gOptions[OPT_ADV] = advanced;
        gSteadyState.ThreePhase = threePhase;
        gSourceLimits.PhaseCAngle = phaseCAngle;
        DataFileSetupDialog dlg;
        dlg.show();
        QCOMPARE(Child<QGroupBox>(&dlg, "fraLog_1")->isVisible(), advanced == 1);
        QCOMPARE(Child<QGroupBox>(&dlg, "fraLog_0")->isVisible(), true);
        if (advanced) {
            QCOMPARE(Child<QGroupBox>(&dlg, "fraPhase")->isEnabled(), threePhase == 1);
            // isEnabledTo checks the box's own state even where the frame around it is disabled.
            QCOMPARE(Child<QCheckBox>(&dlg, "chkPhase_1")->isEnabledTo(Child<QGroupBox>(&dlg, "fraPhase")), bEnabled);
        }
        ClickControl(&dlg, "cmdOK");
        QCOMPARE(gDialogResult, 1);
        const LogSettingsRec &harm = gLogSettings[LOG_HARMONIC];
        // Phase is copied into a QList so it can be compared with the row's list.
        QCOMPARE((QList<int>{harm.Phase[0], harm.Phase[1], harm.Phase[2]}), stored);
        QCOMPARE(harm.Enabled, enabled);
    }

    void browse()
    {
        DataFileSetupDialog dlg;
        dlg.show();
        // The first answer goes to the harmonic Browse; the empty second answer cancels the
        // measurement Browse, which keeps its name.
        FileDialogSeam::answers().enqueue(QStringLiteral("/data/other.csv"));
        ClickControl(&dlg, "cmdBrowse_1");
        QCOMPARE(Child<QLineEdit>(&dlg, "txtLog_1")->text(), QStringLiteral("/data/other.csv"));
        FileDialogSeam::answers().enqueue(QString());
        ClickControl(&dlg, "cmdBrowse_0");
        QCOMPARE(Child<QLineEdit>(&dlg, "txtLog_0")->text(), QStringLiteral("/data/meas.txt"));
        QCOMPARE(FileDialogSeam::shown().size(), 2);
        const FileDialogSeam::Shown &second = FileDialogSeam::shown()[1];
        QCOMPARE(second.kind, FileDialogSeam::Open);
        QCOMPARE(second.title, QStringLiteral("Select Data Logging File"));
        QCOMPARE(second.filter, QStringLiteral("Tab Delimited Data (*.txt)|*.TXT|CSV Data (*.csv)|*.CSV|All Files (*.*)|*.*"));
        QCOMPARE(second.filterIndex, 1);
        // The dialog opens on the name currently in the measurement box.
        QCOMPARE(second.fileName, QStringLiteral("/data/meas.txt"));
    }

    // A name without a folder is a file of the user's data folder: Browse opens there, and
    // Cancel keeps the name as typed.
    void browseFromABareName()
    {
        gLogSettings[LOG_HARMONIC].FileName = QStringLiteral("dummy.txt");
        DataFileSetupDialog dlg;
        dlg.show();
        FileDialogSeam::answers().enqueue(QString());
        ClickControl(&dlg, "cmdBrowse_1");
        QCOMPARE(FileDialogSeam::shown().size(), 1);
        // A bare name is joined to the user data folder with a slash before it is offered to the
        // dialog.
        QCOMPARE(FileDialogSeam::shown()[0].fileName, UserDataFolder() + QStringLiteral("/dummy.txt"));
        QCOMPARE(Child<QLineEdit>(&dlg, "txtLog_1")->text(), QStringLiteral("dummy.txt"));
    }

    // AddCancelRows supplies the "how" column that LeaveDialog uses to choose the way out.
    void leavingStoresNothing_data() { AddCancelRows(); }
    void leavingStoresNothing()
    {
        QFETCH(QString, how);
        // The whole settings array is copied before the dialog opens, so each field can be
        // compared afterwards.
        const auto before = gLogSettings;
        DataFileSetupDialog dlg;
        dlg.show();
        TypeText(Child<QLineEdit>(&dlg, "txtLog_0"), QStringLiteral("/data/x.txt"));
        ClickControl(&dlg, "optStamp_1");
        ClickControl(&dlg, "chkPhase_1");
        LeaveDialog(dlg, how);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gDialogResult, 0);
        QCOMPARE(gLogSettings[LOG_MEASUREMENT].FileName, before[LOG_MEASUREMENT].FileName);
        QCOMPARE(gLogSettings[LOG_MEASUREMENT].Stamp, before[LOG_MEASUREMENT].Stamp);
        // Neither the typed name, the stamp click nor the phase B click reached the stored
        // records.
        QCOMPARE(gLogSettings[LOG_HARMONIC].Phase, before[LOG_HARMONIC].Phase);
    }
};

QTEST_MAIN(TestFrmLogger)
#include "tst_frmlogger.moc"
