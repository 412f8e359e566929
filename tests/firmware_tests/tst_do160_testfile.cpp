// The ".160" test file through the DO-160 window's File menu: what Save writes, what Open
// restores, the defaults of a missing file, the names and values it refuses, and saving over a
// file that holds more than the window writes.
#include <QTemporaryDir>
#include <QtTest>

#include "Do160Fixture.h"
#include "platform/DataFolders.h"
#include "station/Settings.h"
#include "support/FileBytes.h"
#include "support/MenuClick.h"

namespace {

const QByteArray kExampleFile =
    "[General Settings]\r\nTest_Standard=1\r\nEurocae_Group=1\r\n"
    "[Normal State test]\r\n"
    "Voltage and Frequency Minimum (16.5.1.1)=1\r\n"
    "Voltage and Frequency Maximum (16.5.1.1)=0\r\n"
    "Voltage Unbalance (16.5.1.1)=0\r\n"
    "Frequency Modulation (16.5.1.3)=0\r\n"
    "Waveform Distortion (16.6.3)=0\r\n"
    "Voltage Modulation (16.5.1.2)=0\r\n"
    "Voltage Surge (16.5.1.5.1)=0\r\n"
    "Power Interruption (16.5.1.4) #=0\r\n"
    "Frequency Transients (16.5.1.5.2)=0\r\n"
    "Frequency Variations (16.5.1.6)=0\r\n"
    "[Normal State Parameters]\r\n"
    "Frequency_Modulation=0.014\r\nVoltage_Modulation=1.0\r\nPower_Interrupts=1\r\nPower_Repeat=2\r\n"
    "[Emergency State test]\r\n"
    "Voltage and Frequency Minimum (16.5.1.1)=0\r\n"
    "Voltage and Frequency Maximum (16.5.1.1)=0\r\n"
    "Voltage Unbalance (16.5.1.1)=0\r\n"
    "[Abnormal State test]\r\n"
    "Voltage Minimum (16.5.3.1)=0\r\n"
    "Voltage Maximum (16.5.3.1)=0\r\n"
    "Voltage Under (16.5.3.2)=0\r\n"
    "Voltage Surge - Requires High V Range=0\r\n"
    "Voltage Unbalance (3 \xF8) (16.5.3.1)=0\r\n"
    "Frequency Transient (16.5.3.3.2)=0\r\n"
    "[UserData]\r\nTest Site=\r\nTestedBy=Test department\r\nEUT=\r\nComment=\r\n"
    "[Nominal Settings]\r\nAC_Voltage=115\r\nDC_Voltage=0\r\nFrequency=400\r\n";

} // namespace

class TestDo160TestFile : public QObject {
    Q_OBJECT

    Do160Fixture f;
    // The directory is held by pointer so init can put a fresh, empty one in place for each test;
    // replacing it destroys the previous one, which removes its files by QTemporaryDir's default.
    std::unique_ptr<QTemporaryDir> dir;

    // Absolute path inside the current test's directory; some tests pass a name without ".160" and
    // expect the window to add it.
    QString Path(const QString &name) const { return dir->filePath(name); }

    // The window's File menu entry, clicked in the opened menu.
    void Choose(QAction *entry) { ClickMenuAction(f.w.get(), entry, entry->objectName()); }

    // Open... with the dialog answering path.
    void OpenFile(const QString &path)
    {
        // The answer is queued before the click because the dialog opens inside the menu entry's
        // handler and takes the front of the queue.
        FileDialogSeam::answers().enqueue(path);
        Choose(f.w->mnuFOpen);
    }

private slots:
    void init()
    {
        f.Reset();
        // Created after Reset, so every test starts with an empty folder; cancelDoesNothing relies
        // on it holding no files at the end.
        dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // The window is destroyed before Reset, in the same order as in the runner tests.
        f.w.reset();
        f.Reset();
    }

    // Save with no file yet asks for a name in the user's IEC_Test folder and writes the
    // example's sections, keys and order, the "ø" as one byte; the name becomes the window's file.
    void saveWritesTheExample()
    {
        // Set before the window opens, since the file Save writes is compared byte for byte with
        // kExampleFile.
        gSteadyState.VoltageRange = 0;
        f.Open();
        Click(f.w->optStandard[STD_RTCA2]);
        Click(f.w->optGroup[1]);
        Click(f.w->chkNormal[0]);
        // Given without extension: the file written and the window's file name both end in ".160".
        FileDialogSeam::answers().enqueue(Path(QStringLiteral("example")));
        Choose(f.w->mnuFSave);

        // value(0) yields a default record when no dialog was shown, so the comparisons below fail
        // instead of reading past the end.
        const FileDialogSeam::Shown &dialog = FileDialogSeam::shown().value(0);
        QCOMPARE(dialog.kind, FileDialogSeam::Save);
        QCOMPARE(dialog.title, QStringLiteral("Save DO160 Test File As..."));
        QCOMPARE(dialog.filter, QStringLiteral("DO 160 Immunity Tests (*.160)|*.160|All Files (*.*)|*.*"));
        // The proposed name is a "*.160" pattern inside the user's IEC_Test data folder.
        QCOMPARE(dialog.fileName, UserDataFolder(QStringLiteral("IEC_Test")) + QStringLiteral("/*.160"));
        QCOMPARE(FileBytes(Path(QStringLiteral("example.160"))), kExampleFile);
        QCOMPARE(gDo160Runner.TestFileName, Path(QStringLiteral("example.160")));
        // A new file raises no overwrite question and no error.
        QCOMPARE(MsgBoxSeam::shown().size(), 0);

        // Save again writes to the same file without asking.
        Click(f.w->chkNormal[1]);
        Choose(f.w->mnuFSave);
        // Still one dialog: the second Save reuses the window's file name.
        QCOMPARE(FileDialogSeam::shown().size(), 1);
        // The box ticked after the first Save must now be written as 1.
        QVERIFY(FileBytes(Path(QStringLiteral("example.160")))
                    .contains("Voltage and Frequency Maximum (16.5.1.1)=1\r\n"));
    }

    // Save, New, other choices, then Open: the file's selection comes back, the interruption
    // choice included, and the window holds the file.
    void saveThenOpenRestores()
    {
        f.Open();
        Click(f.w->optStandard[STD_EUROCAE]);
        Click(f.w->optGroup[2]);
        // Each choice here differs from what New and the defaults give, so the later Open visibly
        // restores every one of them.
        f.w->chkNormal[DO160_FREQ_VARIATIONS]->setChecked(true);
        f.w->chkNormal[DO160_POWER_INTERRUPTION]->setChecked(true);
        f.w->chkEmergency[1]->setChecked(true);
        f.w->chkAbnormal[2]->setChecked(true);
        f.w->cmbFreq->setCurrentText(QStringLiteral("0.5"));
        f.w->cmbVMod->setCurrentText(QStringLiteral("20"));
        f.w->cmbInt->setCurrentIndex(f.w->cmbInt->findText(QStringLiteral("22")));
        f.w->txtRepeat->setText(QStringLiteral("4"));
        f.w->txtSite->setText(QStringLiteral("Bay 3"));
        f.w->txtEUT->setText(QStringLiteral("Converter \u00E9"));
        const QString path = Path(QStringLiteral("sel.160"));
        FileDialogSeam::answers().enqueue(path);
        // The chosen name already ends in ".160" and becomes the window's file at once.
        Choose(f.w->mnuFSAs);
        QCOMPARE(gDo160Runner.TestFileName, path);

        // New clears the file name and the boxes, and disables Print.
        Choose(f.w->mnuFnew);
        QCOMPARE(gDo160Runner.TestFileName, QString());
        QVERIFY(!f.w->chkNormal[DO160_FREQ_VARIATIONS]->isChecked());
        QVERIFY(!f.w->cmdPrint->isEnabled());
        // Changes made after New, so every value compared after Open differs from what the window
        // held just before it; the cleared EUT shows that Open restores user data from an existing
        // file.
        Click(f.w->optStandard[STD_RTCA]);
        f.w->cmbFreq->setCurrentIndex(0);
        f.w->txtRepeat->setText(QStringLiteral("2"));
        f.w->txtEUT->clear();

        OpenFile(path);
        // Open's filter reads "DO-160" and Save's "DO 160"; each is compared exactly as shown.
        QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Open Test File..."));
        QCOMPARE(FileDialogSeam::shown().last().filter,
                 QStringLiteral("DO-160 Immunity Tests (*.160)|*.160|All Files (*.*)|*.*"));
        QCOMPARE(f.w->SelectedStandard(), int(STD_EUROCAE));
        QCOMPARE(f.w->SelectedGroup(), 2);
        QVERIFY(f.w->chkNormal[DO160_FREQ_VARIATIONS]->isChecked());
        QVERIFY(f.w->chkNormal[DO160_POWER_INTERRUPTION]->isChecked());
        QVERIFY(f.w->chkEmergency[1]->isChecked());
        QVERIFY(f.w->chkAbnormal[2]->isChecked());
        QVERIFY(!f.w->chkNormal[0]->isChecked());
        QCOMPARE(f.w->cmbFreq->currentText(), QStringLiteral("0.5"));
        QCOMPARE(f.w->cmbVMod->currentText(), QStringLiteral("20"));
        QCOMPARE(f.w->cmbInt->currentText(), QStringLiteral("22"));
        QCOMPARE(f.w->txtRepeat->text(), QStringLiteral("4"));
        QCOMPARE(f.w->txtSite->text(), QStringLiteral("Bay 3"));
        QCOMPARE(f.w->txtEUT->text(), QStringLiteral("Converter \u00E9"));
        QCOMPARE(gDo160Runner.TestFileName, path);
        // Opening a file leaves Print disabled, as after New.
        QVERIFY(!f.w->cmdPrint->isEnabled());
        QVERIFY(!f.w->mnuFPrint->isEnabled());
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        // The estimate follows the loaded ticks: 360 + 4 x 3 + 1802 + 9 s.
        QVERIFY(f.w->lblTestTime->text().contains(QLatin1String("Total:   00:36:23")));
    }

    // A name that does not exist loads the defaults and becomes the window's file; user data
    // stays.
    void missingFileLoadsDefaults()
    {
        f.Open();
        Click(f.w->optStandard[STD_RTCA2]);
        Click(f.w->optGroup[2]);
        f.w->chkAbnormal[0]->setChecked(true);
        f.w->cmbFreq->setCurrentText(QStringLiteral("5.0"));
        f.w->cmbVMod->setCurrentText(QStringLiteral("20"));
        f.w->txtRepeat->setText(QStringLiteral("7"));
        f.w->txtEUT->setText(QStringLiteral("kept"));
        // No such file exists: ".160" is added, the defaults load, and the user data typed above
        // stays, unlike a real Open.
        OpenFile(Path(QStringLiteral("none")));
        // The defaults match the example file's values: RTCA, group 0, modulations 0.014 and 1.0,
        // one interruption, two repeats.
        QCOMPARE(f.w->SelectedStandard(), int(STD_RTCA));
        QCOMPARE(f.w->SelectedGroup(), 0);
        QVERIFY(!f.w->chkAbnormal[0]->isChecked());
        QCOMPARE(f.w->cmbFreq->currentText(), QStringLiteral("0.014"));
        QCOMPARE(f.w->cmbVMod->currentText(), QStringLiteral("1.0"));
        QCOMPARE(f.w->cmbInt->currentText(), QStringLiteral("1"));
        QCOMPARE(f.w->txtRepeat->text(), QStringLiteral("2"));
        QCOMPARE(f.w->txtEUT->text(), QStringLiteral("kept"));
        QCOMPARE(gDo160Runner.TestFileName, Path(QStringLiteral("none.160")));
        // Opening a missing name writes nothing.
        QVERIFY(!QFile::exists(Path(QStringLiteral("none.160"))));
    }

    // Names Open refuses, and where ".160" is added: the file name decides, never its folders.
    void openNames_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("loaded");   // empty: refused
        QTest::newRow("other type") << "x.txt" << "";
        QTest::newRow("no point") << "sel" << "sel.160";
        // The point in the folder "dir.160" is no extension, so ".160" is appended to "sel".
        QTest::newRow("no point, folder with a point") << "dir.160/sel" << "dir.160/sel.160";
        // The ".txt" of the file name decides, even inside a folder named ".160".
        QTest::newRow("other type, folder .160") << "dir.160/sel.txt" << "";
        // An upper-case ".160" is taken as is.
        QTest::newRow("upper case") << "SEL.160" << "SEL.160";
    }
    void openNames()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, loaded);
        // Created so the "dir.160/..." rows name a real folder.
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("dir.160")));
        f.Open();
        // A known earlier name and a ticked box: a refused name leaves both; an accepted one loads
        // defaults, since none of these files exist, and unticks the box.
        gDo160Runner.TestFileName = QStringLiteral("/before.160");
        f.w->chkNormal[0]->setChecked(true);
        OpenFile(Path(chosen));
        if (loaded.isEmpty()) {
            // Compared to the letter, including its line break.
            QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("File type selected is not a valid for this test mode.\r\n"
                                                              "EN 61000-4 file type must be .160."));
            QCOMPARE(MsgBoxSeam::shown().last().style, int(vbInformation));
            QCOMPARE(gDo160Runner.TestFileName, QStringLiteral("/before.160"));
            QVERIFY(f.w->chkNormal[0]->isChecked());
        } else {
            QCOMPARE(MsgBoxSeam::shown().size(), 0);
            QCOMPARE(gDo160Runner.TestFileName, Path(loaded));
            QVERIFY(!f.w->chkNormal[0]->isChecked());
        }
    }

    // What Open makes of values other programs or hands left in the file.
    void openValues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("normal0");   // state of chkNormal(0) afterwards
        const QByteArray minimum = "[Normal State test]\r\nVoltage and Frequency Minimum (16.5.1.1)=";
        // Per these rows, "01" greys the box, "10" ticks it, blanks around a value are ignored,
        // and a 1 only in third place ("001") refuses the file.
        QTest::newRow("01 greys") << minimum + "01\r\n" << true << int(Qt::PartiallyChecked);
        QTest::newRow("10 ticks") << minimum + "10\r\n" << true << int(Qt::Checked);
        QTest::newRow("blanks around") << minimum + "   1   \r\n" << true << int(Qt::Checked);
        QTest::newRow("first 1 third") << minimum + "001\r\n" << false << int(Qt::Unchecked);
        // A standard of 5 or a group of 3 lies outside the choices the window offers, and the
        // whole file is refused.
        QTest::newRow("standard 5") << "[General Settings]\r\nTest_Standard=5\r\n" + minimum + "1\r\n" << false
                                    << int(Qt::Unchecked);
        QTest::newRow("group 3") << "[General Settings]\r\nEurocae_Group=3\r\n" + minimum + "1\r\n" << false
                                 << int(Qt::Unchecked);
        // A refused file changes no control, also those read before the fault.
        QTest::newRow("interruption 19") << minimum + "1\r\n[Normal State Parameters]\r\nPower_Interrupts=19\r\n"
                                         << false << int(Qt::Unchecked);
        // The bad value sits in another section than the tick it undoes.
        QTest::newRow("no state in a later group")
            << minimum + "1\r\n[Abnormal State test]\r\nVoltage Minimum (16.5.3.1)=001\r\n" << false << int(Qt::Unchecked);
        // Built with an explicit length of 7 so the NUL byte and those after it stay in the data.
        QTest::newRow("binary data") << minimum + QByteArray("1\r\n\0\x01\x02\x03", 7) << false << int(Qt::Unchecked);
        QByteArray huge = minimum + "1\r\n";
        // Each pass adds exactly 1 MiB (a line of semicolons plus CRLF); the short start is about
        // 60 bytes, so 50 passes end the loop just over 50 MiB.
        while (huge.size() < 50 * 1024 * 1024)
            huge += QByteArray(1024 * 1024 - 2, ';') + "\r\n";
        QTest::newRow("50 MB") << huge << false << int(Qt::Unchecked);
        // The key holds its 8-bit byte as stored, and the file is accepted; the row's check at the
        // end confirms the abnormal unbalance box is ticked.
        QTest::newRow("stored 8-bit key") << QByteArray("[Abnormal State test]\r\nVoltage Unbalance (3 \xF8) (16.5.3.1)=1\r\n"
                                                 "[General Settings]\r\nTest_Standard=1\r\n")
                                          << true << int(Qt::Unchecked);
    }
    void openValues()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, accepted);
        QFETCH(int, normal0);
        const QString path = Path(QStringLiteral("hand.160"));
        // The content is written as raw bytes, with no encoding applied.
        QVERIFY(WriteFileBytes(path, content));
        f.Open();
        // Refused files must leave this earlier name in place.
        gDo160Runner.TestFileName = QStringLiteral("/before.160");
        OpenFile(path);
        // Compared as int because the data column holds the check state as int.
        QCOMPARE(int(f.w->chkNormal[0]->checkState()), normal0);
        if (accepted) {
            QCOMPARE(MsgBoxSeam::shown().size(), 0);
            QCOMPARE(gDo160Runner.TestFileName, path);
        } else {
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbCritical));
            QCOMPARE(gDo160Runner.TestFileName, QStringLiteral("/before.160"));
        }
        // Only this row checks the abnormal box; chkAbnormal is indexed by the test constant less
        // kDo160AbnormalOffset.
        if (QTest::currentDataTag() == QLatin1String("stored 8-bit key"))
            QVERIFY(f.w->chkAbnormal[DO160_ABNORMAL_UNBALANCE - kDo160AbnormalOffset]->isChecked());
    }

    // Saving over a file asks first; Yes keeps the lines the window does not write, No leaves
    // the file and the window's file name alone.
    void saveOverAFile()
    {
        const QString path = Path(QStringLiteral("old.160"));
        // A standard the window will replace, a key it does not know, and a section it does not
        // write.
        const QByteArray before = "[General Settings]\r\nTest_Standard=3\r\nOperator=kept\r\n[Other]\r\nKey=1\r\n";
        QVERIFY(WriteFileBytes(path, before));
        f.Open();
        Click(f.w->optStandard[STD_EUROCAE]);

        // The No is queued first; the overwrite question comes only after the dialog has named an
        // existing file.
        MsgBoxSeam::answers().enqueue(vbNo);
        FileDialogSeam::answers().enqueue(path);
        Choose(f.w->mnuFSAs);
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 QStringLiteral("File specified already exists. Do you want to \r\noverwrite this file?"));
        // Yes/No buttons, question icon, and No as the default button.
        QCOMPARE(MsgBoxSeam::shown().last().style, int(vbYesNo + vbQuestion + vbDefaultButton2));
        QCOMPARE(FileBytes(path), before);
        // Declining leaves the window without a file, as before this attempt.
        QCOMPARE(gDo160Runner.TestFileName, QString());

        MsgBoxSeam::answers().enqueue(vbYes);
        FileDialogSeam::answers().enqueue(path);
        Choose(f.w->mnuFSAs);
        const QByteArray after = FileBytes(path);
        // Traced: EUROCAE rewrites Test_Standard to 2 in place, Operator keeps its line,
        // Eurocae_Group follows it within the section, and [Other] stays ahead of the sections the
        // window appends.
        QVERIFY(after.startsWith("[General Settings]\r\nTest_Standard=2\r\nOperator=kept\r\nEurocae_Group=0\r\n"
                                 "[Other]\r\nKey=1\r\n[Normal State test]\r\n"));
        QCOMPARE(gDo160Runner.TestFileName, path);
    }

    // A file that cannot be written: the critical message, and the window keeps its file.
    void saveFailureKeepsTheName()
    {
        f.Open();
        gDo160Runner.TestFileName = QStringLiteral("/before.160");
        // The folders do not exist, so the write fails.
        FileDialogSeam::answers().enqueue(Path(QStringLiteral("missing/folder/x.160")));
        Choose(f.w->mnuFSAs);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbCritical));
        QCOMPARE(gDo160Runner.TestFileName, QStringLiteral("/before.160"));
    }

    // Cancel in either dialog does nothing.
    void cancelDoesNothing()
    {
        f.Open();
        f.w->chkNormal[0]->setChecked(true);
        // An empty answer stands for Cancel in both the Open and the Save dialogs.
        FileDialogSeam::answers().enqueue(QString());
        Choose(f.w->mnuFOpen);
        FileDialogSeam::answers().enqueue(QString());
        Choose(f.w->mnuFSave);
        QVERIFY(f.w->chkNormal[0]->isChecked());
        QCOMPARE(gDo160Runner.TestFileName, QString());
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        // Neither dialog left a file behind in the test's folder.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_MAIN(TestDo160TestFile)
#include "tst_do160_testfile.moc"
