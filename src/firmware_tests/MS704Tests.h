// The MIL-STD-704 revision A to F tests that the source's firmware runs under its MS704 option,
// as data: the 33 tests in six groups with their command suffixes and whether the automatic
// frequency cycle repeats them, the durations file with one section a power group, and the
// text of the time estimate. The window Ms704FirmwareTestWindow runs them with FirmwareTestRunner.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>

// The six test groups (tabs 3 to 8 of the window); a test's index is its box index plus its
// group's offset, and a run takes the groups in this order.
enum MS704TestGroup { MS704_NORMAL = 0, MS704_TRANSIENTS, MS704_TRANSFER, MS704_ABNORMAL, MS704_EMERGENCY,
                      MS704_POWER_FAIL, MS704_TEST_GROUPS };
constexpr int kMS704Tests = 33;
constexpr std::array<int, MS704_TEST_GROUPS> kMS704GroupSizes = {8, 7, 1, 9, 4, 4};
constexpr std::array<int, MS704_TEST_GROUPS> kMS704GroupOffsets = {0, 8, 15, 16, 25, 29};

// The frequencies of the automatic cycle, in the order it runs them; it ends at the first again.
constexpr std::array<int, 4> kMS704CycleFrequencies = {400, 360, 600, 800};
// How often the cycle runs a test it repeats.
constexpr int kMS704CycleRuns = int(kMS704CycleFrequencies.size());

struct MS704TestRow {
    const char *suffix;     // after "ms704"
    bool cycled;            // repeated at the four frequencies by the automatic cycle
};
extern const std::array<MS704TestRow, kMS704Tests> kMS704TestTable;

// The test index of a group's box.
int MS704TestIndex(int group, int box);

// The folder of the window's files (the durations and limits files): the program folder unless
// a test points gMS704Folder elsewhere.
extern QString gMS704Folder;
QString MS704Folder();
QString MS704DurationsPath();
// The folder of the measurement files and the monitor log: the reports folder, or the Reports
// folder in gMS704Folder when a test points it elsewhere.
QString MS704ReportsFolder();

// The 33 durations of power group (0..4) in whole seconds from the durations file: section
// "MS704_Group_" and the group, keys "time_secs_0" .. "time_secs_32"; 1 for a missing file,
// section or key. A file that cannot be read (far too large, binary) gives 1 for every test and
// its reason in error (when given); a key holding anything but a whole number gives 1 for its test
// and names the first such key in error; else error is emptied.
QList<int> ReadMS704Durations(const QString &path, int group, QString *error = nullptr);

// The estimate's four lines: those of every firmware test window and "Date: " with the short
// date of the end.
QString MS704EstimateText(int seconds, const QDateTime &now);
