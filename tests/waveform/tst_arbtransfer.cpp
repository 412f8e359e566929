// The arbitrary waveform window's Transfer, Delete and "D&SO Upload" as the engineer uses them,
// against the emulated source (its waveform registers and traffic) with the main window's
// waveform selectors, and the emulated oscilloscope on the GPIB bus.
#include <QComboBox>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "link/Waveforms.h"
#include "measure/ScopeModelDialog.h"
#include "platform/GraphControl.h"
#include "platform/ProgressWindow.h"
#include "shell/MainFormFixture.h"
#include "support/DialogTest.h"
#include "support/ProgramWindows.h"
#include "support/SourceDialogFixture.h"
#include "waveform/WaveFile.h"
#include "UploadStop.h"
#include "waveform/ArbitraryWaveformWindow.h"

namespace {

// GPIB address of the emulated oscilloscope. captureFromTheOscilloscope passes it both to the
// fixture and to gScopeAddress, then reads the scope's traffic back under the channel name
// "gpib:7".
constexpr int kScope = 7;
// The second box a Transfer shows when the main window has no interface; the name prompt comes
// first. The "\r\n" is part of the expected prompt text.
const QString kNoLink = QStringLiteral("Waveform transfer cancelled.\r\nNo Interface to AC Source available!");

// Fills every slot of the buffer, not only points 0 to 1023, with a sine of amplitude 0.9 and a
// period of 1024 points. Points 0 to 1023 therefore hold exactly one cycle; for example, point 256
// holds 0.9 and point 768 holds -0.9.
void FillSine()
{
    for (int i = 0; i < WAVE_BUFFER_SIZE; ++i)
        gWaveBuffer[size_t(i)] = float(std::sin(i * 2 * M_PI / 1024) * 0.9);
}

// Collects a combo box's texts in list order, so one comparison checks both the entries and their
// order.
QStringList Items(const QComboBox *list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

// Keeps every traffic line that starts with head, ignoring case, so "trac:del" also finds the
// window's "TRAC:DEL '123'". Order and duplicates are kept, so a size check counts how often a
// command was sent.
QStringList Matching(const QStringList &traffic, const QString &head)
{
    QStringList found;
    for (const QString &m : traffic)
        if (m.startsWith(head, Qt::CaseInsensitive))
            found << m;
    return found;
}

} // namespace

// m drives the main window on the LAN to the emulated source; f is started only for the GPIB
// oscilloscope test. w is a QPointer, so it turns null once the window is deleted; the close tests
// wait for that with QTRY_VERIFY(!w).
class TestArbTransfer : public QObject {
    Q_OBJECT
    MainFormFixture m;
    SourceDialogFixture f;
    QPointer<ArbitraryWaveformWindow> w;

    // The main window on the LAN to a source whose registers hold names; the catalogue read.
    void StartOnLan(const QStringList &profile = {})
    {
        m.Start();
        QVERIFY(m.ConnectLan(profile));
        // The register count is set before the catalogue is queried so that ten registers are
        // read. Rebuild then refills the main window's selectors, and reading and clearing the
        // traffic drops the start-up commands, so each test sees only its own.
        gWaveformCount = 10;
        QueryWaveformCatalog(gModelIndex);
        m.Rebuild();
        m.Traffic();
        m.emu->clearTraffic();
    }
    void Open()
    {
        w = new ArbitraryWaveformWindow;
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The RMS title is the sign that the window has plotted the waveform. The message-box
        // record is reset after it, so boxes shown while opening are not counted by the tests.
        QTRY_VERIFY(w->Pego1->MainTitle().startsWith(QLatin1String("Vrms = ")));
        MsgBoxSeam::reset();
    }
    QComboBox *Registers() { return Child<QComboBox>(w, "cmbWaveform"); }
    void Click(const char *name) { QTest::mouseClick(Child<QAbstractButton>(w, name), Qt::LeftButton); }
    // The catalogue answer keeps each name in double quotes, so callers look for '"' + name + '"'.
    // Looking for the bare name could match a longer name.
    QStringList Catalogue() { return m.Ask(QStringLiteral("trac:cat?")).split(','); }

private slots:
    void init()
    {
        MsgBoxSeam::reset();
        // Shrinks the link's waits for speed. TransferAndStop raises the scale to 30 for one
        // transfer and restores it afterwards.
        gWaitTimeScale = 0.01;
    }
    void cleanup()
    {
        m.Stop();
        f.Stop();
        DeleteProgramWindows();
        // Windows closed with deleteLater are destroyed here, before the next test opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- Transfer ----

    void transferUnderTheOfferedName()
    {
        StartOnLan();
        FillSine();
        Open();
        // With the empty register chosen and no queued answer, the "Transfer as..." prompt returns
        // the name it offers. The name is then checked to be ARBW followed by 0 to 19.
        QCOMPARE(Registers()->currentText(), QStringLiteral(">EMPTY<"));
        Click("cmdTransfer");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().constFirst().title, QStringLiteral("Transfer as..."));
        const QString name = w->WaveName;
        QVERIFY2(QRegularExpression(QStringLiteral("^ARBW([0-9]|1[0-9])$")).match(name).hasMatch(), qPrintable(name));

        const QStringList traffic = m.Traffic();
        QCOMPARE(Matching(traffic, "trac:def"), QStringList{"trac:def " + name});
        const QStringList data = Matching(traffic, "trac:data");
        QCOMPARE(data.size(), 1);
        const QStringList fields = data.constFirst().split(',');
        // One field is the command with the name; the other 1024 are the points, each checked
        // against FormatNumber of the same buffer value.
        QCOMPARE(fields.size(), 1025);
        QCOMPARE(fields[0], "trac:data " + name);
        for (int i = 0; i < 1024; ++i)
            QCOMPARE(fields[i + 1], FormatNumber(gWaveBuffer[size_t(i)], QStringLiteral("0.0###")));
        // The error queue is read before the definition, after it and after the data.
        QVERIFY(traffic.constFirst().startsWith(QLatin1String("syst:err?")));
        QVERIFY(traffic.indexOf(QRegularExpression("^syst:err\\?")) < traffic.indexOf("trac:def " + name));

        QVERIFY(Catalogue().contains('"' + name + '"'));
        QCOMPARE(Registers()->itemText(0), name);
        // The first register entry is kept at index 3 of gWaveformNames, which is the slot
        // RegisterListEntries starts from.
        QCOMPARE(gWaveformNames[3], name);
        for (QComboBox *list : m.form->cmbWave)
            QVERIFY2(Items(list).contains(name), qPrintable(Items(list).join('|')));
        QVERIFY(MsgBoxSeam::shown().size() == 1);
        QVERIFY(Child<QPushButton>(w, "cmdTransfer")->isEnabled());
        // A reply starting with 0 means the source's error queue holds no error.
        QVERIFY(m.Ask(QStringLiteral("syst:err?")).startsWith('0'));
    }

    void transferUnderATypedName_data()
    {
        QTest::addColumn<QString>("typed");
        // An empty stored value marks a row whose name must be refused.
        QTest::addColumn<QString>("stored");     // empty: refused
        // The name is upper-cased and cut to twelve characters: "my_long_waveform_name" becomes
        // "MY_LONG_WAVE".
        QTest::newRow("cut to twelve") << "my_long_waveform_name" << "MY_LONG_WAVE";
        QTest::newRow("digit first") << "1abc" << "";
    }
    void transferUnderATypedName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        StartOnLan();
        Open();
        // The queued text is the answer the "Transfer as..." input box returns.
        MsgBoxSeam::inputAnswers().enqueue(typed);
        Click("cmdTransfer");
        if (!stored.isEmpty()) {
            QCOMPARE(Matching(m.Traffic(), "trac:def"), QStringList{"trac:def " + stored});
            QCOMPARE(Registers()->itemText(0), stored);
            QVERIFY(Catalogue().contains('"' + stored + '"'));
            return;
        }
        const QString warning = QStringLiteral("First character of waveform name must be alpha character A-Z\r\n"
                                               "Transfer of 1ABC cancelled.");
        QCOMPARE(MsgBoxSeam::lastPrompt(), warning);
        // The refused name is still kept, upper-cased, as the window's name. That is why the
        // second Transfer below does not ask for it again.
        QCOMPARE(w->WaveName, QStringLiteral("1ABC"));
        // The next Transfer takes the name without asking, and refuses it again.
        MsgBoxSeam::reset();
        Click("cmdTransfer");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::lastPrompt(), warning);
        // A refused name sends nothing at all to the source, and the register list stays empty.
        QCOMPARE(m.Traffic(), QStringList());
        QCOMPARE(Registers()->itemText(0), QStringLiteral(">EMPTY<"));
    }

    void fullMemoryChangesNoList()
    {
        // The source is given room for one waveform, and that room is already taken by FIRST, so
        // its memory is full.
        StartOnLan({QStringLiteral("waveform.capacity=1"), QStringLiteral("waveform.names=FIRST")});
        Open();
        const QStringList before = Items(m.form->cmbWave[0]);
        QCOMPARE(Registers()->itemText(0), QStringLiteral("FIRST"));
        // Chooses the >EMPTY< entry, so the transfer aims at the free second register.
        Registers()->setCurrentIndex(1);
        MsgBoxSeam::inputAnswers().enqueue(QStringLiteral("second"));
        Click("cmdTransfer");
        // Two boxes are expected: the name prompt, then the memory-full message.
        QVERIFY2(MsgBoxSeam::shown().size() == 2 && MsgBoxSeam::lastPrompt().startsWith(kWaveformMemoryFullText),
                 qPrintable(MsgBoxSeam::lastPrompt()));
        QVERIFY(Matching(m.Traffic(), "trac:data").isEmpty());
        QCOMPARE(Items(Registers()).mid(0, 2), (QStringList{"FIRST", ">EMPTY<"}));
        // Index 4 is the second register, which must stay unnamed after the refused transfer.
        QVERIFY(gWaveformNames[4].isEmpty());
        QCOMPARE(Items(m.form->cmbWave[0]), before);
        QVERIFY(m.Ask(QStringLiteral("syst:err?")).startsWith('0'));
    }

    void transferWithoutALinkNamesTheEntry()
    {
        // The main window starts without ConnectLan, so there is no interface to the source.
        m.Start();
        gOptions[OPT_ADV] = 1;
        gWaveformCount = 5;
        m.Rebuild();
        Open();
        MsgBoxSeam::inputAnswers().enqueue(QStringLiteral("local"));
        Click("cmdTransfer");
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        QCOMPARE(MsgBoxSeam::shown()[1].prompt, kNoLink);
        QCOMPARE(MsgBoxSeam::shown()[1].style, int(vbExclamation));
        // Although nothing is sent, the name typed at the prompt still labels the register, both
        // here and in the main window's list.
        QCOMPARE(Registers()->itemText(0), QStringLiteral("LOCAL"));
        QVERIFY(Items(m.form->cmbWave[0]).contains(QStringLiteral("LOCAL")));
    }

    void nameFromAFileIsCheckedBeforeSending()
    {
        StartOnLan();
        QTemporaryDir dir;
        // The semicolon and colon in the file name become part of the waveform name. Transfer must
        // refuse that name before any text reaches the source.
        const QString path = dir.filePath(QStringLiteral("x;:outp 1.abw"));
        QString error;
        QVERIFY(WriteWaveFile(path, std::span<const float>(gWaveBuffer).first(1024), error));
        Open();
        w->LoadWaveFile(path);
        QCOMPARE(w->WaveName, QStringLiteral("X;:OUTP 1"));
        Click("cmdTransfer");
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QVERIFY(MsgBoxSeam::lastPrompt().endsWith(QLatin1String("Transfer of X;:OUTP 1 cancelled.")));
        QCOMPARE(m.Traffic(), QStringList());
        // The output stays 0, showing the name was not passed to the source as a command.
        QCOMPARE(m.Ask(QStringLiteral("outp?")), QStringLiteral("0"));
    }

    void closeDuringATransferWaitsForIt_data()
    {
        QTest::addColumn<bool>("uploading");
        QTest::newRow("before the upload") << false;
        QTest::newRow("during the upload") << true;
    }
    void closeDuringATransferWaitsForIt()
    {
        QFETCH(bool, uploading);
        StartOnLan();
        Open();
        MsgBoxSeam::inputAnswers().enqueue(QStringLiteral("busy"));
        // While the transfer waits for the source, the engineer presses Delete and Close; a
        // close during the upload lets it end, whole.
        bool pressed = false;
        QTimer poke;
        connect(&poke, &QTimer::timeout, this, [&] {
            // The timer fires from the event loop that Transfer runs while waiting. It acts once
            // the transfer is running and, in the uploading case, once the status ends in '%' (the
            // upload's progress).
            if (pressed || !w || !w->TransferRunning())
                return;
            if (uploading && !w->StatusText().endsWith(QLatin1Char('%')))
                return;
            pressed = true;
            QVERIFY(!Child<QPushButton>(w, "cmdDelete")->isEnabled());
            // Transfer is enabled only during the upload, where it reads Stop.
            QCOMPARE(Child<QPushButton>(w, "cmdTransfer")->isEnabled(), uploading);   // Stop meanwhile
            Click("cmdOk");
            // Close does not shut the window while a transfer runs; the window stays visible until
            // the transfer ends.
            QVERIFY(w && w->isVisible());
        });
        poke.start(0);
        Click("cmdTransfer");
        QVERIFY(pressed);
        QTRY_VERIFY(!w);
        QCOMPARE(gDialogResult, 1);
        QCOMPARE(gWaveformNames[3], QStringLiteral("BUSY"));
        QVERIFY(Items(m.form->cmbWave[0]).contains(QStringLiteral("BUSY")));
        // The catalogue is read exactly once, after the transfer has finished whole.
        QVERIFY(Matching(m.Traffic(), "trac:cat?").size() == 1);
    }

    void stopDuringTheUpload()
    {
        StartOnLan();
        FillSine();
        Open();
        MsgBoxSeam::inputAnswers().enqueue(QStringLiteral("halted"));
        // TransferAndStop clicks Stop once the source has received the definition. The rest of the
        // test is skipped on failure because its checks assume the stop happened.
        VerifyStoppedInWindow(TransferAndStop(w.data(), *m.emu), w.data(), QStringLiteral("HALTED"));
        if (QTest::currentTestFailed())
            return;
        const QStringList traffic = m.Traffic();
        QVERIFY(Matching(traffic, "trac:data").isEmpty());
        // Stopping deletes the register that was already defined, and no data was sent.
        QCOMPARE(Matching(traffic, "trac:del"), QStringList{"trac:del HALTED"});
        QVERIFY(!Catalogue().contains(QStringLiteral("\"HALTED\"")));
        QCOMPARE(Registers()->currentText(), QStringLiteral(">EMPTY<"));
        QVERIFY(!Items(m.form->cmbWave[0]).contains(QStringLiteral("HALTED")));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);   // the name's prompt alone
        QVERIFY(m.Ask(QStringLiteral("syst:err?")).startsWith('0'));
    }

    // ---- Delete ----

    void deleteARegisterNamedByDigits()
    {
        StartOnLan({QStringLiteral("waveform.names=123,KEEP")});
        QVERIFY(Items(m.form->cmbWave[0]).contains(QStringLiteral("123")));
        Open();
        QCOMPARE(Registers()->currentText(), QStringLiteral("123"));
        Click("cmdDelete");
        QCOMPARE(MsgBoxSeam::shown().constFirst().prompt,
                 QStringLiteral("Are you sure you want to delete 123\r\nfrom AC Source memory?"));
        // The delete command for a name made of digits is upper-case and quotes the name.
        QCOMPARE(m.Traffic().constFirst(), QStringLiteral("TRAC:DEL '123'"));
        QCOMPARE(Registers()->itemText(0), QStringLiteral(">EMPTY<"));
        QVERIFY(gWaveformNames[3].isEmpty());
        QVERIFY(w->WaveName.isEmpty());
        // The main window's list keeps its three standard shapes and the remaining register, KEEP.
        QCOMPARE(Items(m.form->cmbWave[0]), (QStringList{"SINUSOID", "SQUARE", "CSINUSOID", "KEEP"}));
        QVERIFY(!Catalogue().contains(QStringLiteral("\"123\"")));
        QVERIFY(m.Ask(QStringLiteral("syst:err?")).startsWith('0'));
    }

    void refusedDeleteKeepsTheEntry()
    {
        StartOnLan({QStringLiteral("waveform.names=GONE")});
        // Deletes GONE behind the window's back, so the window still lists it and the source then
        // refuses its delete.
        m.Ask(QStringLiteral("trac:del GONE"));   // deleted at the front panel since
        Open();
        QCOMPARE(Registers()->currentText(), QStringLiteral("GONE"));
        Click("cmdDelete");
        QCOMPARE(MsgBoxSeam::lastPrompt(), QStringLiteral("Delete operation requested failed"));
        QCOMPARE(MsgBoxSeam::shown().constLast().style, int(vbInformation));
        QCOMPARE(Registers()->itemText(0), QStringLiteral("GONE"));
        QCOMPARE(gWaveformNames[3], QStringLiteral("GONE"));
        QCOMPARE(w->WaveName, QStringLiteral("GONE"));
        QVERIFY(m.Ask(QStringLiteral("syst:err?")).startsWith('0'));
    }

    // ---- Oscilloscope ----

    void captureFromTheOscilloscope()
    {
        QVERIFY(f.Start({.extra = {QStringLiteral("scope.address=%1").arg(kScope)}}, IF_GPIB));
        gScopeModel = SCOPE_HP54600;
        gScopeAddress = kScope;
        // Fills the buffer with 5 so the test can see which points the capture overwrote.
        gWaveBuffer.fill(5);
        Open();
        QVERIFY(Child<QPushButton>(w, "cmdDSO")->isEnabled());
        Click("cmdDSO");
        for (int i = 0; i < 1024; ++i)
            QCOMPARE(gWaveBuffer[size_t(i)] + 1, 1.0f);
        QCOMPARE(gWaveBuffer[1024], 5.0f);
        const QVector<double> series = w->Pego1->SeriesValues(0);
        QVERIFY(std::all_of(series.begin(), series.end(), [](double v) { return v == 0; }));
        QCOMPARE(w->StatusText(), QStringLiteral("Storage Scope waveform memory transferred"));
        QVERIFY(!ProgressForm()->isVisible());
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        // The capture sends the oscilloscope exactly one query.
        QCOMPARE(f.emu->traffic(QStringLiteral("gpib:%1").arg(kScope)), QStringList{"WAVE:DATA?"});
    }
};

// QTEST_MAIN creates the QApplication that the windows need.
QTEST_MAIN(TestArbTransfer)
#include "tst_arbtransfer.moc"
