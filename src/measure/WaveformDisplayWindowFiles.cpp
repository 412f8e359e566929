// "Waveform Display": opening and saving waveform data files, and printing the trace as a graph
// or a table.
#include "measure/WaveformDisplayWindow.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPrinter>
#include <QToolBar>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "measure/TracePrint.h"
#include "measure/WfdFile.h"
#include "platform/Clock.h"
#include "platform/Globals.h"
#include "platform/GraphControl.h"
#include "platform/MsgBox.h"
#include "station/MeasureGlobals.h"

namespace {

// Each entry is a description followed by its pattern, separated by bars. Opening and saving both
// use this same filter.
const QString kWfdFilter = QStringLiteral("Waveform Meas Data (*.wfd)|*.WFD|All Files (*.*)|*.*");
// Both opening and saving pass this to WithDefaultExtension, so a typed name resolves the same way
// in both directions.
const QString kWfdExtension = QStringLiteral(".wfd");
// Passed as the font factor of the graph print options in PrintTrace.
constexpr double kPrintFontFactor = 0.8;

} // namespace

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

void WaveformDisplayWindow::OpenTraceFile()
{
    // dlgFile is shared by opening, saving and printing, so each use sets its own filter, index
    // and title again rather than relying on what the previous use left behind.
    dlgFile.Filter = kWfdFilter;
    dlgFile.FilterIndex = 1;
    dlgFile.DialogTitle = QStringLiteral("Open Waveform Data File...");
    if (!dlgFile.ShowOpen(this))
        return;
    const QString path = WithDefaultExtension(dlgFile.FileName, kWfdExtension);
    // ReplotEnabled stays false from the read until the plot is drawn, so the selector changes
    // made by ReadWfdFile and below happen while it is false. It is set true again whether or not
    // the read succeeded.
    ReplotEnabled = false;
    // Gives the file's parameter, or -1 after ReadWfdFile has already shown the reason; on -1
    // nothing is plotted.
    const int parameter = ReadWfdFile(path);
    if (parameter >= 0) {
        // The selector is set here for any non-negative parameter, including those above TP_BOTH
        // that ReadWfdFile leaves alone. The store's array for that parameter is then plotted with
        // the length just read.
        cmbParam->setCurrentIndex(parameter);
        PlotTrace(mStore.Trace(parameter), mStore.TraceLength, parameter);
    }
    ReplotEnabled = true;
}

void WaveformDisplayWindow::SaveTraceFileAs()
{
    dlgFile.Filter = kWfdFilter;
    dlgFile.FilterIndex = 1;
    dlgFile.DialogTitle = QStringLiteral("Save Waveform Data As ...");
    if (!dlgFile.ShowSave(this))
        return;
    const QString path = WithDefaultExtension(dlgFile.FileName, kWfdExtension);
    // Nothing is written unless OverwriteAgreed returns true for the resolved path.
    if (!OverwriteAgreed(path))
        return;
    // The result is not needed here, because the member already shows the reason when writing
    // fails.
    WriteWfdFile(path);
}

// The file records the captions and readouts exactly as the labels show them, plus the offset box
// text. The samples come from mStore for the selected parameter. Returns false after showing the
// reason.
bool WaveformDisplayWindow::WriteWfdFile(const QString &path)
{
    WfdHeader header;
    for (int i = 0; i < kReadoutCount; ++i) {
        header.captions[size_t(i)] = lblMType[size_t(i)]->text();
        header.readouts[size_t(i)] = lblMeas[size_t(i)]->text();
    }
    header.offsetText = txtOffset->text();
    QString error;
    // The leading :: selects the free function from WfdFile, not this member of the same name.
    if (!::WriteWfdFile(path, header, mStore, SelectedParameter(), error)) {
        MsgBox(error, vbInformation);
        return false;
    }
    return true;
}

// The whole file is read into a WfdData first, so a file that fails part-way changes neither the
// labels nor the store.
int WaveformDisplayWindow::ReadWfdFile(const QString &path)
{
    WfdData d;
    QString error;
    if (!::ReadWfdFile(path, d, error)) {
        MsgBox(error, vbInformation);
        return -1;
    }
    for (int i = 0; i < kReadoutCount; ++i)
        lblMeas[size_t(i)]->setText(d.header.readouts[size_t(i)]);
    mStore.TraceTime = d.time;
    mStore.TraceTitle = d.title;
    mStore.TraceLength = d.count;
    txtOffset->setText(d.header.offsetText);
    mStore.TracePeriod = d.period;
    txtPeriod->setText(d.header.periodText);
    // The copy is cut to the shorter of the two lengths. Samples beyond the store's array are
    // dropped, and store entries beyond the file's samples keep their old values.
    std::span<float> trace = mStore.Trace(d.parameter);
    std::copy_n(d.samples.begin(), std::min(d.samples.size(), trace.size()), trace.begin());
    // The reader fills largest and smallest only for one-column traces. For TP_BOTH, only the
    // voltage extremes are reset to 0. The three-phase parameters change no extremes at all.
    switch (d.parameter) {
    case TP_VOLTAGE:
        mStore.VoltsMax = d.largest;
        mStore.VoltsMin = d.smallest;
        break;
    case TP_CURRENT:
        mStore.AmpsMax = d.largest;
        mStore.AmpsMin = d.smallest;
        break;
    case TP_POWER:
        mStore.WattsMax = d.largest;
        mStore.WattsMin = d.smallest;
        break;
    case TP_BOTH:
        mStore.VoltsMax = mStore.VoltsMin = 0;
        break;
    default:
        break;
    }
    // The selector is changed here only for parameters up to TP_BOTH. The value is still returned
    // so the caller can set the selector itself.
    if (d.parameter <= TP_BOTH)
        cmbParam->setCurrentIndex(d.parameter);
    return d.parameter;
}

// ---------------------------------------------------------------------------------------------
// Printing
// ---------------------------------------------------------------------------------------------

// What the printed graph needs so that the sheet can be traced to its test: what was captured
// and when, from which source, the readings shown beside the graph, and when it was printed.
QStringList WaveformDisplayWindow::GraphPrintNotes() const
{
    // These are the same title lines that PrintTrace uses above a printed table.
    QStringList notes = TraceTableTitle(mStore.TraceTitle, mStore.TraceFrequency, gManufacturer, mStore.TraceTime);
    notes << QStringLiteral("AC Source: Model = ") + gModelName + QStringLiteral(", Serial no. = ") + gSerialNumber;
    QStringList readings;
    // Hidden readouts are left out, so the line lists only what the window shows.
    for (int i = 0; i < kReadoutCount; ++i)
        if (!lblMeas[i]->isHidden())
            readings << lblMType[i]->text() + QStringLiteral(" = ") + lblMeas[i]->text();
    // All shown readings go on a single note line, joined by a comma and three spaces.
    notes << readings.join(QStringLiteral(",   "));
    notes << QStringLiteral("Printed on: ") + QLocale().toString(CurrentDateTime(), QLocale::ShortFormat);
    return notes;
}

void WaveformDisplayWindow::PrintTrace()
{
    // The setup action stays disabled until printing ends. No return occurs before it is enabled
    // again below.
    QAction *setup = Toolbar1->findChild<QAction *>(QStringLiteral("tb-wavesetup"));
    setup->setEnabled(false);
    // The earlier status is restored after a successful print, or kept behind the failure text
    // otherwise.
    const QString before = StatusText();
    SetStatus(QStringLiteral("Processing print request...Please stand by..."));

    QPrinter &printer = ProgramPrinter();
    QString error;
    bool printed = false;
    // If no printer is chosen, neither branch runs and printed stays false. The status then shows
    // the failure, but no message box appears.
    const bool chosen = dlgFile.ShowPrinter(printer, this);
    // Print selector index 0 prints the graph; any other index prints a table of samples.
    if (chosen && cmbPrint->currentIndex() != 0) {
        const int parameter = SelectedParameter();
        // TP_CURRENT and TP_CURR3 print the current array and TP_POWER the power array. Every
        // other parameter, including TP_BOTH and TP_VOLT3, prints the voltage array.
        const std::vector<float> &values = parameter == TP_CURRENT || parameter == TP_CURR3 ? mStore.CurrTrace
                                           : parameter == TP_POWER                          ? mStore.PowerTrace
                                                                                            : mStore.VoltTrace;
        printed = PrintTraceTable(printer,
                                  TraceTableTitle(mStore.TraceTitle, mStore.TraceFrequency, gManufacturer, mStore.TraceTime),
                                  TraceTableRows(values, mStore.TraceLength), error);
    } else if (chosen) {
        const int mode = gWaveGraphSettings.PrintMode;
        // Bits 1 and 4 of PrintMode become the first two options; bit 4 is the bit the trace
        // setup's White Background box sets.
        printed = Pego1->PrintGraph(printer, {(mode & 1) != 0, (mode & 4) != 0, kPrintFontFactor, GraphPrintNotes()},
                                    &error);
        // The graph is redrawn after printing, whether or not the print succeeded.
        Pego1->Redraw();
    }

    setup->setEnabled(true);
    if (printed) {
        SetStatus(before);
        return;
    }
    SetStatus(QStringLiteral("Print request failed...") + before);
    // A cancelled printer dialog gives no message box; only a failed print does.
    if (chosen)
        MsgBox(error, vbInformation);
}
