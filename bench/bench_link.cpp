// Benchmarks of the link and of the windows that talk over it. Each station figure is timed in the
// same round as its yardstick, the two in turns, and judged on the median of the per-round ratios
// (Rounds.h): the query round trip on each link beside a raw client of our own on the same
// emulator endpoint, and on the LAN with the default settings; a three-phase harmonic analysis,
// waveform capture and list download over the LAN with the default settings beside the raw
// client's replay of their messages with the same pacing (the harmonic analysis less the window's
// own drawing, timed within its run), and the harmonic window's drawing of its graph and grids
// beside a plain Qt window drawing the same; the processor time of a wait that processes window
// events. Also printed: the read-backs on each link, the pause after a command
// as the machine sleeps it, and the decoding of sample arrays. One line per figure;
// ./scripts/bench runs it.
//   tarvo_bench_link [rounds] [group ...]   (rounds: default 11, at least 9; groups: queries,
//       read-backs, harmonics, capture, lists, waits, decoding; all without)
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtEndian>

#include <qcustomplot.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "RawClients.h"
#include "Rounds.h"
#include "link/CommandLayer.h"
#include "link/Pacing.h"
#include "link/SampleArrays.h"
#include "link/SourceQueries.h"
#include "link/SourceTestLink.h"
#include "link/Waits.h"
#include "measure/HarmonicAnalysisWindow.h"
#include "measure/TraceRules.h"
#include "measure/WaveformDisplayWindow.h"
#include "platform/GraphControl.h"
#include "station/MeasureGlobals.h"
#include "transient/Globals.h"
#include "transient/TransientControlWindow.h"

namespace {

Emulator *s_emu = nullptr;
int s_rounds = 11;

const QString kQuery = QStringLiteral("freq?");
constexpr int kQueryTimeoutSeconds = 2;
constexpr int kBaud115200 = 4;   // index of 115200 baud in the station's rate table
constexpr int kModel = 1;        // the emulator's model below, as the station numbers it
constexpr int kDefaultCmdDelayMs = 20;
constexpr int kDefaultLanRecDelayMs = 100;

struct Link {
    int kind;
    const char *name;
};
const Link kLinks[] = {{IF_LAN, "LAN"}, {IF_SERIAL, "Serial (115200 baud)"}, {IF_GPIB, "GPIB"}};

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// ---------------------------------------------------------------------------------------------
// The station's link
// ---------------------------------------------------------------------------------------------

// Opens the station's link of kind to the emulator with no pacing and no pause before a reply.
bool OpenStationLink(int kind)
{
    ResetSourceTestLinks();
    gBaudIndex = kBaud115200;
    if (!ConnectSourceLink(*s_emu, kind))
        return false;
    gCmdDelay = 0;
    gLanRecDelay = 0;
    gModelIndex = kModel;
    gFirmwareRevision = 1.7f;
    return true;
}

// What the measurement and list windows know of a three-phase source with the advanced
// features at 400 Hz with its output on.
void PrepareThreePhaseWindows()
{
    ResetMeasureGlobals();
    gWaveGraphSettings.BufferSize = 8;   // the most the window offers for hexadecimal arrays
    gSteadyState.ThreePhase = 1;
    gSteadyState.Frequency = 400;
    gSteadyState.OutputOn = 1;
    gSteadyState.DcMode = 0;
    gSourceLimits.PhaseCAngle = 120;
    gSourceLimits.MinFrequency = 45;
    gOptions[OPT_ADV] = 1;
    gOptions[OPT_NOUT] = 1;
}

// Opens the station's LAN link to the emulator with the default settings: 20 ms after a command,
// 100 ms before a reply, hexadecimal arrays as start-up chooses for the LAN, a three-phase source.
bool OpenDefaultLan()
{
    if (!OpenStationLink(IF_LAN))
        return false;
    gCmdDelay = kDefaultCmdDelayMs;
    gLanRecDelay = kDefaultLanRecDelayMs;
    SetLanTimeout(2000);
    gArrayAscii = -1;
    s_emu->ask(QStringLiteral("source"), QStringLiteral("meas:array:mode asc;:inst:coup all;:volt 115;:freq 400;:outp 1"));
    PrepareThreePhaseWindows();
    s_emu->clearTraffic();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Conversations and their replay
// ---------------------------------------------------------------------------------------------

// What the source received during one pass of a window, and the pacing each message owed the
// next: the pause after a command that another message follows, and after a trigger of the
// digitiser its record time instead (the record is longer than the pause, which it covers).
struct Conversation {
    QList<QByteArray> messages;
    QList<double> waitsAfter;   // seconds, one a message
    int commands = 0;
    int paused = 0;             // commands another message follows, triggers left out
    int triggers = 0;
    double recordS = 0;
    QString describe() const
    {
        QString text = QStringLiteral("%1 messages, %2 commands, %3 of them paced %4 ms")
                           .arg(messages.size())
                           .arg(commands)
                           .arg(paused)
                           .arg(kDefaultCmdDelayMs);
        if (triggers > 0)
            text += QStringLiteral(", %1 record of %2 after the trigger")
                        .arg(triggers)
                        .arg(QString::fromStdString(FormatSeconds(recordS)));
        return text;
    }
};

// The LAN traffic the emulator logged since it was last cleared, once the last message is in.
Conversation Recorded(double recordS = 0)
{
    Conversation c;
    c.recordS = recordS;
    const QStringList traffic = SettledTraffic(*s_emu, IF_LAN);
    for (qsizetype i = 0; i < traffic.size(); ++i) {
        const QString &m = traffic[i];
        c.messages << m.toLatin1();
        double wait = 0;
        if (!m.contains(QLatin1Char('?'))) {
            ++c.commands;
            if (m.trimmed().compare(QLatin1String("init:seq3"), Qt::CaseInsensitive) == 0) {
                ++c.triggers;
                wait = recordS;
            } else if (i + 1 < traffic.size()) {
                ++c.paused;
                wait = kDefaultCmdDelayMs * 1e-3;
            }
        }
        c.waitsAfter << wait;
    }
    return c;
}

// The raw client on the LAN, replaying a conversation with its pacing; open() is false when it
// cannot reach the emulator.
class PacedReplay {
public:
    explicit PacedReplay(const Conversation &c) : m_conversation(c) {}
    bool open()
    {
        m_client = OpenRawClient(*s_emu, IF_LAN);
        return m_client != nullptr;
    }
    bool pass() { return m_client->replay(m_conversation.messages, m_conversation.waitsAfter); }

private:
    const Conversation &m_conversation;
    std::unique_ptr<RawClient> m_client;
};

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

// The time a window spends drawing some of its widgets: their paint events (with their children's)
// and the replots of their graphs, each counted once where one runs inside another. A replot
// repaints the window at once, and with it whatever else of the window waits to be painted: the
// paint events of other widgets inside a counted section are left out. Each drawing is kept by
// its kind (a graph's replot, a paint of one kind of widget), so that besides their sum the
// meter can give their typical sum: each kind's count times its median, which a preemption of
// the process in the middle of a few of them does not move.
class DrawingMeter {
public:
    void watch(const QList<QWidget *> &widgets)
    {
        m_watched = widgets;
        m_drawings.clear();
        for (QWidget *w : widgets) {
            QList<QCustomPlot *> plots = w->findChildren<QCustomPlot *>();
            plots << qobject_cast<QCustomPlot *>(w);
            for (QCustomPlot *plot : plots) {
                if (!plot || m_plots.contains(plot))
                    continue;
                m_plots << plot;
                // A graph inside a watched widget draws for it as the widget's own graph does.
                QObject::connect(plot, &QCustomPlot::beforeReplot, plot, [this, plot] {
                    if (counts(plot))
                        enter(QStringLiteral("replot"));
                });
                QObject::connect(plot, &QCustomPlot::afterReplot, plot, [this, plot] {
                    if (counts(plot))
                        leave();
                });
            }
        }
    }
    bool counts(QObject *receiver) const
    {
        auto *widget = qobject_cast<QWidget *>(receiver);
        if (!widget)
            return false;
        for (QWidget *w : m_watched)
            if (w == widget || w->isAncestorOf(widget))
                return true;
        return false;
    }
    void enter(const QString &kind)
    {
        if (m_depth++ > 0)
            return;
        m_kind = kind;
        m_excluded = 0;
        m_begin = std::chrono::steady_clock::now();
    }
    void leave()
    {
        if (m_depth > 0 && --m_depth == 0)
            m_drawings[m_kind].push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - m_begin).count() - m_excluded);
    }
    // Another widget's painting inside a counted section: its time is taken off again.
    bool inside() const { return m_depth > 0; }
    void exclude(double seconds) { m_excluded += seconds; }
    bool excluding = false;   // such a painting is under way

    // The sum of the drawings since watch().
    double seconds() const
    {
        double sum = 0;
        for (const std::vector<double> &kind : m_drawings)
            for (double d : kind)
                sum += d;
        return sum;
    }
    // Each kind's count times its median drawing, summed.
    double typicalSeconds() const
    {
        double sum = 0;
        for (std::vector<double> kind : m_drawings) {
            std::sort(kind.begin(), kind.end());
            const size_t n = kind.size();
            sum += double(n) * (n % 2 ? kind[n / 2] : (kind[n / 2 - 1] + kind[n / 2]) / 2);
        }
        return sum;
    }

private:
    QList<QWidget *> m_watched;
    QList<QCustomPlot *> m_plots;
    QMap<QString, std::vector<double>> m_drawings;
    int m_depth = 0;
    QString m_kind;
    double m_excluded = 0;
    std::chrono::steady_clock::time_point m_begin;
};

// The meters at work: the harmonic window's whole drawing, and that of its graph and grids.
DrawingMeter s_windowDrawing, s_resultDrawing;
DrawingMeter *const s_meters[] = {&s_windowDrawing, &s_resultDrawing};

// The application, with the paint events of the watched widgets timed.
class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return QApplication::notify(receiver, event);
        enum { Untouched, Counted, Excluded } how[std::size(s_meters)];
        for (size_t i = 0; i < std::size(s_meters); ++i) {
            DrawingMeter &m = *s_meters[i];
            how[i] = Untouched;
            if (m.counts(receiver)) {
                m.enter(QLatin1String(receiver->metaObject()->className()) + QLatin1Char('/') + receiver->objectName());
                how[i] = Counted;
            } else if (m.inside() && !m.excluding) {
                m.excluding = true;
                how[i] = Excluded;
            }
        }
        const auto begin = std::chrono::steady_clock::now();
        const bool done = QApplication::notify(receiver, event);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        for (size_t i = 0; i < std::size(s_meters); ++i) {
            DrawingMeter &m = *s_meters[i];
            if (how[i] == Counted) {
                m.leave();
            } else if (how[i] == Excluded) {
                m.exclude(seconds);
                m.excluding = false;
            }
        }
        return done;
    }
};

// What a grid shows: its cells, headers and their sizes.
struct TableContent {
    int rows = 0;
    int cols = 0;
    QStringList cells;   // row by row
    QList<QVariant> alignments;
    QStringList columnHeaders, rowHeaders;
    QList<int> widths, heights;
    QList<bool> hiddenColumns;
};

TableContent ContentOf(const QTableWidget &t)
{
    TableContent c;
    const QAbstractItemModel *m = t.model();
    c.rows = m->rowCount();
    c.cols = m->columnCount();
    for (int r = 0; r < c.rows; ++r) {
        c.rowHeaders << m->headerData(r, Qt::Vertical).toString();
        c.heights << t.rowHeight(r);
        for (int col = 0; col < c.cols; ++col) {
            c.cells << m->data(m->index(r, col)).toString();
            c.alignments << m->data(m->index(r, col), Qt::TextAlignmentRole);
        }
    }
    for (int col = 0; col < c.cols; ++col) {
        c.columnHeaders << m->headerData(col, Qt::Horizontal).toString();
        c.widths << t.columnWidth(col);
        c.hiddenColumns << t.isColumnHidden(col);
    }
    return c;
}

// What the harmonic window's graph shows: two bar series side by side under text labels.
struct GraphContent {
    QList<QVector<double>> bars;
    QList<QColor> colours;
    QStringList names;
    double barWidth = 0.5;
    QMap<double, QString> labels;
    QCPRange x, y;
    QString xLabel, yLabel, title;
};

GraphContent ContentOf(GraphControl &g)
{
    GraphContent c;
    for (int s = 0; s < g.SeriesCount(); ++s) {
        c.bars << g.SeriesValues(s);
        c.colours << g.SeriesColour(s);
        c.names << g.SeriesName(s);
        if (auto *bars = qobject_cast<QCPBars *>(g.plottable(s)))
            c.barWidth = bars->width();
    }
    if (const auto text = g.xAxis->ticker().dynamicCast<QCPAxisTickerText>())
        c.labels = text->ticks();
    c.x = g.xAxis->range();
    c.y = g.yAxis->range();
    c.xLabel = g.xAxis->label();
    c.yLabel = g.yAxis->label();
    c.title = g.MainTitle();
    return c;
}

// How the harmonic window's graph looks: colours, pens, fonts, and a title above the axes and
// the legend under them.
struct GraphLook {
    QBrush background;
    QPen axisPen, gridPen;
    QColor text;
    QFont titleFont, labelFont, tickFont, legendFont;
};

GraphLook LookOf(const GraphControl &g)
{
    GraphLook look;
    look.background = g.axisRect()->backgroundBrush();
    look.axisPen = g.xAxis->basePen();
    look.gridPen = g.xAxis->grid()->pen();
    look.text = g.xAxis->tickLabelColor();
    look.labelFont = g.xAxis->labelFont();
    look.tickFont = g.xAxis->tickLabelFont();
    look.legendFont = g.legend->font();
    look.titleFont = look.labelFont;
    for (int i = 0; i < g.plotLayout()->elementCount(); ++i)
        if (auto *title = qobject_cast<QCPTextElement *>(g.plotLayout()->elementAt(i))) {
            look.titleFont = title->font();
            break;
        }
    return look;
}

struct HarmonicContent {
    GraphContent graph;
    TableContent odd, even;
};

// The yardstick of the harmonic window's drawing: a plain Qt window with a QCustomPlot bar chart
// of the same look (a title above, the legend below) and two QTableWidgets, of the sizes of that
// window's graph and grids, drawing what it showed.
class PlainHarmonicWindow : public QWidget {
public:
    PlainHarmonicWindow(const QSize &graph, const QSize &table, const GraphLook &look)
    {
        auto *layout = new QGridLayout(this);
        for (QTableWidget *&t : m_tables) {
            t = new QTableWidget(this);
            t->setFixedSize(table);
        }
        layout->addWidget(m_tables[0], 0, 0);
        layout->addWidget(m_tables[1], 0, 1);
        m_plot = new QCustomPlot(this);
        m_plot->setFixedSize(graph);
        m_title = new QCPTextElement(m_plot, QString(), look.titleFont);
        m_title->setTextColor(look.text);
        m_plot->plotLayout()->insertRow(0);
        m_plot->plotLayout()->addElement(0, 0, m_title);
        m_plot->axisRect()->insetLayout()->take(m_plot->legend);
        m_plot->plotLayout()->addElement(2, 0, m_plot->legend);
        m_plot->legend->setFillOrder(QCPLayoutGrid::foColumnsFirst);
        m_plot->legend->setFont(look.legendFont);
        m_plot->legend->setTextColor(look.text);
        m_plot->legend->setBrush(look.background);
        m_plot->legend->setBorderPen(look.axisPen);
        m_plot->legend->setVisible(true);
        m_plot->setBackground(look.background);
        m_plot->axisRect()->setBackground(look.background);
        for (QCPAxis *axis : {m_plot->xAxis, m_plot->yAxis}) {
            axis->setBasePen(look.axisPen);
            axis->setTickPen(look.axisPen);
            axis->setSubTickPen(look.axisPen);
            axis->setTickLabelColor(look.text);
            axis->setLabelColor(look.text);
            axis->setLabelFont(look.labelFont);
            axis->setTickLabelFont(look.tickFont);
            axis->grid()->setPen(look.gridPen);
            axis->grid()->setZeroLinePen(look.gridPen);
        }
        m_ticker = QSharedPointer<QCPAxisTickerText>::create();
        m_plot->xAxis->setTicker(m_ticker);
        m_group = new QCPBarsGroup(m_plot);
        layout->addWidget(m_plot, 1, 0, 1, 2);
    }
    QList<QWidget *> drawn() const { return {m_plot, m_tables[0], m_tables[1]}; }

    // Shows content and lets the window paint it.
    void draw(const HarmonicContent &content)
    {
        const GraphContent &g = content.graph;
        while (m_bars.size() < g.bars.size()) {
            auto *bars = new QCPBars(m_plot->xAxis, m_plot->yAxis);
            bars->setBarsGroup(m_group);
            m_bars << bars;
        }
        for (qsizetype s = 0; s < g.bars.size(); ++s) {
            QVector<double> keys(g.bars[s].size());
            for (qsizetype i = 0; i < keys.size(); ++i)
                keys[i] = double(i);
            m_bars[s]->setData(keys, g.bars[s], true);
            m_bars[s]->setName(g.names[s]);
            m_bars[s]->setBrush(g.colours[s]);
            m_bars[s]->setPen(QPen(g.colours[s]));
            m_bars[s]->setWidth(g.barWidth);
        }
        m_ticker->setTicks(g.labels);
        m_plot->xAxis->setRange(g.x);
        m_plot->yAxis->setRange(g.y);
        m_plot->xAxis->setLabel(g.xLabel);
        m_plot->yAxis->setLabel(g.yLabel);
        m_title->setText(g.title);
        // The tables first, as the window fills its grids before it draws its graph.
        fill(*m_tables[0], content.odd);
        fill(*m_tables[1], content.even);
        m_plot->replot();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

private:
    static void fill(QTableWidget &t, const TableContent &c)
    {
        if (t.rowCount() != c.rows || t.columnCount() != c.cols) {
            t.setRowCount(c.rows);
            t.setColumnCount(c.cols);
            t.setHorizontalHeaderLabels(c.columnHeaders);
            t.setVerticalHeaderLabels(c.rowHeaders);
            for (int col = 0; col < c.cols; ++col) {
                t.setColumnWidth(col, c.widths[col]);
                t.setColumnHidden(col, c.hiddenColumns[col]);
            }
            for (int r = 0; r < c.rows; ++r)
                t.setRowHeight(r, c.heights[r]);
        }
        for (int r = 0; r < c.rows; ++r) {
            for (int col = 0; col < c.cols; ++col) {
                const qsizetype i = qsizetype(r) * c.cols + col;
                QTableWidgetItem *item = t.item(r, col);
                if (!item) {
                    item = new QTableWidgetItem;
                    t.setItem(r, col, item);
                }
                item->setText(c.cells[i]);
                item->setData(Qt::TextAlignmentRole, c.alignments[i]);
            }
        }
    }

    QTableWidget *m_tables[2] = {nullptr, nullptr};
    QCustomPlot *m_plot = nullptr;
    QCPTextElement *m_title = nullptr;
    QSharedPointer<QCPAxisTickerText> m_ticker;
    QCPBarsGroup *m_group = nullptr;
    QList<QCPBars *> m_bars;
};

// ---------------------------------------------------------------------------------------------
// The windows' runs
// ---------------------------------------------------------------------------------------------

template <typename T> T *Control(QWidget *window, const QString &name)
{
    return window->findChild<T *>(name);
}

// Lets window events run until done() or ms have passed; false when they passed.
bool RunEventsUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// What the window has still to paint is part of the run the user sees.
void FinishPainting()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The harmonic analysis window's Meas. on phases A, B and C in turn.
class HarmonicRun {
public:
    ~HarmonicRun() { delete m_window; }
    bool open()
    {
        if (!OpenDefaultLan())
            return false;
        m_window = new HarmonicAnalysisWindow;
        m_window->show();
        m_measure = Control<QPushButton>(m_window, QStringLiteral("cmdMeas"));
        m_graph = m_window->findChild<GraphControl *>();
        m_odd = Control<QTableWidget>(m_window, QStringLiteral("grdOdd"));
        m_even = Control<QTableWidget>(m_window, QStringLiteral("grdEven"));
        if (!m_measure || !m_graph || !m_odd || !m_even)
            return false;
        // One pass untimed: the window's first drawing loads fonts and builds caches once per
        // program. It gives the conversation and what each phase shows.
        s_emu->clearTraffic();
        for (int phase = 0; phase < 3; ++phase) {
            measure(phase);
            FinishPainting();
            m_contents[phase] = {ContentOf(*m_graph), ContentOf(*m_odd), ContentOf(*m_even)};
        }
        conversation = Recorded();
        return !conversation.messages.isEmpty();
    }
    QList<QWidget *> results() const { return {m_graph, m_odd, m_even}; }
    QWidget *window() const { return m_window; }
    bool pass()
    {
        for (int phase = 0; phase < 3; ++phase)
            measure(phase);
        FinishPainting();
        return true;
    }
    const HarmonicContent &content(int phase) const { return m_contents[phase]; }
    QSize graphSize() const { return m_graph->size(); }
    GraphLook graphLook() const { return LookOf(*m_graph); }
    QSize tableSize() const { return m_odd->size(); }

    Conversation conversation;

private:
    void measure(int phase)
    {
        Control<QRadioButton>(m_window, QStringLiteral("optPhs_%1").arg(phase))->click();
        m_measure->click();
    }

    HarmonicAnalysisWindow *m_window = nullptr;
    QPushButton *m_measure = nullptr;
    GraphControl *m_graph = nullptr;
    QTableWidget *m_odd = nullptr, *m_even = nullptr;
    HarmonicContent m_contents[3];
};

// The waveform display's acquisition of "3 Phs Voltage": one armed record, three fetches.
class CaptureRun {
public:
    ~CaptureRun() { delete m_window; }
    bool open()
    {
        if (!OpenDefaultLan())
            return false;
        m_window = new WaveformDisplayWindow;
        m_window->show();
        m_window->activateWindow();
        auto *parameter = Control<QComboBox>(m_window, QStringLiteral("cmbParam"));
        m_acquire = m_window->findChild<QAction *>(QStringLiteral("tb-wavemeas"));
        if (!parameter || !m_acquire || !RunEventsUntil([parameter] { return parameter->count() > 4; }, 5000))
            return false;
        parameter->setCurrentIndex(4);
        // One capture untimed, as for the harmonic analysis: the first drawing pays once.
        if (!pass())
            return false;
        s_emu->clearTraffic();
        const double recordS = CaptureWaitMs(gWaveAcquisition.Period, gSourceLimits.MinFrequency) / 1000.0;
        if (!pass())
            return false;
        conversation = Recorded(recordS);
        return !conversation.messages.isEmpty();
    }
    bool pass()
    {
        m_acquire->trigger();
        const bool ended = RunEventsUntil([this] { return !m_window->AcquisitionRunning(); }, 30000);
        FinishPainting();
        return ended;
    }

    Conversation conversation;

private:
    WaveformDisplayWindow *m_window = nullptr;
    QAction *m_acquire = nullptr;
};

// The transient control window's Write of its lists to the source: the default lists, then the
// dwell, repeat, trigger, frequency and three voltage lists with their shapes, two points each.
class ListDownloadRun {
public:
    ~ListDownloadRun() { delete m_window; }
    bool open()
    {
        if (!OpenDefaultLan())
            return false;
        gDirectLists = ListTable{};
        const auto set = [](int k, const QStringList &points) {
            gDirectLists[k][0] = ListValue::Num(points.size());
            for (int p = 1; p <= points.size(); ++p)
                gDirectLists[k][p] = ListValue::Txt(points[p - 1]);
        };
        set(1, {"0.5", "1"});
        set(2, {"360", "400"});
        set(3, {"100", "100"});
        for (int phase = 0; phase < 3; ++phase) {
            set(4 + 3 * phase, {"115", "100"});
            set(5 + 3 * phase, {"1000", "1000"});
            set(6 + 3 * phase, {"SINUSOID", "SQUARE"});
        }
        set(13, {"0", "2"});
        set(14, {"1", "0"});
        m_window = new TransientControlWindow;
        m_window->show();
        m_write = m_window->findChild<QAction *>(QStringLiteral("mnuTWrite"));
        if (!m_write)
            return false;
        pass();
        s_emu->clearTraffic();
        pass();
        conversation = Recorded();
        return conversation.commands > 0;
    }
    bool pass()
    {
        m_write->trigger();
        FinishPainting();
        return true;
    }

    Conversation conversation;

private:
    TransientControlWindow *m_window = nullptr;
    QAction *m_write = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The figures
// ---------------------------------------------------------------------------------------------

void Skipped(const char *what, const char *why)
{
    std::printf("%s: not measured, %s\n", what, why);
}

// The round trips of one side of a query round: each query timed on its own, so that a round's
// figure can be the median query, which a preemption of either side does not move.
using QueryTimes = std::vector<double>;

double MedianOf(QueryTimes v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Times one query of ask after another into times; false when one got no reply.
bool TimeQueries(const std::function<bool()> &ask, int count, QueryTimes &times)
{
    for (int i = 0; i < count; ++i) {
        const auto begin = std::chrono::steady_clock::now();
        if (!ask())
            return false;
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    return true;
}

// count station queries of kind, the link opened for them with the pauses given (and the
// process's processor time they took added to cpu); false on failure.
bool StationQueries(int kind, int count, int cmdDelay, int recDelay, QueryTimes &times, double &cpu)
{
    if (!OpenStationLink(kind))
        return false;
    gCmdDelay = cmdDelay;
    gLanRecDelay = recDelay;
    const auto ask = [] { return !QuerySource(0, kQuery, kQueryTimeoutSeconds).isEmpty(); };
    const double cpuBefore = ProcessCpuSeconds();
    const bool ok = ask() && TimeQueries(ask, count, times);
    cpu += ProcessCpuSeconds() - cpuBefore;
    ResetSourceTestLinks();
    return ok;
}

// The same for the raw client; the station's own link is closed (on the serial line two readers
// would share the replies).
bool RawQueries(int kind, int count, QueryTimes &times)
{
    ResetSourceTestLinks();
    const std::unique_ptr<RawClient> client = OpenRawClient(*s_emu, kind);
    if (!client)
        return false;
    const QByteArray query = kQuery.toLatin1();
    const auto ask = [&] { return !client->ask(query).isEmpty(); };
    return ask() && TimeQueries(ask, count, times);
}

// Rounds of station and raw client queries: in each round the two take turns in short runs,
// and the round's figures are their median queries; false when a side failed.
bool QueryRounds(int kind, int cmdDelay, int recDelay, RoundValues &station, RoundValues &raw, RoundValues &ratio,
                 RoundValues *cpu = nullptr)
{
    constexpr int kRuns = 10, kQueriesARun = 20;
    for (int r = 0; r < s_rounds; ++r) {
        QueryTimes s, y;
        double c = 0;
        bool ok = true;
        for (int run = 0; run < kRuns && ok; ++run)
            InTurn(r + run, [&] { ok = StationQueries(kind, kQueriesARun, cmdDelay, recDelay, s, c) && ok; },
                   [&] { ok = RawQueries(kind, kQueriesARun, y) && ok; });
        if (!ok)
            return false;
        station.add(MedianOf(s));
        raw.add(MedianOf(y));
        ratio.add(MedianOf(s) / MedianOf(y));
        if (cpu)
            cpu->add(c / double(s.size()));
    }
    return true;
}

void QueryRoundTrips()
{
    for (const Link &link : kLinks) {
        RoundValues station, raw, ratio;
        if (!QueryRounds(link.kind, 0, 0, station, raw, ratio)) {
            Skipped(link.name, "a query got no reply");
            continue;
        }
        const std::string text = std::string(link.name) + " query round trip (the median query of a round): station "
                                 + FormatSeconds(station.median()) + ", raw client " + FormatSeconds(raw.median());
        if (link.kind == IF_LAN)
            PrintLimit(text, ratio, 1.2);
        else
            std::printf("%s; ratio per round %s\n", text.c_str(), ratio.withSpread().c_str());
    }
    RoundValues station, raw, ratio, cpu;
    if (!QueryRounds(IF_LAN, kDefaultCmdDelayMs, kDefaultLanRecDelayMs, station, raw, ratio, &cpu)) {
        Skipped("LAN query with the default settings", "a query got no reply");
        return;
    }
    PrintLimit("LAN query round trip with the default settings (20 ms after a command, 100 ms before a reply): "
                   "station " + FormatSeconds(station.median()) + " (processor time " + FormatSeconds(cpu.median())
                   + " a query), raw client " + FormatSeconds(raw.median()),
               ratio, 1.5);
}

void ReadBacks()
{
    for (const Link &link : kLinks) {
        RoundValues limits, steady;
        for (int r = 0; r < s_rounds; ++r) {
            if (!OpenStationLink(link.kind))
                break;
            limits.add(SecondsPerCall([] { QueryLimits(kModel); return true; }, 1));
            s_emu->clearTraffic();   // the emulator's log would grow with every pass
            steady.add(SecondsPerCall([] { QuerySteadyState(kModel); return true; }, 1));
            s_emu->clearTraffic();
        }
        ResetSourceTestLinks();
        if (limits.empty()) {
            Skipped(link.name, "the station's link did not open");
            continue;
        }
        std::printf("%s QueryLimits: %s; QuerySteadyState: %s\n", link.name, limits.secondsWithSpread().c_str(),
                    steady.secondsWithSpread().c_str());
    }
}

// A window's run against the raw client's replay of its conversation with the same pacing.
template <typename Run> void PacedConversation(const char *what)
{
    Run run;
    if (!run.open()) {
        Skipped(what, "the window's run did not complete");
        return;
    }
    PacedReplay replay(run.conversation);
    if (!replay.open()) {
        Skipped(what, "the raw client did not reach the emulator");
        return;
    }
    RoundValues station, raw, ratio;
    for (int r = 0; r < s_rounds; ++r) {
        double s = -1, y = -1;
        InTurn(r, [&] { s = SecondsPerCall([&] { return run.pass(); }, 1); },
               [&] { y = SecondsPerCall([&] { return replay.pass(); }, 1); });
        if (s <= 0 || y <= 0)
            break;
        station.add(s);
        raw.add(y);
        ratio.add(s / y);
    }
    PrintLimit(std::string(what) + " (LAN, default settings, " + run.conversation.describe().toStdString()
                   + "): station " + FormatSeconds(station.median()) + ", raw client's replay with the same pacing "
                   + FormatSeconds(raw.median()),
               ratio, 1.1);
    ResetSourceTestLinks();
}

void HarmonicAnalysis()
{
    const char *what = "Three-phase harmonic analysis";
    HarmonicRun run;
    if (!run.open()) {
        Skipped(what, "the window's run did not complete");
        return;
    }
    PacedReplay replay(run.conversation);
    if (!replay.open()) {
        Skipped(what, "the raw client did not reach the emulator");
        return;
    }
    PlainHarmonicWindow plain(run.graphSize(), run.tableSize(), run.graphLook());
    plain.show();
    const auto plainDraw = [&] {
        for (int phase = 0; phase < 3; ++phase)
            plain.draw(run.content(phase));
    };
    plainDraw();   // untimed, as the window's first pass

    // The same messages through the station's command layer, without the window.
    const auto layerReplay = [&] {
        for (const QByteArray &m : run.conversation.messages) {
            const QString message = QString::fromLatin1(m);
            if (!m.contains('?'))
                SendCommand(0, message);
            else if (QuerySource(0, message, 4).isEmpty())
                return false;
        }
        return true;
    };

    // Five passes a side: a single analysis is short beside the machine's hiccups, and the
    // round takes the shortest of each side; the drawings are taken at their typical sum
    // (DrawingMeter), a pass's share.
    constexpr int kPasses = 5;
    RoundValues station, windowDrawing, drawing, raw, layer, plainDrawing, linkRatio, drawingRatio;
    for (int r = 0; r < s_rounds; ++r) {
        double s = -1, w = 0, d = 0, y = -1, l = -1, p = 0;
        InTurn(r,
               [&] {
                   s_windowDrawing.watch({run.window()});
                   s_resultDrawing.watch(run.results());
                   s = ShortestCall([&] { return run.pass(); }, kPasses);
                   w = s_windowDrawing.typicalSeconds() / kPasses;
                   d = s_resultDrawing.typicalSeconds() / kPasses;
                   s_windowDrawing.watch({});
                   s_resultDrawing.watch({});
               },
               [&] { y = ShortestCall([&] { return replay.pass(); }, kPasses); });
        InTurn(r, [&] { l = ShortestCall(layerReplay, kPasses); },
               [&] {
                   s_resultDrawing.watch(plain.drawn());
                   for (int i = 0; i < kPasses; ++i)
                       plainDraw();
                   p = s_resultDrawing.typicalSeconds() / kPasses;
                   s_resultDrawing.watch({});
               });
        if (s <= 0 || y <= 0 || l <= 0 || p <= 0)
            break;
        station.add(s);
        windowDrawing.add(w);
        drawing.add(d);
        raw.add(y);
        layer.add(l);
        plainDrawing.add(p);
        linkRatio.add((s - w) / y);
        drawingRatio.add(d / p);
    }
    PrintLimit(std::string(what) + " (LAN, default settings, " + run.conversation.describe().toStdString()
                   + "): station " + FormatSeconds(station.median()) + " less the window's own drawing in the same "
                   "round (status texts, grids, graph) " + FormatSeconds(windowDrawing.median()) + " against the raw "
                   "client's replay "
                   + FormatSeconds(raw.median()) + " (the same messages through the station's command layer without "
                   "the window " + FormatSeconds(layer.median()) + ")",
               linkRatio, 2.0);
    PrintLimit("  the window's drawing of its graph and two grids (three phases, typical): "
                   + FormatSeconds(drawing.median()) + " against a plain Qt window with a QCustomPlot and two tables "
                   "drawing the same " + FormatSeconds(plainDrawing.median()),
               drawingRatio, 1.5);
    ResetSourceTestLinks();
}

// The pause owed after a command, slept out before the next message: on a busy machine the
// thread wakes late, which every pause of a conversation pays.
void SourcePause()
{
    RoundValues slept;
    for (int r = 0; r < s_rounds; ++r)
        slept.add(SecondsPerCall([] { OweSourcePause(kDefaultCmdDelayMs); PayOwedSourcePause(); return true; }, 5));
    std::printf("The 20 ms pause after a command, slept: %s\n", slept.secondsWithSpread().c_str());
}

// A wait that keeps the window answering (Stop, Abort) while a test step runs its course.
void EventWait()
{
    RoundValues real, cpu;
    for (int r = 0; r < s_rounds; ++r) {
        const double before = ProcessCpuSeconds();
        real.add(SecondsPerCall([] { WaitSeconds(0.1f); return true; }, 3));
        cpu.add((ProcessCpuSeconds() - before) / 3);
    }
    if (cpu.empty())
        return;
    std::printf("A 100 ms WaitSeconds (window events processed): %s, processor time a wait %s, at most 2 ms: %s\n",
                FormatSeconds(real.median()).c_str(), cpu.secondsWithSpread().c_str(),
                cpu.median() <= 2e-3 ? "met" : "NOT met");
}

// A block reply of blocks 256-sample blocks as the source sends it: binary (4 bytes a sample,
// most significant first) or hexadecimal (8 digits a sample).
QByteArray ArrayReply(int blocks, bool hex)
{
    QByteArray data;
    for (int i = 0; i < blocks * kSamplesPerBlock; ++i) {
        const float sample = 325.0f * std::sin(float(i) * 0.0245f);
        quint32 bits;
        std::memcpy(&bits, &sample, sizeof bits);
        if (hex) {
            data += QByteArray::number(bits, 16).rightJustified(8, '0').toUpper();
        } else {
            char bytes[4];
            qToBigEndian(bits, bytes);
            data += QByteArray(bytes, 4);
        }
    }
    const QByteArray length = QByteArray::number(data.size());
    return '#' + QByteArray::number(length.size()) + length + data;
}

void DecodeArrays()
{
    const struct {
        int blocks;
        bool hex;
        const char *text;
    } kinds[] = {{16, false, "Decoding a 16-block binary sample array (4096 samples)"},
                 {8, true, "Decoding an 8-block hexadecimal sample array (2048 samples)"}};
    for (const auto &k : kinds) {
        const QByteArray reply = ArrayReply(k.blocks, k.hex);
        std::vector<float> samples(size_t(k.blocks) * kSamplesPerBlock);
        const auto decode = [&] { return DecodeArrayReply(reply, k.hex, samples) >= 0; };
        const int calls = CallsLasting(decode, 0.01);
        RoundValues seconds;
        for (int r = 0; r < s_rounds; ++r)
            seconds.add(SecondsPerCall(decode, calls));
        std::printf("%s: %s\n", k.text, seconds.secondsWithSpread().c_str());
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1)
        s_rounds = std::max(9, std::atoi(argv[1]));
    QStringList only;
    for (int i = 2; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    // The station's dialogs and stored settings go to their test seams: a benchmark must neither
    // wait for a click nor touch the user's settings.
    qputenv("TARVO_TEST", "1");
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication app(argc, argv);

    Emulator emu({"--firmware", "REV1.70", "--options", "NOUT,ADV", "--set", "phase.count=3", "--phase-mode", "3"});
    if (!emu.start()) {
        std::fprintf(stderr, "The emulator did not start: %s\n", qPrintable(emu.errorText()));
        return 1;
    }
    s_emu = &emu;
    std::printf("Link benchmarks, %d rounds; a ratio is the station's time over its yardstick's in the same "
                "round, judged on its median\n",
                s_rounds);
    const struct {
        const char *name;
        std::function<void()> run;
    } groups[] = {
        {"queries", QueryRoundTrips},
        {"read-backs", ReadBacks},
        {"harmonics", HarmonicAnalysis},
        {"capture", [] { PacedConversation<CaptureRun>("Three-phase waveform capture"); }},
        {"lists", [] { PacedConversation<ListDownloadRun>("List download (Transient > Write, every list of three phases)"); }},
        {"waits", [] { SourcePause(); EventWait(); }},
        {"decoding", DecodeArrays},
    };
    for (const auto &g : groups) {
        if (only.isEmpty() || only.contains(QString::fromLatin1(g.name))) {
            g.run();
            std::fflush(stdout);
        }
    }
    return 0;
}
