// The document report every test-table window writes, in one order: the run's summary, the test
// table, the step grid, the EUT measurements of the group's test frequencies, the waveform and
// spectrum graphs and the harmonic current tables of the frequency shown, and the observations,
// typed at the bookmarks of the group's template. What each standard writes differently is its
// plan (TestTableWindow::WriteTableWordReport writes it).
#pragma once

#include <QList>
#include <QPair>
#include <QString>

struct TableReportRec;

// How the writer meets a document step that fails (a missing bookmark, a template that cannot be
// read, a report that cannot be saved).
struct TableReportFailure {
    // What the engineer's No to "Do you wish to continue?" does.
    enum class AfterNo {
        SaveAndEnd,     // what was written is saved, and the writer ends at once
        SaveAndRunOut,  // what was written is saved; the writer runs on to its end without writing
        FinishAtEnd,    // the steps up to the end are skipped; the report is then finished and saved
    };
    QString origin;                     // named in the message: "Print_DO160_Word of module frmDO160"
    bool ask = true;                    // false: the failure is shown and the writer goes on
    AfterNo afterNo = AfterNo::SaveAndEnd;
    bool showSaveFailure = false;       // a save after No that fails is shown too
};

struct TableWordReportPlan {
    // A plan for the run's record (completed by the window), whose failures name origin.
    TableWordReportPlan(TableReportRec &runRecord, const QString &origin) : record(&runRecord)
    {
        failure.origin = origin;
    }
    // The template stem + "_Template.docx", the report's name prefix stem + "-".
    void NameFiles(const QString &stem)
    {
        templateFile = stem + QStringLiteral("_Template.docx");
        namePrefix = stem + QLatin1Char('-');
    }

    TableReportRec *record;
    TableReportFailure failure;

    QString templateFile;               // in the Reports folder; empty: the group has no report
    QString namePrefix;                 // of the saved report's name (ReportFileName)
    QString groupStatus;                // the status line while the test table is typed

    // The summary: RunSummaryBookmarks, then the test table's line (Bk504), the library (Bk511),
    // the test's title (Bk512) and the test file's name (Bk513).
    QString singleOutput = QStringLiteral("A");
    bool blankResultIsAbort = false;    // a record without a result says "User Abort"
    QList<QPair<QString, QString>> beforeNominal;   // typed just before the nominal values
    QString tableLine;
    // Typed first, and only where the template has them (a title line that names the group).
    QList<QPair<QString, QString>> titleMarks;

    // The step grid: without its Trig column (TypeStepGridWithoutTrig), or with its phase angle
    // columns (TypeStepGridWithAngles).
    bool trigLeftOut = false;
    bool angleColumns = false;
    bool anglesLackingOutsideGroups = false;

    // The EUT measurements: bookmark digit and test-frequency entry, in typing order; each
    // entry's data is read back from its file first when reloads (and so is the entry shown,
    // before its graphs), and an entry whose file is gone counts as not measured. Phases 0 to
    // lastPhase are typed and pasted.
    QList<QPair<int, int>> frequencies;
    bool reloads = false;
    int lastPhase = 0;

    // The harmonic current tables (TypeHarmonicTable) of phases 0 to lastPhase, typed only when
    // the entry shown has data; the status names a phase by its letter or its number.
    bool harmonics = false;
    int harmonicFirstColumn = 1;
    bool stopAtBandwidth = true;
    bool phaseLetters = false;
};
