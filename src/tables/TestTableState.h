// The state record of a test-table window, shared by the engine's parts (load, libraries and
// groups, sequence files, grid editing, runner, abort).
#pragma once

#include <QString>
#include <array>

struct TestTableState {
    bool AbortRequested = false;        // an abort was asked for; the runner polls it
    bool MeasAbortRequested = false;    // an EUT acquisition was asked to stop
    QString LibraryFolder;              // "\" + library folder name + "\"
    int PowerGroup = 0;                 // the power group in force
    QString SequenceFilePath;           // sequence opened or saved through the File menu
    QString TableSequencePath;          // sequence named by the selected test-table row
    bool GridChanged = false;           // the step grid has unsaved edits
    qint32 TotalTestSeconds = 0;        // expected run time of the loaded sequence
    bool TestRunning = false;
    QString SelectedTestTitle;          // the selected test's title for the report
    std::array<int, 16> MeasAcquired{}; // per test-frequency entry: EUT data acquired
    int TrigColumn = 0;                 // the step grid's Trig column, 0 when none
    QString TestEndTime;                // when the last run ended
    std::array<float, 1024> WaveData{}; // one test waveform
    std::array<QString, 26> StepClipboard;
    std::array<QString, 13> TableClipboard;
    QString ReportEut, ReportTestedBy, ReportComment, ReportSite, ReportTemperature, ReportHumidity,
        ReportPressure;
};
