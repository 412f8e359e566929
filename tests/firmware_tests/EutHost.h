// A small window that embeds the EUT measurement panel the way the MIL-STD-704 and test-table
// windows do: its status bar, a measurement folder and a limits file of the test's own, the
// selected test frequency and the phase selection it sends back after an acquisition.
#pragma once

#include <QLabel>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include "firmware_tests/EutPanel.h"
#include "link/CommandLayer.h"

struct EutHost {
    QTemporaryDir dir;
    QWidget window;
    QLabel *statusBar = nullptr;
    EutPanel *panel = nullptr;
    int testFrequencyIndex = 2;
    int afterEvaluate = 0;
    QStringList statusTexts;

    explicit EutHost(bool sendCoupling = false)
    {
        QDir(dir.path()).mkdir(QStringLiteral("Reports"));
        EutPanelHost h;
        h.limitsFile = LimitsPath();
        h.measFolder = [this] { return dir.path() + QStringLiteral("/Reports"); };
        h.testFrequencyIndex = [this] { return testFrequencyIndex; };
        h.status = [this](const QString &t) {
            statusBar->setText(t);
            statusTexts << t;
        };
        h.afterEvaluate = [this, sendCoupling] {
            ++afterEvaluate;
            if (sendCoupling)
                SendCommand(0, QStringLiteral("inst:coup all"));
        };
        auto *layout = new QVBoxLayout(&window);
        panel = new EutPanel(h, &window);
        statusBar = new QLabel(&window);
        statusBar->setObjectName(QStringLiteral("StatusBar1"));
        layout->addWidget(panel);
        layout->addWidget(statusBar);
        window.resize(900, 600);
    }

    QString LimitsPath() const { return dir.path() + QStringLiteral("/MS704_Distortion_Limits.ini"); }
    QString MeasPath(const QString &name) const { return dir.path() + QStringLiteral("/Reports/") + name; }
};
