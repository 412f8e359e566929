// The event-row transient editor as the engineer uses it: choosing step types from the drop-down,
// the leave-cell check, the row buttons, the data mode, trigger-step and run-count boxes, Load
// and Save of transient list files, the default file kept between openings, and the printout.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "link/Globals.h"
#include "platform/Clock.h"
#include "platform/DataFolders.h"
#include "platform/FileDialogs.h"
#include "platform/Globals.h"
#include "platform/GridPrint.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "shell/MenuWindows.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"
#include "support/FileBytes.h"
#include "support/GridTest.h"
#include "support/PdfText.h"
#include "transient/TransientListWindow.h"

namespace {

// Back colour of a cell that the row's step type uses; choosingATypeMarksItsCells expects it on
// Time, Volt, Wave and Phase of a V Srg/Sag row.
const QColor kWhite(255, 255, 255);
// Back colour of a cell that the row's step type does not use, and of the Time cell on an Empty
// row.
const QColor kGrey(224, 224, 224);

// Sets the globals the window reads when it opens. The source can have the advanced option on or
// off and can be three-phase or single-phase, and it gets a catalogue of five waveform names.
void UseSource(bool advanced, int threePhase = 1, int dcMode = 0)
{
    gModelIndex = 13;
    gSteadyState.ThreePhase = threePhase;
    gSteadyState.DcMode = dcMode;
    gSteadyState.VoltageRange = 1;
    gOptions[OPT_ADV] = advanced ? 1 : 0;
    // Phase C angle follows the phase count: 120 for a three-phase source, 0 for a single-phase
    // one.
    gSourceLimits.PhaseCAngle = threePhase ? 120 : 0;
    gSourceLimits.HighRangeVolts = 300;
    gSourceLimits.LowRangeVolts = 150;
    gSourceLimits.MinFrequency = 45;
    gSourceLimits.MaxFrequency = 1000;
    // Cleared first so that names put at higher indexes by an earlier test, such as
    // saveAndLoadThroughTheButtons, do not linger.
    gWaveformNames = {};
    const QStringList names{"SINUSOID", "SQUARE", "CLIPSINE", "USER1", "USER2"};
    for (int i = 0; i < names.size(); ++i)
        gWaveformNames[i] = names[i];
    // The count is the highest index, not the number of names: 4 for these five.
    // saveAndLoadThroughTheButtons later sets a name at index 5 together with a count of 5.
    gWaveformCount = names.size() - 1;
}

// Reads a saved file as Latin-1 and splits it on CRLF. The empty piece after the final CRLF is
// dropped, so a file of two terminated lines gives two entries.
QStringList FileLines(const QString &path)
{
    QString text = QString::fromLatin1(FileBytes(path));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// Each test opens its own window through Open, and cleanup deletes it. Because form is a QPointer,
// it becomes null when the window is destroyed on close, which defaultFileKeepsTheLastTable waits
// for.
class TestFrmTrans : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QPointer<TransientListWindow> form;
    SpreadGrid *grid = nullptr;

    // The wait for an active window is needed before any key clicks, since QTest sends them to the
    // focused widget. The grid is found by its object name.
    void Open()
    {
        form = new TransientListWindow;
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        grid = Child<SpreadGrid>(form, "grdRegs");
    }

    // Looks up a line edit of the open window by object name; Child fails the check if it is
    // absent.
    QLineEdit *Box(const char *name) { return Child<QLineEdit>(form, name); }

    // Chooses entry index of a drop-down cell as the user does: F2, arrow keys, Enter.
    void ChooseEntry(int col, int row, int index)
    {
        // The cell is made active before F2 so that the editor opens on the intended row and
        // column. If the widget that gets focus is not a combo box, the test stops.
        grid->SetActiveCell(col, row);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(combo);
        // Home resets the list to its top, so index counts from the first entry whatever the cell
        // held before.
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Return);
        // Lets the committed choice reach the grid and the row's type handling before the caller
        // reads it.
        QCoreApplication::processEvents();
    }

    // Types into the box as the user does: all its text selected, then the keys.
    void TypeOver(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        // Ctrl+A selects all of the box, so the typed keys replace its old text rather than adding
        // to it.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }

    // Three events: a V Step, an F Step on a user waveform and a V Srg/Sag with a start phase.
    void FillThreeEvents()
    {
        // Entry indexes here equal step type numbers: 2 gives V Step, 5 gives F Step and 3 gives V
        // Srg/Sag, as the RowStepType checks in saveAndLoadThroughTheButtons show.
        ChooseEntry(COL_TYPE, 1, 2);
        TypeIntoCell(*grid, COL_TIME, 1, "0.5");
        TypeIntoCell(*grid, COL_VOLT, 1, "115");
        TypeIntoCell(*grid, COL_REPEAT, 1, "2");
        ChooseEntry(COL_TYPE, 2, 5);
        TypeIntoCell(*grid, COL_TIME, 2, "10");
        TypeIntoCell(*grid, COL_FREQ, 2, "50");
        // Waveform entry 3 is USER1 in the catalogue set by UseSource.
        ChooseEntry(COL_WAVE, 2, 3);
        ChooseEntry(COL_TYPE, 3, 3);
        TypeIntoCell(*grid, COL_TIME, 3, "0.05");
        TypeIntoCell(*grid, COL_VOLT, 3, "90");
        TypeIntoCell(*grid, COL_PHASE, 3, "90");
        // Moves off row 3, because leaving a cell is when the window checks it, as
        // leavingACellChecksIt shows.
        grid->SetActiveCell(COL_TYPE, 4);
    }

private slots:
    // Message boxes and file dialogs are routed through their seams, so answers come from queues
    // and no modal window blocks. The default file is removed so that every window opens as a new
    // list.
    void init()
    {
        ResetPlatformGlobals();
        ResetLinkGlobals();
        MsgBoxSeam::reset();
        MsgBoxSeam::setActive(true);
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
        GridPrintSeam::reset();
        gWaveAcquisition.Mode = 0;
        UseSource(true);
        QFile::remove(TransientListWindow::DefaultTransientFile());
    }

    // Deleting a null QPointer is harmless when a test already closed the window. The default file
    // written on close is removed so the next test starts empty.
    void cleanup()
    {
        delete form;
        QFile::remove(TransientListWindow::DefaultTransientFile());
    }

    // The window as it first opens with no default file: a new list, the absolute data mode, a
    // disabled Vnom box and every row Empty.
    void designState()
    {
        Open();
        QCOMPARE(form->windowTitle(), QStringLiteral("Transient List"));
        QCOMPARE(Child<QLabel>(form, "lblGrid")->text(), QStringLiteral("T&ransient List: <NEW>"));
        QCOMPARE(Box("txtComment")->text(), QStringLiteral("User comment"));
        QCOMPARE(Box("txtVnom")->text(), QStringLiteral("120.0"));
        QVERIFY(!Box("txtVnom")->isEnabled());
        QVERIFY(Child<QRadioButton>(form, "optData_0")->isChecked());
        QVERIFY(Child<QRadioButton>(form, "optMode_1")->isChecked());
        QVERIFY(!Child<QWidget>(form, "fraStep")->isEnabled());
        QVERIFY(Box("txtTrigger")->isVisible());
        QVERIFY(Child<QWidget>(form, "cmdStart")->isEnabled());
        QVERIFY(!Child<QWidget>(form, "cmdStop")->isEnabled());
        QCOMPARE(grid->Text(0, 0), QStringLiteral("No."));
        QCOMPARE(grid->Text(COL_TYPE, 1), QStringLiteral("Empty"));
        QCOMPARE(grid->BackColor(COL_TIME, 1), kGrey);
        QVERIFY(!grid->ColHidden(COL_WAVE));
    }

    void choosingATypeMarksItsCells()
    {
        Open();
        // A Freq value is written first, so the test can see it erased when the chosen type marks
        // Freq as unused.
        grid->SetText(COL_FREQ, 1, QStringLiteral("50"));
        ChooseEntry(COL_TYPE, 1, 3);
        QCOMPARE(grid->Text(COL_TYPE, 1), QStringLiteral("V Srg/Sag"));
        QCOMPARE(form->Table().RowStepType[1], 3);
        // V Srg/Sag uses Time, Volt, Wave and Phase, and greys Freq and Repeat.
        for (int c : {COL_TIME, COL_VOLT, COL_WAVE, COL_PHASE})
            QCOMPARE(grid->BackColor(c, 1), kWhite);
        for (int c : {COL_FREQ, COL_REPEAT}) {
            QCOMPARE(grid->BackColor(c, 1), kGrey);
            QCOMPARE(grid->Text(c, 1), QString());
        }
        QCOMPARE(grid->Text(COL_TIME, 1), QString());     // no value written
    }

    void waveformColumnNeedsTheAdvancedOption()
    {
        UseSource(false);
        Open();
        // Without the advanced option the waveform column is hidden.
        QVERIFY(grid->ColHidden(COL_WAVE));
    }

    void leavingACellChecksIt()
    {
        Open();
        // Entry 2 makes row 2 a V Step, whose Duration cell must then hold a value.
        ChooseEntry(COL_TYPE, 2, 2);
        TypeIntoCell(*grid, COL_TIME, 2, "");
        // An empty Duration draws no message while its cell is still active; the check runs only
        // when the cell is left.
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                 QStringLiteral("Transient Step program error.\r\nYou must provide a Duration time value for "
                                "entry 2.\r\nDuration time set to minimum."));
        QCOMPARE(MsgBoxSeam::shown()[0].style & vbInformation, int(vbInformation));
        // After the message, the cell holds the minimum of 0.001.
        QCOMPARE(grid->Text(COL_TIME, 2), QStringLiteral("0.001"));
    }

    void rightClickEmptiesACell()
    {
        Open();
        ChooseEntry(COL_TYPE, 1, 2);
        TypeIntoCell(*grid, COL_VOLT, 1, "100");
        // The right click empties the cell, and the cell stays white because V Step still uses
        // Volt.
        QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, CellCentre(*grid, COL_VOLT, 1));
        QCOMPARE(grid->Text(COL_VOLT, 1), QString());
        QCOMPARE(grid->BackColor(COL_VOLT, 1), kWhite);
    }

    void insertAndDeleteButtons()
    {
        Open();
        const QStringList types{"V Drop", "V Step", "V Srg/Sag", "V Sweep", "F Step", "F Srg/Sag", "Delay"};
        // Row r gets the r-th type and a Time of r, so rows can be followed as they move.
        for (int r = 1; r <= 7; ++r) {
            form->Table().SetRowType(r, types[r - 1]);
            grid->SetText(COL_TIME, r, QString::number(r));
        }
        grid->SetActiveCell(COL_TIME, 5);
        // Deleting row 5 (F Step) moves each later row up one. Row 5 then holds F Srg/Sag, and row
        // 6 holds the old row 7: Delay, Time 7, step type 10. The last row, 100, becomes Empty,
        // and the cursor stays on row 5.
        ClickControl(form, "cmdDelete");
        QCOMPARE(grid->Text(COL_TYPE, 5), QStringLiteral("F Srg/Sag"));
        QCOMPARE(grid->Text(COL_TIME, 6), QStringLiteral("7"));
        QCOMPARE(form->Table().RowStepType[6], 10);
        QCOMPARE(grid->Text(COL_TYPE, 100), QStringLiteral("Empty"));
        QCOMPARE(grid->ActiveRow(), 5);
        grid->SetActiveCell(COL_TIME, 2);
        // Inserting at row 2 puts an Empty row there and pushes the old row 2 (V Step, step type
        // 2, Time 2) down to row 3.
        ClickControl(form, "cmdInsert");
        QCOMPARE(grid->Text(COL_TYPE, 2), QStringLiteral("Empty"));
        QCOMPARE(form->Table().RowStepType[3], 2);
        QCOMPARE(grid->Text(COL_TIME, 3), QStringLiteral("2"));
    }

    void clearAsksFirst()
    {
        Open();
        form->Table().SetRowType(1, QStringLiteral("Delay"));
        // The first answer is No, so the table is left as it was. The Yes after it clears the
        // rows, the step types and the comment.
        MsgBoxSeam::answers().enqueue(vbNo);
        ClickControl(form, "cmdClear");
        QCOMPARE(grid->Text(COL_TYPE, 1), QStringLiteral("Delay"));
        MsgBoxSeam::answers().enqueue(vbYes);
        ClickControl(form, "cmdClear");
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("This operation will erase all transient\r\ninformation shown "
                                                          "in this window!\r\nAre you sure you want to continue ?"));
        QCOMPARE(grid->Text(COL_TYPE, 1), QStringLiteral("Empty"));
        QCOMPARE(form->Table().RowStepType[1], 0);
        QCOMPARE(Box("txtComment")->text(), QString());
        QVERIFY(Child<QWidget>(form, "cmdClear")->isEnabled());
    }

    void triggerStepAndRunCount()
    {
        Open();
        QLineEdit *trigger = Box("txtTrigger");
        // The trigger step is clamped to 1..100: typing 150 gives 100, and 0 gives 1.
        TypeOver(trigger, "150");
        QCOMPARE(trigger->text(), QStringLiteral("100"));
        // At 100, spnTrigger_0 leaves the value unchanged, while spnTrigger_1 steps it down to 99.
        // At 1, spnTrigger_1 stays at 1.
        ClickControl(form, "spnTrigger_0");
        QCOMPARE(trigger->text(), QStringLiteral("100"));
        ClickControl(form, "spnTrigger_1");
        QCOMPARE(trigger->text(), QStringLiteral("99"));
        TypeOver(trigger, "0");
        QCOMPARE(trigger->text(), QStringLiteral("1"));
        ClickControl(form, "spnTrigger_1");
        QCOMPARE(trigger->text(), QStringLiteral("1"));

        QLineEdit *count = Box("txtMode");
        // The run count is kept at 1 or more: typing 0 gives 1, and Backspace on "1" cannot leave
        // the box empty.
        TypeOver(count, "0");
        QCOMPARE(count->text(), QStringLiteral("1"));
        count->setFocus();
        QTest::keyClick(count, Qt::Key_Backspace);
        QCOMPARE(count->text(), QStringLiteral("1"));
        // optMode_0 disables the run count box, and trigger source 1 enables the step frame.
        ClickControl(form, "optMode_0");
        QVERIFY(!count->isEnabled());
        ClickControl(form, "optTrigSource_1");
        QVERIFY(Child<QWidget>(form, "fraStep")->isEnabled());
    }

    void relativeModeKeepsTheCells()
    {
        Open();
        ChooseEntry(COL_TYPE, 1, 2);
        TypeIntoCell(*grid, COL_VOLT, 1, "115");
        // The absolute value is shown with two decimals.
        QCOMPARE(grid->Text(COL_VOLT, 1), QStringLiteral("115.00"));
        // Switching to relative data relabels the Volt and Freq headers as percentages but keeps
        // the cell values. The Volt limit becomes 300.
        ClickControl(form, "optData_1");
        QCOMPARE(grid->Text(COL_VOLT, 0), QStringLiteral("Volt (%)"));
        QCOMPARE(grid->Text(COL_FREQ, 0), QStringLiteral("Freq. (%)"));
        QCOMPARE(grid->Text(COL_VOLT, 1), QStringLiteral("115.00"));
        QCOMPARE(grid->Format(COL_VOLT, 1).maximum, 300.0);
        QVERIFY(Box("txtVnom")->isEnabled());
        // On Enter, Vnom 400 becomes 300.0 and Fnom 20 becomes 45.0. These match the
        // HighRangeVolts and MinFrequency that UseSource sets.
        TypeOver(Box("txtVnom"), "400");
        QTest::keyClick(Box("txtVnom"), Qt::Key_Return);
        QCOMPARE(Box("txtVnom")->text(), QStringLiteral("300.0"));
        TypeOver(Box("txtFnom"), "20");
        QTest::keyClick(Box("txtFnom"), Qt::Key_Return);
        QCOMPARE(Box("txtFnom")->text(), QStringLiteral("45.0"));
        // chkCycles retitles the Time column to Cycles.
        ClickControl(form, "chkCycles");
        QCOMPARE(grid->Text(COL_TIME, 0), QStringLiteral("Cycles"));
    }

    // A table of three events with a comma and a quote in the comment and a waveform chosen by
    // name, saved and loaded back after the source's list of names changed.
    void saveAndLoadThroughTheButtons()
    {
        Open();
        FillThreeEvents();
        // The double quotes in the comment are written to the file as single quotes, as the first
        // line checked below shows.
        TypeOver(Box("txtComment"), "Drop, then \"surge\"");
        ClickControl(form, "optData_1");
        ClickControl(form, "chkCycles");
        ClickControl(form, "chkPhase_1");
        ClickControl(form, "optTrigSource_2");
        ClickControl(form, "optOnce");
        ClickControl(form, "chkBanner");
        TypeOver(Box("txtMode"), "12");
        // The answer has no extension, and Save adds ".tls".
        const QString path = dir.filePath("three");
        FileDialogSeam::answers().enqueue(path);
        ClickControl(form, "cmdSave");
        const QStringList lines = FileLines(path + ".tls");
        // Seventeen lines: the comment line, the nominal-values line, eleven settings lines, and
        // four rows, which are the three events and the Empty row that ends the list.
        QCOMPARE(lines.size(), 17);
        QCOMPARE(lines[0], QStringLiteral("\"Drop, then 'surge'\""));
        QCOMPARE(lines[1], QStringLiteral("0,\"120.0\",\"60.0\""));
        QCOMPARE(lines.mid(2, 11), (QStringList{"1", "0", "1", "12", "2", "0", "-1", "1", "1", "0", "1"}));
        // Each row is seven quoted fields in the order Type, Time, Volt, Freq, Repeat, Wave,
        // Phase. Time is given three decimals and Volt two, and unused fields are written empty.
        QCOMPARE(lines[13], QStringLiteral("\"V Step\",\"0.500\",\"115.00\",\"\",\"2\",\"\",\"\""));
        // The waveform is saved by its name, USER1, not by its position.
        QCOMPARE(lines[14], QStringLiteral("\"F Step\",\"10.000\",\"\",\"50.00\",\"\",\"USER1\",\"\""));
        QCOMPARE(lines[16], QStringLiteral("\"Empty\",\"\",\"\",\"\",\"\",\"\",\"\""));
        QCOMPARE(FileDialogSeam::shown().value(0).title, QStringLiteral("Save Transient List As ..."));
        delete form;

        // The source's catalogue changed: USER1 now sits elsewhere.
        gWaveformNames[3] = QStringLiteral("USER0");
        gWaveformNames[5] = QStringLiteral("USER1");
        gWaveformCount = 5;
        Open();
        FileDialogSeam::answers().enqueue(path + ".tls");
        ClickControl(form, "cmdLoad");
        // After a load, the grid label shows the full path of the file.
        QCOMPARE(Child<QLabel>(form, "lblGrid")->text(), "T&ransient List: " + path + ".tls");
        QCOMPARE(Box("txtComment")->text(), QStringLiteral("Drop, then 'surge'"));
        QVERIFY(Child<QRadioButton>(form, "optData_1")->isChecked());
        QCOMPARE(grid->Text(COL_VOLT, 0), QStringLiteral("Volt (%)"));
        QVERIFY(Child<QCheckBox>(form, "chkCycles")->isChecked());
        // chkPhase_1, which was clicked before saving, comes back unticked.
        QVERIFY(!Child<QCheckBox>(form, "chkPhase_1")->isChecked());
        QVERIFY(Child<QCheckBox>(form, "chkPhase_2")->isChecked());
        QVERIFY(Child<QRadioButton>(form, "optTrigSource_2")->isChecked());
        QVERIFY(Child<QRadioButton>(form, "optOnce")->isChecked());
        QVERIFY(Child<QCheckBox>(form, "chkBanner")->isChecked());
        QCOMPARE(Box("txtMode")->text(), QStringLiteral("12"));
        QCOMPARE(grid->Text(COL_TYPE, 2), QStringLiteral("F Step"));
        QCOMPARE(grid->Text(COL_WAVE, 2), QStringLiteral("USER1"));
        QCOMPARE(grid->Text(COL_PHASE, 3), QStringLiteral("90.00"));
        QCOMPARE(grid->Text(COL_TIME, 1), QStringLiteral("0.500"));
        QCOMPARE(form->Table().RowStepType[1], 2);
        QCOMPARE(form->Table().RowStepType[2], 5);
        QCOMPARE(form->Table().RowStepType[3], 3);
        // Unused cells are greyed again from each loaded row's type.
        QCOMPARE(grid->BackColor(COL_FREQ, 3), kGrey);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void olderFilesAndFaultyFiles()
    {
        // An unquoted comment, a waveform by position and a run count beyond the box.
        const QString old = dir.filePath("old.tls");
        // The V Step row gives its waveform as the number 1, which loads as SQUARE, the name at
        // index 1. The run count of 1000 loads as 999, the box's limit.
        QVERIFY(WriteFileBytes(old, "Old list\r\n-1,\"120.0\",\"60.0\"\r\n0\r\n0\r\n5\r\n1000\r\n-1\r\n-1\r\n0\r\n0\r\n"
                                    "1\r\n1\r\n1\r\n\"V Step\",\"1.000\",\"100.00\",\"\",\"0\",\"1\",\"\"\r\n"
                                    "\"Empty\",\"\",\"\",\"\",\"\",\"-1\",\"\"\r\n"));
        Open();
        FileDialogSeam::answers().enqueue(old);
        ClickControl(form, "cmdLoad");
        QCOMPARE(Box("txtComment")->text(), QStringLiteral("Old list"));
        QCOMPARE(grid->Text(COL_WAVE, 1), QStringLiteral("SQUARE"));
        QVERIFY(Child<QRadioButton>(form, "optMode_1")->isChecked());
        QVERIFY(Child<QRadioButton>(form, "optTrigSource_0")->isChecked());
        QCOMPARE(Box("txtMode")->text(), QStringLiteral("999"));

        // Rows that stop before an Empty row: reported, and the table reset.
        const QString cut = dir.filePath("cut.tls");
        // Removing the Empty row leaves the list without its ending row.
        QVERIFY(WriteFileBytes(cut, FileBytes(old).replace("\"Empty\",\"\",\"\",\"\",\"\",\"-1\",\"\"\r\n", "")));
        FileDialogSeam::answers().enqueue(cut);
        ClickControl(form, "cmdLoad");
        // The fault is reported once, as a trapped error. The whole table is reset, yet the label
        // names the file that was tried.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().startsWith("Trapped error "));
        QVERIFY(MsgBoxSeam::lastPrompt().endsWith("\r\nList will be reset to empty screen."));
        QCOMPARE(grid->Text(COL_TYPE, 1), QStringLiteral("Empty"));
        QCOMPARE(Box("txtComment")->text(), QString());
        QCOMPARE(Child<QLabel>(form, "lblGrid")->text(), "T&ransient List: " + cut);
    }

    void defaultFileKeepsTheLastTable()
    {
        Open();
        // Opening reads the default file without asking for a file.
        QCOMPARE(FileDialogSeam::shown().size(), 0);
        // Entry 10 is Delay, step type 10.
        ChooseEntry(COL_TYPE, 1, 10);
        TypeIntoCell(*grid, COL_TIME, 1, "2");
        // The window writes the default file on close. QTRY_VERIFY waits until the window is
        // destroyed and form becomes null.
        form->close();
        QTRY_VERIFY(!form);
        // Kept in the user's data folder, not beside the program.
        const QString path = TransientListWindow::DefaultTransientFile();
        // The name comes from the program's name, tst_frmtrans, with the .dtl extension.
        QCOMPARE(path, UserDataFolder() + "/tst_frmtrans.dtl");
        // Fifteen lines: two header lines, eleven settings lines, the Delay row and the Empty row
        // that ends the list.
        QCOMPARE(FileLines(path).size(), 15);
        Open();
        QCOMPARE(grid->Text(COL_TYPE, 1), QStringLiteral("Delay"));
        QCOMPARE(grid->Text(COL_TIME, 1), QStringLiteral("2.000"));
        QCOMPARE(form->Table().RowStepType[1], 10);

        // An all-Empty table: the settings lines and one Empty row.
        MsgBoxSeam::answers().enqueue(vbYes);
        ClickControl(form, "cmdClear");
        form->close();
        QTRY_VERIFY(!form);
        // Fourteen lines: the same thirteen lines before the rows, and then only the Empty row.
        QCOMPARE(FileLines(path).size(), 14);
    }

    void singlePhaseTicksPhaseAOnly()
    {
        // A single-phase source with synchronised acquisition. The phase frame is disabled, only
        // chkPhase_0 is ticked, and the monitor box is disabled.
        UseSource(true, 0);
        gWaveAcquisition.Mode = 1;
        Open();
        QVERIFY(!Child<QWidget>(form, "fraPhase")->isEnabled());
        // QTRY waits, since the untick may come after the window has opened.
        QTRY_VERIFY(!Child<QCheckBox>(form, "chkPhase_1")->isChecked());
        QVERIFY(Child<QCheckBox>(form, "chkPhase_0")->isChecked());
        QVERIFY(!Child<QCheckBox>(form, "chkPhase_2")->isChecked());
        QVERIFY(!Child<QCheckBox>(form, "chkMonitor")->isEnabled());
    }

    void printsTheReport()
    {
        gManufacturer = QStringLiteral("Maker Ltd");
        gProgramTitle = QStringLiteral("Station");
        // A fixed clock keeps the printed time stable. It is reset after printing so later tests
        // read the real clock.
        ClockSeam::setFixed(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        Open();
        FillThreeEvents();
        TypeOver(Box("txtComment"), "Bench run 4");
        ClickControl(form, "optData_1");
        const QString pdf = dir.filePath("events.pdf");
        // The printed output goes to this PDF file through the file dialog seam.
        FileDialogSeam::printFiles().enqueue(pdf);
        ClickControl(form, "cmdPrint");
        ClockSeam::reset();
        QCOMPARE(GridPrintSeam::jobs().size(), 1);
        const GridPrintJob &job = GridPrintSeam::jobs()[0];
        QCOMPARE(job.jobName, QStringLiteral("Station Transient List Report"));
        QCOMPARE(job.abortMessage, QStringLiteral("Printing Transient List Report - Click Cancel to quit"));
        const GridPrintPage &page = job.pages.value(0);
        // Rows 0 to 4 are the header row, the three events and the Empty row. Columns 0 to 7 are
        // the number column and the seven row fields.
        QCOMPARE(page.rows, (QList<int>{0, 1, 2, 3, 4}));
        QCOMPARE(page.cols, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        // The first header line has the comment on the left, nothing in the middle and the page
        // number on the right.
        QCOMPARE(page.header.value(0), (PrintLine{"Bench run 4", "", "Page #1"}));
        QCOMPARE(page.header.value(1).left, QStringLiteral("Maker Ltd"));
        QCOMPARE(page.header.value(2).left, QStringLiteral("Data entry mode: Relative Vnom = 120.0, Fnom = 60.0"));
        QCOMPARE(page.footer.value(0).left, QStringLiteral("Transient List: <NEW>"));
        // The rendered PDF is read back so the header, footer and cell text are checked on the
        // page itself, not just in the job.
        const QStringList texts = PdfPageTexts(pdf);
        QVERIFY(!texts.isEmpty());
        for (const QString &expected : {QStringLiteral("Bench run 4"), QStringLiteral("Maker Ltd"),
                                        QStringLiteral("Data entry mode: Relative Vnom = 120.0, Fnom = 60.0"),
                                        QStringLiteral("Transient List: <NEW>"), QStringLiteral("V Srg/Sag"),
                                        QStringLiteral("Printed on: ")})
            QVERIFY2(texts[0].contains(expected), qPrintable(expected));
    }

    void sourceMenuShowsTheWindow()
    {
        // Opens the window the way the source menu does, under the key frmTrans. Storing the
        // widget in form lets cleanup delete it.
        QWidget *w = ShowMenuWindow({"frmTrans", WindowShow::Modeless, false, true}, nullptr);
        form = qobject_cast<TransientListWindow *>(w);
        QVERIFY(form);
        // The open-window registry returns the same widget under that key.
        QCOMPARE(FindOpenWindow("frmTrans"), w);
    }
};

// Builds the test application that runs every private slot of the class.
QTEST_MAIN(TestFrmTrans)
#include "tst_frmtrans.moc"
