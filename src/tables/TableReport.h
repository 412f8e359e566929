// The report record of a test-table window: what a run's document report says about the run
// and the operator's data. Filled when a run starts, completed when it ends and when the report
// is printed.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <utility>

struct TableReportRec {
    QString Header1, Header2;       // the report header lines
    QString Title;
    QString TestFile;               // the run's test-sequence file
    QString TestType;
    QString NominalVoltage;         // as text
    QString NominalFreq;            // as text, "0" for a DC run
    QString Result;
    QString EUT, TestedBy, Comment, Site, Temperature, Humidity, Pressure;
    QString StartTime, EndTime;
};

class EutPanel;
class SpreadGrid;

// The EUT measurement of one test frequency as the report types it, in typing order: bookmark
// and text. stem names the frequency's bookmarks ("Bk2m"); phases 0 to lastPhase are typed.
QList<std::pair<QString, QString>> EutMeasurementBookmarks(const EutPanel &m, const QString &stem, int lastPhase);

// The run's summary as the report types it: the summary bookmarks of the record, then the
// nominal voltage (Bk105), frequency (Bk106) and the outputs in use (Bk114). singleOutput names
// the one output of a single-phase run ("A"). Empty user-data fields are written back to the
// record as one blank, as the summary types them.
QList<QPair<QString, QString>> RunSummaryBookmarks(TableReportRec &r, const QString &singleOutput);

// The report writers' own steps: a typer goes to a bookmark and types a text there, a step runs
// one document call. Each answers whether the report goes on; the shared writer
// (TableWordReport.h) runs them under the standard's policy for a failed step.
using ReportTyper = std::function<bool(const QString &bookmark, const QString &text)>;
using ReportStepRunner = std::function<bool(const std::function<void()> &step)>;

// Every cell of a grid at the bookmarks prefix + row + column, two digits each ("Ts0102").
bool TypeGridCells(const SpreadGrid &grid, const QString &prefix, const ReportTyper &type);

// The step grid with its optional phase B and C angle columns (looked for only when
// angleColumns): the first fourteen columns at their own bookmarks (empty beyond a narrow grid),
// the angle columns found, and the next-to-last column at a bookmark that moves up by one for
// each angle column the grid lacks and down by one for a Trig column. The angle columns are
// counted as lacking in the groups that have none only when lackingOutsideAngleGroups (AMD24's
// templates; the A350 and ABD ones leave them out there).
bool TypeStepGridWithAngles(const SpreadGrid &grid, bool angleColumns, int trigColumn, const ReportTyper &type,
                            bool lackingOutsideAngleGroups = false);

// The step grid without its Trig column: the columns after it move one bookmark to the left,
// and the bookmark after the Trig column's stays as the template has it.
bool TypeStepGridWithoutTrig(const SpreadGrid &grid, int trigColumn, const ReportTyper &type);

// The waveform (Gbkvi) and, on AC, spectrum (Gbkch) graphs of phases 0 to lastPhase.
bool PasteEutGraphs(const EutPanel &m, int lastPhase, const ReportStepRunner &run);

// One phase's harmonic current table from column firstColumn on; stopAtBandwidth ends a row at
// its first "BWL" cell.
bool TypeHarmonicTable(const SpreadGrid &grid, int phase, int firstColumn, bool stopAtBandwidth, const ReportTyper &type);
