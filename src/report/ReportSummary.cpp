// The summary block of the document reports.
#include "report/ReportSummary.h"

#include "link/Globals.h"
#include "platform/Clock.h"
#include "platform/Globals.h"

namespace {

// The field is changed in place, and the same reference is returned. A ReportSummary holds
// references to the caller's record, so an empty field there becomes " " too. A non-empty field
// comes back unchanged.
const QString &BlankIfEmpty(QString &field)
{
    if (field.isEmpty())
        field = QStringLiteral(" ");
    return field;
}

} // namespace

QString ReportProgramLine()
{
    // For example, a title "X" and version "2.0" give "X, version 2.0".
    return gProgramTitle + QStringLiteral(", version ") + gVersionText;
}

QList<QPair<QString, QString>> SummaryBookmarks(const ReportSummary &s)
{
    // s is const, but its members are non-const references, so BlankIfEmpty may still write
    // through them. The date and time are read at the moment of this call, so two calls a second
    // apart can give different Bk300 texts.
    return {
        {QStringLiteral("Bk102"), s.Title},
        {QStringLiteral("Bk300"), CurrentDateTime().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"))},
        {QStringLiteral("Bk301"), ReportProgramLine()},
        {QStringLiteral("Bk302"), QStringLiteral("Model = ") + gModelName + QStringLiteral(", Serial no.= ") + gSerialNumber},
        {QStringLiteral("Bk107"), s.Result},
        {QStringLiteral("Bk112"), s.StartTime},
        {QStringLiteral("Bk113"), s.EndTime},
        {QStringLiteral("Bk103"), s.TestFile},
        {QStringLiteral("Bk104"), s.TestType},
        {QStringLiteral("Bk109"), s.TestedBy},
        {QStringLiteral("Bk108"), BlankIfEmpty(s.Eut)},
        {QStringLiteral("Bk110"), BlankIfEmpty(s.Comment)},
        {QStringLiteral("Bk500"), BlankIfEmpty(s.Site)},
        {QStringLiteral("Bk501"), BlankIfEmpty(s.Temperature)},
        {QStringLiteral("Bk502"), BlankIfEmpty(s.Humidity)},
        {QStringLiteral("Bk503"), BlankIfEmpty(s.Pressure)},
    };
}
