// Harmonic synthesis window used as the engineer uses it: the grids and the fundamental's floor,
// the preview and its two views, Auto preview, Clear, the register list, table files through
// the dialogs, lastsave.$$$ kept by Close, and opening against the emulated source.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "link/Globals.h"
#include "link/Waits.h"
#include "link/Waveforms.h"
#include "platform/FileDialogs.h"
#include "platform/GraphControl.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "station/Globals.h"
#include "support/DialogTest.h"
#include "support/FileBytes.h"
#include "support/GridTest.h"
#include "support/HelpPage.h"
#include "support/ListChoice.h"
#include "support/ProgramWindows.h"
#include "support/SourceDialogFixture.h"
#include "waveform/ArbWaveform.h"
#include "waveform/HarmonicTableFile.h"
#include "waveform/HarmonicsGenerationWindow.h"
#include "waveform/WaveFile.h"

namespace {

// 150 V RMS times √2 gives this peak of about 212.132 V; the sine checks expect it as PeakVolts
// while init() leaves VoltageRange at 0 and LowRangeVolts at 150.
constexpr float kPeak = 212.13203f;   // the low range of 150 V
const QString kZoomHint = QStringLiteral("Use left mouse button to zoom graph...");
const QString kUnzoomHint = QStringLiteral("Use 'Z' key or left double click to unzoom...");

using Wave = std::array<float, kSynthPoints>;

// Reference synthesis through the same SynthesizeHarmonics routine, so tests compare SynthWave
// against whatever table the cells hold rather than against fixed samples; the peak defaults to
// kPeak to match the range init() sets.
Wave Synthesised(const HarmonicCells &cells, float peak = kPeak)
{
    Wave w{};
    SynthesizeHarmonics(cells, peak, w);
    return w;
}

// The RMS value the V-t title shows.
double TitleRms(const QString &title)
{
    // Strips the fixed prefix and unit, then parses the rest with the default QLocale, so a comma
    // decimal still parses while CommaLocale is in force.
    QString number = title;
    number.remove(QStringLiteral("Vrms = ")).remove(QStringLiteral(" V"));
    return QLocale().toDouble(number);
}

// True only when every cell of both grids is empty except the first odd amplitude, the
// fundamental, which must equal the given text exactly; an empty string therefore demands a fully
// empty table.
bool AllEmptyBut(const HarmonicCells &cells, const QString &fundamental)
{
    for (int r = 0; r < kHarmonicRows; ++r) {
        const HarmonicRow &odd = cells.odd[size_t(r)];
        const HarmonicRow &even = cells.even[size_t(r)];
        // Row 0 of the odd grid is the fundamental, the one cell allowed to hold text.
        if ((r == 0 ? odd.amplitude != fundamental : !odd.amplitude.isEmpty()) || !odd.phase.isEmpty()
            || !even.amplitude.isEmpty() || !even.phase.isEmpty())
            return false;
    }
    return true;
}

// A comma-decimal locale for the life of the object.
struct CommaLocale {
    // Default-constructed before the constructor body runs, so it captures the default locale in
    // force before German is set, and the destructor puts that back.
    QLocale saved;
    CommaLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~CommaLocale() { QLocale::setDefault(saved); }
};

} // namespace

// Drives one HarmonicsGenerationWindow per test through its named child controls, with message
// boxes and file dialogs answered from queued seam answers and an emulated source for the link
// tests.
class TestFrmHarmgen : public QObject {
    Q_OBJECT
    QPointer<HarmonicsGenerationWindow> w;
    // Scratch folder made current for the whole run; table files and lastsave.$$$ of every test
    // are written here and removed with the object.
    QTemporaryDir dir;
    QString savedFolder;
    // Emulated source; link tests Start it and cleanup Stops it after every test.
    SourceDialogFixture f;

    // Fixed 1200 by 800 size, and the wait for activation lets key clicks such as Escape and focus
    // changes reach the window.
    void Open()
    {
        w = new HarmonicsGenerationWindow;
        w->resize(1200, 800);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // Buttons are found by object name, so renaming a control in the window breaks these tests.
    void Click(const char *name) { QTest::mouseClick(Child<QAbstractButton>(w, name), Qt::LeftButton); }
    // w is a QPointer, which turns null once the window object is destroyed, so the wait passes
    // only when the button really closed and deleted the window.
    void CloseWith(const char *button)
    {
        Click(button);
        QTRY_VERIFY(!w);
    }
    // The preview frame title carries the waveform name, for example "Preview Waveform: FLAT"
    // after loading flat.hwv.
    QString Caption() { return Child<QGroupBox>(w, "fraPreview")->title(); }
    // init removes this file, so each test starts without a kept table unless it writes one
    // itself.
    QString LastSave() const { return LastSaveFilePath(); }

private slots:
    void initTestCase()
    {
        // Saved so cleanupTestCase can return to the folder the run started in.
        savedFolder = QDir::currentPath();
        // Nothing of the tests lands in the working folder.
        QVERIFY(QDir::setCurrent(dir.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(savedFolder); }
    void init()
    {
        // Every global the window reads is reset, then set to a simulated interface with a 150/300
        // V source on the low range, which gives the peak kPeak.
        ResetShellGlobals();
        ResetLinkGlobals();
        MsgBoxSeam::reset();
        FileDialogSeam::reset();
        gInterfaceType = IF_SIMULATION;
        gSourceLimits.LowRangeVolts = 150;
        gSourceLimits.HighRangeVolts = 300;
        gSteadyState.VoltageRange = 0;
        // Lowered for each test and restored to 1 in cleanup, so the scale never leaks out of this
        // class.
        gWaitTimeScale = 0.01;
        QFile::remove(LastSave());
    }
    void cleanup()
    {
        // Windows left open are deleted, then pending deferred deletions are delivered so no
        // window survives into the next test before the emulated source stops.
        DeleteProgramWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.Stop();
        gWaitTimeScale = 1;
    }

    // ---- Opening ----

    void firstOpeningShowsOneSinePeriod()
    {
        Open();
        // Text takes column then row: column 0 holds harmonic numbers and row 0 the headings, so
        // (1,1) is the fundamental's amplitude.
        QCOMPARE(w->grdOdd->Text(1, 1), QStringLiteral("100.00"));
        QVERIFY(AllEmptyBut(w->Cells(), QStringLiteral("100.00")));
        QCOMPARE(w->grdOdd->Text(0, 1), QStringLiteral("Fund"));
        // 25 rows per grid: odd harmonics 1, 3, … 49 and even ones 2, 4, … 50.
        QCOMPARE(w->grdOdd->Text(0, 25), QStringLiteral("49"));
        QCOMPARE(w->grdEven->Text(0, 1), QStringLiteral("2"));
        QCOMPARE(w->grdEven->Text(0, 25), QStringLiteral("50"));
        QCOMPARE(w->grdOdd->Text(1, 0), QStringLiteral("Ampl (%)"));
        QCOMPARE(w->grdEven->Text(2, 0), QStringLiteral("Phase"));
        // PeakVolts is 150 V × √2; with no lastsave file the name is empty and the caption shows
        // no name.
        QVERIFY(std::fabs(w->PeakVolts - kPeak) < 0.001f);
        QCOMPARE(w->WaveName, QString());
        QCOMPARE(Caption(), QStringLiteral("Preview Waveform: "));

        // V-t: samples 0 to 1022 in volts, one sine period, an RMS of 150 V.
        const QVector<double> series = w->Pego1->SeriesValues(0);
        // 1024 points span one period at 360/1024 degrees each: sample 256 is 90° and 768 is 270°,
        // hitting ±PeakVolts, and sample 128 at 45° gives 212.132 × sin 45° ≈ 150 V.
        QCOMPARE(series.size(), 1023);
        QCOMPARE(series[256], double(w->PeakVolts));
        QCOMPARE(series[768], -double(w->PeakVolts));
        QVERIFY(std::fabs(series[128] - 150.0) < 0.001);
        QVERIFY2(std::fabs(TitleRms(w->Pego1->MainTitle()) - 150.0) < 0.001, qPrintable(w->Pego1->MainTitle()));
        // The title must match RmsTitle over the same samples, so any change to how the window
        // computes or formats it shows here.
        QCOMPARE(w->Pego1->MainTitle(), RmsTitle(1.0f, kSynthPoints - 1, w->SynthWave));
        QCOMPARE(w->Pego1->SeriesPaletteColour(0), 10);
        QCOMPARE(w->Pego1->XTextLabels().constFirst().second, QStringLiteral("0°"));
        // The last label sits at x = 1024, one step past the last plotted sample, so the axis
        // spans the full 360°.
        QCOMPARE(w->Pego1->XTextLabels().constLast(), (QPair<double, QString>(1024, QStringLiteral("360°"))));
        const QCPRange y = w->Pego1->YRange(GraphControl::LeftAxis);
        // The axis runs 10 % beyond the peak each way: 212.132 × 1.1 ≈ 233.345 V.
        QVERIFY(std::fabs(y.upper - 233.345) < 0.01 && std::fabs(y.lower + 233.345) < 0.01);
        QCOMPARE(w->Pego1->Grid(), int(GraphControl::GridNone));

        // Auto preview starts ticked, and while it is, the Preview button stays disabled.
        QVERIFY(Child<QCheckBox>(w, "chkAutoPreview")->isChecked());
        QVERIFY(!Child<QPushButton>(w, "cmdPreview")->isEnabled());
        QVERIFY(Child<QPushButton>(w, "cmdTransfer")->isEnabled());
        QCOMPARE(w->StatusText(), QStringLiteral("Processing of table data completed"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        // Opening alone writes no lastsave file; only Close does.
        QVERIFY(!QFile::exists(LastSave()));
    }

    // At the window's own size both columns of each grid, amplitude and phase, are in view.
    void gridsShowBothColumnsAtTheDefaultSize()
    {
        // Unlike Open there is no resize: the grids are measured at the size the window gives
        // itself.
        w = new HarmonicsGenerationWindow;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        for (SpreadGrid *grid : {w->grdOdd, w->grdEven}) {
            QCOMPARE(grid->Text(2, 0), QStringLiteral("Phase"));
            // Right edge of column 1 in viewport pixels; it must fit inside the viewport, so no
            // horizontal scrolling is needed.
            const int right = grid->columnViewportPosition(1) + grid->columnWidth(1);
            QVERIFY2(right <= grid->viewport()->width(),
                     qPrintable(QStringLiteral("%1: columns end at %2, view is %3 wide")
                                    .arg(grid->objectName()).arg(right).arg(grid->viewport()->width())));
            // Wide enough for the widest phase text, -360.00.
            QVERIFY(grid->columnWidth(1) >= grid->fontMetrics().horizontalAdvance(QStringLiteral("-360.00")));
        }
    }
    void peakVoltsComeFromTheRangeAtOpening()
    {
        Open();
        // Changed while the window is open: the peak is taken only at opening, so the preview
        // after the edit still has its largest sample at kPeak, the synthesis scaling the wave to
        // PeakVolts.
        gSteadyState.VoltageRange = 1;
        TypeIntoCell(*w->grdEven, 1, 1, QStringLiteral("20"));
        QVERIFY(std::fabs(*std::max_element(w->SynthWave.begin(), w->SynthWave.end()) - kPeak) < 0.001f);
        CloseWith("cmdCancel");
        Open();
        // Reopened on range 1, the peak is the 300 V high range times √2, about 424.264 V, and
        // sample 256 of the sine reaches it.
        QVERIFY(std::fabs(w->PeakVolts - 424.26407f) < 0.001f);
        QVERIFY(std::fabs(w->Pego1->SeriesValues(0)[256] - 424.26407) < 0.001);
    }

    void restrictedOpeningWithALinkStartsEmpty()
    {
        // A LAN link to the emulated source with restriction set: opening sends just the limit-off
        // command and leaves table, wave and RMS title at zero.
        QVERIFY(f.Start({}, IF_LAN));
        gArbRestriction = 1;
        gSourceLimits.LowRangeVolts = 150;
        Open();
        QCOMPARE(f.Traffic(), QStringList{"trac:lim off"});
        // Querying the source back confirms the command took effect there, not only that it was
        // sent.
        QCOMPARE(f.Ask("trac:lim?"), QStringLiteral("0"));
        QVERIFY(AllEmptyBut(w->Cells(), QString()));
        QVERIFY(std::all_of(w->SynthWave.begin(), w->SynthWave.end(), [](float v) { return v == 0; }));
        QCOMPARE(w->Pego1->MainTitle(), QStringLiteral("Vrms = 0 V"));
        QVERIFY(f.ErrorQueueEmpty());
    }

    void commaLocaleShowsAndKeepsCommas()
    {
        // Both the locale and gDecimalChar are switched; cells then show and keep two-decimal text
        // with commas.
        const CommaLocale comma;
        gDecimalChar = ',';
        Open();
        QCOMPARE(w->grdOdd->Text(1, 1), QStringLiteral("100,00"));
        TypeIntoCell(*w->grdEven, 1, 1, QStringLiteral("12,5"));
        QCOMPARE(w->grdEven->Text(1, 1), QStringLiteral("12,50"));
        // Synthesised parses the same comma text, and the next check shows the 12,5 % second
        // harmonic really entered the wave rather than being read as nothing.
        const Wave expected = Synthesised(w->Cells());
        QCOMPARE(w->SynthWave, expected);
        QVERIFY(w->SynthWave != Synthesised(Cells({{1, "100", ""}})));
        const QString path = dir.filePath(QStringLiteral("komma.hwv"));
        FileDialogSeam::answers().enqueue(path);
        Click("cmdSaveAs");
        const QByteArray bytes = FileBytes(path);
        // The table file keeps commas inside the quoted fields: fundamental, its empty phase, the
        // second harmonic, its empty phase.
        QVERIFY(bytes.startsWith("\"100,00\",\"\",\"12,50\",\"\"\r\n"));
    }

    // ---- Fundamental floor ----

    void typedFundamental_data()
    {
        // Each row types a fundamental after a 2nd harmonic is set: unrestricted, 20 or empty is
        // raised to 50.00 while 60 is only formatted; restricted, the typed text stays, empty
        // included.
        QTest::addColumn<int>("restriction");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("20 raised") << 0 << "20" << "50.00";
        QTest::newRow("emptied raised") << 0 << "" << "50.00";
        QTest::newRow("60 kept") << 0 << "60" << "60.00";
        QTest::newRow("20 restricted") << 1 << "20" << "20.00";
        QTest::newRow("emptied restricted") << 1 << "" << "";
    }
    void typedFundamental()
    {
        QFETCH(int, restriction);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        gArbRestriction = restriction;
        Open();
        // SetText writes without the editing path, so neither floor nor preview runs for these two
        // cells.
        w->grdOdd->SetText(1, 1, QStringLiteral("100.00"));
        w->grdEven->SetText(1, 1, QStringLiteral("50.00"));   // a 2nd harmonic makes the fundamental's weight visible
        // TypeIntoCell goes through the editing path, which formats, applies the floor and
        // previews.
        TypeIntoCell(*w->grdOdd, 1, 1, typed);
        QCOMPARE(w->grdOdd->Text(1, 1), shown);
        // The automatic preview ran after the floor: it shows the table as it stands now.
        QCOMPARE(w->SynthWave, Synthesised(w->Cells()));
    }

    void leavingTheOddGridRaisesTheFundamental_data()
    {
        // Focus leaving the odd grid applies the floor to a fundamental of 20 set without editing;
        // restricted, the raw "20" stays unformatted.
        QTest::addColumn<int>("restriction");
        QTest::addColumn<QString>("shown");
        QTest::newRow("unrestricted") << 0 << "50.00";
        QTest::newRow("restricted") << 1 << "20";
    }
    void leavingTheOddGridRaisesTheFundamental()
    {
        QFETCH(int, restriction);
        QFETCH(QString, shown);
        gArbRestriction = restriction;
        Open();
        // Kept to show that the floor applied on leaving the grid does not preview.
        const Wave before = w->SynthWave;
        w->grdOdd->SetText(1, 1, QStringLiteral("20"));
        w->grdOdd->setFocus();
        QTRY_VERIFY(w->grdOdd->hasFocus());
        // Moving focus to another control is what makes the grid lose focus and apply the floor;
        // QTRY waits for the focus events.
        Child<QComboBox>(w, "cmbWaveform")->setFocus();
        QTRY_COMPARE(w->grdOdd->Text(1, 1), shown);
        QCOMPARE(w->SynthWave, before);   // no preview
    }

    // ---- Views, Auto preview, Clear ----

    void harmonicViewShowsTheCellsAsTheyAre()
    {
        Open();
        // optView_1 is the Harm. view: two series of 25 amplitudes each, taken straight from the
        // cells, on a 0 to 100 axis with a blank title and white background.
        ClickControl(w, "optView_1");
        QCOMPARE(w->Pego1->SeriesCount(), 2);
        // Only the fundamental's 100 is non-zero; empty cells plot as 0.
        QVector<double> odd(25, 0.0);
        odd[0] = 100;
        QCOMPARE(w->Pego1->SeriesValues(0), odd);
        QCOMPARE(w->Pego1->SeriesValues(1), QVector<double>(25, 0.0));
        QCOMPARE(w->Pego1->SeriesPaletteColour(0), 9);
        QCOMPARE(w->Pego1->SeriesPaletteColour(1), 12);
        QCOMPARE(w->Pego1->SeriesName(0), QStringLiteral("Odd Harmonics"));
        QCOMPARE(w->Pego1->SeriesName(1), QStringLiteral("Even Harmonics"));
        QCOMPARE(w->Pego1->XTextLabels().constFirst().second, QStringLiteral("Fund"));
        QCOMPARE(w->Pego1->XTextLabels()[1].second, QStringLiteral("3"));
        QCOMPARE(w->Pego1->XTextLabels().constLast().second, QStringLiteral("49"));
        QCOMPARE(w->Pego1->YRange(GraphControl::LeftAxis), QCPRange(0, 100));
        QCOMPARE(w->Pego1->MainTitle(), QStringLiteral(" "));
        QCOMPARE(w->Pego1->BackgroundColour(), QColor(Qt::white));

        // Auto preview off: an edit shows in Harm. at once, V-t keeps the last preview.
        ClickControl(w, "optView_0");
        const QVector<double> lastPreview = w->Pego1->SeriesValues(0);
        const Wave lastWave = w->SynthWave;
        // Unticking Auto preview enables Preview; an edit then changes the Harm. view at once but
        // leaves SynthWave and the V-t series at the last preview.
        ClickControl(w, "chkAutoPreview");
        QVERIFY(Child<QPushButton>(w, "cmdPreview")->isEnabled());
        TypeIntoCell(*w->grdEven, 1, 1, QStringLiteral("30"));
        QCOMPARE(w->SynthWave, lastWave);
        ClickControl(w, "optView_1");
        QCOMPARE(w->Pego1->SeriesValues(1)[0], 30.0);
        ClickControl(w, "optView_0");
        QCOMPARE(w->Pego1->SeriesValues(0), lastPreview);
        // Preview brings the edit in.
        Click("cmdPreview");
        QCOMPARE(w->SynthWave, Synthesised(w->Cells()));
        QVERIFY(w->SynthWave != lastWave);
        // Preview stays enabled after a manual preview while Auto preview is off.
        QVERIFY(Child<QPushButton>(w, "cmdPreview")->isEnabled());
        // Ticking Auto preview again previews at once.
        TypeIntoCell(*w->grdEven, 2, 1, QStringLiteral("45"));
        // The 45° phase typed while unticked enters SynthWave here, and Preview is disabled again.
        ClickControl(w, "chkAutoPreview");
        QVERIFY(!Child<QPushButton>(w, "cmdPreview")->isEnabled());
        QCOMPARE(w->SynthWave, Synthesised(w->Cells()));
    }

    void gridLinesLeaveDataAndTitle()
    {
        Open();
        const QVector<double> data = w->Pego1->SeriesValues(0);
        const QString title = w->Pego1->MainTitle();
        // The grid option only adds grid lines: data and title stay, the setting carries over to
        // the Harm. view, and unticking removes them again.
        ClickControl(w, "chkGrid");
        QCOMPARE(w->Pego1->Grid(), int(GraphControl::GridBoth));
        QCOMPARE(w->Pego1->SeriesValues(0), data);
        QCOMPARE(w->Pego1->MainTitle(), title);
        ClickControl(w, "optView_1");
        QCOMPARE(w->Pego1->Grid(), int(GraphControl::GridBoth));
        ClickControl(w, "chkGrid");
        QCOMPARE(w->Pego1->Grid(), int(GraphControl::GridNone));
    }

    void zoomHints()
    {
        Open();
        // Converts data coordinates, sample along x and volts along y, to widget pixels, so the
        // drag covers the same part of the sine whatever the window size.
        auto pixel = [this](double x, double volts) {
            return QPoint(int(std::lround(w->Pego1->xAxis->coordToPixel(x))),
                          int(std::lround(w->Pego1->yAxis->coordToPixel(volts))));
        };
        // Dragging from sample 100 at 100 V to sample 400 at −100 V zooms; the status line then
        // tells how to unzoom, and Z restores the full view and the zoom hint.
        QTest::mousePress(w->Pego1, Qt::LeftButton, {}, pixel(100, 100));
        QTest::mouseMove(w->Pego1, pixel(400, -100));
        QTest::mouseRelease(w->Pego1, Qt::LeftButton, {}, pixel(400, -100));
        QVERIFY(w->Pego1->IsZoomed());
        QCOMPARE(w->StatusText(), kUnzoomHint);
        QTest::keyClick(w->Pego1, Qt::Key_Z);
        QVERIFY(!w->Pego1->IsZoomed());
        QCOMPARE(w->StatusText(), kZoomHint);
    }

    void clearAsksFirst_data()
    {
        // Each row gives the answer to the Clear question and the restriction; the restriction is
        // set after Open, so the opening table is the same in every row.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("restriction");
        QTest::newRow("Yes") << int(vbYes) << 0;
        QTest::newRow("Yes, restricted") << int(vbYes) << 1;
        QTest::newRow("No") << int(vbNo) << 0;
    }
    void clearAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(int, restriction);
        Open();
        gArbRestriction = restriction;
        // Column 1 row 3 of the even grid is the 6th harmonic's amplitude, even[2] in Cells;
        // column 2 row 4 of the odd grid is the 7th harmonic's phase.
        TypeIntoCell(*w->grdEven, 1, 3, QStringLiteral("20"));
        TypeIntoCell(*w->grdOdd, 2, 4, QStringLiteral("-45"));
        w->WaveName = QStringLiteral("SQ");
        const HarmonicCells before = w->Cells();
        MsgBoxSeam::answers().enqueue(answer);
        Click("cmdClear");
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 QStringLiteral("This operation will erase all harmonic table \r\nentries. Are you sure you want to continue?"));
        // Default button 2 makes No the default, so Enter does not erase the table.
        QCOMPARE(MsgBoxSeam::shown().constFirst().style, vbYesNo | vbQuestion | vbDefaultButton2);
        if (answer == vbNo) {
            QCOMPARE(w->grdEven->Text(1, 3), before.even[2].amplitude);
            QCOMPARE(w->WaveName, QStringLiteral("SQ"));
            return;
        }
        // Yes empties every cell and WaveName; unrestricted, the fundamental comes back as 100.00,
        // restricted it stays empty, and the preview follows the cleared table with no name in the
        // caption.
        QVERIFY(AllEmptyBut(w->Cells(), restriction ? QString() : QStringLiteral("100.00")));
        QCOMPARE(w->WaveName, QString());
        QCOMPARE(w->SynthWave, Synthesised(w->Cells()));
        QCOMPARE(Caption(), QStringLiteral("Preview Waveform: "));
    }

    // ---- Register list ----

    void registerListNamesTheWaveform()
    {
        // Register count 5 with names only at 3 and 5; the lastsave table written next makes
        // opening load it and name the first preview LASTSAVE.
        gWaveformCount = 5;
        gWaveformNames[3] = QStringLiteral("SQ");
        gWaveformNames[5] = QStringLiteral("TRI");
        QVERIFY(WriteFileBytes(LastSave(), HarmonicTableText(Cells({{1, "100.00", ""}})).toLatin1()));
        Open();
        auto *list = Child<QComboBox>(w, "cmbWaveform");
        // Three entries, the second shown as >EMPTY<; choosing it clears WaveName and choosing the
        // third gives TRI.
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->itemText(1), QStringLiteral(">EMPTY<"));
        QCOMPARE(w->WaveName, QStringLiteral("SQ"));
        // The frame still shows the name of the preview made before the list was filled.
        QCOMPARE(Caption(), QStringLiteral("Preview Waveform: LASTSAVE"));
        ChooseListEntry(list, 1);
        QCOMPARE(w->WaveName, QString());
        ChooseListEntry(list, 2);
        QCOMPARE(w->WaveName, QStringLiteral("TRI"));
    }

    // ---- Table files ----

    void saveAsAndLoadBack()
    {
        Open();
        // Column 2 is phase: 15° on the fundamental and −90° on the 2nd harmonic; row 25 touches
        // the 49th amplitude and the 50th phase.
        TypeIntoCell(*w->grdOdd, 2, 1, QStringLiteral("15"));
        TypeIntoCell(*w->grdEven, 1, 1, QStringLiteral("33.333"));
        TypeIntoCell(*w->grdEven, 2, 1, QStringLiteral("-90"));
        TypeIntoCell(*w->grdOdd, 1, 25, QStringLiteral("4"));
        TypeIntoCell(*w->grdEven, 2, 25, QStringLiteral("360"));
        const HarmonicCells saved = w->Cells();
        const Wave savedWave = w->SynthWave;
        // Amplitudes are rounded to two decimals when typed, so 33.333 is kept as 33.33.
        QCOMPARE(saved.even[0].amplitude, QStringLiteral("33.33"));

        // A bare name gets .hwv for the table and .abw for the waveform, and WaveName becomes the
        // base name in capitals.
        FileDialogSeam::answers().enqueue(dir.filePath(QStringLiteral("flat")));
        Click("cmdSaveAs");
        const FileDialogSeam::Shown save = FileDialogSeam::shown().constFirst();
        QCOMPARE(save.kind, FileDialogSeam::Save);
        QCOMPARE(save.title, QStringLiteral("Save Harmonic Table As ..."));
        QCOMPARE(save.fileName, QStringLiteral(".hwv"));
        QCOMPARE(save.filter, QStringLiteral("Harmonic Table (*.hwv)|*.HWV|All Files (*.*)|*.*"));
        QCOMPARE(save.filterIndex, 1);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QCOMPARE(w->WaveName, QStringLiteral("FLAT"));

        // The table: 25 lines of four quoted fields.
        const QStringList lines = QString::fromLatin1(FileBytes(dir.filePath("flat.hwv"))).split("\r\n");
        // 25 table lines each ending in CR LF, so splitting leaves an empty 26th part after the
        // last break.
        QCOMPARE(lines.size(), 26);
        QCOMPARE(lines[0], QStringLiteral("\"100.00\",\"15.00\",\"33.33\",\"-90.00\""));
        QCOMPARE(lines[24], QStringLiteral("\"4.00\",\"\",\"\",\"360.00\""));
        // Eight quotes per line means four quoted fields, empty ones included.
        for (const QString &line : lines.mid(0, 25))
            QCOMPARE(line.count(QLatin1Char('"')), 8);
        // The waveform: 1024 normalised points.
        std::array<float, 4096> points{};
        QString error;
        // The buffer takes up to 4096 points; only the first 1024 are checked, each the preview
        // sample divided by PeakVolts, so the largest is exactly 1.
        QVERIFY2(ReadWaveFile(dir.filePath("flat.abw"), points, error), qPrintable(error));
        for (int k = 0; k < kSynthPoints; ++k)
            QCOMPARE(points[size_t(k)], savedWave[size_t(k)] / w->PeakVolts);
        QCOMPARE(*std::max_element(points.begin(), points.begin() + kSynthPoints), 1.0f);

        // Clearing first proves the cells read back come from the file, not from what was left in
        // the grids.
        MsgBoxSeam::answers().enqueue(vbYes);
        Click("cmdClear");
        QVERIFY(AllEmptyBut(w->Cells(), QStringLiteral("100.00")));

        // Reset empties the recorded dialogs so constFirst below is the Open dialog.
        FileDialogSeam::reset();
        FileDialogSeam::answers().enqueue(dir.filePath(QStringLiteral("flat")));
        Click("cmdLoad");
        const FileDialogSeam::Shown open = FileDialogSeam::shown().constFirst();
        QCOMPARE(open.kind, FileDialogSeam::Open);
        QCOMPARE(open.title, QStringLiteral("Open Harmonic Table File..."));
        QCOMPARE(open.fileName, QStringLiteral("*.hwv"));
        // Every cell comes back as saved, text for text, and the preview matches the saved wave.
        const HarmonicCells back = w->Cells();
        for (int r = 0; r < kHarmonicRows; ++r) {
            QCOMPARE(back.odd[size_t(r)].amplitude, saved.odd[size_t(r)].amplitude);
            QCOMPARE(back.odd[size_t(r)].phase, saved.odd[size_t(r)].phase);
            QCOMPARE(back.even[size_t(r)].amplitude, saved.even[size_t(r)].amplitude);
            QCOMPARE(back.even[size_t(r)].phase, saved.even[size_t(r)].phase);
        }
        QCOMPARE(w->WaveName, QStringLiteral("FLAT"));
        QCOMPARE(w->SynthWave, savedWave);
        QCOMPARE(Caption(), QStringLiteral("Preview Waveform: FLAT"));
        // Save As proposes the table's name next time.
        FileDialogSeam::reset();
        // No answer is queued, so only the proposed file name is checked and nothing is written.
        Click("cmdSaveAs");
        QCOMPARE(FileDialogSeam::shown().constFirst().fileName, QStringLiteral("FLAT.hwv"));
    }

    void loadedTableGetsTheFloor()
    {
        Open();
        const QString path = dir.filePath(QStringLiteral("low.hwv"));
        // Fundamental at 10 % with a 2nd harmonic of 50 % at 90°.
        QVERIFY(WriteFileBytes(path, HarmonicTableText(Cells({{1, "10.00", ""}, {2, "50.00", "90.00"}})).toLatin1()));
        FileDialogSeam::answers().enqueue(path);
        Click("cmdLoad");
        // A successful load applies the floor, raising 10.00 to 50.00 before the preview runs.
        QCOMPARE(w->grdOdd->Text(1, 1), QStringLiteral("50.00"));
        QCOMPARE(w->SynthWave, Synthesised(Cells({{1, "50", ""}, {2, "50", "90"}})));
        QCOMPARE(w->WaveName, QStringLiteral("LOW"));
    }

    void saveAsNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("wave");
        QTest::addColumn<QString>("name");
        // The table keeps any typed extension; the waveform replaces the last four characters with
        // .abw, so tab.txt gives tab.abw and tab.table gives tab.t.abw; a point in the folder name
        // is not taken as an extension, and the name is the file's base in capitals.
        QTest::newRow("another extension") << "tab.txt" << "tab.txt" << "tab.abw" << "TAB";
        QTest::newRow("long extension") << "tab.table" << "tab.table" << "tab.t.abw" << "TAB";
        QTest::newRow("folder with a point") << "my.tables/flat" << "my.tables/flat.hwv" << "my.tables/flat.abw" << "FLAT";
    }
    void saveAsNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, table);
        QFETCH(QString, wave);
        QFETCH(QString, name);
        // Folder needed by the third row; it must exist before the dialog answer names a file
        // inside it.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("my.tables")));
        Open();
        FileDialogSeam::answers().enqueue(dir.filePath(typed));
        Click("cmdSaveAs");
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        QCOMPARE(QString::fromLatin1(FileBytes(dir.filePath(table))), HarmonicTableText(w->Cells()));
        // Only checks that a waveform file exists at the derived path and starts with a quote.
        QVERIFY(FileBytes(dir.filePath(wave)).startsWith("\""));
        QCOMPARE(w->WaveName, name);
    }

    void tableSavedAsAbwIsKept()
    {
        // Saving the table under a .abw name leaves no separate path for the waveform: the table
        // is written, the waveform is not, and one exclamation box says so.
        Open();
        const QString path = dir.filePath(QStringLiteral("x.abw"));
        FileDialogSeam::answers().enqueue(path);
        Click("cmdSaveAs");
        QCOMPARE(QString::fromLatin1(FileBytes(path)), HarmonicTableText(w->Cells()));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().contains(QStringLiteral("waveform file was not written")));
        QCOMPARE(MsgBoxSeam::shown().constFirst().style, int(vbExclamation));
        QCOMPARE(w->WaveName, QStringLiteral("X"));
    }

    void saveAsAsksBeforeReplacing_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("tableWritten");
        QTest::addColumn<bool>("waveWritten");
        // Refusing for an existing table ends the save with neither file written; with only the
        // waveform present the table is written without asking and the answer decides the
        // waveform.
        QTest::newRow("table, No") << "keep.hwv" << QList<int>{vbNo} << false << false;
        QTest::newRow("table, Yes") << "keep.hwv" << QList<int>{vbYes} << true << true;
        QTest::newRow("waveform, No") << "keep.abw" << QList<int>{vbNo} << true << false;
        QTest::newRow("waveform, Yes") << "keep.abw" << QList<int>{vbYes} << true << true;
    }
    void saveAsAsksBeforeReplacing()
    {
        QFETCH(QString, existing);
        QFETCH(QList<int>, answers);
        QFETCH(bool, tableWritten);
        QFETCH(bool, waveWritten);
        // Files of an earlier row are removed, since the temporary folder lives for the whole run.
        QFile::remove(dir.filePath("keep.hwv"));
        QFile::remove(dir.filePath("keep.abw"));
        QVERIFY(WriteFileBytes(dir.filePath(existing), "old"));
        Open();
        FileDialogSeam::answers().enqueue(dir.filePath(QStringLiteral("keep")));
        for (int a : answers)
            MsgBoxSeam::answers().enqueue(a);
        Click("cmdSaveAs");
        // Each row queues one answer and exactly one overwrite question appears.
        QCOMPARE(MsgBoxSeam::shown().size(), answers.size());
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("File specified already exists.\r\nDo you want to overwrite this file?"));
        QCOMPARE(MsgBoxSeam::shown().constFirst().style, vbYesNo | vbQuestion | vbDefaultButton2);
        const QByteArray table = FileBytes(dir.filePath("keep.hwv"));
        const QByteArray wave = FileBytes(dir.filePath("keep.abw"));
        // A written table starts with the quoted fundamental and a written waveform with a quote;
        // the "old" bytes match neither.
        QCOMPARE(table.startsWith("\"100.00\""), tableWritten);
        QCOMPARE(wave.startsWith("\""), waveWritten);
    }

    void loadFailureKeepsTheRowsRead()
    {
        Open();
        const Wave before = w->SynthWave;
        w->WaveName = QStringLiteral("OLD");
        w->grdEven->SetText(1, 25, QStringLiteral("7.00"));
        const QString path = dir.filePath(QStringLiteral("short.hwv"));
        QByteArray bytes;
        // 24 complete rows, one short of 25, each with the fundamental at 10 and the 2nd harmonic
        // at 20.
        for (int i = 0; i < 24; ++i)
            bytes += "\"10.00\",\"\",\"20.00\",\"\"\r\n";
        QVERIFY(WriteFileBytes(path, bytes));
        FileDialogSeam::answers().enqueue(path);
        Click("cmdLoad");
        // The read stops at the missing 25th row with an information box, keeping the 24 rows read
        // and row 25's earlier 7.00.
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Input past end of file"));
        QCOMPARE(MsgBoxSeam::shown().constFirst().style, int(vbInformation));
        QCOMPARE(w->grdOdd->Text(1, 1), QStringLiteral("10.00"));   // no floor after a failed load
        QCOMPARE(w->grdEven->Text(1, 24), QStringLiteral("20.00"));
        QCOMPARE(w->grdEven->Text(1, 25), QStringLiteral("7.00"));
        // WaveName and preview stay as before the failed load.
        QCOMPARE(w->WaveName, QStringLiteral("OLD"));
        QCOMPARE(w->SynthWave, before);   // no preview

        // Cancel ends the command silently.
        MsgBoxSeam::reset();
        // With the answer queue now empty, the dialog returns nothing and no message appears.
        Click("cmdLoad");
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    // ---- lastsave.$$$ ----

    void closeKeepsTheTableAndCancelDoesNot()
    {
        Open();
        TypeIntoCell(*w->grdEven, 1, 2, QStringLiteral("25"));
        const HarmonicCells kept = w->Cells();
        // Close sets gDialogResult to 1 and writes the current cells to lastsave.$$$ in table
        // format.
        CloseWith("cmdOk");
        QCOMPARE(gDialogResult, 1);
        const QByteArray written = FileBytes(LastSave());
        QCOMPARE(QString::fromLatin1(written), HarmonicTableText(kept));

        // Reopening loads the kept table, names it LASTSAVE and previews it.
        Open();
        QCOMPARE(w->grdEven->Text(1, 2), QStringLiteral("25.00"));
        QCOMPARE(w->WaveName, QStringLiteral("LASTSAVE"));
        QCOMPARE(w->SynthWave, Synthesised(kept));
        // Clear, then Cancel: the table of the last Close stays for the next opening.
        MsgBoxSeam::answers().enqueue(vbYes);
        Click("cmdClear");
        CloseWith("cmdCancel");
        // Cancel sets gDialogResult to 0 and leaves the file byte for byte as Close wrote it.
        QCOMPARE(gDialogResult, 0);
        QCOMPARE(FileBytes(LastSave()), written);

        Open();
        QCOMPARE(w->grdEven->Text(1, 2), QStringLiteral("25.00"));
        // Escape is Cancel; an emptied table is kept by Close all the same.
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!w);
        QCOMPARE(FileBytes(LastSave()), written);
        // Restricted, Clear leaves even the fundamental empty, and Close still writes the table,
        // as 25 lines of empty fields.
        gArbRestriction = 1;
        Open();
        MsgBoxSeam::answers().enqueue(vbYes);
        Click("cmdClear");
        CloseWith("cmdOk");
        QCOMPARE(QString::fromLatin1(FileBytes(LastSave())), HarmonicTableText(HarmonicCells{}));
    }

    void unreadableLastSaveStillOpens()
    {
        // Two full rows, then a third cut short after two fields.
        QVERIFY(WriteFileBytes(LastSave(), "\"80.00\",\"\",\"10.00\",\"\"\r\n\"5.00\",\"\",\"\",\"\"\r\n\"1\",\"2\""));
        Open();
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        // The single message names the file; the two full rows are applied, the partial third is
        // not, and the window still opens and previews.
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("lastsave.$$$: Input past end of file"));
        QCOMPARE(w->grdOdd->Text(1, 1), QStringLiteral("80.00"));
        QCOMPARE(w->grdEven->Text(1, 1), QStringLiteral("10.00"));
        QCOMPARE(w->grdOdd->Text(1, 2), QStringLiteral("5.00"));
        QCOMPARE(w->grdOdd->Text(1, 3), QString());
        QCOMPARE(w->SynthWave, Synthesised(w->Cells()));
        QVERIFY(w->isVisible());
    }

    // ---- Help and closing against the source ----

    void helpTopic()
    {
        Open();
        // Help for this window opens the frmHarmgen page.
        QCOMPARE(HelpPageOpenedBy(w), QStringLiteral("frmHarmgen.html"));
    }

    void closingRereadsTheCatalogue_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Close") << "cmdOk";
        QTest::newRow("Cancel") << "cmdCancel";
    }
    void closingRereadsTheCatalogue()
    {
        QFETCH(QString, button);
        // The emulated source holds a defined waveform NEWWAVE before opening, and opening sends
        // nothing to it.
        QVERIFY(f.Start({}, IF_LAN));
        gOptions[OPT_ADV] = 1;
        gWaveformCount = 10;
        gSourceLimits.LowRangeVolts = 150;
        f.Ask("trac:def NEWWAVE");
        Open();
        QCOMPARE(f.Traffic(), QStringList());
        CloseWith(qPrintable(button));
        // Either button rereads the catalogue, and the new name lands at index 3 of
        // gWaveformNames.
        QVERIFY2(f.Traffic().contains("trac:cat?"), qPrintable(f.Traffic().join('|')));
        QCOMPARE(gWaveformNames[3], QStringLiteral("NEWWAVE"));
        QVERIFY(f.ErrorQueueEmpty());
    }

private:
    // Builds cells from harmonic, amplitude and phase triples: odd n goes to odd[(n − 1)/2] and
    // even n to even[n/2 − 1], so 1 → odd[0], 49 → odd[24], 2 → even[0], 50 → even[24]; n must lie
    // from 1 to 50, and unlisted harmonics stay empty.
    static HarmonicCells Cells(const QList<std::tuple<int, QString, QString>> &rows)
    {
        HarmonicCells cells;
        for (const auto &[n, amplitude, phase] : rows) {
            HarmonicRow &row = n % 2 ? cells.odd[size_t((n - 1) / 2)] : cells.even[size_t(n / 2 - 1)];
            row = {amplitude, phase};
        }
        return cells;
    }
};

// QTEST_MAIN builds the QApplication the widgets need and runs every private slot as a test.
QTEST_MAIN(TestFrmHarmgen)
#include "tst_frmharmgen.moc"
