// The oscilloscope capture: the GPIB exchange and the resampling of its 2000 levels to 1024
// points of the working buffer.
#include "link/ScopeWaveform.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cmath>

#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/Helpers.h"
#include "link/SourceQueries.h"
#include "platform/MsgBox.h"
#include "platform/ProgressWindow.h"

namespace {

constexpr int kReplyBuffer = 4012;
constexpr int kHeaderChars = 10;        // "#8" and eight length digits
constexpr int kLevels = 2000;
constexpr int kGroups = 16;
constexpr int kLevelsPerGroup = kLevels / kGroups;   // 125
constexpr int kStepsPerLevel = 256;                  // interpolated positions between levels
constexpr int kPointsPerGroup = 64;
constexpr int kPointSpacing = kLevelsPerGroup * kStepsPerLevel / kPointsPerGroup;   // 500
constexpr int kFullScale = 4095;                     // 12-bit levels
constexpr float kMidScale = 2048;
constexpr int kProgressPerGroup = 6;

void GpibFailure(const char *prompt)
{
    HideProgress();
    QString text = QLatin1String(prompt);
    ShowGpibError(text);
}

} // namespace

bool ReadScopeWaveform()
{
    ProgressWindow *progress = ProgressForm();
    progress->show();
    progress->repaint();

    QString buffer(kReplyBuffer, QLatin1Char(' '));
    {
        WaitCursor hourglass;
        Send(gGpibBoard, gScopeAddress, QStringLiteral("WAVE:DATA?"), NLend);
        if (ibsta & ERR) {
            GpibFailure("Error requesting DSO waveform data. Operation aborted.");
            return false;
        }
        Receive(gGpibBoard, gScopeAddress, buffer, STOPend);
    }
    if (ibsta & ERR) {
        GpibFailure("Error getting waveform data from DSO. ");
        return false;
    }
    // The rest of the buffer keeps its blanks: a short answer would be read as a waveform
    // made of them.
    if (ibcntl < kHeaderChars + kLevels) {
        HideProgress();
        MsgBox(QStringLiteral("Trapped error Short reply (%1 of %2 characters) while performing scope transfer.")
                   .arg(ibcntl)
                   .arg(kHeaderChars + kLevels),
               vbCritical);
        return false;
    }

    // Each level is stretched to 256 positions that go on from it along the slope from the
    // level before; every 500th position of a group of 125 levels becomes one of its 64 points.
    std::array<int, kLevelsPerGroup * kStepsPerLevel> work{};
    int previous = 2048;
    for (int g = 0; g < kGroups; ++g) {
        for (int j = 0; j < kLevelsPerGroup; ++j) {
            const int h = 16 * (buffer.at(kHeaderChars + kLevelsPerGroup * g + j).unicode() & 0xFF);
            for (int k = 0; k < kStepsPerLevel; ++k)
                work[kStepsPerLevel * j + k] = int(std::floor(h + k * double(h - previous) / kStepsPerLevel));
            previous = h;
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        for (int m = 0; m < kPointsPerGroup; ++m) {
            const int level = std::clamp(work[kPointSpacing * m], 0, kFullScale);
            gWaveBuffer[kPointsPerGroup * g + m] = level / kMidScale - 1;
        }
        ShowProgress(kProgressPerGroup * (g + 1));
    }
    HideProgress();
    return true;
}
