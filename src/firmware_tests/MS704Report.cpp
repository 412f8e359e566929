// The printed report of the MIL-STD-704 revision A to F window.
#include "firmware_tests/MS704Report.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>

#include "firmware_tests/EutPanel.h"
#include "firmware_tests/FirmwareReportPage.h"
#include "firmware_tests/TestFileCommon.h"
#include "firmware_tests/frmMS704.h"
#include "link/Globals.h"
#include "link/ModelDefaults.h"
#include "platform/ColumnPrint.h"

namespace {

// The third print column of this page (the other firmware test pages use 70).
constexpr int kThirdColumn = 74;
constexpr int kFirstTestTab = 2;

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

void PrintTestGroups(ColumnPage &page, frmMS704 &w)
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

int PrintTextReport(frmMS704 &w, const FirmwareReportRec &record)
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
