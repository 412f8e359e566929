// The waveform windows' upload with progress and Stop.
#include "waveform/UploadRun.h"

#include <QPushButton>
#include <utility>

// The caption and enabled state are saved before the button is relabelled; the destructor puts
// them back, so the button reads Stop for as long as this object lives.
UploadRun::UploadRun(QPushButton *button, std::function<void(const QString &)> status)
    : mButton(button), mStatus(std::move(status)), mCaption(button->text()),
      mWasEnabled(button->isEnabled())
{
    mButton->setText(QStringLiteral("&Stop"));
    mButton->setEnabled(true);
}

UploadRun::~UploadRun()
{
    mButton->setText(mCaption);
    mButton->setEnabled(mWasEnabled);
}

UploadResult UploadRun::Run(const QString &name, int last, std::span<const float> values, const QString &before)
{
    UploadWatch watch;
    // Captures name by reference, so it is valid only during the UploadWaveform call below.
    watch.progress = [&](int percent) {
        mStatus(QStringLiteral("Downloading waveform ") + name + QStringLiteral(" to AC source memory... ")
                + QString::number(percent) + QStringLiteral("%"));
    };
    // UploadWaveform polls this during the upload; a Stop click only sets the flag it reads.
    watch.stopRequested = [this] { return mStopAsked; };
    const UploadResult result = UploadWaveform(name, last, values, watch);
    // A stop that came too late still leaves the waveform stored, and the status bar says so;
    // otherwise the earlier status text returns.
    if (result == UploadResult::Stopped)
        mStatus(QStringLiteral("Transfer of ") + name + QStringLiteral(" stopped. Nothing was stored in the AC source."));
    else if (result == UploadResult::Stored && mStopAsked)
        mStatus(QStringLiteral("Stop came after waveform ") + name + QStringLiteral(" had been sent to the AC source."));
    else
        mStatus(before);
    return result;
}
