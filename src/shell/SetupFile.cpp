// The setup file (.stp): writing a steady-state record as five lines of numbers, and reading
// them back into a record only when the whole file has been read.
#include "shell/SetupFile.h"

#include <QStringList>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/DataFile.h"

namespace {

QString IntText(int value)
{
    return QString::number(value);
}

// Reads the 29 fields that follow the model index, in the file's order. Each whole-number field
// takes only the values its field has: a switch 0 or 1, a mode 0 to 2, a waveform index within
// the waveform name table, a clip level in percent.
bool ReadStateFields(FieldReader &in, SteadyStateRec &s, QString &error)
{
    if (!(in.NextSingle(s.Frequency, error) && in.NextIntIn(s.VoltageRange, 0, 2, error)
          && in.NextIntIn(s.DcMode, 0, 2, error) && in.NextIntIn(s.ThreePhase, 0, 1, error)
          && in.NextIntIn(s.CurrentProtection, 0, 1, error) && in.NextIntIn(s.OutputOn, 0, 1, error)
          && in.NextSingle(s.ClDelay, error) && in.NextIntIn(s.ExternalSense, 0, 1, error)
          && in.NextIntIn(s.SenseCouplingDc, 0, 1, error) && in.NextIntIn(s.AlcMode, 0, 2, error)
          && in.NextIntIn(s.IvraEngaged, 0, 1, error) && in.NextIntIn(s.RiMode, 0, 2, error)
          && in.NextIntIn(s.RiLevelHigh, 0, 1, error)))
        return false;
    for (PhaseSettingsRec &p : s.Phase) {
        if (!(in.NextSingle(p.Voltage, error) && in.NextSingle(p.CurrentLimit, error)
              && in.NextSingle(p.PhaseAngle, error)
              && in.NextIntIn(p.Waveform, 0, WAVEFORM_NAME_SLOTS - 1, error)
              && in.NextIntIn(p.ClipLevel, 0, kSetupClipLevelMax, error)))
            return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Public functions
// ---------------------------------------------------------------------------------------------

QString SetupFileText(int modelIndex, const SteadyStateRec &s)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = IntText(modelIndex) + crlf;
    const QStringList line2 = {
        ShortestSingleText(s.Frequency), IntText(s.VoltageRange), IntText(s.DcMode), IntText(s.ThreePhase),
        IntText(s.CurrentProtection), IntText(s.OutputOn), ShortestSingleText(s.ClDelay),
        IntText(s.ExternalSense), IntText(s.SenseCouplingDc), IntText(s.AlcMode),
        IntText(s.IvraEngaged), IntText(s.RiMode), IntText(s.RiLevelHigh)};
    text += line2.join(QLatin1Char(',')) + crlf;
    for (const PhaseSettingsRec &p : s.Phase) {
        const QStringList line = {ShortestSingleText(p.Voltage), ShortestSingleText(p.CurrentLimit),
                                  ShortestSingleText(p.PhaseAngle), IntText(p.Waveform), IntText(p.ClipLevel)};
        text += line.join(QLatin1Char(',')) + crlf;
    }
    return text;
}

bool ParseSetupFileModel(const QByteArray &text, int &modelIndex, QString &error)
{
    FieldReader in(text);
    return in.NextInt(modelIndex, error);
}

bool ParseSetupFileText(const QByteArray &text, int &modelIndex, SteadyStateRec &state,
                        QString &error)
{
    FieldReader in(text);
    int model = 0;
    SteadyStateRec read = state;   // taken only when every field has been read
    if (!in.NextInt(model, error) || !ReadStateFields(in, read, error))
        return false;
    modelIndex = model;
    state = read;
    return true;
}

bool ReadSetupFileBytes(const QString &path, QByteArray &text, QString &error)
{
    return ReadDataFile(path, text, error);
}

bool WriteSetupFile(const QString &path, int modelIndex, const SteadyStateRec &state,
                    QString &error)
{
    return WriteDataFile(path, SetupFileText(modelIndex, state), error);
}
