// String table, the caption pass over a window, and help topics.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include "link/Globals.h"
#include "platform/Help.h"
#include "platform/StringTable.h"

namespace {

// Creates a T as a child of parent, so deleting the parent deletes it too, and sets its object
// name from the Latin-1 name. The caption test uses it for each named widget it places in the
// central widget.
template <typename T>
T *Add(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The topic ids the windows pass: their Help buttons and menus, and the Help button of the EUT
// verdict question (650).
QList<int> WindowTopics()
{
    // The list drives both everyTopicHasItsPage and everyTopicPageHasSections_data. Adding an id
    // here makes both tests require a page for it, and require that the page has a title and
    // sections. Topic 0 is also the page that helpWindowAppliesTheStylesheet opens.
    return {0,   110, 118, 120, 130, 140, 148, 164, 168, 169, 170, 180, 200, 210, 220,
            230, 235, 244, 260, 270, 274, 275, 285, 290, 295, 325, 340, 358, 359, 360,
            365, 366, 370, 380, 390, 400, 650, 700, 800, 900, 910};
}

} // namespace

// Tests several things: the resource string lookups, the caption pass LoadResCaptions makes over a
// window tree, the mapping from topic to page, and the help window. Pages are read from
// TARVO_SOURCE_DIR/data/help, and each help test sets that folder before it shows a topic.
class TestHelpStrings : public QObject {
    Q_OBJECT

private slots:
    // The rows pin single ids spread across the table, up to the last id 2521. One text ends in a
    // blank, and that blank must survive the lookup, so trimming the result would fail that row.
    void stringTable_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("menu") << 1001 << "&New";
        QTest::newRow("output on") << 1120 << "Output ON";
        QTest::newRow("branding") << 1339 << "Orrelin";
        QTest::newRow("help file") << 1490 << "Tarvo.chm";
        QTest::newRow("trailing blank kept") << 1558 << "Source model number does not match file. Do you want to ";
        QTest::newRow("last id") << 2521 << "to be dropped to 0 V. Do you wish to proceed?";
    }
    // QCOMPARE checks the whole QString, so a missing or extra character, trailing blanks
    // included, fails the row.
    void stringTable()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        QCOMPARE(LoadResString(id), text);
    }

    void modelNamesMatchTheModelTable()
    {
        // Model names sit at consecutive ids from 1383, one for each kModelTable entry. Id 1383 +
        // i must equal the Name of entry i, so the last id checked is 1383 + MODEL_COUNT - 1.
        for (int i = 0; i < MODEL_COUNT; ++i)
            QCOMPARE(LoadResString(1383 + i), QString::fromLatin1(kModelTable[i].Name));
    }

    void missingIdGivesNothing()
    {
        QString text = QStringLiteral("kept");
        // Id 1500 has no entry. TryLoadResString must report false and leave its output argument
        // as it was, so text still reads "kept".
        QVERIFY(!TryLoadResString(1500, text));
        QCOMPARE(text, QStringLiteral("kept"));
        // LoadResString on an absent id gives an empty string rather than an error.
        QVERIFY(LoadResString(999).isEmpty());
    }

    // Builds a window whose captions name decimal ids in one of several places. The id can be the
    // text itself (menus, actions, tooltips, combo items, the status panel), the kResTagProperty
    // property, the tab data, or the ResTagRole of a header. LoadResCaptions runs once, and then
    // each replacement and each case left alone is checked.
    void captionsComeFromTheIds()
    {
        QMainWindow window;
        // The tag on the window replaces its designed title: 1400 gives "User Data:".
        window.setProperty(kResTagProperty, QStringLiteral("1400"));
        window.setWindowTitle(QStringLiteral("designed"));
        auto *central = new QWidget(&window);
        window.setCentralWidget(central);

        QMenu *file = window.menuBar()->addMenu(QStringLiteral("1000"));
        QAction *fileNew = file->addAction(QStringLiteral("1001"));
        // A caption that is not a number stays as designed, so "&Close" is unchanged.
        QAction *plain = file->addAction(QStringLiteral("&Close"));
        QToolBar *tools = window.addToolBar(QStringLiteral("tools"));
        QAction *tool = tools->addAction(QStringLiteral("x"));
        tool->setToolTip(QStringLiteral("1120"));
        auto *panel = new QLabel(QStringLiteral("1135"));
        panel->setToolTip(QStringLiteral("1121"));
        window.statusBar()->addWidget(panel);

        auto *lblEUT = Add<QLabel>(central, "lblEUT");
        lblEUT->setText(QStringLiteral("designed"));
        // The tag wins over the designed text: 1404 gives "EUT:".
        lblEUT->setProperty(kResTagProperty, QStringLiteral("1404"));
        auto *lblEmpty = Add<QLabel>(central, "lblEmpty");
        lblEmpty->setText(QStringLiteral("keeps"));
        // An empty tag changes nothing.
        lblEmpty->setProperty(kResTagProperty, QString());
        auto *lblStrict = Add<QLabel>(central, "lblStrict");
        lblStrict->setText(QStringLiteral("keeps"));
        // "1404 extra" is not taken as id 1404, so the label keeps its text.
        lblStrict->setProperty(kResTagProperty, QStringLiteral("1404 extra"));
        auto *imgOutput = Add<QLabel>(central, "imgOutput");
        imgOutput->setText(QStringLiteral("picture"));
        // This tag names 1120, which has a string ("Output ON"), yet the check below expects the
        // text "picture" to stay.
        imgOutput->setProperty(kResTagProperty, QStringLiteral("1120"));

        auto *cmb = Add<QComboBox>(central, "cmbModel");
        // "1383" and "1384" become model names. "other" is not a number, and "1500" has no string,
        // so both stay as written.
        cmb->addItems({QStringLiteral("1383"), QStringLiteral("1384"), QStringLiteral("other"),
                       QStringLiteral("1500")});

        auto *cmdPrint = Add<QPushButton>(central, "cmdPrint");
        cmdPrint->setText(QStringLiteral("designed"));
        // The check below expects "&Print...". So, unlike "1404 extra", an id followed by a blank
        // and a note in parentheses is read as its id.
        cmdPrint->setProperty(kResTagProperty, QStringLiteral("1010 (menu id)"));
        // A tooltip that holds an id is replaced by that id's text too.
        cmdPrint->setToolTip(QStringLiteral("1543"));
        auto *fraUserData = Add<QGroupBox>(central, "fraUserData");
        fraUserData->setTitle(QStringLiteral("designed"));
        fraUserData->setProperty(kResTagProperty, QStringLiteral("1400"));
        auto *txtTestedBy = Add<QLineEdit>(central, "txtTestedBy");
        txtTestedBy->setText(QStringLiteral("Test department"));
        // Even with tag 2006, the check expects the line edit's entry "Test department" to stay.
        txtTestedBy->setProperty(kResTagProperty, QStringLiteral("2006"));
        auto *txtZero = Add<QLineEdit>(central, "txtZero");
        txtZero->setText(QStringLiteral("keeps"));
        // Tag "0" leaves the text as it is, and the empty tooltip stays empty.
        txtZero->setProperty(kResTagProperty, QStringLiteral("0"));
        txtZero->setToolTip(QString());
        auto *txtTip = Add<QLineEdit>(central, "txtTip");
        txtTip->setToolTip(QStringLiteral("plain tooltip"));

        auto *tabs = Add<QTabBar>(central, "tabPages");
        tabs->addTab(QStringLiteral("a"));
        // For tabs the id sits in the tab data, not in the text: 1403 replaces "a" with "Tested
        // by:". Tab "b" has no data and keeps "b". The tab tooltip 2001 becomes "Comment:".
        tabs->setTabData(0, QStringLiteral("1403"));
        tabs->setTabToolTip(0, QStringLiteral("2001"));
        tabs->addTab(QStringLiteral("b"));

        auto *lvw = Add<QTreeWidget>(central, "lvwEquipment");
        lvw->setColumnCount(2);
        lvw->headerItem()->setText(0, QStringLiteral("designed"));
        // Header column 0 carries its id in ResTagRole, and 1800 gives "Make". Column 1 has no
        // role value and keeps its text.
        lvw->headerItem()->setData(0, ResTagRole, QStringLiteral("1800"));
        lvw->headerItem()->setText(1, QStringLiteral("keeps"));

        // One call covers the whole tree: title, menu bar, toolbar, status bar and the children of
        // the central widget.
        LoadResCaptions(&window);

        QCOMPARE(window.windowTitle(), QStringLiteral("User Data:"));
        QCOMPARE(file->title(), QStringLiteral("&File"));
        QCOMPARE(fileNew->text(), QStringLiteral("&New"));
        QCOMPARE(plain->text(), QStringLiteral("&Close"));
        QCOMPARE(tool->toolTip(), QStringLiteral("Output ON"));
        QCOMPARE(panel->text(), QStringLiteral("Ready..."));
        QCOMPARE(panel->toolTip(), QStringLiteral("Output OFF"));
        QCOMPARE(lblEUT->text(), QStringLiteral("EUT:"));
        QCOMPARE(lblEmpty->text(), QStringLiteral("keeps"));
        QCOMPARE(lblStrict->text(), QStringLiteral("keeps"));
        QCOMPARE(imgOutput->text(), QStringLiteral("picture"));
        QCOMPARE(cmb->itemText(0), QStringLiteral("3000Zq"));
        QCOMPARE(cmb->itemText(1), QStringLiteral("4500Zq"));
        QCOMPARE(cmb->itemText(2), QStringLiteral("other"));
        QCOMPARE(cmb->itemText(3), QStringLiteral("1500"));
        QCOMPARE(cmdPrint->text(), QStringLiteral("&Print..."));
        QCOMPARE(cmdPrint->toolTip(), QStringLiteral("Processing print request...Please stand by..."));
        QCOMPARE(fraUserData->title(), QStringLiteral("User Data:"));
        QCOMPARE(txtTestedBy->text(), QStringLiteral("Test department"));
        QCOMPARE(txtZero->text(), QStringLiteral("keeps"));
        QCOMPARE(txtZero->toolTip(), QString());
        QCOMPARE(txtTip->toolTip(), QStringLiteral("plain tooltip"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Tested by:"));
        QCOMPARE(tabs->tabToolTip(0), QStringLiteral("Comment:"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("b"));
        QCOMPARE(lvw->headerItem()->text(0), QStringLiteral("Make"));
        QCOMPARE(lvw->headerItem()->text(1), QStringLiteral("keeps"));
    }

    // The manufacturer chooses the help window. "Orrelin" (trailing blanks allowed), "Bellmor" and
    // "KD" each give a named window. A different case, a leading blank or an extra word gives no
    // window at all.
    void helpWindowType_data()
    {
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("windowName");
        QTest::newRow("maker with trailing blanks") << "Orrelin   " << "Tarvo_Window";
        QTest::newRow("partner") << "Bellmor" << "Vsq2xxx_Window";
        QTest::newRow("KD") << "KD" << "EMTarvo_Window";
        QTest::newRow("other case") << "orrelin" << "";
        QTest::newRow("leading blank") << " Orrelin" << "";
        QTest::newRow("partner with suffix") << "Bellmor AG" << "";
    }
    void helpWindowType()
    {
        QFETCH(QString, manufacturer);
        QFETCH(QString, windowName);
        // The folder is set before ShowHelpTopic. A window left by an earlier row is deleted, so
        // this row sees only what its own call creates.
        HelpSeam::setHelpFolder(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
        if (QWidget *old = HelpSeam::helpWindow())
            delete old;
        // gManufacturer is read when the topic is shown, and it decides the window's object name,
        // or whether a window appears at all.
        gManufacturer = manufacturer;

        // Topic 260 opens frmMeas.html, the page the checks below expect.
        ShowHelpTopic(260);

        QWidget *help = HelpSeam::helpWindow();
        if (windowName.isEmpty()) {
            QVERIFY(!help);
            return;
        }
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->objectName(), windowName);
        auto *browser = help->findChild<QTextBrowser *>(QStringLiteral("txtHelp"));
        QVERIFY(browser);
        QVERIFY(browser->source().toLocalFile().endsWith(QLatin1String("/frmMeas.html")));
        QVERIFY(browser->toPlainText().contains(QLatin1String("AC Source Measurements")));

        // HH_CLOSE_ALL may remove the window only once events are processed, so QTRY polls for up
        // to 2000 ms instead of checking at once.
        OpenHtmlHelp(HH_CLOSE_ALL, 0);
        QTRY_VERIFY_WITH_TIMEOUT(!HelpSeam::helpWindow(), 2000);
    }

    void everyTopicHasItsPage()
    {
        // Each window topic must map to a non-empty page name that exists in the help folder. A
        // failure message carries the id, or the missing page name.
        const QDir help(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
        for (int id : WindowTopics()) {
            const QString page = HelpPageName(id);
            QVERIFY2(!page.isEmpty(), qPrintable(QString::number(id)));
            QVERIFY2(help.exists(page), qPrintable(page));
        }
        // Topic 111 has no page, so its name is empty.
        QVERIFY(HelpPageName(111).isEmpty());
    }

    // Each topic opens in the help window as a page that explains its window: a title and at
    // least one section under it, not a bare title.
    void everyTopicPageHasSections_data()
    {
        QTest::addColumn<int>("topic");
        for (int id : WindowTopics())
            QTest::newRow(qPrintable(HelpPageName(id))) << id;
    }
    void everyTopicPageHasSections()
    {
        QFETCH(int, topic);
        HelpSeam::setHelpFolder(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
        gManufacturer = QStringLiteral("Orrelin");
        ShowHelpTopic(topic);
        QVERIFY(HelpSeam::helpWindow());
        auto *browser = HelpSeam::helpWindow()->findChild<QTextBrowser *>(QStringLiteral("txtHelp"));
        QVERIFY(browser);
        QVERIFY(browser->source().toLocalFile().endsWith(u'/' + HelpPageName(topic)));
        int titles = 0;
        int sections = 0;
        // Walks every block of the rendered document and counts headings that are not blank: level
        // 1 as titles, level 2 as sections. Exactly one title is required.
        for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next()) {
            const int level = b.blockFormat().headingLevel();
            // The bool adds 1 on a match and 0 otherwise.
            titles += level == 1 && !b.text().trimmed().isEmpty();
            sections += level == 2 && !b.text().trimmed().isEmpty();
        }
        QCOMPARE(titles, 1);
        QVERIFY2(sections >= 1, qPrintable(HelpPageName(topic)));
        // The window is deleted so the next row's ShowHelpTopic starts without one.
        delete HelpSeam::helpWindow();
    }

    // Every link of every help page leads to a page of the help folder (and to an anchor that
    // page has), so no page is out of reach from the contents.
    void everyLinkOfTheHelpPagesResolves()
    {
        const QDir help(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
        // Every .html file of the folder is checked. index.html counts as reached with no link to
        // it, since it is where the contents begin.
        const QStringList pages = help.entryList({QStringLiteral("*.html")}, QDir::Files);
        QVERIFY(pages.contains(QStringLiteral("index.html")));
        // Captures the value of each double-quoted href; a single-quoted href is not matched.
        static const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
        QSet<QString> reached{QStringLiteral("index.html")};
        for (const QString &page : pages) {
            QFile file(help.filePath(page));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(file.readAll());
            for (auto m = link.globalMatch(html); m.hasNext();) {
                const QString target = m.next().captured(1);
                // Links to a stylesheet are not pages, so they are skipped.
                if (target.endsWith(QLatin1String(".css")))
                    continue;
                const QString where = page + QStringLiteral(" -> ") + target;
                QVERIFY2(!target.contains(QLatin1String("://")), qPrintable(where));
                // "page.html#x" splits into name "page.html" and anchor "x". "#x" has an empty
                // name and so points at the same page. With no '#', the anchor is empty.
                const QString name = target.section(u'#', 0, 0);
                const QString anchor = target.section(u'#', 1);
                const QString linked = name.isEmpty() ? page : name;
                QVERIFY2(pages.contains(linked), qPrintable(where));
                reached.insert(linked);
                if (!anchor.isEmpty()) {
                    QFile other(help.filePath(linked));
                    QVERIFY(other.open(QIODevice::ReadOnly));
                    // The anchor must appear as name="..." in the raw bytes of the target page; an
                    // id attribute alone does not satisfy the check.
                    QVERIFY2(other.readAll().contains(("name=\"" + anchor + "\"").toUtf8()), qPrintable(where));
                }
            }
        }
        // Every page must be the target of some link, index.html aside. A page that no link
        // reaches fails, with its name in the message.
        for (const QString &page : pages)
            QVERIFY2(reached.contains(page), qPrintable(page + QStringLiteral(" is linked from no page")));
    }

    // The pages share one stylesheet, which the help window applies.
    void helpWindowAppliesTheStylesheet()
    {
        HelpSeam::setHelpFolder(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
        gManufacturer = QStringLiteral("Orrelin");
        // Topic 0 opens a page whose first block is the level 1 title. The check reads the title's
        // colour from the character format that the browser built from the page.
        ShowHelpTopic(0);
        auto *browser = HelpSeam::helpWindow()->findChild<QTextBrowser *>(QStringLiteral("txtHelp"));
        const QTextBlock title = browser->document()->begin();
        QCOMPARE(title.blockFormat().headingLevel(), 1);
        QCOMPARE(title.charFormat().foreground().color(), QColor(0x1f, 0x3a, 0x60));
        delete HelpSeam::helpWindow();
    }

    void unknownTopicSaysSoInTheHelpWindow()
    {
        HelpSeam::setHelpFolder(QStringLiteral(TARVO_SOURCE_DIR "/data/help"));
        gManufacturer = QStringLiteral("Orrelin");
        // Topic 111 has no page, yet the window still opens and its text names the id.
        ShowHelpTopic(111);
        QVERIFY(HelpSeam::helpWindow());
        auto *browser = HelpSeam::helpWindow()->findChild<QTextBrowser *>(QStringLiteral("txtHelp"));
        QVERIFY(browser->toPlainText().contains(QLatin1String("111")));
        // HH_DISPLAY_TOPIC with 0 then navigates the same browser to index.html.
        OpenHtmlHelp(HH_DISPLAY_TOPIC, 0); // the contents
        QVERIFY(browser->source().toLocalFile().endsWith(QLatin1String("/index.html")));
        delete HelpSeam::helpWindow();
    }
};

QTEST_MAIN(TestHelpStrings)
#include "tst_help_strings.moc"
