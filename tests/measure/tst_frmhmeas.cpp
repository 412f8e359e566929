// Harmonic analysis window without a link: load by model and phase mode, simulated spectra in the
// grids and the three graphs, the graph settings, zooming, .hmd files through the file dialogs,
// the harmonic log and its Stop, printing the grids and the graph, and closing.
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "link/Globals.h"
#include "link/Waits.h"
#include "measure/HarmonicAnalysisWindow.h"
#include "measure/MeasLog.h"
#include "platform/Clock.h"
#include "platform/ColorPalette.h"
#include "platform/DataFolders.h"
#include "platform/FileDialogs.h"
#include "platform/Globals.h"
#include "platform/GraphControl.h"
#include "platform/GridPrint.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "station/MeasureGlobals.h"
#include "support/DialogTest.h"
#include "support/FileBytes.h"
#include "support/ListChoice.h"
#include "support/PdfText.h"
#include "support/ProgramWindows.h"
#include "support/WhenModal.h"

namespace {

// Used as is for a first-family row and plus 7 for the second family.
constexpr int kModelWithPhaseData = 4;   // a first-family model other than the smallest

// Reads the file as Latin-1 and splits on CRLF, the line ending the window writes; the empty piece
// after a final CRLF is dropped, so "a\r\nb\r\n" gives two lines and an empty file gives none.
QStringList FileLines(const QString &path)
{
    QStringList lines = QString::fromLatin1(FileBytes(path)).split("\r\n");
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// The window is held through a QPointer so that it reads null once the window deletes itself,
// which closeReportsOk and closingDuringTheLog wait for; dir is one temporary folder for the whole
// run.
class TestFrmHMeas : public QObject {
    Q_OBJECT
    QPointer<HarmonicAnalysisWindow> w;
    QTemporaryDir dir;

    // Each test opens its own window and waits until it is active, so the key and mouse events
    // sent later reach it.
    void Open()
    {
        w = new HarmonicAnalysisWindow;
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    void Click(const char *name) { QTest::mouseClick(Child<QPushButton>(w, name), Qt::LeftButton); }
    void Choose(const char *list, int index) { ChooseListEntry(Child<QComboBox>(w, list), index); }
    SpreadGrid *Grid(const char *name) { return Child<SpreadGrid>(w, name); }
    QString Caption() { return Child<QGroupBox>(w, "fraPreview")->title(); }
    QString Label(const char *name) { return Child<QLabel>(w, name)->text(); }

private slots:
    void init()
    {
        // Every global and seam is reset, and the random seed and clock are fixed, so simulated
        // spectra and the acquisition date are the same on every run.
        ResetLinkGlobals();
        ResetMeasureGlobals();
        MsgBoxSeam::reset();
        FileDialogSeam::reset();
        GridPrintSeam::reset();
        RandomSeam::seed(7);
        ClockSeam::setFixed(QDateTime(QDate(2026, 5, 19), QTime(20, 46, 27)));
        // Waits are cut to a hundredth; the log tests raise the scale when they need an interval
        // wait long enough to act in.
        gWaitTimeScale = 0.01;
        gInterfaceType = IF_SIMULATION;
        gModelIndex = kModelWithPhaseData + 7;   // second family: phase buttons A, B, C
        gDecimalChar = '.';
        // Phase p gets 100 + 10·p volts at 120·p degrees, so phase C (p = 2) has 120 at 240, the
        // fundamental simulatedCurrentOnPhaseC expects.
        gSteadyState.Frequency = 60;
        gSteadyState.ThreePhase = 1;
        gSourceLimits.PhaseCAngle = 120;
        for (int p = 0; p < 3; ++p) {
            gSteadyState.Phase[p].Voltage = 100 + 10 * p;
            gSteadyState.Phase[p].PhaseAngle = 120 * p;
        }
        gManufacturer = "Maker";
        gProgramTitle = "Tarvo";
        // The harmonic log goes into the temporary folder, logs phase A only, and uses an interval
        // of 1.
        gLogSettings[LOG_HARMONIC].FileName = dir.filePath("harm.txt");
        gLogSettings[LOG_HARMONIC].Phase = {1, 0, 0};
        gLogSettings[LOG_HARMONIC].Interval = 1;
    }
    void cleanup()
    {
        // Restores the clock, random source, locale and wait scale, all of which single tests
        // change.
        DeleteProgramWindows();
        ClockSeam::reset();
        RandomSeam::reset();
        QLocale::setDefault(QLocale::c());
        gWaitTimeScale = 1;
    }

    // ---- Load ----

    void loadByModelAndPhaseMode_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("threePhase");
        QTest::addColumn<int>("phaseCAngle");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<bool>("frame");
        QTest::addColumn<bool>("phaseB");
        QTest::addColumn<bool>("phaseData");
        const QStringList letters = {"A", "B", "C"};
        const QStringList numbers = {"1", "2", "3"};
        // Second-family models label the phase buttons A to C and first-family ones 1 to 3; a
        // phase C angle of 180 disables phase B, single phase disables the whole frame, and model
        // 0 drops the phase column and one graph kind.
        QTest::newRow("second family, three phase") << 8 << 1 << 120 << letters << true << true << true;
        QTest::newRow("first family numbers its buttons") << 3 << 1 << 120 << numbers << true << true << true;
        QTest::newRow("split phase: no phase B") << 15 << 1 << 180 << letters << true << false << true;
        QTest::newRow("single phase: phase A only") << 8 << 0 << 120 << letters << false << true << true;
        QTest::newRow("smallest model: no phase data") << 0 << 1 << 120 << numbers << true << true << false;
    }
    void loadByModelAndPhaseMode()
    {
        QFETCH(int, model);
        QFETCH(int, threePhase);
        QFETCH(int, phaseCAngle);
        QFETCH(QStringList, buttons);
        QFETCH(bool, frame);
        QFETCH(bool, phaseB);
        QFETCH(bool, phaseData);
        gModelIndex = model;
        gSteadyState.ThreePhase = threePhase;
        gSourceLimits.PhaseCAngle = float(phaseCAngle);
        Open();
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Child<QRadioButton>(w, QStringLiteral("optPhs_%1").arg(i))->text(), buttons[i]);
        QCOMPARE(Child<QGroupBox>(w, "fraPhase")->isEnabled(), frame);
        // isEnabledTo the frame tests phase B's own state even in rows where the frame itself is
        // disabled.
        QCOMPARE(Child<QRadioButton>(w, "optPhs_1")->isEnabledTo(Child<QGroupBox>(w, "fraPhase")), phaseB);
        QCOMPARE(Child<QComboBox>(w, "cmbGraph")->count(), phaseData ? 3 : 2);
        QCOMPARE(Grid("grdOdd")->ColHidden(3), !phaseData);
        QCOMPARE(Grid("grdEven")->ColHidden(3), !phaseData);
        // Before any measurement the title is voltage phase A and the frequency shows 0.00.
        QCOMPARE(w->DataTitle, "Voltage phase A");
        QCOMPARE(Caption(), "Graph : Absolute Voltage Harmonics for Phase A @ 0.00 Hz");
        QCOMPARE(Grid("grdOdd")->Text(0, 1), "Fund");
        // Column k of the odd grid is harmonic 2k − 1 and of the even grid 2k, so column 25 is 49
        // and 50; column 1 of the odd grid is the fundamental.
        QCOMPARE(Grid("grdOdd")->Text(0, 25), "49");
        QCOMPARE(Grid("grdEven")->Text(0, 25), "50");
        QCOMPARE(Grid("grdOdd")->Text(2, 0), "rel. (%)");
        QCOMPARE(Label("lblVthd"), "0.00");
        QVERIFY(Child<QPushButton>(w, "cmdLog")->isEnabled());
    }

    void noLogFileDisablesLog()
    {
        gLogSettings[LOG_HARMONIC].FileName.clear();
        Open();
        QVERIFY(!Child<QPushButton>(w, "cmdLog")->isEnabled());
    }

    // ---- Simulated acquisition, grids and graphs ----

    // Current on phase C of a first-family model: the buttons say 3, the texts say C.
    void simulatedCurrentOnPhaseC()
    {
        // A first-family model and German number formatting, whose decimal comma appears in the
        // texts checked below.
        gModelIndex = 3;
        QLocale::setDefault(QLocale(QLocale::German));
        Open();
        // Choosing current retitles the data but keeps phase A until a phase is picked and
        // measured.
        Choose("cmbParam", 1);
        QCOMPARE(w->DataTitle, "Current phase A");
        // The third button, labelled 3 on this model, selects phase C.
        ClickControl(w, "optPhs_2");
        Click("cmdMeas");
        const HarmonicTable &t = w->CurrentHarmonics;
        QCOMPARE(t.Amplitude[1], 120.0f);
        QCOMPARE(t.Phase[1], 240.0f);
        // Harmonics 0 and 50 stay zero; only 2 to 49 carry simulated distortion.
        QCOMPARE(t.Amplitude[0], 0.0f);
        QCOMPARE(t.Amplitude[50], 0.0f);
        float oddMax = 0, evenMax = 0;
        // Each amplitude is divided by 50 − n before taking the maximum, so the bound grows toward
        // low orders: odd harmonic 3 may reach 1.2 × 47 = 56.4, even harmonic 2 only 0.12 × 48 =
        // 5.76.
        for (int n = 2; n < 50; ++n) {
            QVERIFY(t.Amplitude[n] >= 0 && qAbs(t.Phase[n]) <= 2.5f);
            (n % 2 ? oddMax : evenMax) = qMax(n % 2 ? oddMax : evenMax, t.Amplitude[n] / (50 - n));
        }
        QVERIFY(oddMax <= 120 * 0.01f && evenMax <= 120 * 0.001f);
        QCOMPARE(w->VoltageHarmonics.Amplitude[1], 0.0f);   // the other table is untouched
        QCOMPARE(w->DataTitle, "Current phase C");
        // Month, day and year, then the time, all from the fixed clock.
        QCOMPARE(w->AcquisitionDate, "05-19-2026 , 20:46:27");
        QCOMPARE(Caption(), "Graph : Absolute Current Harmonics for Phase C @ 60,00 Hz");
        // Row 1 is the amplitude with three decimals, row 2 the fundamental relative to itself,
        // row 3 its phase angle.
        QCOMPARE(Grid("grdOdd")->Text(1, 1), "120,000");
        QCOMPARE(Grid("grdOdd")->Text(2, 1), "100,00");
        QCOMPARE(Grid("grdOdd")->Text(3, 1), "240,00");
        QVERIFY(Label("lblVthd").contains(','));
        // The zoom hint is the status text after a measurement.
        QCOMPARE(w->StatusText(), "Use left mouse button to zoom graph...");
        QVERIFY(Child<QPushButton>(w, "cmdOk")->isEnabled());
        QVERIFY(Child<QPushButton>(w, "cmdMeas")->isEnabled());
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        // A busy cursor set during the measurement must be gone afterwards.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void absoluteAndRelativeBars()
    {
        Open();
        Click("cmdMeas");
        const HarmonicTable &t = w->VoltageHarmonics;
        // Two series, odd then even: point 0 is the fundamental in the odd series and harmonic 2
        // in the even one, and point 24 of the odd series is harmonic 49.
        QCOMPARE(w->Pego1->SeriesCount(), 2);
        QCOMPARE(w->Pego1->SeriesName(0), "Odd Harmonics");
        QCOMPARE(w->Pego1->SeriesValues(0)[0], double(t.Amplitude[1]));
        QCOMPARE(w->Pego1->SeriesValues(1)[0], double(t.Amplitude[2]));
        QCOMPARE(w->Pego1->SeriesValues(0)[24], double(t.Amplitude[49]));
        QCOMPARE(w->Pego1->SeriesPaletteColour(1), gHarmGraphSettings.Color[1]);
        QCOMPARE(w->Pego1->XTextLabels().first().second, "Fund");
        QCOMPARE(w->Pego1->XTextLabels().last().second, "49");
        // The absolute graph scales its axis to the data.
        QVERIFY(!w->Pego1->YRangeFixed(GraphControl::LeftAxis));

        // The scale settings at index 1 are changed before switching to the relative graph, which
        // then fixes its axis at 0 to 100.
        gHarmGraphSettings.YScale[1] = 2;
        gHarmGraphSettings.YMaximum[1] = 100;
        Choose("cmbGraph", HG_RELATIVE);
        QCOMPARE(Caption(), "Graph : Relative Voltage Harmonics for Phase A @ 60.00 Hz");
        // The fundamental relative to itself is 100 %.
        QCOMPARE(w->Pego1->SeriesValues(0)[0], 100.0);
        QCOMPARE(w->Pego1->SeriesPaletteColour(0), gHarmGraphSettings.Color[2]);
        QVERIFY(w->Pego1->YRangeFixed(GraphControl::LeftAxis));
        QCOMPARE(w->Pego1->YRange(GraphControl::LeftAxis), QCPRange(0, 100));

        // Graph kind 3 changes nothing.
        const QVector<double> before = w->Pego1->SeriesValues(0);
        // GraphData is called directly because kind 3 has no entry in the selector; neither
        // caption nor bars change.
        w->GraphData(w->VoltageHarmonics, 0, 3);
        QCOMPARE(Caption(), "Graph : Relative Voltage Harmonics for Phase A @ 60.00 Hz");
        QCOMPARE(w->Pego1->SeriesValues(0), before);
    }

    // A fundamental of 0: no relative column, relative bars unscaled.
    void zeroFundamental()
    {
        Open();
        // Set straight into the table of a window never measured, so the fundamental stays 0.
        w->VoltageHarmonics.Amplitude[3] = 4;
        // Switching to current and back redraws the grids from the changed table.
        Choose("cmbParam", 1);
        Choose("cmbParam", 0);
        // Harmonic 3 is column 2 of the odd grid; its amplitude shows, but with a fundamental of 0
        // the relative row stays blank and the relative bar shows the raw 4.
        QCOMPARE(Grid("grdOdd")->Text(1, 2), "4.000");
        QCOMPARE(Grid("grdOdd")->Text(2, 2), QString());
        QCOMPARE(Grid("grdOdd")->Text(2, 1), QString());
        Choose("cmbGraph", HG_RELATIVE);
        QCOMPARE(w->Pego1->SeriesValues(0)[1], 4.0);
    }

    void timeDomain()
    {
        Open();
        // Amplitude 10 at −90 degrees: point 0 is −10 and point 90 is 0, a sine delayed by a
        // quarter period, over 360 points.
        w->VoltageHarmonics.Amplitude[1] = 10;
        w->VoltageHarmonics.Phase[1] = -90;
        Choose("cmbGraph", HG_TIME_DOMAIN);
        // 0.00 Hz because no measurement set the frequency.
        QCOMPARE(Caption(), "Graph : Voltage Time Domain Reconstruction for Phase A @ 0.00 Hz");
        const QVector<double> y = w->Pego1->SeriesValues(0);
        QCOMPARE(y.size(), 360);
        QCOMPARE(y[0], -10.0);
        QVERIFY(qAbs(y[90]) < 1e-5);
        // The time-domain trace uses palette entry 10 on a black background.
        QCOMPARE(w->Pego1->SeriesPaletteColour(0), 10);
        QCOMPARE(w->Pego1->BackgroundColour(), QColor(Qt::black));
        QCOMPARE(w->Pego1->XTextLabels().value(1).second, QString::fromUtf8("30°"));
    }

    // Zoom with the left button; Z or a double click undoes it, and the status bar says so.
    void zoomHints()
    {
        Open();
        Click("cmdMeas");
        GraphControl *g = w->Pego1;
        // The drag runs from one sixth above and left of the plot's centre to one sixth below and
        // right, so it stays inside the axis rectangle.
        const QRect area = g->axisRect()->rect();
        const QPoint from = area.center() - QPoint(area.width() / 6, area.height() / 6);
        const QPoint to = area.center() + QPoint(area.width() / 6, area.height() / 6);
        // Two rounds: the first zoom is undone with the Z key and the second with a double click,
        // and the status text follows each change.
        for (int undo = 0; undo < 2; ++undo) {
            QTest::mousePress(g, Qt::LeftButton, {}, from);
            QTest::mouseMove(g, to);
            QTest::mouseRelease(g, Qt::LeftButton, {}, to);
            QVERIFY(g->IsZoomed());
            QCOMPARE(w->StatusText(), "Use 'Z' key or left double click to unzoom...");
            if (undo == 0)
                QTest::keyClick(g, Qt::Key_Z);
            else
                QTest::mouseDClick(g, Qt::LeftButton, {}, area.center());
            QVERIFY(!g->IsZoomed());
            QCOMPARE(w->StatusText(), "Use left mouse button to zoom graph...");
        }
    }

    void setupRedrawsTheGraph()
    {
        Open();
        Click("cmdMeas");
        // The handler runs once the settings dialog is modal: it chooses palette entry 12 for the
        // first series and closes, after which the graph must be redrawn in that colour.
        WhenModal("frmSetup", [](QWidget *dialog) {
            ChooseListEntry(Child<QComboBox>(dialog, "cmbColor_0"), 12);
            dialog->close();
        });
        Click("cmdSetup");
        QCOMPARE(gDialogResult, 1);
        QCOMPARE(w->Pego1->SeriesPaletteColour(0), 12);
    }

    // ---- Files ----

    void saveAndLoad()
    {
        Open();
        ClickControl(w, "optPhs_1");
        // Measured on phase B so the saved title names B.
        Click("cmdMeas");
        const HarmonicTable saved = w->VoltageHarmonics;
        const QString thd = Label("lblVthd");

        // A name without extension gets .hmd added.
        FileDialogSeam::answers().enqueue(dir.filePath("test"));
        Click("cmdSaveAs");
        QCOMPARE(FileDialogSeam::shown().constLast().title, "Save Harmonic Data As ...");
        QCOMPARE(FileDialogSeam::shown().constLast().filter, "Harm Meas Data (*.hmd)|*.HMD|All Files (*.*)|*.*");
        const QStringList lines = FileLines(dir.filePath("test.hmd"));
        // 55 lines: date, title, frequency, the two distortion values, then one amplitude,phase
        // line for each harmonic 0 to 50 (4 + 51).
        QCOMPARE(lines.size(), 55);
        QCOMPARE(lines[1], "\"Voltage phase B\"");
        QCOMPARE(lines[2], "60");
        QCOMPARE(lines[3].split(',').size(), 2);

        // A name that already has an extension is kept as given.
        FileDialogSeam::answers().enqueue(dir.filePath("test.dat"));
        Click("cmdSaveAs");
        QVERIFY(QFile::exists(dir.filePath("test.dat")));
        QVERIFY(!QFile::exists(dir.filePath("test.dat.hmd")));

        // An existing file is kept on No.
        MsgBoxSeam::answers().enqueue(vbNo);
        FileDialogSeam::answers().enqueue(dir.filePath("test.hmd"));
        // The table is changed before the refused overwrite, so an unchanged file proves nothing
        // was written.
        w->VoltageHarmonics.Amplitude[1] = 1;
        Click("cmdSaveAs");
        QCOMPARE(MsgBoxSeam::lastPrompt(), "File specified already exists.\r\nDo you want to overwrite this file?");
        QCOMPARE(FileLines(dir.filePath("test.hmd")), lines);

        // Loaded back into a window that holds other values; the current's table stays.
        w->VoltageHarmonics = HarmonicTable{};
        // The current's table and the frequency are set to other values so the load can be seen to
        // replace only the voltage data.
        w->CurrentHarmonics.Amplitude[1] = 7;
        w->DataFrequency = 400;
        Choose("cmbParam", 1);
        FileDialogSeam::answers().enqueue(dir.filePath("test"));
        Click("cmdLoad");
        QCOMPARE(FileDialogSeam::shown().constLast().title, "Open Harmonic Data File...");
        QCOMPARE(w->VoltageHarmonics.Amplitude, saved.Amplitude);
        QCOMPARE(w->VoltageHarmonics.Phase, saved.Phase);
        QCOMPARE(w->CurrentHarmonics.Amplitude[1], 7.0f);
        QCOMPARE(w->DataTitle, "Voltage phase B");
        QCOMPARE(w->DataFrequency, 60.0f);
        // Loading a voltage file moves the selector back to voltage.
        QCOMPARE(Child<QComboBox>(w, "cmbParam")->currentIndex(), 0);
        // The label shows the file's value in QString::number form, not the two-decimal form of a
        // measurement.
        QCOMPARE(Label("lblVthd"), QString::number(thd.toDouble()));
        QCOMPARE(Grid("grdOdd")->Text(1, 1), QString::number(saved.Amplitude[1], 'f', 3));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);   // only the overwrite question
    }

    // A file of the current switches the selector without retitling the data; cancelling the
    // dialog does nothing.
    void loadCurrentFile()
    {
        Open();
        QFile f(dir.filePath("c.hmd"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Written by hand: date, title, 400 Hz, distortion 1.5 and 2.25, then harmonic n as n·0.5
        // and −n, so harmonic 50 is 25 and −50.
        f.write("\"01-02-2026 , 03:04:05\"\r\n\"Current phase C\"\r\n400\r\n1.5,2.25\r\n");
        for (int n = 0; n <= 50; ++n)
            f.write(QByteArray::number(n * 0.5) + "," + QByteArray::number(-n) + "\r\n");
        f.close();
        // An empty answer is a cancelled dialog; the data stays as it was.
        FileDialogSeam::answers().enqueue(QString());
        Click("cmdLoad");
        QCOMPARE(w->DataTitle, "Voltage phase A");
        FileDialogSeam::answers().enqueue(dir.filePath("c"));
        Click("cmdLoad");
        QCOMPARE(Child<QComboBox>(w, "cmbParam")->currentIndex(), 1);
        QCOMPARE(w->DataTitle, "Current phase C");
        QCOMPARE(w->AcquisitionDate, "01-02-2026 , 03:04:05");
        QCOMPARE(w->CurrentHarmonics.Amplitude[50], 25.0f);
        QCOMPARE(w->CurrentHarmonics.Phase[50], -50.0f);
        QCOMPARE(Label("lblVthd"), "1.5");
        QCOMPARE(Label("lblCthd"), "2.25");
        // The caption keeps phase A from the phase buttons, while the frequency comes from the
        // file.
        QCOMPARE(Caption(), "Graph : Absolute Current Harmonics for Phase A @ 400.00 Hz");
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        // Saved again, it is the current's table that is written.
        FileDialogSeam::answers().enqueue(dir.filePath("c2"));
        Click("cmdSaveAs");
        QCOMPARE(FileLines(dir.filePath("c2.hmd")).value(3), "1.5,2.25");
        QCOMPARE(FileLines(dir.filePath("c2.hmd")).value(54), "25,-50");
    }

    // A file holding what no harmonic data file can (binary data, a negative frequency or
    // distortion) is refused with its name and changes nothing, not even the fields before it.
    void damagedFileChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("line3");   // the frequency line
        QTest::addColumn<QByteArray>("line4");   // the two distortion values
        QTest::addColumn<QByteArray>("tail");    // appended after the harmonics
        QTest::addColumn<bool>("loaded");
        QTest::newRow("negative frequency") << QByteArray("-400") << QByteArray("1.5,2.25") << QByteArray() << false;
        QTest::newRow("frequency -60") << QByteArray("-60") << QByteArray("1.5,2.25") << QByteArray() << false;
        QTest::newRow("negative voltage distortion") << QByteArray("400") << QByteArray("-1.5,2.25") << QByteArray()
                                                     << false;
        QTest::newRow("negative current distortion") << QByteArray("400") << QByteArray("1.5,-0.01") << QByteArray()
                                                     << false;
        QTest::newRow("binary data after the harmonics")
            << QByteArray("400") << QByteArray("1.5,2.25") << QByteArray("\0\x01\x02\x03", 4) << false;
        // Zero frequency and zero distortion are valid and load without a box.
        QTest::newRow("frequency 0 and no distortion") << QByteArray("0") << QByteArray("0,0") << QByteArray() << true;
    }
    void damagedFileChangesNothing()
    {
        QFETCH(QByteArray, line3);
        QFETCH(QByteArray, line4);
        QFETCH(QByteArray, tail);
        QFETCH(bool, loaded);
        Open();
        const QString path = dir.filePath("damaged.hmd");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("\"01-02-2026 , 03:04:05\"\r\n\"Current phase C\"\r\n" + line3 + "\r\n" + line4 + "\r\n");
        for (int n = 0; n <= 50; ++n)
            f.write(QByteArray::number(n * 0.5) + "," + QByteArray::number(-n) + "\r\n");
        f.write(tail);
        f.close();
        // Everything the load could change is noted first, to show afterwards that none of it
        // moved.
        const QString title = w->DataTitle;
        const QString date = w->AcquisitionDate;
        const float frequency = w->DataFrequency;
        const QString vthd = Label("lblVthd");
        const float amplitude = w->CurrentHarmonics.Amplitude[50];
        FileDialogSeam::answers().enqueue(path);
        Click("cmdLoad");
        if (loaded) {
            QCOMPARE(MsgBoxSeam::shown().size(), 0);
            QCOMPARE(w->DataTitle, "Current phase C");
            return;
        }
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        // The refusal names the file's full path.
        QVERIFY2(MsgBoxSeam::lastPrompt().contains(path), qPrintable(MsgBoxSeam::lastPrompt()));
        QCOMPARE(w->DataTitle, title);
        QCOMPARE(w->AcquisitionDate, date);
        QCOMPARE(w->DataFrequency, frequency);
        QCOMPARE(Label("lblVthd"), vthd);
        QCOMPARE(w->CurrentHarmonics.Amplitude[50], amplitude);
    }

    // ---- Harmonic log ----

    void log_data()
    {
        QTest::addColumn<int>("stamp");
        QTest::addColumn<int>("enabled");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("phases");
        QTest::addColumn<int>("fields");
        // Fields per data line: with a date and time stamp and phase angles, date, time, phase
        // letter and 51 amplitudes and 51 angles make 105; a single day-number stamp with
        // amplitudes only makes 1 + 1 + 51 = 53; stamp and amplitudes, 54.
        QTest::newRow("date and time with phase angles") << 1 << 1 << 0 << QList<int>{1, 0, 0} << 105;
        QTest::newRow("day number, amplitudes") << 0 << 0 << 0 << QList<int>{1, 0, 0} << 53;
        QTest::newRow("phase B only") << 1 << 0 << 0 << QList<int>{0, 1, 0} << 54;
        QTest::newRow("append") << 1 << 1 << 1 << QList<int>{1, 0, 1} << 105;
    }
    void log()
    {
        QFETCH(int, stamp);
        QFETCH(int, enabled);
        QFETCH(int, mode);
        QFETCH(QList<int>, phases);
        QFETCH(int, fields);
        LogSettingsRec &s = gLogSettings[LOG_HARMONIC];
        s.Stamp = stamp;
        s.Enabled = enabled;
        s.Mode = mode;
        s.Comment = "bench 4";
        for (int p = 0; p < 3; ++p)
            s.Phase[p] = phases[p];
        const QString path = s.FileName;
        // In append mode the file already holds a line, which must still be first afterwards.
        if (mode == 1) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old line\r\n");
        }
        Open();
        auto *log = Child<QPushButton>(w, "cmdLog");
        QCOMPARE(log->text(), "Lo&g");
        // Stop is clicked in the second pass's interval wait.
        const int perPass = int(std::count(phases.begin(), phases.end(), 1));
        const int head = mode == 1 ? 1 : 2;
        bool closeEnabled = true;
        QTimer poll;
        // Polls on each turn of the event loop, acting only in the interval wait; meanwhile Close
        // must stay disabled, and once two passes are in the file, Stop is clicked.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (w->StatusText() != "Counting down Acquisition Interval...")
                return;
            closeEnabled = closeEnabled && !Child<QPushButton>(w, "cmdOk")->isEnabled();
            if (FileLines(path).size() >= head + 2 * perPass) {
                poll.stop();
                QCOMPARE(log->text(), "S&top");
                QTest::mouseClick(log, Qt::LeftButton);
                QCOMPARE(log->text(), "&Log");
            }
        });
        poll.start(0);
        // A log that never reaches its Stop must not hold the test. The bound is far beyond two
        // passes on a busy machine, so that it cannot end a log that is only slow.
        QTimer::singleShot(120000, w, [this] { w->Logging = false; });
        // The interval wait is what is left of the interval after the pass; a pass takes over a
        // second under the address sanitizer, so the interval is long and the wait shortened.
        s.Interval = 5;
        gWaitTimeScale = 0.04;
        // This click returns only after the log has stopped, with the timers above running
        // meanwhile.
        QTest::mouseClick(log, Qt::LeftButton);
        QVERIFY(!w->Logging);
        QVERIFY(closeEnabled);
        QVERIFY(Child<QPushButton>(w, "cmdOk")->isEnabled());
        QCOMPARE(w->StatusText(), "Ready...");
        QCOMPARE(Label("lblVthd"), "0.00");   // the log leaves the THD labels alone

        const QStringList lines = FileLines(path);
        QCOMPARE(lines.size(), head + 2 * perPass);
        if (mode == 1) {
            QCOMPARE(lines[0], "old line");
        } else {
            // The header holds the log's start time between # signs and the comment in quotes.
            QCOMPARE(lines[0], "#2026-05-19 20:46:27#,\"bench 4\"");
            QCOMPARE(lines[1].split('\t').size(), fields);
        }
        QStringList letters;
        // The phase letter is the third field with a date and time stamp and the second with a day
        // number; the letters must repeat the enabled phases in order for each pass, so {1, 0, 1}
        // gives A, C, A, C.
        for (int i = head; i < lines.size(); ++i) {
            const QStringList f = lines[i].split('\t');
            QCOMPARE(f.size(), fields);
            letters << f[stamp ? 2 : 1];
        }
        QStringList expected;
        for (int pass = 0; pass < 2; ++pass)
            for (int p = 0; p < 3; ++p)
                if (phases[p])
                    expected << QString(QChar('A' + p));
        QCOMPARE(letters, expected);
        QVERIFY(!MsgBoxSeam::shown().size());
    }

    // The stored settings' default name puts the harmonic log into the user's data folder, under
    // a name of its own, never into the folder the station was started from; a log begun at
    // exactly midnight has its time.
    void defaultLogGoesToTheDataFolder()
    {
        QTemporaryDir elsewhere;
        const QString started = QDir::currentPath();
        // The working folder is moved to an empty one, so a log written there would show up below.
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        LogSettingsRec &s = gLogSettings[LOG_HARMONIC];
        s.FileName = kHarmonicLogName;
        s.Mode = 0;
        s.Stamp = 1;
        s.Comment = "night";
        // Where the default name must lead; any file left there from earlier is removed first.
        const QString path = UserDataFolder() + "/HarmonicLog.txt";
        QFile::remove(path);
        ClockSeam::setFixed(QDateTime(QDate(2026, 5, 20), QTime(0, 0)));
        Open();
        auto *log = Child<QPushButton>(w, "cmdLog");
        // Stopped in the interval wait after the first pass has reached the file.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            // Three lines are the header, the heading and the first pass's line for phase A.
            if (w->StatusText() == "Counting down Acquisition Interval..." && FileLines(path).size() >= 3) {
                poll.stop();
                QTest::mouseClick(log, Qt::LeftButton);
            }
        });
        poll.start(0);
        QTimer::singleShot(120000, w, [this] { w->Logging = false; });
        s.Interval = 5;
        gWaitTimeScale = 0.04;
        QTest::mouseClick(log, Qt::LeftButton);
        // Restored before the checks, since a failing check returns at once.
        QDir::setCurrent(started);
        QVERIFY(!w->Logging);
        const QStringList lines = FileLines(path);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], "#2026-05-20 00:00:00#,\"night\"");
        // A log begun at exactly midnight still writes its time as 00:00:00.
        QVERIFY(lines[2].startsWith("05-20-2026\t00:00:00\tA\t"));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        QVERIFY(!MsgBoxSeam::shown().size());
    }

    void logFileCannotBeOpened()
    {
        // A folder that doesn't exist, so the log file can't be opened: one information box, no
        // log, and the buttons as before.
        gLogSettings[LOG_HARMONIC].FileName = dir.filePath("no/such/folder/h.txt");
        Open();
        Click("cmdLog");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().constLast().style & vbInformation, int(vbInformation));
        QVERIFY(!w->Logging);
        QCOMPARE(Child<QPushButton>(w, "cmdLog")->text(), "&Log");
        QVERIFY(Child<QPushButton>(w, "cmdOk")->isEnabled());
    }

    // At the window's own size the graph has room for its axes, with the legend under the bars
    // rather than over the high harmonics; the rms column shows its readings whole.
    void graphAndTablesShowWhole()
    {
        Open();
        Click("cmdMeas");
        GraphControl *g = w->Pego1;
        g->Redraw();
        // The axis rectangle must keep at least 90 pixels of height, and the legend sits below it
        // and inside the graph.
        QVERIFY2(g->axisRect()->rect().height() >= 90, qPrintable(QString::number(g->axisRect()->rect().height())));
        QVERIFY(g->legend->visible());
        QVERIFY(g->legend->outerRect().top() >= g->axisRect()->outerRect().bottom());
        QVERIFY(g->legend->outerRect().bottom() <= g->height());
        SpreadGrid *odd = Grid("grdOdd");
        odd->SetText(1, 1, QStringLiteral("100.000"));
        // Column 0 of the view is grid column 1, the rms reading.
        QVERIFY(odd->columnWidth(0) > odd->fontMetrics().horizontalAdvance(QStringLiteral("100.000")));
    }

    // At the window's default size, after Meas., every column of both tables lies whole inside
    // its viewport: none is pushed behind the vertical scroll bar or past the right edge, with
    // readings of three integer digits (a 300 V fundamental) and without the phase column.
    void tablesKeepEveryColumnInView_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<float>("volts");
        QTest::addColumn<int>("columns");
        QTest::newRow("phase column, 110 V") << kModelWithPhaseData + 7 << 110.0f << 3;
        QTest::newRow("phase column, 300 V") << kModelWithPhaseData + 7 << 300.0f << 3;
        QTest::newRow("first family, 300 V") << kModelWithPhaseData << 300.0f << 3;
        QTest::newRow("no phase data, 300 V") << 0 << 300.0f << 2;
    }
    void tablesKeepEveryColumnInView()
    {
        QFETCH(int, model);
        QFETCH(float, volts);
        QFETCH(int, columns);
        gModelIndex = model;
        for (PhaseSettingsRec &p : gSteadyState.Phase)
            p.Voltage = volts;
        Open();
        // A measurement must not resize the window.
        const QSize opened = w->size();
        Click("cmdMeas");
        QCOMPARE(w->size(), opened);
        // Lets the grids finish laying out before column positions are read.
        QCoreApplication::processEvents();
        for (const char *name : {"grdOdd", "grdEven"}) {
            SpreadGrid *grid = Grid(name);
            QVERIFY2(grid->Text(1, 1).toDouble() > 0, name);
            int shown = 0;
            // Grid column col is view column col − 1; hidden columns are skipped, and every shown
            // one must lie inside the viewport with no horizontal scrolling possible.
            for (int col = 1; col <= grid->MaxCols(); ++col) {
                if (grid->ColHidden(col))
                    continue;
                ++shown;
                const int left = grid->columnViewportPosition(col - 1);
                const int right = left + grid->columnWidth(col - 1);
                QVERIFY2(left >= 0 && right <= grid->viewport()->width(),
                         qPrintable(QStringLiteral("%1 column %2: %3 to %4 of %5")
                                        .arg(name)
                                        .arg(col)
                                        .arg(left)
                                        .arg(right)
                                        .arg(grid->viewport()->width())));
            }
            QCOMPARE(shown, columns);
            QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
        }
    }

    // ---- Printing ----

    // Both tables on one sheet of one job: a row holds the odd harmonic and the even one after it.
    void printTable()
    {
        Open();
        ClickControl(w, "optPhs_1");
        Click("cmdMeas");
        // The printer dialog is accepted; print output goes to the queued files in order, and the
        // table is expected in the second.
        FileDialogSeam::printerAnswers().enqueue(true);
        const QString table = dir.filePath("table.pdf");
        FileDialogSeam::printFiles() << dir.filePath("form.pdf") << table;
        Click("cmdPrint");
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QCOMPARE(w->StatusText(), "Ready...");
        QCOMPARE(GridPrintSeam::jobs().size(), 1);
        const QString thd = "THD Voltage = " + Label("lblVthd") + " % THD Current = " + Label("lblCthd") + " %";
        const GridPrintJob &job = GridPrintSeam::jobs().first();
        QCOMPARE(job.jobName, "Tarvo Harmonic Measurement Data");
        QCOMPARE(job.abortMessage, "Printing Harmonic Measurement Data - Click Cancel to quit");
        QCOMPARE(job.pages.size(), 1);
        const GridPrintPage &page = job.pages.first();
        QCOMPARE(page.header.value(0), (PrintLine{"Acquisition Date : 05-19-2026 , 20:46:27", "", "Page #1"}));
        QCOMPARE(page.header.value(1).left, "Maker");
        QCOMPARE(page.header.value(2).left, thd);
        QVERIFY(page.footer.value(1).left.startsWith("Printed on: "));
        auto *odd = Child<SpreadGrid>(w, "grdOdd");
        auto *even = Child<SpreadGrid>(w, "grdEven");
        // 26 rows: a heading row and 25 rows of harmonics.
        QCOMPARE(page.cells.size(), 26);
        // Each expected row is the odd grid's label and shown columns, then the even grid's label
        // and shown columns; row 0 uses Odd and Even as labels.
        for (int row : {0, 1, 25}) {
            QStringList expected = {row == 0 ? QStringLiteral("Odd") : odd->Text(0, row)};
            for (SpreadGrid *g : {odd, even}) {
                if (g == even)
                    expected << (row == 0 ? QStringLiteral("Even") : even->Text(0, row));
                for (int col = 1; col <= 3; ++col)
                    if (!g->ColHidden(col))
                        expected << g->Text(col, row);
            }
            QCOMPARE(page.cells[row], expected);
        }
        QCOMPARE(page.cells[25].value(0), "49");
        const QStringList pages = PdfPageTexts(table);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains("Acquisition Date : 05-19-2026 , 20:46:27"));
        QVERIFY(pages[0].contains(thd));
        QVERIFY(pages[0].contains("Fund"));
        QVERIFY(pages[0].contains("50"));
    }

    // The time-domain graph printed in black and white; the screen keeps white on black.
    void printGraphInBlackAndWhite()
    {
        Open();
        Click("cmdMeas");
        Choose("cmbGraph", HG_TIME_DOMAIN);
        // The print selector's second entry and print mode 2 together give the graph printed in
        // black and white.
        Choose("cmbPrint", 1);
        gHarmGraphSettings.PrintMode = 2;
        FileDialogSeam::printerAnswers().enqueue(true);
        const QString pdf = dir.filePath("graph.pdf");
        FileDialogSeam::printFiles().enqueue(pdf);
        Click("cmdPrint");
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QCOMPARE(w->StatusText(), "Ready...");
        const QString page = PdfPageTexts(pdf).value(0);
        QVERIFY2(page.contains("Graph : Voltage Time Domain Reconstruction for Phase A @ 60.00 Hz"), qPrintable(page));
        QVERIFY(page.contains("Maker - Acquisition Date : 05-19-2026 , 20:46:27"));
        QVERIFY(page.contains("Voltage"));
        GraphControl *g = w->Pego1;
        // After printing, the screen graph still has its black background and white lines.
        QCOMPARE(g->BackgroundColour(), QColor(Qt::black));
        QCOMPARE(g->ForegroundColour(), QColor(Qt::white));
        QCOMPARE(g->xAxis->basePen().color(), QColor(Qt::white));
        QCOMPARE(g->SeriesColour(0), PaletteColor(10));
        QCOMPARE(g->MainTitle(), " ");
        QCOMPARE(g->SubTitle(), QString());
        QCOMPARE(g->YAxisLabel(GraphControl::LeftAxis), "Amplitude");
    }

    // A table print that fails (no printer) or is cancelled in its box says so, and the second
    // grid is not printed after it.
    void failedTablePrint_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("boxes");
        // Without a printer, one box and no job; when cancelled, the job is recorded and no box
        // appears.
        QTest::newRow("no printer") << false << 1;
        QTest::newRow("cancelled while printing") << true << 0;
    }
    void failedTablePrint()
    {
        QFETCH(bool, cancel);
        QFETCH(int, boxes);
        Open();
        Click("cmdMeas");
        FileDialogSeam::printerAnswers().enqueue(true);
        FileDialogSeam::printFiles() << dir.filePath("form.pdf");
        if (cancel) {
            FileDialogSeam::printFiles() << dir.filePath("odd.pdf") << dir.filePath("even.pdf");
            // The hook clicks Cancel in the printing box as a page is printed.
            GridPrintSeam::setPageHook([](QWidget *box, int) {
                QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("cmdCancel")), Qt::LeftButton);
            });
        }
        Click("cmdPrint");
        QCOMPARE(w->StatusText(), "Print request failed...");
        QCOMPARE(MsgBoxSeam::shown().size(), boxes);
        QCOMPARE(GridPrintSeam::jobs().size(), cancel ? 1 : 0);
        QVERIFY(Child<QPushButton>(w, "cmdPrint")->isEnabled());
    }

    void cancelledPrinterDialog()
    {
        Open();
        // A cancelled printer dialog fails quietly: no box and no job.
        FileDialogSeam::printerAnswers().enqueue(false);
        Click("cmdPrint");
        QCOMPARE(w->StatusText(), "Print request failed...");
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QVERIFY(GridPrintSeam::jobs().isEmpty());
        QVERIFY(Child<QPushButton>(w, "cmdPrint")->isEnabled());
    }

    // ---- Closing ----

    // Closing the window while its log runs ends the log after the pass in progress, closes
    // its file, and the window goes once the log has returned, never under it.
    void closingDuringTheLog()
    {
        Open();
        gLogSettings[LOG_HARMONIC].Interval = 20;    // an interval wait to close into (1 s here)
        // The interval of 20 at this scale gives the one second to close into.
        gWaitTimeScale = 0.05;
        bool closedAtOnce = true;
        QTimer poll;
        // Closes the window in the interval wait and records whether it went at once.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (!w->Logging || w->StatusText() != "Counting down Acquisition Interval...")
                return;
            poll.stop();
            w->close();
            closedAtOnce = !w || !w->isVisible();
        });
        poll.start(1);
        Click("cmdLog");
        // The window must still be there while the log returns.
        QVERIFY(!closedAtOnce);
        // Once the log has returned, the window goes, either hidden or deleted.
        QTRY_VERIFY(w.isNull() || !w->isVisible());
        QCOMPARE(FileLines(dir.filePath("harm.txt")).size() > 0, true);
    }

    void closeReportsOk()
    {
        Open();
        // Close sets gDialogResult to 1 and the window deletes itself, which turns the QPointer
        // null.
        gDialogResult = 0;
        Click("cmdOk");
        QCOMPARE(gDialogResult, 1);
        QTRY_VERIFY(!w);
    }
};

QTEST_MAIN(TestFrmHMeas)
#include "tst_frmhmeas.moc"
