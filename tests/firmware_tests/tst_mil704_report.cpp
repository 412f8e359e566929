// The reports of the MIL-STD-704 revision D to F window's last run: the document made from
// MIL704Template.docx (read back from the written file), the refusal of the text-file form, and
// a report that cannot be made.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "Mil704Fixture.h"
#include "platform/ColumnPrint.h"
#include "platform/Globals.h"
#include "report/ZipPackage.h"
#include "station/Settings.h"
#include "support/DocxReader.h"
#include "support/MenuClick.h"

namespace {

const QString kTemplate = QStringLiteral("MIL704Template.docx");

QString InstalledTemplate()
{
    return ProgramFolder() + QStringLiteral("/Reports/") + kTemplate;
}

// The program's template in the tests' program folder, as the build places it beside the
// program; without drop, else with the bookmark drop taken out.
bool InstallTemplate(const QString &drop = QString())
{
    QDir().mkpath(ProgramFolder() + QStringLiteral("/Reports"));
    QList<ZipEntry> entries = ReadZipPackage(QStringLiteral(TARVO_BIN_DIR "/Reports/") + kTemplate);
    if (!drop.isEmpty()) {
        for (ZipEntry &e : entries) {
            if (e.name == QLatin1String("word/document.xml")) {
                const QString xml = QString::fromUtf8(e.data);
                QString stripped = xml;
                stripped.replace(QRegularExpression(QStringLiteral("<w:bookmarkStart w:id=\"(\\d+)\" w:name=\"")
                                                    + drop + QStringLiteral("\"/><w:bookmarkEnd w:id=\"\\1\"/>")),
                                 QString());
                if (stripped == xml)
                    return false;
                e.data = stripped.toUtf8();
            }
        }
    }
    QFile file(InstalledTemplate());
    return file.open(QIODevice::WriteOnly) && file.write(WriteZipPackage(entries, QDateTime::currentDateTime())) > 0;
}

QStringList ReportsIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("MIL704-*.docx")}, QDir::Files);
}

} // namespace

class TestMil704Report : public QObject {
    Q_OBJECT

    Mil704Fixture f;
    std::unique_ptr<QTemporaryDir> dir;

    void Print() { QTest::mouseClick(f.w->cmdPrint, Qt::LeftButton); }

    // A run with nothing ticked: the record of a completed run, at once.
    void Run()
    {
        f.Run();
        QCOMPARE(gMil704Runner.Report.Status, QStringLiteral("COMPLETED"));
    }

    // The one report written into the report folder, read back.
    bool ReadReport(DocxReader &doc)
    {
        const QStringList written = ReportsIn(dir->path());
        if (written.size() != 1)
            return false;
        return doc.open(dir->filePath(written[0]));
    }

private slots:
    void initTestCase() { QVERIFY(InstallTemplate()); }
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        Reset(SourceShape::ThreePhase);
    }
    void cleanup()
    {
        f.w.reset();
        f.Reset();
        QLocale::setDefault(QLocale::c());
        QVERIFY(InstallTemplate());
    }

private:
    // A source of that shape, documents numbered in the test's folder, a fixed clock.
    void Reset(SourceShape shape)
    {
        f.Reset(shape);
        gReportFormat = 2;
        gReportAutoName = 1;
        gReportFolder = dir->path();
        gReportHeaders[0] = QStringLiteral("Bench 4");
        gReportHeaders[1] = QStringLiteral("Aircraft power");
        gModelName = QStringLiteral("Zr 3000");
        gSerialNumber = QStringLiteral("S1234");
        ClockSeam::setFixed(QDateTime(QDate(2026, 3, 2), QTime(14, 20, 5)));
    }

private slots:
    // After an AC run every bookmark is filled: the summary, the selections, the offered boxes
    // of all four groups also while the Observations tab is shown, and the observations.
    void acRun()
    {
        QVERIFY(f.Connect(IF_LAN, {"answer.mil704:vers?=F"}));
        f.Open();
        f.w->txtEUT->setText(QStringLiteral("Inverter"));
        f.w->txtComment->clear();
        f.w->txtTemp->clear();
        Run();
        f.w->chkNormal[0]->setChecked(true);
        f.w->chkAbnormal[3]->setChecked(true);
        f.w->tabSections->setCurrentIndex(4);
        f.w->txtObservations->setPlainText(QStringLiteral("Observations:\nno trip"));
        Print();
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QCOMPARE(f.w->PanelText(), QStringLiteral("Ready..."));
        QVERIFY(f.w->cmdPrint->isEnabled());
        // The frames are as they were.
        for (int g = 0; g < MIL704_GROUPS; ++g)
            QVERIFY(f.w->fraTestMode[g]->isHidden());

        DocxReader doc;
        QVERIFY(ReadReport(doc));
        QCOMPARE(doc.bookmarks().size(), 55);
        const QList<QPair<QString, QString>> expected = {
            {"Bk102", "MIL-STD 704 Immunity Test Report"},
            {"Bk300", "03-02-2026 14:20:05"},
            {"Bk301", gProgramTitle + ", version " + gVersionText},
            {"Bk302", "Model = Zr 3000, Serial no.= S1234"},
            {"Bk107", "COMPLETED"},
            {"Bk112", gMil704Runner.Report.StartTime},
            {"Bk113", gMil704Runner.Report.EndTime},
            {"Bk103", " "},
            {"Bk104", "AC Frequency and Voltage test"},
            {"Bk109", "Test department"},
            {"Bk108", "Inverter"},
            {"Bk110", " "},
            {"Bk500", " "},
            {"Bk501", " "},
            {"Bk502", "95 %"},
            {"Bk503", " "},
            {"Bk105", "115.0 V AC"},
            {"Bk106", "400.0 Hz"},
            {"Bk114", "All"},
            {"Bk504", "704F-2004"},
            {"Bk115", "Voltage Test (5.2.3):"},
            {"Bk125", "SELECTED"},
            {"Bk117", "Voltage Unbalance Test:"},
            {"Bk127", "SKIPPED"},
            {"Bk121", "Frequency Modulation Test (5.2.3):"},
            {"Bk143", "Frequency Low (5.2.3):"},
            {"Bk153", "SKIPPED"},
            {"Bk161", "Frequency Test (5.2.5):"},
            {"Bk183", "Under Frequency Test (5.2.4):"},
            {"Bk193", "SELECTED"},
            {"Bk510", "Observations:\vno trip"},
        };
        for (const auto &[bookmark, text] : expected)
            QCOMPARE(doc.bookmarkText(bookmark), text);
        QCOMPARE(doc.pageOneHeaderText(), QStringLiteral("Bench 4\vAircraft power\r"));
        // The blanks typed are kept in the record.
        QCOMPARE(gMil704Runner.Report.Comment, QStringLiteral(" "));
    }

    // A DC run: the DC voltage and "DC", and blanks for the boxes DC does not offer.
    void dcRun()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Reset(SourceShape::SinglePhase);
        gSteadyState.DcMode = 1;
        gSteadyState.Phase[0].DcVoltage = 28;
        f.Open();
        Run();
        Print();
        DocxReader doc;
        QVERIFY(ReadReport(doc));
        QCOMPARE(doc.bookmarkText("Bk105"), QStringLiteral("28,0 V DC"));
        QCOMPARE(doc.bookmarkText("Bk106"), QStringLiteral("DC"));
        QCOMPARE(doc.bookmarkText("Bk104"), QStringLiteral("DC Voltage test"));
        QCOMPARE(doc.bookmarkText("Bk117"), QStringLiteral("Voltage Ripple Test:"));
        QCOMPARE(doc.bookmarkText("Bk127"), QStringLiteral("SKIPPED"));
        // The rows of the tests DC leaves out are not in the tables.
        for (const char *blank : {"Bk116", "Bk126", "Bk118", "Bk131", "Bk142", "Bk153", "Bk161", "Bk171", "Bk182",
                                  "Bk193"})
            QVERIFY2(!doc.hasBookmark(blank), blank);
        QCOMPARE(doc.bookmarkText("Bk114"), QStringLiteral("A"));
        QCOMPARE(doc.bookmarkText("Bk504"), QStringLiteral("704E-1991"));
    }

    // No report: before the window's first run, and from a template without Bk510.
    void reportFails_data()
    {
        QTest::addColumn<bool>("run");
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QString>("description");
        QTest::newRow("before the first run") << false << "" << "Type mismatch";
        QTest::newRow("no Bk510") << true << "Bk510" << "This bookmark does not exist.";
    }
    void reportFails()
    {
        QFETCH(bool, run);
        QFETCH(QString, drop);
        QFETCH(QString, description);
        if (!drop.isEmpty())
            QVERIFY(InstallTemplate(drop));
        f.Open();
        if (run)
            Run();
        Print();
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbCritical));
        QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                 QStringLiteral("Error in function Print_MIL704_Word of module frmMil704.\r\n") + description);
        QVERIFY(ReportsIn(dir->path()).isEmpty());
        QCOMPARE(f.w->PanelText(), QStringLiteral("Ready..."));
        QVERIFY(f.w->cmdPrint->isEnabled());
        if (!run)
            QCOMPARE(gMil704Runner.Report.Status, QStringLiteral("User Abort"));
    }

    // The printed page after a single-phase AC run, printed while the Observations tab is shown:
    // the revision's test line, the conditions, and the four groups with their offered boxes only.
    void printedPage()
    {
        Reset(SourceShape::SinglePhase);
        gReportFormat = 0;
        ColumnPrintSeam::reset();
        f.Open();
        Run();
        f.w->chkNormal[0]->setChecked(true);
        f.w->chkAbnormal[3]->setChecked(true);
        f.w->tabSections->setCurrentIndex(4);
        f.w->txtObservations->setPlainText(QStringLiteral("Observations:"));
        FileDialogSeam::printFiles().enqueue(dir->filePath("page.pdf"));
        Print();
        QCOMPARE(f.w->PanelText(), QStringLiteral("Ready..."));
        QCOMPARE(ColumnPrintSeam::jobs().size(), 1);
        const ColumnPage &page = ColumnPrintSeam::jobs().first().page;
        const QString separator = QString(147, QLatin1Char('-'));
        QCOMPARE(page.Line(10), (QList<ColumnText>{{10, "MIL-STD 704E-1991 TEST:"}, {40, "COMPLETED"}}));
        QCOMPARE(page.Line(13).first().text, QStringLiteral("  Time test completed:"));
        QCOMPARE(page.Line(24), (QList<ColumnText>{{10, "  Nominal voltage (Un):"},
                                                   {40, "115 Vrms."},
                                                   {70, "Nominal freq. (Fn):"},
                                                   {100, "400 Hz."}}));
        QCOMPARE(page.Line(25), (QList<ColumnText>{{10, "  Standard revision:"},
                                                   {40, "704E-1991"},
                                                   {70, "Selected phase(s):"},
                                                   {100, "A"}}));
        QCOMPARE(page.Line(27), (QList<ColumnText>{{10, "TEST OPTIONS:"}}));
        QCOMPARE(page.Line(29), (QList<ColumnText>{{10, "Steady State Test options"}}));
        QCOMPARE(page.Line(31), (QList<ColumnText>{{10, "  Voltage Test (5.2.3):"}, {70, "SELECTED"}}));
        // The unbalance box is hidden in single-phase AC: not listed.
        QCOMPARE(page.Line(32), (QList<ColumnText>{{10, "  Voltage Modulation Test (5.2.3):"}, {70, "SKIPPED"}}));
        QCOMPARE(page.Line(33).first().text, QStringLiteral("  Voltage Phase Unbalance (5.2.3):"));
        QCOMPARE(page.Line(37), (QList<ColumnText>{{10, separator}}));
        QCOMPARE(page.Line(38), (QList<ColumnText>{{10, "Transient Test options"}}));
        QCOMPARE(page.Line(50), (QList<ColumnText>{{10, "Abnormal Test options"}}));
        QCOMPARE(page.Line(55), (QList<ColumnText>{{10, "  Under Frequency Test (5.2.4):"}, {70, "SELECTED"}}));
        QCOMPARE(page.Line(56), (QList<ColumnText>{{10, separator}}));
        QCOMPARE(page.Line(57), (QList<ColumnText>{{10, "User Observations during test"}}));
        QCOMPARE(page.Line(59), (QList<ColumnText>{{10, "Observations:"}}));
        QCOMPARE(page.LineCount(), 59);
        for (int g = 0; g < MIL704_GROUPS; ++g)
            QVERIFY(f.w->fraTestMode[g]->isHidden());
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
    }

    // Before the first run the page stops after the conditions' separator and says why.
    void printedPageBeforeFirstRun()
    {
        gReportFormat = 0;
        ColumnPrintSeam::reset();
        f.Open();
        FileDialogSeam::printFiles().enqueue(dir->filePath("first.pdf"));
        Print();
        QCOMPARE(f.w->SimpleText(), QStringLiteral("Print operation failed. Type mismatch"));
        QCOMPARE(f.w->PanelText(), QStringLiteral("Ready..."));
        QCOMPARE(ColumnPrintSeam::jobs().size(), 1);
        const ColumnPage &page = ColumnPrintSeam::jobs().first().page;
        QCOMPARE(page.LineCount(), 23);
        QCOMPARE(page.Line(10), (QList<ColumnText>{{10, "MIL-STD 704E-1991 TEST:"}, {40, ""}}));
        QCOMPARE(page.Line(13), (QList<ColumnText>{{10, "  Time test aborted:"}, {40, ""}}));
    }

    // The text-file form is refused, from the File menu's Print too.
    void textFileRefused()
    {
        gReportFormat = 1;
        f.Open();
        ClickMenuAction(f.w.get(), f.w->mnuFPrint, QStringLiteral("mnuFPrint"));
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                 QStringLiteral("Sorry, text file output in MIL-STD 704\r\nmode not supported."));
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbInformation));
        QVERIFY(ReportsIn(dir->path()).isEmpty());
    }
};

QTEST_MAIN(TestMil704Report)
#include "tst_mil704_report.moc"
