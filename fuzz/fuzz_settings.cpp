// Stored settings: whatever the settings file holds, the values read are within the ranges the
// station relies on, and a record saved and read again saves the same file.
#include "FuzzSupport.h"

#include "link/Globals.h"
#include "platform/AppSettings.h"
#include "platform/MsgBox.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace {

QString Store(const char *name)
{
    const QString path = QDir(FuzzFolder()).filePath(QString::fromLatin1(name));
    QDir().mkpath(path);
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString elsewhere = Store("elsewhere");
    const QString folder = Store("store");
    const QString file = QDir(folder).filePath(QStringLiteral("Tarvo.ini"));
    AppSettingsSeam::SetLocation(elsewhere);
    {
        QFile f(file);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    AppSettingsSeam::SetLocation(folder);
    ResetLinkGlobals();
    MsgBoxSeam::reset();

    ReadSettings();
    FUZZ_CHECK(gSocketPort >= 1 && gSocketPort <= 65535);
    FUZZ_CHECK(gModelIndex >= 0 && gModelIndex < MODEL_COUNT);
    FUZZ_CHECK(gStoredInterfaceType >= IF_SIMULATION && gStoredInterfaceType <= IF_LAN);
    FUZZ_CHECK(gInterfaceType == gStoredInterfaceType);
    for (float limit : gUserLimits)
        FUZZ_CHECK(std::isfinite(limit) && limit >= 0);

    SaveSettings();
    const QByteArray saved = ReadFileBytes(file);
    AppSettingsSeam::SetLocation(folder);
    ReadSettings();
    SaveSettings();
    FUZZ_CHECK(ReadFileBytes(file) == saved);
    return 0;
}
