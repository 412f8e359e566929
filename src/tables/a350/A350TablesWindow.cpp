// The A350 test-table window: the A350 profile for the shared engine, the link cells of the test
// tables (switching transients), the maximum frequency slew box, and the EUT measurement page with
// its limit tables "Tbl 7" and "Tbl 8" and one measurement file a test frequency.
#include "tables/a350/A350TablesWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidgetItem>

#include "dips/SwitchingTransientWindow.h"
#include "firmware_tests/EutPanel.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "report/WordReport.h"
#include "station/Globals.h"
#include "station/Settings.h"
#include "tables/StepList.h"
#include "tables/TableMeasurements.h"

namespace {

struct GroupRow {
    const char *caption;
    const char *code;
    bool dc;
    int linkRow;
};

constexpr GroupRow kGroups[] = {
    {"SVF: 115VAC, VF", "SVF", false, 41},     {"TVF: 115VAC, VF", "TVF", false, 42},
    {"SVFH: 230VAC. VF", "SVFH", false, 41},   {"TVFH: 230VAC, VF", "TVFH", false, 42},
    {"SCF: 115VAC, 400Hz", "SCF", false, 26},  {"TCF: 115VAC, 400Hz", "TCF", false, 27},
    {"SCFH: 230VAC,400Hz", "SCFH", false, 26}, {"TCFH: 230VAC,400Hz", "TCFH", false, 27},
    {"LDC: 28VDC", "LDC", true, 22},
};
constexpr int kGroupCount = int(std::size(kGroups));
constexpr int kLdc = 8;
constexpr int kLinkColumn = 7;
constexpr double kLinkRowHeightTwips = 350;
constexpr int kTwipsPerPixel = 15;
const QColor kLinkColour(31, 30, 154);
const QString kLinkText = QStringLiteral("Click here to Open Switching Transients Screen ");
const QString kTransientsCaption = QStringLiteral("ABD 350 Switching Transients");

// The groups whose second link row keeps its own text in revision C.
bool SingleLinkGroup(int group)
{
    return group == 0 || group == 4 || group == 6;
}

} // namespace

QString A350TablesWindow::PowerGroupCode(int index)
{
    return index >= 0 && index < kGroupCount ? QLatin1String(kGroups[index].code) : QString();
}

int A350TablesWindow::LinkRow(int group)
{
    return group >= 0 && group < kGroupCount ? kGroups[group].linkRow : 0;
}

const TableStandard &A350TableStandard()
{
    static const TableStandard s = [] {
        TableStandard t;
        t.form = QStringLiteral("frmABD_A350Tables");
        t.caption = QStringLiteral("Airbus A350 ABD0100.1.8.1 Test Tables");
        t.formSlot = TF_A350;
        t.helpTopic = 400;
        t.builtInLibraries = {QStringLiteral("ABD_A350_RevA"), QStringLiteral("ABD_A350_RevB"), QStringLiteral("ABD_A350_RevC")};
        t.fallbackLibrary = 1;
        t.libraryListFile = QStringLiteral("ABD350UserTestLibraries.txt");
        t.structurePrefix = QStringLiteral("ABD_A350_Structure_");
        t.waveformListFile = QStringLiteral("ABD350B_WaveformList.txt");
        t.sequenceFilterName = QStringLiteral("ABD Test File");
        t.measFilePrefix = QStringLiteral("MeasData_ABD_A350_");
        t.distortionLimitsFile = QStringLiteral("ABD_A350_Distortion_Limits.ini");
        t.tableLabel = QStringLiteral("Table ");
        for (int i = 0; i < kGroupCount; ++i)
            t.groups.push_back({QLatin1String(kGroups[i].caption), kGroups[i].dc, QChar(u'A' + i), QLatin1String(kGroups[i].code)});
        t.lockedGroups = {kLdc};
        t.dcGroup = kLdc;
        t.acGroup = 0;
        t.variableFrequencyGroups = {0, 1, 2, 3};
        // Up to 880 Hz in steps of 40 Hz, then 900 Hz; a frequency above 800 Hz matches 900 Hz.
        t.testFrequencies = TestFrequencySteps{16, 320, 40, 900};
        t.dcFallbackWarning = QStringLiteral("WARNING: Power source mode has been changed\r\n"
                                             "to DC mode. Power group LDC has been\r\n"
                                             "selected since previously selected group\r\n"
                                             "was valid for AC or AC+DC mode only.\r\n"
                                             "Switch output mode from main program if\r\n"
                                             "this was not your intention.");
        t.loadGroup = [] {
            if (gSteadyState.DcMode == 1)
                return kLdc;
            // The 400 Hz groups need exactly 400 Hz; anything else is variable frequency.
            const bool at400 = gSteadyState.Frequency == 400.0f;
            if (gSteadyState.ThreePhase != 0)
                return at400 ? 5 : 1;
            return at400 ? 4 : 0;
        };
        t.loadMatchesFrequency = true;
        // The load takes the frequency's step (900 Hz: 880 Hz), a run's end the last entry above 800 Hz.
        t.loadMatchHasNoTop = true;
        t.newFileGroupLetter = true;
        t.threePhaseGroups = {1, 5, 7, 3};
        t.activationQueriesSource = false;
        t.refusedGroupKeepsFrequency = true;
        t.runStyle.funcModeNeedsAdv = true;
        t.runStyle.restoreFuncNeedsAdv = true;
        t.runStyle.triggerCount = QStringLiteral("all");
        t.runStyle.immediateSync = true;
        t.runStyle.initCommand = QStringLiteral(":init");
        t.fixedModesAfterRun = true;
        t.stepAbortedFirst = true;
        return t;
    }();
    return s;
}

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

A350TablesWindow::A350TablesWindow(QWidget *parent) : TestTableWindow(A350TableStandard(), DeferredLoad{}, parent)
{
    BuildSideControls();
    BuildMeasurementControls();
    // The load labels the group by the library and gives the link cells their look, which this
    // class decides.
    LoadForm();
    mEut->InitialiseDisplays();
    NameMeasurementLabels();
    FillReportHeader(gSteadyState.DcMode);
    mReport.Result = QStringLiteral("No Test Selected");
    // The record describes the load until a run starts, so a report can be printed at once.
    cmdPrint->setEnabled(true);
    mnuFPrint->setEnabled(true);
    grdTestNumbers->viewport()->setMouseTracking(true);
    grdTestNumbers->viewport()->installEventFilter(this);
}

QString A350TablesWindow::GroupLabel() const
{
    return QStringLiteral("A350_") + QChar(u'A' + std::max(0, cmbAirFrame->currentIndex())) + QStringLiteral(", ")
        + PowerGroupCode(SelectedPowerGroup());
}

namespace {

// The layout that holds widget, searched from layout down; nullptr when none does.
QBoxLayout *LayoutHolding(QLayout *layout, QWidget *widget)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout *found = LayoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

} // namespace

void A350TablesWindow::BuildSideControls()
{
    // The slew box sits in the column beside the pages, under Print.
    QBoxLayout *side = LayoutHolding(centralWidget()->layout(), cmdPrint);
    auto *fraMaxFreqSlew = new QGroupBox(QStringLiteral("FSlew MAX:"), centralWidget());
    fraMaxFreqSlew->setObjectName(QStringLiteral("fraMaxFreqSlew"));
    fraMaxFreqSlew->setToolTip(QStringLiteral("Limits rate of frequency changes unless FSlew is specified in test"));
    auto *row = new QHBoxLayout(fraMaxFreqSlew);
    txtMaxFreqSlew = new QLineEdit(QStringLiteral("100"), fraMaxFreqSlew);
    txtMaxFreqSlew->setObjectName(QStringLiteral("txtMaxFreqSlew"));
    auto *lblMaxFreqSlew = new QLabel(QStringLiteral("Hz/s"), fraMaxFreqSlew);
    lblMaxFreqSlew->setObjectName(QStringLiteral("lblMaxFreqSlew"));
    row->addWidget(txtMaxFreqSlew);
    row->addWidget(lblMaxFreqSlew);
    if (side)
        side->insertWidget(side->indexOf(cmdPrint) + 1, fraMaxFreqSlew);
    connect(txtMaxFreqSlew, &QLineEdit::textChanged, this, [this] { txtMaxFreqSlew_Change(); });
}

void A350TablesWindow::txtMaxFreqSlew_Change()
{
    if (ParseSingle(txtMaxFreqSlew->text()) == 0)
        txtMaxFreqSlew->setText(QStringLiteral("100"));
}

// ---------------------------------------------------------------------------------------------
// Link cells and the switching transients
// ---------------------------------------------------------------------------------------------

int A350TablesWindow::LibraryKind() const
{
    const int i = cmbAirFrame->currentIndex();
    if (i >= 0 && i < 3 && cmbAirFrame->currentText() == Standard().builtInLibraries.value(i))
        return i;
    return 3;
}

bool A350TablesWindow::OpensTransients(int row) const
{
    const int group = SelectedPowerGroup();
    const int r = LinkRow(group);
    switch (LibraryKind()) {
    case 1:
        return row == r || row == r + 1;
    case 2:
        return row == r || (row == r + 1 && !SingleLinkGroup(group));
    default:
        return false;
    }
}

bool A350TablesWindow::ShowsHand(int row) const
{
    const int group = SelectedPowerGroup();
    const int r = LinkRow(group);
    switch (LibraryKind()) {
    case 1:
        return row == r || row == r + 1;
    case 2:
        // Revision C shows the hand on the second link row of the three-phase and DC groups only.
        return row == r || (row == r + 1 && !SingleLinkGroup(group) && group != 2);
    default:
        return false;
    }
}

void A350TablesWindow::StructureTableShown(int)
{
    for (int c = 1; c <= grdTestNumbers->MaxCols(); ++c)
        if (QTableWidgetItem *item = grdTestNumbers->item(0, c - 1))
            item->setForeground(Qt::black);
    FormatLinkCell(LinkRow(SelectedPowerGroup()));
}

void A350TablesWindow::FormatLinkCell(int row)
{
    SpreadGrid &g = *grdTestNumbers;
    if (g.MaxCols() < kLinkColumn)
        return;
    auto look = [&](int r, bool link) {
        QTableWidgetItem *item = g.item(r - 1, kLinkColumn - 1);
        if (!item)
            return;
        QFont f = item->font();
        f.setBold(link);
        f.setUnderline(link);
        item->setFont(f);
        item->setForeground(link ? kLinkColour : QColor(Qt::black));
    };
    for (int r = 1; r <= std::min(100, g.MaxRows()); ++r)
        look(r, false);
    const int kind = LibraryKind();
    const int height = static_cast<int>(kLinkRowHeightTwips / kTwipsPerPixel);
    if (row >= 1 && row <= g.MaxRows()) {
        g.setRowHeight(row - 1, height);
        look(row, true);
        g.SetText(kLinkColumn, row, kind == 0 ? QString() : kLinkText);
    }
    if (row + 1 >= 1 && row + 1 <= g.MaxRows()) {
        g.setRowHeight(row, height);
        if (kind == 0) {
            g.SetText(kLinkColumn, row + 1, QString());
        } else if (kind != 2 || !SingleLinkGroup(SelectedPowerGroup())) {
            look(row + 1, true);
            g.SetText(kLinkColumn, row + 1, kLinkText);
        }
    }
    g.viewport()->update();
}

void A350TablesWindow::TestTableCellClicked(int col, int row)
{
    if (col == kLinkColumn && OpensTransients(row))
        OpenSwitchingTransients();
}

void A350TablesWindow::OpenSwitchingTransients()
{
    // One switching-transient window: a loaded one (shown or hidden) is shown again.
    QWidget *dips = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmABD0100Dips"))
            dips = w;
    if (!dips)
        dips = new SwitchingTransientWindow(nullptr);
    dips->setWindowTitle(kTransientsCaption);
    dips->show();
    dips->raise();
}

bool A350TablesWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grdTestNumbers->viewport()) {
        if (event->type() == QEvent::MouseMove)
            grdTestNumbers_PointerMove();
        else if (event->type() == QEvent::Leave)
            unsetCursor();   // back to the arrow outside the table
    }
    return TestTableWindow::eventFilter(watched, event);
}

void A350TablesWindow::grdTestNumbers_PointerMove()
{
    const int kind = LibraryKind();
    if (kind != 1 && kind != 2)
        return;
    if (ShowsHand(grdTestNumbers->ActiveRow())) {
        // The program folder's hand pointer; the system's hand when the file is missing.
        static const QCursor hand = [] {
            const QPixmap cursor(ProgramFolder() + QStringLiteral("/harrow.cur"));
            return cursor.isNull() ? QCursor(Qt::PointingHandCursor) : QCursor(cursor, 0, 0);
        }();
        setCursor(hand);
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

// ---------------------------------------------------------------------------------------------
// EUT measurements
// ---------------------------------------------------------------------------------------------

void A350TablesWindow::BuildMeasurementControls()
{
    EutPanelHost h = MeasurementHost(QStringLiteral("Error occurred in module AcquireMeasData."));
    h.limitsSection = [](int table) { return QStringLiteral("TABLE_A") + QString::number(table); };
    h.unbalanceFloorVa = 500;
    h.unbalanceLimit = [](float va) { return tables::VaUnbalanceLimit(va); };
    h.pfLeadLimit = [](float va) { return PfLeadLimit(va); };
    h.pfLagLimit = [](float va) { return PfLagLimit(va); };
    // The limit follows phase A's fundamental current: lagging (an angle of 0 or more) or leading.
    h.pfByCurrentAngle = true;
    // The voltage and the peak current are new measurements, not results of the last one.
    h.freshReadings = true;
    h.simulatedPowerFactor = 0.87f;
    h.dcPower = true;
    // In DC mode a file read leaves the power factor and the distortions as they are.
    h.dcReadKeepsRatios = true;
    // Without an output frequency the harmonic grid has no rows to place.
    h.gridNeedsFrequency = true;
    h.gridFrequencyMessage = QStringLiteral("Error in Display_Spectrum_Grid\r\nDivision by zero");
    h.displayBlocks = [] { return SingleBlockWaveformDisplay(); };
    // The capture only names the acquisition's source when it arms it; GPIB and serial fetches
    // wait for the record, the LAN asks for the waveform settings' buffer.
    h.capture.phaseSync = false;
    h.capture.querySuffix = QStringLiteral(";*wai");
    h.capture.lanFetchesBuffer = true;
    BuildMeasurementPage(h, [this](QHBoxLayout *row) {
        // The peak-current reset follows Abort Meas.
        cmdResetPeak = NewPeakResetButton(fraEutPanel, [] { return QStringLiteral("0.00"); });
        row->insertWidget(row->indexOf(cmdMeasAbort) + 1, cmdResetPeak);
    });

    // The limit tables of a multi-phase AC source, on the spectrum table's page.
    fraCurrDistSelect = new QGroupBox(QStringLiteral("Limits:"), mEut->fraMeas[3]);
    fraCurrDistSelect->setObjectName(QStringLiteral("fraCurrDistSelect"));
    fraCurrDistSelect->setToolTip(QStringLiteral("Select Table A.8 for EUT's rated over 20KVA"));
    auto *tables = new QHBoxLayout(fraCurrDistSelect);
    optDistTable7 = new QRadioButton(QStringLiteral("Tbl 7"), fraCurrDistSelect);
    optDistTable7->setObjectName(QStringLiteral("optDistTable_7"));
    optDistTable8 = new QRadioButton(QStringLiteral("Tbl 8"), fraCurrDistSelect);
    optDistTable8->setObjectName(QStringLiteral("optDistTable_8"));
    tables->addWidget(optDistTable7);
    tables->addWidget(optDistTable8);
    if (QLayout *page = mEut->fraMeas[3]->layout())
        page->addWidget(fraCurrDistSelect);
    connect(optDistTable7, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optDistTable_Click(7);
    });
    connect(optDistTable8, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            optDistTable_Click(8);
    });

    mEut->cmdFileRead->setToolTip(QStringLiteral("Load measurement data from file"));
    mEut->lblCDistLimit->setText(QStringLiteral("Limits:                  Pass/Fail"));
}

void A350TablesWindow::NameMeasurementLabels()
{
    // The captions that follow the output mode are the labels left of these readings.
    auto *grid = qobject_cast<QGridLayout *>(mEut->fraMeas[0]->layout());
    if (!grid)
        return;
    auto name = [grid](QWidget *box, int column, const char *objectName) {
        int row = 0, col = 0, rows = 0, cols = 0;
        const int index = grid->indexOf(box);
        if (index < 0)
            return;
        grid->getItemPosition(index, &row, &col, &rows, &cols);
        if (QLayoutItem *item = grid->itemAtPosition(row + (column < 0 ? -1 : 0), column < 0 ? col : column))
            if (QWidget *label = item->widget())
                label->setObjectName(QLatin1String(objectName));
    };
    name(mEut->txtVoltRMS[0], 0, "lblVoltRMS");
    name(mEut->txtCurrRMS[0], 0, "lblCurrRMS");
    name(mEut->txtPowerLev[0], 0, "lblPowerlev");
    name(mEut->txtFreqMeas, -1, "lblFreqMeas");
}

void A350TablesWindow::optDistTable_Click(int table)
{
    LoadMeasurementLimits(table);
}

void A350TablesWindow::ActivateMeasurements()
{
    if (!mEut)
        return;
    const bool dc = gSteadyState.DcMode == 1;
    const bool three = gSteadyState.ThreePhase != 0;
    mEut->ShowPhaseDisplays(three);
    // The power reading's label keeps the name this window gave it.
    ShowModeCaptions(QStringLiteral("Total VA        "), QStringLiteral("lblPowerlev"));
    mEut->Host().limitsFile = LimitsFilePath();
    if (dc) {
        mEut->LoadDistortionLimits(0);
    } else if (three) {
        // Every activation starts again from "Tbl 7".
        fraCurrDistSelect->show();
        if (optDistTable7->isChecked())
            optDistTable_Click(7);
        else
            optDistTable7->setChecked(true);
    } else {
        fraCurrDistSelect->hide();
        mEut->LoadDistortionLimits(6);
    }
}
