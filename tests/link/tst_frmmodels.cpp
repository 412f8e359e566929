// Model dialog: what it shows for the present model and phase-C angle, what Close stores for
// each family and phase choice, and its refusal while a link is configured.
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "link/Globals.h"
#include "link/ModelConfigurationDialog.h"
#include "platform/MsgBox.h"

// Each slot builds its own dialog on the stack after init has reset the link globals and the
// message-box record, so no state carries over from one test to the next.
class TestFrmModels : public QObject {
    Q_OBJECT

    template <typename T>
    static T *child(QWidget *w, const QString &name)
    {
        // A misnamed control aborts the run with qFatal and prints the missing name, rather than
        // passing a null pointer to the QCOMPARE that follows.
        T *c = w->findChild<T *>(name);
        if (!c)
            qFatal("control %s missing", qPrintable(name));
        return c;
    }

private slots:
    void init()
    {
        // The close rows expect Close to succeed without setting gInterfaceType, so the interface
        // type this reset leaves must be one under which a model change is accepted.
        ResetLinkGlobals();
        // Clears the recorded boxes, so the checks for no box after Close and Cancel see only this
        // test's boxes.
        MsgBoxSeam::reset();
    }

    void loadShowsModelNamesAndSelection()
    {
        // The dialog reads gModelIndex and the phase-C angle when it is constructed, so both are
        // set first; angle 0 is why the first phase button, optController_0, is the checked one.
        gModelIndex = 14;
        gSourceLimits.PhaseCAngle = 0;
        ModelConfigurationDialog dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Model Configuration"));
        // Names come from the string table through the buttons' tags.
        QCOMPARE(child<QRadioButton>(&dlg, "optModel_0")->text(), QStringLiteral("3000Zq"));
        QCOMPARE(child<QRadioButton>(&dlg, "optModel_9")->text(), QStringLiteral("6000Zr"));
        QCOMPARE(child<QRadioButton>(&dlg, "optModel_16")->text(), QStringLiteral("JRT54"));
        QVERIFY(child<QRadioButton>(&dlg, "optModel_14")->isChecked());
        QVERIFY(child<QRadioButton>(&dlg, "optController_0")->isChecked());
        QCOMPARE(child<QPushButton>(&dlg, "cmdZrSereis")->text(), QStringLiteral("Zr Series"));
        QCOMPARE(child<QPushButton>(&dlg, "cmdOK")->text(), QStringLiteral("Cl&ose"));
    }

    // phaseCaption is the text optController_1 must show for the start angle: 180 gives "-2
    // Phase", while 120 and 0 give "-3 Phase".
    void close_data()
    {
        QTest::addColumn<int>("startAngle");
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("phaseButton");   // optController index clicked, -1 none
        QTest::addColumn<QString>("phaseCaption");
        QTest::addColumn<int>("expectedAngle");
        // Traced: from 120, model 9 with button 0 stores 0, but the same clicks on model 2 leave
        // 120; from 0, model 15 with button 1 stores 120; from 180, model 10 with no phase click
        // stores 120, and with button 0 stores 0.
        QTest::newRow("6000Zr single phase") << 120 << 9 << 0 << "-3 Phase" << 0;
        QTest::newRow("6000Zq single phase stays three") << 120 << 2 << 0 << "-3 Phase" << 120;
        QTest::newRow("JRT36 three phase") << 0 << 15 << 1 << "-3 Phase" << 120;
        QTest::newRow("split phase kept as multi") << 180 << 10 << -1 << "-2 Phase" << 120;
        QTest::newRow("split phase to single") << 180 << 10 << 0 << "-2 Phase" << 0;
    }
    void close()
    {
        QFETCH(int, startAngle);
        QFETCH(int, model);
        QFETCH(int, phaseButton);
        QFETCH(QString, phaseCaption);
        QFETCH(int, expectedAngle);
        gSourceLimits.PhaseCAngle = startAngle;
        // Every row's model differs from 1, so each click really changes the selection.
        gModelIndex = 1;
        ModelConfigurationDialog dlg;
        // Shown so the clicks reach visible buttons and the later isVisible check proves that
        // Close hid it.
        dlg.show();
        QCOMPARE(child<QRadioButton>(&dlg, "optController_1")->text(), phaseCaption);
        // optController_1 starts checked exactly when the starting angle is not 0.
        QCOMPARE(child<QRadioButton>(&dlg, "optController_1")->isChecked(), startAngle != 0);
        QTest::mouseClick(child<QRadioButton>(&dlg, QStringLiteral("optModel_%1").arg(model)),
                          Qt::LeftButton);
        if (phaseButton >= 0)
            QTest::mouseClick(
                child<QRadioButton>(&dlg, QStringLiteral("optController_%1").arg(phaseButton)),
                Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&dlg, "cmdOK"), Qt::LeftButton);
        // 1 is what Close reports as acceptance, and the clicked model is stored as the new index.
        QCOMPARE(gDialogResult, 1);
        QCOMPARE(gModelIndex, model);
        QCOMPARE(gSourceLimits.PhaseCAngle, expectedAngle);
        QVERIFY(!dlg.isVisible());
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void refusedWhileLinked_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("serial") << int(IF_SERIAL);
        QTest::newRow("GPIB") << int(IF_GPIB);
        QTest::newRow("LAN") << int(IF_LAN);
    }
    void refusedWhileLinked()
    {
        QFETCH(int, kind);
        // Covers each linked interface kind; model 3 and angle 120 differ from what the clicks
        // pick (model 9, single phase), so unchanged values prove nothing was stored.
        gInterfaceType = kind;
        gModelIndex = 3;
        gSourceLimits.PhaseCAngle = 120;
        // Preset to 1 so the 0 read afterwards shows that the refusal wrote it.
        gDialogResult = 1;
        ModelConfigurationDialog dlg;
        dlg.show();
        QTest::mouseClick(child<QRadioButton>(&dlg, "optModel_9"), Qt::LeftButton);
        QTest::mouseClick(child<QRadioButton>(&dlg, "optController_0"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(&dlg, "cmdOK"), Qt::LeftButton);
        QCOMPARE(gDialogResult, 0);
        QCOMPARE(gModelIndex, 3);
        QCOMPARE(gSourceLimits.PhaseCAngle, 120);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        const auto box = MsgBoxSeam::shown().first();
        QCOMPARE(box.prompt, QStringLiteral("You are not allowed to change models\r\n"
                                            "as actual unit is connected.\r\n"
                                            "Switch to simulation mode using\r\n"
                                            "Source, Interface menu to simulate\r\n"
                                            "other model numbers."));
        // Masked so the button and default bits in style cannot affect the comparison with
        // vbCritical.
        QCOMPARE(box.style & 0x70, int(vbCritical));
        QCOMPARE(box.title, gProgramTitle);
    }

    void cancelAndEscapeReportZero_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("escape");
        // Cancel is tried both in simulation and under GPIB, and Esc is checked to act like
        // Cancel.
        QTest::newRow("simulation, Cancel") << int(IF_SIMULATION) << false;
        QTest::newRow("GPIB, Cancel") << int(IF_GPIB) << false;
        QTest::newRow("simulation, Esc") << int(IF_SIMULATION) << true;
    }
    void cancelAndEscapeReportZero()
    {
        QFETCH(int, kind);
        QFETCH(bool, escape);
        gInterfaceType = kind;
        gModelIndex = 5;
        // Preset to 1 so the 0 afterwards is written by the dialog; the click on model 9 must not
        // reach gModelIndex.
        gDialogResult = 1;
        ModelConfigurationDialog dlg;
        dlg.show();
        QTest::mouseClick(child<QRadioButton>(&dlg, "optModel_9"), Qt::LeftButton);
        if (escape)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            QTest::mouseClick(child<QPushButton>(&dlg, "cmdCancel"), Qt::LeftButton);
        QCOMPARE(gDialogResult, 0);
        QCOMPARE(gModelIndex, 5);
        QVERIFY(!dlg.isVisible());
        // Even under GPIB the model click alone raises no refusal box; in the refusal test the box
        // appears only after Close.
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }
};

QTEST_MAIN(TestFrmModels)
#include "tst_frmmodels.moc"
