// The engineer's Stop during a waveform window's upload, against the emulated source on the LAN.
#pragma once

#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>

#include "link/Waits.h"
#include "support/Emulator.h"

struct UploadStop {
    bool clicked = false;       // Stop was clicked during the upload
    bool buttonWasStop = false; // the Transfer button read Stop then, and could be clicked
    QString progress;           // the first progress the status bar showed
    qint64 ms = 0;              // from Transfer to the end of the transfer
};

// Clicks the window's Transfer button; once the status bar shows the upload's progress and the
// source has the definition, clicks the same button again. The upload's pauses are stretched so
// that only Stop ends it in time.
template <class Window>
UploadStop TransferAndStop(Window *w, Emulator &emu)
{
    UploadStop out;
    auto *transfer = w->template findChild<QPushButton *>(QStringLiteral("cmdTransfer"));
    const double scale = gWaitTimeScale;
    gWaitTimeScale = 30;
    QTimer poke;
    QObject::connect(&poke, &QTimer::timeout, [&] {
        if (out.clicked || !w->StatusText().endsWith(QLatin1Char('%')))
            return;
        if (out.progress.isEmpty())
            out.progress = w->StatusText();
        const QStringList seen = emu.traffic(QStringLiteral("tcp"));
        if (std::none_of(seen.begin(), seen.end(), [](const QString &m) { return m.startsWith(QLatin1String("trac:def")); }))
            return;
        out.buttonWasStop = transfer->text() == QLatin1String("&Stop") && transfer->isEnabled();
        out.clicked = true;
        QTest::mouseClick(transfer, Qt::LeftButton);
    });
    poke.start(0);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(transfer, Qt::LeftButton);
    out.ms = clock.elapsed();
    gWaitTimeScale = scale;
    return out;
}

// What the window shows after TransferAndStop stopped the upload of name: its progress
// meanwhile, the stop within the stretched pause, and Transfer back.
template <class Window>
void VerifyStoppedInWindow(const UploadStop &stop, Window *w, const QString &name)
{
    QVERIFY(stop.clicked);
    QVERIFY(stop.buttonWasStop);
    // The thirty-second pause after the definition did not run out.
    QVERIFY2(stop.ms < 25000, qPrintable(QString::number(stop.ms)));
    QVERIFY2(stop.progress.startsWith(QStringLiteral("Downloading waveform %1 to AC source memory... ").arg(name)),
             qPrintable(stop.progress));
    QCOMPARE(w->StatusText(), QStringLiteral("Transfer of %1 stopped. Nothing was stored in the AC source.").arg(name));
    auto *transfer = w->template findChild<QPushButton *>(QStringLiteral("cmdTransfer"));
    QCOMPARE(transfer->text(), QStringLiteral("&Transfer"));
    QVERIFY(transfer->isEnabled());
}
