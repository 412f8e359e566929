// The shared document writer of the test-table windows; each standard hands it its plan.
#include "tables/TableWordReport.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextEdit>
#include <functional>
#include <utility>

#include "firmware_tests/EutPanel.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "report/DocxDocument.h"
#include "report/WordReport.h"
#include "tables/TableReport.h"
#include "tables/TestTableWindow.h"

namespace {

using AfterNo = TableReportFailure::AfterNo;

// One writing of a report: its steps under the plan's failure policy.
class ReportSteps {
public:
    ReportSteps(const TableReportFailure &failure, std::function<void(const QString &)> status)
        : mFailure(failure), mStatus(std::move(status))
    {
    }

    QString path;           // where the report is saved
    bool skipping = false;  // No was answered: the steps up to the end are skipped
    bool saved = false;     // No was answered, and what was written is saved
    bool written = false;   // the report file was written

    // Runs one document step; false when the writer is to end now.
    bool Run(const std::function<void()> &step)
    {
        if (skipping)
            return mFailure.afterNo != AfterNo::SaveAndEnd;
        try {
            step();
            return true;
        } catch (const ReportError &error) {
            const QString message = QStringLiteral("Error in function ") + mFailure.origin + QStringLiteral(".\r\n")
                + error.description();
            if (!mFailure.ask) {
                MsgBox(message, vbCritical);
                return true;
            }
            if (MsgBox(message + QStringLiteral("\r\nDo you wish to continue?"), vbYesNo | vbCritical) == vbYes)
                return true;
        }
        skipping = true;
        if (mFailure.afterNo == AfterNo::FinishAtEnd)
            return true;
        // What was written so far is kept.
        try {
            SaveReport(path);
            written = true;
        } catch (const ReportError &error) {
            if (mFailure.showSaveFailure)
                MsgBox(error.description(), vbCritical);
        }
        CloseDocuments();
        mStatus(QStringLiteral("Print processing: Aborted."));
        saved = true;
        return mFailure.afterNo == AfterNo::SaveAndRunOut;
    }

    // Goes to a bookmark and types text there; a bookmark the template lacks leaves the text
    // where the last one ended.
    bool TypeAt(const QString &bookmark, const QString &text)
    {
        return Run([&] { GoToBookmark(bookmark); }) && Run([&] { TypeText(text); });
    }

    bool TypeAll(const QList<QPair<QString, QString>> &marks)
    {
        for (const auto &[bookmark, text] : marks)
            if (!TypeAt(bookmark, text))
                return false;
        return true;
    }

    ReportTyper Typer()
    {
        return [this](const QString &bookmark, const QString &text) { return TypeAt(bookmark, text); };
    }

private:
    TableReportFailure mFailure;
    std::function<void(const QString &)> mStatus;
};

} // namespace

void TestTableWindow::WriteTableWordReport(const TableWordReportPlan &plan)
{
    const auto status = [this](const QString &text) { ShowStatusNow(QStringLiteral("Print processing: ") + text); };
    ReportSteps steps(plan.failure, [this](const QString &text) { ShowStatusNow(text); });
    // What the engineer reads once the report is over: the file written, or that none was.
    const auto outcome = qScopeGuard([&] {
        const QString file = QDir::toNativeSeparators(steps.path);
        if (!steps.written)
            mPrintOutcome = QStringLiteral("No report written.");
        else if (steps.saved || steps.skipping)
            mPrintOutcome = QStringLiteral("Print processing: Aborted. Report saved as ") + file;
        else
            mPrintOutcome = QStringLiteral("Report saved as ") + file;
    });
    status(QStringLiteral("Initializing MS word file."));
    if (plan.templateFile.isEmpty())
        return;     // no group: no template to write into
    const QString templatePath = TemplatePath(plan.templateFile);
    steps.path = ReportFileName(plan.namePrefix);
    if (steps.path.isEmpty())
        return;     // no name: nothing is written
    if (!steps.Run([&] { OpenTemplate(templatePath); }))
        return;
    // Without its template every later step would fail one by one: the report ends here.
    if (!ActiveReport())
        return;
    TableReportRec &r = *plan.record;
    if (!steps.Run([&] { WriteHeaderFooter(r.Header1, r.Header2); }))
        return;

    status(QStringLiteral("Summary Information."));
    if (plan.blankResultIsAbort && r.Result.isEmpty())
        r.Result = QStringLiteral("User Abort");
    QList<QPair<QString, QString>> summary = RunSummaryBookmarks(r, plan.singleOutput);
    // The nominal values are the last three.
    for (const auto &mark : plan.beforeNominal)
        summary.insert(summary.size() - 3, mark);
    summary += QList<QPair<QString, QString>>{
        {QStringLiteral("Bk504"), plan.tableLine},
        {QStringLiteral("Bk511"), cmbAirFrame->currentText()},
        {QStringLiteral("Bk512"), State().SelectedTestTitle},
        {QStringLiteral("Bk513"), FileNameFromPath(r.TestFile)},
    };
    for (const auto &mark : plan.titleMarks)
        if (ActiveReport()->HasBookmark(mark.first))
            summary.prepend(mark);
    if (!steps.TypeAll(summary))
        return;
    status(plan.groupStatus);
    if (!TypeGridCells(*grdTestNumbers, QStringLiteral("Ts"), steps.Typer()))
        return;
    status(QStringLiteral("Test Sequence data..."));
    const bool stepsTyped =
        plan.trigLeftOut ? TypeStepGridWithoutTrig(*grdSettings, State().TrigColumn, steps.Typer())
                         : TypeStepGridWithAngles(*grdSettings, plan.angleColumns, State().TrigColumn, steps.Typer(),
                                                  plan.anglesLackingOutsideGroups);
    if (!stepsTyped)
        return;

    EutPanel &m = *mEut;
    // A frequency whose data is read back from its file was not measured as far as the report
    // knows when that file is gone: the panel would still show another frequency's values.
    const auto reload = [&](int index) {
        const bool present = QFileInfo(m.MeasFilePath(index)).isFile();
        m.LoadMeasData(index);   // says so when the file is missing
        return present;
    };
    for (const auto &[digit, index] : plan.frequencies) {
        if (!State().MeasAcquired[size_t(index)])
            continue;
        if (plan.reloads && !reload(index))
            continue;
        status(QStringLiteral("EUT Measurement data @ ") + tables::TestFrequencyName(index, Standard().testFrequencies));
        const QString stem = QStringLiteral("Bk") + QString::number(digit) + QLatin1Char('m');
        if (!steps.TypeAll(EutMeasurementBookmarks(m, stem, plan.lastPhase)))
            return;
    }

    const int shown = cmbTestFrequency->currentIndex();
    bool shownHasData = shown >= 0 && shown < Standard().testFrequencies.count && State().MeasAcquired[size_t(shown)];
    if (shownHasData) {
        status(QStringLiteral("Waveform and current spectrum graphs."));
        shownHasData = !plan.reloads || reload(shown);
    }
    if (shownHasData) {
        if (!PasteEutGraphs(m, plan.lastPhase, [&](const std::function<void()> &step) { return steps.Run(step); }))
            return;
    }
    // Without data the tables would show their limits only: they are left out.
    if (plan.harmonics && shownHasData) {
        for (int p = 0; p <= plan.lastPhase; ++p) {
            status(QStringLiteral("Harmonic Current Table for Phase ")
                   + (plan.phaseLetters ? QString(QChar(u'A' + p)) : QString::number(p + 1)));
            if (!TypeHarmonicTable(*m.grdSpectrum[size_t(p)], p, plan.harmonicFirstColumn, plan.stopAtBandwidth,
                                   steps.Typer()))
                return;
        }
    }
    if (!steps.TypeAt(QStringLiteral("Bk510"), txtObservations->toPlainText()))
        return;

    // A report saved at the engineer's No is done; one whose steps were skipped is finished.
    if (steps.saved)
        return;
    const bool skipped = steps.skipping;
    steps.skipping = false;
    if (!steps.Run([&] {
            DropUnfilledTableRows();
            SaveReport(steps.path);
            steps.written = true;
        }))
        return;
    CloseDocuments();
    steps.skipping = skipped;
    if (!steps.saved)
        status(skipped ? QStringLiteral("Aborted.") : QStringLiteral("Completed."));
}
