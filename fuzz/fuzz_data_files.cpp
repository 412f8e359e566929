// The readers of the station's text data files: command macros, direct and transient list files,
// calibration files and harmonic data files. The input's first byte picks the kind, the rest is
// the file. A refused file changes nothing of what its reader fills; a file a reader takes gives
// only what its fields can hold (no negative count, no coefficient beyond single precision, no
// negative frequency), and what the writer makes of it reads back.
#include "FuzzSupport.h"

#include "calibration/CalFile.h"
#include "measure/HarmonicData.h"
#include "platform/DataFile.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"
#include "transient/DirectListFile.h"
#include "transient/MacroFile.h"
#include "transient/TransientListFile.h"

#include <QDir>
#include <QLocale>

#include <cmath>
#include <limits>

namespace {

QString FilePath(const char *name)
{
    return QDir(FuzzFolder()).filePath(QString::fromLatin1(name));
}

void CheckMacro(const QString &path)
{
    QStringList entries{QStringLiteral("\x01marked")};
    QString error;
    if (!ReadMacroEntries(path, entries, error)) {
        FUZZ_CHECK(entries == QStringList{QStringLiteral("\x01marked")});
        return;
    }
    for (const QString &entry : entries)
        FUZZ_CHECK(!entry.isEmpty() && !entry.contains(u'\r') && !entry.contains(u'\n'));
    // Written back and read again: the same entries.
    const QString copy = FilePath("copy.txt");
    FUZZ_CHECK(WriteMacroEntries(copy, entries, error));
    QStringList again;
    FUZZ_CHECK(ReadMacroEntries(copy, again, error));
    FUZZ_CHECK(again == entries);
}

void CheckDirectList(const QString &path)
{
    DirectListSettings settings;
    settings.comment = QStringLiteral("\x01marked");
    settings.repeat = -77;
    ListTable table{};
    QString error;
    if (!LoadDirectListFile(path, settings, table, error)) {
        FUZZ_CHECK(settings.comment == QLatin1String("\x01marked") && settings.repeat == -77);
        return;
    }
    FUZZ_CHECK(settings.repeat >= 0 && settings.repeat <= 32767 && In(settings.trigSource, 0, 2));
    const QString copy = FilePath("copy.trl");
    FUZZ_CHECK(SaveDirectListFile(copy, settings, table, error));
    DirectListSettings again;
    ListTable tableAgain{};
    FUZZ_CHECK(LoadDirectListFile(copy, again, tableAgain, error));
    FUZZ_CHECK(again.repeat == settings.repeat && again.select == settings.select && again.trigSource == settings.trigSource);
}

void CheckTransientList(const QString &path)
{
    TransientListSettings settings;
    int read = -1;
    QList<TransientRow> rows;
    QString error;
    const bool loaded = LoadTransientListFile(path, settings, read, rows, error);
    FUZZ_CHECK(In(read, 0, kTransientSettingsLines));
    if (read >= 6)
        FUZZ_CHECK(settings.runCount >= 0);
    if (!loaded)
        return;
    FUZZ_CHECK(read == kTransientSettingsLines && In(settings.runMode, 0, 1) && In(settings.trigSource, 0, 2));
    FUZZ_CHECK(rows.size() >= 1 && rows.size() <= 100);
}

void CheckCalibration(const QByteArray &bytes)
{
    CalFileContents contents;
    QString error;
    if (!ParseCalFile(bytes, contents, error))
        return;
    QString unsafe;
    if (FindUnsafeCoefficient(contents, unsafe))
        return;
    // Every coefficient that may go to the source is a number its single-precision field holds.
    const CalCoefficientSet &c = contents.coefficients;
    QStringList texts{c.MeasCurrSPhase};
    for (const QString &t : c.OutCoef)
        texts << t;
    for (const QString &t : c.MeasCoef)
        texts << t;
    for (const QString &t : c.PhaseCal)
        texts << t;
    for (const QString &t : texts) {
        bool ok = false;
        const double v = QLocale::c().toDouble(t, &ok);
        FUZZ_CHECK(ok && std::isfinite(v) && std::fabs(v) <= double(std::numeric_limits<float>::max()));
        FUZZ_CHECK(!t.contains(u';') && !t.contains(u':'));
    }
}

void CheckHarmonicData(const QByteArray &bytes)
{
    HmdData data;
    QString error;
    const int read = ReadHmdData(bytes, data, error);
    FUZZ_CHECK(In(read, 0, kHmdFields));
    if (!CheckHmdData(data, read, QStringLiteral("/h.hmd"), error)) {
        FUZZ_CHECK(error.contains(QStringLiteral("/h.hmd")));
        return;
    }
    if (read > HMD_FREQUENCY)
        FUZZ_CHECK(data.frequency >= 0);
    if (read > HMD_CTHD)
        FUZZ_CHECK(data.voltageThd >= 0 && data.currentThd >= 0);
    if (read == kHmdFields) {
        // Written and read again: the same record.
        HmdData again;
        FUZZ_CHECK(ReadHmdData(ToWindows1252(HmdFileText(data)), again, error) == kHmdFields);
        FUZZ_CHECK(again.frequency == data.frequency && again.table.Amplitude == data.table.Amplitude);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    // The readers of files by path read what is written here; the others take the bytes.
    const QString path = FilePath("data.file");
    QByteArray read;
    QString error;
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    const bool text = ReadDataFile(path, read, error);
    FUZZ_CHECK(text == IsTextData(bytes));
    switch (data[0] % 5) {
    case 0:
        CheckMacro(path);
        break;
    case 1:
        CheckDirectList(path);
        break;
    case 2:
        CheckTransientList(path);
        break;
    case 3:
        CheckCalibration(bytes);
        break;
    default:
        CheckHarmonicData(bytes);
        break;
    }
    return 0;
}
