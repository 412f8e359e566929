// Every printout of the station, printed to a PDF file as the engineer asks for it, keeps its ink
// well inside the sheet: a printer that cannot print the outer 4 to 5 mm loses none of it. One
// row a print path: the graphs and the waveform table after the printer set-up form, the grids,
// the listings and the firmware test pages printed straight to the station's printer.
#include <QComboBox>
#include <QLabel>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <map>

#include "calibration/CalibrationCoefficientsWindow.h"
#include "calibration/OutputCheckWindow.h"
#include "firmware_tests/Do160FirmwareTestWindow.h"
#include "firmware_tests/Globals.h"
#include "firmware_tests/MS704Tests.h"
#include "firmware_tests/Mil704FirmwareTestWindow.h"
#include "firmware_tests/Ms704FirmwareTestWindow.h"
#include "link/Globals.h"
#include "link/SourceTestLink.h"
#include "measure/HarmonicAnalysisWindow.h"
#include "measure/HarmonicLimitEditorWindow.h"
#include "measure/WaveformDisplayWindow.h"
#include "platform/ColumnPrint.h"
#include "platform/FileDialogs.h"
#include "platform/Globals.h"
#include "platform/GridPrint.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "platform/TextPrint.h"
#include "report/IEC_Shared.h"
#include "station/Globals.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"
#include "support/IECReportFixture.h"
#include "support/MenuClick.h"
#include "support/PdfText.h"
#include "support/ProgramWindows.h"
#include "transient/Globals.h"
#include "transient/MacroWindow.h"
#include "transient/SequenceSheet.h"
#include "transient/SequencerWindow.h"
#include "transient/TransientControlWindow.h"
#include "transient/TransientListWindow.h"

namespace {

// What a printer with the usual hardware margin of 4 to 5 mm needs, with room to spare.
constexpr double kLeastMarginMm = 10;

// Shows a window of class W and waits until it is active.
template <class W> W *Show()
{
    // The window is created with no parent and returned to the caller. A failed activation only
    // warns, so the caller's own QTRY checks decide whether the row fails. processEvents lets the
    // pending show and activation events run before the caller clicks anything.
    auto *w = new W;
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w))
        qWarning("the window was not activated");
    QCoreApplication::processEvents();
    return w;
}

void ClickButton(QWidget *w, const char *name)
{
    // The button is found by object name under w. The name is taken as Latin-1, so only plain
    // ASCII object names match.
    QTest::mouseClick(Child<QPushButton>(w, QString::fromLatin1(name)), Qt::LeftButton);
}

// The firmware test windows print their page from the File menu without a run too (it then
// stops after the test conditions, under the separator line, the page's widest).
template <class W> void PrintFirmwarePage()
{
    // Set before Show, so these values are in place for the whole life of the window, including
    // its first activation.
    gReportFormat = 0;
    gReportHeaders = {QStringLiteral("ACME Avionics"), QStringLiteral("Power Lab")};
    W *w = Show<W>();
    // A failed QTRY_VERIFY here returns only from this function. The calling lambda carries on,
    // which is why inkKeepsClearOfEveryEdge checks QTest::currentTestFailed after the path runs.
    QTRY_VERIFY(w->Activations() >= 1);
    ClickMenuAction(w, w->mnuFPrint, QStringLiteral("mnuFPrint"));
}

} // namespace

// Both temporary directories belong to the test object, so they last across every data row. dir
// holds the PDFs and the lists file, and ms704Folder stands in for the MS704 folder.
class TestPrintoutMargins : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QTemporaryDir ms704Folder;

    // Each print path: it queues the PDF files its job goes to (and the printer set-up form's
    // OK where it asks), then prints as the engineer does.
    using PrintPath = std::function<void(const QString &pdf)>;
    // A fresh map is built on each call. The data function uses only its keys, and the test
    // function looks up one lambda with at(). That lookup throws on a name that is not a key, so
    // the Letter names below must match exactly. std::map orders the A4 rows alphabetically by
    // key.
    std::map<QString, PrintPath> paths()
    {
        std::map<QString, PrintPath> p;
        p["waveform graph"] = [](const QString &pdf) {
            // The true answers the printer set-up form's OK. The file name is taken by the next
            // print job. Both are queued before the window exists, so they are ready when the
            // print action runs.
            FileDialogSeam::printerAnswers().enqueue(true);
            FileDialogSeam::printFiles().enqueue(pdf);
            auto *w = Show<WaveformDisplayWindow>();
            // At least four entries in cmbParam is the sign that the window has finished starting
            // up before the measure action is triggered.
            QTRY_VERIFY(Child<QComboBox>(w, "cmbParam")->count() >= 4);
            w->findChild<QAction *>(QStringLiteral("tb-wavemeas"))->trigger();
            // Printing waits until the acquisition started by tb-wavemeas has stopped, so the
            // printout has measured data to draw.
            QTRY_VERIFY(!w->AcquisitionRunning());
            w->findChild<QAction *>(QStringLiteral("tb-print"))->trigger();
        };
        p["waveform table"] = [](const QString &pdf) {
            FileDialogSeam::printerAnswers().enqueue(true);
            FileDialogSeam::printFiles().enqueue(pdf);
            auto *w = Show<WaveformDisplayWindow>();
            QTRY_VERIFY(Child<QComboBox>(w, "cmbParam")->count() >= 4);
            w->findChild<QAction *>(QStringLiteral("tb-wavemeas"))->trigger();
            QTRY_VERIFY(!w->AcquisitionRunning());
            // This index is the only difference from the "waveform graph" path.
            Child<QComboBox>(w, "cmbPrint")->setCurrentIndex(1);
            w->findChild<QAction *>(QStringLiteral("tb-print"))->trigger();
        };
        p["harmonic graph"] = [](const QString &pdf) {
            FileDialogSeam::printerAnswers().enqueue(true);
            FileDialogSeam::printFiles().enqueue(pdf);
            auto *w = Show<HarmonicAnalysisWindow>();
            ClickButton(w, "cmdMeas");
            // Here index 1 is set, while "harmonic tables" keeps the combo's default index. That
            // choice is the only difference between the two harmonic paths.
            Child<QComboBox>(w, "cmbPrint")->setCurrentIndex(1);
            ClickButton(w, "cmdPrint");
        };
        p["harmonic tables"] = [](const QString &pdf) {
            // The set-up form's printer first, then the grid's own job.
            FileDialogSeam::printerAnswers().enqueue(true);
            // Two files are queued in order. The set-up form's own job takes the .form.pdf name,
            // and the grid's job takes pdf, which is the only file checked. Both land in dir.
            FileDialogSeam::printFiles() << pdf + QStringLiteral(".form.pdf") << pdf;
            auto *w = Show<HarmonicAnalysisWindow>();
            ClickButton(w, "cmdMeas");
            ClickButton(w, "cmdPrint");
        };
        p["harmonic limit editor"] = [](const QString &pdf) {
            FileDialogSeam::printFiles().enqueue(pdf);
            auto *w = Show<HarmonicLimitEditorWindow>();
            ClickWindowMenuEntry(w, QStringLiteral("mnuFPrint"));
        };
        p["sequencer sheet"] = [](const QString &pdf) {
            FileDialogSeam::printFiles().enqueue(pdf);
            auto *w = Show<SequencerWindow>();
            // The voltage cells of steps 1 to 3 are filled with "101.000", "102.000" and
            // "103.000", so the printed sheet has rows.
            for (int n = 1; n <= 3; ++n)
                w->Sheet()->SetText(SEQ_VOLT, StepRow(n), QStringLiteral("%1.000").arg(100 + n));
            ClickWindowMenuEntry(w, QStringLiteral("mnuFPrint"));
        };
        p["transient event rows"] = [](const QString &pdf) {
            FileDialogSeam::printFiles().enqueue(pdf);
            auto *w = Show<TransientListWindow>();
            auto *grid = Child<SpreadGrid>(w, "grdRegs");
            // SetText takes the column first, then the row, as the IEC grid below shows. Both
            // values go into row 1, the first row under the headings.
            grid->SetText(2, 1, QStringLiteral("0.5"));
            grid->SetText(3, 1, QStringLiteral("115"));
            ClickControl(w, QStringLiteral("cmdPrint"));
        };
        p["transient lists"] = [this](const QString &pdf) {
            // The window's list file is pointed into the temporary directory.
            gDirectListFileName = dir.filePath(QStringLiteral("lists.trl"));
            FileDialogSeam::printFiles().enqueue(pdf);
            auto *w = Show<TransientControlWindow>();
            auto *grid = Child<SpreadGrid>(w, "grdTransList");
            grid->SetText(1, 1, QStringLiteral("0.25"));
            grid->SetText(4, 1, QStringLiteral("115"));
            ClickWindowMenuEntry(w, QStringLiteral("mnuFPrint"));
        };
        p["macro listing"] = [this](const QString &pdf) {
            // The macro window is shown before the file is written and opened. The answers() queue
            // feeds the Open dialog, and it is separate from the printFiles queue used by the
            // print job.
            auto *w = Show<MacroWindow>();
            const QString macro = dir.filePath(QStringLiteral("m.txt"));
            QFile file(macro);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // There are three CRLF-terminated lines, one of them a #DELAY directive, so the
            // listing has several lines to lay out.
            file.write("volt 120\r\n#DELAY 2\r\nmeas:volt?\r\n");
            file.close();
            FileDialogSeam::answers().enqueue(macro);
            ClickWindowMenuEntry(w, QStringLiteral("mnuFOpen"));
            FileDialogSeam::printFiles().enqueue(pdf);
            ClickWindowMenuEntry(w, QStringLiteral("mnuFPrint"));
        };
        p["IEC 61000-4-11 report"] = [](const QString &pdf) {
            // The report is printed with no window. A 6-column grid gets the headings in row 0 and
            // "40" in every cell of row 1, and it is passed with the fixture record straight to
            // PrintIECReport.
            SpreadGrid grid;
            grid.SetMaxCols(6);
            grid.SetMaxRows(100);
            const QStringList headings = {"Dip to % Unom", "Cycles", "Start Phase", "No. Dips", "Gap (s)", "Delay (s)"};
            for (int c = 1; c <= 6; ++c) {
                grid.SetText(c, 0, headings[c - 1]);
                grid.SetText(c, 1, QStringLiteral("40"));
            }
            IECReportRec rec = IECFixtureRecord();
            FileDialogSeam::printFiles().enqueue(pdf);
            PrintIECReport(grid, rec);
        };
        p["output check"] = [](const QString &pdf) {
            // This lowers the high-range limit from the 270 that init sets. init restores 270 for
            // the next row.
            gSourceLimits.HighRangeVolts = 10;
            auto *w = Show<OutputCheckWindow>();
            ClickButton(w, "cmdTest");
            // The PDF is queued only after the check has finished, just before the print click.
            QTRY_VERIFY(!w->CheckBusy());
            FileDialogSeam::printFiles().enqueue(pdf);
            ClickButton(w, "cmdPrint");
        };
        p["calibration coefficients"] = [](const QString &pdf) {
            // This path does not use Show. Instead it waits for the ambient-temperature label to
            // get text, and only then prints.
            auto *w = new CalibrationCoefficientsWindow;
            w->show();
            auto *temperature = Child<QLabel>(w, QStringLiteral("lblTambientC"));
            QTRY_VERIFY(!temperature->text().isEmpty());
            FileDialogSeam::printFiles().enqueue(pdf);
            ClickButton(w, "cmdPrint");
        };
        p["DO-160 section 16 page"] = [](const QString &pdf) {
            FileDialogSeam::printFiles().enqueue(pdf);
            PrintFirmwarePage<Do160FirmwareTestWindow>();
        };
        p["MIL-STD-704 D-F page"] = [](const QString &pdf) {
            FileDialogSeam::printFiles().enqueue(pdf);
            PrintFirmwarePage<Mil704FirmwareTestWindow>();
        };
        p["MIL-STD-704 A-F page"] = [this](const QString &pdf) {
            // The MS704 folder is pointed at its own temporary folder, and a Reports subfolder is
            // created in it. cleanup clears gMS704Folder again.
            gMS704Folder = ms704Folder.path();
            QDir(ms704Folder.path()).mkpath(QStringLiteral("Reports"));
            FileDialogSeam::printFiles().enqueue(pdf);
            PrintFirmwarePage<Ms704FirmwareTestWindow>();
        };
        return p;
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        ResetPlatformGlobals();
        ResetSourceTestLinks();
        ResetShellGlobals();
        ResetMeasureGlobals();
        ResetTransientGlobals();
        ResetFirmwareTestGlobals();
        MsgBoxSeam::reset();
        MsgBoxSeam::setActive(true);
        FileDialogSeam::reset();
        FileDialogSeam::setActive(true);
        GridPrintSeam::reset();
        ColumnPrintSeam::reset();
        // Set to 0.01 for every row. cleanup puts it back to 1.
        gWaitTimeScale = 0.01;
        gInterfaceType = IF_SIMULATION;
        gProgramTitle = QStringLiteral("Tarvo");
        gManufacturer = QStringLiteral("Orrelin");
        gModelName = QStringLiteral("4500Zq");
        gSerialNumber = QStringLiteral("ZQ1234");
        gModelIndex = 10;
        gDecimalChar = '.';
        gSteadyState.Frequency = 400;
        gSteadyState.OutputOn = 1;
        gSteadyState.VoltageRange = 1;
        gSteadyState.ThreePhase = 1;
        gSourceLimits.PhaseCAngle = 120;
        gSourceLimits.LowRangeVolts = 135;
        gSourceLimits.HighRangeVolts = 270;
        // Three phases at 115 with a limit of 10 and angles of 0, 120 and 240 degrees, matching
        // PhaseCAngle of 120.
        for (int p = 0; p < 3; ++p) {
            gSteadyState.Phase[p].Voltage = 115;
            gSteadyState.Phase[p].CurrentLimit = 10;
            gSteadyState.Phase[p].PhaseAngle = 120.0f * p;
        }
    }
    void cleanup()
    {
        DeleteProgramWindows();
        gMS704Folder.clear();
        gWaitTimeScale = 1;
        // ProgramPrinter keeps the last row's paper and orientation, so it is set back to A4
        // portrait for the next row.
        ProgramPrinter().setPageSize(QPageSize(QPageSize::A4));
        ProgramPrinter().setPageOrientation(QPageLayout::Portrait);
    }

    // Each path on A4; the graphs, the waveform table, a grid, a listing and a firmware page also
    // on Letter, wider and shorter (the graph in landscape, as the set-up form may choose it).
    void inkKeepsClearOfEveryEdge_data()
    {
        // Paper and orientation are stored as int and cast back to their enums in the test.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("orientation");
        // One A4 portrait row is added per path. Only the name is used; the lambda is rebuilt by
        // the test function itself.
        for (const auto &[name, print] : paths())
            QTest::newRow(qPrintable(name + QStringLiteral(", A4"))) << name << int(QPageSize::A4)
                                                                    << int(QPageLayout::Portrait);
        // This is the only landscape row.
        QTest::newRow("waveform graph, Letter landscape") << "waveform graph" << int(QPageSize::Letter)
                                                          << int(QPageLayout::Landscape);
        // These five paths also run on Letter portrait. Each name must be a key of paths().
        for (const char *name : {"harmonic graph", "waveform table", "sequencer sheet", "macro listing",
                                 "DO-160 section 16 page"})
            QTest::newRow(qPrintable(QString::fromLatin1(name) + QStringLiteral(", Letter")))
                << QString::fromLatin1(name) << int(QPageSize::Letter) << int(QPageLayout::Portrait);
    }
    void inkKeepsClearOfEveryEdge()
    {
        QFETCH(QString, path);
        QFETCH(int, paper);
        QFETCH(int, orientation);
        // The printer set-up form's choice: the paper every print path takes (a grid turns it to
        // the orientation of its own printout).
        ProgramPrinter().setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
        ProgramPrinter().setPageOrientation(QPageLayout::Orientation(orientation));
        // The file name turns spaces into underscores and adds the paper's enum value. For
        // example, "macro listing" gives "macro_listing-<A4 value>.pdf" and "macro_listing-<Letter
        // value>.pdf", so the A4 and Letter rows do not share a file. The name is copied because
        // replace works in place.
        const QString pdf = dir.filePath(QString(path).replace(u' ', u'_') + QStringLiteral("-%1.pdf").arg(paper));
        // Removing the file first keeps the QTRY check below from passing on a PDF left from an
        // earlier run.
        QFile::remove(pdf);
        paths().at(path)(pdf);
        // A QVERIFY failing inside the lambda returns only from the lambda, so the row is stopped
        // here.
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(QFile::exists(pdf));
        const QList<PdfInk> pages = PdfPageInk(pdf);
        QVERIFY2(!pages.isEmpty(), "the PDF could not be rendered");
        // QPageSize gives the portrait size, with the shorter side as the width.
        const QSizeF size = QPageSize(QPageSize::PageSizeId(paper)).size(QPageSize::Millimeter);
        bool inked = false;
        for (const PdfInk &ink : pages) {
            const QString where = QStringLiteral("page %1: %2 mm left, %3 top, %4 right, %5 bottom")
                                      .arg(ink.page)
                                      .arg(ink.left, 0, 'f', 1)
                                      .arg(ink.top, 0, 'f', 1)
                                      .arg(ink.right, 0, 'f', 1)
                                      .arg(ink.bottom, 0, 'f', 1);
            // Comparing the shorter and longer sides lets a landscape page match the portrait size
            // within 1 mm. An A4 page printed 297 x 210 has shorter 210 against width 210 and
            // longer 297 against height 297.
            const double shorter = qMin(ink.pageWidth, ink.pageHeight);
            const double longer = qMax(ink.pageWidth, ink.pageHeight);
            QVERIFY2(qAbs(shorter - size.width()) < 1 && qAbs(longer - size.height()) < 1,
                     qPrintable(QStringLiteral("page %1 is %2 x %3 mm")
                                    .arg(ink.page)
                                    .arg(ink.pageWidth)
                                    .arg(ink.pageHeight)));
            // Only landscape rows also require the page to be wider than it is tall.
            if (orientation == QPageLayout::Landscape)
                QVERIFY(ink.pageWidth > ink.pageHeight);
            // A blank page still has its size checked, but it has no ink to measure.
            if (ink.blank)
                continue;
            inked = true;
            // Every inked page must keep at least 10 mm from each of its four edges. On failure,
            // where gives the four distances.
            QVERIFY2(ink.left >= kLeastMarginMm && ink.top >= kLeastMarginMm && ink.right >= kLeastMarginMm
                         && ink.bottom >= kLeastMarginMm,
                     qPrintable(where));
        }
        // At least one page must carry ink; an all-blank PDF fails the row.
        QVERIFY2(inked, "nothing was printed");
    }

    // A listing's tabs go on to stops every eight columns, as the line is measured: the phase
    // angle line of the calibration report (tabs between its fields) ends at column 75, inside
    // the 79-column rule under it, whatever the painter's own tab stops.
    void tabbedListingEndsWhereItsColumnsSay()
    {
        const QString pdf = dir.filePath(QStringLiteral("tabs.pdf"));
        FileDialogSeam::printFiles().enqueue(pdf);
        // The queued PDF name is consumed by this printer's job once UseDefaultPrinter accepts it.
        QPrinter printer(QPrinter::HighResolution);
        QVERIFY(UseDefaultPrinter(printer));
        QString error;
        const QString rule(79, u'=');
        QVERIFY2(PrintTextLines(printer, {QStringLiteral("Phase Angle Calibrations:\tA = \t0.4\tB = \t0.1\tC = \t0.2"), rule},
                                {10, 0}, error),
                 qPrintable(error));
        const QList<PdfWord> words = PdfWords(pdf);
        double ruleStart = -1, ruleEnd = -1, lastEnd = -1, bStart = -1;
        // Words are split at spaces, so "B" comes out as a word of its own. If a text occurs more
        // than once, the last match wins.
        for (const PdfWord &w : words) {
            if (w.text == rule) {
                ruleStart = w.xMin;
                ruleEnd = w.xMax;
            } else if (w.text == QLatin1String("0.2")) {
                lastEnd = w.xMax;
            } else if (w.text == QLatin1String("B")) {
                bStart = w.xMin;
            }
        }
        QVERIFY(ruleEnd > ruleStart && lastEnd > 0 && bStart > 0);
        // The rule is 79 '=' characters, so one column is its width divided by 79.
        const double column = (ruleEnd - ruleStart) / 79;
        // Traced with eight-column stops: "Phase Angle Calibrations:" ends at 25, tabs to 32, "A =
        // " to 36, tabs to 40, "0.4" to 43, tabs to 48, "B = " to 52, tabs to 56, "0.1" to 59,
        // tabs to 64, "C = " to 68, tabs to 72, and "0.2" ends at 75. The tolerance is half a
        // column.
        QVERIFY2(qAbs(lastEnd - ruleStart - 75 * column) < column / 2, qPrintable(QString::number((lastEnd - ruleStart) / column)));
        // By the same trace, "B" starts at column 48.
        QVERIFY2(qAbs(bStart - ruleStart - 48 * column) < column / 2, qPrintable(QString::number((bStart - ruleStart) / column)));
        // Every page of the listing also has to keep 10 mm clear on the right.
        for (const PdfInk &ink : PdfPageInk(pdf))
            QVERIFY(ink.right >= kLeastMarginMm);
    }
};

QTEST_MAIN(TestPrintoutMargins)
#include "tst_printout_margins.moc"
