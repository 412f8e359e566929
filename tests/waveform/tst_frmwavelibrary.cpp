// The disk waveform library used as the engineer uses it: a folder of waveform files paged as
// thumbnails on five tabs, one page or the whole folder stored in the emulated source, names
// cut and checked, erasing the source's waveforms, the folder fallback, and the working
// waveform left alone throughout.
#include <QComboBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "link/Globals.h"
#include "link/Waveforms.h"
#include "platform/DataFolders.h"
#include "platform/GraphControl.h"
#include "platform/MsgBox.h"
#include "station/Settings.h"
#include "support/DialogTest.h"
#include "support/HelpPage.h"
#include "support/ProgramWindows.h"
#include "support/SourceDialogFixture.h"
#include "waveform/DiskWaveformLibraryWindow.h"
#include "waveform/WaveFile.h"

namespace {

// The exact prompt shown when a transfer starts with no interface; withoutALinkOneWarning compares
// the last message box against it character for character, CR LF included.
const QString kNoLink = QStringLiteral("No Interface to AC Source available!\r\nWaveform transfer cancelled.");

// A waveform file whose points all hold value (only the first records points when given).
void WriteFile(const QString &path, float value, int records = 1024)
{
    QFile file(path);
    // QVERIFY returns only from this helper, so if the file cannot be opened, nothing is written
    // and the calling test goes on with the failure recorded.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The first line is the quoted path followed by a quoted blank. Each record after it is an
    // "index,value" line ended by CR LF, so 1024 records give 1025 lines.
    QByteArray text = "\"" + path.toLatin1() + "\",\" \"\r\n";
    for (int i = 0; i < records; ++i)
        text += QByteArray::number(i) + "," + QByteArray::number(value) + "\r\n";
    file.write(text);
}

// Keeps the first comma field of each traffic message whose start matches head, ignoring case. For
// example, "trac:data W00,0.1,..." becomes "trac:data W00", so callers can compare which waveforms
// were sent and in what order.
QStringList Matching(const QStringList &traffic, const QString &head)
{
    QStringList found;
    for (const QString &m : traffic)
        if (m.startsWith(head, Qt::CaseInsensitive))
            found << m.section(',', 0, 0);
    return found;
}

} // namespace

class TestFrmWaveLibrary : public QObject {
    Q_OBJECT
    SourceDialogFixture f;
    // A QPointer becomes null when the window is deleted, which is how the Cancel case and
    // helpAndClosing see, through QTRY_VERIFY, that the window has closed.
    QPointer<DiskWaveformLibraryWindow> w;
    // A fresh temporary folder is created for each test in init; replacing it removes the previous
    // test's files.
    std::unique_ptr<QTemporaryDir> dir;

    // A folder of count files W00.abw, W01.abw, ..., file i holding i / 100.
    void MakeFolder(int count)
    {
        // Two-digit, zero-padded names keep name order equal to i. For example, i = 7 gives
        // W07.abw holding 0.07.
        for (int i = 0; i < count; ++i)
            WriteFile(dir->filePath(QStringLiteral("W%1.abw").arg(i, 2, 10, QLatin1Char('0'))), i / 100.0f);
    }
    void Open()
    {
        // The folder global is set before construction because the constructor alone already acts
        // on it, as missingFolderFallsBackToTheUsersLibrary shows.
        gWaveLibraryFolder = dir->path();
        w = new DiskWaveformLibraryWindow;
        w->show();
        // Until the window is exposed, visibility checks and clicks on the thumbnails would not
        // reflect what is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    void ClickTab(int index)
    {
        auto *tabs = Child<QTabBar>(w, "tbsWaveforms");
        // Clicking the centre of the tab's rectangle goes through the tab bar's own mouse handling
        // instead of setting the index directly.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }
    void Click(const char *name) { QTest::mouseClick(Child<QAbstractButton>(w, name), Qt::LeftButton); }
    int Shown()
    {
        int shown = 0;
        // Counts the visible thumbnails; a page holding fewer files than slots shows fewer, so 13
        // files show 12 on the first page and 1 on the second.
        for (GraphControl *g : w->Pego1)
            shown += g->isVisible() ? 1 : 0;
        return shown;
    }
    // Dividing the first plotted point by PeakVolts recovers the value stored in the file, so W11,
    // which holds 0.11, gives about 0.11.
    float Plotted(int slot) { return float(w->Pego1[size_t(slot)]->SeriesValues(0).value(0)) / w->PeakVolts; }

    // The emulated source over the LAN; the working waveform and the waits set again after it.
    void StartLan(const QStringList &profile = {})
    {
        QVERIFY(f.Start({.extra = profile}, IF_LAN));
        Prepare();
    }
    void Prepare()
    {
        // Waits are shortened a hundredfold. The stop test raises this scale to 2 so that a single
        // waveform lasts long enough for its timer to step in.
        gWaitTimeScale = 0.01;
        gSourceLimits.LowRangeVolts = 150;
        gSourceLimits.HighRangeVolts = 300;
        gSteadyState.VoltageRange = 0;
        // Every point is set to 0.25 so that cleanup can prove the buffer unchanged and the
        // short-file test can see which points the file did not cover.
        for (int i = 0; i < WAVE_BUFFER_SIZE; ++i)
            gWaveBuffer[size_t(i)] = 0.25f;
    }

private slots:
    void init()
    {
        ResetLinkGlobals();
        MsgBoxSeam::reset();
        // With the simulation interface there is no link, which is the state of every test that
        // never calls StartLan.
        gInterfaceType = IF_SIMULATION;
        Prepare();
        dir = std::make_unique<QTemporaryDir>();
    }
    void cleanup()
    {
        // The working waveform is the arbitrary waveform window's: the library never writes it.
        const bool untouched = std::all_of(gWaveBuffer.begin(), gWaveBuffer.end(), [](float v) { return v == 0.25f; });
        DeleteProgramWindows();
        // Pending deferred deletes are flushed so that any window scheduled for deletion is gone
        // before the fixture stops.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        f.Stop();
        QVERIFY(untouched);
    }

    // ---- Pages ----

    void thirteenFilesOnTwoPages()
    {
        MakeFolder(13);
        Open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Disk Waveform Library - W00"));
        // Twelve slots per page: 13 files fill the first page and leave W12 alone on the second.
        QCOMPARE(Shown(), 12);
        QCOMPARE(Child<QTabBar>(w, "tbsWaveforms")->count(), 5);
        QCOMPARE(Child<QTabBar>(w, "tbsWaveforms")->tabText(4), QStringLiteral("Group &5"));
        QCOMPARE(Child<QTabBar>(w, "tbsWaveforms")->tabData(4).toString(), QStringLiteral("tbGroup5"));
        QCOMPARE(w->Pego1[11]->toolTip(), QStringLiteral("W11"));
        QCOMPARE(w->Pego1[11]->MainTitle(), QStringLiteral("W11"));
        QVERIFY(qAbs(Plotted(11) - 0.11f) < 1e-5f);
        // A file of 1024 records is plotted as 1023 values.
        QCOMPARE(w->Pego1[0]->SeriesValues(0).size(), 1023);
        ClickTab(1);
        QCOMPARE(Shown(), 1);
        QVERIFY(w->Pego1[0]->isVisible());
        QCOMPARE(w->SlotPath[0], dir->filePath("W12.abw"));
        // A slot with no file has an empty path.
        QVERIFY(w->SlotPath[1].isEmpty());
        QCOMPARE(w->windowTitle(), QStringLiteral("Disk Waveform Library - W12"));
        // An empty page keeps the caption of the page before.
        ClickTab(2);
        QCOMPARE(Shown(), 0);
        QCOMPARE(w->windowTitle(), QStringLiteral("Disk Waveform Library - W12"));
        // A thumbnail taking the focus names its file in the caption.
        ClickTab(0);
        QTest::mouseClick(w->Pego1[4], Qt::LeftButton);
        QCOMPARE(w->windowTitle(), QStringLiteral("Disk Waveform Library - W04"));
    }

    void sixtyFilesFiftyStored()
    {
        StartLan();
        MakeFolder(60);
        Open();
        ClickTab(4);
        // Four full pages take W00 to W47, so only two thumbnails on page five means just fifty
        // files, W00 to W49, are taken from the sixty.
        QCOMPARE(Shown(), 2);
        QCOMPARE(w->SlotPath[1], dir->filePath("W49.abw"));
        f.emu->clearTraffic();
        Click("cmdDownLoadAll");
        const QStringList data = Matching(f.Traffic(), "trac:data");
        QCOMPARE(data.size(), 50);
        QCOMPARE(data.constFirst(), QStringLiteral("trac:data W00"));
        QCOMPARE(data.constLast(), QStringLiteral("trac:data W49"));
        // 53 catalog entries, and so 52 commas: the fifty stored waveforms plus the three built-in
        // ones listed in the erase test.
        QCOMPARE(f.Ask("trac:cat?").count(','), 52);
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        // The selected page is shown again afterwards, the buttons are back.
        QCOMPARE(Shown(), 2);
        QVERIFY(Child<QPushButton>(w, "cmdDownLoadAll")->isEnabled());
        QCOMPARE(w->StatusText(), QStringLiteral("Left mouse button zooms in, right mouse button zooms back out..."));
        QVERIFY(f.ErrorQueueEmpty());
    }

    // Stop, or a close of the window, during the first of five waveforms: that one is sent whole,
    // none after it.
    void stopEndsTheGroupAfterTheCurrentWaveform_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Stop") << "cmdDownLoadGroup";
        QTest::newRow("Cancel") << "cmdCancel";
    }
    void stopEndsTheGroupAfterTheCurrentWaveform()
    {
        QFETCH(QString, button);
        StartLan();
        MakeFolder(5);
        Open();
        f.emu->clearTraffic();
        // Slow waits keep the first waveform in transfer while the status bar shows its
        // percentage.
        gWaitTimeScale = 2;
        auto *group = Child<QPushButton>(w, "cmdDownLoadGroup");
        QString progress;
        bool clicked = false;
        QTimer poke;
        // The zero-interval timer runs whenever the transfer lets events through. It acts once, on
        // the first status ending in '%', checks that the group button has become an enabled Stop
        // with Transfer All disabled, then clicks the chosen button.
        connect(&poke, &QTimer::timeout, this, [&] {
            if (clicked || !w || !w->StatusText().endsWith(QLatin1Char('%')))
                return;
            progress = w->StatusText();
            QCOMPARE(group->text(), QStringLiteral("&Stop"));
            QVERIFY(group->isEnabled());
            QVERIFY(!Child<QPushButton>(w, "cmdDownLoadAll")->isEnabled());
            clicked = true;
            Click(qPrintable(button));
        });
        poke.start(0);
        Click("cmdDownLoadGroup");
        // The click returns only once the transfer has ended, so fast waits can be restored here.
        gWaitTimeScale = 0.01;
        QVERIFY(clicked);
        QVERIFY2(progress.startsWith(QLatin1String("Downloading arbitrary waveform W00 to AC source memory... (1 of 5) ")),
                 qPrintable(progress));
        // Only W00 is defined, and it holds all 1024 points; the catalog of three built-ins plus
        // W00 has four entries and three commas.
        QCOMPARE(Matching(f.Traffic(), "trac:def"), QStringList{"trac:def W00"});
        QCOMPARE(f.Ask("trac:data? W00").split(',').size(), 1024);
        QCOMPARE(f.Ask("trac:cat?").count(','), 3);
        QVERIFY(f.ErrorQueueEmpty());
        if (button == QLatin1String("cmdCancel")) {
            // Cancel closes the window, so the button checks below apply only to Stop.
            QTRY_VERIFY(!w || !w->isVisible());
            return;
        }
        QCOMPARE(w->StatusText(), QStringLiteral("Transfer stopped after W00; the waveforms after it were not sent."));
        QCOMPARE(group->text(), QStringLiteral("Transfer\n&Group"));
        QVERIFY(group->isEnabled());
        QVERIFY(Child<QPushButton>(w, "cmdDownLoadAll")->isEnabled());
    }

    void namesAreCutAndChecked()
    {
        StartLan();
        WriteFile(dir->filePath("Sine.01.abw"), 0.5f);
        WriteFile(dir->filePath("averylongwavename.abw"), 0.5f);
        WriteFile(dir->filePath("1WAVE.abw"), 0.5f);
        WriteFile(dir->filePath("x;:outp 1.abw"), 0.5f);
        WriteFile(dir->filePath("notes.txt"), 0.5f);
        Open();
        // notes.txt is left out, so four of the five files are shown, sorted by name, upper-cased,
        // and cut at the first dot, so "Sine.01" becomes "SINE".
        QCOMPARE(Shown(), 4);
        QStringList tips;
        for (int k = 0; k < 4; ++k)
            tips << w->Pego1[size_t(k)]->toolTip();
        QCOMPARE(tips, (QStringList{"1WAVE", "AVERYLONGWAVENAME", "SINE", "X;:OUTP 1"}));
        f.emu->clearTraffic();
        Click("cmdDownLoadGroup");
        // Only names that pass the checks are defined, and a long name is cut to twelve
        // characters, giving "AVERYLONGWAV". 1WAVE and X;:OUTP 1 each raise one message.
        QCOMPARE(Matching(f.Traffic(), "trac:def"), (QStringList{"trac:def AVERYLONGWAV", "trac:def SINE"}));
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        QVERIFY(MsgBoxSeam::shown()[0].prompt.startsWith("First character of waveform name must be alpha character A-Z"));
        QVERIFY(MsgBoxSeam::shown()[1].prompt.endsWith("Transfer of X;:OUTP 1 cancelled."));
        // The output still reads 0, so the text after the semicolon was not run as a command.
        QCOMPARE(f.Ask("outp?"), QStringLiteral("0"));
        QVERIFY(f.ErrorQueueEmpty());
    }

    void shortFileKeepsTheRestOfTheWorkingWaveform()
    {
        WriteFile(dir->filePath("Short.abw"), 0.5f, 500);
        Open();
        // 500 records fill points 0 to 499; from point 500 on, the 0.25 of the working waveform
        // remains, and the plot scales both parts by PeakVolts.
        QCOMPARE(w->FileBuffer()[499], 0.5f);
        QCOMPARE(w->FileBuffer()[500], 0.25f);
        const QVector<double> volts = w->Pego1[0]->SeriesValues(0);
        QCOMPARE(volts[499], double(0.5f * w->PeakVolts));
        QCOMPARE(volts[500], double(0.25f * w->PeakVolts));
    }

    void withoutALinkOneWarning()
    {
        MakeFolder(30);
        Open();
        Click("cmdDownLoadAll");
        // One exclamation box per click, with TransferCancelled set; after the reset, Transfer
        // Group also gives exactly one box.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(), kNoLink);
        QCOMPARE(MsgBoxSeam::shown().constFirst().style, int(vbExclamation));
        QVERIFY(w->TransferCancelled);
        MsgBoxSeam::reset();
        Click("cmdDownLoadGroup");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
    }

    // ---- Erasing ----

    void eraseAsksThenClearsAndRereads()
    {
        StartLan({QStringLiteral("waveform.names=ONE,TWO")});
        gOptions[OPT_ADV] = 1;
        gWaveformCount = 6;
        gWaveformNames[3] = QStringLiteral("ONE");
        Open();
        // The first erase is answered No and sends nothing; the second uses the seam's answer when
        // its queue is empty, and the traffic shows that it went ahead.
        MsgBoxSeam::answers().enqueue(vbNo);
        Click("cmdDeleteAll");
        QCOMPARE(f.Traffic(), QStringList());
        Click("cmdDeleteAll");
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("This action will erase all user defined waveforms\r\n"
                                                          "from the AC source waveform memory!\r\n"
                                                          "Are you sure you want to proceed?"));
        QCOMPARE(MsgBoxSeam::shown().constLast().style, vbYesNo | vbQuestion | vbDefaultButton2);
        const QStringList traffic = f.Traffic();
        // The delete is sent first, then the catalog is read again, which clears the stored name
        // and leaves only the three built-ins.
        QCOMPARE(traffic.value(0), QStringLiteral("trac:del:all"));
        QCOMPARE(traffic.value(1), QStringLiteral("trac:cat?"));
        QVERIFY(gWaveformNames[3].isEmpty());
        QCOMPARE(f.Ask("trac:cat?"), QStringLiteral("\"SINUSOID\",\"SQUARE\",\"CSINUSOID\""));
        QVERIFY(f.ErrorQueueEmpty());
    }

    void eraseWithoutALinkSendsNothing()
    {
        gOptions[OPT_ADV] = 1;
        gWaveformCount = 6;
        gWaveformNames[3] = QStringLiteral("KEEP");
        Open();
        Click("cmdDeleteAll");
        // With no link, the one box shown is the only result: the stored name and the status text
        // stay as they were.
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(gWaveformNames[3], QStringLiteral("KEEP"));
        QCOMPARE(w->StatusText(), QStringLiteral("Left mouse button zooms in, right mouse button zooms back out..."));
    }

    // ---- Folders ----

    // The program folder is not the user's to write: the user's own library folder is taken.
    void missingFolderFallsBackToTheUsersLibrary()
    {
        gWaveLibraryFolder = dir->filePath("gone");
        // Construction alone, with no show, replaces the missing folder with the user's own
        // library folder.
        w = new DiskWaveformLibraryWindow;
        QCOMPARE(gWaveLibraryFolder, UserDataFolder(QStringLiteral("Waveform Library")));
        QCOMPARE(w->CurrentFolder(), gWaveLibraryFolder);
        QVERIFY(!gWaveLibraryFolder.startsWith(ProgramFolder()));
    }

    void folderListChangesTheLibrary()
    {
        QVERIFY(QDir(dir->path()).mkdir("sub"));
        WriteFile(dir->filePath("sub/Inner.abw"), 0.5f);
        MakeFolder(2);
        Open();
        QCOMPARE(Shown(), 2);
        auto *folders = Child<QListWidget>(w, "drvDirectory");
        // The item is matched by its ending so that its full text need not be known.
        QList<QListWidgetItem *> found = folders->findItems(QStringLiteral("sub"), Qt::MatchEndsWith);
        QCOMPARE(found.size(), 1);
        folders->setFocus();
        folders->setCurrentItem(found[0]);
        QTest::keyClick(folders, Qt::Key_Return);
        // The stored folder is compared in clean form, so it carries no "/./" or trailing
        // separator.
        QCOMPARE(gWaveLibraryFolder, QDir::cleanPath(dir->filePath("sub")));
        QCOMPARE(Shown(), 1);
        // Entering the folder reloads the pages from it, showing INNER upper-cased just as on
        // first load.
        QCOMPARE(w->Pego1[0]->toolTip(), QStringLiteral("INNER"));
    }

    void helpAndClosing()
    {
        Open();
        QCOMPARE(HelpPageOpenedBy(w), QStringLiteral("frmWaveLibrary.html"));
        Click("cmdOK");
        QTRY_VERIFY(!w);
        // OK leaves a dialog result of 1 and Escape leaves 0; QTRY_VERIFY waits until deferred
        // deletion has cleared the pointer.
        QCOMPARE(gDialogResult, 1);
        Open();
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!w);
        QCOMPARE(gDialogResult, 0);
    }
};

QTEST_MAIN(TestFrmWaveLibrary)
#include "tst_frmwavelibrary.moc"
