// "ABD0100.1.8 Appendix 1: Switching Transients": construction and load, the table and type
// choices, the row compiler's window side with its preview, and the run of one transient.
#include "dips/frmABD0100Dips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "dips/TransientExecution.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/Waits.h"
#include "platform/Beep.h"
#include "platform/ColorPalette.h"
#include "platform/GraphControl.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "shell/Globals.h"
#include "shell/Settings.h"

namespace {

// Lets the user pick one of four transient tables and a transient type, fills a three-column grid
// of T1/T2/T3 times from the loaded table, and compiles a chosen grid row into a preview trace
// and, on request, into commands for the source. A run sends the compiled row, starts the source's
// sequence and polls its trigger status until the reply no longer begins with BUSY, then aborts
// and reads the error queue. The loaded tables (mTables), the preview trace and point count, the
// last compiled row and the abort flags are shared between these steps. SetupPreviewFor must run
// before PlotPreview can draw anything, because only it adds the graph's series.
constexpr int kTwipsPerPixel = 15;
// Number of preview points, one per millisecond, so the graph spans 5200 ms.
constexpr int kPreviewPoints = 5200;
constexpr float kRelaySettleMs = 500;
constexpr float kPollMs = 500;
constexpr float kAbortSettleMs = 200;
constexpr int kStatusQuerySeconds = 2;
constexpr int kUnansweredPolls = 3;     // empty status replies in a row: the source stopped answering
constexpr float kEotFirmware = 1.31f;   // firmware that knows "list:mode"
const QString kStartTable = QStringLiteral("ABD010018_TransTable11.ini");

// True only when the global steady state reports DC mode (value 1).
bool DcMode()
{
    return gSteadyState.DcMode == 1;
}

// Phase A's programmed voltage: its DC voltage in DC mode.
float PhaseAVoltage()
{
    return DcMode() ? gSteadyState.Phase[0].DcVoltage : gSteadyState.Phase[0].Voltage;
}

// Table files are looked up in the program folder, not in the working directory.
QString TablePath(const QString &fileName)
{
    return QDir(ProgramFolder()).filePath(fileName);
}

// Uses native separators, so on Windows the message shows backslashes.
void ShowMissingTable(const QString &path)
{
    MsgBox(QStringLiteral("Unable to load data base. Check for presence of:\r\n") + QDir::toNativeSeparators(path)
               + QStringLiteral("\r\nin application directory."),
           vbCritical);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

frmABD0100Dips::frmABD0100Dips(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmABD0100Dips"));
    setWindowTitle(QStringLiteral("ABD0100.1.8 Appendix 1: Switching Transients"));
    // The window is deleted when it closes, which is why the run code below guards itself with
    // QPointer after anything that can process events.
    setAttribute(Qt::WA_DeleteOnClose);
    BuildControls();
    // Sizes are given in twips and divided by 15: 9990 × 7725 twips gives 666 × 515 pixels.
    resize(9990 / kTwipsPerPixel, 7725 / kTwipsPerPixel);
    // Form_Load needs every widget, so it must follow BuildControls.
    Form_Load();
}

void frmABD0100Dips::BuildControls()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    // Names the widget and returns the same pointer, so a widget can be created and named in one
    // expression.
    auto named = [](auto *w, const QString &name) {
        w->setObjectName(name);
        return w;
    };
    // Builds a centred line edit with a starting text.
    auto box = [&](const QString &name, const QString &text) {
        auto *edit = named(new QLineEdit(text, central), name);
        edit->setAlignment(Qt::AlignCenter);
        return edit;
    };
    auto *layout = new QVBoxLayout(central);

    // Table, type and phases.
    auto *top = new QHBoxLayout;
    fraApp1Table = named(new QGroupBox(QStringLiteral("Figure/Table no:"), central), QStringLiteral("fraApp1Table"));
    auto *tables = new QVBoxLayout(fraApp1Table);
    const char *tips[kTransientTables] = {
        "Transparancy time tests conform Figure A",
        "Switching tests confirm Figure B, Table 1.1 for AC or DC Networks",
        "Switching tests confirm Figure B, Table 1.2 for NBPT DC Networks",
        "Additional switching tests confirm Figure B, Table 2 for VF networks"};
    // Each radio button takes its caption from TransientTable(i); its object name carries the
    // index.
    for (int i = 0; i < kTransientTables; ++i) {
        optTestTable[i] = named(new QRadioButton(QLatin1String(TransientTable(i).caption), fraApp1Table),
                                QStringLiteral("optTestTable_%1").arg(i));
        optTestTable[i]->setToolTip(QLatin1String(tips[i]));
        tables->addWidget(optTestTable[i]);
    }
    // Table 1.1 is chosen when the window opens; the load reads its file itself.
    optTestTable[1]->setChecked(true);
    // The handlers are connected only after table 1 has been checked, so the default check at
    // construction runs no click handler.
    for (int i = 0; i < kTransientTables; ++i)
        connect(optTestTable[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optTestTable_Click(i);
        });
    top->addWidget(fraApp1Table);

    auto *entries = new QGridLayout;
    lblTestType = named(new QLabel(QStringLiteral("Type No:"), central), QStringLiteral("lblTestType"));
    cmbTestNumber = named(new QComboBox(central), QStringLiteral("cmbTestNumber"));
    lblMs = named(new QLabel(QStringLiteral("ms"), central), QStringLiteral("lblMs"));
    lblMs->hide();
    entries->addWidget(lblTestType, 0, 0);
    entries->addWidget(cmbTestNumber, 0, 1);
    entries->addWidget(lblMs, 0, 2);
    txtVNom = box(QStringLiteral("txtVNom"), QStringLiteral("100.0"));
    txtFNom = box(QStringLiteral("txtFNom"), QStringLiteral("400.0"));
    txtUserDelay = box(QStringLiteral("txtUserDelay"), QStringLiteral("1"));
    txtUserDelay->setToolTip(QStringLiteral("Post transient delay (Excludes 1 sec Vandrel overhead."));
    txtRepeat = box(QStringLiteral("txtRepeat"), QStringLiteral("1"));
    txtRepeat->setToolTip(QStringLiteral("Repeat each transient this many times. Default = 1"));
    txtFreqF1 = box(QStringLiteral("txtFreqF1"), QStringLiteral("400.0"));
    txtFreqF2 = box(QStringLiteral("txtFreqF2"), QStringLiteral("400.0"));
    const struct {
        const char *label;
        QLineEdit *edit;
        const char *unit;
    } rows[] = {{"Unom:", txtVNom, "Vrms"},       {"Freq:", txtFNom, "Hz"},
                {"Delay after each trans:", txtUserDelay, "Secs."}, {"&Repeat:", txtRepeat, ""},
                {"Freq F1 < ta:", txtFreqF1, ""}, {"Freq F2 > tb:", txtFreqF2, ""}};
    // Row 0 holds the type label and combo box, so the entry rows start at 1.
    int r = 1;
    for (const auto &row : rows) {
        auto *label = new QLabel(QLatin1String(row.label), central);
        label->setBuddy(row.edit);
        entries->addWidget(label, r, 0);
        entries->addWidget(row.edit, r, 1);
        // An empty unit string, as for Repeat and the two frequencies, adds no unit label.
        if (*row.unit)
            entries->addWidget(new QLabel(QLatin1String(row.unit), central), r, 2);
        ++r;
    }
    chkRetrigger = named(new QCheckBox(QStringLiteral("Retrig"), central), QStringLiteral("chkRetrigger"));
    chkRetrigger->setToolTip(QStringLiteral("If repeat count > 1, check to auto retrigger."));
    chkRetrigger->setChecked(true);
    entries->addWidget(chkRetrigger, r, 1);
    top->addLayout(entries);

    fraPhase = named(new QGroupBox(QStringLiteral("Ph&ase:"), central), QStringLiteral("fraPhase"));
    auto *phases = new QVBoxLayout(fraPhase);
    for (int i = 0; i < 3; ++i) {
        chkPhase[i] = named(new QCheckBox(QString(QChar(u'A' + i)), fraPhase), QStringLiteral("chkPhase_%1").arg(i));
        chkPhase[i]->setToolTip(QStringLiteral("Select phase(s) to modulate"));
        chkPhase[i]->setChecked(true);
        phases->addWidget(chkPhase[i]);
    }
    top->addWidget(fraPhase);

    auto *buttons = new QVBoxLayout;
    cmdStart = named(new QPushButton(QStringLiteral("&Start"), central), QStringLiteral("cmdStart"));
    cmdStart->setToolTip(QStringLiteral("Start modulation"));
    cmdAbort = named(new QPushButton(QStringLiteral("&Abort"), central), QStringLiteral("cmdAbort"));
    cmdAbort->setToolTip(QStringLiteral("Abort modulation in progress"));
    connect(cmdAbort, &QPushButton::clicked, this, [this] { cmdAbort_Click(); });
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdAbort);
    buttons->addWidget(CreateOutputIndicator(central));
    buttons->addStretch();
    top->addLayout(buttons);
    layout->addLayout(top);

    auto *lblSettingGrid = new QLabel(QStringLiteral("Transient permutations data entry grid:"), central);
    lblSettingGrid->setObjectName(QStringLiteral("lblSettingGrid"));
    QFont bold = lblSettingGrid->font();
    bold.setBold(true);
    lblSettingGrid->setFont(bold);
    layout->addWidget(lblSettingGrid);
    grdSettings = named(new SpreadGrid(central), QStringLiteral("grdSettings"));
    layout->addWidget(grdSettings);

    lblPreViewNo = named(new QLabel(QStringLiteral("Graph preview = Row 1"), central), QStringLiteral("lblPreViewNo"));
    layout->addWidget(lblPreViewNo);
    pegoGraphic = named(new GraphControl(central), QStringLiteral("pegoGraphic"));
    pegoGraphic->setMinimumSize(7815 / kTwipsPerPixel, 2895 / kTwipsPerPixel);
    layout->addWidget(pegoGraphic, 1);

    StatusBar1 = named(new QStatusBar(this), QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);

    connect(cmbTestNumber, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Clearing the list leaves no entry chosen: nothing to show.
        if (index >= 0)
            cmbTestNumber_Click();
    });
}

// Any exception thrown while loading is reported in a single message box, and the remaining load
// steps are skipped.
void frmABD0100Dips::Form_Load()
{
    try {
        SetupSettingsGrid();
        // The preview starts at row 1, matching the label text set in BuildControls.
        mPreviewRow = 1;
        cmbTestNumber->addItems(TransientTable(1).items);
        cmbTestNumber->setCurrentIndex(0);

        const float v = PhaseAVoltage();
        txtVNom->setText(FormatLocaleNumber(v, QStringLiteral("##0.0")));
        // Remembers the voltage that the text box was filled from.
        mLastNominalVoltage = v;

        // A missing file is no failure: the tables then hold their defaults.
        const QString path = TablePath(kStartTable);
        // On success, type 1 is shown, the preview axes are scaled to phase A's voltage, the trace
        // is zeroed and row 1 is compiled without being sent.
        if (LoadTransTable(path)) {
            ShowTransientType(1);
            SetupPreviewFor(1, v);
            ClearPreview();
            CompileTransientRow(1, false);
        } else {
            ShowMissingTable(path);
        }

        // The list mode is sent only to firmware from revision 1.31 and only when the interface
        // type is not 0, the same value for which CompileTransientRow just waits instead of
        // running.
        if (gFirmwareRevision >= kEotFirmware && gInterfaceType != 0)
            SendCommand(0, QStringLiteral("list:mode eot"));
        SendDefaultLists();
    } catch (const std::exception &e) {
        MsgBox(QStringLiteral("Error loading frmABD010018 Dips.\r\n") + QString::fromLocal8Bit(e.what()), vbCritical);
    }
}

// ---------------------------------------------------------------------------------------------
// Tables and types
// ---------------------------------------------------------------------------------------------

void frmABD0100Dips::SetupSettingsGrid()
{
    // The grid stays hidden while its size, headers and formats change, and is shown again at the
    // end.
    grdSettings->hide();
    grdSettings->SetMaxCols(3);
    grdSettings->SetMaxRows(4);
    const char *headers[3] = {"T1 (Duration)", "T2 (Fall)", "T3 (Rise)"};
    // Limits per column: T1 and T2 up to 5000, T3 up to 100.
    const int maxima[3] = {5000, 5000, 100};
    // Falls back to '.' when no decimal character is set (zero or below).
    grdSettings->SetDecimalChar(QChar(gDecimalChar > 0 ? gDecimalChar : '.'));
    // Column 0 and row 0 are headers, so the data cells are 1-based.
    for (int c = 1; c <= 3; ++c) {
        grdSettings->SetText(c, 0, QLatin1String(headers[c - 1]));
        grdSettings->SetColFormat(c, CellFormat::Number(0, 1, maxima[c - 1]).Aligned(Qt::AlignCenter));
        grdSettings->SetColWidth(c, 11);
    }
    grdSettings->show();
}

// ReadTransientTable fills mTables and reports any failure as text; the callers then also show
// ShowMissingTable, so a failed load shows two messages.
bool frmABD0100Dips::LoadTransTable(const QString &path)
{
    QString error;
    if (ReadTransientTable(path, mTables, error))
        return true;
    MsgBox(error, vbCritical);
    return false;
}

void frmABD0100Dips::ShowTransientType(int type)
{
    // No more than five rows are filled; with the usual MaxRows of 4, rows 1 to 4 are.
    const int rows = qMin(grdSettings->MaxRows(), 5);
    for (int row = 1; row <= rows; ++row) {
        const std::array<int, 3> times = TransientPermutation(mTables, type, row);
        for (int c = 1; c <= 3; ++c)
            grdSettings->SetValue(c, row, times[std::size_t(c - 1)]);
    }
    // The F1/F2 texts are taken from the table as stored; CompileTransientRow parses them before
    // anything is sent.
    txtFreqF1->setText(mTables.Freq(type, 1));
    txtFreqF2->setText(mTables.Freq(type, 2));
}

// Returns the index of the first checked table button, or 0 when none is checked.
int frmABD0100Dips::SelectedTestTable() const
{
    for (int i = 0; i < kTransientTables; ++i)
        if (optTestTable[i]->isChecked())
            return i;
    return 0;
}

void frmABD0100Dips::optTestTable_Click(int index)
{
    const float v = PhaseAVoltage();
    const TransientTableInfo &table = TransientTable(index);
    // Clearing the list sets the index to -1, which the combo box handler ignores.
    cmbTestNumber->clear();
    lblTestType->setText(QLatin1String(table.typeLabel));
    lblMs->setVisible(table.msShown);
    cmbTestNumber->addItems(table.items);
    grdSettings->SetMaxRows(table.gridRows);
    // The grid height comes from the table info, in twips divided by 15.
    grdSettings->setFixedHeight(table.gridHeightTwips / kTwipsPerPixel);
    const QString path = TablePath(QLatin1String(table.fileName));

    // Shows the first type at once, still from the table loaded before.
    cmbTestNumber->setCurrentIndex(0);
    // On failure the combo box lists the new table's types while the grid and frequencies keep the
    // values of the previously loaded table.
    if (!LoadTransTable(path)) {
        ShowMissingTable(path);
        return;
    }
    ShowTransientType(1);
    SetupPreviewFor(1, v);
    ClearPreview();
    CompileTransientRow(1, false);
}

// Types are 1-based: combo box entry 0 is type 1.
void frmABD0100Dips::cmbTestNumber_Click()
{
    const int type = cmbTestNumber->currentIndex() + 1;
    ShowTransientType(type);
    // Unlike a table change, the preview is scaled to the voltage typed in the box, not to phase
    // A's programmed voltage.
    SetupPreviewFor(type, ParseSingle(txtVNom->text()));
    mPreviewRow = 1;
    CompileTransientRow(mPreviewRow, false);
}

// ---------------------------------------------------------------------------------------------
// Compiler and preview
// ---------------------------------------------------------------------------------------------

void frmABD0100Dips::CompileTransientRow(int row, bool execute)
{
    // Clamps the row into 1..MaxRows, so with 4 rows a request for row 0 gives 1 and row 9 gives
    // 4; an empty grid still yields row 1.
    row = qBound(1, row, qMax(1, grdSettings->MaxRows()));
    // selectRow counts from 0, while the grid's cell accessors count from 1.
    grdSettings->selectRow(row - 1);

    TransientRowInput in;
    in.t1 = TransientCellTime(grdSettings->Value(1, row));
    in.t2 = TransientCellTime(grdSettings->Value(2, row));
    in.t3 = TransientCellTime(grdSettings->Value(3, row));
    in.vnom = ParseSingle(txtVNom->text());
    // Writes the parsed voltage back, so the box shows the value actually used, in ##0.0 form.
    txtVNom->setText(FormatLocaleNumber(in.vnom, QStringLiteral("##0.0")));
    // Only numbers reach the source, whatever the boxes or a table file hold.
    in.f1 = FormatNumber(ParseSingle(txtFreqF1->text()), QStringLiteral("#0.0"));
    in.f2 = FormatNumber(ParseSingle(txtFreqF2->text()), QStringLiteral("#0.0"));
    // Table 0 (Figure A) uses one shape; tables 1 to 3 all use the Figure B shape.
    in.shape = SelectedTestTable() == 0 ? TransientShape::FigureA : TransientShape::FigureB;
    // The old trace is zeroed and drawn before compiling, so the previous row never stays on
    // screen beside the new label.
    ClearPreview();
    PlotPreview();

    float delay = ParseSingle(txtUserDelay->text());
    // A zero delay is not accepted: two beeps sound and 0.001 s is used and written back as
    // "0.001".
    if (delay == 0) {
        Beep();
        Beep();
        delay = 0.001f;
        txtUserDelay->setText(FormatLocaleNumber(delay, QStringLiteral("#0.000")));
    }
    in.delay = delay;
    // CompileTransient fills mPreviewTrace and returns the compiled row, which is kept for
    // sending.
    mLastRow = CompileTransient(in, mPreviewTrace);
    lblPreViewNo->setText(QStringLiteral("Graph preview = Row %1").arg(row));
    PlotPreview();

    if (execute) {
        // The second argument is true only for table index 3, the VF-network table.
        SendAll(TransientRowCommands(mLastRow, SelectedTestTable() == 3));
        const QPointer<frmABD0100Dips> self(this);
        // With interface type 0 nothing runs on the source; the window only waits for the delay.
        if (gInterfaceType == 0)
            WaitSeconds(delay);
        else
            ExecuteTransient();
        if (!self)
            return;     // closed during the run
    }
    // The row stays selected while it runs; the selection is cleared afterwards, unless the window
    // was closed during the run.
    grdSettings->clearSelection();
}

void frmABD0100Dips::ClearPreview()
{
    // Zeroes the whole trace buffer, not just the points that are plotted.
    mPreviewTrace.fill(0.0f);
}

void frmABD0100Dips::PlotPreview()
{
    // Before SetupPreviewGraph has added the Voltage series there is nothing to plot into.
    if (pegoGraphic->SeriesCount() == 0)
        return;
    // Plots at most as many points as the buffer holds: with 5200 requested and a smaller buffer,
    // the whole buffer is plotted.
    const int count = qBound(0, mPreviewPoints, int(mPreviewTrace.size()));
    pegoGraphic->SetSeriesData(0, std::span<const float>(mPreviewTrace.data(), std::size_t(count)));
    pegoGraphic->Redraw();
}

void frmABD0100Dips::SetupPreviewGraph(int typeNumber, int points, float yMin, float yMax)
{
    pegoGraphic->ResetGraph();
    pegoGraphic->SetFontFamily(QStringLiteral("Arial"));
    // A type number of 0 or below titles the graph with the file name from mTestFilePath instead.
    pegoGraphic->SetTitles(QStringLiteral("Transient Type N = ")
                               + (typeNumber > 0 ? QString::number(typeNumber) : FileNameFromPath(mTestFilePath)),
                           QString());
    pegoGraphic->SetScreenColours(PaletteColor(0), PaletteColor(15));
    pegoGraphic->AddSeries(QStringLiteral("Voltage"), 10);
    // Kept so that PlotPreview sends only this many points.
    mPreviewPoints = points;
    // Points are milliseconds; the transient starts at point 20.
    QVector<double> positions;
    QStringList labels;
    // One label every 10 points (0, 10, … 5190 for 5200 points), each reading p minus
    // kPreviewLead, so the transient's start reads 0.
    for (int p = 0; p < points; p += 10) {
        positions << p;
        labels << FormatNumber(p - kPreviewLead, QStringLiteral("##0"));
    }
    pegoGraphic->SetXTextLabels(positions, labels);
    pegoGraphic->SetXRange(0, points - 1);
    pegoGraphic->SetXAxisLabel(QStringLiteral("msecs"));
    pegoGraphic->SetYAxisLabel(GraphControl::LeftAxis, QStringLiteral("Voltage"));
    pegoGraphic->SetYRange(GraphControl::LeftAxis, true, yMin, yMax);
    pegoGraphic->Redraw();
}

void frmABD0100Dips::SetupPreviewFor(int typeNumber, float v)
{
    // Leaves 10 % headroom: 115 V gives 126.5. In DC mode the axis is symmetric around zero, using
    // the absolute value, so a negative DC voltage still gives a valid range; in AC mode it starts
    // at 0.
    const float top = 1.1f * v;
    if (DcMode())
        SetupPreviewGraph(typeNumber, kPreviewPoints, -std::fabs(top), std::fabs(top));
    else
        SetupPreviewGraph(typeNumber, kPreviewPoints, 0, top);
}

// ---------------------------------------------------------------------------------------------
// Execution on the source
// ---------------------------------------------------------------------------------------------

void frmABD0100Dips::SendAll(const QStringList &commands)
{
    // Sends the commands on channel 0 in list order.
    for (const QString &command : commands)
        SendCommand(0, command);
}

void frmABD0100Dips::ShowStatus(const QString &text)
{
    StatusBar1->showMessage(text);
}

void frmABD0100Dips::SendDefaultLists()
{
    SendAll(TransientDefaultLists(CurrentTransientSourceFacts()));
}

void frmABD0100Dips::SetFixedModes()
{
    SendAll(TransientFixedModeCommands(CurrentTransientSourceFacts()));
}

void frmABD0100Dips::SetPhaseListModes()
{
    // Phase modes follow the three phase boxes and whether the source is set to three-phase.
    SendAll(TransientPhaseModeCommands({chkPhase[0]->isChecked(), chkPhase[1]->isChecked(), chkPhase[2]->isChecked()},
                                       gSteadyState.ThreePhase == 1));
}

// Accepts only a whole number of at least 1 after trimming: " 3 " becomes 3 and the box shows "3";
// "0", "-2", "abc" or an empty box restore the last accepted count, with a message only when
// gDisplayEntryErrors is set.
bool frmABD0100Dips::AcceptRepeatCount()
{
    bool ok = false;
    const int count = txtRepeat->text().trimmed().toInt(&ok);
    if (ok && count >= 1) {
        mRepeatCount = count;
        txtRepeat->setText(QString::number(count));
        return true;
    }
    if (gDisplayEntryErrors)
        MsgBox(QStringLiteral("User data entry out of range or invalid.\r\nNo change in settings made."), vbExclamation);
    txtRepeat->setText(QString::number(mRepeatCount));
    return false;
}

void frmABD0100Dips::SetupListTrigger()
{
    // The box's text never reaches the source: only a count the window accepted.
    AcceptRepeatCount();
    SendAll(TransientTriggerCommands(mRepeatCount, chkRetrigger->isChecked()));
}

void frmABD0100Dips::ExecuteTransient()
{
    // Start stays disabled until AbortTransient enables it again.
    cmdStart->setEnabled(false);
    // Both abort flags are reset so that a request left over from an earlier run does not end this
    // one.
    mAbortRequested = false;
    mAbortPending = false;
    // Switches the output on if it was off, records that in the steady state and waits 500 ms for
    // the relay.
    if (gSteadyState.OutputOn == 0) {
        SendCommand(0, QStringLiteral("outp 1"));
        gSteadyState.OutputOn = 1;
        ShowOutputState(this);
        DelayMs(kRelaySettleMs);
    }
    SendCommand(0, QStringLiteral(":init:seq1"));
    ShowStatus(QStringLiteral("Transient in progress, polling status..."));

    const QPointer<frmABD0100Dips> self(this);
    int unanswered = 0;
    for (;;) {
        // Processing events lets a click on Abort run cmdAbort_Click inside this loop; it can also
        // close and delete the window, which is checked straight after.
        QCoreApplication::processEvents();
        if (!self)
            return;
        DelayMs(kPollMs);
        // Marks a status query as in flight, so an abort pressed meanwhile is deferred rather than
        // interleaved with the query.
        mPolling = true;
        const QString state = QuerySource(0, QStringLiteral("trig:stat?"), kStatusQuerySeconds);
        // The query may process events, so the window can be gone by the time it returns.
        if (!self)
            return;
        mPolling = false;
        // An abort deferred during the query is carried out now that the reply is in.
        if (mAbortPending) {
            mAbortPending = false;
            AbortTransient();
        }
        // Set by the Abort button or by source errors found in AbortTransient; leaving the loop
        // still runs the completion status and AbortTransient below.
        if (mAbortRequested)
            break;
        // An empty reply is no answer, never the end of the transient.
        if (state.isEmpty()) {
            // Three empty replies in a row end the run; any non-empty reply resets the count, so
            // empty, empty, BUSY, empty leaves it at 1.
            if (++unanswered < kUnansweredPolls)
                continue;
            const QString message = QStringLiteral("The AC source stopped answering. Transient run ended.");
            mAbortRequested = true;
            ShowStatus(message);
            MsgBox(message, vbExclamation);
            AbortTransient();
            // Set again after AbortTransient, and the function returns without showing the
            // completion status.
            mAbortRequested = true;
            return;
        }
        unanswered = 0;
        // Only the first four characters are compared, so any reply not starting with BUSY counts
        // as finished.
        if (state.left(4) != QLatin1String("BUSY"))
            break;
    }
    ShowStatus(QStringLiteral("Transient execution completed."));
    AbortTransient();
}

void frmABD0100Dips::AbortTransient()
{
    // Abort pressed while the status poll waits for its reply: the poll stops the transient as
    // soon as the reply is in, so the error-queue read is not lost to the query under way.
    if (mPolling && QueryUnderWay()) {
        mAbortPending = true;
        return;
    }
    // Abort is disabled while the abort command and the error read run, and re-enabled at the end;
    // Start is enabled again.
    cmdAbort->setEnabled(false);
    cmdStart->setEnabled(true);
    SendCommand(0, QStringLiteral("abort"));
    // Waits 200 ms after the abort before reading the error queue.
    DelayMs(kAbortSettleMs);
    const QString errors = ReadErrorQueue();
    if (!errors.isEmpty()) {
        const QString text = QStringLiteral("Source Error: \r\n") + errors;
        MsgBox(text, vbExclamation);
        ShowStatus(text);
        // A reported source error also ends the poll loop in ExecuteTransient at its next check.
        mAbortRequested = true;
    }
    cmdAbort->setEnabled(true);
}

void frmABD0100Dips::cmdAbort_Click()
{
    // The flag is set first, so even an abort deferred during a query ends the poll loop once the
    // reply is in.
    mAbortRequested = true;
    AbortTransient();
}
