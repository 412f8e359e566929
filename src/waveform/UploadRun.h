// One waveform upload from a waveform window: while it runs, the window's Transfer button reads
// "Stop" and stops it, and the status bar tells how far it has got and how it ended.
#pragma once

#include "link/Waveforms.h"

#include <QString>
#include <functional>
#include <span>

class QPushButton;

class UploadRun {
public:
    // button: the window's Transfer button; status: sets the status bar text. A close of the
    // window meanwhile waits for the upload, which a stop keeps short.
    UploadRun(QPushButton *button, std::function<void(const QString &)> status);
    ~UploadRun();
    UploadRun(const UploadRun &) = delete;
    UploadRun &operator=(const UploadRun &) = delete;

    // Uploads the points under name. The status bar shows the progress, and afterwards what a
    // stop left, or else the text before.
    UploadResult Run(const QString &name, int last, std::span<const float> values, const QString &before);
    // The user clicked Stop.
    void Stop() { mStopAsked = true; }

private:
    QPushButton *mButton;
    std::function<void(const QString &)> mStatus;
    QString mCaption;
    bool mWasEnabled;
    bool mStopAsked = false;
};
