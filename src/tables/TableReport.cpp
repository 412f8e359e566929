// The parts of a test-table window's report record that every standard fills alike.
#include <QLineEdit>
#include <QLocale>

#include "firmware_tests/EutPanel.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/Clock.h"
#include "platform/GraphControl.h"
#include "platform/SpreadGrid.h"
#include "report/DocxDocument.h"
#include "report/ReportSummary.h"
#include "report/WordReport.h"
#include "station/Globals.h"
#include "tables/StepList.h"
#include "tables/TableReport.h"
#include "tables/TestTableWindow.h"

namespace {

// A report number as the record holds it: shortest form, the locale's decimal character.
QString RecordNumber(double value)
{
    // Uses the shortest form that still reads back as the same number, so 400 is "400" and 115.5
    // is "115.5" (with a comma where the locale uses one), with no fixed decimal places.
    return QLocale().toString(value, 'g', QLocale::FloatingPointShortest);
}

// Reads a record number back as a float: first with the current locale, which parses what
// RecordNumber wrote; only when that fails is the text handed to ParseSingle.
float RecordValue(const QString &text)
{
    bool ok = false;
    const float v = QLocale().toFloat(text, &ok);
    return ok ? v : ParseSingle(text);
}

// Height of a pasted graph, hundredths of a millimetre.
constexpr int kGraphHeight = 6580;
// Step-grid columns always typed at their own bookmark.
constexpr int kTypedStepColumns = 14;

QString TwoDigits(int n)
{
    // Pads to at least two digits: 7 gives "07" and 12 gives "12". Bookmark parts are built from
    // these pairs.
    return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'));
}

// The unit of a step-grid column, from its heading; empty when it has none (or none is known).
QString HeadingUnit(const QString &heading)
{
    // Headings are trimmed and lower-cased before the checks, so " Volt_A " gives V. The checks
    // run in order, so "VA_slew" passes the "volt" test, then matches the v…_slew rule and gives
    // V/s.
    const QString h = heading.trimmed().toLower();
    if (h == QLatin1String("freq"))
        return QStringLiteral("Hz");
    if (h == QLatin1String("f_slew"))
        return QStringLiteral("Hz/s");
    if (h.startsWith(QLatin1String("volt")))
        return QStringLiteral("V");
    if (h.startsWith(QLatin1Char('v')) && h.endsWith(QLatin1String("_slew")))
        return QStringLiteral("V/s");
    if (h == QLatin1String("dwell"))
        return QStringLiteral("s");
    if (h == QLatin1String("phsb") || h == QLatin1String("phsc"))
        return QStringLiteral("deg");
    return {};
}

// A grid's cell as the report types it: row 0 is the heading row, with its column's unit.
QString ReportCell(const SpreadGrid &grid, int col, int row)
{
    const QString text = grid.Text(col, row);
    if (row != 0)
        return text;
    const QString unit = HeadingUnit(text);
    // A heading that already holds a "(" is typed as it stands, so a unit is never added twice:
    // "Freq" becomes "Freq (Hz)", while "Freq (kHz)" is left alone.
    return unit.isEmpty() || text.contains(QLatin1Char('(')) ? text : text + QStringLiteral(" (") + unit + QLatin1Char(')');
}

bool RowHoldsData(const SpreadGrid &grid, int row)
{
    // Checks columns 1 to MaxCols only, so the row-header column is ignored. A row whose cells are
    // all blank counts as empty.
    for (int c = 1; c <= grid.MaxCols(); ++c)
        if (!grid.Text(c, row).trimmed().isEmpty())
            return true;
    return false;
}

bool ReportHasBookmark(const QString &name)
{
    // With no report open the answer is false. FirstTypedRow then starts at row 1, and
    // TypeStepNumber types nothing.
    const DocxDocument *doc = ActiveReport();
    return doc && doc->HasBookmark(name);
}

// The first grid row typed: 0 (the headings) when the template has a heading row.
int FirstTypedRow(const QString &prefix)
{
    // Looks for the row-0, column-1 bookmark: with prefix "Ts" that is "Ts0001".
    return ReportHasBookmark(prefix + QStringLiteral("0001")) ? 0 : 1;
}

// A step's number in the template's first column, when it has one; the heading row's says "Step".
bool TypeStepNumber(int row, const ReportTyper &type)
{
    // Column 00 of a row holds its step number: row 3 gives "S0300".
    const QString bookmark = QStringLiteral("S") + TwoDigits(row) + QStringLiteral("00");
    // A template without a step-number column does not stop the report.
    if (!ReportHasBookmark(bookmark))
        return true;
    return type(bookmark, row == 0 ? QStringLiteral("Step") : QString::number(row));
}

} // namespace

// Stores r's address in mRunRecord, so the window refers to the caller's record rather than a
// copy. kind 0 is AC, 1 is DC, and any other value gives "Unknown" with zero nominals. The "0"
// frequency set for DC is what later selects the DC wording in RunSummaryBookmarks.
void TestTableWindow::FillCommonReportHeader(TableReportRec &r, const QString &title, int kind)
{
    mRunRecord = &r;
    r.Header1 = gReportHeaders[0];
    r.Header2 = gReportHeaders[1];
    r.Title = title;
    r.Result = QStringLiteral("Test completed");
    // A file the engineer opened by name is named; the test table's own file, with its path,
    // which tells which library the steps came from.
    r.TestFile = !State().SequenceFilePath.isEmpty() ? FileNameFromPath(State().SequenceFilePath)
                                                     : State().TableSequencePath;
    if (kind == 0) {
        r.TestType = QStringLiteral("AC Frequency and Voltage test");
        r.NominalVoltage = RecordNumber(gSteadyState.Phase[0].Voltage);
        r.NominalFreq = RecordNumber(gSteadyState.Frequency);
    } else if (kind == 1) {
        r.TestType = QStringLiteral("DC Voltage test");
        r.NominalVoltage = RecordNumber(gSteadyState.Phase[0].DcVoltage);
        r.NominalFreq = QStringLiteral("0");
    } else {
        r.TestType = QStringLiteral("Unknown");
        r.NominalVoltage = QStringLiteral("0");
        r.NominalFreq = QStringLiteral("0");
    }
    r.EUT = txtEUT->text();
    r.TestedBy = txtTestedBy->text();
    r.Temperature = txtTemp->text();
    r.Site = txtSite->text();
    r.Humidity = txtHumidity->text();
    r.Pressure = txtPressure->text();
    r.Comment = txtComment->text();
    r.StartTime = QLocale().toString(CurrentDateTime().date(), QLocale::LongFormat) + QLatin1Char(' ')
        + LongTimeText(CurrentDateTime().time());
}

// Overwrites the operator fields that FillCommonReportHeader took from the boxes with the values
// kept in State(). It must therefore run after FillCommonReportHeader for the stored values to
// remain.
void TestTableWindow::TakeReportOperatorData(TableReportRec &r)
{
    r.EUT = State().ReportEut;
    r.TestedBy = State().ReportTestedBy;
    r.Temperature = State().ReportTemperature;
    r.Site = State().ReportSite;
    r.Humidity = State().ReportHumidity;
    r.Pressure = State().ReportPressure;
    r.Comment = State().ReportComment;
}

// Each bookmark is stem + code + phase digit. With stem "Bk2m", phase 1's RMS current is "Bk2m31".
// The measured frequency ("Bk2m10") and the totals ("Bk2m50") take no phase digit.
QList<std::pair<QString, QString>> EutMeasurementBookmarks(const EutPanel &m, const QString &stem, int lastPhase)
{
    QList<std::pair<QString, QString>> marks;
    marks.append({stem + QStringLiteral("10"), m.txtFreqMeas->text()});
    for (int p = 0; p <= lastPhase; ++p) {
        // Indexes each panel array by phase, so lastPhase must stay within every array's size.
        const size_t k = size_t(p);
        const QList<std::pair<QString, QLineEdit *>> items = {
            {QStringLiteral("2"), m.txtVoltRMS[k]},     {QStringLiteral("3"), m.txtCurrRMS[k]},
            {QStringLiteral("4"), m.txtPowerLev[k]},    {QStringLiteral("6"), m.txtInrush[k]},
            {QStringLiteral("7"), m.txtPowerFactor[k]}, {QStringLiteral("8"), m.txtCurrDistortion[k]},
            {QStringLiteral("11"), m.txtVoltDistortion[k]},
        };
        for (const auto &[code, box] : items)
            marks.append({stem + code + QString::number(p), box->text()});
    }
    // An empty current-distortion limit is typed as "no limit" rather than leaving the bookmark
    // blank.
    const QString limit = m.txtCDistLimit->text();
    const QList<std::pair<QString, QString>> totals = {
        {QStringLiteral("50"), m.txtVATotal->text()},
        {QStringLiteral("52"), m.txtPowerLev[3]->text()},
        {QStringLiteral("100"), m.txtPFLeadLimit->text()},
        {QStringLiteral("101"), m.txtPFLagLimit->text()},
        {QStringLiteral("102"), m.txtPFResult->text()},
        {QStringLiteral("90"), limit.isEmpty() ? QStringLiteral("no limit") : limit},
        {QStringLiteral("92"), m.txtCDistResult->text()},
    };
    for (const auto &[code, text] : totals)
        marks.append({stem + code, text});
    return marks;
}

QList<QPair<QString, QString>> RunSummaryBookmarks(TableReportRec &r, const QString &singleOutput)
{
    QList<QPair<QString, QString>> marks =
        SummaryBookmarks({r.Title, r.Result, r.StartTime, r.EndTime, r.TestFile, r.TestType, r.TestedBy, r.EUT,
                          r.Comment, r.Site, r.Temperature, r.Humidity, r.Pressure});
    // A nominal frequency of 0 turns the voltage into "V DC" and the frequency into "DC". The
    // outputs line below is chosen from DcMode instead, so the two follow different sources.
    const float frequency = RecordValue(r.NominalFreq);
    const QString voltage = FormatLocaleNumber(RecordValue(r.NominalVoltage), QStringLiteral("##0.0"));
    const bool dc = gSteadyState.DcMode == 1;
    // Single-phase runs name the output: singleOutput "A" gives "Output A" in DC mode and "Phase
    // A" in AC.
    const QString outputs = gSteadyState.ThreePhase != 0 ? (dc ? QStringLiteral("Three outputs") : QStringLiteral("Three phase mode"))
                                                         : (dc ? QStringLiteral("Output ") : QStringLiteral("Phase ")) + singleOutput;
    marks += QList<QPair<QString, QString>>{
        {QStringLiteral("Bk105"), voltage + (frequency != 0 ? QStringLiteral(" V AC") : QStringLiteral(" V DC"))},
        {QStringLiteral("Bk106"), frequency != 0 ? FormatLocaleNumber(frequency, QStringLiteral("##0.0")) + QStringLiteral(" Hz")
                                                 : QStringLiteral("DC")},
        {QStringLiteral("Bk114"), outputs},
    };
    return marks;
}

bool TypeGridCells(const SpreadGrid &grid, const QString &prefix, const ReportTyper &type)
{
    // Row 0 is typed only when the template has its bookmark. Blank data rows are skipped, and
    // their bookmarks keep the template's text. Row 2, column 5 with prefix "Ts" types at
    // "Ts0205".
    for (int r = FirstTypedRow(prefix); r <= grid.MaxRows(); ++r) {
        // The first false answer from type ends the loop.
        if (r > 0 && !RowHoldsData(grid, r))
            continue;
        for (int c = 1; c <= grid.MaxCols(); ++c)
            if (!type(prefix + TwoDigits(r) + TwoDigits(c), ReportCell(grid, c, r)))
                return false;
    }
    return true;
}

// An example of the last column's bookmark: MaxCols 18 gives last column 17. If neither angle
// column is found and there is no Trig column, the offset is 2, so row 1 types column 17 at
// "S0119". With a Trig column the offset is 1 and the bookmark is "S0118".
bool TypeStepGridWithAngles(const SpreadGrid &grid, bool angleColumns, int trigColumn, const ReportTyper &type,
                            bool lackingOutsideAngleGroups)
{
    int phaseB = 0, phaseC = 0;
    if (angleColumns) {
        phaseB = FindSettingsColumn(grid, QStringLiteral("PhsB"));
        phaseC = FindSettingsColumn(grid, QStringLiteral("PhsC"));
    }
    // Each angle column a three-phase grid lacks moves the last column's bookmark up by one.
    const int missingAngles = angleColumns || lackingOutsideAngleGroups ? (phaseB > 0 ? 0 : 1) + (phaseC > 0 ? 0 : 1) : 0;
    const int offset = missingAngles - (trigColumn > 0 ? 1 : 0);
    const int last = grid.MaxCols() - 1;
    for (int r = FirstTypedRow(QStringLiteral("S")); r <= grid.MaxRows(); ++r) {
        if (r > 0 && !RowHoldsData(grid, r))
            continue;
        const QString row = QStringLiteral("S") + TwoDigits(r);
        if (!TypeStepNumber(r, type))
            return false;
        // Columns past a narrow grid's last one are typed empty, so all fourteen bookmarks receive
        // text.
        for (int c = 1; c <= kTypedStepColumns; ++c)
            if (!type(row + TwoDigits(c), c <= grid.MaxCols() ? ReportCell(grid, c, r) : QString()))
                return false;
        if (phaseB > 0 && !type(row + TwoDigits(phaseB), ReportCell(grid, phaseB, r)))
            return false;
        if (phaseC > 0 && !type(row + TwoDigits(phaseC), ReportCell(grid, phaseC, r)))
            return false;
        // The grid's final column (MaxCols) is never typed here; only the next-to-last one is.
        if (!type(row + TwoDigits(last + offset), ReportCell(grid, last, r)))
            return false;
    }
    return true;
}

bool TypeStepGridWithoutTrig(const SpreadGrid &grid, int trigColumn, const ReportTyper &type)
{
    for (int r = FirstTypedRow(QStringLiteral("S")); r <= grid.MaxRows(); ++r) {
        if (r > 0 && !RowHoldsData(grid, r))
            continue;
        const QString row = QStringLiteral("S") + TwoDigits(r);
        if (!TypeStepNumber(r, type))
            return false;
        // At the Trig column this types the next column there and skips over it. With Trig at 5,
        // bookmark 05 gets column 6, bookmark 06 is left untouched, and column 7 onward goes to
        // its own bookmark. The loop stops at MaxCols - 1.
        for (int c = 1; c <= grid.MaxCols() - 1; ++c) {
            const bool atTrig = trigColumn > 0 && c == trigColumn;
            if (!type(row + TwoDigits(c), ReportCell(grid, atTrig ? c + 1 : c, r)))
                return false;
            if (atTrig)
                ++c;
        }
    }
    return true;
}

bool PasteEutGraphs(const EutPanel &m, int lastPhase, const ReportStepRunner &run)
{
    for (int p = 0; p <= lastPhase; ++p) {
        // A false answer from the runner stops all pasting. Phase 0's graphs go to "Gbkvi0" and
        // "Gbkch0".
        if (!run([&] { PasteGraphAtBookmark(m.pegoCurrent[size_t(p)], QStringLiteral("Gbkvi") + QString::number(p), kGraphHeight); }))
            return false;
        // The spectrum graph is skipped only when DcMode is 1.
        if (gSteadyState.DcMode != 1 && !run([&] {
                PasteGraphAtBookmark(m.pegoSpectrum[size_t(p)], QStringLiteral("Gbkch") + QString::number(p), kGraphHeight);
            }))
            return false;
    }
    return true;
}

bool TypeHarmonicTable(const SpreadGrid &grid, int phase, int firstColumn, bool stopAtBandwidth, const ReportTyper &type)
{
    for (int r = 1; r <= grid.MaxRows(); ++r)
        for (int c = firstColumn; c <= grid.MaxCols(); ++c) {
            const QString text = grid.Text(c, r);
            // The row, column and phase are written without padding: row 3, column 2, phase 1
            // gives "Bk4h32p1".
            if (!type(QStringLiteral("Bk4h") + QString::number(r) + QString::number(c) + QLatin1Char('p')
                          + QString::number(phase),
                      text))
                return false;
            // Beyond the analyser's bandwidth the row has nothing more to say.
            if (stopAtBandwidth && text == QLatin1String("BWL"))
                break;
        }
    return true;
}
