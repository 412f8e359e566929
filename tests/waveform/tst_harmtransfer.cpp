// The harmonic synthesis window storing its waveform in the source and clearing registers, opened
// from the main window's Waveforms menu: the transfer name prompt, the upload in volts, the
// register list and the main window's waveform selectors, a refused name, Auto preview off, a
// register named by digits, no link, and closing while a transfer waits.
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "shell/MainFormFixture.h"
#include "link/Waveforms.h"
#include "platform/AppSettings.h"
#include "shell/MenuWindows.h"
#include "support/DialogTest.h"
#include "support/GridTest.h"
#include "support/ListChoice.h"
#include "support/ProgramWindows.h"
#include "waveform/HarmonicTableFile.h"
#include "waveform/HarmonicsGenerationWindow.h"
#include "UploadStop.h"

namespace {

// Matches HARM followed by a number from 0 to 19, the names the transfer prompt offers by default.
const QRegularExpression kHarmName(QStringLiteral("^HARM(1?[0-9])$"));

bool ListHolds(const QComboBox *list, const QString &text)
{
    // findText's default flags make this an exact, case-sensitive match.
    return list->findText(text) >= 0;
}

} // namespace

class TestHarmTransfer : public QObject {
    Q_OBJECT
    MainFormFixture f;
    // The temporary folder becomes the working folder in initTestCase, so any file the window
    // saves relative to it lands there.
    QTemporaryDir dir;
    QTemporaryDir settingsDir;
    QString savedFolder;
    // The QPointer clears itself when the window is deleted, which closingWaitsForTheTransfer
    // polls for.
    QPointer<HarmonicsGenerationWindow> w;

    void StartOnLan(const QStringList &profile = {})
    {
        // Starts model 1, connects over LAN with the given profile lines, rebuilds the main window
        // and drains the log, so later traffic checks see only what the test itself causes.
        f.Start(1);
        QVERIFY(f.ConnectLan(profile));
        f.Rebuild();
        f.Traffic();
        f.emu->clearTraffic();
    }
    void OpenFromMenu()
    {
        // Opens the window through its menu entry, as a user would, then finds it among the open
        // program windows by name.
        QVERIFY(f.form->RunMenuEntry(QStringLiteral("mnuWHarm")));
        w = qobject_cast<HarmonicsGenerationWindow *>(FindOpenWindow(QStringLiteral("frmHarmgen")));
        QVERIFY(w);
        QVERIFY(w->isVisible());
    }
    void Click(const char *name) { QTest::mouseClick(Child<QAbstractButton>(w, name), Qt::LeftButton); }
    QComboBox *Registers() { return Child<QComboBox>(w, "cmbWaveform"); }
    // The stored waveform's points scaled to its largest magnitude.
    QVector<double> StoredShape(const QString &name)
    {
        QVector<double> points;
        for (const QString &field : f.emu->ask(QStringLiteral("source"), QStringLiteral("trac:data? ") + name).split(','))
            points << field.toDouble();
        // Each point is divided by the largest magnitude; an all-zero reply stays zero rather than
        // being divided by zero.
        double largest = 0;
        for (double v : points)
            largest = std::max(largest, std::fabs(v));
        for (double &v : points)
            v = largest > 0 ? v / largest : 0;
        return points;
    }
    static bool SameShape(const QVector<double> &stored, const std::array<float, kSynthPoints> &wave, float peak)
    {
        // The reply must have exactly kSynthPoints points, each within 1e-3 of the synthesised
        // sample over the peak.
        if (stored.size() != kSynthPoints)
            return false;
        for (int k = 0; k < kSynthPoints; ++k)
            if (std::fabs(stored[k] - wave[size_t(k)] / peak) > 1e-3)
                return false;
        return true;
    }

private slots:
    void initTestCase()
    {
        // The folder is restored in cleanupTestCase.
        savedFolder = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(savedFolder); }
    void init()
    {
        QVERIFY(settingsDir.isValid());
        AppSettingsSeam::SetLocation(settingsDir.path());
        AppSettingsSeam::Clear();
        // The last-save file is removed so that the existence check in closingWaitsForTheTransfer
        // proves that this test wrote it.
        QFile::remove(LastSaveFilePath());
    }
    void cleanup()
    {
        f.Stop();
        DeleteProgramWindows();
        // Deferred deletes are flushed so the QPointer clears and the next test's FindOpenWindow
        // cannot find this window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppSettingsSeam::Clear();
        // Some tests shrink the wait scale, and it is reset here so the shrink does not carry over
        // into later tests.
        gWaitTimeScale = 1;
    }

    void transferOffersAHarmNameAndStoresTheWaveform()
    {
        StartOnLan();
        OpenFromMenu();
        QVERIFY(Registers()->count() >= 2);
        QCOMPARE(Registers()->itemText(0), QStringLiteral(">EMPTY<"));
        QCOMPARE(w->WaveName, QString());
        f.emu->clearTraffic();
        // No answer is queued, so the prompt's default name is accepted, and it has to match the
        // HARM pattern.
        Click("cmdTransfer");   // the prompt's default is accepted
        const auto &shown = MsgBoxSeam::shown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].input);
        QCOMPARE(shown[0].prompt, QStringLiteral("Waveform name:"));
        QCOMPARE(shown[0].title, QStringLiteral("Transfer as..."));
        const QString name = w->WaveName;
        QVERIFY2(kHarmName.match(name).hasMatch(), qPrintable(name));

        // Stored in volts: the stored points are the last synthesis.
        const QStringList traffic = f.Traffic();
        QVERIFY2(traffic.contains(QStringLiteral("trac:def ") + name), qPrintable(traffic.join('|')));
        QVERIFY(SameShape(StoredShape(name), w->SynthWave, w->PeakVolts));
        const QString data = f.emu->ask(QStringLiteral("source"), QStringLiteral("trac:data? ") + name);
        // Stored in volts: sample 256, the crest, holds PeakVolts itself and not 1.
        QVERIFY(std::fabs(data.split(',').at(256).toDouble() - w->PeakVolts) < 0.001);

        // After success the chosen entry takes the name, slot 3 of gWaveformNames holds it, and
        // every phase's selector in the main window lists it.
        QCOMPARE(Registers()->itemText(0), name);
        QCOMPARE(gWaveformNames[3], name);
        for (int phase = 0; phase < 3; ++phase)
            QVERIFY2(ListHolds(f.form->cmbWave[phase], name), qPrintable(QString::number(phase)));
        QVERIFY(Child<QPushButton>(w, "cmdTransfer")->isEnabled());
        // SCPI's error query answers 0 when the queue holds no error.
        QVERIFY(f.emu->ask(QStringLiteral("source"), QStringLiteral("syst:err?")).startsWith('0'));
    }

    void stopDuringTheUpload()
    {
        StartOnLan();
        OpenFromMenu();
        MsgBoxSeam::inputAnswers().enqueue(QStringLiteral("halted"));
        VerifyStoppedInWindow(TransferAndStop(w.data(), *f.emu), w.data(), QStringLiteral("HALTED"));
        // A failing check inside a helper returns only from that helper, so the test is stopped
        // here explicitly.
        if (QTest::currentTestFailed())
            return;
        const QStringList traffic = f.Traffic();
        // A stopped upload deletes the half-defined trace, never sends its data and leaves the
        // register and the main selector unchanged.
        QVERIFY(traffic.contains(QStringLiteral("trac:del HALTED")));
        QVERIFY(!std::any_of(traffic.begin(), traffic.end(), [](const QString &m) { return m.startsWith(QLatin1String("trac:data")); }));
        QCOMPARE(Registers()->itemText(0), QStringLiteral(">EMPTY<"));
        QVERIFY(!ListHolds(f.form->cmbWave[0], QStringLiteral("HALTED")));
        QVERIFY(f.emu->ask(QStringLiteral("source"), QStringLiteral("syst:err?")).startsWith('0'));
    }

    void anEditNotPreviewedIsNotTransferred()
    {
        StartOnLan();
        OpenFromMenu();
        MsgBoxSeam::inputAnswers().enqueue(QStringLiteral("my wave long name"));
        Click("cmdTransfer");
        // The answer is cut to 12 characters and upper-cased, and it is then refused for its
        // blank, so no trac:def is sent.
        QCOMPARE(w->WaveName, QStringLiteral("MY WAVE LONG"));
        QVERIFY(ListHolds(Registers(), QStringLiteral("MY WAVE LONG")) == false);   // the blank is refused
        QVERIFY(!f.Traffic().join('|').contains(QStringLiteral("trac:def")));

        MsgBoxSeam::reset();
        MsgBoxSeam::inputAnswers().enqueue(QStringLiteral("sine_only"));
        // Choosing a free register empties the name again.
        ChooseListEntry(Registers(), 1);
        ChooseListEntry(Registers(), 0);
        QCOMPARE(w->WaveName, QString());
        Click("cmdTransfer");
        QCOMPARE(w->WaveName, QStringLiteral("SINE_ONLY"));
        QCOMPARE(Registers()->itemText(0), QStringLiteral("SINE_ONLY"));
        const auto sine = w->SynthWave;

        // Auto preview off: the 2nd harmonic typed now is not in the next transfer.
        ClickControl(w, "chkAutoPreview");
        TypeIntoCell(*w->grdEven, 1, 1, QStringLiteral("50"));
        ChooseListEntry(Registers(), 0);
        MsgBoxSeam::reset();
        f.emu->clearTraffic();
        Click("cmdTransfer");
        QVERIFY(MsgBoxSeam::shown().isEmpty());   // the name is set: no prompt
        QVERIFY(SameShape(StoredShape(QStringLiteral("SINE_ONLY")), sine, w->PeakVolts));
        // A name the list already holds changes no entry.
        QCOMPARE(Registers()->itemText(0), QStringLiteral("SINE_ONLY"));
        QCOMPARE(Registers()->findText(QStringLiteral("SINE_ONLY")), 0);
        // The count is unchanged, so no entry was appended for a name the list already holds.
        QCOMPARE(Registers()->count(), gWaveformCount - 2);
    }

    void aNameBeginningWithADigitSendsNothing()
    {
        StartOnLan();
        OpenFromMenu();
        f.emu->clearTraffic();
        // The refusal is repeated to show that each attempt shows a message and leaves the
        // register empty.
        for (int attempt = 0; attempt < 2; ++attempt) {
            MsgBoxSeam::reset();
            MsgBoxSeam::inputAnswers().enqueue(QStringLiteral("1abc"));
            Click("cmdTransfer");
            QVERIFY(!MsgBoxSeam::shown().isEmpty());
            QVERIFY(!MsgBoxSeam::lastPrompt().isEmpty());
            QCOMPARE(Registers()->itemText(0), QStringLiteral(">EMPTY<"));
        }
        // Not even the definition command is sent for a refused name.
        QCOMPARE(f.Traffic(), QStringList());
    }

    void deletingARegister()
    {
        // The profile line gives the emulated source a register named 123, and the catalog query
        // copies it into slot 3.
        StartOnLan({QStringLiteral("waveform.names=123")});
        QueryWaveformCatalog(gModelIndex);
        QCOMPARE(gWaveformNames[3], QStringLiteral("123"));
        // GONE exists only in the program's list, so deleting it makes the source fail.
        gWaveformNames[4] = QStringLiteral("GONE");   // known to the list, not to the source
        f.form->RefillMainWaveLists(false);
        OpenFromMenu();
        QCOMPARE(w->WaveName, QStringLiteral("123"));
        QStringList selectors;
        for (int i = 0; i < f.form->cmbWave[0]->count(); ++i)
            selectors << f.form->cmbWave[0]->itemText(i);
        const int chosen = f.form->cmbWave[0]->currentIndex();
        f.emu->clearTraffic();

        Click("cmdDelete");
        // The confirmation names the register, and the delete command quotes it.
        QCOMPARE(MsgBoxSeam::shown().constFirst().prompt, QStringLiteral("Are you sure you want to delete 123\r\nfrom AC Source memory?"));
        QVERIFY2(f.Traffic().contains(QStringLiteral("TRAC:DEL '123'")), qPrintable(f.Traffic().join('|')));
        QCOMPARE(Registers()->itemText(0), QStringLiteral(">EMPTY<"));
        QCOMPARE(gWaveformNames[3], QString());
        // WaveName keeps 123 while the entry shows >EMPTY<.
        QCOMPARE(w->WaveName, QStringLiteral("123"));
        QCOMPARE(f.emu->ask(QStringLiteral("source"), QStringLiteral("trac:cat?")).contains(QStringLiteral("123")), false);
        // The main window's selectors are left as they were.
        QStringList after;
        for (int i = 0; i < f.form->cmbWave[0]->count(); ++i)
            after << f.form->cmbWave[0]->itemText(i);
        QCOMPARE(after, selectors);
        QCOMPARE(f.form->cmbWave[0]->currentIndex(), chosen);

        // A register the source does not know: the deletion fails and the entry stays.
        ChooseListEntry(Registers(), 1);
        MsgBoxSeam::reset();
        Click("cmdDelete");
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Delete operation requested failed"));
        QCOMPARE(Registers()->itemText(1), QStringLiteral("GONE"));
        QCOMPARE(gWaveformNames[4], QStringLiteral("GONE"));
        QVERIFY(f.emu->ask(QStringLiteral("source"), QStringLiteral("syst:err?")).startsWith('0'));

        // An empty register asks nothing.
        ChooseListEntry(Registers(), 0);
        MsgBoxSeam::reset();
        Click("cmdDelete");
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    void withoutALinkTheEntryIsNamed()
    {
        f.Start(1);
        // No link is connected here; the small wait scale keeps any waits short.
        gWaveformCount = 5;
        gWaitTimeScale = 0.01;
        f.Rebuild();
        OpenFromMenu();
        MsgBoxSeam::inputAnswers().enqueue(QStringLiteral("offline"));
        Click("cmdTransfer");
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("No Interface to AC Source available!\r\nWaveform transfer cancelled."));
        QCOMPARE(MsgBoxSeam::shown().constLast().style, int(vbExclamation));
        // Although nothing was sent, the entry is still renamed and listed in the main window's
        // selector.
        QCOMPARE(Registers()->itemText(0), QStringLiteral("OFFLINE"));
        QVERIFY(ListHolds(f.form->cmbWave[0], QStringLiteral("OFFLINE")));
    }

    void closingWaitsForTheTransfer()
    {
        f.Start(1);   // a first-family model: 4 s after the transfer
        gWaveformCount = 5;
        f.Rebuild();
        // The shrunk wait still outlasts the 200 ms timer, so the timer fires while the transfer
        // waits.
        gWaitTimeScale = 0.2;
        OpenFromMenu();
        MsgBoxSeam::inputAnswers().enqueue(QStringLiteral("later"));
        bool disabledMeanwhile = false;
        bool openAfterClose = false;
        // With w as the context object, the lambda does not run if the window is already gone; it
        // checks that both buttons are disabled during the wait and that clicking OK leaves the
        // window open.
        QTimer::singleShot(200, w, [&] {
            disabledMeanwhile = !Child<QPushButton>(w, "cmdTransfer")->isEnabled()
                && !Child<QPushButton>(w, "cmdDelete")->isEnabled();
            Click("cmdOk");
            openAfterClose = w && w->isVisible();
        });
        // This click does not return until the transfer's wait ends, so the timer's lambda has run
        // by the time the flags are checked.
        Click("cmdTransfer");
        QVERIFY(disabledMeanwhile);
        QVERIFY(openAfterClose);
        // Polls until the deferred close deletes the window and the QPointer clears.
        QTRY_VERIFY(!w);
        QCOMPARE(gWaveformNames[3], QStringLiteral("LATER"));
        // The close that waited for the transfer still saved the last-save file and set the dialog
        // result to 1.
        QVERIFY(QFile::exists(LastSaveFilePath()));
        QCOMPARE(gDialogResult, 1);
    }
};

QTEST_MAIN(TestHarmTransfer)
#include "tst_harmtransfer.moc"
