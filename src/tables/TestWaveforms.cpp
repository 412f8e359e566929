// Test waveforms of the test libraries: reading ".abw" files and storing them in the source.
#include "tables/TestWaveforms.h"

#include <QDir>
#include <QStatusBar>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/Waveforms.h"
#include "platform/DataFile.h"
#include "platform/MsgBox.h"
#include "platform/ProgressWindow.h"

bool IsNewWaveformName(const QString &name)
{
    const QString upper = name.toUpper();
    // Entries below index 3 are not compared, so only the custom waveforms count; the stored names
    // are compared as they are, against the upper-cased name.
    for (int k = 3; k < int(gWaveformNames.size()); ++k)
        if (gWaveformNames[k] == upper)
            return false;
    return true;
}

bool ReadAbwFile(const QString &path, const QString &folder, std::array<float, 1024> &values)
{
    QString file = path;
    // Only a name without any path separator gets the folder and ".abw"; a path with either
    // separator is opened as given.
    if (!file.contains(QLatin1Char('\\')) && !file.contains(QLatin1Char('/')))
        file = QDir(folder).filePath(path + QStringLiteral(".abw"));
    QString error;
    QByteArray bytes;
    bool ok = ReadDataFile(file, bytes, error);
    if (ok) {
        FieldReader reader(bytes);
        QString item;
        // The first two text fields are read and discarded before the index/value pairs.
        ok = reader.NextText(item, error) && reader.NextText(item, error);
        int index = 0;
        // The loop ends once the last index read is 1023: after a pair with index 1023, any
        // further pairs are not read.
        while (ok && index < int(values.size()) - 1 && !reader.AtEnd()) {
            float value = 0;
            ok = reader.NextInt(index, error) && reader.NextSingle(value, error);
            // A pair whose index falls outside 0..1023 stops the read with an error, and values
            // stays filled up to that pair.
            if (ok && (index < 0 || index >= int(values.size()))) {
                error = QStringLiteral("Subscript out of range");
                ok = false;
            }
            if (ok)
                values[index] = value;
        }
    }
    // Every failure gets this box, including a read or parse error in a file that exists.
    if (!ok)
        MsgBox(error + QStringLiteral("\r\nThe required arbitrary waveform file \r\n") + QDir::toNativeSeparators(file)
                   + QStringLiteral("\r\ncould not be found. Test will be aborted."),
               vbExclamation);
    return ok;
}

UploadResult StoreLibraryWaveform(const QString &name, const std::array<float, 1024> &values, QStatusBar *status)
{
    status->showMessage(QStringLiteral("Downloading ") + name + QStringLiteral("waveform data."));
    bool stopAsked = false;
    ProgressWindow *monitor = ProgressForm();
    monitor->OfferStop([&stopAsked] { stopAsked = true; });
    monitor->show();
    UploadWatch watch;
    watch.progress = [](int percent) { ShowProgress(percent); };
    watch.stopRequested = [&stopAsked] { return stopAsked; };
    const UploadResult result = UploadWaveform(name, 1023, values, watch);
    monitor->OfferStop({});
    HideProgress();
    if (result == UploadResult::Stored)
        status->clearMessage();
    else if (result == UploadResult::Stopped)
        status->showMessage(name + QStringLiteral(" download stopped."));
    else
        status->showMessage(name + QStringLiteral(" download failed."));
    return result;
}

bool DownloadArbWaveform(const QString &name, const QString &folder, std::array<float, 1024> &values,
                         QStatusBar *status)
{
    // Returns false only for a stopped upload: an unreadable file (after its warning) and
    // simulation both return true without storing anything.
    if (!ReadAbwFile(name, folder, values))
        return true;
    if (gInterfaceType == IF_SIMULATION)
        return true;
    return StoreLibraryWaveform(name, values, status) != UploadResult::Stopped;
}
