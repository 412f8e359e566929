// The printed and document reports of the MIL-STD-704 revision A to F window.
#include "firmware_tests/MS704Report.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>

#include "firmware_tests/EutPanel.h"
#include "firmware_tests/FirmwareReportPage.h"
#include "firmware_tests/FirmwareWordReport.h"
#include "firmware_tests/Globals.h"
#include "firmware_tests/TestFileCommon.h"
#include "firmware_tests/Ms704FirmwareTestWindow.h"
#include "link/Globals.h"
#include "link/ModelDefaults.h"
#include "platform/ColumnPrint.h"
#include "platform/GraphControl.h"
#include "platform/SpreadGrid.h"
#include "report/WordReport.h"
#include "report/TestReportDocument.h"

namespace {

// The third print column of this page (the other firmware test pages use 70).
constexpr int kThirdColumn = 74;
constexpr int kFirstTestTab = 2;

// The document report: each power group's name in its template and report names, the bookmark
// numbers of each test group's captions and states, and the height of a pasted graph
// (hundredths of a millimetre).
const std::array<QString, MS704_GROUPS> kGroupNames = {QStringLiteral("TAC"), QStringLiteral("TVF"),
                                                       QStringLiteral("SAC"), QStringLiteral("SVF"),
                                                       QStringLiteral("SXF")};
constexpr std::array<int, MS704_TEST_GROUPS> kCaptionBase = {115, 140, 160, 180, 200, 220};
constexpr std::array<int, MS704_TEST_GROUPS> kStateBase = {125, 150, 170, 190, 210, 230};
constexpr int kGraphHeight = 6580;

template <std::size_t N> QString SelectedCaption(const std::array<QRadioButton *, N> &options)
{
    QString caption;
    for (QRadioButton *o : options)
        if (o->isChecked())
            caption = o->text();
    return caption;
}

void PrintPhaseRow(ColumnPage &page, const QString &label, const std::array<QLineEdit *, 3> &boxes,
                   const QString &right = QString())
{
    QList<ColumnText> items = {{10, label}, {40, boxes[0]->text()}, {57, boxes[1]->text()}, {74, boxes[2]->text()}};
    if (!right.isNull())
        items.append({100, right});
    page.PrintLine(items);
}

void PrintPerformanceSummary(ColumnPage &page, const EutPanel &m)
{
    page.PrintLine({{10, QStringLiteral("EUT PERFORMANCE DATA SUMMARY:")}});
    PrintSeparatorLine(page);
    const QString names = IsFirstFamily(gModelIndex) ? QStringLiteral("123") : QStringLiteral("ABC");
    page.PrintLine({{40, QStringLiteral("Phs ") + names[0]},
                    {57, QStringLiteral("Phs ") + names[1]},
                    {74, QStringLiteral("Phs ") + names[2]}});
    const QString rule(9, QLatin1Char('-'));
    page.PrintLine({{40, rule}, {57, rule}, {74, rule}, {100, QStringLiteral("Freq.")}});
    const std::array<QLineEdit *, 3> power = {m.txtPowerLev[0], m.txtPowerLev[1], m.txtPowerLev[2]};
    PrintPhaseRow(page, QStringLiteral("Volt RMS (V):"), m.txtVoltRMS, m.txtFreqMeas->text());
    PrintPhaseRow(page, QStringLiteral("Current RMS (A):"), m.txtCurrRMS, QStringLiteral("Total VA ="));
    PrintPhaseRow(page, QStringLiteral("App. Power (VA):"), power, m.txtVATotal->text());
    PrintPhaseRow(page, QStringLiteral("Inrush Current (A):"), m.txtInrush);
    PrintPhaseRow(page, QStringLiteral("Power Factor:"), m.txtPowerFactor);
    PrintPhaseRow(page, m.lblCurrDistortion->text(), m.txtCurrDistortion);
}

void PrintTestGroups(ColumnPage &page, Ms704FirmwareTestWindow &w)
{
    for (int g = 0; g < MS704_TEST_GROUPS; ++g) {
        page.PrintLine({{10, w.tabSections->tabText(kFirstTestTab + g) + QStringLiteral(" Test options")}});
        PrintSeparatorLine(page);
        // A box's own hidden flag says whether the window offers it; its frame's does not count.
        for (const QCheckBox *b : w.GroupBoxes(g))
            if (!b->isHidden())
                PrintTestBoxLine(page, b->text() + QLatin1Char(':'), b->isChecked(), kThirdColumn);
        PrintSeparatorLine(page);
    }
}

} // namespace

int PrintTextReport(Ms704FirmwareTestWindow &w, const FirmwareReportRec &record)
{
    ColumnPage page;
    const QString revision = SelectedCaption(w.c->optStandard);
    PrintReportHead(page, record, QStringLiteral("MIL-STD ") + revision + QStringLiteral(" TEST:"), kThirdColumn);
    // Before the first run the record holds no nominal frequency: the page ends here.
    const ReportPageError stopped = PrintNominalLine(page, record, QStringLiteral("Nominal freq. (Fn):"), kThirdColumn);
    if (stopped.number == 0) {
        page.PrintLine({{10, QStringLiteral("  Standard revision:")},
                        {40, revision},
                        {kThirdColumn, QStringLiteral("Selected phase(s):")},
                        {100, SelectedCaption(w.c->optPhase)}});
        page.PrintBlankLine();
        PrintPerformanceSummary(page, *w.Meas);
        page.PrintBlankLine();
        page.PrintLine({{10, QStringLiteral("TEST OPTIONS:")}});
        PrintSeparatorLine(page);
        PrintTestGroups(page, w);
        page.PrintLine({{10, QStringLiteral("User Observations during test")}});
        PrintSeparatorLine(page);
        page.PrintLine({{10, w.txtObservations->toPlainText()}});
    }
    // Six groups of tests and the EUT summary do not fit one sheet: the rest goes on the next.
    return SendReportPage(page, QStringLiteral("MIL-STD 704 Immunity Test Report"), stopped,
                          [&w](const QString &text) { w.ShowSimpleText(text); }, true);
}

// ---------------------------------------------------------------------------------------------
// Document report
// ---------------------------------------------------------------------------------------------

namespace {

// What a power group reports: its phases, its test frequencies, its first harmonic-table column.
struct GroupReport {
    int phases = 1;
    QList<int> frequencies;     // test-frequency indexes, ascending
    bool variable = false;      // each frequency read from its measurement file
    int firstColumn = 2;        // the fixed-frequency tables leave out "Freq (Hz)"
};

GroupReport ReportOfGroup(int group)
{
    GroupReport g;
    g.phases = group == GROUP_TAC || group == GROUP_TVF ? 3 : 1;
    g.variable = group == GROUP_TVF || group == GROUP_SVF;
    // The fixed-frequency groups report under 400 Hz, SXF (60 Hz) too.
    g.frequencies = g.variable ? QList<int>{FREQ_800, FREQ_600, FREQ_400, FREQ_360} : QList<int>{FREQ_400};
    g.firstColumn = g.variable ? 1 : 2;
    return g;
}

// The readouts of the pages at test-frequency index k: the scalars of each phase, the totals
// and the current-distortion verdict, typed as they stand.
void FillMeasurements(const EutPanel &m, int k, int phases)
{
    const QString stem = QStringLiteral("Bk") + QString::number(k) + QLatin1Char('m');
    FillBookmark(stem + QStringLiteral("10"), m.txtFreqMeas->text());
    for (int p = 0; p < phases; ++p) {
        const size_t i = size_t(p);
        const QList<QPair<QString, const QLineEdit *>> items = {
            {QStringLiteral("2"), m.txtVoltRMS[i]},     {QStringLiteral("3"), m.txtCurrRMS[i]},
            {QStringLiteral("4"), m.txtPowerLev[i]},    {QStringLiteral("6"), m.txtInrush[i]},
            {QStringLiteral("7"), m.txtPowerFactor[i]}, {QStringLiteral("8"), m.txtCurrDistortion[i]},
        };
        for (const auto &[code, box] : items)
            FillBookmark(stem + code + QString::number(p), box->text());
    }
    FillBookmark(stem + QStringLiteral("50"), m.txtVATotal->text());
    FillBookmark(stem + QStringLiteral("52"), m.txtPowerLev[3]->text());
    FillBookmark(stem + QStringLiteral("90"), m.txtCDistLimit->text());
    FillBookmark(stem + QStringLiteral("92"), m.txtCDistResult->text());
}

// A phase's harmonic grid: row r, column c at "Bk4h" r c "p" phase, from firstColumn on.
void FillHarmonicTable(const SpreadGrid &grid, int phase, int firstColumn)
{
    for (int r = 1; r <= grid.MaxRows(); ++r)
        for (int c = firstColumn; c <= grid.MaxCols(); ++c)
            FillBookmark(QStringLiteral("Bk4h") + QString::number(r) + QString::number(c) + QLatin1Char('p')
                             + QString::number(phase),
                         grid.Text(c, r));
}

} // namespace

void Print_MS704_Word(Ms704FirmwareTestWindow &w)
{
    FirmwareReportRec &r = gMS704Runner.Report;
    EutPanel &m = *w.Meas;
    const int group = qBound(0, int(w.c->Selection.PowerGroupIndex), MS704_GROUPS - 1);
    const GroupReport g = ReportOfGroup(group);
    const QString name = kGroupNames[size_t(group)];
    // Each stage shows at once: the report runs without returning to the event loop.
    const auto stage = [&w](const QString &text) {
        w.ShowSimpleText(QStringLiteral("Print processing: ") + text);
        w.StatusBar1->repaint();
    };
    try {
        TestReportDocument report;
        stage(QStringLiteral("Initializing MS word file."));
        report.save_name = ReportFileName(QStringLiteral("MS704_") + name + QLatin1Char('-'));
        if (report.save_name.isEmpty())
            return;   // abandoned at the name
        report.template_doc = TemplatePath(QStringLiteral("MS704F_") + name + QStringLiteral("_Template.docx"));
        OpenTemplate(report.template_doc);
        // The header of the run, not the present report settings.
        WriteHeaderFooter(r.Header1, r.Header2);

        stage(QStringLiteral("Summary Information."));
        FillRunSummary(r, SelectedCaption(w.c->optPhase), SelectedCaption(w.c->optStandard));

        for (int k : g.frequencies) {
            stage(QStringLiteral("EUT Measurement data @ ") + TestFrequencyName(k));
            // A missing file is said by the pages, which keep what they showed: another
            // frequency's values, which are not this one's data.
            if (g.variable && !m.LoadMeasData(k))
                continue;
            FillMeasurements(m, k, g.phases);
        }

        stage(QStringLiteral("Waveform and current spectrum graphs."));
        const bool shownRead = !g.variable || m.LoadMeasData(w.c->Selection.TestFreqIndex);
        for (int p = 0; p < g.phases && shownRead; ++p) {
            const size_t i = size_t(p);
            PasteGraphAtBookmark(m.pegoCurrent[i], QStringLiteral("Gbkvi") + QString::number(p), kGraphHeight);
            PasteGraphAtBookmark(m.pegoSpectrum[i], QStringLiteral("Gbkch") + QString::number(p), kGraphHeight);
        }

        for (int p = 0; p < g.phases && shownRead; ++p) {
            stage(g.phases > 1 ? QStringLiteral("Harmonic Current Table for Phase ") + QString::number(p + 1)
                               : QStringLiteral("Harmonic Current Table."));
            FillHarmonicTable(*m.grdSpectrum[size_t(p)], p, g.firstColumn);
        }

        stage(QStringLiteral("Selected test methods."));
        for (int t = 0; t < MS704_TEST_GROUPS; ++t)
            FillTestOptions(w.GroupBoxes(t), kCaptionBase[size_t(t)], kStateBase[size_t(t)]);
        FillBookmark(QStringLiteral("Bk510"), w.txtObservations->toPlainText());

        DropUnfilledTableRows();
        SaveReport(report.save_name);
        CloseDocuments();
        stage(QStringLiteral("Completed."));
    } catch (const ReportError &error) {
        WordClosedError(QStringLiteral("Print_MS704_Word"), QStringLiteral("frmMS704"), error);
    }
}
