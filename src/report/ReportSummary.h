// The summary block every document report opens with: title, print time, program and source,
// result, start and end, test file and type, and the user data (bookmarks "Bk102" to "Bk503").
#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The run's record fields the summary reads. The six user-data fields the operator may leave
// empty are written back as one blank (" "), in the caller's record as in the report.
struct ReportSummary {
    const QString &Title;
    const QString &Result;
    const QString &StartTime;
    const QString &EndTime;
    const QString &TestFile;
    const QString &TestType;
    const QString &TestedBy;   // typed as it stands, empty or not
    QString &Eut;
    QString &Comment;
    QString &Site;
    QString &Temperature;
    QString &Humidity;
    QString &Pressure;
};

// The summary's bookmarks and texts in the order the writers type them: Bk102 title, Bk300 the
// present date and time (mm-dd-yyyy HH:mm:ss), Bk301 program and version, Bk302 model and serial
// number, Bk107 result, Bk112 start, Bk113 end, Bk103 test file, Bk104 test type, Bk109 tested
// by, Bk108 EUT, Bk110 comment, Bk500 site, Bk501 temperature, Bk502 humidity, Bk503 pressure.
QList<QPair<QString, QString>> SummaryBookmarks(const ReportSummary &s);

// The program and its version as the reports name them: "Tarvo, version 1.2.3".
QString ReportProgramLine();
