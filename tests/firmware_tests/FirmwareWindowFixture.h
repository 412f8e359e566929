// Test fixture of the firmware test windows (DO-160 section 16, MIL-STD-704 D to F): the
// station's steady state set as a source of a given shape, the emulated source with the window's
// option reached over a link (or none), the window shown and activated, and small readers of its
// controls and of the emulator's traffic.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

#include "firmware_tests/Globals.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/SourceTestLink.h"
#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/MsgBox.h"
#include "station/Globals.h"

// The shape of the source the steady state describes.
enum class SourceShape { SinglePhase, SplitPhase, ThreePhase };

// W is the window; option the source's option word that carries its tests ("DO160").
template <class W> struct FirmwareWindowFixture {
    explicit FirmwareWindowFixture(const char *optionWord) : option(QString::fromLatin1(optionWord)) {}

    QString option;
    std::unique_ptr<Emulator> emu;
    std::unique_ptr<W> w;
    int kind = IF_SIMULATION;

    // Globals of a nominal 115 V, 400 Hz supply of that shape, in the high range, AC.
    void Reset(SourceShape shape = SourceShape::ThreePhase, int model = 10)
    {
        w.reset();
        emu.reset();
        ResetSourceTestLinks();
        ResetShellGlobals();
        ResetFirmwareTestGlobals();
        FileDialogSeam::reset();
        ClockSeam::reset();
        gWaitTimeScale = 0.02;
        gRelayHoldOffMs = 100;
        gModelIndex = model;
        gSteadyState.Frequency = 400;
        gSteadyState.VoltageRange = 1;
        gSteadyState.DcMode = 0;
        gSteadyState.ThreePhase = shape == SourceShape::SinglePhase ? 0 : 1;
        gSourceLimits.PhaseCAngle = shape == SourceShape::SplitPhase ? 180 : shape == SourceShape::ThreePhase ? 120 : 0;
        for (PhaseSettingsRec &p : gSteadyState.Phase)
            p.Voltage = 115;
    }

    // The emulated source with the window's option and three phases, reached over link kind.
    bool Connect(int linkKind = IF_LAN, const QStringList &profile = {})
    {
        return ConnectEmulator({"--options", option, "--set", "phase.count=3", "--phase-mode", "3"}, linkKind,
                               profile);
    }

    // The emulated source started with args and the settings of profile ("key=value"), reached
    // over link kind.
    bool ConnectEmulator(QStringList args, int linkKind, const QStringList &profile = {})
    {
        for (const QString &kv : profile)
            args << "--set" << kv;
        emu = std::make_unique<Emulator>(args);
        if (!emu->start()) {
            qWarning() << emu->errorText();
            return false;
        }
        kind = linkKind;
        return ConnectSourceLink(*emu, linkKind);
    }

    // The window, shown and activated; the traffic log then starts empty.
    void Open()
    {
        w = std::make_unique<W>();
        w->show();
        QTRY_COMPARE(w->Activations(), 1);
        if (emu)
            emu->clearTraffic();
    }

    // The messages the source received, without the blank that ends each one on GPIB.
    QStringList Traffic() const
    {
        QStringList messages = emu->traffic(EmulatorEndpoint(kind));
        for (QString &m : messages)
            m = m.trimmed();
        return messages;
    }

    // Clicks Start; returns when the run has ended.
    void Run() { QTest::mouseClick(w->cmdStart, Qt::LeftButton); }

    // Runs action once, from the event loop, as soon as when() holds (polled every few ms): the
    // user's click during a run. The poll belongs to the window, so it never outlives the test.
    // A condition that does not hold within 60 s (a loaded machine reaches a late step slowly)
    // fails the test and aborts the run, so that it ends; one that never held before the window
    // closed fails it too.
    void DuringRun(std::function<bool()> when, std::function<void()> action)
    {
        auto *poll = new QTimer(w.get());
        auto deadline = std::make_shared<QDeadlineTimer>(60000);
        auto done = std::make_shared<bool>(false);
        QObject::connect(poll, &QTimer::timeout, [poll, when, action, done, deadline, window = w.get()] {
            if (*done)
                return;
            const bool holds = when();
            if (!holds && !deadline->hasExpired())
                return;
            *done = true;
            poll->stop();
            poll->deleteLater();
            if (holds) {
                action();
                return;
            }
            window->AbortFirmwareTest();
            QFAIL("the condition awaited during the run never held");
        });
        QObject::connect(poll, &QObject::destroyed, [done] {
            if (!*done)
                QFAIL("the window closed before the condition awaited during the run held");
        });
        poll->start(2);
    }
};

// Clicks an option or box as the user does, on its indicator (a wide button's middle may lie
// beyond its caption, where a click does nothing).
inline void Click(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// The run's status text names a test in progress.
template <class W> bool TestInProgress(const W &w)
{
    return w.SimpleText().endsWith(QLatin1String(" in progress"));
}

// "*OPC?" polls after a test command collapse into one "*OPC?*" (two or more in a row); a
// single one stays as it is.
inline QStringList CollapsePolls(const QStringList &traffic)
{
    QStringList out;
    for (int i = 0; i < traffic.size();) {
        int j = i;
        while (j < traffic.size() && traffic[j] == traffic[i])
            ++j;
        if (traffic[i] == QLatin1String("*OPC?") && j - i > 1)
            out << QStringLiteral("*OPC?*");
        else
            for (int k = i; k < j; ++k)
                out << traffic[k];
        i = j;
    }
    return out;
}
