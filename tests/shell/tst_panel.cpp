// The main panel without a source (simulation): what a rebuild shows for a model, its options
// and firmware, and how the four boxes accept, refuse and limit what the engineer types.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "platform/MsgBox.h"
#include "shell/MainWindow.h"
#include "shell/PanelSlider.h"
#include "station/Globals.h"

namespace {
// This is the exact prompt of the refusal box. The panel tests compare it in full, including the
// "\r\n" line break.
const QString kRefusal =
    QStringLiteral("User data entry out of range or invalid.\r\nNo change in settings made.");
}

// Each test gets a fresh `MainWindow` in simulation, on model 1's defaults and the user limits set
// in `init`. It changes records, rebuilds the panel, and then types into or reads its controls.
class tst_panel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void frequencySliderFollowsFirmware_data();
    void frequencySliderFollowsFirmware();
    void dcModeAmplitudeRange();
    void currentRangeRoundsDown();
    void phaseModeLayout_data();
    void phaseModeLayout();
    void optionMenus_data();
    void optionMenus();
    void firmwareFeatures();
    void waveformBeyondListResetsToSine();
    void clippedSineFrame();

    void sliderEvents();

    void amplitudeEntry_data();
    void amplitudeEntry();
    void refusalBoxOnlyWhenEntryErrorsOn();
    void frequencyEntry_data();
    void frequencyEntry();
    void phaseEntry();
    void currentEntry();
    void otherKeysChangeNothing();
    void rebuildStoresNothing();

private:
    void Rebuild();
    void Type(QLineEdit *box, const QString &text);
    MainWindow *form = nullptr;
};

void tst_panel::init()
{
    ResetLinkGlobals();
    ResetShellGlobals();
    MsgBoxSeam::reset();
    gModelIndex = 1;
    SetModelDefaults(1);
    // Tests overwrite single entries of this array by their `UL_` index, such as `UL_FREQ_MIN` or
    // `UL_FREQ_MAX`, after `init`.
    gUserLimits = {5000, 16, 300, 150};
    form = new MainWindow;
}

void tst_panel::cleanup()
{
    delete form;
    form = nullptr;
}

// `mPanelReady` is false during `InitControls`, so handlers fired by filling the controls store
// nothing. It is set true afterwards so typed entries are handled, as `rebuildStoresNothing` shows
// by leaving it false. No rebuild happens while `mInitBusy` is set.
void tst_panel::Rebuild()
{
    form->mPanelReady = false;
    if (!form->mInitBusy)
        form->InitControls();
    form->mPanelReady = true;
}

// Select-all makes the typed text replace the whole box. Return is the key that commits the entry;
// `otherKeysChangeNothing` shows that Tab does not.
void tst_panel::Type(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// ---------------------------------------------------------------------------------------------
// Rebuild
// ---------------------------------------------------------------------------------------------

void tst_panel::frequencySliderFollowsFirmware_data()
{
    // The frequency slider counts tenths of a hertz, so a 17.0 Hz floor is 170 steps. Firmware 1.5
    // gives a 17 Hz floor, 1.7 gives 16 Hz, and 0.9 falls back to the 45 Hz minimum. A fixed 400
    // Hz source still gets a slider range of 3999 to 4001.
    QTest::addColumn<float>("firmware");
    QTest::addColumn<float>("minF");
    QTest::addColumn<float>("maxF");
    QTest::addColumn<int>("sliderMin");
    QTest::addColumn<int>("sliderMax");
    QTest::addColumn<QString>("minLabel");
    QTest::addColumn<QString>("maxLabel");
    // The programmed 10 Hz lies below every floor, so the rebuild raises it to the floor, for
    // example 17 Hz at firmware 1.5.
    QTest::addColumn<float>("frequency");   // a programmed 10 Hz after the rebuild
    QTest::newRow("fw 1.5") << 1.5f << 45.f << 5000.f << 170 << 50000 << "17.0" << "5000" << 17.f;
    QTest::newRow("fw 1.7") << 1.7f << 45.f << 5000.f << 160 << 50000 << "16.0" << "5000" << 16.f;
    QTest::newRow("fw 0.9") << 0.9f << 45.f << 5000.f << 450 << 50000 << "45" << "5000" << 45.f;
    QTest::newRow("fixed 400") << 1.7f << 400.f << 400.f << 3999 << 4001 << "400" << "400" << 400.f;
}

void tst_panel::frequencySliderFollowsFirmware()
{
    QFETCH(float, firmware);
    QFETCH(float, minF);
    QFETCH(float, maxF);
    gFirmwareRevision = firmware;
    gSourceLimits.MinFrequency = minF;
    gSourceLimits.MaxFrequency = maxF;
    gSteadyState.Frequency = 10;
    Rebuild();
    QTEST(form->hscFreq->minimum(), "sliderMin");
    QTEST(form->hscFreq->maximum(), "sliderMax");
    QTEST(form->lblFmin->text(), "minLabel");
    QTEST(form->lblFMax->text(), "maxLabel");
    QTEST(gSteadyState.Frequency, "frequency");
    // The slider position is the stored frequency times ten and rounded, so 17 Hz gives 170.
    QCOMPARE(form->hscFreq->value(), qRound(gSteadyState.Frequency * 10));
    QCOMPARE(form->hscFreq->objectName(), QStringLiteral("hscFreq"));
}

void tst_panel::dcModeAmplitudeRange()
{
    // In DC mode on the high range, the amplitude slider runs from -3000 to 3000 tenths of a volt.
    // A programmed -310 V is therefore clamped to -300 V in both the record and the box, and the
    // phase slider spans ±3600.
    gSteadyState.DcMode = 1;
    gSteadyState.VoltageRange = 1;
    gSteadyState.Phase[0].Voltage = -310;
    Rebuild();
    QCOMPARE(form->hscAmp->minimum(), -3000);
    QCOMPARE(form->hscAmp->maximum(), 3000);
    QCOMPARE(form->hscAmp->tickInterval(), 600);
    QCOMPARE(gSteadyState.Phase[0].Voltage, -300.f);
    QCOMPARE(form->txtAmpc->text(), QStringLiteral("-300.0"));
    QVERIFY(form->optRange[1]->isChecked());
    QCOMPARE(form->optRange[0]->text(), QStringLiteral("150 V"));
    QCOMPARE(form->optRange[1]->text(), QStringLiteral("300 V"));
    QCOMPARE(form->hscPhase->minimum(), -3600);
    QCOMPARE(form->hscPhase->maximum(), 3600);
    QCOMPARE(form->hscPhase->tickInterval(), 600);
}

void tst_panel::currentRangeRoundsDown()
{
    // 4500Zq, multi-phase, 150 V range, 10 A a phase, 120 V programmed: 10 x 150 / 120 = 12.5;
    // at 135 V 11.111 becomes 11.11 and a programmed 12 A is lowered in display and records.
    gSourceLimits.CurrentLimit = 10;
    gSteadyState.ThreePhase = 1;
    gSteadyState.Phase[0].Voltage = 135;
    for (auto &p : gSteadyState.Phase)
        p.CurrentLimit = 12;
    Rebuild();
    // 10 × 150 / 135 = 11.111 A is cut down to 11.11, never rounded up. That gives a slider
    // maximum of 1111 hundredths and a tick of 111, and every phase's stored 12 A limit is lowered
    // to 11.11.
    QCOMPARE(form->mMaxCurrent, 11.11f);
    QCOMPARE(form->hscCur->maximum(), 1111);
    QCOMPARE(form->hscCur->tickInterval(), 111);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(gSteadyState.Phase[i].CurrentLimit, 11.11f);
        QCOMPARE(form->lblCur[i]->text(), QStringLiteral("11.11"));
    }
    QCOMPARE(form->txtCurc->text(), QStringLiteral("11.11"));

    // 100 V: full current, 13.333 A shown as 13.33 A and 1333 steps.
    gSteadyState.Phase[0].Voltage = 100;
    Rebuild();
    QCOMPARE(form->mMaxCurrent, 13.33f);
    QCOMPARE(form->hscCur->maximum(), 1333);
}

void tst_panel::phaseModeLayout_data()
{
    // A 120-degree phase C with three-phase on enables both B and C. Single phase hides B and C
    // entirely. A 180-degree phase C shows B but disables it while leaving C enabled.
    QTest::addColumn<int>("threePhase");
    QTest::addColumn<int>("phaseCAngle");
    QTest::addColumn<bool>("bShown");
    QTest::addColumn<bool>("bEnabled");
    QTest::addColumn<bool>("cEnabled");
    QTest::newRow("three-phase") << 1 << 120 << true << true << true;
    QTest::newRow("single phase") << 0 << 120 << false << false << false;
    QTest::newRow("split-phase") << 1 << 180 << true << false << true;
}

void tst_panel::phaseModeLayout()
{
    QFETCH(int, threePhase);
    QFETCH(int, phaseCAngle);
    gSteadyState.ThreePhase = threePhase;
    gSourceLimits.PhaseCAngle = phaseCAngle;
    Rebuild();
    QFETCH(bool, bShown);
    QCOMPARE(form->optPhase[1]->isChecked(), threePhase == 1);
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(!form->chkPh[i]->isHidden(), bShown);
        QCOMPARE(!form->lblAmp[i]->isHidden(), bShown);
        QCOMPARE(!form->optPhaseSelect[i]->isHidden(), bShown);
        QCOMPARE(!form->cmbWave[i]->isHidden(), bShown);
    }
    QTEST(form->chkPh[1]->isEnabled(), "bEnabled");
    QTEST(form->optPhaseSelect[1]->isEnabled(), "bEnabled");
    QTEST(form->chkPh[2]->isEnabled(), "cEnabled");
    // The single-phase layout widens the sliders into the room of phases B and C.
    const int wide = form->hscAmp->width(), boxLeft = form->txtAmpc->x();
    form->ShowPhaseControls(threePhase == 1 ? 0 : 1);
    QVERIFY(threePhase == 1 ? form->hscAmp->width() > wide : form->hscAmp->width() < wide);
    QVERIFY(threePhase == 1 ? form->txtAmpc->x() > boxLeft : form->txtAmpc->x() < boxLeft);
}

void tst_panel::optionMenus_data()
{
    QTest::addColumn<QList<int>>("flags");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("ABD only") << QList<int>{10}
        << QStringList{"mnuABar1", "mnuAABD", "mnuAABDTables", "mnuAABDTransients", "tb-Abd010018"}
        << QStringList{"mnuAABDA350Tables", "mnuAAirbusAMDTables", "mnuAABDBar1", "tb-A350",
                       "tb-AMD24", "mnuAIEC411", "tb-iec411", "mnuARTCA", "tb-do160"};
    QTest::newRow("ABD and AMD24") << QList<int>{10, 12}
        << QStringList{"mnuABar1", "mnuAABD", "mnuAABDBar1", "mnuAAirbusAMDTables", "tb-AMD24"}
        << QStringList{"mnuAABDA350Tables", "tb-A350"};
    QTest::newRow("IEC, MIL704, Boeing") << QList<int>{5, 4, 11}
        << QStringList{"mnuABar1", "mnuAIEC411", "tb-iec411", "mnuAMil", "mnuAMilLegacy", "tb-mil704",
                       "mnuABoeing", "tb-b787"}
        << QStringList{"mnuAABD", "tb-Abd010018", "tb-A350", "tb-AMD24", "mnuAMilAdvanced",
                       "tb-ms704"};
}

void tst_panel::optionMenus()
{
    QFETCH(QList<int>, flags);
    // All options are cleared first, so only the row's flags are set, and `BuildToolbar` runs
    // afterwards so the buttons reflect them.
    gOptions.fill(0);
    for (int f : flags)
        gOptions[f] = 1;
    form->BuildToolbar();
    Rebuild();
    // A name is first looked for among toolbar positions 1 to 29 through `ToolbarButton`. Only if
    // no button there carries it does the lookup fall back to any `QAction` child of the window.
    auto entry = [this](const QString &name) -> QAction * {
        for (int pos = 1; pos <= 29; ++pos)
            if (QAction *a = form->ToolbarButton(pos); a && a->objectName() == name)
                return a;
        return form->findChild<QAction *>(name);
    };
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    for (const QString &name : shown) {
        QAction *a = entry(name);
        QVERIFY2(a, qPrintable(name));
        QVERIFY2(a->isVisible(), qPrintable(name));
    }
    for (const QString &name : hidden) {
        QAction *a = entry(name);
        QVERIFY2(a, qPrintable(name));
        QVERIFY2(!a->isVisible(), qPrintable(name));
    }
}

void tst_panel::firmwareFeatures()
{
    // Firmware 1.2 hides the display menu and 1.21 shows it. The trip box is shown at 1.21 and
    // hidden at 0.97. The title is built from the program title, model name, serial number and
    // firmware.
    gFirmwareRevision = 1.2f;
    gSerialNumber = QStringLiteral("1234");
    gProgramTitle = QStringLiteral("Tarvo");
    Rebuild();
    QVERIFY(!form->findChild<QAction *>("mnuSDisplay")->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("Tarvo - %1 S/N: 1234 [FW = 1.2]").arg(gModelName));
    gFirmwareRevision = 1.21f;
    Rebuild();
    QVERIFY(form->findChild<QAction *>("mnuSDisplay")->isVisible());
    QVERIFY(!form->chkALTrip->isHidden());
    gFirmwareRevision = 0.97f;
    Rebuild();
    QVERIFY(form->chkALTrip->isHidden());

    // Regulation boxes follow the mode; the trip box needs regulation engaged.
    gFirmwareRevision = 1.7f;
    gSteadyState.AlcMode = 2;
    Rebuild();
    // Regulation mode 2 checks the regulation box and enables the trip box without checking it.
    // Mode 0 unchecks regulation and disables the trip box.
    QVERIFY(form->chkALC->isChecked());
    QVERIFY(!form->chkALTrip->isChecked());
    QVERIFY(form->chkALTrip->isEnabled());
    gSteadyState.AlcMode = 0;
    Rebuild();
    QVERIFY(!form->chkALC->isChecked());
    QVERIFY(!form->chkALTrip->isEnabled());

    // The Waveforms menu, frame and buttons go with the advanced option; sense lines are not
    // on the third family.
    gOptions[OPT_ADV] = 0;
    gModelIndex = 15;
    Rebuild();
    QVERIFY(form->fraWave->isHidden());
    QVERIFY(form->fraSense->isHidden());
    QVERIFY(!form->findChild<QAction *>("mnuMAnal")->isVisible());
    QVERIFY(form->fraImpedance->isHidden());
    QVERIFY(form->fraIvra->isHidden());
    // The IVRA frame stays hidden until `gIvraOption` is set. The engaged flag then selects the
    // second button, index 1.
    gIvraOption = 1;
    gSteadyState.IvraEngaged = 1;
    Rebuild();
    QVERIFY(!form->fraIvra->isHidden());
    QVERIFY(form->optIvra[1]->isChecked());
}

void tst_panel::waveformBeyondListResetsToSine()
{
    // Empty names are left out of the list, so the three defaults, MYWAVE and OTHER make 5 entries
    // at positions 0 to 4. Waveform 4 selects OTHER, while waveform 5 is past the end and is reset
    // to 0, which is SINUSOID.
    gWaveformNames[3] = QStringLiteral("MYWAVE");
    gWaveformNames[5] = QStringLiteral("OTHER");     // 4 is empty: OTHER is list position 4
    gSteadyState.Phase[0].Waveform = 4;
    gSteadyState.Phase[1].Waveform = 5;
    Rebuild();
    QCOMPARE(form->cmbWave[0]->count(), 5);
    QCOMPARE(form->cmbWave[0]->currentText(), QStringLiteral("OTHER"));
    QCOMPARE(gSteadyState.Phase[1].Waveform, 0);
    QCOMPARE(form->cmbWave[1]->currentIndex(), 0);
    QCOMPARE(form->cmbWave[1]->currentText(), QStringLiteral("SINUSOID"));
}

void tst_panel::clippedSineFrame()
{
    gSteadyState.ThreePhase = 1;
    gSteadyState.Phase[2].Waveform = 2;
    gSteadyState.Phase[2].ClipLevel = 12;
    // Waveform 2 on phase C shows the clip frame and only phase C's clip list, which has 44
    // levels, with 12 selected.
    Rebuild();
    QVERIFY(!form->fraClip->isHidden());
    QVERIFY(form->cmbClip[0]->isHidden());
    QVERIFY(!form->cmbClip[2]->isHidden());
    QCOMPARE(form->cmbClip[2]->count(), 44);
    QCOMPARE(form->cmbClip[2]->currentText(), QStringLiteral("12"));
    gSteadyState.Phase[2].Waveform = 0;
    gSteadyState.Phase[0].ClipLevel = 50;     // more than the list holds: nothing selected
    // With no phase on waveform 2 the frame hides again. A level of 50 finds no entry and leaves
    // the list at -1.
    Rebuild();
    QVERIFY(form->fraClip->isHidden());
    QCOMPARE(form->cmbClip[0]->currentIndex(), -1);
}

// ---------------------------------------------------------------------------------------------
// Value entry
// ---------------------------------------------------------------------------------------------

void tst_panel::sliderEvents()
{
    // The events the handlers are written for: Scroll for each dragged step and key step,
    // Change once when the value has changed (also from code), MouseUp after a release, StepEnd
    // after a key step only.
    PanelSlider slider;
    slider.setRange(0, 100);
    QSignalSpy scroll(&slider, &PanelSlider::Scroll);
    QSignalSpy change(&slider, &QSlider::valueChanged);
    QSignalSpy up(&slider, &PanelSlider::MouseUp);
    QSignalSpy stepEnd(&slider, &PanelSlider::StepEnd);
    // `setSliderDown` stands in for a drag: each position change emits `Scroll`. The value, and
    // with it `valueChanged`, waits until release, when it arrives once with 20.
    slider.setSliderDown(true);
    slider.setSliderPosition(10);
    slider.setSliderPosition(20);
    QCOMPARE(scroll.size(), 2);
    QCOMPARE(change.size(), 0);
    slider.setSliderDown(false);
    QCOMPARE(scroll.size(), 2);
    QCOMPARE(change.size(), 1);
    QCOMPARE(slider.value(), 20);
    QCOMPARE(stepEnd.size(), 0);
    // A key step emits `Scroll`, `valueChanged` and `StepEnd` once each.
    QTest::keyClick(&slider, Qt::Key_Right);
    QCOMPARE(scroll.size(), 3);
    QCOMPARE(change.size(), 2);
    QCOMPARE(stepEnd.size(), 1);
    // A value set from code emits only `valueChanged`.
    slider.setValue(50);
    QCOMPARE(scroll.size(), 3);
    QCOMPARE(change.size(), 3);
    // Releasing the mouse emits `MouseUp` but not `StepEnd`, which stays at the single key step.
    QTest::mouseRelease(&slider, Qt::LeftButton);
    QCOMPARE(up.size(), 1);
    QCOMPARE(stepEnd.size(), 1);
}

void tst_panel::amplitudeEntry_data()
{
    // The high range accepts up to 300 V and the low range up to 150 V. Negative values pass only
    // in DC, text is refused, and 250 V at 30 Hz is accepted but lowered to 200 V. A refused entry
    // puts the box back to the stored "0.0".
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("dcMode");
    QTest::addColumn<float>("frequency");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("300 in high range") << 1 << 0 << 60.f << "300" << true << "300.0";
    QTest::newRow("300.1 above VACHigh") << 1 << 0 << 60.f << "300.1" << false << "0.0";
    QTest::newRow("151 above VACLow") << 0 << 0 << 60.f << "151" << false << "0.0";
    QTest::newRow("-5 in AC") << 1 << 0 << 60.f << "-5" << false << "0.0";
    QTest::newRow("-5 in DC") << 1 << 1 << 60.f << "-5" << true << "-5.0";
    QTest::newRow("abc") << 1 << 0 << 60.f << "abc" << false << "0.0";
    QTest::newRow("250 at 30 Hz capped") << 1 << 0 << 30.f << "250" << true << "200.0";
}

void tst_panel::amplitudeEntry()
{
    QFETCH(int, range);
    QFETCH(int, dcMode);
    QFETCH(float, frequency);
    gSteadyState.VoltageRange = range;
    gSteadyState.DcMode = dcMode;
    gFirmwareRevision = 1.5f;
    gUserLimits[UL_FREQ_MIN] = 17;
    gSteadyState.Frequency = frequency;
    // All three maxima are 300 V, so the cap seen at 30 Hz does not come from this array.
    gMaxVoltage = {300, 300, 300};
    Rebuild();
    QFETCH(QString, typed);
    Type(form->txtAmpc, typed);
    QFETCH(bool, accepted);
    QFETCH(QString, shown);
    QCOMPARE(form->txtAmpc->text(), shown);
    // A refusal shows exactly one box and an accepted entry shows none. An accepted value reaches
    // the slider (times ten), every phase's record and every phase label.
    QCOMPARE(MsgBoxSeam::shown().size(), accepted ? 0 : 1);
    if (accepted) {
        QCOMPARE(form->hscAmp->value(), qRound(shown.toFloat() * 10));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(gSteadyState.Phase[i].Voltage, shown.toFloat());
            QCOMPARE(form->lblAmp[i]->text(), shown);
        }
    } else {
        QCOMPARE(MsgBoxSeam::lastPrompt(), kRefusal);
        QCOMPARE(MsgBoxSeam::shown().first().style & vbExclamation, int(vbExclamation));
        QCOMPARE(gSteadyState.Phase[0].Voltage, 0.f);
    }
}

void tst_panel::refusalBoxOnlyWhenEntryErrorsOn()
{
    Rebuild();
    // With entry errors off, invalid text is refused silently, and each box shows its previous
    // value: 60.0 Hz, 5.00 A and 0.0 degrees. With them on, the same four entries give four boxes.
    gDisplayEntryErrors = 0;
    for (QLineEdit *box : {form->txtAmpc, form->txtCurc, form->txtPhsc, form->txtFreq})
        Type(box, QStringLiteral("abc"));
    QCOMPARE(MsgBoxSeam::shown().size(), 0);
    QCOMPARE(form->txtFreq->text(), QStringLiteral("60.0"));
    QCOMPARE(form->txtCurc->text(), QStringLiteral("5.00"));
    QCOMPARE(form->txtPhsc->text(), QStringLiteral("0.0"));
    gDisplayEntryErrors = 1;
    for (QLineEdit *box : {form->txtAmpc, form->txtCurc, form->txtPhsc, form->txtFreq})
        Type(box, QStringLiteral("abc"));
    QCOMPARE(MsgBoxSeam::shown().size(), 4);
}

void tst_panel::frequencyEntry_data()
{
    QTest::addColumn<float>("firmware");
    QTest::addColumn<float>("freqMax");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refusalBox");
    QTest::addColumn<float>("frequency");
    // Above the user's maximum of 1000, an entry is refused without a box, while above the
    // source's limit a box appears. Firmware 1.5 puts the floor at 17 Hz and firmware 1.7 at 16
    // Hz. Refused entries keep the stored 60 Hz.
    QTest::newRow("1200 above FreqMax: quiet") << 1.5f << 1000.f << "1200" << false << 60.f;
    QTest::newRow("5500 above source") << 1.5f << 1000.f << "5500" << true << 60.f;
    QTest::newRow("16.5 below fw 1.5 floor") << 1.5f << 5000.f << "16.5" << true << 60.f;
    QTest::newRow("17 at fw 1.5") << 1.5f << 5000.f << "17" << false << 17.f;
    QTest::newRow("16 at fw 1.7") << 1.7f << 5000.f << "16" << false << 16.f;
    QTest::newRow("400") << 1.5f << 5000.f << "400" << false << 400.f;
}

void tst_panel::frequencyEntry()
{
    QFETCH(float, firmware);
    QFETCH(float, freqMax);
    gFirmwareRevision = firmware;
    gUserLimits[UL_FREQ_MAX] = freqMax;
    gUserLimits[UL_FREQ_MIN] = 16;
    Rebuild();
    QFETCH(QString, typed);
    Type(form->txtFreq, typed);
    QTEST(!MsgBoxSeam::shown().isEmpty(), "refusalBox");
    QTEST(gSteadyState.Frequency, "frequency");
    // Accepted or not, the box shows the stored frequency in the "###0.0" format, so a refusal
    // also restores the text.
    QCOMPARE(form->txtFreq->text(), FormatLocaleNumber(gSteadyState.Frequency, "###0.0"));
}

void tst_panel::phaseEntry()
{
    gSteadyState.ThreePhase = 1;
    gModelIndex = 8;    // second family: phase A stays the reference at 0 degrees
    Rebuild();
    // Phase B is selected before typing, so the entry lands in `Phase[1]`. 360 is accepted, and
    // 360.5 is refused, with the box put back to 360.0.
    form->optPhaseSelect[1]->setChecked(true);
    Type(form->txtPhsc, QStringLiteral("360"));
    QCOMPARE(gSteadyState.Phase[1].PhaseAngle, 360.f);
    QCOMPARE(form->lblPhs[1]->text(), QStringLiteral("360.0"));
    Type(form->txtPhsc, QStringLiteral("360.5"));
    QCOMPARE(MsgBoxSeam::shown().size(), 1);
    QCOMPARE(form->txtPhsc->text(), QStringLiteral("360.0"));

    // On this family, phase A's angle stays at 0 whatever is typed, and its label shows 0.0.
    form->optPhaseSelect[0]->setChecked(true);
    Type(form->txtPhsc, QStringLiteral("90"));
    QCOMPARE(gSteadyState.Phase[0].PhaseAngle, 0.f);
    QCOMPARE(form->lblPhs[0]->text(), QStringLiteral("0.0"));

    // A selector that is disabled edits nothing.
    gSteadyState.ThreePhase = 0;
    Rebuild();
    // In single phase, phase C's selector is disabled. Checking it anyway and typing 45 leaves
    // phase C at its 120 degrees.
    form->optPhaseSelect[2]->setChecked(true);
    Type(form->txtPhsc, QStringLiteral("45"));
    QCOMPARE(gSteadyState.Phase[2].PhaseAngle, 120.f);
}

void tst_panel::currentEntry()
{
    gSourceLimits.MaxCurrent = 16;
    gSourceLimits.CurrentLimit = 16;
    Rebuild();
    // An entry equal to the 16 A maximum is accepted and reaches every phase. 16.01 and -1 are
    // each refused with a box, and the box shows 16.00 again.
    Type(form->txtCurc, QStringLiteral("16"));
    QCOMPARE(MsgBoxSeam::shown().size(), 0);
    QCOMPARE(gSteadyState.Phase[2].CurrentLimit, 16.f);
    QCOMPARE(form->lblCur[2]->text(), QStringLiteral("16.00"));
    Type(form->txtCurc, QStringLiteral("16.01"));
    Type(form->txtCurc, QStringLiteral("-1"));
    QCOMPARE(MsgBoxSeam::shown().size(), 2);
    QCOMPARE(form->txtCurc->text(), QStringLiteral("16.00"));
    QCOMPARE(gSteadyState.Phase[0].CurrentLimit, 16.f);
}

void tst_panel::otherKeysChangeNothing()
{
    Rebuild();
    form->txtAmpc->setFocus();
    form->txtAmpc->selectAll();
    QTest::keyClicks(form->txtAmpc, QStringLiteral("120"));
    // Tab leaves the typed "120" in the box, but nothing is committed: the record and phase A's
    // label keep 0.
    QTest::keyClick(form->txtAmpc, Qt::Key_Tab);
    QCOMPARE(gSteadyState.Phase[0].Voltage, 0.f);
    QCOMPARE(form->txtAmpc->text(), QStringLiteral("120"));
    QCOMPARE(form->lblAmp[0]->text(), QStringLiteral("0.0"));
}

void tst_panel::rebuildStoresNothing()
{
    Rebuild();
    // With `mPanelReady` false, typed entries still update the labels and the slider (400 Hz as
    // 4000 steps), but the voltage and frequency records keep 0 V and 60 Hz.
    form->mPanelReady = false;
    Type(form->txtAmpc, QStringLiteral("100"));
    Type(form->txtFreq, QStringLiteral("400"));
    QCOMPARE(form->lblAmp[1]->text(), QStringLiteral("100.0"));
    QCOMPARE(gSteadyState.Phase[1].Voltage, 0.f);
    QCOMPARE(gSteadyState.Frequency, 60.f);
    QCOMPARE(form->hscFreq->value(), 4000);
}

QTEST_MAIN(tst_panel)
#include "tst_panel.moc"
