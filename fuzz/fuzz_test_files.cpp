// The INI-style readers of the test files: structure tables and test sequences, modulation
// settings, switching-transient tables, distortion limits, MS704 durations and the IEC test file.
// A document read whole gives back its bytes unchanged; a refused file changes nothing of what
// its reader fills; a file a reader takes gives only values its fields can hold.
#include "FuzzSupport.h"

#include "dips/IEC411File.h"
#include "dips/TransientTables.h"
#include "firmware_tests/EutLimits.h"
#include "firmware_tests/MS704Tests.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "platform/WholeFile.h"
#include "tables/TableFiles.h"
#include "transient/Modulation.h"

#include <QDir>

#include <cmath>

namespace {

bool Finite(float v)
{
    return std::isfinite(v);
}

// A load that succeeds must give back the written bytes exactly. A refused load passes only for
// bytes that IsTextData rejects, and its error must name the file's path.
void CheckDocument(const QString &path, const QByteArray &bytes)
{
    IniDocument document;
    QString error;
    if (document.Load(path, error)) {
        // Parsing keeps every byte: a save of an unchanged document writes the file as it was.
        FUZZ_CHECK(document.Bytes() == bytes);
        return;
    }
    FUZZ_CHECK(!IsTextData(bytes));
    FUZZ_CHECK(error.contains(path));
}

// Each reader runs whatever the other's outcome. On success the sizes must agree: 3 columns come
// with 4 headers or 4 widths, and there is one cell list per row.
void CheckTables(const QString &path)
{
    StructureTable table;
    QString error;
    if (ReadStructureTable(path, table, error)) {
        FUZZ_CHECK(In(table.rows, 0, kMaxTableFileRows) && In(table.cols, 0, kMaxStructureCols));
        FUZZ_CHECK(table.cells.size() == table.rows && table.headers.size() == table.cols + 1);
    }
    SequenceData sequence;
    if (ReadSequenceFile(path, 4400, sequence, error)) {
        FUZZ_CHECK(In(sequence.rows, 0, kMaxTableFileRows) && In(sequence.cols, 0, kMaxSequenceCols));
        FUZZ_CHECK(sequence.cells.size() == sequence.rows && sequence.widthTwips.size() == sequence.cols + 1);
    }
}

void CheckModulation(const QString &path)
{
    // These sentinels are set before the read, and a refused file must leave them as they were.
    // RunTime -9 also lies outside the 0..32767 that a taken file must give, so a success that
    // leaves the frequency record untouched fails the loop below.
    ModulationRecords records{};
    records[MODULATION_VOLTAGE].Average = 123.5f;
    records[MODULATION_FREQUENCY].RunTime = -9;
    QString error;
    if (!ReadModulationFile(path, records, error)) {
        FUZZ_CHECK(records[MODULATION_VOLTAGE].Average == 123.5f && records[MODULATION_FREQUENCY].RunTime == -9);
        FUZZ_CHECK(!error.isEmpty());
        return;
    }
    for (const ModulationSettingsRec &r : records) {
        FUZZ_CHECK(Finite(r.Average) && Finite(r.Depth) && Finite(r.Rate));
        FUZZ_CHECK(In(r.RunTime, 0, 32767));
    }
    // Only the voltage record's phase selection is held to 0..7.
    FUZZ_CHECK(In(records[MODULATION_VOLTAGE].PhaseSelection, 0, 7));
}

void CheckTransientTable(const QString &path)
{
    TransientTableData data;
    // -4242 fits in 16 bits, so it shows only that a refused file writes nothing; a taken file may
    // leave it as it is.
    data.times[3][2] = -4242;
    QString error;
    if (!ReadTransientTable(path, data, error)) {
        FUZZ_CHECK(data.times[3][2] == -4242);
        FUZZ_CHECK(error.contains(path));
        return;
    }
    // Every entry of every transient type must fit in a signed 16-bit value.
    for (const auto &type : data.times)
        for (int t : type)
            FUZZ_CHECK(In(t, -32768, 32767));
}

void CheckLimitsAndDurations(const QString &path)
{
    QString error;
    // An empty error counts as success. Then no harmonic limit text may spell "inf" or "nan" in
    // lower case.
    const DistortionLimits limits = ReadDistortionLimits(path, QStringLiteral("TABLE_A"), &error);
    if (error.isEmpty())
        for (const QString &text : limits.Harmonic)
            FUZZ_CHECK(!text.contains(QStringLiteral("inf")) && !text.contains(QStringLiteral("nan")));
    // The list must hold kMS704Tests entries whether the file was taken or refused.
    FUZZ_CHECK(ReadMS704Durations(path, 1, &error).size() == kMS704Tests);
}

void CheckIEC411(const QString &path)
{
    IEC411TestDataRec data;
    // These sentinels lie outside the ranges checked below: SeqRepeat -5 is below 1 and
    // FallTimeVar -1 is below 0. They show both that a refused file changes nothing and that a
    // taken one overwrites them.
    data.SeqRepeat = -5;
    data.FallTimeVar = -1;
    IEC411FileBoxes boxes;
    // A refused file must leave this box text exactly as it stands.
    boxes.TestedBy = QStringLiteral("\x01marked");
    MsgBoxSeam::reset();
    if (!LoadIEC411File(path, data, boxes)) {
        FUZZ_CHECK(data.SeqRepeat == -5 && data.FallTimeVar == -1.0f);
        FUZZ_CHECK(boxes.TestedBy == QLatin1String("\x01marked"));
        return;
    }
    FUZZ_CHECK(In(data.SeqRepeat, 1, 60) && In(data.SeqNumberDips, 1, kIEC411MaxDips));
    FUZZ_CHECK(In(data.MeasUpdateRate, 100, 32767));
    FUZZ_CHECK(data.FallTimeVar >= 0 && data.FallTimeVar <= 1000 && data.RiseTimeVar >= 1 && data.RiseTimeVar <= 1000);
    // Every slot up to kIEC411MaxDips is checked, not only the first SeqNumberDips of them.
    for (int i = 0; i < kIEC411MaxDips; ++i)
        FUZZ_CHECK(Finite(data.CycleTime[i]) && data.StartPhase[i] >= -360 && data.StartPhase[i] <= 360);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // qsizetype(size) keeps the whole input. An empty input gives an empty file, and each reader
    // below still runs on it.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = QDir(FuzzFolder()).filePath(QStringLiteral("test.ini"));
    {
        QFile f(path);
        // The one path is truncated and rewritten for each input, so nothing of an earlier input
        // remains in it.
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Each check reads the same file in this fixed order.
    CheckDocument(path, bytes);
    CheckTables(path);
    CheckModulation(path);
    CheckTransientTable(path);
    CheckLimitsAndDurations(path);
    CheckIEC411(path);
    return 0;
}
