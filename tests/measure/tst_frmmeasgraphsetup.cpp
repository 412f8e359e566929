// The waveform graph settings dialog under both its names: what it shows of the stored
// settings, the maximum boxes' Enter, and what every way of closing stores.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QtTest>

#include "link/Globals.h"
#include "measure/WaveformGraphSettingsDialog.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"

class TestFrmMeasGraphSetup : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ResetLinkGlobals();
        ResetMeasureGlobals();
        MsgBoxSeam::reset();
    }

    void showsTheStoredSettings()
    {
        gWaveGraphSettings.Color = {4, 9, 12};
        gWaveGraphSettings.YScale = {0, 1, 0};
        gWaveGraphSettings.YMaximum = {1500.0f, 12.345f, 7.0f};
        frmMSGraphSetup dlg;
        dlg.show();
        QCOMPARE(dlg.objectName(), QStringLiteral("frmMSGraphSetup"));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Waveform Graph Settings"));
        QVERIFY(dlg.windowFlags() & Qt::Tool);
        auto *colour = Child<QComboBox>(&dlg, "cmbColor_0");
        QCOMPARE(colour->count(), 16);
        QCOMPARE(colour->itemText(7), QStringLiteral("Lt gray"));
        QCOMPARE(colour->currentIndex(), 4);
        QCOMPARE(Child<QComboBox>(&dlg, "cmbColor_1")->currentIndex(), 9);
        QVERIFY(Child<QRadioButton>(&dlg, "optScale_0")->isChecked());
        QVERIFY(!Child<QLineEdit>(&dlg, "txtScale_0")->isEnabled());
        QCOMPARE(Child<QLineEdit>(&dlg, "txtScale_0")->text(), QStringLiteral("1500.00"));
        // A stored scale other than 0 shows "Max =".
        QVERIFY(Child<QRadioButton>(&dlg, "optScale_3")->isChecked());
        QVERIFY(Child<QLineEdit>(&dlg, "txtScale_1")->isEnabled());
        QCOMPARE(Child<QLineEdit>(&dlg, "txtScale_1")->text(), QStringLiteral("12.35"));

        // Closed unchanged: maxima limited and rounded, a scale of 1 back as 2, entry 2 and the
        // other fields as they were, and no dialog result.
        gWaveGraphSettings.Grid = 3;
        gWaveGraphSettings.BufferSize = 5;
        gDialogResult = 7;
        dlg.close();
        QCOMPARE(gWaveGraphSettings.Color, (std::array<int, 3>{4, 9, 12}));
        QCOMPARE(gWaveGraphSettings.YScale, (std::array<int, 3>{0, 2, 0}));
        QCOMPARE(gWaveGraphSettings.YMaximum, (std::array<float, 3>{1000.0f, 12.35f, 7.0f}));
        QCOMPARE(gWaveGraphSettings.Grid, 3);
        QCOMPARE(gWaveGraphSettings.BufferSize, 5);
        QCOMPARE(gDialogResult, 7);
    }

    // What the user does to a maximum box, and what the dialog stores however it is closed.
    void storesWhatItShows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<QString>("shown");     // after the typing
        QTest::addColumn<float>("stored");
        QTest::addColumn<QString>("how");
        QTest::newRow("5000 and Enter") << "5000" << true << "1000.00" << 1000.0f << "close box";
        QTest::newRow("abc without Enter") << "abc" << false << "abc" << 0.01f << "Escape";
        QTest::newRow("0 and Enter") << "0" << true << "0.01" << 0.01f << "close box";
        QTest::newRow("120.456 without Enter") << "120.456" << false << "120.456" << 120.456f << "Escape";
    }
    void storesWhatItShows()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enter);
        QFETCH(QString, shown);
        QFETCH(float, stored);
        QFETCH(QString, how);
        WaveformGraphSettingsDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(Child<QRadioButton>(&dlg, "optScale_1"), Qt::LeftButton);
        auto *box = Child<QLineEdit>(&dlg, "txtScale_0");
        QVERIFY(box->isEnabled());
        TypeText(box, typed);
        if (enter)
            QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), shown);
        QVERIFY(dlg.isVisible());               // Enter closes nothing and opens no help
        LeaveDialog(dlg, how);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gWaveGraphSettings.YScale[0], 2);
        QCOMPARE(gWaveGraphSettings.YMaximum[0], stored);
    }

    // "Auto" disables the box but keeps its text; closing stores scale 0 with that value. A
    // colour chosen here is what the other name shows next.
    void autoAndColourReachTheOtherName()
    {
        gWaveGraphSettings.YScale = {2, 2, 2};
        {
            frmMSGraphSetup dlg;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            auto *box = Child<QLineEdit>(&dlg, "txtScale_1");
            TypeText(box, "50");
            QTest::mouseClick(Child<QRadioButton>(&dlg, "optScale_2"), Qt::LeftButton);
            QVERIFY(!box->isEnabled());
            QCOMPARE(box->text(), QStringLiteral("50"));
            auto *colour = Child<QComboBox>(&dlg, "cmbColor_1");
            colour->setFocus();
            QTest::keyClick(colour, Qt::Key_End);
            QCOMPARE(colour->currentIndex(), 15);
            dlg.close();
        }
        QCOMPARE(gWaveGraphSettings.YScale[1], 0);
        QCOMPARE(gWaveGraphSettings.YMaximum[1], 50.0f);
        QCOMPARE(gWaveGraphSettings.Color[1], 15);
        QCOMPARE(gWaveGraphSettings.YScale[2], 2);

        WaveformGraphSettingsDialog next;
        QCOMPARE(next.objectName(), QStringLiteral("frmMeasGraphSetup"));
        QCOMPARE(Child<QComboBox>(&next, "cmbColor_1")->currentText(), QStringLiteral("White"));
        QVERIFY(Child<QRadioButton>(&next, "optScale_2")->isChecked());
        QCOMPARE(Child<QLineEdit>(&next, "txtScale_1")->text(), QStringLiteral("50.00"));
    }

    // A colour number the palette does not have shows no entry and is stored back unchanged.
    void colourOutsideThePalette_data()
    {
        QTest::addColumn<int>("colour");
        QTest::newRow("16") << 16;
        QTest::newRow("-1") << -1;
    }
    void colourOutsideThePalette()
    {
        QFETCH(int, colour);
        gWaveGraphSettings.Color[0] = colour;
        WaveformGraphSettingsDialog dlg;
        dlg.show();
        QCOMPARE(Child<QComboBox>(&dlg, "cmbColor_0")->currentIndex(), -1);
        dlg.close();
        QCOMPARE(gWaveGraphSettings.Color[0], colour);
    }

    void helpShowsItsTopic()
    {
        HelpSeam::setHelpFolder(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
        WaveformGraphSettingsDialog dlg;
        dlg.show();
        QTest::mouseClick(Child<QPushButton>(&dlg, "cmdHelp"), Qt::LeftButton);
        QWidget *help = HelpSeam::helpWindow();
        QVERIFY(help);
        auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("txtHelp"));
        QVERIFY(browser && browser->source().toLocalFile().endsWith("/graph_setup.html"));
        OpenHtmlHelp(HH_CLOSE_ALL, 0);
    }
};

QTEST_MAIN(TestFrmMeasGraphSetup)
#include "tst_frmmeasgraphsetup.moc"
