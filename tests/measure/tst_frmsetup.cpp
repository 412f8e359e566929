// Harmonic graph settings dialog: what it shows of gHarmGraphSettings, the Enter limits of the
// maximum boxes, and the store on every way of closing.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "link/Globals.h"
#include "measure/HarmonicDisplaySetupDialog.h"
#include "platform/MsgBox.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"

// Each private slot below is a test that Qt Test runs in turn. The shared state is the global
// gHarmGraphSettings record, which the dialog reads when it is built and writes back when it
// closes.
class TestFrmSetup : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function. Resetting the link and measure globals and
    // the message-box seam means no test sees settings or recorded boxes left by an earlier one.
    void init()
    {
        ResetLinkGlobals();
        ResetMeasureGlobals();
        MsgBoxSeam::reset();
    }

    // Worked mapping from record to widgets: colour 15 shows "White" and 12 shows "Lt Red". Scale
    // 2 for graph 0 checks optScale_1 and opens its box, while scale 0 for graph 1 checks
    // optScale_2 and keeps its box closed. Grid 2 shows "Vertical". PrintMode 3 checks optGP_1 and
    // ticks the hidden chkBorder.
    void loadShowsTheRecord()
    {
        HarmGraphSettingsRec &hg = gHarmGraphSettings;
        hg.Color = {0, 15, 7, 12};
        hg.YScale = {2, 0};
        hg.YMaximum = {250, 80};
        hg.Grid = 2;
        hg.PrintMode = 3;
        HarmonicDisplaySetupDialog dlg;
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Harmonic Data Display Setup"));
        auto *colour1 = Child<QComboBox>(&dlg, "cmbColor_1");
        QCOMPARE(colour1->count(), 16);
        QCOMPARE(colour1->itemText(7), QStringLiteral("Lt gray"));
        QCOMPARE(colour1->currentText(), QStringLiteral("White"));
        QCOMPARE(Child<QComboBox>(&dlg, "cmbColor_3")->currentText(), QStringLiteral("Lt Red"));
        QCOMPARE(Child<QComboBox>(&dlg, "cmbGrid")->currentText(), QStringLiteral("Vertical"));
        QVERIFY(Child<QRadioButton>(&dlg, "optScale_1")->isChecked());
        QCOMPARE(Child<QLineEdit>(&dlg, "txtScale_0")->text(), QStringLiteral("250"));
        QVERIFY(Child<QLineEdit>(&dlg, "txtScale_0")->isEnabled());
        QVERIFY(Child<QRadioButton>(&dlg, "optScale_2")->isChecked());
        QCOMPARE(Child<QLineEdit>(&dlg, "txtScale_1")->text(), QStringLiteral("80"));
        QVERIFY(!Child<QLineEdit>(&dlg, "txtScale_1")->isEnabled());
        QVERIFY(Child<QRadioButton>(&dlg, "optGP_1")->isChecked());
        QVERIFY(Child<QCheckBox>(&dlg, "chkBorder")->isChecked());
        QVERIFY(!Child<QCheckBox>(&dlg, "chkBorder")->isVisible());

        // A maximum box is open exactly while its "Max =" is selected.
        QTest::mouseClick(Child<QRadioButton>(&dlg, "optScale_3"), Qt::LeftButton);
        QVERIFY(Child<QLineEdit>(&dlg, "txtScale_1")->isEnabled());
        QTest::mouseClick(Child<QRadioButton>(&dlg, "optScale_0"), Qt::LeftButton);
        QVERIFY(!Child<QLineEdit>(&dlg, "txtScale_0")->isEnabled());
    }

    // Enter limits the value to the range 0.01 to 1000 and shows it with two decimals. Text that
    // is not a number becomes 0.01, and 12.346 rounds up to 12.35.
    void enterLimitsTheMaximum_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("above 1000") << "1500" << "1000.00";
        QTest::newRow("zero") << "0" << "0.01";
        QTest::newRow("negative") << "-3" << "0.01";
        QTest::newRow("not a number") << "abc" << "0.01";
        QTest::newRow("two decimals") << "42.5" << "42.50";
        QTest::newRow("rounded") << "12.346" << "12.35";
    }
    // A stored scale of 2 for both graphs selects "Max =", so txtScale_1 is open to typing.
    void enterLimitsTheMaximum()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        gHarmGraphSettings.YScale = {2, 2};
        HarmonicDisplaySetupDialog dlg;
        dlg.show();
        auto *box = Child<QLineEdit>(&dlg, "txtScale_1");
        TypeText(box, typed);
        QCOMPARE(box->text(), typed);   // nothing is tested while typing
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), shown);
        QVERIFY(dlg.isVisible());        // Enter is swallowed, not a close
        // gDialogResult still being 0 shows that Enter set no dialog result.
        QCOMPARE(gDialogResult, 0);
    }

    // The stored maximum is an integer, and its limits differ from the ones Enter applies. 99.99
    // is cut to 99 rather than rounded. Values below 1, negative values and text all store 0.
    // Anything above 1000, including 70000, stores 1000.
    void closingStores_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("close box, 99.99") << "close box" << "99.99" << 99;
        QTest::newRow("Escape, 99.99") << "Escape" << "99.99" << 99;
        QTest::newRow("below 1") << "close box" << "0.5" << 0;
        QTest::newRow("not a number") << "close box" << "abc" << 0;
        QTest::newRow("negative") << "close box" << "-20" << 0;
        QTest::newRow("above 1000 without Enter") << "close box" << "5000" << 1000;
        QTest::newRow("past 16 bits without Enter") << "Escape" << "70000" << 1000;
    }
    // Both ways of leaving must store the same record with gDialogResult 1. End on cmbGrid picks
    // its last entry, stored as Grid 3. optGP_1 with the reset PrintMode gives 1. Graph 1 ends on
    // Auto, so its scale is stored as 0, yet the text typed under "Max =" is still stored as its
    // maximum.
    void closingStores()
    {
        QFETCH(QString, how);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        HarmonicDisplaySetupDialog dlg;
        dlg.show();
        // Auto stays selected for the relative graph: its box still counts.
        QTest::mouseClick(Child<QRadioButton>(&dlg, "optScale_1"), Qt::LeftButton);
        TypeText(Child<QLineEdit>(&dlg, "txtScale_0"), QStringLiteral("640"));
        QTest::mouseClick(Child<QRadioButton>(&dlg, "optScale_3"), Qt::LeftButton);
        TypeText(Child<QLineEdit>(&dlg, "txtScale_1"), typed);
        QTest::mouseClick(Child<QRadioButton>(&dlg, "optScale_2"), Qt::LeftButton);
        QTest::keyClick(Child<QComboBox>(&dlg, "cmbColor_0"), Qt::Key_Down);
        QTest::keyClick(Child<QComboBox>(&dlg, "cmbColor_3"), Qt::Key_Up);
        QTest::keyClick(Child<QComboBox>(&dlg, "cmbGrid"), Qt::Key_End);
        QTest::mouseClick(Child<QRadioButton>(&dlg, "optGP_1"), Qt::LeftButton);
        LeaveDialog(dlg, how);

        QVERIFY(!dlg.isVisible());
        QCOMPARE(gDialogResult, 1);
        const HarmGraphSettingsRec &hg = gHarmGraphSettings;
        QCOMPARE(hg.Color, (std::array<int, 4>{2, 2, 3, 3}));
        QCOMPARE(hg.YScale, (std::array<int, 2>{2, 0}));
        QCOMPARE(hg.YMaximum, (std::array<int, 2>{640, stored}));
        QCOMPARE(hg.Grid, 3);
        QCOMPARE(hg.PrintMode, 1);
    }

    // Bit 1 (border) goes back as it came, whichever printing choice is made.
    void printBorderBitKept_data()
    {
        // PrintMode bit 0 follows the printing choice (optGP_1 sets it, optGP_0 clears it), while
        // bit 1 is kept. So 2 with colour becomes 3, 3 in black and white becomes 2, 1 becomes 0,
        // and 0 becomes 1.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<int>("result");
        QTest::newRow("2, colour") << 2 << "optGP_1" << 3;
        QTest::newRow("3, black and white") << 3 << "optGP_0" << 2;
        QTest::newRow("1, black and white") << 1 << "optGP_0" << 0;
        QTest::newRow("0, colour") << 0 << "optGP_1" << 1;
    }
    // A plain close() with nothing else changed is enough to write PrintMode back.
    void printBorderBitKept()
    {
        QFETCH(int, stored);
        QFETCH(QString, choice);
        QFETCH(int, result);
        gHarmGraphSettings.PrintMode = stored;
        HarmonicDisplaySetupDialog dlg;
        dlg.show();
        QTest::mouseClick(Child<QRadioButton>(&dlg, choice), Qt::LeftButton);
        dlg.close();
        QCOMPARE(gHarmGraphSettings.PrintMode, result);
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs every slot of
// TestFrmSetup.
QTEST_MAIN(TestFrmSetup)
#include "tst_frmsetup.moc"
