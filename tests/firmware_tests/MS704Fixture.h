// Test fixture of the MIL-STD-704 revision A to F window: the firmware test window fixture with
// the MS704 option, a folder of its own for the durations and limits files, the measurement
// files and the monitor log, and a source of one or three phases (or split phases).
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FirmwareWindowFixture.h"
#include "firmware_tests/EutPanel.h"
#include "firmware_tests/MS704Tests.h"
#include "firmware_tests/Ms704FirmwareTestWindow.h"
#include "platform/IniFile.h"
#include "station/MeasureGlobals.h"
#include "support/StationLink.h"

struct MS704Fixture : FirmwareWindowFixture<Ms704FirmwareTestWindow> {
    MS704Fixture() : FirmwareWindowFixture<Ms704FirmwareTestWindow>("MS704") {}

    std::unique_ptr<QTemporaryDir> dir;
    SourceShape shape = SourceShape::ThreePhase;

    // The globals of FirmwareWindowFixture::Reset, the advanced-features option as given, and an
    // empty folder of the window's files (with its Reports folder).
    void ResetMS704(SourceShape sourceShape = SourceShape::ThreePhase, bool advanced = false)
    {
        shape = sourceShape;
        Reset(shape);
        ResetMeasureGlobals();
        gOptions[OPT_ADV] = advanced ? 1 : 0;
        gFirmwareRevision = 2.0f;
        gWaveAcquisition.Period = 31.2f;
        dir = std::make_unique<QTemporaryDir>();
        QDir(dir->path()).mkdir(QStringLiteral("Reports"));
        gMS704Folder = dir->path();
    }

    // The emulated source with the MS704 option (and the advanced-features option), of one or
    // three phases, reached over link kind; phase C at 180 degrees after ResetMS704(SplitPhase).
    bool ConnectSource(int linkKind, bool threePhase, const QStringList &profile = {})
    {
        QStringList args = {"--options", "MS704,ADV", "--set", "load.ohms=23"};
        if (threePhase)
            args << "--set" << "phase.count=3" << "--phase-mode" << "3";
        if (shape == SourceShape::SplitPhase)
            args << "--set" << "limit.phase=180";
        if (!ConnectEmulator(args, linkKind, profile))
            return false;
        emu->ask("source", "inst:coup all;:volt 115;:freq 400;:curr 10;:outp 1;:sens:swe:tint 0.0000312");
        emu->ask("source", "*cls");
        return true;
    }

    // Durations of power group in the durations file: index, seconds.
    void WriteDurations(int group, const QList<QPair<int, int>> &seconds)
    {
        for (const auto &[index, value] : seconds)
            WriteIniString(MS704DurationsPath(), QStringLiteral("MS704_Group_%1").arg(group),
                           QStringLiteral("time_secs_%1").arg(index), QString::number(value));
    }

    QString ReportsPath(const QString &name) const { return dir->path() + QStringLiteral("/Reports/") + name; }

    // The traffic once the last message has reached the log (which may lag the link).
    QStringList Settled() const
    {
        QStringList messages = SettledTraffic(*emu, kind);
        for (QString &m : messages)
            m = m.trimmed();
        return messages;
    }

    // The run's commands that set or start something, in order: "ABORT", every "ms704:" command
    // but the state polls, "outp 1", "*OPC?", and the frequency settings. (The measurements
    // select phases of their own, so the couplings are checked apart.)
    QStringList RunCommands() const
    {
        QStringList out;
        for (const QString &m : Settled()) {
            const QString t = m.toLower();
            if ((t.startsWith("ms704:") && t != "ms704:stat?") || t == "abort" || t == "outp 1" || t == "*opc?"
                || t.startsWith("freq "))
                out << m;
        }
        return out;
    }

    ~MS704Fixture() { gMS704Folder.clear(); }
};
