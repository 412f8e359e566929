// Arbitrary waveform window used as the engineer uses it: the graph and its RMS title, drawing
// with the right button, zooming with the left, the view options, the register list, .abw files
// through the dialogs, the point editor and the standard library it opens, and closing against
// the emulated source.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <cmath>

#include "link/Globals.h"
#include "link/Waveforms.h"
#include "measure/HarmonicData.h"
#include "platform/FileDialogs.h"
#include "platform/GraphControl.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "station/Settings.h"
#include "support/DialogTest.h"
#include "support/FileBytes.h"
#include "support/GridTest.h"
#include "support/HelpPage.h"
#include "support/ListChoice.h"
#include "support/ProgramWindows.h"
#include "support/SourceDialogFixture.h"
#include "support/WhenModal.h"
#include "waveform/ArbWaveform.h"
#include "waveform/ArbitraryWaveformWindow.h"
#include "waveform/WaveFile.h"

namespace {

// 150 × √2 to more digits, the peak of the 150 V range that init sets.
constexpr float kPeak = 212.13203f;   // the low range of 150 V

// A waveform with sub-volt detail in every point.
void FillRamp()
{
    for (int i = 0; i < WAVE_BUFFER_SIZE; ++i)
        gWaveBuffer[size_t(i)] = float(std::sin(i * 0.013) * 0.7 + 0.0013 * (i % 7));
}

} // namespace

// w turns null when the window is deleted. dir holds the files the tests save and load. f is
// started only by the tests that need the emulated source on the LAN.
class TestFrmArb : public QObject {
    Q_OBJECT
    QPointer<ArbitraryWaveformWindow> w;
    QTemporaryDir dir;
    SourceDialogFixture f;

    void Open()
    {
        w = new ArbitraryWaveformWindow;
        // A fixed size keeps the graph's pixel scale the same from run to run.
        w->resize(1500, 700);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTRY_VERIFY(w->Pego1->MainTitle().startsWith(QLatin1String("Vrms = ")));
    }
    void Click(QWidget *window, const char *name) { QTest::mouseClick(Child<QAbstractButton>(window, name), Qt::LeftButton); }
    QPoint Pixel(double x, double volts)
    {
        // Converts graph coordinates to widget pixels through the axes. Rounding to whole pixels
        // can move the pointer off the intended point, so the tests read back what the graph makes
        // of the pixel with GraphPosition.
        return QPoint(int(std::lround(w->Pego1->xAxis->coordToPixel(x))),
                      int(std::lround(w->Pego1->yAxis->coordToPixel(volts))));
    }
    QString Status() { return w->StatusText(); }
    // Pastes text over a box's whole text, one change as the user makes it.
    static void PasteInto(QLineEdit *box, const QString &text)
    {
        QApplication::clipboard()->setText(text);
        box->setFocus();
        // Ctrl+A selects the whole text, so the paste replaces it in one change.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }

private slots:
    void init()
    {
        ResetShellGlobals();
        ResetLinkGlobals();
        MsgBoxSeam::reset();
        FileDialogSeam::reset();
        // Simulation means no link. Range 0 with a 150 V low range gives a 212.132 V peak, and the
        // buffer starts at zero.
        gInterfaceType = IF_SIMULATION;
        gSourceLimits.LowRangeVolts = 150;
        gSourceLimits.HighRangeVolts = 300;
        gSteadyState.VoltageRange = 0;
        gWaveBuffer.fill(0);
    }
    void cleanup()
    {
        DeleteProgramWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The fixture stops only after the windows that might still use it are gone.
        f.Stop();
    }

    // ---- Graph ----

    void graphSpansTheRangeWithTheRmsTitle()
    {
        FillRamp();
        Open();
        const QCPRange y = w->Pego1->YRange(GraphControl::LeftAxis);
        // The y axis spans 1.1 × 212.132 ≈ 233.345 V on both sides of zero.
        QVERIFY(std::fabs(y.upper - 233.345) < 0.01 && std::fabs(y.lower + 233.345) < 0.01);
        QVERIFY(std::fabs(w->PeakVolts - kPeak) < 0.001f);
        QCOMPARE(w->Pego1->MainTitle(),
                 QStringLiteral("Vrms = ") + GeneralLocaleNumber(WaveformRms(w->PeakVolts, 1023, gWaveBuffer)) + " V");
        // Points 0 to 1022 are shown, point 1023 never.
        const QVector<double> series = w->Pego1->SeriesValues(0);
        QCOMPARE(series.size(), 1023);
        // Each plotted value is the buffer fraction times PeakVolts.
        QCOMPARE(series[1022], double(gWaveBuffer[1022] * w->PeakVolts));
        QCOMPARE(w->Pego1->XTextLabels().constFirst().second, QStringLiteral("0°"));
        QCOMPARE(w->Pego1->XTextLabels().constLast(), (QPair<double, QString>(1024, QStringLiteral("360°"))));
        QCOMPARE(w->Pego1->YAxisLabel(GraphControl::LeftAxis), QStringLiteral("Voltage"));
        QCOMPARE(w->Pego1->SeriesPaletteColour(0), 10);
        QCOMPARE(Child<QGroupBox>(w, "fraPreview")->title(), QStringLiteral("Preview Waveform: "));
        QCOMPARE(Status(), QStringLiteral("Left mouse button zooms, right mouse button draws..."));
    }

    void rightDragDrawsALine_data()
    {
        QTest::addColumn<double>("fromX");
        QTest::addColumn<double>("fromVolts");
        QTest::addColumn<double>("toX");
        QTest::addColumn<double>("toVolts");
        QTest::newRow("rightwards") << 100.0 << 50.0 << 103.0 << 90.0;
        QTest::newRow("leftwards") << 103.0 << 50.0 << 100.0 << 90.0;
    }
    void rightDragDrawsALine()
    {
        QFETCH(double, fromX);
        QFETCH(double, fromVolts);
        QFETCH(double, toX);
        QFETCH(double, toVolts);
        Open();
        const QString before = w->Pego1->MainTitle();
        const QPoint from = Pixel(fromX, fromVolts);
        const QPoint to = Pixel(toX, toVolts);
        // The right button arms drawing on press and disarms it on release; it never zooms.
        QTest::mousePress(w->Pego1, Qt::RightButton, {}, from);
        QVERIFY(w->Drawing);
        QTest::mouseMove(w->Pego1, to);
        QTest::mouseRelease(w->Pego1, Qt::RightButton, {}, to);
        QVERIFY(!w->Drawing);
        QVERIFY(!w->Pego1->IsZoomed());

        // What the pointer stood on, as the graph converts it.
        const QPointF a = w->Pego1->GraphPosition(from);
        const QPointF b = w->Pego1->GraphPosition(to);
        // The expected buffer is built the way the window draws: both ends are rounded to points
        // and DrawWaveLine is run on a zero buffer, which is then compared with the whole global
        // buffer.
        const int anchor = int(std::nearbyint(a.x()));
        const int x = int(std::nearbyint(b.x()));
        QCOMPARE(w->AnchorPoint, anchor);
        // Pixel rounding may shift an end by one point, but the line must span at least two
        // points.
        QVERIFY(std::abs(anchor - int(fromX)) <= 1 && std::abs(x - int(toX)) <= 1 && anchor != x);
        std::array<float, WAVE_BUFFER_SIZE> expected{};
        QVector<double> volts(1023, 0.0);
        DrawWaveLine(expected, volts, anchor, a.y(), x, b.y(), w->PeakVolts);
        QCOMPARE(gWaveBuffer, expected);
        QCOMPARE(w->Pego1->SeriesValues(0), volts);
        QVERIFY(std::fabs(gWaveBuffer[size_t(anchor)] * kPeak - a.y()) < 0.01);
        QVERIFY(w->Pego1->MainTitle() != before);
        QCOMPARE(w->Pego1->MainTitle(), RmsTitle(w->PeakVolts, 1023, gWaveBuffer));
    }

    void pressOutsideArmsWithoutMovingTheAnchor()
    {
        Open();
        // Beyond point 1023: drawing is armed, the anchor stays at point 0, 0 V.
        const QPoint outside = Pixel(1023.8, 0);
        QTest::mousePress(w->Pego1, Qt::RightButton, {}, outside);
        QVERIFY(w->Drawing);
        QCOMPARE(w->AnchorPoint, 0);
        QCOMPARE(w->AnchorVolts, 0.0);
        // A move that is refused too draws nothing; point 1023 is never drawn.
        QTest::mouseMove(w->Pego1, Pixel(1023.6, 100));
        QCOMPARE(gWaveBuffer[1023], 0.0f);
        QVERIFY(std::all_of(gWaveBuffer.begin(), gWaveBuffer.end(), [](float v) { return v == 0; }));
        // The next accepted move draws from the old anchor.
        const QPoint to = Pixel(6, 100);
        QTest::mouseMove(w->Pego1, to);
        const QPointF b = w->Pego1->GraphPosition(to);
        const int x = int(std::nearbyint(b.x()));
        QVERIFY(x > 0);
        QCOMPARE(gWaveBuffer[0], 0.0f);
        // Drawing rightwards from point 0 at 0 V, point x gets b.y() × x/(x+1); for x = 6 at 100 V
        // that is 85.71 V.
        QVERIFY(std::fabs(gWaveBuffer[size_t(x)] * kPeak - b.y() * x / (x + 1)) < 0.01);
        QTest::mouseRelease(w->Pego1, Qt::RightButton, {}, to);
        QVERIFY(!w->Drawing);
    }

    void pressOutsideAndReleaseChangesNothing()
    {
        FillRamp();
        const auto before = gWaveBuffer;
        Open();
        w->Pego1->SetTitles(QStringLiteral("stale"), QString());
        // 230 V is above the 212.13 V peak, so the press is refused. The release still rewrites
        // the title, replacing "stale" with the RMS of the unchanged buffer.
        const QPoint above = Pixel(500, 230);   // at or above the peak
        QTest::mousePress(w->Pego1, Qt::RightButton, {}, above);
        QVERIFY(w->Drawing);
        QTest::mouseRelease(w->Pego1, Qt::RightButton, {}, above);
        QVERIFY(!w->Drawing);
        QCOMPARE(gWaveBuffer, before);
        QCOMPARE(w->Pego1->MainTitle(), RmsTitle(w->PeakVolts, 1023, gWaveBuffer));
    }

    void leftDragZoomsAndZUnzooms()
    {
        Open();
        QTest::mousePress(w->Pego1, Qt::LeftButton, {}, Pixel(100, 100));
        // A left drag zooms and only zooms; the buffer stays zero.
        QTest::mouseMove(w->Pego1, Pixel(400, -100));
        QTest::mouseRelease(w->Pego1, Qt::LeftButton, {}, Pixel(400, -100));
        QVERIFY(w->Pego1->IsZoomed());
        QCOMPARE(Status(), QStringLiteral("Use 'Z' key to unzoom..."));
        QVERIFY(std::all_of(gWaveBuffer.begin(), gWaveBuffer.end(), [](float v) { return v == 0; }));
        // The right button draws in the zoomed graph and does not unzoom it.
        QTest::mousePress(w->Pego1, Qt::RightButton, {}, w->Pego1->rect().center());
        QTest::mouseRelease(w->Pego1, Qt::RightButton, {}, w->Pego1->rect().center());
        QVERIFY(w->Pego1->IsZoomed());
        // Z unzooms and brings back both the status text and the ±233.345 V range.
        QTest::keyClick(w->Pego1, Qt::Key_Z);
        QVERIFY(!w->Pego1->IsZoomed());
        QCOMPARE(Status(), QStringLiteral("Left mouse button zooms, right mouse button draws..."));
        const QCPRange y = w->Pego1->YRange(GraphControl::LeftAxis);
        QVERIFY(std::fabs(y.upper - 233.345) < 0.01);
    }

    void viewOptions()
    {
        Open();
        // optView_1 draws the series as steps and optView_0 as a line. chkGrid toggles between
        // both grids and none.
        ClickControl(w, "optView_1");
        QVERIFY(w->Pego1->SeriesSteps(0));
        ClickControl(w, "chkGrid");
        QCOMPARE(w->Pego1->Grid(), int(GraphControl::GridBoth));
        ClickControl(w, "chkGrid");
        QCOMPARE(w->Pego1->Grid(), int(GraphControl::GridNone));
        ClickControl(w, "optView_0");
        QVERIFY(!w->Pego1->SeriesSteps(0));
    }

    // ---- Register list and capture button ----

    void registerListSetsTheName()
    {
        gWaveformCount = 5;
        gWaveformNames[3] = "ABC";
        gWaveformNames[5] = "XYZ";
        Open();
        auto *list = Child<QComboBox>(w, "cmbWaveform");
        // Indices 3 to 5 give three entries, the empty index 4 showing ">EMPTY<". The first entry
        // is selected on opening, so its name sets WaveName and the preview title; choosing
        // ">EMPTY<" clears the name.
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->itemText(1), QStringLiteral(">EMPTY<"));
        QCOMPARE(w->WaveName, QStringLiteral("ABC"));
        QCOMPARE(Child<QGroupBox>(w, "fraPreview")->title(), QStringLiteral("Preview Waveform: ABC"));
        ChooseListEntry(list, 2);
        QCOMPARE(w->WaveName, QStringLiteral("XYZ"));
        ChooseListEntry(list, 1);
        QCOMPARE(w->WaveName, QString());
    }

    void oneRegisterListsOneEntry()
    {
        gWaveformCount = 3;
        gWaveformNames[3] = "";
        Open();
        QCOMPARE(Child<QComboBox>(w, "cmbWaveform")->count(), 1);
        QCOMPARE(Child<QComboBox>(w, "cmbWaveform")->itemText(0), QStringLiteral(">EMPTY<"));
        QCOMPARE(w->WaveName, QString());
    }

    void captureButtonNeedsTheScope_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("enabled");
        // The button is enabled only for a scope model at a non-zero address different from the
        // source's.
        QTest::newRow("HP 54600 at 7") << 1 << 7 << true;
        QTest::newRow("no scope") << 4 << 7 << false;
        QTest::newRow("address 0") << 1 << 0 << false;
        QTest::newRow("the source's address") << 1 << 1 << false;
    }
    void captureButtonNeedsTheScope()
    {
        QFETCH(int, model);
        QFETCH(int, address);
        QFETCH(bool, enabled);
        gScopeModel = model;
        gScopeAddress = address;
        gSourceAddress = 1;
        Open();
        QCOMPARE(Child<QPushButton>(w, "cmdDSO")->isEnabled(), enabled);
    }

    // ---- Waveform files ----

    void saveAsAndLoadBack()
    {
        FillRamp();
        const auto saved = gWaveBuffer;
        Open();
        // The folder holds a dot as well, yet the name comes from the file name up to its first
        // dot: "My.Wave.abw" gives "MY".
        const QString folder = dir.filePath("my.folder");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/My.Wave.abw";
        FileDialogSeam::answers().enqueue(path);
        Click(w, "cmdSaveAs");
        QCOMPARE(FileDialogSeam::shown().size(), 1);
        const FileDialogSeam::Shown shown = FileDialogSeam::shown().constFirst();
        QCOMPARE(shown.kind, FileDialogSeam::Save);
        QCOMPARE(shown.title, QStringLiteral("Save Arbitrary Wave As ..."));
        // With no name the dialog offers ".abw"; with the name OLD it offers "OLD.abw".
        QCOMPARE(shown.fileName, QStringLiteral(".abw"));
        QCOMPARE(shown.filter, QStringLiteral("Waveform Data (*.abw)|*.ABW|CSV Files (*.csv)|*.CSV|All Files (*.*)|*.*"));
        QCOMPARE(w->WaveName, QStringLiteral("MY"));
        const QStringList lines = QString::fromLatin1(FileBytes(path)).split("\r\n");
        QCOMPARE(lines.constFirst(), "\"" + path + "\",\" \"");
        // 1026 lines are the header, 1024 points, and the empty text after the last "\r\n".
        QCOMPARE(lines.size(), 1026);   // header, 1024 points, nothing after the last line end

        gWaveBuffer.fill(0);
        w->WaveName.clear();
        FileDialogSeam::reset();
        FileDialogSeam::answers().enqueue(path);
        Click(w, "cmdLoad");
        const FileDialogSeam::Shown open = FileDialogSeam::shown().constFirst();
        QCOMPARE(open.kind, FileDialogSeam::Open);
        QCOMPARE(open.title, QStringLiteral("Open Arbitrary Wave File..."));
        QCOMPARE(open.fileName, QStringLiteral("*.abw"));
        // Each loaded point equals the saved float exactly.
        for (int i = 0; i < 1024; ++i)
            QCOMPARE(gWaveBuffer[size_t(i)], saved[size_t(i)]);
        QCOMPARE(w->WaveName, QStringLiteral("MY"));
        QCOMPARE(Child<QGroupBox>(w, "fraPreview")->title(), QStringLiteral("Preview Waveform: MY"));
        QCOMPARE(w->Pego1->MainTitle(), RmsTitle(w->PeakVolts, 1023, gWaveBuffer));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void saveAsAsksBeforeReplacing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("No keeps the file") << int(vbNo);
        QTest::newRow("Yes replaces it") << int(vbYes);
    }
    void saveAsAsksBeforeReplacing()
    {
        QFETCH(int, answer);
        Open();
        w->WaveName = "OLD";
        const QString path = dir.filePath("keep");
        QVERIFY(WriteFileBytes(path + ".abw", "old"));
        FileDialogSeam::answers().enqueue(path);   // no extension: ".abw" is added
        MsgBoxSeam::answers().enqueue(answer);
        Click(w, "cmdSaveAs");
        QCOMPARE(FileDialogSeam::shown().constFirst().fileName, QStringLiteral("OLD.abw"));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().constFirst().prompt,
                 QStringLiteral("File specified already exists.\r\nDo you want to overwrite this file?"));
        // A Yes/No question whose default is No.
        QCOMPARE(MsgBoxSeam::shown().constFirst().style, vbYesNo | vbQuestion | vbDefaultButton2);
        QCOMPARE(FileBytes(path + ".abw") == "old", answer == vbNo);
        // Yes overwrites the file and renames the waveform after it; No leaves both the file and
        // the name alone.
        QCOMPARE(w->WaveName, answer == vbNo ? QStringLiteral("OLD") : QStringLiteral("KEEP"));
    }

    void loadFailureShowsTheError()
    {
        Open();
        w->WaveName = "BEFORE";
        const QString path = dir.filePath("bad.abw");
        // The line "5000,0.25" addresses a point beyond the buffer. Point 0 was already stored,
        // point 2's line is never reached, and the name stays as it was.
        QVERIFY(WriteFileBytes(path, "\"x\",\" \"\r\n0,0.5\r\n5000,0.25\r\n2,0.75\r\n"));
        FileDialogSeam::answers().enqueue(path);
        Click(w, "cmdLoad");
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Subscript out of range"));
        QCOMPARE(MsgBoxSeam::shown().constFirst().style, int(vbInformation));
        QCOMPARE(gWaveBuffer[0], 0.5f);     // stored before the error
        QCOMPARE(gWaveBuffer[2], 0.0f);
        QCOMPARE(w->WaveName, QStringLiteral("BEFORE"));
        // Cancel ends the command silently.
        MsgBoxSeam::reset();
        // With no queued file the dialog acts as cancelled.
        Click(w, "cmdLoad");
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void bareNameIsTakenInTheProgramFolder()
    {
        Open();
        const QString path = QDir(ProgramFolder()).filePath("tst_frmarb_bare.abw");
        std::array<float, WAVE_BUFFER_SIZE> values{};
        values[3] = 0.75f;
        QString error;
        QVERIFY(WriteWaveFile(path, values, error));
        // A bare name is looked up in ProgramFolder. The file is removed before the checks, so a
        // failing check does not leave it behind.
        w->LoadWaveFile("tst_frmarb_bare.abw");
        QFile::remove(path);
        QCOMPARE(gWaveBuffer[3], 0.75f);
        QCOMPARE(w->WaveName, QStringLiteral("TST_FRMARB_BARE"));
    }

    // ---- Point editor ----

    void editorCloseWithoutChangeKeepsEveryBit()
    {
        FillRamp();
        const auto before = gWaveBuffer;
        Open();
        QString during;
        // Click blocks while the editor is modal, so WhenModal runs the lambda inside the open
        // editor.
        WhenModal("frmEdit", [&](QWidget *e) {
            during = Status();
            Click(e, "cmdOK");
        });
        Click(w, "cmdEdit");
        QCOMPARE(during, QStringLiteral("Waveform Editor Active"));
        QCOMPARE(Status(), QStringLiteral("Left mouse button zooms, right mouse button draws..."));
        // OK without any edit keeps the points bit for bit; the next test shows that any edit
        // rewrites every row as whole volts.
        QCOMPARE(gWaveBuffer, before);
    }

    void editorStoresWholeVolts()
    {
        FillRamp();
        gWaveBuffer[0] = 106.5f / kPeak;
        gWaveBuffer[1] = 107.5f / kPeak;
        Open();
        WhenModal("frmEdit", [&](QWidget *e) {
            auto *grid = Child<SpreadGrid>(e, "grdEdit");
            QCOMPARE(grid->MaxRows(), 1024);
            QCOMPARE(grid->Format(1, 1).minimum, -213.0);
            QCOMPARE(grid->Format(1, 1).maximum, 212.0);
            // The grid shows 106.5 V unrounded. After the edits, storing rounds half to even (106
            // and 108), -213 is held at -1, and 212/212.132 ≈ 0.99938. Grid row r holds point r -
            // 1.
            QCOMPARE(grid->Text(1, 1), QStringLiteral("106.5"));
            TypeIntoCell(*grid, 1, 3, "-213");
            TypeIntoCell(*grid, 1, 4, "212");
            Click(e, "cmdOK");
        });
        const auto before = gWaveBuffer;
        Click(w, "cmdEdit");
        QCOMPARE(gDialogResult, 1);
        QCOMPARE(gWaveBuffer[0], float(106 / double(w->PeakVolts)));
        QCOMPARE(gWaveBuffer[1], float(108 / double(w->PeakVolts)));
        QCOMPARE(gWaveBuffer[2], -1.0f);
        QVERIFY(std::fabs(gWaveBuffer[3] - 0.99938f) < 0.00001f);
        // Rows never touched are stored as whole volts too.
        QCOMPARE(gWaveBuffer[500], float(std::nearbyint(double(before[500] * w->PeakVolts)) / double(w->PeakVolts)));
        // The window replots when it is active again.
        QTRY_COMPARE(w->Pego1->SeriesValues(0)[0], double(gWaveBuffer[0] * w->PeakVolts));
    }

    void editorDeleteAndInsertShiftPoints_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("delete row 1") << "cmdDelete";
        QTest::newRow("insert at row 1") << "cmdInsert";
    }
    void editorDeleteAndInsertShiftPoints()
    {
        QFETCH(QString, button);
        for (int i = 0; i < 1024; ++i)
            gWaveBuffer[size_t(i)] = float(i % 200) / kPeak;
        Open();
        WhenModal("frmEdit", [&](QWidget *e) {
            Click(e, qPrintable(button));
            Click(e, "cmdOK");
        });
        Click(w, "cmdEdit");
        for (int i = 0; i < 1024; ++i) {
            int volts = 0;
            // Deleting row 1 moves every point up one and leaves 0 at point 1023. Inserting moves
            // them down one, leaves 0 at point 0 and drops the old point 1023.
            if (button == "cmdDelete")
                volts = i == 1023 ? 0 : (i + 1) % 200;
            else
                volts = i == 0 ? 0 : (i - 1) % 200;
            QVERIFY2(std::fabs(gWaveBuffer[size_t(i)] * w->PeakVolts - volts) < 0.001, qPrintable(QString::number(i)));
        }
    }

    void editorRowInErrorKeepsTheWaveform()
    {
        FillRamp();
        const auto before = gWaveBuffer;
        Open();
        bool stayedOpen = false;
        WhenModal("frmEdit", [&](QWidget *e) {
            auto *grid = Child<SpreadGrid>(e, "grdEdit");
            TypeIntoCell(*grid, 1, 3, "40");
            // Row 17 is emptied while row 3 holds a valid value. OK refuses, names position 17 and
            // keeps the editor open; Cancel then returns 0 and no point changes.
            TypeIntoCell(*grid, 1, 17, "");
            Click(e, "cmdOK");
            stayedOpen = e->isVisible();
            Click(e, "cmdCancel");
        });
        Click(w, "cmdEdit");
        QVERIFY(stayedOpen);
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Found Data Entry Error at Position 17. Please Correct."));
        QCOMPARE(gWaveBuffer, before);
        QCOMPARE(gDialogResult, 0);
    }

    void editorClearAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(vbYes);
        QTest::newRow("No") << int(vbNo);
    }
    void editorClearAsksFirst()
    {
        QFETCH(int, answer);
        FillRamp();
        const auto before = gWaveBuffer;
        Open();
        MsgBoxSeam::answers().enqueue(answer);
        WhenModal("frmEdit", [&](QWidget *e) {
            Click(e, "cmdClear");
            // The Clear button stays enabled after either answer.
            QVERIFY(Child<QPushButton>(e, "cmdClear")->isEnabled());
            Click(e, "cmdOK");
        });
        Click(w, "cmdEdit");
        QCOMPARE(MsgBoxSeam::lastPrompt(),
                 QStringLiteral("This operation will set all waveform\r\ndata points to zero!\r\nAre you sure you want to continue ?"));
        QCOMPARE(MsgBoxSeam::shown().constFirst().style, vbYesNo | vbQuestion | vbDefaultButton2);
        for (int i = 0; i < 1024; ++i)
            QCOMPARE(gWaveBuffer[size_t(i)], answer == vbYes ? 0.0f : before[size_t(i)]);
    }

    // ---- Standard library ----

    void librarySineWithMultiplier()
    {
        // The restriction shows the multiplier. Its entry 2 gives four cycles, so the 50 % sine
        // reaches 0.5 at point 64.
        gArbRestriction = 1;
        Open();
        WhenModal("frmLibrary", [&](QWidget *l) {
            QVERIFY(Child<QComboBox>(l, "cmbMult")->isVisible());
            QCOMPARE(Child<QLabel>(l, "lblSine")->text(), QStringLiteral("% of FS. Multiply by"));
            PasteInto(Child<QLineEdit>(l, "txtSine"), "50");
            ChooseListEntry(Child<QComboBox>(l, "cmbMult"), 2);
            Click(l, "cmdOK");
        });
        Click(w, "cmdLibrary");
        QVERIFY(std::fabs(gWaveBuffer[64] - 0.5f) < 1e-6f);
        QVERIFY(std::fabs(gWaveBuffer[192] + 0.5f) < 1e-6f);
        QCOMPARE(gDialogResult, 1);
        QCOMPARE(Status(), QStringLiteral("Left mouse button zooms, right mouse button draws..."));
        QTRY_COMPARE(w->Pego1->MainTitle(), RmsTitle(w->PeakVolts, 1023, gWaveBuffer));
    }

    void libraryWithoutRestrictionIsOneCycle()
    {
        Open();
        WhenModal("frmLibrary", [&](QWidget *l) {
            QVERIFY(!Child<QComboBox>(l, "cmbMult")->isVisible());
            QCOMPARE(Child<QLabel>(l, "lblSine")->text(), QStringLiteral("% of FS."));
            Click(l, "cmdOK");
        });
        Click(w, "cmdLibrary");
        // Without the restriction the default sine is one full-scale cycle: 1 at point 256 and -1
        // at point 768.
        QVERIFY(std::fabs(gWaveBuffer[256] - 1.0f) < 1e-6f);
        QVERIFY(std::fabs(gWaveBuffer[768] + 1.0f) < 1e-6f);
    }

    void libraryFieldsCheckEachChange()
    {
        Open();
        WhenModal("frmLibrary", [&](QWidget *l) {
            auto *sine = Child<QLineEdit>(l, "txtSine");
            // Each paste is checked as it happens: 150 becomes 100, 5 becomes 20, and deleting
            // everything gives 20.
            PasteInto(sine, "150");
            QCOMPARE(sine->text(), QStringLiteral("100"));
            PasteInto(sine, "5");
            QCOMPARE(sine->text(), QStringLiteral("20"));
            sine->setFocus();
            QTest::keyClick(sine, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(sine, Qt::Key_Delete);
            QCOMPARE(sine->text(), QStringLiteral("20"));
            // Only the chosen shape's fields are live.
            QVERIFY(!Child<QLineEdit>(l, "txtAngle")->isEnabled());
            ClickControl(l, "optStd_5");
            QVERIFY(Child<QLineEdit>(l, "txtAngle")->isEnabled());
            QVERIFY(!sine->isEnabled());
            QVERIFY(Child<QComboBox>(l, "cmbMult")->isEnabled());
            // Eleven clicks take the width to 12, and a twelfth leaves it there.
            for (int i = 0; i < 11; ++i)
                Click(l, "spnWidth_0");
            QCOMPARE(Child<QLineEdit>(l, "txtWidth")->text(), QStringLiteral("12"));
            Click(l, "spnWidth_0");
            QCOMPARE(Child<QLineEdit>(l, "txtWidth")->text(), QStringLiteral("12"));
            PasteInto(Child<QLineEdit>(l, "txtAngle"), "355");
            // With a width of 12, the angle 355 is held at 348.
            QCOMPARE(Child<QLineEdit>(l, "txtAngle")->text(), QStringLiteral("348"));
            Click(l, "spnLevel_1");
            // A down click takes the level from 0 to -1, i.e. -1 %.
            QCOMPARE(Child<QLineEdit>(l, "txtLevel")->text(), QStringLiteral("-1"));
            Click(l, "cmdOK");
        });
        Click(w, "cmdLibrary");
        // A level of -1 % writes -0.01 over slots 990 to 1024; the neighbours 989 and 1025 stay 0.
        for (int i = 989; i <= 1025; ++i)
            QCOMPARE(gWaveBuffer[size_t(i)], i >= 990 && i <= 1024 ? -0.01f : 0.0f);
    }

    void libraryCloseKeepsAndCancelRestores()
    {
        Open();
        WhenModal("frmLibrary", [&](QWidget *l) {
            ClickControl(l, "optStd_4");
            PasteInto(Child<QLineEdit>(l, "txtClipped"), "10");
            Click(l, "cmdOK");
        });
        Click(w, "cmdLibrary");
        // A clipped value of 10 caps the sine at 0.9.
        QCOMPARE(*std::max_element(gWaveBuffer.begin(), gWaveBuffer.begin() + 1024), 0.9f);
        bool kept = false;
        WhenModal("frmLibrary", [&](QWidget *l) {
            kept = Child<QRadioButton>(l, "optStd_4")->isChecked()
                && Child<QLineEdit>(l, "txtClipped")->text() == QLatin1String("10");
            Click(l, "cmdCancel");
        });
        Click(w, "cmdLibrary");
        QVERIFY(kept);
        QCOMPARE(gDialogResult, 0);
        // Destroys the cancelled library window, so the next opening starts from the defaults.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bool defaults = false;
        WhenModal("frmLibrary", [&](QWidget *l) {
            defaults = Child<QRadioButton>(l, "optStd_0")->isChecked()
                && Child<QLineEdit>(l, "txtClipped")->text() == QLatin1String("1");
            // Escape closes like Cancel, so the 0.5 filling stays.
            QTest::keyClick(l, Qt::Key_Escape);
        });
        gWaveBuffer.fill(0.5f);
        Click(w, "cmdLibrary");
        QVERIFY(defaults);
        QCOMPARE(gWaveBuffer[100], 0.5f);   // Cancel leaves the waveform
    }

    // ---- Help ----

    void helpTopics()
    {
        Open();
        // Each form opens its own help page.
        QCOMPARE(HelpPageOpenedBy(w), QStringLiteral("frmArb.html"));
        QString editorPage;
        QString libraryPage;
        WhenModal("frmEdit", [&](QWidget *e) {
            editorPage = HelpPageOpenedBy(e);
            Click(e, "cmdCancel");
        });
        Click(w, "cmdEdit");
        WhenModal("frmLibrary", [&](QWidget *l) {
            libraryPage = HelpPageOpenedBy(l);
            Click(l, "cmdCancel");
        });
        Click(w, "cmdLibrary");
        QCOMPARE(editorPage, QStringLiteral("frmEdit.html"));
        QCOMPARE(libraryPage, QStringLiteral("frmLibrary.html"));
    }

    // ---- Against the source ----

    void openingAndClosingTalkToTheSource_data()
    {
        QTest::addColumn<int>("restriction");
        QTest::addColumn<QString>("button");
        QTest::newRow("restricted, Close") << 1 << "cmdOk";
        QTest::newRow("restricted, Cancel") << 1 << "cmdCancel";
        QTest::newRow("unrestricted, Close") << 0 << "cmdOk";
    }
    void openingAndClosingTalkToTheSource()
    {
        QFETCH(int, restriction);
        QFETCH(QString, button);
        QVERIFY(f.Start({}, IF_LAN));
        gArbRestriction = restriction;
        gOptions[OPT_ADV] = 1;
        gWaveformCount = 10;
        gSourceLimits.LowRangeVolts = 150;
        // NEWWAVE is defined before the window opens, so only a catalogue read on closing can
        // bring it into the list.
        f.Ask("trac:def NEWWAVE");
        Open();
        // With the restriction, opening sends "trac:lim off" and the limit then reads 0; without
        // it nothing is sent and it reads 1.
        QCOMPARE(f.Traffic(), restriction ? QStringList{"trac:lim off"} : QStringList{});
        QCOMPARE(f.Ask("trac:lim?"), restriction ? QStringLiteral("0") : QStringLiteral("1"));
        f.emu->clearTraffic();
        Click(w, qPrintable(button));
        QTRY_VERIFY(!w);
        // Close and Cancel both re-read the catalogue; Close returns 1 and Cancel 0.
        QCOMPARE(gDialogResult, button == "cmdOk" ? 1 : 0);
        QVERIFY2(f.Traffic().contains("trac:cat?"), qPrintable(f.Traffic().join('|')));
        QCOMPARE(gWaveformNames[3], QStringLiteral("NEWWAVE"));
        QVERIFY(f.ErrorQueueEmpty());
    }

    void closingWithoutALinkAsksNothing()
    {
        Open();
        // With no link, closing still returns 1 once the window is gone.
        Click(w, "cmdOk");
        QTRY_VERIFY(!w);
        QCOMPARE(gDialogResult, 1);
    }
};

// QTEST_MAIN creates the QApplication that the windows need.
QTEST_MAIN(TestFrmArb)
#include "tst_frmarb.moc"
