// The Figure A and Figure B shapes of a switching transient, as lists and as a preview trace.
#include "dips/TransientCompiler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "link/Helpers.h"

namespace {

// Levels, steps and times are kept in single precision; the expressions between them are worked
// out in double precision and rounded when they are kept, as the lists have always been computed.
constexpr double kMaxSlew = 9999999.0;      // marks "max", the fastest slew
constexpr double kOneMs = 0.001;            // s
constexpr float kOneMsSingle = 0.001f;      // a kept time of 1 ms, as compared with kept times

QString Volts(float v) { return FormatNumber(v, QStringLiteral("##0.0")); }
QString Fine(double v) { return FormatNumber(v, QStringLiteral("#0.000")); }
double Seconds(int ms) { return ms / 1000.0; }
double Pow2(int i) { return std::ldexp(1.0, i); }

class RowBuilder {
public:
    RowBuilder(const TransientRowInput &in, PreviewTraceData &trace) : mIn(in), mTrace(trace)
    {
        mRow.voltList = QStringLiteral("list:volt ") + Volts(in.vnom);
        mRow.slewList = QStringLiteral("list:volt:slew max");
        mRow.dwellList = QStringLiteral("list:dwell 0.01");
        mRow.freqList = QStringLiteral("list:freq ") + in.f1;
        mTrace.fill(0.0f);
        for (int i = 0; i < kPreviewLead; ++i)
            mTrace[i] = in.vnom;
    }

    // One list point; a Figure A point (freq null) leaves the frequency list alone.
    void Append(float volts, double slew, double dwell, const QString &freq = QString())
    {
        mRow.voltList += QLatin1Char(',') + Volts(volts);
        // A rate is a speed: a negative nominal voltage (DC) must not turn it into a value the
        // source refuses.
        mRow.slewList += QLatin1Char(',') + (slew == kMaxSlew ? QStringLiteral("max") : Fine(std::fabs(slew)));
        mRow.dwellList += QLatin1Char(',') + Fine(dwell);
        if (!freq.isNull())
            mRow.freqList += QLatin1Char(',') + freq;
        ++mRow.points;
    }

    // count trace points, the i-th (1..count) being valueOf(i); points past the last index are
    // counted, never written (nor computed, so a huge count costs nothing).
    template <typename F> void Push(int count, F valueOf)
    {
        for (int i = 1; i <= count; ++i) {
            if (mK > kPreviewLastIndex) {
                mK += count - i + 1;
                return;
            }
            mTrace[std::size_t(mK++)] = float(valueOf(i));
        }
    }
    void PushLevel(int count, float v)
    {
        Push(count, [v](int) { return v; });
    }

    CompiledTransientRow Close()
    {
        Append(mIn.vnom, kMaxSlew, mIn.delay, mIn.f2);
        mRow.traceWanted = int(qMin<qint64>(mK, std::numeric_limits<int>::max()));
        for (qint64 i = mK; i <= kPreviewLastIndex; ++i)
            mTrace[std::size_t(i)] = mIn.vnom;
        return mRow;
    }

private:
    const TransientRowInput &mIn;
    PreviewTraceData &mTrace;
    CompiledTransientRow mRow;
    qint64 mK = kPreviewLead;
};

void FigureA(const TransientRowInput &in, RowBuilder &b)
{
    const float vnom = in.vnom;
    const int t1 = in.t1, t2 = in.t2, t3 = in.t3;
    if (t2 > 1) {
        b.Append(0.0f, vnom / Seconds(t2), Seconds(t2));
        b.Push(t2, [=](int i) { return vnom - double(i) * vnom / t2; });
    }
    b.Append(0.0f, kMaxSlew, Seconds(t1));
    b.PushLevel(t1, 0.0f);
    if (t3 > 1) {
        b.Append(vnom, vnom / Seconds(t3), Seconds(t3));
        b.Push(t3, [=](int i) { return double(i) * vnom / t3; });
    }
}

// The fall steps of Figure B cases 4 and 5: m halving steps of x s with n trace points each; the
// rate over 1 ms (case 4), or over x less 1 ms with "max" for steps of exactly 1 ms (case 5).
void FallSteps(const TransientRowInput &in, RowBuilder &b, float &level, int m, float x, int n, bool oneMsRate)
{
    const float vnom = in.vnom;
    for (int i = 1; i <= m; ++i) {
        const float step = float(0.93 * vnom / Pow2(i));
        const float previous = level;
        level = level - step;
        double slew = kMaxSlew;
        if (oneMsRate)
            slew = step / kOneMs;
        else if (x != kOneMsSingle)
            slew = step / (x - kOneMs);
        b.Append(level, slew, x, in.f1);
        b.Push(n, [=](int j) { return previous - double(j - 1) * step / n; });
    }
}

void FigureB(const TransientRowInput &in, RowBuilder &b)
{
    const float vnom = in.vnom;
    const int t1 = in.t1, t2 = in.t2, t3 = in.t3;
    float level = vnom;
    bool holdTest = true;

    if (t1 <= 2 && t2 == 1) {                       // B1
        level = 0.0f;
        b.Append(level, kMaxSlew, Seconds(t1), in.f1);
        b.PushLevel(t1, level);
        holdTest = false;
    } else if (t1 <= 2) {                           // B2
        level = float((1.0 - double(t1) / t2) * vnom);
        b.Append(level, kMaxSlew, kOneMs, in.f1);
        b.PushLevel(1, level);
        if (t1 == 2) {
            level = float((1.0 - 2.0 * (2.0 / t2)) * vnom);
            b.Append(level, kMaxSlew, kOneMs, in.f1);
            b.PushLevel(2, level);
        }
        holdTest = false;
    } else if (t2 == 1) {                           // B3
        level = float(0.1 * vnom);
        b.Append(level, 0.9 * vnom / kOneMs, kOneMs, in.f1);
        b.PushLevel(1, level);
    } else if (t2 >= 2 && t2 <= 4) {                // B4
        FallSteps(in, b, level, t2, kOneMsSingle, 1, true);
    } else if (t2 >= 5) {                           // B5
        float x = float(t2 / 5.0);
        const int n = int(x);
        int m = 5;
        if (t2 > t1) {
            m = int(t1 / double(x));
            if (m == 0) {
                m = 1;
                x = 1.0f;
            }
        }
        FallSteps(in, b, level, m, float(x / 1000.0), n, false);
    }

    if (holdTest && t1 > t2) {
        const float previous = level;
        const float dur = float(Seconds(t1 - t2));
        double slew = kMaxSlew;
        if (dur > kOneMsSingle)
            slew = dur <= 0.1f ? previous / (dur - kOneMs) : previous / (dur - 0.002);
        level = 0.0f;
        b.Append(level, slew, dur, in.f2);
        b.PushLevel(t1 - t2 + 1, level);
    }

    // The rise, in halving steps towards 93 % of nominal, then the last step to nominal.
    const float start = level;
    int m = t3;
    float x = kOneMsSingle;
    int n = 1;
    if (t3 >= 5) {
        m = 5;
        x = float(t3 / 5.0 / 1000.0);
        n = int(t3 / 5.0);
    }
    for (int i = 1; i <= m; ++i) {
        const float step = float((0.93 * vnom - start) / Pow2(i));
        const float previous = level;
        level = level + step;
        b.Append(level, x > kOneMsSingle ? step / double(x) + 100.0 : kMaxSlew, x, in.f2);
        b.Push(n, [=](int j) { return previous + double(j - 1) * step / n; });
    }
    const double slew = x > kOneMsSingle ? (vnom - level) / (x - kOneMs) : kMaxSlew;
    b.Append(vnom, slew, x, in.f2);
    b.PushLevel(1, vnom);
}

} // namespace

int TransientCellTime(const QString &value)
{
    const double v = std::nearbyint(ParseDouble(value));     // halves to even
    if (v == 0)
        return 1;
    return int(qBound<double>(std::numeric_limits<int>::min(), v, std::numeric_limits<int>::max()));
}

CompiledTransientRow CompileTransient(const TransientRowInput &in, PreviewTraceData &trace)
{
    RowBuilder b(in, trace);
    if (in.shape == TransientShape::FigureA)
        FigureA(in, b);
    else
        FigureB(in, b);
    return b.Close();
}

int PreviewShownLastIndex(const CompiledTransientRow &row, int lastIndex)
{
    const qint64 end = qint64(row.traceWanted) + kPreviewLead;
    const qint64 rounded = (end + 9) / 10 * 10;
    return int(std::clamp<qint64>(rounded, 0, lastIndex));
}

QStringList TransientRowCommands(const CompiledTransientRow &row, bool frequencyList)
{
    QStringList out{QStringLiteral("inst:coup all;:list:rep 0;:list:ttlt 1"), row.voltList, row.slewList, row.dwellList};
    if (frequencyList)
        out << QStringLiteral("freq:mode list") << QStringLiteral("list:freq:slew max") << row.freqList;
    else
        out << QStringLiteral("freq:mode fix");
    return out;
}
