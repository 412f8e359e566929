// The register routines both waveform windows share: the transfer name prompt, deleting one
// register against the emulated source (names of digits in quotes, unsafe names never sent),
// the register list entries after a transfer or deletion, and the live refill of the main
// window's waveform selectors.
#include <QComboBox>
#include <QRegularExpression>
#include <QtTest>

#include "link/Globals.h"
#include "platform/MsgBox.h"
#include "shell/MainFormFixture.h"
#include "support/SourceDialogFixture.h"
#include "waveform/ArbWaveform.h"
#include "waveform/WaveRegisters.h"

// Holds two fixtures: f starts the emulated source behind the source dialog, and m starts the main
// window. Each test starts at most one of them, and cleanup stops both.
class TestWaveRegisters : public QObject {
    Q_OBJECT
    SourceDialogFixture f;
    MainFormFixture m;

private slots:
    // Each test starts with an empty message-box queue and reset link globals. The simulation
    // interface type set here is what the link-less tests run under, unless a fixture connects
    // over LAN.
    void init()
    {
        MsgBoxSeam::reset();
        ResetLinkGlobals();
        gInterfaceType = IF_SIMULATION;
    }
    void cleanup()
    {
        // Both fixtures are stopped whichever one the test started, so Stop must accept a fixture
        // that never started.
        f.Stop();
        m.Stop();
    }

    // ---- Name prompt ----

    void promptOffersADefaultName()
    {
        QSet<QString> offered;
        // The default name varies between calls. Forty draws must give at least two distinct
        // names, and each draw has its own reset seam so exactly one input box is counted.
        for (int i = 0; i < 40; ++i) {
            MsgBoxSeam::reset();
            QString name;
            QVERIFY(PromptWaveformName(QStringLiteral("ARBW"), name));
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
            const MsgBoxSeam::Shown box = MsgBoxSeam::shown().constFirst();
            QVERIFY(box.input);
            QCOMPARE(box.prompt, QStringLiteral("Waveform name:"));
            QCOMPARE(box.title, QStringLiteral("Transfer as..."));
            // The seam answers with the default text: the offered name.
            const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^ARBW([0-9]+)$")).match(name);
            QVERIFY2(match.hasMatch(), qPrintable(name));
            // The number stays at most 19 and carries no leading zero: "ARBW07" fails here because
            // QString::number(7) gives "7".
            QVERIFY(match.captured(1).toInt() <= 19);
            QCOMPARE(QString::number(match.captured(1).toInt()), match.captured(1));
            offered << name;
        }
        QVERIFY(offered.size() > 1);
    }

    void promptTakesTheAnswer_data()
    {
        // A null QString stands for Cancel, while an empty one is an accepted empty answer. Both
        // must leave the caller's "KEPT" untouched.
        QTest::addColumn<QString>("answer");     // null: Cancel
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("name");       // afterwards; it held "KEPT"
        QTest::addColumn<QString>("warning");
        // The answer is upper-cased and cut to 12 characters: "MY_LONG_WAVE" is exactly twelve.
        QTest::newRow("long name cut") << "my_long_waveform_name" << true << "MY_LONG_WAVE" << "";
        // Rejected names are still written back upper-cased, but the call returns false and a
        // second box carries the warning.
        QTest::newRow("digit first") << "1abc" << false << "1ABC"
                                     << "First character of waveform name must be alpha character A-Z\r\n"
                                        "Transfer of 1ABC cancelled.";
        QTest::newRow("command inside") << "a;:outp 1" << false << "A;:OUTP 1" << "Transfer of A;:OUTP 1 cancelled.";
        QTest::newRow("empty") << "" << false << "KEPT" << "";
        QTest::newRow("cancel") << QString() << false << "KEPT" << "";
    }
    void promptTakesTheAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(bool, accepted);
        QFETCH(QString, name);
        QFETCH(QString, warning);
        MsgBoxSeam::inputAnswers().enqueue(answer);
        // The name is seeded with "KEPT" so the rows can show whether PromptWaveformName wrote to
        // it at all.
        QString result = QStringLiteral("KEPT");
        QCOMPARE(PromptWaveformName(QStringLiteral("HARM"), result), accepted);
        QCOMPARE(result, name);
        // Without a warning only the input box appears; with one, the last shown prompt must end
        // with the warning text.
        if (warning.isEmpty()) {
            QCOMPARE(MsgBoxSeam::shown().size(), 1);
        } else {
            QCOMPARE(MsgBoxSeam::shown().size(), 2);
            QVERIFY2(MsgBoxSeam::lastPrompt().endsWith(warning), qPrintable(MsgBoxSeam::lastPrompt()));
        }
    }

    // ---- Deletion ----

    void deleteSendsTheNameTheSourceTakes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("command");
        QTest::newRow("letters") << "ABC" << "TRAC:DEL ABC";
        // Names made only of digits go out in single quotes; letter names go out bare.
        QTest::newRow("digits in quotes") << "123" << "TRAC:DEL '123'";
        QTest::newRow("zero in quotes") << "0" << "TRAC:DEL '0'";
    }
    void deleteSendsTheNameTheSourceTakes()
    {
        QFETCH(QString, name);
        QFETCH(QString, command);
        // The profile key waveform.names gives the emulated source the three registers the rows
        // delete.
        QVERIFY(f.Start({.extra = {QStringLiteral("waveform.names=ABC,123,0")}}, IF_LAN));
        QVERIFY(DeleteSourceWaveform(name));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().constFirst().prompt,
                 QStringLiteral("Are you sure you want to delete ") + name + QStringLiteral("\r\nfrom AC Source memory?"));
        // The confirmation is a Yes/No question whose default is the second button, No.
        QCOMPARE(MsgBoxSeam::shown().constFirst().style, vbYesNo | vbQuestion | vbDefaultButton2);
        const QStringList traffic = f.Traffic();
        QVERIFY(!traffic.isEmpty());
        // The delete command must be the first thing sent. Afterwards the catalog must no longer
        // list the quoted name, and no error may be queued.
        QCOMPARE(traffic.constFirst(), command);
        QVERIFY2(!f.Ask(QStringLiteral("trac:cat?")).contains('"' + name + '"'), qPrintable(f.Ask("trac:cat?")));
        QVERIFY(f.ErrorQueueEmpty());
    }

    void deleteRefusedOrNotConfirmed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("message");
        // A "no" answer and the ">EMPTY<" placeholder send nothing and show no message. GONE is
        // sent and then reported as failed. A name carrying a second command, or one that starts
        // with a digit but holds letters, is never sent and ends in "Delete operation cancelled.".
        QTest::newRow("no") << "ABC" << int(vbNo) << false << "";
        QTest::newRow("empty entry") << ">EMPTY<" << int(vbYes) << false << "";
        QTest::newRow("unknown to the source") << "GONE" << int(vbYes) << true << "Delete operation requested failed";
        QTest::newRow("command inside") << "ABC;:OUTP 1" << int(vbYes) << false << "Delete operation cancelled.";
        QTest::newRow("digits and letters") << "1E5" << int(vbYes) << false << "Delete operation cancelled.";
    }
    void deleteRefusedOrNotConfirmed()
    {
        QFETCH(QString, name);
        QFETCH(int, answer);
        QFETCH(bool, sent);
        QFETCH(QString, message);
        QVERIFY(f.Start({.extra = {QStringLiteral("waveform.names=ABC")}}, IF_LAN));
        MsgBoxSeam::answers().enqueue(answer);
        QVERIFY(!DeleteSourceWaveform(name));
        if (!message.isEmpty())
            QVERIFY2(MsgBoxSeam::lastPrompt().endsWith(message), qPrintable(MsgBoxSeam::lastPrompt()));
        const QStringList traffic = f.Traffic();
        // The sent column must match whether any traffic reached the source. In every row, ABC
        // stays in the catalog.
        QCOMPARE(!traffic.isEmpty(), sent);
        QVERIFY(f.Ask(QStringLiteral("trac:cat?")).contains(QStringLiteral("\"ABC\"")));
        QVERIFY(f.ErrorQueueEmpty());
    }

    void deleteWithoutALinkCountsAsDone()
    {
        // Without a started fixture, deletion still reports success after the single confirmation
        // box.
        QVERIFY(DeleteSourceWaveform(QStringLiteral("123")));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
    }

    // ---- Register list ----

    void registerEntriesFollowTransferAndDelete()
    {
        ResetLinkGlobals();
        // With count 6, the list's entries map to registers from 3 on: index 0 is ONE (3), index 1
        // is the empty register 4, and index 2 is THREE (5).
        gWaveformCount = 6;
        gWaveformNames[3] = QStringLiteral("ONE");
        gWaveformNames[5] = QStringLiteral("THREE");
        QComboBox list;
        list.addItems(RegisterListEntries());
        list.setCurrentIndex(1);
        // The new name is upper-cased and stored in both the selected entry and the register
        // global.
        NameSelectedRegister(&list, QStringLiteral("new"));
        QCOMPARE(list.itemText(1), QStringLiteral("NEW"));
        QCOMPARE(gWaveformNames[4], QStringLiteral("NEW"));
        // A name the list holds already changes nothing, even in another entry.
        list.setCurrentIndex(0);
        NameSelectedRegister(&list, QStringLiteral("THREE"));
        QCOMPARE(list.itemText(0), QStringLiteral("ONE"));
        QCOMPARE(gWaveformNames[3], QStringLiteral("ONE"));
        // A new name replaces the selected entry even when it names another waveform.
        NameSelectedRegister(&list, QStringLiteral("OTHER"));
        QCOMPARE(gWaveformNames[3], QStringLiteral("OTHER"));
        list.setCurrentIndex(2);
        // Emptying clears the register's name and shows the ">EMPTY<" placeholder in its place.
        EmptySelectedRegister(&list);
        QCOMPARE(list.itemText(2), QStringLiteral(">EMPTY<"));
        QVERIFY(gWaveformNames[5].isEmpty());
    }

    // ---- Main window's selectors ----

    void refillLowersAnIndexPastTheList()
    {
        m.Start();
        // The connected source knows ABC and DEF, and the globals name registers 3 and 4 the same
        // way. After Rebuild each selector holds 5 entries, with DEF at index 4.
        QVERIFY(m.ConnectLan({QStringLiteral("waveform.names=ABC,DEF")}));
        gWaveformCount = 6;
        gWaveformNames[3] = QStringLiteral("ABC");
        gWaveformNames[4] = QStringLiteral("DEF");
        m.Rebuild();
        QCOMPARE(m.form->cmbWave[0]->count(), 5);
        m.form->cmbWave[0]->setCurrentIndex(4);
        m.form->cmbWave[1]->setCurrentIndex(3);
        // Earlier traffic is drained here so Commands() below shows only what RefillMainWaveLists
        // sends.
        m.Traffic();
        m.emu->clearTraffic();
        // DEF deleted: phase A's index 4 falls off the end and takes the last entry (ABC).
        gWaveformNames[4].clear();
        // Clearing register 4 leaves 4 entries, so phase A's index 4 is clamped to 3 (ABC) while
        // phase B stays on ABC.
        RefillMainWaveLists();
        for (QComboBox *list : {m.form->cmbWave[0], m.form->cmbWave[1], m.form->cmbWave[2]})
            QCOMPARE(list->count(), 4);
        QCOMPARE(gSteadyState.Phase[0].Waveform, 3);
        QCOMPARE(m.form->cmbWave[0]->currentText(), QStringLiteral("ABC"));
        QCOMPARE(m.form->cmbWave[1]->currentText(), QStringLiteral("ABC"));
        QCOMPARE(m.form->cmbWave[2]->currentIndex(), gSteadyState.Phase[2].Waveform);
        // Live: each phase's choice goes to the source again.
        QVERIFY2(m.Commands().join('|').contains(QStringLiteral("inst:nsel 1;:func abc"), Qt::CaseInsensitive),
                 qPrintable(m.Commands().join('|')));
        QVERIFY(m.form->mPanelReady);
        // The error queue must answer with a leading "0", meaning none of the refill's commands
        // failed.
        QVERIFY(m.Ask(QStringLiteral("syst:err?")).startsWith('0'));
    }

    void refillWithoutAMainWindowDoesNothing()
    {
        // With no main window, the refill must return without touching anything; the test passes
        // simply by not crashing.
        gMainForm = nullptr;
        RefillMainWaveLists();
    }
};

QTEST_MAIN(TestWaveRegisters)
#include "tst_waveregisters.moc"
