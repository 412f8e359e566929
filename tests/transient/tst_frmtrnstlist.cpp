// The direct list editor as the engineer uses it: the grid and boxes for single-phase, split-phase,
// three-phase and DC sources, typing points, switching windows, the repeat and start-phase boxes,
// the trigger source, File New, .TRL files opened and saved through the menus, rows, printing
// to PDF and help.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "link/Globals.h"
#include "link/ModelDefaults.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Globals.h"
#include "platform/GridPrint.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "DirectListWindow.h"
#include "support/DialogTest.h"
#include "support/FileBytes.h"
#include "support/GridTest.h"
#include "support/MenuClick.h"
#include "support/PdfText.h"
#include "transient/Globals.h"
#include "transient/TransientControlWindow.h"

namespace {

// A source for the editor: model row, multi-phase, output mode, advanced option, phase-C angle.
struct Source {
    int model;
    int threePhase;
    int dcMode;
    bool advanced;
    int phaseC;
};
// kThreePhaseZr and kSplitPhase differ only in phaseC (120 against 180), so that angle alone tells
// the editor split-phase from three-phase on model 13. The two single-phase sources differ in
// dcMode and the advanced option.
const Source kThreePhaseZq{6, 1, 0, true, 120};
const Source kThreePhaseZr{13, 1, 0, true, 120};
const Source kSplitPhase{13, 1, 0, true, 180};
const Source kSinglePhaseDc{7, 0, 1, false, 0};
const Source kSinglePhaseAc{7, 0, 0, true, 0};

// Writes only globals that the editor reads when it opens or is next activated. A test must call
// it before Open, or before VisitAnotherWindow to change a window that is already open.
void UseSource(const Source &s)
{
    gModelIndex = s.model;
    gSteadyState.ThreePhase = s.threePhase;
    gSteadyState.DcMode = s.dcMode;
    gSteadyState.Frequency = 60;
    gOptions[OPT_ADV] = s.advanced ? 1 : 0;
    gSourceLimits.PhaseCAngle = s.phaseC;
    // HighRangeVolts is the ceiling of the voltage columns: every gridFollowsTheSource row expects
    // maximum 270 in column 4, and only the DC row also expects -270 as the minimum.
    gSourceLimits.HighRangeVolts = 270;
    gSourceLimits.LowRangeVolts = 135;
    gSourceLimits.MinFrequency = 45;
    gSourceLimits.MaxFrequency = 1000;
}

// Walks columns 1 to MaxCols and keeps those not hidden, so column 0 is never counted. Row 1 of
// gridFollowsTheSource expects {1, 4, 5, 13, 14} for single-phase DC.
QList<int> ShownColumns(const SpreadGrid &grid)
{
    QList<int> cols;
    for (int c = 1; c <= grid.MaxCols(); ++c)
        if (!grid.ColHidden(c))
            cols << c;
    return cols;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry a Source; the macro must sit outside any namespace.
Q_DECLARE_METATYPE(Source)

class TestFrmTrnstList : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // QPointer drops to null when the window is deleted. Tests that delete form and then call Open
    // again leave cleanup deleting null, which does nothing.
    QPointer<TransientControlWindow> form;
    // Owned by the window and looked up again by each Open; it dangles once form is deleted until
    // the next Open.
    SpreadGrid *grid = nullptr;

    // Set up globals such as the source, file name or clock first, because the window reads them
    // while it opens.
    void Open()
    {
        OpenDirectListEditor(form);
        grid = Child<SpreadGrid>(form, "grdTransList");
    }

    // Another window of the program takes the focus, then the editor takes it back.
    QLineEdit *Box(const char *name) { return Child<QLineEdit>(form, name); }
    // Boxes 1 to 3 carry the voltage labels, as firstFamilyBoxesCarryPhaseDigits shows. Box 0 is
    // the one DC mode hides.
    QCheckBox *Select(int i) { return Child<QCheckBox>(form, QStringLiteral("chkSelect_%1").arg(i)); }
    QRadioButton *Option(const QString &name) { return Child<QRadioButton>(form, name); }

    // Queues the path that the next file dialog returns, so it must be queued before the menu
    // entry that opens the dialog.
    void ChooseFile(const QString &path) { FileDialogSeam::answers().enqueue(path); }

private slots:
    // Globals and seams are reset before UseSource, since a reset after it would wipe the source.
    // Activating the message box and file dialog seams means prompts take queued answers instead
    // of blocking on a real dialog.
    void init()
    {
        ResetPlatformGlobals();
        ResetLinkGlobals();
        ResetTransientGlobals();
        MsgBoxSeam::reset();
        MsgBoxSeam::setActive(true);
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
        GridPrintSeam::reset();
        UseSource(kThreePhaseZr);
    }

    // startPhaseBox sets a German default locale for its comma row. Restoring C here keeps it from
    // changing how later tests parse and show numbers.
    void cleanup()
    {
        delete form;
        QLocale::setDefault(QLocale::c());
    }

    // Checks the window as it comes up with the default kThreePhaseZr source and no lists typed.
    void designState()
    {
        Open();
        QCOMPARE(form->windowTitle(), QStringLiteral("Transient Control"));
        QVERIFY(Option("optTrigSource_0")->isChecked());
        QVERIFY(Option("optAuto")->isChecked());
        QVERIFY(!Child<QGroupBox>(form, "fraStep")->isEnabled());
        QVERIFY(Child<QCheckBox>(form, "chkRetrigger")->isChecked());
        QCOMPARE(Box("txtRepeat")->text(), QStringLiteral("1"));
        QCOMPARE(Box("txtPhaseAngle")->text(), QStringLiteral("0.0"));
        QVERIFY(Option("optPhaseAngle_0")->isChecked());
        QVERIFY(!Select(0)->isChecked());
        QVERIFY(Select(1)->isChecked() && Select(2)->isChecked() && Select(3)->isChecked());
        QVERIFY(!Child<QWidget>(form, "cmdStop")->isEnabled());
        QCOMPARE(Child<QStatusBar>(form, "StatusBar1")->currentMessage(), QStringLiteral("Ready..."));
        // QTRY_COMPARE polls, so the output label may be filled in after Open returns.
        QTRY_COMPARE(Child<QLabel>(form, "lblOutput")->text(), QStringLiteral("Output OFF"));
        // Menu captions come from the string table.
        QCOMPARE(form->findChild<QAction *>("mnuTRead")->text(), QStringLiteral("Read Source &List"));
        QCOMPARE(form->findChild<QAction *>("mnuFAs")->text(), QStringLiteral("Save &As..."));
        QVERIFY(!form->findChild<QAction *>("mnuTStop")->isEnabled());
        // The grid is 14 columns by 100 rows regardless of source; the source only hides columns.
        QCOMPARE(grid->MaxCols(), 14);
        QCOMPARE(grid->MaxRows(), 100);
    }

    void gridFollowsTheSource_data()
    {
        QTest::addColumn<Source>("source");
        QTest::addColumn<QList<int>>("columns");
        QTest::addColumn<QString>("voltHeaders");    // columns 4, 7, 10
        // Four digits for chkSelect_0..3 visibility, then fraPhaseAngle. "0100 0" means DC shows
        // only box 1 and hides the start-phase frame.
        QTest::addColumn<QString>("boxes");          // chkSelect 0..3 shown, then fraPhaseAngle
        // Worked number for DC: 10605 / (100 * 5) = 21.21 twips per column. n matches the
        // shown-column count in the first three rows but is 8 for the fourteen-column first-family
        // row.
        QTest::addColumn<int>("n");                  // column width = grid width / (100 n)
        QTest::addColumn<double>("minVolts");
        QTest::newRow("single-phase DC, no advanced option")
            << kSinglePhaseDc << QList<int>{1, 4, 5, 13, 14} << "Volt(A) Volt(B) Volt(C)"
            << "0100 0" << 5 << -270.0;
        QTest::newRow("single-phase AC, advanced") << kSinglePhaseAc << QList<int>{1, 2, 3, 4, 5, 6, 13, 14}
                                                   << "Volt(A) Volt(B) Volt(C)" << "1100 1" << 8 << 0.0;
        QTest::newRow("split-phase") << kSplitPhase << QList<int>{1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14}
                                     << "Volt(A) Volt(B) Volt(C)" << "1101 1" << 11 << 0.0;
        QTest::newRow("first-family three-phase")
            << kThreePhaseZq << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}
            << "Volt(Ph1) Volt(Ph2) Volt(Ph3)" << "1111 1" << 8 << 0.0;
    }

    void gridFollowsTheSource()
    {
        QFETCH(Source, source);
        QFETCH(QList<int>, columns);
        QFETCH(QString, voltHeaders);
        QFETCH(QString, boxes);
        QFETCH(int, n);
        QFETCH(double, minVolts);
        UseSource(source);
        Open();
        QCOMPARE(ShownColumns(*grid), columns);
        // Row 0 holds the headers. Columns 4, 7 and 10 are the three voltage columns, named Ph1 to
        // Ph3 for the first family and A to C otherwise.
        QCOMPARE(QStringList({grid->Text(4, 0), grid->Text(7, 0), grid->Text(10, 0)}).join(u' '), voltHeaders);
        QString shown;
        for (int i = 0; i < 4; ++i)
            shown += Select(i)->isVisible() ? u'1' : u'0';
        shown += Child<QGroupBox>(form, "fraPhaseAngle")->isVisible() ? QStringLiteral(" 1") : QStringLiteral(" 0");
        QCOMPARE(shown, boxes);
        // A box hidden for a missing phase is unticked too.
        QCOMPARE(Select(2)->isChecked(), Select(2)->isVisible());
        // 10605 twips is the grid width at the window's opening size; resizeWidensTheGrid covers
        // other widths.
        QCOMPARE(form->GridWidthTwips(), 10605.0);
        // Compared with a tolerance because the width is a floating-point quotient.
        QVERIFY(qAbs(grid->ColWidth(1) - 10605.0 / (100 * n)) < 1e-9);
        QCOMPARE(grid->Format(4, 1).minimum, minVolts);
        QCOMPARE(grid->Format(4, 1).maximum, 270.0);
        // Three decimals in column 1 is why typed "2" shows as "2.000" elsewhere. Column 14 has
        // maximum 1, and saveAsAndOpenAgain types "1" there.
        QCOMPARE(grid->Format(1, 1).decimals, 3);
        QCOMPARE(grid->Format(13, 1).kind, CellKind::Integer);
        QCOMPARE(grid->Format(14, 1).maximum, 1.0);
    }

    void firstFamilyBoxesCarryPhaseDigits()
    {
        UseSource(kThreePhaseZq);
        Open();
        QCOMPARE(Select(1)->text(), QStringLiteral("Volt 1 Select"));
        QCOMPARE(Select(3)->text(), QStringLiteral("Volt 3 Select"));
        // Deleting the window lets the next Open build a new window that reads the changed source.
        delete form;
        UseSource(kThreePhaseZr);
        Open();
        QCOMPARE(Select(2)->text(), QStringLiteral("Volt B Select"));
    }

    // A list is the unbroken run of cells from row 1; a shape cell "0.00" reads as SINUSOID.
    void typedPointsBecomeLists()
    {
        Open();
        // Row 4 is left empty, which ends list 1 after row 3 even though row 5 holds a value.
        for (int r : {1, 2, 3, 5})
            TypeIntoCell(*grid, 1, r, QString::number(r) + ".5");
        // Column 6 takes shape names; a cell of "0.00" is read back as SINUSOID.
        TypeIntoCell(*grid, 6, 1, QStringLiteral("0.00"));
        TypeIntoCell(*grid, 6, 2, QStringLiteral("SQUARE"));
        // SetValue bypasses typing and fills all 100 rows with r % 7, which includes zeros. List
        // 13 still counts 100 points, so a zero value does not end a list and only an empty cell
        // does.
        for (int r = 1; r <= 100; ++r)
            grid->SetValue(13, r, r % 7);
        // Lists are read from the grid on activation, so nothing reaches gDirectLists until the
        // window loses and regains focus.
        VisitAnotherWindow(form);
        QCOMPARE(ListPointCount(gDirectLists, 1), 3);
        // Index r holds grid row r. Index 0 is no grid row: editsSurviveActivation stores 2 there
        // beside two points.
        QCOMPARE(gDirectLists[1][3].toText(), QStringLiteral("3.5"));
        QCOMPARE(ListPointCount(gDirectLists, 6), 2);
        QCOMPARE(gDirectLists[6][1].toText(), QStringLiteral("SINUSOID"));
        QCOMPARE(ListPointCount(gDirectLists, 13), 100);
        // Each point is written with four decimals and joined by commas: 1.5, 2.5 and 3.5 become
        // "1.5000,2.5000,3.5000".
        QCOMPARE(BuildListCommand(1, gDirectLists), QStringLiteral("list:dwell 1.5000,2.5000,3.5000"));
        // Row 5 is no point, but the grid keeps it.
        QCOMPARE(grid->Text(1, 5), QStringLiteral("5.500"));
    }

    // Edits of points the table already held survive a visit to another window.
    void editsSurviveActivation()
    {
        // Seeds list 1 before opening, with 2 in index 0 and points in indexes 1 and 2, which the
        // grid shows in rows 1 and 2.
        gDirectLists[1][0] = ListValue::Num(2);
        gDirectLists[1][1] = ListValue::Num(5);
        gDirectLists[1][2] = ListValue::Num(6);
        Open();
        QCOMPARE(grid->Text(1, 1), QStringLiteral("5.000"));
        TypeIntoCell(*grid, 1, 1, QStringLiteral("7"));
        VisitAnotherWindow(form);
        // Activation must read the grid into the table before refilling the grid from it; the
        // other order would bring back 5.000.
        QCOMPARE(grid->Text(1, 1), QStringLiteral("7.000"));
        QCOMPARE(grid->Text(1, 2), QStringLiteral("6.000"));
    }

    // Switching to DC hides the frequency columns but keeps their cells, which are still read.
    void dcModeHidesFrequencyButKeepsIt()
    {
        Open();
        // Column 2 shows two decimals, so "50" becomes "50.00".
        TypeIntoCell(*grid, 2, 1, QStringLiteral("50"));
        Select(0)->setChecked(true);
        // Changing the global alone does nothing until the next activation applies it.
        gSteadyState.DcMode = 1;
        VisitAnotherWindow(form);
        QVERIFY(grid->ColHidden(2));
        QVERIFY(!Select(0)->isVisible());
        // A box hidden by DC keeps its tick, unlike box 2 hidden for a missing phase, which is
        // unticked.
        QVERIFY(Select(0)->isChecked());
        QCOMPARE(grid->Text(2, 1), QStringLiteral("50.00"));
        // The second visit reads the grid again; the hidden column 2 still yields one point.
        VisitAnotherWindow(form);
        QCOMPARE(ListPointCount(gDirectLists, 2), 1);
    }

    void listsLiveOnAfterClosing()
    {
        Open();
        // A typed 0 is a point and not an empty cell, so it comes back as "0.0" in the one-decimal
        // volt column.
        TypeIntoCell(*grid, 4, 1, QStringLiteral("115"));
        TypeIntoCell(*grid, 4, 2, QStringLiteral("0"));
        VisitAnotherWindow(form);
        form->close();
        // The lists live in gDirectLists, so they outlive the window and refill the grid of the
        // next one.
        delete form;
        Open();
        QCOMPARE(grid->Text(4, 1), QStringLiteral("115.0"));
        QCOMPARE(grid->Text(4, 2), QStringLiteral("0.0"));
    }

    void repeatBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The box keeps 1 to 99999: 0 and text that is not a number show 1, and 250000 and 1e12
        // show 99999. 12.6 rounds to 13, and the halfway 12.5 goes to the even 12.
        QTest::newRow("0") << "0" << "1";
        QTest::newRow("250000") << "250000" << "99999";
        QTest::newRow("12.6") << "12.6" << "13";
        QTest::newRow("12.5 to even") << "12.5" << "12";
        QTest::newRow("beyond 32 bits") << "1e12" << "99999";
        QTest::newRow("not a number") << "abc" << "1";
    }

    void repeatBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Open();
        TypeText(Box("txtRepeat"), typed);
        // Return commits the typed text; until then the box shows it unchecked.
        QTest::keyClick(Box("txtRepeat"), Qt::Key_Return);
        QCOMPARE(Box("txtRepeat")->text(), shown);
    }

    void startPhaseBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("comma");
        // The start phase is kept within -360 to 360 with one decimal, and text that is not a
        // number shows 0.0. In the comma locale 45,25 shows as 45,3, so here the halfway case
        // rounds up, unlike 12.5 in the repeat box.
        QTest::newRow("400") << "400" << "360.0" << false;
        QTest::newRow("-720") << "-720" << "-360.0" << false;
        QTest::newRow("abc") << "abc" << "0.0" << false;
        QTest::newRow("comma locale") << "45,25" << "45,3" << true;
    }

    void startPhaseBox()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, comma);
        if (comma)
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Open();
        TypeText(Box("txtPhaseAngle"), typed);
        // Leaving the box checks it as Enter does.
        Box("txtRepeat")->setFocus();
        // QTRY_COMPARE waits for the focus change to be handled before the check takes effect.
        QTRY_COMPARE(Box("txtPhaseAngle")->text(), shown);
    }

    void triggerSourceRule()
    {
        Open();
        // Any source other than 0 enables the step frame. Moving from 1 to 2 keeps Once, and only
        // source 0 forces Auto back and disables the frame.
        ClickControl(form, "optTrigSource_1");
        QVERIFY(Child<QGroupBox>(form, "fraStep")->isEnabled());
        ClickControl(form, "optOnce");
        QVERIFY(Option("optOnce")->isChecked());
        ClickControl(form, "optTrigSource_2");
        QVERIFY(Option("optOnce")->isChecked());
        ClickControl(form, "optTrigSource_0");
        QVERIFY(Option("optAuto")->isChecked());
        QVERIFY(!Child<QGroupBox>(form, "fraStep")->isEnabled());
    }

    void fileNew_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No changes nothing") << int(vbNo);
        QTest::newRow("Yes clears the lists") << int(vbYes);
    }

    void fileNew()
    {
        QFETCH(int, answer);
        gDirectListFileName = dir.filePath("kept.trl");
        Open();
        TypeIntoCell(*grid, 1, 1, QStringLiteral("2"));
        TypeText(Box("txtComment"), QStringLiteral("note"));
        // Queued before the click; the prompt takes the next queued answer.
        MsgBoxSeam::answers().enqueue(answer);
        ClickWindowMenuEntry(form, "mnuFNew");
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("This operation will erase all transient\r\n"
                                                         "information shown in this window!\r\n"
                                                         "Are you sure you want to continue ?"));
        // vbDefaultButton2 makes No the default, so Enter on the prompt keeps the lists.
        QCOMPARE(MsgBoxSeam::shown().last().style, vbYesNo | vbQuestion | vbDefaultButton2);
        QCOMPARE(grid->Text(1, 1), answer == vbYes ? QString() : QStringLiteral("2.000"));
        if (answer == vbYes)
            QVERIFY(gDirectLists[1][0] == ListValue::Num(0) && gDirectLists[7][55] == ListValue::Num(0));
        // Either answer leaves the comment and the current file name alone.
        QCOMPARE(Box("txtComment")->text(), QStringLiteral("note"));
        QCOMPARE(gDirectListFileName, dir.filePath("kept.trl"));
    }

    void openChecksTheName_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("opened");     // empty: refused
        // A name without an extension gets .trl, and the check ignores case. A dot in a folder
        // name is not taken as the extension, so my.lists/test opens my.lists/test.trl.
        QTest::newRow("no extension: .trl added") << "test" << "test.trl";
        QTest::newRow("upper case") << "TEST.TRL" << "TEST.TRL";
        QTest::newRow("other extension") << "test.txt" << "";
        QTest::newRow("point only in the folder") << "my.lists/test" << "my.lists/test.trl";
    }

    void openChecksTheName()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, opened);
        QVERIFY(QDir(dir.path()).mkpath("my.lists"));
        // The layout follows this body and saveAsAndOpenAgain. It starts with the quoted comment,
        // then the repeat count, the four select ticks and two more fields. Next come the start
        // phase, the trigger source, two more lines and fourteen per-column point counts, then one
        // row of fourteen fields per grid row.
        const QByteArray body = "\"From file\"\r\n7,1,0,0,0,0,-1\r\n45\r\n5\r\n-1\r\n0\r\n"
                                "2,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n\"0.5\",,,,,,,,,,,,,\r\n\"1.25\",,,,,,,,,,,,,\r\n";
        QByteArray file = body;
        // Pads rows 3 to 100 so the file holds a line for every grid row.
        for (int p = 3; p <= 100; ++p)
            file += ",,,,,,,,,,,,,\r\n";
        // The same bytes go under each name so every data row finds its file on disk.
        for (const char *name : {"test.trl", "TEST.TRL", "test.txt", "my.lists/test.trl"})
            QVERIFY(WriteFileBytes(dir.filePath(name), file));
        Open();
        // Trigger 1 with Once is set first so that loading trigger source 5 visibly falls back to
        // Immediate and Auto.
        ClickControl(form, "optTrigSource_1");
        ClickControl(form, "optOnce");
        ChooseFile(dir.filePath(chosen));
        ClickWindowMenuEntry(form, "mnuFOpen");
        QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Open Transient List File..."));
        QCOMPARE(FileDialogSeam::shown().last().filter,
                 QStringLiteral("Transient List File (*.TRL)|*.TRL|All Files (*.*)|*.*"));
        // A refused name shows an information prompt, sets no file name and leaves the grid empty.
        if (opened.isEmpty()) {
            QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("File type selected is not a valid for this test mode.\r\n"
                                                            "EN 61000-4 file type must be .trl."));
            QCOMPARE(MsgBoxSeam::shown().last().style, vbInformation);
            QVERIFY(gDirectListFileName.isEmpty());
            QCOMPARE(grid->Text(1, 1), QString());
            return;
        }
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QCOMPARE(gDirectListFileName, dir.filePath(opened));
        QCOMPARE(Box("txtComment")->text(), QStringLiteral("From file"));
        QCOMPARE(Box("txtRepeat")->text(), QStringLiteral("7"));
        QVERIFY(Select(0)->isChecked() && !Select(1)->isChecked());
        QVERIFY(Option("optPhaseAngle_1")->isChecked());
        QCOMPARE(Box("txtPhaseAngle")->text(), QStringLiteral("45.0"));
        // Trigger source 5 is no option: Immediate, which brings Auto back.
        QVERIFY(Option("optTrigSource_0")->isChecked());
        QVERIFY(Option("optAuto")->isChecked());
        QVERIFY(!Child<QGroupBox>(form, "fraStep")->isEnabled());
        QCOMPARE(grid->Text(1, 1), QStringLiteral("0.500"));
        QCOMPARE(grid->Text(1, 2), QStringLiteral("1.250"));
    }

    // What the window shows goes into the file and comes back the same, comma in the comment.
    void saveAsAndOpenAgain()
    {
        Open();
        // The comma in the comment must survive the file, so the comment is written inside quotes.
        TypeText(Box("txtComment"), QStringLiteral("Sag, 50 %"));
        TypeText(Box("txtRepeat"), QStringLiteral("4"));
        ClickControl(form, "optPhaseAngle_1");
        TypeText(Box("txtPhaseAngle"), QStringLiteral("45"));
        QTest::keyClick(Box("txtPhaseAngle"), Qt::Key_Return);
        // Clicking toggles the boxes: box 0 goes from unticked to ticked and box 2 from ticked to
        // unticked, giving ticks 1,1,0,1.
        ClickControl(form, "chkSelect_0");
        ClickControl(form, "chkSelect_2");
        ClickControl(form, "optTrigSource_2");
        ClickControl(form, "optOnce");
        TypeIntoCell(*grid, 1, 1, QStringLiteral("0.1"));
        TypeIntoCell(*grid, 1, 2, QStringLiteral("2"));
        TypeIntoCell(*grid, 7, 1, QStringLiteral("120"));
        TypeIntoCell(*grid, 9, 1, QStringLiteral("SQUARE"));
        TypeIntoCell(*grid, 14, 1, QStringLiteral("1"));
        // No extension is given, so the file is saved as saved.trl.
        ChooseFile(dir.filePath("saved"));
        ClickWindowMenuEntry(form, "mnuFAs");
        QCOMPARE(FileDialogSeam::shown().last().title, QStringLiteral("Save Transient List As ..."));
        const QString path = dir.filePath("saved.trl");
        QCOMPARE(gDirectListFileName, path);
        // Splitting on '\n' leaves each CRLF line ending in '\r', which the expected lines
        // include.
        const QList<QByteArray> lines = FileBytes(path).split('\n');
        QCOMPARE(lines.value(0), "\"Sag, 50 %\"\r");
        // Repeat 4, then ticks 1,1,0,1 for boxes 0 to 3.
        QCOMPARE(lines.value(1), "4,1,1,0,1,0,-1\r");
        QCOMPARE(lines.value(2), "45\r");
        // Trigger source 2 is stored as its index.
        QCOMPARE(lines.value(3), "2\r");
        // Point counts per column: 2 in column 1 and 1 each in columns 7, 9 and 14.
        QCOMPARE(lines.value(6), "2,0,0,0,0,0,1,0,1,0,0,0,0,1\r");

        delete form;
        // Clearing the globals makes everything the reopened window shows come from the file.
        ResetTransientGlobals();
        Open();
        ChooseFile(path);
        ClickWindowMenuEntry(form, "mnuFOpen");
        QCOMPARE(Box("txtComment")->text(), QStringLiteral("Sag, 50 %"));
        QCOMPARE(Box("txtRepeat")->text(), QStringLiteral("4"));
        QVERIFY(Select(0)->isChecked() && Select(1)->isChecked() && !Select(2)->isChecked());
        QVERIFY(Option("optPhaseAngle_1")->isChecked());
        QVERIFY(Option("optTrigSource_2")->isChecked() && Option("optOnce")->isChecked());
        QCOMPARE(grid->Text(1, 2), QStringLiteral("2.000"));
        QCOMPARE(grid->Text(7, 1), QStringLiteral("120.0"));
        QCOMPARE(grid->Text(9, 1), QStringLiteral("SQUARE"));
        QCOMPARE(grid->Text(14, 1), QStringLiteral("1"));
        QCOMPARE(ListPointCount(gDirectLists, 1), 2);
    }

    void saveAsOverAnExistingFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No keeps it") << int(vbNo);
        QTest::newRow("Yes replaces it") << int(vbYes);
    }

    void saveAsOverAnExistingFile()
    {
        QFETCH(int, answer);
        const QString path = dir.filePath("exists.trl");
        // Any existing file triggers the prompt; "old" is not a list file.
        QVERIFY(WriteFileBytes(path, "old"));
        Open();
        ChooseFile(path);
        MsgBoxSeam::answers().enqueue(answer);
        ClickWindowMenuEntry(form, "mnuFAs");
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("File specified already exists.\r\nDo you want to overwrite this file?"));
        QCOMPARE(FileBytes(path) == "old", answer == vbNo);
        // No leaves no current file, so the name stays empty.
        QCOMPARE(gDirectListFileName.isEmpty(), answer == vbNo);
    }

    // Save writes the current file without asking; a repeat count the file cannot hold leaves
    // the file as it was.
    void saveKeepsTheFileWhenItFails()
    {
        Open();
        ChooseFile(dir.filePath("cur.trl"));
        // The first Save goes through the dialog; the later ones reuse cur.trl, which is why only
        // one dialog is shown.
        ClickWindowMenuEntry(form, "mnuFSave");     // no current file yet: Save As
        const QByteArray first = FileBytes(dir.filePath("cur.trl"));
        // The empty comment is written as "" and the default repeat count as 1.
        QVERIFY(first.startsWith("\"\"\r\n1,"));
        // 40000 is within the box's 99999 but too large for the file, so Save traps an overflow
        // and leaves the bytes on disk unchanged.
        TypeText(Box("txtRepeat"), QStringLiteral("40000"));
        QTest::keyClick(Box("txtRepeat"), Qt::Key_Return);
        ClickWindowMenuEntry(form, "mnuFSave");
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Trapped error Overflow"));
        QCOMPARE(MsgBoxSeam::shown().last().style, vbExclamation);
        QCOMPARE(FileBytes(dir.filePath("cur.trl")), first);
        // No Return is pressed, yet the saved count is 300.
        TypeText(Box("txtRepeat"), QStringLiteral("300"));
        ClickWindowMenuEntry(form, "mnuFSave");
        QVERIFY(FileBytes(dir.filePath("cur.trl")).startsWith("\"\"\r\n300,"));
        QCOMPARE(FileDialogSeam::shown().size(), 1);
    }

    void insertAndDeleteRows()
    {
        Open();
        for (int r = 1; r <= 3; ++r)
            TypeIntoCell(*grid, 1, r, QString::number(r));
        grid->SetActiveCell(1, 2);
        // Insert puts a blank row at the active row and shifts the rows below it down. The grid
        // stays at 100 rows and the active row stays 2.
        ClickWindowMenuEntry(form, "mnuEInsert");
        QCOMPARE(grid->Text(1, 2), QString());
        QCOMPARE(grid->Text(1, 3), QStringLiteral("2.000"));
        QCOMPARE(grid->MaxRows(), 100);
        QCOMPARE(grid->ActiveRow(), 2);
        ClickWindowMenuEntry(form, "mnuEDelete");
        QCOMPARE(grid->Text(1, 2), QStringLiteral("2.000"));
        grid->SetActiveCell(1, 1);
        // Deleting row 1 moves rows 2 and 3 up.
        ClickWindowMenuEntry(form, "mnuEDelete");
        QCOMPARE(grid->Text(1, 1), QStringLiteral("2.000"));
        QCOMPARE(grid->Text(1, 2), QStringLiteral("3.000"));
        QCOMPARE(grid->MaxRows(), 100);
    }

    void printsToPdf()
    {
        gManufacturer = QStringLiteral("Maker Ltd");
        gProgramTitle = QStringLiteral("Station");
        gDirectListFileName = dir.filePath("lists.trl");
        // A fixed clock makes the printed time repeatable; it is reset once the print has run.
        ClockSeam::setFixed(QDateTime(QDate(2026, 3, 9), QTime(10, 0)));
        Open();
        TypeIntoCell(*grid, 1, 1, QStringLiteral("0.25"));
        TypeIntoCell(*grid, 4, 1, QStringLiteral("115"));
        const QString pdf = dir.filePath("lists.pdf");
        // Print targets come from a queue separate from the open and save answers.
        FileDialogSeam::printFiles().enqueue(pdf);
        ClickWindowMenuEntry(form, "mnuFPrint");
        ClockSeam::reset();
        QCOMPARE(GridPrintSeam::jobs().size(), 1);
        const GridPrintJob &job = GridPrintSeam::jobs()[0];
        QCOMPARE(job.jobName, QStringLiteral("Station Transient List Control"));
        QCOMPARE(job.abortMessage, QStringLiteral("Printing Transient List Report - Click Cancel to quit"));
        const GridPrintPage &page = job.pages.value(0);
        // A header line is left, centre and right text: empty, title and page number.
        QCOMPARE(page.header.value(0), (PrintLine{"", "Transient List Data", "Page #1"}));
        // Only row 1 holds data, and it is the last row printed.
        QCOMPARE(page.rows.last(), 1);
        const QStringList texts = PdfPageTexts(pdf);
        QVERIFY(!texts.isEmpty());
        for (const QString &expected : {QStringLiteral("Transient List Data"), QStringLiteral("Page #1"),
                                        QStringLiteral("Maker Ltd"), "List file = " + gDirectListFileName,
                                        QStringLiteral("Printed on: "), QStringLiteral("115.0")})
            QVERIFY2(texts[0].contains(expected), qPrintable(expected));
    }

    void helpOpensItsTopic()
    {
        // Help pages are read from the source tree's help folder.
        HelpSeam::setHelpFolder(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
        Open();
        ClickWindowMenuEntry(form, "mnuHelp");
        QWidget *help = HelpSeam::helpWindow();
        QVERIFY(help);
        auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("txtHelp"));
        QVERIFY(browser && browser->source().toLocalFile().endsWith("/frmTrnstList.html"));
        // Closes every help window so none outlives the test.
        OpenHtmlHelp(HH_CLOSE_ALL, 0);
    }

    // Wider: the grid takes the width less the margin; the columns follow at the next activation.
    void resizeWidensTheGrid()
    {
        Open();
        form->resize(1000, form->height());
        QCoreApplication::processEvents();
        // 15 twips per pixel less a 270-twip margin: 1000 * 15 - 270 = 14730 twips.
        QCOMPARE(form->GridWidthTwips(), 1000.0 * 15 - 270);
        // Integer division gives 14730 / 15 = 982 pixels.
        QCOMPARE(grid->width(), (1000 * 15 - 270) / 15);
        VisitAnotherWindow(form);
        // Columns keep their old width until activation. Then each is 14730 / 800 = 18.4125 twips,
        // the n = 8 rule with the default three-phase source.
        QVERIFY(qAbs(grid->ColWidth(1) - (1000.0 * 15 - 270) / 800) < 1e-9);
    }
};


// Runs every private slot with init before and cleanup after each test and each data row.
QTEST_MAIN(TestFrmTrnstList)
#include "tst_frmtrnstlist.moc"
