// "Harmonic Analysis": harmonic data files (.hmd), the harmonic log, and printing the grids or
// the graph.
#include "measure/HarmonicAnalysisWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>

#include "link/Globals.h"
#include "link/Readings.h"
#include "link/SourcePolls.h"
#include "link/Waits.h"
#include "measure/MeasLog.h"
#include "platform/Clock.h"
#include "platform/DataFile.h"
#include "platform/Globals.h"
#include "platform/GraphControl.h"
#include "platform/GridPrint.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "station/MeasureGlobals.h"

namespace {

const QString kHmdFilter = QStringLiteral("Harm Meas Data (*.hmd)|*.HMD|All Files (*.*)|*.*");
const QString kHmdExtension = QStringLiteral(".hmd");
constexpr double kPrintFontFactor = 0.8;

} // namespace

// ---------------------------------------------------------------------------------------------
// Harmonic data files
// ---------------------------------------------------------------------------------------------

void HarmonicAnalysisWindow::cmdSaveAs_Click()
{
    dlgFile.Filter = kHmdFilter;
    dlgFile.FilterIndex = 1;
    dlgFile.DialogTitle = QStringLiteral("Save Harmonic Data As ...");
    if (!dlgFile.ShowSave(this))
        return;
    const QString path = WithDefaultExtension(dlgFile.FileName, kHmdExtension);
    if (!OverwriteAgreed(path))
        return;
    WriteHmdFile(path);
}

void HarmonicAnalysisWindow::cmdLoad_Click()
{
    dlgFile.Filter = kHmdFilter;
    dlgFile.FilterIndex = 1;
    dlgFile.DialogTitle = QStringLiteral("Open Harmonic Data File...");
    if (!dlgFile.ShowOpen(this))
        return;
    // ReadHmdFile's result is not checked, because fields read before a failure are kept. The
    // grids and graph are refilled either way, from the quantity the selector now shows, which the
    // file's title may have changed.
    ReadHmdFile(WithDefaultExtension(dlgFile.FileName, kHmdExtension));
    FillHarmonicGrids(TableOf(Parameter()));
    GraphData(TableOf(Parameter()), Parameter(), GraphKind());
}

// Only one spectrum goes into the file: the current table when IsCurrentTitle accepts DataTitle,
// the voltage table otherwise. The file also stores both distortion values and whether each came
// as a reading.
bool HarmonicAnalysisWindow::WriteHmdFile(const QString &path)
{
    HmdData data;
    data.date = AcquisitionDate;
    data.title = DataTitle;
    data.frequency = DataFrequency;
    data.voltageThd = Thd[0];
    data.currentThd = Thd[1];
    data.voltageThdRead = ThdRead[0];
    data.currentThdRead = ThdRead[1];
    data.table = IsCurrentTitle(DataTitle) ? CurrentHarmonics : VoltageHarmonics;
    QString error;
    if (!WriteDataFile(path, HmdFileText(data), error)) {
        MsgBox(error, vbInformation);
        return false;
    }
    return true;
}

bool HarmonicAnalysisWindow::ReadHmdFile(const QString &path)
{
    QByteArray bytes;
    QString error;
    // When the file cannot be read at all, no state changes.
    if (!ReadDataFile(path, bytes, error)) {
        MsgBox(error, vbInformation);
        return false;
    }
    HmdData data;
    // read counts the fields taken in file order. Each test below compares it with a field's
    // index, so a file cut short still gives its leading fields.
    const int read = ReadHmdData(bytes, data, error);
    QString damage;
    // Data that CheckHmdData rejects changes nothing: the date, title, frequency, THD labels and
    // tables all stay as they were.
    if (!CheckHmdData(data, read, path, damage)) {
        MsgBox(damage, vbInformation);
        return false;
    }
    // What was read before a failure stays.
    if (read > HMD_DATE)
        AcquisitionDate = data.date;
    // The title is applied before the table is chosen, so the harmonics go to the quantity the
    // file names.
    if (read > HMD_TITLE) {
        DataTitle = data.title;
        // The selector shows the file's quantity; its handler would retitle the data.
        const QSignalBlocker quiet(cmbParam);
        cmbParam->setCurrentIndex(IsCurrentTitle(DataTitle) ? 1 : 0);
    }
    if (read > HMD_FREQUENCY)
        DataFrequency = data.frequency;
    if (read > HMD_VTHD)
        ShowThd(0, data.voltageThd, GeneralLocaleNumber(data.voltageThd), data.voltageThdRead);
    if (read > HMD_CTHD)
        ShowThd(1, data.currentThd, GeneralLocaleNumber(data.currentThd), data.currentThdRead);
    // When the title was not read, the title already held decides which table gets the harmonics.
    HarmonicTable &table = TableOf(IsCurrentTitle(DataTitle) ? 1 : 0);
    for (int n = 0; n <= kHarmonicLast; ++n) {
        // Amplitude and phase of harmonic n sit at fields HMD_FIRST_HARMONIC + 2n and + 2n + 1.
        // For n = 3, the amplitude is kept when read exceeds HMD_FIRST_HARMONIC + 6, and the phase
        // when it exceeds + 7.
        if (read > HMD_FIRST_HARMONIC + 2 * n)
            table.Amplitude[size_t(n)] = data.table.Amplitude[size_t(n)];
        if (read > HMD_FIRST_HARMONIC + 2 * n + 1)
            table.Phase[size_t(n)] = data.table.Phase[size_t(n)];
    }
    // A short read leaves its leading fields applied but still shows ReadHmdData's error and
    // returns false.
    if (read < kHmdFields) {
        MsgBox(error, vbInformation);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Harmonic log
// ---------------------------------------------------------------------------------------------

void HarmonicAnalysisWindow::cmdLog_Click()
{
    // A second press, while the log runs, acts as Stop.
    if (Logging) {
        // The loop below ends at its next check.
        Logging = false;
        cmdLog->setText(QStringLiteral("&Log"));
        return;
    }
    // OK stays off for the whole run. fail and the normal end turn it back on only when Meas. is
    // not running too.
    cmdOk->setEnabled(false);
    Logging = true;
    cmdLog->setText(QStringLiteral("S&top"));
    // This call returns only once the log stops or fails. It processes events while it runs, so
    // the Stop press and a close request are handled meanwhile.
    RunHarmonicLog(Parameter());
    // A close asked for during the log was put off until now.
    if (mCloseRequested)
        close();
}

void HarmonicAnalysisWindow::RunHarmonicLog(int parameter)
{
    // The settings are taken by value, so changes to gLogSettings during the run do not affect it.
    const LogSettingsRec settings = gLogSettings[LOG_HARMONIC];
    // fail puts every control back and leaves "Ready..." in the status; callers that want a
    // different status set it afterwards.
    auto fail = [this](const QString &error) {
        cmdMeas->setEnabled(true);
        MsgBox(error, vbInformation);
        Logging = false;
        cmdLog->setText(QStringLiteral("&Log"));
        cmdOk->setEnabled(!mMeasuring);
        SetStatus(QStringLiteral("Ready..."));
    };
    // In append mode no first line or header is written, because the file already has them.
    const bool append = settings.Mode == 1;
    QStringList head;
    if (!append)
        head << MeasLogFirstLine(CurrentDateTime(), settings.Comment) << HarmonicLogHeader(settings);
    QString error;
    const int file = OpenMeasLogFile(settings.FileName, append, head, error);
    // A handle of 0 means the log file did not open; nothing has been queried yet.
    if (file == 0) {
        fail(error);
        return;
    }
    HarmonicTable &table = TableOf(parameter);
    // One watch serves every pass and phase, so a source that gave up stops all later queries of
    // the log.
    SourcePollWatch polls;
    while (Logging) {
        // Handles a Stop press, a close request or a Meas. press before each pass begins.
        QCoreApplication::processEvents();
        QElapsedTimer pass;   // monotonic: a pass over midnight waits only the rest of its interval
        pass.start();
        // Meas. stays usable in the interval wait, but not inside the pass's own queries.
        cmdMeas->setEnabled(false);
        for (int p = 0; p < 3; ++p) {
            if (!settings.Phase[size_t(p)])
                continue;
            // A spectrum that never came is not logged; a source that went, stopped answering or
            // kept replying with no spectrum ends the log. The log only reads, so there is nothing
            // to put back on the source.
            if (!AcquireHarmonics(table, parameter, p, polls)) {
                if (!polls.GaveUp()) {
                    // The spectrum came back empty but the source is still answering, so only this
                    // phase of this pass is skipped.
                    SetStatus(NoReadingText(MissingSpectrum()) + QStringLiteral(" It was not logged."));
                    continue;
                }
                CloseMeasLogFile(file);
                const QString told = polls.Reason(MissingSpectrum()) + QStringLiteral(" The harmonic log was stopped.");
                fail(told);
                // Set after fail, whose "Ready..." would otherwise replace the reason.
                SetStatus(told);
                return;
            }
            if (!WriteMeasLogLine(file, BuildHarmonicLogLine(table, p, settings, CurrentDateTime()), error)) {
                CloseMeasLogFile(file);
                fail(error);
                return;
            }
            FillHarmonicGrids(table);
            GraphData(table, parameter, GraphKind());
        }
        cmdMeas->setEnabled(true);
        // Stop was pressed during the pass, so the wait is skipped.
        if (!Logging)
            break;
        SetStatus(QStringLiteral("Counting down Acquisition Interval..."));
        // With a 10 s interval and a pass that took 3.5 s, the wait is 6.5 s. A pass longer than
        // the interval starts the next one at once.
        const float rest = float(settings.Interval) - float(pass.elapsed()) / 1000.0f;
        if (rest > 0)
            WaitSeconds(rest);
    }
    CloseMeasLogFile(file);
    cmdOk->setEnabled(!mMeasuring);
    SetStatus(QStringLiteral("Ready..."));
}

// ---------------------------------------------------------------------------------------------
// Printing
// ---------------------------------------------------------------------------------------------

void HarmonicAnalysisWindow::cmdPrint_Click()
{
    // Kept off so that no second print request can start while this one is running.
    cmdPrint->setEnabled(false);
    SetStatus(QStringLiteral("Processing print request...Please stand by..."));
    // A cancelled printer dialog leaves done false and reports "Print request failed...".
    bool done = dlgFile.ShowPrinter(ProgramPrinter(), this);
    // Print selector index 1 prints the graph; any other index prints the grids.
    if (done && cmbPrint->currentIndex() == 1)
        done = PrintGraph();
    else if (done)
        done = PrintHarmonicTable(QStringLiteral("THD Voltage = ") + lblVthd->text() + QStringLiteral(" %")
                                  + QStringLiteral(" THD Current = ") + lblCthd->text() + QStringLiteral(" %"));
    cmdPrint->setEnabled(true);
    SetStatus(done ? QStringLiteral("Ready...") : QStringLiteral("Print request failed..."));
}

bool HarmonicAnalysisWindow::PrintGraph()
{
    // The screen's y-axis title is kept here so it can be put back after the printed one.
    const QString keptYTitle = Pego1->YAxisLabel(GraphControl::LeftAxis);
    Pego1->SetTitles(fraPreview->title(), gManufacturer + QStringLiteral(" - Acquisition Date : ") + AcquisitionDate);
    Pego1->SetYAxisLabel(GraphControl::LeftAxis, (Parameter() == 0 ? QStringLiteral("Voltage") : QStringLiteral("Current"))
                                                     + (GraphKind() == HG_RELATIVE ? QStringLiteral(" (%)") : QString()));
    // Black and white for PrintMode 0 or 2; the border bit changes nothing here.
    const bool colour = (gHarmGraphSettings.PrintMode & 1) != 0;
    QString error;
    const bool printed = Pego1->PrintGraph(ProgramPrinter(), {colour, false, kPrintFontFactor, {}}, &error);
    // The screen look: the graph control has put back its colours; the titles come back here.
    Pego1->SetTitles(QStringLiteral(" "), QString());
    Pego1->SetYAxisLabel(GraphControl::LeftAxis, keptYTitle);
    Pego1->Redraw();
    if (!printed)
        MsgBox(error, vbInformation);
    return printed;
}

bool HarmonicAnalysisWindow::PrintHarmonicTable(const QString &text)
{
    GridPrintSettings s;
    s.jobName = gProgramTitle + QStringLiteral(" Harmonic Measurement Data");
    s.abortMessage = QStringLiteral("Printing Harmonic Measurement Data - Click Cancel to quit");
    // The slash sequences are codes for the grid printer. The date, manufacturer and caller's text
    // go through PrintCodeLiteral so they are handled apart from those codes.
    s.header = QStringLiteral("Acquisition Date : ") + PrintCodeLiteral(AcquisitionDate) + QStringLiteral("/rPage #/p/n")
        + PrintCodeLiteral(gManufacturer) + QStringLiteral("/n") + PrintCodeLiteral(text);
    s.footer = QStringLiteral("/rPage #/p/nPrinted on: ")
        + PrintCodeLiteral(QLocale().toString(CurrentDateTime(), QLocale::ShortFormat));
    // The settings' defaults are the printout's: portrait, 1440 twips top and bottom and 720 at
    // the sides, border, headers, grid lines and colour, only the cells that hold data.
    // Both tables go on one sheet of one job, side by side: a row holds the odd harmonic and
    // the even one after it.
    SpreadGrid sheet;
    const int columns = grdOdd->MaxCols();
    // For grids of 4 columns the sheet gets columns 0 to 9. Column 0 and columns 1 to 4 come from
    // the odd grid, and column 5 and columns 6 to 9 come from the even grid.
    sheet.SetMaxCols(2 * columns + 1);
    sheet.SetMaxRows(grdOdd->MaxRows());
    sheet.SetText(0, 0, QStringLiteral("Odd"));
    sheet.SetText(columns + 1, 0, QStringLiteral("Even"));
    // Column 0 holds the odd grid's column 0 and keeps its own format.
    for (int col = 1; col <= sheet.MaxCols(); ++col) {
        sheet.SetColFormat(col, CellFormat::Text().Aligned(Qt::AlignRight));
        sheet.SetColWidth(col, 9);
    }
    for (int col = 1; col <= columns; ++col) {
        // Row 0 is included, so each grid's headings are copied too.
        for (int row = 0; row <= sheet.MaxRows(); ++row) {
            sheet.SetText(col, row, grdOdd->Text(col, row));
            sheet.SetText(columns + 1 + col, row, grdEven->Text(col, row));
        }
        // A column hidden on screen, for example the Phase column, stays hidden in print.
        sheet.SetColHidden(col, grdOdd->ColHidden(col));
        sheet.SetColHidden(columns + 1 + col, grdEven->ColHidden(col));
    }
    // Row 0 of column 0 and column 5 was already set to "Odd" and "Even", so this loop starts at
    // row 1.
    for (int row = 1; row <= sheet.MaxRows(); ++row) {
        sheet.SetText(0, row, grdOdd->Text(0, row));
        sheet.SetText(columns + 1, row, grdEven->Text(0, row));
    }
    QString error;
    const GridPrintResult result = PrintGrid(sheet, s, &error);
    // A cancelled job returns false with no box; only a failure is shown.
    if (result == GridPrintResult::Failed)
        MsgBox(error, vbInformation);
    return result == GridPrintResult::Printed;
}
