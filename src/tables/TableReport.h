// The report record of a test-table window: what a run's document report says about the run
// and the operator's data. Filled when a run starts, completed when it ends and when the report
// is printed.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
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

// The EUT measurement of one test frequency as the report types it, in typing order: bookmark
// and text. stem names the frequency's bookmarks ("Bk2m"); phases 0 to lastPhase are typed.
QList<std::pair<QString, QString>> EutMeasurementBookmarks(const EutPanel &m, const QString &stem, int lastPhase);

// The run's summary as the report types it: the summary bookmarks of the record, then the
// nominal voltage (Bk105), frequency (Bk106) and the outputs in use (Bk114). singleOutput names
// the one output of a single-phase run ("A"). Empty user-data fields are written back to the
// record as one blank, as the summary types them.
QList<QPair<QString, QString>> RunSummaryBookmarks(TableReportRec &r, const QString &singleOutput);
