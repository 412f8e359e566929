// What the test-table window tests share: the station's view of a 115 V, 400 Hz source, a test
// library copied from the fixtures beside the test program, and the source-changing commands of a
// traffic log.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QtTest>

#include "link/Globals.h"
#include "station/Settings.h"

namespace tabletest {

inline QString ProgramFile(const QString &name)
{
    return QDir(ProgramFolder()).filePath(name);
}

// Writes data to path, replacing what was there.
inline void WriteFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// Copies the fixture library of that name (or the one named `from`) into the program folder,
// replacing an older copy.
inline void InstallLibrary(const QString &library, const QString &from = {})
{
    QDir(ProgramFile(library)).removeRecursively();
    QDir().mkpath(ProgramFile(library));
    QDir fixtures(QStringLiteral(TARVO_SOURCE_DIR "/tests/tables/fixtures/") + (from.isEmpty() ? library : from));
    for (const QString &name : fixtures.entryList(QDir::Files))
        QVERIFY(QFile::copy(fixtures.filePath(name), ProgramFile(library + "/" + name)));
}

// A 115 V (28 V DC), 400 Hz source on a 150 V range, relay closed, the three built-in waveforms.
inline void UseSource(bool threePhase, bool dc = false)
{
    gModelIndex = 10;
    gSteadyState = SteadyStateRec{};
    gSteadyState.ThreePhase = threePhase ? 1 : 0;
    gSourceLimits.PhaseCAngle = threePhase ? 120 : 0;
    gSteadyState.DcMode = dc ? 1 : 0;
    gSteadyState.Frequency = 400;
    gSteadyState.OutputOn = 1;
    gSourceLimits.LowRangeVolts = 150;
    gSourceLimits.HighRangeVolts = 300;
    gSourceLimits.MinFrequency = 45;
    gSourceLimits.MaxFrequency = 1000;
    for (PhaseSettingsRec &p : gSteadyState.Phase) {
        p.Voltage = 115;
        p.DcVoltage = 28;
        p.CurrentLimit = 10;
    }
    gWaveformNames = {};
    gWaveformNames[0] = "SINUSOID";
    gWaveformNames[1] = "SQUARE";
    gWaveformNames[2] = "CSINUSOID";
    gWaveformCount = 2;
    gFirmwareRevision = 1.0f;
    gOptions = {};
}

// The same source by its phase layout: "single", "three" or "split" (phase C at 180 degrees).
inline void UseSourceKind(const QString &kind, bool dc = false)
{
    UseSource(kind != "single", dc);
    if (kind == "split")
        gSourceLimits.PhaseCAngle = 180;
}

// Only what changes the source: queries are left out.
inline QStringList Commands(const QStringList &traffic)
{
    QStringList c;
    for (const QString &t : traffic)
        if (!t.contains('?'))
            c << t;
    return c;
}

inline bool EndsWith(const QStringList &list, const QStringList &tail)
{
    return list.size() >= tail.size() && list.mid(list.size() - tail.size()) == tail;
}

} // namespace tabletest
