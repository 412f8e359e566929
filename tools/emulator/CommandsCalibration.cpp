// The source's calibration: per phase the output gain set point ("cal:volt:hran"), the phase
// offset ("cal:phas"), the voltage and current measurement coefficients ("cal:meas:volt",
// "cal:meas:curr"), the single-phase current coefficient, the lock of the measurement
// calibration ("cal:pass"), the store ("cal:save"), the calibration date, the temperature, and
// the list count that the old firmware's unlock borrows.
//
// One model serves both ways the station uses "cal:meas:volt <n>" / "cal:meas:curr <n>": the
// measurement calibration sends a reference and waits for the cycle, the write-back sends a
// coefficient and goes on. The value sent is the coefficient the query reads back, and every
// such command starts a calibration cycle; the cycle holds back only "*OPC?" (no reply at all,
// never a late one) until it ends or "abort" ends it, so the write-back's commands are all taken.
//
// Calibration commands act on the phase chosen by "inst:nsel" whether or not the phases are
// coupled. The measurement calibration commands are refused (-203) until "cal:pass" brings the
// access code; "cal:pass 0" locks them again. The code is derived from the profile's access key
// and the high range's maximum voltage (AccessCode below); firmware 0.91 and older take it only
// while the list count holds the same code.
//
// Profile keys: cal.access.key (no key: every code is refused), cal.cycle.ms (length of a cycle,
// 3000), cal.save.refuse (1: "cal:save" queues -200), cal.meas.volt / cal.meas.curr /
// cal.meas.curr.sph (start coefficients; phase n adds n - 1 so the phases differ), temperature
// ("syst:temp?", 23), cal.refuse ("<command>@<phase>", e.g. "hran@2", "meas:volt@2", "phase@3",
// "meas:curr:sph@1": that coefficient command of that phase queues -222 and changes nothing). Firmware gates: "cal:meas:curr:sph?" from 0.89, "cal:meas:curr:sph" above
// 0.91, "cal:date" and its query from 1.2.
#include "Instrument.h"
#include "Profile.h"
#include "Registry.h"

#include <QMessageAuthenticationCode>
#include <QtEndian>
#include <cmath>

namespace {

constexpr double kDefaultVoltCoefficient = 1021;
constexpr double kDefaultCurrCoefficient = 511;
constexpr double kDefaultSinglePhaseCoefficient = 517;
constexpr int kDefaultCycleMs = 3000;

const RegisterResetHook calibrationFromProfile([](InstrumentState &s, const Profile &p) {
    CalibrationState &cal = s.calibration;
    if (cal.loaded)
        return;   // non-volatile: *RST leaves it
    cal.loaded = true;
    for (int i = 0; i < 3; ++i) {
        cal.phases[i].voltCoefficient = p.number(QStringLiteral("cal.meas.volt"), kDefaultVoltCoefficient) + i;
        cal.phases[i].currCoefficient = p.number(QStringLiteral("cal.meas.curr"), kDefaultCurrCoefficient) + i;
    }
    cal.singlePhaseCurrCoefficient = p.number(QStringLiteral("cal.meas.curr.sph"), kDefaultSinglePhaseCoefficient);
    cal.date = QStringLiteral("01-02-2020");
});

bool FirmwareAtLeast(Call &c, double revision)
{
    if (c.profile.firmwareRevision() + 1e-9 >= revision)
        return true;
    c.error(ScpiError::UndefinedHeader, QStringLiteral("Undefined header"));
    return false;
}

bool FirmwareAbove(Call &c, double revision)
{
    if (c.profile.firmwareRevision() > revision + 1e-9)
        return true;
    c.error(ScpiError::UndefinedHeader, QStringLiteral("Undefined header"));
    return false;
}

// The cal.refuse knob names this coefficient command on the selected phase: it queues -222.
bool RefusedByProfile(Call &c, const char *command)
{
    const QString refused = c.profile.text(QStringLiteral("cal.refuse"));
    const QString here = QLatin1String(command) + QLatin1Char('@') + QString::number(qBound(1, c.state.settings.selectedPhase, 3));
    if (refused.isEmpty() || refused.compare(here, Qt::CaseInsensitive) != 0)
        return false;
    c.error(ScpiError::DataOutOfRange, QStringLiteral("Data out of range"));
    return true;
}

PhaseCalibration &Selected(Call &c)
{
    return c.state.calibration.phases[qBound(1, c.state.settings.selectedPhase, 3) - 1];
}

QString Num(double v)
{
    return QString::number(v, 'g', 10);
}

// The code that unlocks the calibration: HMAC-SHA256 of the high range's maximum voltage (whole
// volts as decimal text) under the access key; its first four bytes as a big-endian number,
// modulo 900000, plus 100000. Empty without an access key.
QString AccessCode(const Profile &p)
{
    const QByteArray key = p.text(QStringLiteral("cal.access.key")).toUtf8();
    if (key.isEmpty())
        return QString();
    const double volts = std::nearbyint(p.number(QStringLiteral("limit.volt.high"), 270));
    const QByteArray mac = QMessageAuthenticationCode::hash(QByteArray::number(qint64(volts)), key,
                                                           QCryptographicHash::Sha256);
    const quint32 head = qFromBigEndian<quint32>(mac.constData());
    return QString::number(head % 900000 + 100000);
}

void Password(Call &c)
{
    CalibrationState &cal = c.state.calibration;
    const QString code = c.string(0).trimmed();
    if (code == QLatin1String("0")) {
        cal.unlocked = false;
        return;
    }
    const QString expected = AccessCode(c.profile);
    bool ok = !expected.isEmpty() && code == expected;
    // The old firmware takes the code only while the list count holds it too.
    if (ok && c.profile.firmwareRevision() <= 0.91 + 1e-9)
        ok = QString::number(c.state.settings.listCount) == expected;
    if (!ok) {
        c.error(ScpiError::IllegalParameterValue, QStringLiteral("Illegal parameter value; access code"));
        return;
    }
    cal.unlocked = true;
}

bool Unlocked(Call &c)
{
    if (c.state.calibration.unlocked)
        return true;
    c.error(-203, QStringLiteral("Command protected"));
    return false;
}

// A measurement coefficient command: the value is kept, and a calibration cycle starts.
void MeasureCoefficient(Call &c, double PhaseCalibration::*field, const char *knobName)
{
    double value = 0;
    if (!Unlocked(c) || RefusedByProfile(c, knobName) || !c.number(0, value, -1e6, 1e6, 0))
        return;
    Selected(c).*field = value;
    c.state.calibration.cycleEnd =
        QDeadlineTimer(qMax(0, c.profile.integer(QStringLiteral("cal.cycle.ms"), kDefaultCycleMs)), Qt::PreciseTimer);
}

const CommandArea calibrationCommands(KIND_SOURCE, {
    {"CALibrate:VOLTage:HRANge", 1, 1, [](Call &c) {
         int value = 0;
         if (!RefusedByProfile(c, "hran") && c.integer(0, value, 0, 4095))
             Selected(c).gainSetPoint = value;
     }},
    {"CALibrate:VOLTage:HRANge?", 0, 0, [](Call &c) { c.reply(QString::number(Selected(c).gainSetPoint)); }},
    {"CALibrate:PHASe", 1, 1, [](Call &c) {
         double value = 0;
         if (!RefusedByProfile(c, "phase") && c.number(0, value, -180, 180, 0))
             Selected(c).phaseOffset = std::round(value * 10) / 10;
     }},
    {"CALibrate:PHASe?", 0, 0, [](Call &c) { c.reply(QString::number(Selected(c).phaseOffset, 'f', 1)); }},
    {"CALibrate:PASSword", 1, 1, Password},
    {"CALibrate:MEASure:VOLTage", 1, 1, [](Call &c) { MeasureCoefficient(c, &PhaseCalibration::voltCoefficient, "meas:volt"); }},
    {"CALibrate:MEASure:VOLTage?", 0, 0, [](Call &c) { c.reply(Num(Selected(c).voltCoefficient)); }},
    {"CALibrate:MEASure:CURRent", 1, 1, [](Call &c) { MeasureCoefficient(c, &PhaseCalibration::currCoefficient, "meas:curr"); }},
    {"CALibrate:MEASure:CURRent?", 0, 0, [](Call &c) { c.reply(Num(Selected(c).currCoefficient)); }},
    {"CALibrate:MEASure:CURRent:SPHase", 1, 1, [](Call &c) {
         double value = 0;
         if (FirmwareAbove(c, 0.91) && Unlocked(c) && !RefusedByProfile(c, "meas:curr:sph")
             && c.number(0, value, -1e6, 1e6, 0))
             c.state.calibration.singlePhaseCurrCoefficient = value;
     }},
    {"CALibrate:MEASure:CURRent:SPHase?", 0, 0, [](Call &c) {
         if (FirmwareAtLeast(c, 0.89))
             c.reply(Num(c.state.calibration.singlePhaseCurrCoefficient));
     }},
    {"CALibrate:SAVE", 0, 0, [](Call &c) {
         if (c.profile.integer(QStringLiteral("cal.save.refuse"), 0) == 1)
             c.error(ScpiError::ExecutionError, QStringLiteral("Execution error; calibration not saved"));
     }},
    {"CALibrate:DATE", 1, 1, [](Call &c) {
         if (FirmwareAtLeast(c, 1.2))
             c.state.calibration.date = c.string(0);
     }},
    {"CALibrate:DATE?", 0, 0, [](Call &c) {
         if (FirmwareAtLeast(c, 1.2))
             c.reply(QLatin1Char('"') + c.state.calibration.date + QLatin1Char('"'));
     }},
    {"SYSTem:TEMPerature?", 0, 0, [](Call &c) {
         c.reply(QString::number(c.profile.number(QStringLiteral("temperature"), 23), 'f', 1));
     }},
});

} // namespace
