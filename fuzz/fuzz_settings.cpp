// Stored settings: whatever the settings file holds, the values read are within the ranges the
// station relies on, and a record saved and read again saves the same file.
#include "FuzzSupport.h"

#include "link/Globals.h"
#include "platform/AppSettings.h"
#include "platform/MsgBox.h"
#include "shell/Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

QTemporaryDir *Folder()
{
    static QTemporaryDir folder;
    return &folder;
}

QString Store(const char *name)
{
    const QString path = Folder()->filePath(QString::fromLatin1(name));
    QDir().mkpath(path);
    return path;
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    StartFuzzApplication(argc, argv);
    return 0;
}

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
    const QByteArray saved = ReadAll(file);
    AppSettingsSeam::SetLocation(folder);
    ReadSettings();
    SaveSettings();
    FUZZ_CHECK(ReadAll(file) == saved);
    return 0;
}
