// The MIL-STD-704 revision A to F window as the engineer meets it: opened from the main
// window's menu, what its activation takes from the source, the tests it offers by phase mode
// and power group, the test-condition entries a run sends, File > New, and the "EUT Performance
// Test" pages acquiring, judging and reading back a measurement.
#include <QtTest>

#include "../shell/MainFormFixture.h"
#include "MS704Fixture.h"
#include "MS704Harness.h"
#include "platform/ColumnPrint.h"
#include "platform/Globals.h"
#include "platform/GraphControl.h"
#include "support/FileBytes.h"
#include "support/WhenModal.h"

namespace {

// The texts of a printed page in the order printed.
QStringList PageTexts(const ColumnPage &page)
{
    QStringList texts;
    for (const ColumnItem &item : page.Items())
        texts << item.text;
    return texts;
}

} // namespace

class TestMS704Window : public QObject {
    Q_OBJECT

    MS704Fixture f;

private slots:
    void init() { f.ResetMS704(); }
    void cleanup()
    {
        f.w.reset();
        f.Reset();
    }

    // Applications > MIL-STD-704 > Revisions A-F shows the window modally on a nominal supply;
    // it asks the source for its revision, frequency and group, and File > Exit sends "ABORT"
    // and sets the dialog result.
    void opensFromTheMainMenu()
    {
        MainFormFixture m;
        m.Start(10);
        QVERIFY(m.ConnectLan({QStringLiteral("options=NOUT,ADV,MS704")}));
        m.Rebuild();
        gSteadyState.Frequency = 400;
        gSteadyState.ThreePhase = 1;
        gSteadyState.VoltageRange = 1;
        const float angles[3] = {0, 240, 120};
        for (int i = 0; i < 3; ++i) {
            gSteadyState.Phase[i].Voltage = 115;
            gSteadyState.Phase[i].Waveform = 0;
            gSteadyState.Phase[i].PhaseAngle = angles[i];
        }
        gFirmwareRevision = 2.0f;
        m.emu->clearTraffic();
        gDialogResult = 0;
        bool real = false;
        QString title;
        QStringList atActivation, atExit;
        // Closed once its activation has asked the source; polled from the event loop, since the
        // activation's own waits run it too.
        QTimer poll;
        QDeadlineTimer deadline(10000);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget *w = QApplication::activeModalWidget();
            auto *window = qobject_cast<Ms704FirmwareTestWindow *>(w);
            if (!deadline.hasExpired() && !(window && window->Activations() >= 1 && !QueryUnderWay()))
                return;
            poll.stop();
            real = window != nullptr;
            if (!window) {
                if (w)
                    w->close();
                return;
            }
            title = window->windowTitle();
            atActivation = m.Traffic();
            m.emu->clearTraffic();
            ClickMenuAction(window, window->mnuFExit, QStringLiteral("mnuFExit"));
            atExit = m.Traffic();
        });
        poll.start(5);
        ClickMenuEntry(m.form, QStringLiteral("mnuAMilAdvanced"));
        QVERIFY(real);
        QCOMPARE(title, QStringLiteral("MIL-STD 704 (Rev A - F)"));
        for (const char *query : {"ms704:rev?", "ms704:freq?", "ms704:gro?", "sens:swe:tint? min", "ms704:sst:dwel?"})
            QVERIFY2(atActivation.contains(QString::fromLatin1(query)), query);
        QVERIFY(!atExit.isEmpty());
        QCOMPARE(atExit.first(), QStringLiteral("ABORT"));
        QCOMPARE(gDialogResult, 1);
        m.Stop();
    }

    // The revision, frequency and group the source reports preset the options; the group's
    // preset frequency wins over the reported one.
    void activationPresets_data()
    {
        QTest::addColumn<QString>("rev");
        QTest::addColumn<QString>("freq");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("revisions");    // checked mask of optStandard
        QTest::addColumn<QString>("groups");       // checked mask of optPowerGroup
        QTest::addColumn<QString>("freqs");        // checked mask of optTestFreq
        QTest::addColumn<bool>("cycleBox");        // chkVarFreqRepeat enabled
        QTest::newRow("F, TVF reporting 600 Hz") << "F" << "600" << "TVF" << "000001" << "01000" << "00100" << true;
        QTest::newRow("D and E: E, TAC") << "DE" << "400" << "TAC" << "000010" << "10000" << "00100" << false;
        QTest::newRow("no letter: F, SXF") << "X" << "60" << "sxf" << "000001" << "00001" << "00001" << false;
        QTest::newRow("no group named") << "F" << "400" << "XYZ" << "000001" << "00000" << "00100" << false;
    }
    void activationPresets()
    {
        QFETCH(QString, rev);
        QFETCH(QString, freq);
        QFETCH(QString, group);
        QFETCH(QString, revisions);
        QFETCH(QString, groups);
        QFETCH(QString, freqs);
        QFETCH(bool, cycleBox);
        QVERIFY(f.ConnectSource(IF_LAN, true,
                                {"answer.ms704:rev?=" + rev, "answer.ms704:freq?=" + freq, "answer.ms704:gro?=" + group}));
        f.Open();
        QCOMPARE(Checked(f.w->c->optStandard), revisions);
        QCOMPARE(Checked(f.w->c->optPowerGroup), groups);
        QCOMPARE(Checked(f.w->c->optTestFreq), freqs);
        QCOMPARE(f.w->c->chkVarFreqRepeat->isEnabled(), cycleBox);
        QCOMPARE(ReadErrorQueue(), QString());
    }

    // A single-phase source: TAC and TVF withdrawn, the phase fixed at A; SAC withdraws the
    // tests that need more phases, and Select All ticks only the tests offered.
    void singlePhaseTests()
    {
        f.ResetMS704(SourceShape::SinglePhase);
        f.Open();
        QCOMPARE(Enabled(f.w->c->optPowerGroup).left(2), QStringLiteral("00"));
        QVERIFY(!f.w->c->fraPhase->isEnabled());
        QVERIFY(f.w->c->optPhase[PHASE_A]->isChecked());
        f.w->tabSections->setCurrentIndex(2);
        QTest::mouseClick(f.w->cmdSelect, Qt::LeftButton);
        QCOMPARE(Ticked(f.w->c->chkNormal), QStringLiteral("11111111"));
        f.w->tabSections->setCurrentIndex(0);
        Click(f.w->c->optPowerGroup[GROUP_SAC]);
        QCOMPARE(Ticked(f.w->c->chkNormal), QStringLiteral("11100111"));
        Click(f.w->c->optPowerGroup[GROUP_SVF]);
        f.w->tabSections->setCurrentIndex(5);
        QTest::mouseClick(f.w->cmdSelect, Qt::LeftButton);
        QCOMPARE(Ticked(f.w->c->chkAbnormal), QStringLiteral("011111111"));
        f.w->tabSections->setCurrentIndex(7);
        QTest::mouseClick(f.w->cmdSelect, Qt::LeftButton);
        QCOMPARE(Ticked(f.w->c->chkPowerFail), QStringLiteral("1000"));
        QTest::mouseClick(f.w->cmdUnselect, Qt::LeftButton);
        QCOMPARE(Ticked(f.w->c->chkPowerFail), QStringLiteral("0000"));
        // Firmware before 1.23 has no repetitive transient test.
        f.w.reset();
        gFirmwareRevision = 1.22f;
        f.Open();
        QVERIFY(!f.w->c->chkTransients[3]->isEnabled());
    }

    // The execution mode and test condition a run sends.
    void testConditionSent_data()
    {
        QTest::addColumn<bool>("single");
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("Z") << true << 25 << QStringList{"ms704:step single", "ms704:test:cond Z"};
        QTest::newRow("AA") << true << 26 << QStringList{"ms704:step single", "ms704:test:cond AA"};
        QTest::newRow("RR") << true << 43 << QStringList{"ms704:step single", "ms704:test:cond RR"};
        QTest::newRow("continuous") << false << 30 << QStringList{"ms704:step cont", "ms704:test:cond A"};
    }
    void testConditionSent()
    {
        QFETCH(bool, single);
        QFETCH(int, position);
        QFETCH(QStringList, commands);
        QVERIFY(f.ConnectSource(IF_LAN, true));
        f.Open();
        if (single)
            Click(f.w->c->optExeMode[1]);
        f.w->c->cmbTestCondition->setCurrentIndex(position);
        ClickMenuAction(f.w.get(), f.w->mnuRAll, QStringLiteral("mnuRAll"));
        const QStringList run = f.RunCommands();
        QCOMPARE(run.mid(4, 2), commands);
        QCOMPARE(gMS704Runner.Report.Status, QStringLiteral("COMPLETED"));
        QCOMPARE(ReadErrorQueue(), QString());
        // Skip to Next goes to the source as it is, with no reply read.
        f.emu->clearTraffic();
        QTest::mouseClick(f.w->cmdSkip, Qt::LeftButton);
        QTRY_COMPARE(f.Traffic(), QStringList{"ms704:skip"});
    }

    // New clears the four groups the test file keeps and leaves the other two.
    void fileNew()
    {
        f.Open();
        TickAll(f.w->c->chkNormal);
        TickAll(f.w->c->chkTransients);
        TickAll(f.w->c->chkPowerFail);
        TickAll(f.w->c->chkAbnormal);
        ClickMenuAction(f.w.get(), f.w->mnuFNew, QStringLiteral("mnuFNew"));
        QCOMPARE(Ticked(f.w->c->chkNormal), QStringLiteral("00000000"));
        QCOMPARE(Ticked(f.w->c->chkAbnormal), QStringLiteral("000000000"));
        QCOMPARE(Ticked(f.w->c->chkTransients), QStringLiteral("1111111"));
        QCOMPARE(Ticked(f.w->c->chkPowerFail), QStringLiteral("1111"));
        QVERIFY(!f.w->cmdPrint->isEnabled());
        QVERIFY(!f.w->mnuFPrint->isEnabled());
    }

    // The EUT pages: the window sets the finest sampling up at load, Update acquires the three
    // phases of TAC and judges the current distortion against the group's limit, File Read
    // shows the stored measurement, and closing puts the station's acquisition settings back.
    // A split-phase source withholds phase B from the phase choice; its outputs are acquired and
    // read back as those of a three-phase source.
    void eutPageAcquiresAndJudges_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("verdict");
        const int three = int(SourceShape::ThreePhase);
        QTest::newRow("10 % against 5 %") << three << "5.0" << "Fail";
        QTest::newRow("10 % against 12 %") << three << "12.0" << "Pass";
        QTest::newRow("split-phase, 10 % against 12 %") << int(SourceShape::SplitPhase) << "12.0" << "Pass";
    }
    void eutPageAcquiresAndJudges()
    {
        QFETCH(int, shape);
        QFETCH(QString, limit);
        QFETCH(QString, verdict);
        f.ResetMS704(SourceShape(shape), true);
        gWaveAcquisition.Offset = 7;
        gWaveAcquisition.Period = 20.8f;
        QVERIFY(f.ConnectSource(IF_LAN, true, {"harm.content=3:10:0", "sweep.tint.min=31.2e-6"}));
        // A clipped sine of 10 % distortion feeds the load.
        f.emu->ask("source", "inst:coup all;:func csin;:func:csin 10");
        QCOMPARE(f.emu->ask("source", "syst:err?"), QStringLiteral("0,\"No error\""));
        WriteIniString(MS704Folder() + "/MS704_Distortion_Limits.ini", "MS704_Group_0", "Ithd", limit);
        f.emu->clearTraffic();
        f.w = std::make_unique<Ms704FirmwareTestWindow>();
        const QStringList load = f.Settled();
        QCOMPARE(load.mid(0, 4), (QStringList{"sens:swe:tint? min", "sens:swe:tint 3.12000E-05", "sens:swe:tint?",
                                              "sens:swe:offs 0.000"}));
        QCOMPARE(gWaveAcquisition.Period, 31.2f);
        QCOMPARE(gWaveAcquisition.Offset, 0);
        f.w->show();
        QTRY_COMPARE(f.w->Activations(), 1);
        QVERIFY(f.w->c->optPowerGroup[GROUP_TAC]->isChecked());
        QCOMPARE(f.w->c->optPhase[PHASE_B]->isEnabled(), SourceShape(shape) != SourceShape::SplitPhase);
        QVERIFY(f.w->c->optPhase[PHASE_C]->isEnabled());
        QVERIFY(f.w->c->optPhase[PHASE_ALL]->isChecked());
        QCOMPARE(f.w->Meas->txtCDistLimit->text(), limit);
        f.emu->clearTraffic();

        f.w->tabSections->setCurrentIndex(1);
        QVERIFY(f.w->Meas->isVisible());
        QTest::mouseClick(f.w->Meas->cmdUpdateMeas, Qt::LeftButton);
        QCOMPARE(f.w->Meas->txtCDistResult->text(), verdict);
        QVERIFY(f.Settled().contains("inst:nsel 3;:fetc:arr:curr:harm?"));
        QCOMPARE(f.Settled().last(), QStringLiteral("inst:coup all"));
        QVERIFY(QFile::exists(f.ReportsPath("MeasData_400_Hz.txt")));
        QCOMPARE(f.w->Meas->txtVoltRMS[2]->text(), QStringLiteral("115.00"));

        // Cleared, then read back from the file.
        f.w->Meas->txtVoltRMS[2]->setText("0.0");
        f.w->Meas->txtCDistResult->setText("?");
        QTest::mouseClick(f.w->Meas->cmdFileRead, Qt::LeftButton);
        QCOMPARE(f.w->Meas->txtVoltRMS[2]->text(), QStringLiteral("115.00"));
        QCOMPARE(f.w->Meas->txtCDistResult->text(), verdict);
        QCOMPARE(ReadErrorQueue(), QString());

        // Settings on the Waveforms page: the graph settings dialog, then the stored records
        // drawn again, 256 points of 31.2 us at 400 Hz a trace.
        f.w->Meas->tabLoadMeas->setCurrentIndex(1);
        QVERIFY(f.w->Meas->cmdDispSettings->isEnabled());
        f.w->Meas->pegoCurrent[1]->SetSeriesData(0, std::vector<float>(10, 0.0f));
        bool dialogShown = false;
        WhenModal(QStringLiteral("frmMSGraphSetup"), [&](QWidget *w) {
            dialogShown = true;
            w->close();
        });
        QTest::mouseClick(f.w->Meas->cmdDispSettings, Qt::LeftButton);
        QVERIFY(dialogShown);
        QCOMPARE(f.w->Meas->pegoCurrent[1]->SeriesValues(0).size(), 256);
        f.w->Meas->tabLoadMeas->setCurrentIndex(0);
        QVERIFY(!f.w->Meas->cmdDispSettings->isEnabled());

        f.w->close();
        QCOMPARE(gWaveAcquisition.Period, 20.8f);
        QCOMPARE(gWaveAcquisition.Offset, 7);
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // A damaged durations or limits file is said at every opening of the window, once while it
    // is open (the power group's click reads both files again); the run then takes 1 s a test.
    void damagedDataFilesAreSaidAtEveryOpening()
    {
        const QByteArray binary = QByteArray("[MS704_Group_0]\r\ntime_secs_0=") + QByteArray(3, '\0') + "\r\n";
        QVERIFY(WriteFileBytes(MS704DurationsPath(), binary));
        const QString limits = MS704Folder() + QStringLiteral("/MS704_Distortion_Limits.ini");
        QVERIFY(WriteFileBytes(limits, binary));
        for (int opening = 1; opening <= 2; ++opening) {
            MsgBoxSeam::reset();
            f.Open();
            QCOMPARE(MsgBoxSeam::shown().size(), 2);
            QVERIFY2(MsgBoxSeam::shown()[0].prompt.contains(MS704DurationsPath()), qPrintable(MsgBoxSeam::shown()[0].prompt));
            QVERIFY2(MsgBoxSeam::shown()[1].prompt.contains(limits), qPrintable(MsgBoxSeam::shown()[1].prompt));
            for (const auto &box : MsgBoxSeam::shown())
                QCOMPARE(box.style, int(vbExclamation));
            QCOMPARE(gMS704Runner.TestDurations, QList<short>(kMS704Tests, 1));
            Click(f.w->c->optPowerGroup[GROUP_SAC]);
            QCOMPARE(MsgBoxSeam::shown().size(), 2);
            QCOMPARE(gMS704Runner.TestDurations, QList<short>(kMS704Tests, 1));
            f.w->close();
            f.w.reset();
        }
    }

    // The printed page after a run: the revision in the test line, the phase beside the
    // revision, the EUT readouts the pages show, the six groups with the boxes the window
    // offers; before any run the page stops under "TEST CONDITIONS:"; the text-file form is
    // refused.
    void printedReport()
    {
        QTemporaryDir out;
        MsgBoxSeam::setActive(true);
        ColumnPrintSeam::reset();
        FileDialogSeam::setActive(true);
        gReportHeaders = {"ACME Avionics", "Power Lab"};
        gReportFormat = 0;
        f.Open();
        QVERIFY(!f.w->cmdPrint->isEnabled());
        FileDialogSeam::printFiles().enqueue(out.filePath("before.pdf"));
        ClickMenuAction(f.w.get(), f.w->mnuFPrint, "mnuFPrint");
        QCOMPARE(ColumnPrintSeam::jobs().size(), 1);
        QVERIFY(f.w->SimpleText().startsWith(QLatin1String("Print operation failed. ")));
        QCOMPARE(PageTexts(ColumnPrintSeam::jobs()[0].page).last(), QString(147, QLatin1Char('-')));
        QCOMPARE(f.w->PanelText(), QStringLiteral("Ready..."));

        Click(f.w->c->optPowerGroup[GROUP_SAC]);
        f.w->c->chkNormal[1]->setChecked(true);
        f.w->c->txtEUT->setText("Pump 7");
        f.Run();
        f.w->Meas->txtVoltRMS[1]->setText("114.20");
        FileDialogSeam::printFiles().enqueue(out.filePath("after.pdf"));
        QTest::mouseClick(f.w->cmdPrint, Qt::LeftButton);
        QCOMPARE(ColumnPrintSeam::jobs().size(), 2);
        const ColumnPage &page = ColumnPrintSeam::jobs()[1].page;
        const QStringList texts = PageTexts(page);
        QCOMPARE(page.Line(10), (QList<ColumnText>{{10, "MIL-STD 704F-2004 TEST:"}, {40, "COMPLETED"}}));
        QVERIFY(texts.contains("Pump 7"));
        QVERIFY(texts.contains("SAC - Single Phase AC, Fixed Frequency"));
        const int revision = texts.indexOf("  Standard revision:");
        QCOMPARE(texts.mid(revision, 4), (QStringList{"  Standard revision:", "704F-2004", "Selected phase(s):", "All"}));
        const int summary = texts.indexOf("EUT PERFORMANCE DATA SUMMARY:");
        QVERIFY(summary > revision);
        // The readouts as the pages show them: phase B as typed over the last measurement.
        QCOMPARE(texts.value(texts.indexOf("Volt RMS (V):") + 2), QStringLiteral("114.20"));
        // Normal: the three boxes SAC withdraws are listed as skipped, the ticked one selected.
        const int normal = texts.indexOf("Normal (1) Test options");
        QVERIFY(normal > summary);
        QCOMPARE(texts.mid(normal + 2, 4), (QStringList{"  Steady State Limits, Nominal Voltage (Method 102):", "SKIPPED",
                                                        "  Steady State Limits, High Voltage (Method 102):", "SELECTED"}));
        for (const char *group : {"Norm Transients (1) Test options", "Transfer (2) Test options",
                                  "Abnormal (3) Test options", "Emergency (4) Test options",
                                  "Power Failure (6) Test options"})
            QVERIFY2(texts.contains(QString::fromLatin1(group)), group);
        QVERIFY(texts.indexOf("User Observations during test") > texts.indexOf("Power Failure (6) Test options"));
        QVERIFY(QFile::exists(out.filePath("after.pdf")));

        gReportFormat = 1;
        MsgBoxSeam::reset();
        QTest::mouseClick(f.w->cmdPrint, Qt::LeftButton);
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                 QStringLiteral("Sorry, text file output in MIL-STD 704\r\nMIL-STD 704 mode not supported. Select\r\n"
                                "MS Word setting in Options menu."));
        QCOMPARE(ColumnPrintSeam::jobs().size(), 2);
    }

    // Without the advanced-features option the pages show only the parameters and the window
    // touches no acquisition setting.
    void eutPageWithoutAdvancedFeatures()
    {
        QVERIFY(f.ConnectSource(IF_LAN, false));
        f.emu->clearTraffic();
        f.w = std::make_unique<Ms704FirmwareTestWindow>();
        for (const QString &m : f.Settled())
            QVERIFY2(!m.startsWith(QLatin1String("sens:swe")), qPrintable(m));
        f.w->show();
        QTRY_COMPARE(f.w->Activations(), 1);
        QVERIFY(f.w->Meas->tabLoadMeas->isHidden());
        QVERIFY(f.w->Meas->txtCDistResult->isHidden());
    }
};

QTEST_MAIN(TestMS704Window)
#include "tst_ms704_window.moc"
