// "Waveform Display": construction, load, activation, the entry rules of the offset and period
// boxes and the handlers of the controls and menus.
#include "measure/WaveformDisplayWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "link/SampleArrays.h"
#include "measure/PhaseButtons.h"
#include "measure/TraceGraph.h"
#include "measure/TraceRules.h"
#include "measure/WaveformTraceSetupDialog.h"
#include "platform/FormActivation.h"
#include "platform/FormWindow.h"
#include "platform/GraphControl.h"
#include "platform/Help.h"
#include "platform/TextPicture.h"
#include "station/MeasureGlobals.h"

namespace {

// The Help menu and the toolbar's help button open this same topic.
constexpr int kHelpTopic = 275;

// One entry of Toolbar1: an empty key is a separator.
struct TraceToolbarRow {
    const char *key;
    const char *toolTip;
    const char *picture;
};

// The rows' order is the order of the buttons on the toolbar. Toolbar1_ButtonClick dispatches on
// the key, and TextPicture draws the picture text as the icon.
constexpr TraceToolbarRow kTraceToolbar[] = {
    {"", "", ""},
    {"tb-wavemeas", "Acquire data", "Acq"},
    {"", "", ""},
    {"tb-fileopen", "Open waveform data file", "Open"},
    {"tb-filesave", "Save waveform data to disk", "Save"},
    {"", "", ""},
    {"tb-clear", "Clear Graph Display", "Clr"},
    {"tb-wavesetup", "Configure waveform display and scaling", "Set"},
    {"tb-print", "Print waveform data", "Prn"},
    {"", "", ""},
    {"tb-exit", "Exit", "Exit"},
    {"", "", ""},
    {"tb-help", "Help", "?"},
};

struct ReadoutRow {
    const char *caption;
    const char *value;      // at design and after clearing
};

// The index is the position in lblMType and lblMeas, and SetReadouts and kClearedReadouts use the
// same order.
constexpr ReadoutRow kReadouts[kReadoutCount] = {
    {"V rms", "0.00"}, {"V dc", "0.00"}, {"V THD", "0.00 %"}, {"I rms", "0.000"},
    {"I CF", "0.000"}, {"I THD", "0.00 %"}, {"Power", "0.00"}, {"PF", "0.000"},
};

// Readout values after the display is cleared.
const std::array<QString, kReadoutCount> kClearedReadouts = {
    QStringLiteral("0.00"), QStringLiteral("0.00"), QStringLiteral("0.00 %"), QStringLiteral("0.000"),
    QStringLiteral("1.414"), QStringLiteral("0.00 %"), QStringLiteral("0.0"), QStringLiteral("1.000"),
};

// These positions match TP_VOLTAGE to TP_BOTH. Form_Activate appends positions 4 and 5 only in
// multi-phase mode, so a list index is also a TraceParameter.
const char *const kParameterItems[4] = {"Voltage", "Current", "Power", "Both"};

QString OffsetText(int offset)
{
    // The "###0" format shows the offset with no decimals, for example -20.
    return FormatLocaleNumber(offset, QStringLiteral("###0"));
}

QString PeriodText(float period)
{
    // The "##0.0" format shows one decimal, for example 25.6 or 312.0.
    return FormatLocaleNumber(period, QStringLiteral("##0.0"));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

WaveformDisplayWindow::WaveformDisplayWindow(QWidget *owner) : QMainWindow(owner)
{
    SetUpFormWindow(this, QStringLiteral("frmTMeas"), QStringLiteral("Waveform Display"));
    // The controls must exist before Form_Load fills and checks them. The menus must exist before
    // any handler touches mnuGPParam or mnuASync.
    BuildControls();
    BuildMenus();
    Form_Load();
    // Wide enough for the toolbar with its two lists, which would otherwise go behind its
    // overflow button.
    resize(qMax(556, Toolbar1->sizeHint().width() + 8), 362);
    CentreForm(this);
    WatchFormActivation(this, [this] { Form_Activate(); });
}

WaveformDisplayWindow::~WaveformDisplayWindow() = default;

void WaveformDisplayWindow::BuildControls()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setIconSize(QSize(32, 28));
    addToolBar(Qt::TopToolBarArea, Toolbar1);

    // The two lists stand on the toolbar after its buttons; rebuilding the buttons keeps them.
    auto *fields = new QWidget(Toolbar1);
    auto *fieldRow = new QHBoxLayout(fields);
    fieldRow->setContentsMargins(8, 0, 0, 0);
    // These read-only, frameless line edits act as captions. They take no focus, so they never
    // receive a cursor.
    auto caption = [fields](const QString &name, const QString &text) {
        auto *box = new QLineEdit(text, fields);
        box->setObjectName(name);
        box->setReadOnly(true);
        box->setFrame(false);
        box->setFocusPolicy(Qt::NoFocus);
        // The box's own margins come on top of the text: with less room it scrolls the text's
        // start out of sight.
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(text) + 12);
        box->setCursorPosition(0);
        return box;
    };
    cmbParam = new QComboBox(fields);
    cmbParam->setObjectName(QStringLiteral("cmbParam"));
    cmbParam->setMinimumWidth(90);
    cmbPrint = new QComboBox(fields);
    cmbPrint->setObjectName(QStringLiteral("cmbPrint"));
    cmbPrint->setMinimumWidth(90);
    fieldRow->addWidget(caption(QStringLiteral("txtParam_0"), QStringLiteral("Parameter:")));
    fieldRow->addWidget(cmbParam);
    fieldRow->addWidget(caption(QStringLiteral("txtParam_2"), QStringLiteral("Print Format:")));
    fieldRow->addWidget(cmbPrint);
    auto *fieldsAction = new QWidgetAction(Toolbar1);
    fieldsAction->setObjectName(QStringLiteral("Toolbar1_fields"));
    fieldsAction->setDefaultWidget(fields);
    Toolbar1->addAction(fieldsAction);
    // The signal also fires when the index is set in code. Form_Activate blocks it while
    // rebuilding the list and then relies on it to replot.
    connect(cmbParam, &QComboBox::currentIndexChanged, this, [this] { cmbParam_Click(); });

    auto *central = new QWidget(this);
    setCentralWidget(central);
    auto *grid = new QGridLayout(central);

    // BuildPhaseFrame fills optPhs, and each button hands its index (0 to 2) to optPhs_Click.
    fraPhase = BuildPhaseFrame(QStringLiteral("Phas&e:"), central, optPhs, [this](int i) { optPhs_Click(i); });

    auto *checks = new QVBoxLayout;
    chkSync = new QCheckBox(QStringLiteral("Trans. Sync."), central);
    chkSync->setObjectName(QStringLiteral("chkSync"));
    chkContinuous = new QCheckBox(QStringLiteral("Cont. mode"), central);
    chkContinuous->setObjectName(QStringLiteral("chkContinuous"));
    checks->addWidget(chkSync);
    checks->addWidget(chkContinuous);
    connect(chkSync, &QCheckBox::toggled, this, [this] { chkSync_Click(); });
    connect(chkContinuous, &QCheckBox::toggled, this, [this] { chkContinuous_Click(); });

    auto *top = new QHBoxLayout;
    top->addWidget(fraPhase);
    top->addLayout(checks);
    // The stretch factor 1 gives any extra width of the row to the acquisition frame.
    top->addWidget(BuildAcquisitionFrame(), 1);
    grid->addLayout(top, 0, 0, 1, 2);

    grid->addWidget(BuildReadouts(), 1, 0, Qt::AlignTop);
    fraPreview = new QGroupBox(central);
    fraPreview->setObjectName(QStringLiteral("fraPreview"));
    Pego1 = AddFrameGraph(fraPreview, QSize(441, 241));
    grid->addWidget(fraPreview, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    // Zooming redraws; so does zooming back out.
    connect(Pego1, &GraphControl::zoomed, Pego1, &GraphControl::Redraw);
    connect(Pego1, &GraphControl::unzoomed, Pego1, &GraphControl::Redraw);

    // The button lies over the graph frame and starts hidden. cmdAbort_Click hides it again as
    // soon as it is pressed.
    cmdAbort = new QPushButton(QStringLiteral("Abort"), fraPreview);
    cmdAbort->setObjectName(QStringLiteral("cmdAbort"));
    cmdAbort->resize(57, 33);
    cmdAbort->hide();
    connect(cmdAbort, &QPushButton::clicked, this, &WaveformDisplayWindow::cmdAbort_Click);

    mStatus = AddStatusLine(this, QStringLiteral("Ready..."));
    statusBar()->setToolTip(QStringLiteral("Status"));
    statusBar()->setSizeGripEnabled(true);
}

QWidget *WaveformDisplayWindow::BuildAcquisitionFrame()
{
    fraAcq = new QGroupBox(QStringLiteral("Acquisition Control:"), this);
    fraAcq->setObjectName(QStringLiteral("fraAcq"));
    auto *row = new QHBoxLayout(fraAcq);
    auto label = [this](const QString &name, const QString &text) {
        auto *l = new QLabel(text, fraAcq);
        l->setObjectName(name);
        return l;
    };
    // Every box made here has this window as its event filter. eventFilter only acts on txtOffset
    // and txtPeriod, so txtTrigPhase's keys pass through.
    auto box = [this](const QString &name, const QString &text, int width) {
        auto *b = new QLineEdit(text, fraAcq);
        b->setObjectName(name);
        b->setFixedWidth(width);
        b->setAlignment(Qt::AlignRight);
        b->installEventFilter(this);
        return b;
    };
    // Button 0 is the up arrow and button 1 the down arrow, and the handlers treat index 0 as up.
    // Auto-repeat sends repeated clicks while an arrow is held down.
    auto spins = [this](const QString &name, std::array<QToolButton *, 2> &pair, void (WaveformDisplayWindow::*handler)(int)) {
        auto *column = new QVBoxLayout;
        column->setSpacing(0);
        for (int i = 0; i < 2; ++i) {
            pair[i] = new QToolButton(fraAcq);
            pair[i]->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
            pair[i]->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
            pair[i]->setFixedSize(16, 11);
            pair[i]->setAutoRepeat(true);
            column->addWidget(pair[i]);
            connect(pair[i], &QToolButton::clicked, this, [this, handler, i] { (this->*handler)(i); });
        }
        return column;
    };
    row->addWidget(label(QStringLiteral("lblOffset"), QStringLiteral("Offset:")));
    txtOffset = box(QStringLiteral("txtOffset"), QStringLiteral("0"), 45);
    row->addWidget(txtOffset);
    row->addLayout(spins(QStringLiteral("spnOffset"), spnOffset, &WaveformDisplayWindow::spnOffset_Click));
    row->addWidget(label(QStringLiteral("lblOffDim"), QStringLiteral("ms")));
    lblTrigPhase = label(QStringLiteral("lblTrigPhase"), QStringLiteral("Trig phs"));
    row->addWidget(lblTrigPhase);
    txtTrigPhase = box(QStringLiteral("txtTrigPhase"), QStringLiteral("0.0"), 40);
    row->addWidget(txtTrigPhase);
    row->addWidget(label(QStringLiteral("lblPeriod"), QStringLiteral("Sampling:")));
    txtPeriod = box(QStringLiteral("txtPeriod"), QStringLiteral("25.6"), 41);
    row->addWidget(txtPeriod);
    row->addLayout(spins(QStringLiteral("spnPeriod"), spnPeriod, &WaveformDisplayWindow::spnPeriod_Click));
    row->addWidget(label(QStringLiteral("lblPerDim"), QStringLiteral("µs")));
    row->addStretch();
    // Editing the trigger phase applies no rule. It only marks the setup as changed.
    connect(txtTrigPhase, &QLineEdit::textChanged, this, [this] { SetupPending = true; });
    return fraAcq;
}

QWidget *WaveformDisplayWindow::BuildReadouts()
{
    auto *panel = new QWidget(this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < kReadoutCount; ++i) {
        lblMType[i] = new QLabel(QString::fromLatin1(kReadouts[i].caption), panel);
        lblMType[i]->setObjectName(QStringLiteral("lblMType_%1").arg(i));
        lblMType[i]->setAlignment(Qt::AlignCenter);
        lblMType[i]->setStyleSheet(QStringLiteral("color: blue;"));
        lblMeas[i] = new QLabel(QString::fromLatin1(kReadouts[i].value), panel);
        lblMeas[i]->setObjectName(QStringLiteral("lblMeas_%1").arg(i));
        lblMeas[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        lblMeas[i]->setStyleSheet(QStringLiteral("color: yellow; background: black; padding: 1px 3px;"));
        lblMeas[i]->setMinimumWidth(50);
        column->addWidget(lblMType[i]);
        column->addWidget(lblMeas[i]);
    }
    // The DC reading has never been shown.
    lblMType[1]->hide();
    lblMeas[1]->hide();
    column->addStretch();
    return panel;
}

void WaveformDisplayWindow::BuildMenus()
{
    // The handler is a generic lambda, so each entry can capture its own index or call.
    auto entry = [this](QMenu *menu, const char *name, const QString &text, auto handler) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    auto menu = [this](const char *name, const QString &text) {
        QMenu *m = menuBar()->addMenu(text);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };

    QMenu *file = menu("mnuFile", QStringLiteral("&File"));
    entry(file, "mnuFOpen", QStringLiteral("&Open..."), [this] { OpenTraceFile(); });
    entry(file, "mnuFSaveAs", QStringLiteral("&Save As..."), [this] { SaveTraceFileAs(); });
    file->addSeparator();
    entry(file, "mnuFPrint", QStringLiteral("&Print"), [this] { PrintTrace(); });
    file->addSeparator();
    entry(file, "mnuFExit", QStringLiteral("E&xit"), [this] { Exit(); });

    QMenu *acquire = menu("mnuAcquire", QStringLiteral("&Acquire"));
    entry(acquire, "mnuAData", QStringLiteral("Retrieve &Data"), [this] { RetrieveTraceData(); });
    acquire->addSeparator();
    mnuASync = entry(acquire, "mnuASync", QStringLiteral("Sync to Transient"), [this] { mnuASync_Click(); });
    mnuASync->setCheckable(true);
    mnuAMode = entry(acquire, "mnuAMode", QStringLiteral("&Continuous Mode"), [this] { mnuAMode_Click(); });
    mnuAMode->setCheckable(true);

    QMenu *graph = menu("mnuGraph", QStringLiteral("&Graph"));
    entry(graph, "mnuGClear", QStringLiteral("&Clear"), [this] { ClearTraceDisplay(); });
    entry(graph, "mnuGSetup", QStringLiteral("&Setup..."), [this] { ShowTraceSetup(); });
    graph->addSeparator();
    QMenu *parameter = graph->addMenu(QStringLiteral("&Parameter"));
    parameter->setObjectName(QStringLiteral("mnuGParameter"));
    // The order matches TraceParameter, so mnuGPParam[i] stands for parameter i.
    const char *texts[6] = {"&Voltage", "&Current", "&Power", "&Both", "Three phase Voltage", "Three phase Current"};
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = QStringLiteral("mnuGPParam_%1").arg(i).toLatin1();
        mnuGPParam[i] = entry(parameter, name.constData(), QString::fromLatin1(texts[i]), [this, i] { mnuGPParam_Click(i); });
        mnuGPParam[i]->setCheckable(true);
    }
    // This matches the voltage trace that Form_Load plots first.
    mnuGPParam[0]->setChecked(true);
    // The three-phase entries stay hidden until Form_Activate finds multi-phase mode.
    mnuGPParam[4]->setVisible(false);
    mnuGPParam[5]->setVisible(false);

    QAction *help = menuBar()->addAction(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, [] { ShowHelpTopic(kHelpTopic); });
}

void WaveformDisplayWindow::BuildTraceToolbar()
{
    // Every button goes; the lists on the toolbar stay after the new buttons.
    QAction *fields = Toolbar1->findChild<QAction *>(QStringLiteral("Toolbar1_fields"));
    for (QAction *a : Toolbar1->actions()) {
        if (a == fields)
            continue;
        Toolbar1->removeAction(a);
        delete a;
    }
    for (const TraceToolbarRow &row : kTraceToolbar) {
        const QString key = QString::fromLatin1(row.key);
        if (key.isEmpty()) {
            // Each separator and button is inserted before the fields action, so the rows keep
            // their order and the lists stay last.
            Toolbar1->insertSeparator(fields);
            continue;
        }
        auto *a = new QAction(QIcon(TextPicture(QString::fromLatin1(row.picture), QColor(40, 80, 150))),
                              QString::fromLatin1(row.toolTip), Toolbar1);
        a->setObjectName(key);
        a->setToolTip(QString::fromLatin1(row.toolTip));
        a->setStatusTip(a->toolTip());
        Toolbar1->insertAction(fields, a);
        // The key is captured by value, so each button dispatches its own entry.
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
    Toolbar1->update();
}

void WaveformDisplayWindow::Form_Load()
{
    // ReplotEnabled must be set before anything changes cmbParam, because cmbParam_Click returns
    // at once while it is false.
    ReplotEnabled = true;
    BuildTraceToolbar();
    setCursor(Qt::WaitCursor);
    CaptionPhaseButtons(optPhs, gModelIndex);
    chkContinuous->hide();
    chkContinuous->setChecked(false);
    cmbPrint->addItems({QStringLiteral("Waveform"), QStringLiteral("Table")});
    cmbPrint->setCurrentIndex(0);
    // Only a ThreePhase value of exactly 1 enables the phase frame here. Otherwise phase A is
    // forced.
    if (gSteadyState.ThreePhase == 1) {
        fraPhase->setEnabled(true);
    } else {
        fraPhase->setEnabled(false);
        optPhs[0]->setChecked(true);
    }
    mStore.TraceFrequency = gSteadyState.Frequency;
    chkSync->setChecked(gWaveAcquisition.Mode == 1);
    txtOffset->setText(OffsetText(gWaveAcquisition.Offset));
    txtTrigPhase->setVisible(true);
    // Example: a stored size of 20 with hexadecimal arrays gives 8 × 256 = 2048 samples.
    mStore.TraceLength = TraceBlocks(gWaveGraphSettings.BufferSize, gArrayAscii) * kSamplesPerBlock;
    if (gInterfaceType != IF_SIMULATION) {
        // The source reports the period in seconds, so a reply of 0.0000256 becomes 25.6 µs. An
        // empty reply keeps the stored period.
        const QString reply = QuerySource(0, QStringLiteral("sens:swe:tint?"), 2);
        if (!reply.isEmpty())
            gWaveAcquisition.Period = ParseSingle(reply) * 1000000.0f;
    }
    // In multi-phase mode the period cannot go below one step of 31.2 µs.
    if (MultiPhase() && gWaveAcquisition.Period < PeriodStep(true))
        gWaveAcquisition.Period = PeriodStep(true);
    ShowPeriod(gWaveAcquisition.Period);
    mStore.TracePeriod = gWaveAcquisition.Period;
    // The voltage trace is plotted directly because cmbParam has no items yet. Form_Activate is
    // the code that fills the list.
    PlotTrace(mStore.VoltTrace, mStore.TraceLength, TP_VOLTAGE);
    unsetCursor();
    mLoaded = true;
}

void WaveformDisplayWindow::Form_Activate()
{
    // On the first activation this is -1, and the later bounds check turns it into 0.
    const int noted = cmbParam->currentIndex();
    {
        // The blocker stops clear() and addItem() from replotting through cmbParam_Click while the
        // list is half built.
        const QSignalBlocker quiet(cmbParam);
        cmbParam->clear();
        for (const char *item : kParameterItems)
            cmbParam->addItem(QString::fromLatin1(item));
        if (MultiPhase()) {
            const bool split = IsSplitPhase(gModelIndex);
            cmbParam->addItem(split ? QStringLiteral("2 Phs Voltage") : QStringLiteral("3 Phs Voltage"));
            cmbParam->addItem(split ? QStringLiteral("2 Phs Current") : QStringLiteral("3 Phs Current"));
        }
        // Setting -1 while still blocked means the next setCurrentIndex always changes the index.
        // That emits the signal and replots, even when the same parameter is chosen again.
        cmbParam->setCurrentIndex(-1);
    }
    if (MultiPhase()) {
        fraPhase->setEnabled(true);
        if (IsSplitPhase(gModelIndex))
            optPhs[1]->setEnabled(false);
        mnuGPParam[4]->setVisible(true);
        mnuGPParam[5]->setVisible(true);
    } else {
        fraPhase->setEnabled(false);
        optPhs[0]->setChecked(true);
        mnuGPParam[4]->setVisible(false);
        mnuGPParam[5]->setVisible(false);
    }
    // A position that no longer exists falls back to 0. For example, 5 is out of range after a
    // switch to single phase, which leaves four items.
    cmbParam->setCurrentIndex(noted >= 0 && noted < cmbParam->count() ? noted : 0);

    mStore.TracePeriod = gWaveAcquisition.Period;
    if (MultiPhase()) {
        // The displayed period is capped at 312.5 µs in multi-phase mode. The stored
        // gWaveAcquisition.Period itself is left unchanged.
        mStore.TracePeriod = std::min(mStore.TracePeriod, 312.5f);
        // Because the offset is an int, this pulls anything below -312 up to -312.
        if (gWaveAcquisition.Offset <= -313)
            gWaveAcquisition.Offset = -312;
    } else {
        mStore.TracePeriod = std::min(mStore.TracePeriod, PeriodMaximum(false));
        if (gWaveAcquisition.Offset < -104)
            gWaveAcquisition.Offset = -104;
    }
    ShowPeriod(mStore.TracePeriod);
    txtOffset->setText(OffsetText(gWaveAcquisition.Offset));
    // Hexadecimal arrays allow 8 blocks at most. An offset beyond the size is pulled to size - 1,
    // so size 8 with offset 10 gives 7, while an offset equal to the size is kept.
    if (gArrayAscii) {
        WaveGraphSettingsRec &wg = gWaveGraphSettings;
        wg.BufferSize = std::min(wg.BufferSize, 8);
        if (wg.BufferOffset > wg.BufferSize)
            wg.BufferOffset = wg.BufferSize - 1;
    }
    mStore.TraceLength = TraceBlocks(gWaveGraphSettings.BufferSize, gArrayAscii) * kSamplesPerBlock;
    lblTrigPhase->setVisible(true);
    txtTrigPhase->setVisible(true);

    // A list run armed an acquisition: fetch its record now. While an acquisition runs the
    // hand-off waits for the next activation.
    if (gTransientArmed && !mAcquiring) {
        SetupPending = true;
        RetrieveTraceData();
        // The flag is cleared only after the fetch, so each arming leads to exactly one retrieval.
        gTransientArmed = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

bool WaveformDisplayWindow::MultiPhase() const
{
    // Any nonzero ThreePhase value counts, unlike the check for exactly 1 in Form_Load.
    return gSteadyState.ThreePhase != 0;
}

int WaveformDisplayWindow::SelectedParameter() const
{
    // The result is -1 while the list is empty or unselected. Callers check the range before using
    // it as a TraceParameter.
    return cmbParam->currentIndex();
}

QString WaveformDisplayWindow::StatusText() const
{
    return mStatus->text();
}

void WaveformDisplayWindow::SetStatus(const QString &text)
{
    ShowStatusNow(mStatus, text);
}

void WaveformDisplayWindow::SetReadouts(const std::array<QString, 8> &texts)
{
    // The texts follow kReadouts' order, including the hidden "V dc" at index 1.
    for (int i = 0; i < kReadoutCount; ++i)
        lblMeas[i]->setText(texts[i]);
}

void WaveformDisplayWindow::ShowPeriod(float period)
{
    txtPeriod->setText(PeriodText(period));
}

// ---------------------------------------------------------------------------------------------
// Event handlers
// ---------------------------------------------------------------------------------------------

void WaveformDisplayWindow::Toolbar1_ButtonClick(const QString &key)
{
    // The keys must match kTraceToolbar exactly. Any unknown key does nothing.
    if (key == QLatin1String("tb-wavemeas"))
        RetrieveTraceData();
    else if (key == QLatin1String("tb-fileopen"))
        OpenTraceFile();
    else if (key == QLatin1String("tb-filesave"))
        SaveTraceFileAs();
    else if (key == QLatin1String("tb-clear"))
        ClearTraceDisplay();
    else if (key == QLatin1String("tb-wavesetup"))
        ShowTraceSetup();
    else if (key == QLatin1String("tb-print"))
        PrintTrace();
    else if (key == QLatin1String("tb-exit"))
        Exit();
    else if (key == QLatin1String("tb-help"))
        ShowHelpTopic(kHelpTopic);
}

void WaveformDisplayWindow::Exit()
{
    // The result is set to 1 before closing.
    gDialogResult = 1;
    close();
}

void WaveformDisplayWindow::mnuASync_Click()
{
    // The entry has already reversed its mark.
    chkSync->setChecked(mnuASync->isChecked());
}

void WaveformDisplayWindow::mnuAMode_Click()
{
    // QAction::setChecked does not emit triggered, so mirroring the box back into the menu cannot
    // loop.
    chkContinuous->setChecked(mnuAMode->isChecked());
}

void WaveformDisplayWindow::mnuGPParam_Click(int index)
{
    // Exactly one entry ends checked, like a radio group.
    for (int i = 0; i < 6; ++i)
        mnuGPParam[i]->setChecked(i == index);
    if (cmbParam->currentIndex() == index)
        cmbParam_Click();   // chosen again: replot as a new choice would
    else
        cmbParam->setCurrentIndex(index);
}

void WaveformDisplayWindow::chkContinuous_Click()
{
    mnuAMode->setChecked(chkContinuous->isChecked());
    // Continuous mode locks the parameter list. Unticking it unlocks the list again.
    cmbParam->setEnabled(!chkContinuous->isChecked());
}

void WaveformDisplayWindow::chkSync_Click()
{
    const bool ticked = chkSync->isChecked();
    fraAcq->setEnabled(true);
    // Syncing to the transient disables the typed trigger phase, and the mode is stored as 1
    // (sync) or 0.
    txtTrigPhase->setEnabled(!ticked);
    gWaveAcquisition.Mode = ticked ? 1 : 0;
    mnuASync->setChecked(ticked);
    SetupPending = true;
}

void WaveformDisplayWindow::cmbParam_Click()
{
    // While ReplotEnabled is false, a change of the list neither replots nor moves the menu marks.
    if (!ReplotEnabled)
        return;
    const int parameter = SelectedParameter();
    for (int i = 0; i < 6; ++i)
        mnuGPParam[i]->setChecked(i == parameter);
    // The marks are cleared first, so a cleared list (-1) leaves no menu entry checked before the
    // return.
    if (parameter < 0 || parameter >= TRACE_PARAMETERS)
        return;
    PlotTrace(mStore.Trace(parameter), mStore.TraceLength, parameter);
    // The title follows the plot, using the phase last chosen with optPhs.
    mStore.TraceTitle = TraceTitleFor(parameter, mStore.SelectedPhase, mStore.TraceTitle);
}

void WaveformDisplayWindow::cmdAbort_Click()
{
    // Only the flag is set here, and the button is hidden at once.
    AbortRequested = true;
    cmdAbort->hide();
}

void WaveformDisplayWindow::optPhs_Click(int index)
{
    SetupPending = true;
    // The index (0 to 2) only affects titles made afterwards, by cmbParam_Click.
    mStore.SelectedPhase = index;
}

void WaveformDisplayWindow::spnOffset_Click(int index)
{
    // The step starts from the box's current text, so an entry not yet committed is stepped too.
    const int v = SteppedOffset(txtOffset->text(), index == 0, MultiPhase());
    txtOffset->setText(OffsetText(v));
    gWaveAcquisition.Offset = v;
    SetupPending = true;
}

void WaveformDisplayWindow::spnPeriod_Click(int index)
{
    // Example, single-phase: stepping down from "25.6" gives 2 steps minus 1, which is 10.4.
    const float p = SteppedPeriod(txtPeriod->text(), index == 0, MultiPhase());
    ShowPeriod(p);
    gWaveAcquisition.Period = p;
    SetupPending = true;
}

void WaveformDisplayWindow::txtPeriod_Enter()
{
    const float p = EnteredPeriod(txtPeriod->text(), MultiPhase());
    ShowPeriod(p);
    gWaveAcquisition.Period = p;
    SetupPending = true;
}

void WaveformDisplayWindow::ApplyOffset()
{
    // SetupPending is not set here. The Enter and focus-out paths set it after the call.
    const int v = LimitedOffset(txtOffset->text(), MultiPhase());
    txtOffset->setText(OffsetText(v));
    gWaveAcquisition.Offset = v;
}

bool WaveformDisplayWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // Only Return and Enter on the two boxes are consumed here. Other keys pass to the base
        // filter.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter is taken by the box: it commits the entry and goes no further.
            if (watched == txtOffset) {
                ApplyOffset();
                SetupPending = true;
                return true;
            }
            if (watched == txtPeriod) {
                txtPeriod_Enter();
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && watched == txtOffset) {
        // Leaving the box for another control commits it; a menu or list popping up, or another
        // window taking the focus, does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            ApplyOffset();
            SetupPending = true;
        }
    }
    // Events not consumed above continue as normal.
    return QMainWindow::eventFilter(watched, event);
}

void WaveformDisplayWindow::closeEvent(QCloseEvent *event)
{
    if (mAcquiring) {
        // The acquisition loop runs on this window: end it first, close when it has returned.
        mCloseRequested = true;
        AbortRequested = true;
        // Unticking continuous mode also re-enables the parameter list through
        // chkContinuous_Click.
        chkContinuous->setChecked(false);
        // The ignored event leaves the window open, and mCloseRequested records the request.
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// ---------------------------------------------------------------------------------------------
// Display
// ---------------------------------------------------------------------------------------------

void WaveformDisplayWindow::PlotTrace(std::span<const float> samples, int count, int parameter)
{
    setCursor(Qt::WaitCursor);
    // The store, the graph settings and the current offset all go to DrawTrace, so the graph
    // reflects the offset as it stands now.
    DrawTrace(*Pego1, mStore, samples, count, parameter, gWaveGraphSettings, gWaveAcquisition.Offset);
    // Any plot clears the pending-setup mark, including the replot after a clear.
    SetupPending = false;
    unsetCursor();
}

void WaveformDisplayWindow::ClearTraceDisplay()
{
    const int parameter = SelectedParameter();
    // For -1 the span is empty, so fill() does nothing.
    std::span<float> trace = mStore.Trace(parameter);
    std::fill(trace.begin(), trace.end(), 0.0f);
    // The "both" trace has no extremes of its own, so clearing it resets none.
    switch (parameter) {
    case TP_VOLTAGE:
    case TP_VOLT3:
        mStore.VoltsMax = mStore.VoltsMin = 0;
        break;
    case TP_CURRENT:
    case TP_CURR3:
        mStore.AmpsMax = mStore.AmpsMin = 0;
        break;
    case TP_POWER:
        mStore.WattsMax = mStore.WattsMin = 0;
        break;
    default:
        break;
    }
    // With no trace selected, only the readouts are reset.
    if (!trace.empty())
        PlotTrace(trace, mStore.TraceLength, parameter);
    // The cleared values differ from the design values: I CF becomes 1.414 and PF becomes 1.000.
    SetReadouts(kClearedReadouts);
    SetupPending = true;
}

void WaveformDisplayWindow::ShowTraceSetup()
{
    {
        // The dialog is scoped so that it is destroyed before its result is read.
        WaveformTraceSetupDialog dialog(this);
        dialog.exec();
    }
    // Only a result of 1 applies the setup. Any other result leaves the length and plot unchanged.
    if (gDialogResult != 1)
        return;
    // The buffer size may have changed in the dialog, so the trace length is recomputed before
    // replotting.
    mStore.TraceLength = TraceBlocks(gWaveGraphSettings.BufferSize, gArrayAscii) * kSamplesPerBlock;
    const int parameter = SelectedParameter();
    if (parameter >= 0 && parameter < TRACE_PARAMETERS)
        PlotTrace(mStore.Trace(parameter), mStore.TraceLength, parameter);
}
