// Stored settings: whatever the settings file holds, every value read is within the range the
// station holds it to, and a record saved and read again saves the same values. The input is
// read as the store reads its file; the settings then stay in memory, so that an input costs no
// write of a file (two writes each made the target run a hundred inputs a second). Most of an
// input's time goes to the sanitizer's allocator: the input file is written with plain system
// calls, which allocate nothing.
#include "FuzzSupport.h"

#include "link/Globals.h"
#include "platform/AppSettings.h"
#include "platform/MsgBox.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "station/Settings.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Finite(float v)
{
    return std::isfinite(v);
}

// Every setting ReadSettings fills, held to the ranges the link and the dialogs hold it to.
void CheckRanges()
{
    FUZZ_CHECK(gSocketPort >= 1 && gSocketPort <= 65535);
    FUZZ_CHECK(gModelIndex >= 0 && gModelIndex < MODEL_COUNT);
    FUZZ_CHECK(gStoredInterfaceType >= IF_SIMULATION && gStoredInterfaceType <= IF_LAN);
    FUZZ_CHECK(gInterfaceType == gStoredInterfaceType);
    FUZZ_CHECK(In(gCommPort, 1, 8) && In(gBaudIndex, 0, 6) && In(gHandshake, 0, 1) && In(gGpibBoard, 0, 7));
    FUZZ_CHECK(In(gCmdDelay, 0, 32767) && In(gLanRecDelay, 0, 32767) && In(gLanDelay, 0, 32767) && gPcSecondMs >= 0);
    FUZZ_CHECK(In(gSourceAddress, 0, 30) && In(gScopeAddress, 0, 30) && In(gMeterAddress, 0, 30));
    FUZZ_CHECK(In(gSourceLimits.ThreePhaseCapable, 0, 1) && In(gIvraOption, 0, 1) && In(gScopeModel, 0, 4));
    for (float limit : gUserLimits)
        FUZZ_CHECK(Finite(limit) && limit >= 0);
    const HarmGraphSettingsRec &hg = gHarmGraphSettings;
    for (int c : hg.Color)
        FUZZ_CHECK(In(c, 0, 15));
    for (int i = 0; i < 2; ++i)
        FUZZ_CHECK((hg.YScale[i] == 0 || hg.YScale[i] == 2) && In(hg.YMaximum[i], 0, 1000));
    FUZZ_CHECK(In(hg.Grid, 0, 3) && In(hg.PrintMode, 0, 3));
    const WaveGraphSettingsRec &wg = gWaveGraphSettings;
    for (int i = 0; i < 3; ++i) {
        FUZZ_CHECK(In(wg.Color[i], 0, 15) && (wg.YScale[i] == 0 || wg.YScale[i] == 2));
        FUZZ_CHECK(Finite(wg.YMaximum[i]) && wg.YMaximum[i] >= 0.01f && wg.YMaximum[i] <= (i == 2 ? 30000 : 1000));
    }
    FUZZ_CHECK(In(wg.Grid, 0, 3) && In(wg.PrintMode, 0, 7));
    FUZZ_CHECK(In(wg.BufferSize, 1, 16) && In(wg.BufferOffset, 0, 15) && wg.BufferSize + wg.BufferOffset <= 16);
    FUZZ_CHECK(In(gWaveAcquisition.Mode, 0, 1) && In(gWaveAcquisition.Offset, -312, 1000));
    FUZZ_CHECK(gWaveAcquisition.Period >= 10.4f && gWaveAcquisition.Period <= 312.5f);
    FUZZ_CHECK(In(gShowLineVoltage, 0, 1) && In(gReportFormat, 0, 2) && In(gReportAutoName, 0, 1));
    for (const TestFormStateRec &form : gTestFormState)
        FUZZ_CHECK(form.LibraryIndex >= 0);
    FUZZ_CHECK(In(gLogSettings[LOG_MEASUREMENT].Interval, 1, 3600) && In(gLogSettings[LOG_HARMONIC].Interval, 0, 60));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString file = QDir(FuzzFolder()).filePath(QStringLiteral("Tarvo.ini"));
    static const QByteArray nativeFile = QFile::encodeName(file);
    static time_t stamp = 1000000000;
    // The system locale's data as a locale of its own: the numbers read the same, and each
    // conversion no longer asks the system for its separators.
    static const bool localeSet = [] {
        QLocale::setDefault(QLocale(QLocale::system().name()));
        return true;
    }();
    Q_UNUSED(localeSet);
    {
        const int fd = ::open(nativeFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        FUZZ_CHECK(fd >= 0);
        FUZZ_CHECK(size == 0 || ::write(fd, data, size) == ssize_t(size));
        // A time of its own, so that the store never takes an input for the one before it.
        ++stamp;
        const struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
        FUZZ_CHECK(::futimens(fd, times) == 0);
        ::close(fd);
    }
    AppSettingsSeam::UseMemoryStore(file);
    ResetLinkGlobals();
    MsgBoxSeam::reset();

    ReadSettings();
    CheckRanges();

    SaveSettings();
    const QMap<QString, QMap<QString, QString>> saved = AppSettingsSeam::MemoryStoreValues();
    ReadSettings();
    CheckRanges();
    SaveSettings();
    FUZZ_CHECK(AppSettingsSeam::MemoryStoreValues() == saved);
    return 0;
}
