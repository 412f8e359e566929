// The program-settings window, the about box, the system facts and locale texts behind it, and
// the progress window staying on top.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QtTest>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/Globals.h"
#include "platform/ProgressWindow.h"
#include "shell/AboutDialog.h"
#include "shell/ProgramSettingsWindow.h"
#include "shell/SystemFacts.h"
#include "station/Globals.h"
#include "support/DialogTest.h"
#include "support/HelpPage.h"

// Each test builds its windows itself or through shared getters. The global reset in init and the
// window teardown in cleanup keep one row's stored delays, branding texts or open windows out of
// the next row.
class TestSmallWindows : public QObject {
    Q_OBJECT

private slots:
    // Link and shell globals are reset before every row, so the delays, manufacturer and title
    // each test assigns start from a known state.
    void init()
    {
        ResetLinkGlobals();
        ResetShellGlobals();
    }
    // Top-level windows left open by a row are deleted here, so the next row starts with none of
    // them showing.
    void cleanup()
    {
        DeleteTopLevelWindows();
    }

    // -----------------------------------------------------------------------------------------
    // GUI settings
    // -----------------------------------------------------------------------------------------

    void guiSettingsClosing_data()
    {
        // Each row gives the texts typed into the two delay boxes, whether Set Defaults is
        // clicked, and the delays expected in the globals after the window closes.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("lan");
        QTest::addColumn<bool>("defaults");
        QTest::addColumn<int>("cmdDelay");
        QTest::addColumn<int>("lanDelay");
        // "abc" does not parse as a number, so the stored command delay stays at the preset 7. The
        // empty LAN text likewise leaves 9 in place.
        QTest::newRow("not a number keeps the delay") << "abc" << "" << false << 7 << 9;
        // 35.6 becomes 36 and 250.4 becomes 250, so the stored delays are rounded, not truncated.
        QTest::newRow("rounded") << "35.6" << "250.4" << false << 36 << 250;
        // Set Defaults replaces the typed 5s with 20 and 100.
        QTest::newRow("defaults") << "5" << "5" << true << 20 << 100;
    }
    void guiSettingsClosing()
    {
        QFETCH(QString, command);
        QFETCH(QString, lan);
        QFETCH(bool, defaults);
        QFETCH(int, cmdDelay);
        QFETCH(int, lanDelay);
        // These presets must appear in the boxes on opening. They differ from the defaults 20 and
        // 100, so a row that keeps them can be told apart from one that resets them.
        gCmdDelay = 7;
        gLanRecDelay = 9;
        gDisplayEntryErrors = 1;
        ProgramSettingsWindow w;
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("GUI Program Settings"));
        QCOMPARE(w.txtCmdDelay->text(), QStringLiteral("7"));
        QCOMPARE(w.txtLANDelay->text(), QStringLiteral("9"));
        // A nonzero gDisplayEntryErrors shows as a checked box.
        QVERIFY(w.chkDataEntryError->isChecked());
        TypeText(w.txtCmdDelay, command);
        TypeText(w.txtLANDelay, lan);
        if (defaults) {
            QTest::mouseClick(w.cmdSetDefaults, Qt::LeftButton);
            QCOMPARE(gCmdDelay, 7);   // nothing stored before the close
        }
        // The click clears the box, and the close stores that as 0.
        ClickControl(&w, QStringLiteral("chkDataEntryError"));
        // Closing writes the boxes back into the globals. The asserts after it fail if the values
        // are stored earlier or not at all.
        w.close();
        QCOMPARE(gCmdDelay, cmdDelay);
        QCOMPARE(gLanRecDelay, lanDelay);
        QCOMPARE(gDisplayEntryErrors, 0);
        // Shown again, it shows what is stored now.
        w.show();
        // The box shows the stored rounded number, e.g. "36" for the typed 35.6, not the typed
        // text.
        QCOMPARE(w.txtCmdDelay->text(), QString::number(cmdDelay));
        QVERIFY(!w.chkDataEntryError->isChecked());
        QCOMPARE(HelpPageOpenedBy(&w), QStringLiteral("frmGuiSettings.html"));
    }

    // -----------------------------------------------------------------------------------------
    // About box
    // -----------------------------------------------------------------------------------------

    void aboutBranding_data()
    {
        // Each row gives the manufacturer text and whether the about box should show the partner
        // branding.
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<bool>("partner");
        // The trailing blanks do not stop the padded name from counting as the partner.
        QTest::newRow("partner") << "Bellmor  " << true;
        QTest::newRow("maker") << "Orrelin" << false;
        // A name with further words after the partner name does not select the partner branding.
        QTest::newRow("partner name in other words") << "Bellmor AG" << false;
    }
    void aboutBranding()
    {
        QFETCH(QString, manufacturer);
        QFETCH(bool, partner);
        gManufacturer = manufacturer;
        // Title and version are set before the box is built, and the labels are expected to show
        // them unchanged.
        gProgramTitle = QStringLiteral("Tarvo");
        gVersionText = QStringLiteral("2.4.17");
        AboutDialog box;
        box.show();
        QCOMPARE(box.windowTitle(), QStringLiteral("About Tarvo"));
        QCOMPARE(box.lblApplicationName->text(), QStringLiteral("Tarvo"));
        QCOMPARE(box.lblVersion->text(), QStringLiteral("2.4.17"));
        // Exactly one of the two pictures shows: the program icon for an ordinary maker, the
        // partner logo for the partner.
        QCOMPARE(box.imgApplicationIcon->isVisible(), !partner);
        QCOMPARE(box.imgPartnerLogo->isVisible(), partner);
        // The author credit names the partner only in the partner branding.
        QCOMPARE(box.lblAuthorName->text().contains(QLatin1String("Bellmor")), partner);
        // The hidden picture and credit come with a click on the program logo.
        QVERIFY(!box.imgMonkey->isVisible() && !box.lblAuthor->isVisible());
        if (!partner) {
            // The hidden items are opened by clicking the program icon. That icon is visible only
            // for a maker, so the click is tried just in those rows.
            QTest::mouseClick(box.imgApplicationIcon, Qt::LeftButton);
            QVERIFY(box.imgMonkey->isVisible() && box.lblAuthor->isVisible());
        }
        // Return dismisses the box.
        QTest::keyClick(&box, Qt::Key_Return);
        QVERIFY(!box.isVisible());
    }

    void aboutShowsTheSystemFacts()
    {
        AboutDialog box;
        // The facts are read again here, so the labels can be compared with the same source the
        // box uses.
        const SystemFactsRec facts = ReadSystemFacts();
        QVERIFY(!facts.Platform.isEmpty());
        QCOMPARE(box.lblWinPlatform->text(), facts.Platform);
        // The version label must be a major number, a dot, and a minor of at least two digits, the
        // form SplitKernelVersion gives, e.g. "5.01".
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d+$")).match(box.lblWinVer->text()).hasMatch());
        QCOMPARE(box.lblPCName->text(), QSysInfo::machineHostName());
        QCOMPARE(box.lblCPU->text(), QSysInfo::currentCpuArchitecture());
        QVERIFY(box.lblNoProcessors->text().toInt() >= 1);
        QVERIFY(!box.lblUserName->text().isEmpty());
        // Escape closes the box as Return does in aboutBranding.
        QTest::keyClick(&box, Qt::Key_Escape);
        QVERIFY(!box.isVisible());
    }

    void kernelVersion_data()
    {
        QTest::addColumn<QString>("kernel");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        // The minor number is written with at least two digits, so 1 becomes "01". The third
        // number becomes the build text.
        QTest::newRow("5.1") << "5.1.2600" << true << "5.01" << "2600";
        // The build is the third field's leading number, 0, without the "-13-amd64" after it.
        QTest::newRow("debian") << "6.1.0-13-amd64" << true << "6.01" << "0";
        QTest::newRow("two-digit minor") << "6.10.3" << true << "6.10" << "3";
        // A missing third field gives build "0".
        QTest::newRow("no patch") << "4.19" << true << "4.19" << "0";
        // Text with no leading version makes the call return false, and both outputs stay empty.
        QTest::newRow("no version") << "unknown" << false << "" << "";
    }
    void kernelVersion()
    {
        QFETCH(QString, kernel);
        QFETCH(bool, ok);
        QFETCH(QString, version);
        QFETCH(QString, build);
        // v and b start empty, so the failing row can check that nothing was written to them.
        QString v, b;
        QCOMPARE(SplitKernelVersion(kernel, v, b), ok);
        QCOMPARE(v, version);
        QCOMPARE(b, build);
    }

    void localeCountry()
    {
        // The current default locale is kept and restored at the end. Otherwise later code in the
        // run would see the Austrian locale.
        const QLocale saved;
        // The texts are expected to follow QLocale's default, so setting it here decides what
        // LOCALE_USER_DEFAULT yields.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        // The English and the native country names both come from the same default locale.
        QCOMPARE(GetLocaleText(LOCALE_USER_DEFAULT, LOCALE_SENGCOUNTRY), QStringLiteral("Austria"));
        QCOMPARE(GetLocaleText(LOCALE_USER_DEFAULT, LOCALE_SCOUNTRY), QStringLiteral("Österreich"));
        QCOMPARE(GetLocaleText(LOCALE_USER_DEFAULT, 0x7777), QString());
        QLocale::setDefault(saved);
    }

    // -----------------------------------------------------------------------------------------
    // Progress window
    // -----------------------------------------------------------------------------------------

    void progressStaysOnTop()
    {
        // The percent check after ShowProgress goes through p, so ProgressForm must hand back the
        // same window that ShowProgress and HideProgress use.
        ProgressWindow *p = ProgressForm();
        // Together, Tool and the stay-on-top hint keep the progress window above other windows
        // while it shows.
        QVERIFY(p->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(p->windowFlags().testFlag(Qt::Tool));
        p->show();
        // The percent label shows the bare number: 40 becomes "40".
        ShowProgress(40);
        QCOMPARE(p->lblPercent->text(), QStringLiteral("40"));
        HideProgress();
        QVERIFY(!p->isVisible());
    }
};

QTEST_MAIN(TestSmallWindows)
#include "tst_small_windows.moc"
