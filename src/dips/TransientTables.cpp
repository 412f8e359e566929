// The four switching-transient tables, their files and the permutation rule.
#include "dips/TransientTables.h"

#include <QDir>

#include "platform/IniFile.h"

namespace {

// One entry per table, in the order TransientTable indexes them. The lists of row labels have
// different lengths (10, 11, 5 and 6).
const TransientTableInfo kTables[kTransientTables] = {
    {"Figure A", "ABD010018_TransTableA.ini", "Time Tt:", true,
     {"1", "2", "3", "4", "5", "10", "20", "50", "100", "200"}, 5, 1455},
    {"Fig B: Table 1.1", "ABD010018_TransTable11.ini", "Type No:", false,
     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, 4, 1215},
    {"Fig B: Table 1.2", "ABD010018_TransTable12.ini", "Type No:", false, {"1", "2", "3", "4", "5"}, 4, 1215},
    {"Fig B: Table 2", "ABD010018_TransTable2.ini", "Type No:", false, {"I", "II", "III", "IV", "V", "VI"}, 1, 495},
};

const QString kDefaultFrequency = QStringLiteral("400");

// Times (j of the row's duration, fall and rise) by grid row 1..5.
constexpr int kPermutations[5][3] = {{1, 2, 4}, {1, 2, 5}, {1, 3, 4}, {1, 3, 5}, {1, 3, 5}};

} // namespace

const TransientTableInfo &TransientTable(int index)
{
    // An index out of range gives the Figure A entry, so the caller always receives a table.
    return kTables[index >= 0 && index < kTransientTables ? index : 0];
}

int TransientTableData::Time(int type, int j) const
{
    // A type or j out of range reads nothing and gives 0.
    if (type < 1 || type > kTransientTypes || j < 1 || j > 5)
        return 0;
    return times[type - 1][j - 1];
}

QString TransientTableData::Freq(int type, int k) const
{
    // A type or k out of range gives a null QString.
    if (type < 1 || type > kTransientTypes || k < 1 || k > 2)
        return QString();
    return freqs[type - 1][k - 1];
}

bool ReadTransientTable(const QString &path, TransientTableData &data, QString &error)
{
    IniDocument file;
    if (!file.Load(path, error))
        return false;
    // Read into a copy: a table refused half-way leaves the last one loaded as it was.
    TransientTableData read = data;
    for (int type = 1; type <= kTransientTypes; ++type) {
        const QString section = QStringLiteral("TransientType%1").arg(type);
        for (int j = 1; j <= 5; ++j) {
            const QString key = QStringLiteral("Time%1").arg(j);
            // Any time that is not a whole number from -32768 to 32767 refuses the whole file. The
            // error names the key, the section and the path.
            const std::optional<int> whole = file.WholeNumber(section, key, 1);
            const int value = whole.value_or(0);
            // The times have always been 16-bit whole numbers.
            if (!whole || value < -32768 || value > 32767) {
                error = QStringLiteral("Overflow: the value of \"%1\" in section [%2] of %3 is not a whole number "
                                       "from -32768 to 32767.")
                            .arg(key, section, QDir::toNativeSeparators(path));
                return false;
            }
            read.times[type - 1][j - 1] = value;
        }
        for (int k = 1; k <= 2; ++k) {
            // A missing FreqF key reads as "400"; an empty text keeps the frequency already held.
            const QString text = file.Value(section, QStringLiteral("FreqF%1").arg(k), kDefaultFrequency);
            if (!text.isEmpty())
                read.freqs[type - 1][k - 1] = text;
        }
    }
    // Data is replaced only after every section has passed.
    data = read;
    return true;
}

std::array<int, 3> TransientPermutation(const TransientTableData &data, int type, int row)
{
    // Row is clamped to 1..5. Rows 4 and 5 give the same times; row 3 gives Time1, Time3 and Time4
    // as duration, fall and rise.
    const int *js = kPermutations[qBound(1, row, 5) - 1];
    return {data.Time(type, js[0]), data.Time(type, js[1]), data.Time(type, js[2])};
}
