// The ".704" test file through the MIL-STD-704 revision D to F window's File menu: what Save
// writes, what Open restores, the box states it reads, the files it refuses, and a file that
// cannot be written.
#include <QTemporaryDir>
#include <QtTest>

#include "Mil704Fixture.h"
#include "platform/DataFolders.h"
#include "platform/IniFile.h"
#include "station/Settings.h"
#include "support/FileBytes.h"
#include "support/MenuClick.h"

namespace {

// Tests of the window's File menu, driven through seams: FileDialogSeam takes queued answers for
// each file dialog and records what it showed, and MsgBoxSeam records message boxes and supplies
// queued replies. Each test works in a fresh temporary folder, writes or opens a ".704" file, then
// checks the boxes through Ticks, the runner's TestFileName and the messages raised. kSavedFile
// holds the exact bytes Save must write for the state saveThenOpenRestores sets up, with CRLF line
// ends and sections in that order.
const QByteArray kSavedFile =
    "[General Settings]\r\nTest_Standard=2\r\n"
    "[Normal State test]\r\n"
    "Voltage Test (5.2.3)=1\r\n"
    "Voltage Modulation Test (5.2.3)=0\r\n"
    "Voltage Unbalance Test=0\r\n"
    "Voltage Phase Unbalance (5.2.3)=0\r\n"
    "Waveform Distortion (5.2.3)=0\r\n"
    "Frequency Test (5.2.3)=0\r\n"
    "Frequency Modulation Test (5.2.3)=2\r\n"
    "[Transient State test]\r\n"
    "Voltage High (5.2.3)=0\r\nVoltage Low (5.2.3)=1\r\nFrequency High (5.2.3)=0\r\nFrequency Low (5.2.3)=0\r\n"
    "[Emergency State test]\r\n"
    "Voltage Test (5.2.5)=0\r\nFrequency Test (5.2.5)=1\r\n"
    "[Abnormal State test]\r\n"
    "Over Voltage Test (5.2.4)=0\r\nUnder Voltage Test (5.2.4)=0\r\n"
    "Over Frequency Test (5.2.4)=0\r\nUnder Frequency Test (5.2.4)=1\r\n"
    "[UserData]\r\nTest Site=Bay 3\r\nTestedBy=Test department\r\nEUT=Inverter\r\nComment=\r\n"
    "[Nominal Settings]\r\nAC_Voltage=115\r\nDC_Voltage=0\r\nFrequency=400\r\n";

// Builds one digit per box, with groups joined by '|': 2 for greyed, 1 for ticked, 0 otherwise,
// for example "1000000|0100|01|0001". The greyed test comes first because a partially checked box
// also reports isChecked() as true, so it would otherwise read as 1.
QString Ticks(const Mil704FirmwareTestWindow &w)
{
    QString mask;
    for (int g = 0; g < MIL704_GROUPS; ++g) {
        if (g > 0)
            mask += QLatin1Char('|');
        for (const QCheckBox *b : w.GroupBoxes(g))
            mask += QString::number(b->checkState() == Qt::PartiallyChecked ? 2 : b->isChecked() ? 1 : 0);
    }
    return mask;
}

} // namespace

class TestMil704TestFile : public QObject {
    Q_OBJECT

    Mil704Fixture f;
    // Held by pointer so that init can replace it with a new empty folder for every test.
    std::unique_ptr<QTemporaryDir> dir;

    QString Path(const QString &name) const { return dir->filePath(name); }
    void Choose(QAction *entry) { ClickMenuAction(f.w.get(), entry, entry->objectName()); }
    // The path is queued before the menu click, because the dialog opens during the click and
    // takes the first queued answer.
    void OpenFile(const QString &path)
    {
        FileDialogSeam::answers().enqueue(path);
        Choose(f.w->mnuFOpen);
    }

private slots:
    void init()
    {
        f.Reset();
        dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // The window is destroyed before the fixture resets, so it is gone before the shared state
        // is cleared.
        f.w.reset();
        f.Reset();
    }

    // Save asks for a name in IEC_Test and writes the layout; Open after New brings the
    // revision, the ticks (a greyed box comes back cleared) and the user data back.
    void saveThenOpenRestores()
    {
        f.Open();
        // Revision F is stored as Test_Standard=2 in kSavedFile.
        Click(f.w->optStandard[MIL704_F]);
        f.w->chkNormal[0]->setChecked(true);
        // A greyed box is saved as "2" (the Frequency Modulation line). Because "2" has no "1", it
        // loads back as cleared.
        f.w->chkNormal[6]->setCheckState(Qt::PartiallyChecked);
        f.w->chkTransient[1]->setChecked(true);
        f.w->chkEmergency[1]->setChecked(true);
        f.w->chkAbnormal[3]->setChecked(true);
        f.w->txtSite->setText(QStringLiteral("Bay 3"));
        f.w->txtEUT->setText(QStringLiteral("Inverter"));
        // The answer has no extension, yet the file is written as "sel.704", so Save adds the
        // extension.
        FileDialogSeam::answers().enqueue(Path(QStringLiteral("sel")));
        Choose(f.w->mnuFSave);
        const FileDialogSeam::Shown &dialog = FileDialogSeam::shown().value(0);
        QCOMPARE(dialog.kind, FileDialogSeam::Save);
        QCOMPARE(dialog.title, QStringLiteral("Save MIL-STD 704 Test File As..."));
        QCOMPARE(dialog.filter, QStringLiteral("MIL-STD 704 Immunity Tests (*.704)|*.704|All Files (*.*)|*.*"));
        QCOMPARE(dialog.fileName, UserDataFolder(QStringLiteral("IEC_Test")) + QStringLiteral("/*.704"));
        QCOMPARE(FileBytes(Path("sel.704")), kSavedFile);
        QCOMPARE(gMil704Runner.TestFileName, Path("sel.704"));

        Choose(f.w->mnuFNew);
        QCOMPARE(Ticks(*f.w), QStringLiteral("0000000|0000|00|0000"));
        QVERIFY(gMil704Runner.TestFileName.isEmpty());
        QVERIFY(!f.w->cmdPrint->isEnabled());
        // Revision and user data are changed after New, so Open has to restore them from the file.
        Click(f.w->optStandard[MIL704_D]);
        f.w->txtSite->clear();
        f.w->txtEUT->setText(QStringLiteral("other"));
        OpenFile(Path("sel.704"));
        QCOMPARE(f.w->SelectedRevision(), int(MIL704_F));
        QVERIFY(f.w->fraTestFreq->isVisible());
        // The seventh normal box, saved greyed, comes back as 0. Every other tick returns as it
        // was saved.
        QCOMPARE(Ticks(*f.w), QStringLiteral("1000000|0100|01|0001"));
        QCOMPARE(f.w->txtSite->text(), QStringLiteral("Bay 3"));
        QCOMPARE(f.w->txtEUT->text(), QStringLiteral("Inverter"));
        QCOMPARE(gMil704Runner.TestFileName, Path("sel.704"));
        QVERIFY(!f.w->cmdPrint->isEnabled());
        // The estimate follows the loaded ticks: 180 + 7 + 180 + 14.
        QCOMPARE(f.w->lblTestTime->text().section('\n', 1, 1), QStringLiteral("Total:   00:06:21"));
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // A file saved in AC and opened in DC: the second steady-state box's key differs.
    void acFileInDc()
    {
        f.Open();
        // The unbalance box is saved under its AC key, together with box 0.
        f.w->chkNormal[MIL704_UNBALANCE]->setChecked(true);
        f.w->chkNormal[0]->setChecked(true);
        FileDialogSeam::answers().enqueue(Path("ac.704"));
        Choose(f.w->mnuFSAs);
        f.w.reset();
        // DC mode is set before the window reopens, so that box becomes the ripple test with a
        // different key.
        gSteadyState.DcMode = 1;
        f.Open();
        // The ripple box is ticked first, so the untick after Open proves that its key was missing
        // from the file and it was cleared.
        f.w->chkNormal[MIL704_UNBALANCE]->setChecked(true);
        OpenFile(Path("ac.704"));
        QCOMPARE(f.w->chkNormal[MIL704_UNBALANCE]->text(), QStringLiteral("Voltage Ripple Test"));
        QVERIFY(!f.w->chkNormal[MIL704_UNBALANCE]->isChecked());
        QVERIFY(f.w->chkNormal[0]->isChecked());
    }

    // The stored texts: the position of the first "1"; a third place or later is refused.
    void boxStates_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("state");   // -1: refused
        QTest::newRow("1") << "1" << int(Qt::Checked);
        QTest::newRow("0") << "0" << int(Qt::Unchecked);
        // "2" contains no "1", so the box ends up cleared.
        QTest::newRow("2") << "2" << int(Qt::Unchecked);
        // The first "1" is in second place, which gives the greyed state.
        QTest::newRow("01") << "01" << int(Qt::PartiallyChecked);
        QTest::newRow("001") << "001" << -1;
    }
    void boxStates()
    {
        QFETCH(QString, value);
        QFETCH(int, state);
        const QString path = Path("states.704");
        QVERIFY(WriteIniString(path, "Transient State test", "Voltage Low (5.2.3)", value));
        f.Open();
        // Both boxes are ticked first. A refused file must leave both ticked, and the "0" row must
        // clear box 1.
        f.w->chkTransient[1]->setChecked(true);
        f.w->chkTransient[0]->setChecked(true);
        OpenFile(path);
        if (state < 0) {
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbCritical));
            QVERIFY(gMil704Runner.TestFileName.isEmpty());
            // The file is checked whole before any control changes: the boxes stay as they were.
            QVERIFY(f.w->chkTransient[0]->isChecked());
            QVERIFY(f.w->chkTransient[1]->isChecked());
            return;
        }
        QCOMPARE(int(f.w->chkTransient[1]->checkState()), state);
        QCOMPARE(gMil704Runner.TestFileName, path);
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // "Test_Standard" is rounded; outside 0 to 2 it stops before any box changes.
    void testStandard_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("revision");   // -1: refused
        // 1.4 rounds to 1, which the row expects to select revision E.
        QTest::newRow("1.4") << "1.4" << int(MIL704_E);
        QTest::newRow("2") << "2" << int(MIL704_F);
        QTest::newRow("5, an MS704 file") << "5" << -1;
    }
    void testStandard()
    {
        QFETCH(QString, stored);
        QFETCH(int, revision);
        const QString path = Path("std.704");
        QVERIFY(WriteIniString(path, "General Settings", "Test_Standard", stored));
        f.Open();
        // Revision D and a tick are set first, so a refused file can be shown to keep them.
        Click(f.w->optStandard[MIL704_D]);
        f.w->chkNormal[0]->setChecked(true);
        OpenFile(path);
        if (revision < 0) {
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbCritical));
            QCOMPARE(f.w->SelectedRevision(), int(MIL704_D));
            QVERIFY(f.w->chkNormal[0]->isChecked());
            return;
        }
        QCOMPARE(f.w->SelectedRevision(), revision);
        // An accepted file clears box 0, because it holds only the Test_Standard key.
        QVERIFY(!f.w->chkNormal[0]->isChecked());
    }

    // Names: ".704" anywhere is accepted, another type is refused; a missing file gives the
    // defaults and becomes the window's file.
    void openNames()
    {
        f.Open();
        Click(f.w->optStandard[MIL704_F]);
        f.w->chkNormal[0]->setChecked(true);
        // The extension check rejects the name before anything is read, so the tick stays.
        OpenFile(Path("x.txt"));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                 QStringLiteral("File type selected is not a valid for this test mode.\r\n"
                                "EN 61000-4 file type must be .704."));
        QVERIFY(f.w->chkNormal[0]->isChecked());

        // The name contains ".704" but does not end with it, and it is still accepted. The file
        // does not exist, so the defaults load with no message and the name becomes the window's
        // file.
        OpenFile(Path("x.704.bak"));
        // Still one message: the refused ".txt" is the only one.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Open Test File..."));
        QCOMPARE(f.w->SelectedRevision(), int(MIL704_D));
        QVERIFY(!f.w->chkNormal[0]->isChecked());
        QCOMPARE(gMil704Runner.TestFileName, Path("x.704.bak"));
    }

    // Saving over a file asks first and keeps its other lines; a write that fails is said and
    // the window keeps its file.
    void saveOverAndFailures()
    {
        const QString path = Path("keep.704");
        // A key in a section the window does not write must survive the overwrite.
        QVERIFY(WriteIniString(path, "Notes", "Operator", "kept"));
        f.Open();
        // vbYes is queued ahead of the overwrite question, which is the first message box shown.
        MsgBoxSeam::answers().enqueue(vbYes);
        FileDialogSeam::answers().enqueue(path);
        Choose(f.w->mnuFSAs);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                 QStringLiteral("File specified already exists. Do you want to \r\noverwrite this file?"));
        QCOMPARE(ReadIniString(path, "Notes", "Operator", ""), QStringLiteral("kept"));
        // The revision the window selects after Open is stored as 1.
        QCOMPARE(ReadIniString(path, "General Settings", "Test_Standard", ""), QStringLiteral("1"));
        QCOMPARE(gMil704Runner.TestFileName, path);

        // The folder does not exist, so the write fails, a critical message appears, and
        // TestFileName keeps the previous path.
        FileDialogSeam::answers().enqueue(Path("no/such/folder/x.704"));
        Choose(f.w->mnuFSAs);
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        QCOMPARE(MsgBoxSeam::shown()[1].style, int(vbCritical));
        QCOMPARE(gMil704Runner.TestFileName, path);
    }
};

QTEST_MAIN(TestMil704TestFile)
#include "tst_mil704_testfile.moc"
