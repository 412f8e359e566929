// Report Setup dialog: what it shows for the stored settings, what Close stores, what Cancel
// and Escape leave, the folder chooser, and the two load failures.
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include "platform/DataFolders.h"
#include "platform/FileDialogs.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "report/ReportSetupDialog.h"
#include "shell/MainFormFixture.h"
#include "shell/MenuWindows.h"
#include "station/Globals.h"
#include "station/Settings.h"
#include "support/DialogTest.h"
#include "support/WhenModal.h"

// Each test finds the dialog's controls by object name and sees its messages and folder chooser
// through the seams, which init resets.
class TestFrmIecReportSetup : public QObject {
    Q_OBJECT

    QTemporaryDir mDir;

    // The folder shown when nothing usable is stored, and where the folder chooser opens.
    static QString DefaultFolder() { return DefaultReportsFolder(); }

private slots:
    // Made once for the run, since the tests that expect the default path in txtFolder and no
    // message rely on this folder existing.
    void initTestCase() { QDir().mkpath(DefaultFolder()); }

    // Clearing the shell globals means nothing is stored when each test starts. Resetting the
    // seams drops messages recorded and chooser answers queued by an earlier test.
    void init()
    {
        ResetShellGlobals();
        MsgBoxSeam::reset();
        FileDialogSeam::reset();
    }

    // With nothing stored the dialog shows its defaults: the two header texts, format 0, naming
    // choice 1 and the default folder. Loading shows no message.
    void loadWithNothingStored()
    {
        ReportSetupDialog dlg;
        QCOMPARE(dlg.windowTitle(), QString("Report Setup"));
        QVERIFY(dlg.isModal());
        QCOMPARE(Child<QLineEdit>(&dlg, "txtHeader_0")->text(), QString("Orrelin"));
        QCOMPARE(Child<QLineEdit>(&dlg, "txtHeader_1")->text(),
                 QString("Zq/Zr Series AC Power Source Test System"));
        QVERIFY(Child<QRadioButton>(&dlg, "optReportFormat_0")->isChecked());
        QCOMPARE(Child<QRadioButton>(&dlg, "optReportFormat_0")->text(), QString("Output directly to the printer"));
        QCOMPARE(Child<QRadioButton>(&dlg, "optReportFormat_2")->text(), QString("Generate MS Word Document:"));
        QVERIFY(Child<QRadioButton>(&dlg, "optUserPrompt_1")->isChecked());
        QCOMPARE(Child<QLineEdit>(&dlg, "txtFolder")->text(), DefaultFolder());
        QCOMPARE(Child<QPushButton>(&dlg, "cmdOK")->text(), QString("Cl&ose"));
        QCOMPARE(Child<QPushButton>(&dlg, "cmdCancel")->text(), QString("&Cancel"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    // Close must store headers, format, naming choice and folder, each taken from what the dialog
    // shows at that moment.
    void closeStoresTheFourSettings()
    {
        const QString chosen = mDir.path() + "/Chosen.folder";
        QDir().mkpath(chosen);
        ReportSetupDialog dlg;
        dlg.show();
        TypeText(Child<QLineEdit>(&dlg, "txtHeader_0"), "Bench 4");
        QTest::mouseClick(Child<QRadioButton>(&dlg, "optReportFormat_2"), Qt::LeftButton);
        QTest::mouseClick(Child<QRadioButton>(&dlg, "optUserPrompt_0"), Qt::LeftButton);
        // The naming choice is a group of its own: choosing a name kind keeps the format.
        QVERIFY(Child<QRadioButton>(&dlg, "optReportFormat_2")->isChecked());
        FileDialogSeam::answers().enqueue(chosen + "/");
        QTest::mouseClick(Child<QPushButton>(&dlg, "drvDirectory"), Qt::LeftButton);
        QCOMPARE(FileDialogSeam::shown().size(), 1);
        QCOMPARE(FileDialogSeam::shown().first().kind, FileDialogSeam::Folder);
        // The chooser opens at the folder the dialog shows, which here is the default.
        QCOMPARE(FileDialogSeam::shown().first().fileName, DefaultFolder());
        QCOMPARE(Child<QLineEdit>(&dlg, "txtFolder")->text(), chosen);

        QTest::mouseClick(Child<QPushButton>(&dlg, "cmdOK"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(gReportHeaders[0], QString("Bench 4"));
        QCOMPARE(gReportHeaders[1], QString("Zq/Zr Series AC Power Source Test System"));
        QCOMPARE(gReportFormat, 2);
        QCOMPARE(gReportAutoName, 0);
        QCOMPARE(gReportFolder, chosen);
    }

    // No answer is queued, so the chooser returns nothing and txtFolder keeps the default path.
    void closeWithNothingChangedNamesTheDefaultFolder()
    {
        ReportSetupDialog dlg;
        dlg.show();
        // A cancelled chooser changes nothing.
        QTest::mouseClick(Child<QPushButton>(&dlg, "drvDirectory"), Qt::LeftButton);
        // Close stores the shown defaults: the default folder, format 0 and naming choice 1.
        QTest::mouseClick(Child<QPushButton>(&dlg, "cmdOK"), Qt::LeftButton);
        QCOMPARE(gReportFolder, DefaultFolder());
        QCOMPARE(gReportFormat, 0);
        QCOMPARE(gReportAutoName, 1);
    }

    // Close stores a typed folder as it stands, even one that does not exist, and shows no
    // message.
    void typedFolderIsStoredUnchecked()
    {
        ReportSetupDialog dlg;
        dlg.show();
        TypeText(Child<QLineEdit>(&dlg, "txtFolder"), "/not/there/yet");
        QTest::mouseClick(Child<QPushButton>(&dlg, "cmdOK"), Qt::LeftButton);
        QCOMPARE(gReportFolder, QString("/not/there/yet"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
    }

    // AddCancelRows supplies the ways of leaving, and LeaveDialog carries out the one named in
    // "how".
    void leavingWithoutClose_data() { AddCancelRows(); }
    void leavingWithoutClose()
    {
        QFETCH(QString, how);
        // The stored values differ from the choices made below, so any value written on leaving
        // would show in the checks at the end.
        gReportFormat = 1;
        gReportAutoName = 0;
        gReportFolder = mDir.path();
        ReportSetupDialog dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(Child<QRadioButton>(&dlg, "optReportFormat_2"), Qt::LeftButton);
        QTest::mouseClick(Child<QRadioButton>(&dlg, "optUserPrompt_1"), Qt::LeftButton);
        TypeText(Child<QLineEdit>(&dlg, "txtHeader_1"), "changed");
        TypeText(Child<QLineEdit>(&dlg, "txtFolder"), "/elsewhere");
        LeaveDialog(dlg, how);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(gReportFormat, 1);
        QCOMPARE(gReportAutoName, 0);
        QCOMPARE(gReportFolder, mDir.path());
        // The header keeps its default, so the typed "changed" was not stored.
        QCOMPARE(gReportHeaders[1], QString("Zq/Zr Series AC Power Source Test System"));
    }

    // Options > "Test Report Setup..." shows the dialog modally; what it stores is used at once.
    void openedFromOptionsMenu_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close") << "Close";
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Escape") << "Escape";
    }
    void openedFromOptionsMenu()
    {
        QFETCH(QString, how);
        // The fixture starts the main form, whose Options menu opens the dialog.
        MainFormFixture f;
        f.Start();
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form));
        bool shown = false;
        // WhenModal runs this callback once the named window is shown modally. The checks and the
        // click to leave happen inside it, while the menu click below is still waiting.
        WhenModal("frmIEC_Report_setup", [&](QWidget *w) {
            shown = true;
            auto *dlg = qobject_cast<QDialog *>(w);
            QVERIFY(dlg && dlg->isModal());
            QCOMPARE(Child<QLineEdit>(dlg, "txtFolder")->text(), DefaultFolder());
            QVERIFY(Child<QRadioButton>(dlg, "optReportFormat_0")->isChecked());
            QTest::mouseClick(Child<QRadioButton>(dlg, "optReportFormat_2"), Qt::LeftButton);
            if (how == "Close")
                QTest::mouseClick(Child<QPushButton>(dlg, "cmdOK"), Qt::LeftButton);
            else
                LeaveDialog(*dlg, how);
        });
        // This returns only after the modal dialog has closed, so the checks below see what it
        // stored.
        ClickMenuEntry(f.form, "mnuOReports");
        QVERIFY(shown);
        // After Close, format 2 and the default folder shown by the dialog are stored. After
        // Cancel or Escape, format stays 0 and the folder stays empty, because the default was
        // only shown, never stored.
        QCOMPARE(gReportFormat, how == "Close" ? 2 : 0);
        QCOMPARE(gReportFolder, how == "Close" ? DefaultFolder() : QString());
        // No copy of the dialog is left open after it closes.
        QVERIFY(!FindOpenWindow("frmIEC_Report_setup"));
        QVERIFY(MsgBoxSeam::shown().isEmpty());
        f.Stop();
    }

    // A stored folder that no longer exists gives one information message and shows the default.
    // The stored value itself changes only when Close stores it.
    void storedFolderGone()
    {
        gReportFolder = mDir.path() + "/deleted";
        ReportSetupDialog dlg;
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().first().style, int(vbInformation));
        QCOMPARE(MsgBoxSeam::lastPrompt(), QString("Invalid directory selected. Destination directory\r\n"
                                                   "will be set to default reports directory."));
        QCOMPARE(Child<QLineEdit>(&dlg, "txtFolder")->text(), DefaultFolder());
        QCOMPARE(gReportFolder, mDir.path() + "/deleted");
    }

    // Format 5 has no button, so loading fails at the format. With format 2 and naming choice 3,
    // the format is applied first and loading fails at the naming choice. The message names the
    // missing element.
    void storedValueWithoutOption_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("autoName");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("formatShown");
        QTest::newRow("format 5") << 5 << 1 << "Control array element '5' doesn't exist" << false;
        QTest::newRow("naming 3") << 2 << 3 << "Control array element '3' doesn't exist" << true;
    }
    void storedValueWithoutOption()
    {
        QFETCH(int, format);
        QFETCH(int, autoName);
        QFETCH(QString, message);
        QFETCH(bool, formatShown);
        gReportFormat = format;
        gReportAutoName = autoName;
        gReportHeaders[0] = "Stored header";
        ReportSetupDialog dlg;
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown().first().style, int(vbCritical));
        QCOMPARE(MsgBoxSeam::lastPrompt(), message + "\r\nin Report Setup screen.");
        // The load stops there: what came before it is shown, the folder is not.
        QCOMPARE(Child<QLineEdit>(&dlg, "txtHeader_0")->text(), QString("Stored header"));
        // Format 2 shows as checked only in the row where the failure comes after the format was
        // applied.
        QCOMPARE(Child<QRadioButton>(&dlg, "optReportFormat_2")->isChecked(), formatShown);
        // Loading stopped before the folder, so txtFolder stays empty.
        QCOMPARE(Child<QLineEdit>(&dlg, "txtFolder")->text(), QString());
    }

    void helpShowsItsTopic()
    {
        // Points help at the source tree's pages, so the page file can be found without an
        // installation.
        HelpSeam::setHelpFolder(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
        ReportSetupDialog dlg;
        dlg.show();
        QTest::mouseClick(Child<QPushButton>(&dlg, "cmdHelp"), Qt::LeftButton);
        QWidget *help = HelpSeam::helpWindow();
        QVERIFY(help);
        auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("txtHelp"));
        QVERIFY(browser);
        QVERIFY(browser->source().toLocalFile().endsWith("/frmIEC_Report_setup.html"));
        // Closes every help window, so the next test starts without one.
        OpenHtmlHelp(HH_CLOSE_ALL, 0);
    }

    // The help page names each choice of the dialog as the dialog shows it, and says where
    // reports go when no folder is set.
    void helpPageNamesTheDialogsChoices()
    {
        // The page text is read before closing the help windows, because closing them leaves no
        // browser to read from.
        HelpSeam::setHelpFolder(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
        ReportSetupDialog dlg;
        dlg.show();
        QTest::mouseClick(Child<QPushButton>(&dlg, "cmdHelp"), Qt::LeftButton);
        QVERIFY(HelpSeam::helpWindow());
        const QString page = HelpSeam::helpWindow()->findChild<QTextBrowser *>(QStringLiteral("txtHelp"))->toPlainText();
        OpenHtmlHelp(HH_CLOSE_ALL, 0);
        QStringList captions;
        // The & marks a mnemonic in a caption and is not part of the page text, so it is removed
        // before searching.
        for (const char *name : {"optReportFormat_0", "optReportFormat_1", "optReportFormat_2", "optUserPrompt_0",
                                 "optUserPrompt_1"})
            captions << Child<QRadioButton>(&dlg, name)->text().remove(u'&');
        // Confirms the captions were read from the dialog itself before they are looked for in the
        // page.
        QCOMPARE(captions.first(), QStringLiteral("Output directly to the printer"));
        for (const QString &caption : captions)
            QVERIFY2(page.contains(caption), qPrintable(caption));
        QVERIFY(!page.contains(QLatin1String("Windows Printer")));
        QVERIFY(page.contains(QLatin1String("Tarvo Reports")));
    }
};

QTEST_MAIN(TestFrmIecReportSetup)
#include "tst_frmiec_report_setup.moc"
