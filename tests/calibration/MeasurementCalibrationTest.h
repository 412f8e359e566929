// What the measurement calibration window's test programs share: the window shown as the
// engineer opens it, its boxes, labels and buttons by name, and a watch on its timed wait.
#pragma once

#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <memory>

#include "CalibrationFixture.h"
#include "calibration/MeasurementCalibrationWindow.h"
#include "support/DialogTest.h"

namespace McTest {

inline const QString kMeter34401 = QStringLiteral("meter.idn=Emulated,34401A,M0001,1.0");
inline const QString kTooLow = QStringLiteral("DMM Measurement reading too low or invalid\r\n"
                                              "Please make sure correct phase output is connected to DMM.");

inline std::unique_ptr<MeasurementCalibrationWindow> ShowWindow()
{
    auto w = std::make_unique<MeasurementCalibrationWindow>();
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("window not active");
    return w;
}

inline QLineEdit *Box(QWidget *w, const QString &name)
{
    return Child<QLineEdit>(w, name);
}

inline QString Text(QWidget *w, const QString &label)
{
    return Child<QLabel>(w, label)->text();
}

inline void Click(QWidget *w, const QString &button)
{
    QTest::mouseClick(Child<QAbstractButton>(w, button), Qt::LeftButton);
}

// The meter at kMeterAddress measures quantity ("Volt" or "Curr"), read instead of typing.
inline void UseMeter(QWidget *w, const QString &quantity, int address = kMeterAddress)
{
    TypeText(Box(w, "txtGPIB" + quantity), QString::number(address));
    Child<QCheckBox>(w, "chkManual" + quantity)->setChecked(false);
}

// The Calibrate buttons that can be clicked, as "Volt0", "Curr2" …
inline QStringList EnabledCalibrateButtons(QWidget *w)
{
    QStringList enabled;
    for (const char *q : {"Volt", "Curr"})
        for (int i = 0; i < 3; ++i)
            if (Child<QPushButton>(w, QStringLiteral("cmdCal%1_%2").arg(QLatin1String(q)).arg(i))->isEnabled())
                enabled << QStringLiteral("%1%2").arg(QLatin1String(q)).arg(i);
    return enabled;
}

// Records what the window shows while a step waits: the progress bar's length and the status.
struct WaitWatch {
    QTimer timer;
    int longest = 0;
    QString status;
    explicit WaitWatch(QWidget *w)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, w] {
            auto *bar = Child<QProgressBar>(w, "ProgressBar1");
            if (bar->value() > 0) {
                longest = qMax(longest, bar->maximum());
                status = Child<QStatusBar>(w, "StatusBar1")->currentMessage();
            }
        });
        timer.start(1);
    }
};

} // namespace McTest

using namespace McTest;
