// The main window's toolbars and status bar: the button order the panel relies on, the tool
// tips, the five status panels, the link text and simulation label, the logo of each edition.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QComboBox>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "link/Globals.h"
#include "link/StatusPanel.h"
#include "platform/MsgBox.h"
#include "shell/MenuWindows.h"
#include "link/ModelDefaults.h"
#include "shell/MainWindow.h"
#include "support/ProgramWindows.h"
#include "support/WhenModal.h"

// Each test gets a new MainWindow, built with its toolbar and status bar after the link globals
// and the message-box record are reset; cleanup deletes it and every program window that was
// opened.
class TestToolbarStatusbar : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ResetLinkGlobals();
        MsgBoxSeam::reset();
        form = new MainWindow;
        form->BuildToolbar();
        form->BuildStatusBar();
    }
    void cleanup()
    {
        delete form;
        form = nullptr;
        // Windows opened by toolbar buttons are deleted here, so FindOpenWindow starts from
        // nothing in the next test.
        DeleteProgramWindows();
    }

    void toolbarButtonsInTheirPositions()
    {
        // An empty entry marks a separator; the list has 29 entries and starts with a separator.
        const QStringList expected = {
            "", "tb-filenew", "tb-fileopen", "tb-filesave", "", "tb-transients", "tb-sequencer",
            "tb-power_on", "tb-configuration", "tb-interface", "tb-busmonitor", "", "tb-harmwave",
            "tb-arbwave", "", "tb-measurements", "tb-harmonics", "tb-trace", "", "tb-do160",
            "tb-ms704", "tb-mil704", "tb-Abd010018", "tb-A350", "tb-AMD24", "tb-b787", "",
            "tb-iec411", "tb-help"};
        QCOMPARE(form->Toolbar1->actions().size(), expected.size());
        // ToolbarButton counts from 1, so position pos maps to expected[pos - 1]; positions 0 and
        // 30 lie outside the range and give nullptr.
        for (int pos = 1; pos <= expected.size(); ++pos) {
            QAction *a = form->ToolbarButton(pos);
            QVERIFY(a);
            if (expected[pos - 1].isEmpty())
                QVERIFY2(a->isSeparator(), qPrintable(QString::number(pos)));
            else
                QCOMPARE(a->objectName(), expected[pos - 1]);
        }
        QCOMPARE(form->ToolbarButton(0), nullptr);
        QCOMPARE(form->ToolbarButton(30), nullptr);
        // Position 8 is "tb-power_on", 26 is "tb-b787" and 29 is "tb-help", which are entries 7,
        // 25 and 28 of the list.
        QCOMPARE(form->ToolbarButton(8)->toolTip(), QStringLiteral("Power on Settings"));
        QCOMPARE(form->ToolbarButton(26)->toolTip(), QStringLiteral("Boeing 787B3-0147  Test window"));
        QCOMPARE(form->ToolbarButton(29)->toolTip(), QStringLiteral("On line Help"));
        QVERIFY(!form->ToolbarButton(2)->icon().isNull());
        // Building again gives the same buttons, not twice as many.
        form->BuildToolbar();
        QCOMPARE(form->Toolbar1->actions().size(), expected.size());
    }

    void toolbarButtonOpensItsWindow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("modal");
        // Every button that opens a window, with the window its menu entry opens.
        QTest::newRow("transients") << "tb-transients" << "frmTrans" << false;
        QTest::newRow("sequencer") << "tb-sequencer" << "frmSequencer" << false;
        QTest::newRow("power on") << "tb-power_on" << "frmInit" << true;
        QTest::newRow("configuration") << "tb-configuration" << "frmConfig" << true;
        QTest::newRow("interface") << "tb-interface" << "frmInter" << true;
        QTest::newRow("bus monitor") << "tb-busmonitor" << "frmViewer" << false;
        QTest::newRow("harmonic waveforms") << "tb-harmwave" << "frmHarmgen" << false;
        QTest::newRow("arbitrary") << "tb-arbwave" << "frmArb" << false;
        QTest::newRow("meter") << "tb-measurements" << "frmMeas" << false;
        QTest::newRow("harmonics window") << "tb-harmonics" << "frmHMeas" << false;
        QTest::newRow("trace") << "tb-trace" << "frmTMeas" << false;
        QTest::newRow("DO-160 tables") << "tb-do160" << "frmDO160Tables" << false;
        QTest::newRow("MIL-STD-704 A-F") << "tb-ms704" << "frmMS704" << true;
        QTest::newRow("MIL-STD-704 D-F") << "tb-mil704" << "frmMil704" << true;
        QTest::newRow("ABD tables") << "tb-Abd010018" << "frmABD010018Tables" << false;
        QTest::newRow("A350 tables") << "tb-A350" << "frmABD_A350Tables" << false;
        QTest::newRow("AMD24 tables") << "tb-AMD24" << "frmAMD24_Tables" << false;
        QTest::newRow("B787 tables") << "tb-b787" << "frmB787_Tables" << false;
        QTest::newRow("voltage dips") << "tb-iec411" << "frmIEC411Test" << true;
    }
    void toolbarButtonOpensItsWindow()
    {
        QFETCH(QString, key);
        QFETCH(QString, form);
        QFETCH(bool, modal);
        // The source limits and user limits of a simulated model, as start-up leaves them: the
        // configuration dialog then has no user limit to bring inside them when it closes.
        SetModelDefaults(gModelIndex);
        ClampUserLimits();
        // A nominal supply in the high range: the firmware test windows open without a question.
        gSteadyState.Frequency = 400;
        gSteadyState.VoltageRange = 1;
        gSteadyState.ThreePhase = 1;
        const float angles[3] = {0, 240, 120};
        for (int i = 0; i < 3; ++i) {
            gSteadyState.Phase[i].Voltage = 115;
            gSteadyState.Phase[i].PhaseAngle = angles[i];
        }
        QCOMPARE(FindOpenWindow(form), nullptr);
        bool shownModal = false;
        if (modal) {
            // WhenModal runs the callback on the modal window with that name; the callback records
            // its modality and closes it.
            WhenModal(form, [&shownModal](QWidget *w) {
                shownModal = w->isModal();
                w->close();
            });
        }
        // The member needs this-> here, because the fetched QString named form hides it.
        this->form->Toolbar1->findChild<QAction *>(key)->trigger();
        if (modal) {
            QVERIFY(shownModal);
        } else {
            QWidget *w = FindOpenWindow(form);
            QVERIFY(w);
            QVERIFY(w->isVisible());
            QVERIFY(!w->isModal());
        }
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        // An unknown key, or one that differs in letter case, does nothing.
        this->form->Toolbar1_ButtonClick(key.toUpper());
        this->form->Toolbar1_ButtonClick(QStringLiteral("tb-poweron"));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void statusBarPanels()
    {
        // At start panel 1 reads "Ready...", panel 4 is empty, panel 5 reads "Simulation", and
        // panels 2 and 3 hold some text.
        QCOMPARE(form->StatusPanel(1), QStringLiteral("Ready..."));
        QCOMPARE(form->StatusPanel(4), QString());
        QCOMPARE(form->StatusPanel(5), QStringLiteral("Simulation"));
        QVERIFY(!form->StatusPanel(2).isEmpty());
        QVERIFY(!form->StatusPanel(3).isEmpty());
        const QStringList tips = {"Program Status", "System Date", "System Time",
                                  "Output relay status", "Interface Status"};
        for (int i = 1; i <= 5; ++i) {
            // The panels are found by the object names "Panel_1" to "Panel_5", and their tips are
            // checked in that order.
            auto *panel = form->StatusBar1->findChild<QLabel *>(QStringLiteral("Panel_%1").arg(i));
            QVERIFY(panel);
            QCOMPARE(panel->toolTip(), tips[i - 1]);
        }
        form->SetStatusPanel(4, QStringLiteral("Output ON"));
        QCOMPARE(form->StatusPanel(4), QStringLiteral("Output ON"));
        // Link code writes panels without knowing the window.
        SetStatusPanelText(1, QStringLiteral("Obtaining AC source steady state settings..."));
        QCOMPARE(form->StatusPanel(1), QStringLiteral("Obtaining AC source steady state settings..."));
        QCOMPARE(StatusPanelText(4), QStringLiteral("Output ON"));
        form->BuildStatusBar();
        // Building the status bar again still leaves exactly five direct child labels.
        QCOMPARE(form->StatusBar1->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).size(), 5);
    }

    // The program status takes the spare width, so its longest texts show whole in the window
    // as it opens; the relay and link panels still show theirs whole.
    void statusPanelsShowTheirTextsWhole()
    {
        form->show();
        // The window must be exposed before the widths compared below mean anything.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        const QStringList texts = {QStringLiteral("Obtaining AC source steady state settings..."),
                                   QStringLiteral("Switching Phase Mode. Wait while AC source resets...")};
        form->SetStatusPanel(4, QStringLiteral("Output OFF"));
        form->SetStatusPanel(5, QStringLiteral("IP# 192.168.100.200"));
        for (const QString &text : texts) {
            form->SetStatusPanel(1, text);
            // Events are processed so the layout settles for each text before it is measured.
            QCoreApplication::processEvents();
            for (int i : {1, 4, 5}) {
                auto *panel = form->StatusBar1->findChild<QLabel *>(QStringLiteral("Panel_%1").arg(i));
                // A panel shows its text whole when its contents width is at least the text's
                // advance width.
                QVERIFY2(panel->contentsRect().width() >= panel->fontMetrics().horizontalAdvance(panel->text()),
                         qPrintable(panel->text()));
            }
        }
    }

    void bottomBarToolTips()
    {
        QCOMPARE(form->chkFront->toolTip(), QStringLiteral("Lock or Unlock front panel controls"));
        QCOMPARE(form->cmdSave->toolTip(), QStringLiteral("Save steady state settings to non volatile memory"));
        QCOMPARE(form->cmdRecall->toolTip(), QStringLiteral("Recall steady state settings from non volatile memory"));
        QCOMPARE(form->cmbNvm->toolTip(), QStringLiteral("Non volatile memory number"));
        // The logo's key is no text for the engineer.
        form->ShowManufacturerLogo();
        QVERIFY(form->Toolbar2->findChild<QToolButton *>(QStringLiteral("Vqlogo"))->toolTip().isEmpty());
    }

    void interfaceStatus_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("label");
        // Kinds 0 to 3 each show their own link text; any other kind, such as 7, falls back to
        // "Simulation" and shows the label.
        QTest::newRow("simulation") << 0 << "Simulation" << true;
        QTest::newRow("serial") << 1 << "RS232 COM3" << false;
        QTest::newRow("gpib") << 2 << "IEEE-488 #5" << false;
        QTest::newRow("lan") << 3 << "IP# 10.1.2.3" << false;
        QTest::newRow("other") << 7 << "Simulation" << true;
    }
    void interfaceStatus()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(bool, label);
        form->show();
        // All three link values are set in every row, so each row shows only the value that
        // belongs to its kind.
        gCommPort = 3;
        gSourceAddress = 5;
        gIpAddress = QStringLiteral("10.1.2.3");
        gInterfaceType = kind;
        // Hiding the box first shows that ShowInterfaceStatus makes it visible again for every
        // kind.
        form->chkFront->setVisible(false);
        form->ShowInterfaceStatus();
        QCOMPARE(form->StatusPanel(5), text);
        QCOMPARE(form->lblDemoMode->isVisible(), label);
        QCOMPARE(form->lblDemoMode->text(), QStringLiteral("SIMULATION MODE"));
        QVERIFY(form->chkFront->isVisible());
    }

    void logoOfEachEditionOpensAbout_data()
    {
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("logo");
        QTest::newRow("maker") << "Orrelin" << "Vqlogo";
        // Only this row gives the partner logo: trailing blanks still match, but extra words or
        // different letter case do not.
        QTest::newRow("partner") << "Bellmor  " << "Oemlogo";
        QTest::newRow("partner firm with more words") << "Bellmor AG" << "Vqlogo";
        QTest::newRow("letter case counts") << "BELLMOR" << "Vqlogo";
    }
    void logoOfEachEditionOpensAbout()
    {
        QFETCH(QString, manufacturer);
        QFETCH(QString, logo);
        gManufacturer = manufacturer;
        // Called twice, and still only one logo button remains.
        form->ShowManufacturerLogo();
        form->ShowManufacturerLogo();
        const auto buttons = form->Toolbar2->findChildren<QToolButton *>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons[0]->objectName(), logo);
        QVERIFY(form->chkFront);

        QString opened;
        // A zero-delay timer fires once the event loop runs, which happens inside the modal
        // window's loop; it records that window's name and closes it.
        QTimer::singleShot(0, [&opened] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                opened = w->objectName();
                w->close();
            }
        });
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("frmAbout"));
    }

private:
    MainWindow *form = nullptr;
};

QTEST_MAIN(TestToolbarStatusbar)
#include "tst_toolbar_statusbar.moc"
