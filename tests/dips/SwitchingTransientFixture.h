// The switching-transient window's test fixture, shared by its test programs: the table files
// and the report templates in the tests' program folder, the station's view of a 115 V, 400 Hz
// source, an emulated source over the LAN with its traffic, the window shown and activated, and
// small readers and writers of its controls.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "../link/SourceTestLink.h"
#include "dips/SwitchingReport.h"
#include "dips/SwitchingTransientWindow.h"
#include "link/Globals.h"
#include "platform/Beep.h"
#include "platform/FileDialogs.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "station/Globals.h"
#include "station/Settings.h"
#include "support/DialogTest.h"
#include "support/Emulator.h"
#include "support/ProgramWindows.h"

inline const QStringList kTableFiles{"ABD010018_TransTableA.ini", "ABD010018_TransTable11.ini",
                                     "ABD010018_TransTable12.ini", "ABD010018_TransTable2.ini"};

inline QString ProgramFile(const QString &name)
{
    return QDir(ProgramFolder()).filePath(name);
}

inline void InstallTables()
{
    for (const QString &name : kTableFiles) {
        QFile::remove(ProgramFile(name));
        QVERIFY(QFile::copy(QStringLiteral(TARVO_SOURCE_DIR "/tests/dips/fixtures/") + name, ProgramFile(name)));
    }
}

// The program's report templates in the tests' program folder, as the build places them beside
// the program.
inline void InstallReportTemplates()
{
    QVERIFY(QDir().mkpath(ProgramFolder() + QStringLiteral("/Reports")));
    for (int table = 0; table < 4; ++table) {
        const QString name = SwitchingTemplateName(table);
        const QString target = ProgramFolder() + QStringLiteral("/Reports/") + name;
        QFile::remove(target);
        QVERIFY(QFile::copy(QStringLiteral(TARVO_BIN_DIR "/Reports/") + name, target));
    }
}

inline void RemoveTables()
{
    for (const QString &name : kTableFiles)
        QFile::remove(ProgramFile(name));
}

// The station's view of a 115 V, 400 Hz source on a 150 V range.
inline void UseSource(bool threePhase, bool dc = false)
{
    gModelIndex = 10;
    gSteadyState.ThreePhase = threePhase ? 1 : 0;
    gSourceLimits.PhaseCAngle = threePhase ? 120 : 0;
    gSteadyState.DcMode = dc ? 1 : 0;
    gSteadyState.Frequency = 400;
    gSteadyState.OutputOn = 1;
    gSourceLimits.LowRangeVolts = 150;
    gSourceLimits.HighRangeVolts = 300;
    gSourceLimits.MinFrequency = 45;
    gSourceLimits.MaxFrequency = 1000;
    gSteadyState.VoltageRange = 0;
    for (PhaseSettingsRec &p : gSteadyState.Phase) {
        p.Voltage = 115;
        p.DcVoltage = 50;
    }
    gFirmwareRevision = 1.0f;
}

// A test class's window, source and folder; it derives from QObject and this, and calls
// InitFixture and CleanupFixture from its init and cleanup.
class SwitchingTransientFixture {
protected:
    QPointer<SwitchingTransientWindow> form;
    std::unique_ptr<Emulator> emu;
    std::unique_ptr<QTemporaryDir> mDir;

    void Open()
    {
        form = new SwitchingTransientWindow;
        form->show();
        // Its activation rewrites the nominal boxes and the relay buttons: let it come first.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCoreApplication::processEvents();
    }

    // An emulated source (three-phase unless told) over the LAN, its traffic log empty.
    void Connect(bool threePhase = true, const QStringList &more = {})
    {
        QStringList args{"--options", "ADV", "--set", "limit.volt.low=150", "--set", "transient.scale=0.05",
                         "--set", "limit.freq.max=1000", "--firmware", "REV1.31"};
        if (threePhase)
            args << "--set" << "phase.count=3" << "--phase-mode" << "3";
        args << more;
        emu = std::make_unique<Emulator>(args);
        QVERIFY2(emu->start(), qPrintable(emu->errorText()));
        QVERIFY(ConnectSourceLink(*emu, IF_LAN));
        ClearTraffic();
    }

    QStringList Traffic() { return SettledTraffic(*emu, IF_LAN); }
    // Empties the traffic log once what the station sent so far has arrived.
    void ClearTraffic()
    {
        Traffic();
        emu->clearTraffic();
    }
    SpreadGrid *Grid() { return Child<SpreadGrid>(form, "grdSettings"); }
    QComboBox *Types() { return Child<QComboBox>(form, "cmbTestNumber"); }
    QLineEdit *Box(const char *name) { return Child<QLineEdit>(form, QLatin1String(name)); }
    QString Row(int row)
    {
        return QStringLiteral("%1 %2 %3").arg(Grid()->Text(1, row), Grid()->Text(2, row), Grid()->Text(3, row));
    }
    void ChooseTable(int i) { ClickControl(form, QStringLiteral("optTestTable_%1").arg(i)); }
    void SetRow(int row, int t1, int t2, int t3)
    {
        Grid()->SetValue(1, row, t1);
        Grid()->SetValue(2, row, t2);
        Grid()->SetValue(3, row, t3);
    }
    void TickPhases(bool a, bool b, bool c)
    {
        const bool want[3] = {a, b, c};
        for (int i = 0; i < 3; ++i)
            if (Child<QCheckBox>(form, QStringLiteral("chkPhase_%1").arg(i))->isChecked() != want[i])
                ClickControl(form, QStringLiteral("chkPhase_%1").arg(i));
    }
    QString Status() { return Child<QStatusBar>(form, "StatusBar1")->currentMessage(); }
    void Click(const char *name) { ClickControl(form, QLatin1String(name)); }
    // Types text into an entry box and presses Enter, as the engineer commits an entry.
    void Enter(const char *name, const QString &text)
    {
        TypeText(Box(name), text);
        QTest::keyClick(Box(name), Qt::Key_Return);
    }
    int Count(const QStringList &traffic, const char *command) { return int(traffic.count(QLatin1String(command))); }
    QString TestFile(const QString &name) { return QDir(mDir->path()).filePath(name); }
    QString SourceErrors() { return emu->ask(QStringLiteral("source"), QStringLiteral("syst:err?")); }

    // Every test starts from this (its init): seams active, the source of UseSource(true), the
    // tables and templates installed, reports going to a folder of its own.
    void InitFixture()
    {
        ResetSourceTestLinks();
        MsgBoxSeam::reset();
        MsgBoxSeam::setActive(true);
        BeepSeam::reset();
        gWaitTimeScale = 0.05;
        gDisplayEntryErrors = 1;
        UseSource(true);
        InstallTables();
        InstallReportTemplates();
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
        mDir = std::make_unique<QTemporaryDir>();
        gReportFormat = 2;
        gReportAutoName = 1;
        gReportFolder = mDir->path();
        gReportHeaders = {QStringLiteral("Header one"), QStringLiteral("Header two")};
    }

    // What every test leaves behind (its cleanup).
    void CleanupFixture()
    {
        DeleteProgramWindows();
        emu.reset();
        ResetSourceTestLinks();
        RemoveTables();
    }
};
