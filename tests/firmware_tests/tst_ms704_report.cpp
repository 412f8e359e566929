// The document report of the MIL-STD-704 revision A to F window, read back from the written
// file: after a run against the emulated source of three phases (TAC) and of one phase (SAC,
// SXF, SVF), with the measurement pages' readouts, graphs and harmonic tables; the variable-
// frequency group reading each frequency's file, missing files included; and reports that
// cannot be made (before the first run, a template without a bookmark, a folder that cannot be
// written), which leave no file.
#include <QDir>
#include <QtTest>

#include "MS704Fixture.h"
#include "firmware_tests/MS704Controls.h"
#include "platform/GraphControl.h"
#include "platform/SpreadGrid.h"
#include "report/Globals.h"
#include "report/ZipPackage.h"
#include "station/Settings.h"
#include "support/DocxReader.h"

namespace {

constexpr qint64 kEmuPerHmm = 360;

QString InstalledTemplate(const QString &group)
{
    return ProgramFolder() + QStringLiteral("/Reports/MS704F_") + group + QStringLiteral("_Template.docx");
}

// The program's template of a group in the tests' program folder, as the build places it
// beside the program; without drop, else with the bookmark drop taken out.
bool InstallTemplate(const QString &group, const QString &drop = QString())
{
    const QString name = QStringLiteral("MS704F_") + group + QStringLiteral("_Template.docx");
    QDir().mkpath(ProgramFolder() + QStringLiteral("/Reports"));
    QList<ZipEntry> entries = ReadZipPackage(QStringLiteral(TARVO_BIN_DIR "/Reports/") + name);
    if (entries.isEmpty())
        return false;
    if (!drop.isEmpty()) {
        for (ZipEntry &e : entries) {
            if (e.name != QLatin1String("word/document.xml"))
                continue;
            const QString xml = QString::fromUtf8(e.data);
            QString stripped = xml;
            stripped.replace(QRegularExpression(QStringLiteral("<w:bookmarkStart w:id=\"(\\d+)\" w:name=\"") + drop
                                                + QStringLiteral("\"/><w:bookmarkEnd w:id=\"\\1\"/>")),
                             QString());
            if (stripped == xml)
                return false;
            e.data = stripped.toUtf8();
        }
    }
    QFile file(InstalledTemplate(group));
    return file.open(QIODevice::WriteOnly) && file.write(WriteZipPackage(entries, QDateTime::currentDateTime())) > 0;
}

QString Bm(const char *format, int a = 0, int b = 0, int c = 0)
{
    return QString::asprintf(format, a, b, c);
}

} // namespace

class TestMS704Report : public QObject {
    Q_OBJECT

    MS704Fixture f;
    std::unique_ptr<QTemporaryDir> out;

    // Every file in the report folder (a half-written report or a temporary file would show).
    QStringList Written() const { return QDir(out->path()).entryList(QDir::Files | QDir::Hidden); }

    // The one report written, read back; its name begins with prefix.
    bool ReadReport(DocxReader &doc, const QString &prefix)
    {
        const QStringList written = Written();
        if (written.size() != 1 || !written[0].startsWith(prefix) || !written[0].endsWith(QLatin1String(".docx"))) {
            qWarning() << "written:" << written;
            return false;
        }
        return doc.open(out->filePath(written[0]));
    }

    // A window file's source with the MS704 and advanced-features options, the power group
    // selected by the source, the window opened and a run with no test ticked, which measures
    // the equipment before and after it (each frequency of a variable-frequency group).
    bool RunGroup(const QString &group, bool threePhase)
    {
        if (!f.ConnectSource(IF_LAN, threePhase, {"answer.ms704:gro?=" + group}))
            return false;
        f.Open();
        ClockSeam::setFixed(QDateTime(QDate(2026, 3, 2), QTime(14, 20, 5)));
        f.w->c->txtEUT->setText(QStringLiteral("Inverter"));
        f.w->c->txtComment->clear();
        f.Run();
        return gMS704Runner.Report.Status == QLatin1String("COMPLETED");
    }

    void Print()
    {
        QTest::mouseClick(f.w->cmdPrint, Qt::LeftButton);
    }

    // The page readouts of test-frequency index k against the report, phases 0 .. phases - 1.
    void CompareMeasurements(const DocxReader &doc, int k, int phases)
    {
        const EutPanel &m = *f.w->Meas;
        QCOMPARE(doc.bookmarkText(Bm("Bk%dm10", k)), m.txtFreqMeas->text());
        for (int p = 0; p < phases; ++p) {
            const size_t i = size_t(p);
            QCOMPARE(doc.bookmarkText(Bm("Bk%dm2%d", k, p)), m.txtVoltRMS[i]->text());
            QCOMPARE(doc.bookmarkText(Bm("Bk%dm3%d", k, p)), m.txtCurrRMS[i]->text());
            QCOMPARE(doc.bookmarkText(Bm("Bk%dm4%d", k, p)), m.txtPowerLev[i]->text());
            QCOMPARE(doc.bookmarkText(Bm("Bk%dm6%d", k, p)), m.txtInrush[i]->text());
            QCOMPARE(doc.bookmarkText(Bm("Bk%dm7%d", k, p)), m.txtPowerFactor[i]->text());
            QCOMPARE(doc.bookmarkText(Bm("Bk%dm8%d", k, p)), m.txtCurrDistortion[i]->text());
        }
        QCOMPARE(doc.bookmarkText(Bm("Bk%dm50", k)), m.txtVATotal->text());
        QCOMPARE(doc.bookmarkText(Bm("Bk%dm52", k)), m.txtPowerLev[3]->text());
        QCOMPARE(doc.bookmarkText(Bm("Bk%dm90", k)), m.txtCDistLimit->text());
        QCOMPARE(doc.bookmarkText(Bm("Bk%dm92", k)), m.txtCDistResult->text());
    }

    // The graphs of each phase in line at their bookmarks, 15.24 by 6.58 cm, and the harmonic
    // tables as the grids hold them from column first on.
    void CompareGraphsAndTables(const DocxReader &doc, int phases, int first)
    {
        // In the template's order: the waveforms, then the spectra.
        QStringList expected;
        for (const char *graph : {"Gbkvi%d", "Gbkch%d"})
            for (int p = 0; p < phases; ++p)
                expected << Bm(graph, p);
        QStringList placed;
        for (const DocxReader::Picture &pic : doc.pictures()) {
            placed << pic.bookmark;
            QVERIFY(pic.inLine);
            QCOMPARE(pic.widthEmu, 15240 * kEmuPerHmm);
            QCOMPARE(pic.heightEmu, 6580 * kEmuPerHmm);
            QVERIFY(!pic.image.isNull());
        }
        QCOMPARE(placed, expected);
        for (int p = 0; p < phases; ++p) {
            const SpreadGrid &grid = *f.w->Meas->grdSpectrum[size_t(p)];
            QCOMPARE(grid.MaxRows(), 50);
            for (int r : {1, 2, 3, 50})
                for (int c = first; c <= 5; ++c)
                    QCOMPARE(doc.bookmarkText(Bm("Bk4h%d%dp%d", r, c, p)), grid.Text(c, r));
            // The fundamental's current is measured.
            QVERIFY(!doc.bookmarkText(Bm("Bk4h1%dp%d", 2, p)).trimmed().isEmpty());
        }
    }

private slots:
    void initTestCase()
    {
        for (const char *group : {"TAC", "TVF", "SAC", "SVF", "SXF"})
            QVERIFY2(InstallTemplate(QString::fromLatin1(group)), group);
    }

    void init()
    {
        out = std::make_unique<QTemporaryDir>();
        Reset(SourceShape::ThreePhase);
    }

    void cleanup()
    {
        f.w.reset();
        f.Reset();
        for (const char *group : {"TAC", "SVF"})
            QVERIFY(InstallTemplate(QString::fromLatin1(group)));
    }

private:
    // A source of that shape with the advanced features, documents numbered in the test's
    // folder.
    void Reset(SourceShape shape)
    {
        f.ResetMS704(shape, true);
        MsgBoxSeam::setActive(true);
        gReportFormat = 2;
        gReportAutoName = 1;
        gReportFolder = out->path();
        gReportHeaders = {QStringLiteral("ACME Avionics"), QStringLiteral("Power Lab")};
        gModelName = QStringLiteral("Zr 3000");
        gSerialNumber = QStringLiteral("S1234");
    }

private slots:
    // TAC on a three-phase source: the summary, the EUT data of the three phases at 400 Hz,
    // six graphs, the three harmonic tables without the frequency column, the six test groups
    // also while the Observations tab is shown, and the observations. A split-phase source
    // (phase C at 180 degrees) runs "All" phases and reports its three outputs alike.
    void threePhaseReport_data()
    {
        QTest::addColumn<int>("shape");
        QTest::newRow("three-phase") << int(SourceShape::ThreePhase);
        QTest::newRow("split-phase") << int(SourceShape::SplitPhase);
    }
    void threePhaseReport()
    {
        QFETCH(int, shape);
        Reset(SourceShape(shape));
        QVERIFY(RunGroup(QStringLiteral("TAC"), true));
        QVERIFY(f.w->c->optPowerGroup[GROUP_TAC]->isChecked());
        f.w->c->chkNormal[0]->setChecked(true);
        f.w->c->chkAbnormal[8]->setChecked(true);
        f.w->tabSections->setCurrentIndex(8);
        f.w->txtObservations->setPlainText(QStringLiteral("Observations:\nno trip"));
        Print();
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QCOMPARE(f.w->SimpleText(), QStringLiteral("Print processing: Completed."));
        QCOMPARE(f.w->PanelText(), QStringLiteral("Ready..."));
        QVERIFY(f.w->cmdPrint->isEnabled());
        for (int t = 2; t < 8; ++t)
            QVERIFY(f.w->fraTestMode[size_t(t)]->isHidden());

        DocxReader doc;
        QVERIFY(ReadReport(doc, QStringLiteral("MS704_TAC-")));
        QCOMPARE(doc.bookmarks().size(), 716);
        QCOMPARE(doc.pageOneHeaderText(), QStringLiteral("ACME Avionics\vPower Lab\r"));
        const FirmwareReportRec &r = gMS704Runner.Report;
        const QList<QPair<QString, QString>> expected = {
            {"Bk102", "MIL-STD 704 Immunity Test Report"},
            {"Bk300", "03-02-2026 14:20:05"},
            {"Bk302", "Model = Zr 3000, Serial no.= S1234"},
            {"Bk107", "COMPLETED"},
            {"Bk112", r.StartTime},
            {"Bk113", r.EndTime},
            {"Bk104", "TAC - Three Phase AC, Fixed Frequency"},
            {"Bk108", "Inverter"},
            {"Bk110", " "},
            {"Bk105", "115.0 V AC"},
            {"Bk106", "400.0 Hz"},
            {"Bk114", "All"},
            {"Bk504", "704F-2004"},
            {"Bk115", f.w->c->chkNormal[0]->text() + ":"},
            {"Bk125", "SELECTED"},
            {"Bk122", f.w->c->chkNormal[7]->text() + ":"},
            {"Bk132", "SKIPPED"},
            {"Bk146", f.w->c->chkTransients[6]->text() + ":"},
            {"Bk160", f.w->c->chkTransfer[0]->text() + ":"},
            {"Bk170", "SKIPPED"},
            {"Bk188", f.w->c->chkAbnormal[8]->text() + ":"},
            {"Bk198", "SELECTED"},
            {"Bk203", f.w->c->chkEmergency[3]->text() + ":"},
            {"Bk223", f.w->c->chkPowerFail[3]->text() + ":"},
            {"Bk233", "SKIPPED"},
            {"Bk510", "Observations:\vno trip"},
        };
        for (const auto &[bookmark, text] : expected)
            QCOMPARE(doc.bookmarkText(bookmark), text);
        QVERIFY(r.EndTime.size() > 4);
        // The pages after the run: 115 V on each phase, judged against the group's limit.
        QCOMPARE(doc.bookmarkText("Bk2m21"), QStringLiteral("115.00"));
        QVERIFY(!doc.bookmarkText("Bk2m92").trimmed().isEmpty());
        CompareMeasurements(doc, 2, 3);
        CompareGraphsAndTables(doc, 3, 2);
        QVERIFY(!doc.hasBookmark("Bk4h11p0"));
        QCOMPARE(r.Comment, QStringLiteral(" "));
        QCOMPARE(ReadErrorQueue(), QString());
    }

    // The single-phase groups: phase A's data, two graphs and one table; the fixed-frequency
    // groups under 400 Hz (SXF, measured at 60 Hz, too) without the frequency column, the
    // variable-frequency group at each frequency from its own file with it.
    void singlePhaseReport_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("bookmarks");
        QTest::addColumn<QString>("caption");
        QTest::newRow("SAC") << "SAC" << 300 << "SAC - Single Phase AC, Fixed Frequency";
        QTest::newRow("SXF") << "SXF" << 300 << "SXF - Single Phase AC, 60 Hz Frequency";
        QTest::newRow("SVF") << "SVF" << 383 << "SVF - Single Phase AC, Variable Frequency";
    }
    void singlePhaseReport()
    {
        QFETCH(QString, group);
        QFETCH(int, bookmarks);
        QFETCH(QString, caption);
        Reset(SourceShape::SinglePhase);
        QVERIFY(RunGroup(group, false));
        const bool variable = group == QLatin1String("SVF");
        f.w->txtObservations->setPlainText(QStringLiteral("Observations:"));
        Print();
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QCOMPARE(f.w->SimpleText(), QStringLiteral("Print processing: Completed."));

        DocxReader doc;
        QVERIFY(ReadReport(doc, QStringLiteral("MS704_") + group + QLatin1Char('-')));
        QCOMPARE(doc.bookmarks().size(), bookmarks);
        QCOMPARE(doc.bookmarkText("Bk104"), caption);
        QCOMPARE(doc.bookmarkText("Bk114"), QStringLiteral("A"));
        QVERIFY(!doc.hasBookmark("Bk2m21"));
        if (variable) {
            // Each frequency from its own file; the pages then show the selected frequency's.
            for (int k = 0; k < 4; ++k) {
                const int hertz[] = {800, 600, 400, 360};
                QVERIFY2(doc.bookmarkText(Bm("Bk%dm10", k)).startsWith(QString::number(hertz[k])),
                         qPrintable(doc.bookmarkText(Bm("Bk%dm10", k))));
                QCOMPARE(doc.bookmarkText(Bm("Bk%dm20", k)), QStringLiteral("115.00"));
            }
            QVERIFY(f.w->Meas->txtFreqMeas->text().startsWith(QLatin1String("400")));
            CompareMeasurements(doc, 2, 1);
            CompareGraphsAndTables(doc, 1, 1);
            QVERIFY(doc.bookmarkText("Bk4h11p0").startsWith(QLatin1String("400")));
        } else {
            QVERIFY(!doc.hasBookmark("Bk0m10"));
            if (group == QLatin1String("SXF"))
                QVERIFY(doc.bookmarkText("Bk2m10").startsWith(QLatin1String("60")));
            CompareMeasurements(doc, 2, 1);
            CompareGraphsAndTables(doc, 1, 2);
        }
        if (group == QLatin1String("SAC")) {
            // A box the group withdraws is still offered: its caption, and skipped.
            QVERIFY(!f.w->c->chkNormal[3]->isEnabled());
            QCOMPARE(doc.bookmarkText("Bk118"), f.w->c->chkNormal[3]->text() + ":");
            QCOMPARE(doc.bookmarkText("Bk128"), QStringLiteral("SKIPPED"));
        }
        QCOMPARE(ReadErrorQueue(), QString());
    }

    // SVF with the 800 and 360 Hz files gone: each is said once and the report goes on without
    // their data; neither takes what the pages showed (another frequency's values) in its place.
    void missingMeasurementFiles()
    {
        Reset(SourceShape::SinglePhase);
        QVERIFY(RunGroup(QStringLiteral("SVF"), false));
        QVERIFY(QFile::remove(f.ReportsPath("MeasData_800_Hz.txt")));
        QVERIFY(QFile::remove(f.ReportsPath("MeasData_360_Hz.txt")));
        f.w->Meas->txtFreqMeas->setText(QStringLiteral("shown"));
        Print();
        QCOMPARE(MsgBoxSeam::shown().size(), 2);
        for (int i = 0; i < 2; ++i) {
            const QString name = i == 0 ? QStringLiteral("MeasData_800_Hz.txt") : QStringLiteral("MeasData_360_Hz.txt");
            QCOMPARE(MsgBoxSeam::shown()[i].prompt, QStringLiteral("File ") + name
                                                        + QStringLiteral(" not found.\r\nRun test or acquire measurement "
                                                                         "data\r\nbefore attempting to load file.\r\n"
                                                                         "Operation aborted."));
        }
        QCOMPARE(f.w->SimpleText(), QStringLiteral("Print processing: Completed."));
        DocxReader doc;
        QVERIFY(ReadReport(doc, QStringLiteral("MS704_SVF-")));
        QCOMPARE(doc.bookmarkText("Bk0m10"), QString());
        QVERIFY(doc.bookmarkText("Bk1m10").startsWith(QLatin1String("600")));
        QVERIFY(doc.bookmarkText("Bk2m10").startsWith(QLatin1String("400")));
        QCOMPARE(doc.bookmarkText("Bk3m10"), QString());
        QVERIFY(!doc.bodyText().contains(QStringLiteral("shown")));
    }

    // The stored record of a DC run, printed from a window that has measured nothing: the DC
    // forms of the nominal supply, and the empty graphs and tables as the pages hold them.
    void dcRecordWithoutMeasurements()
    {
        FirmwareReportRec &r = gMS704Runner.Report;
        r = FirmwareReportRec{};
        r.Title = QStringLiteral("MIL-STD 704 Immunity Test Report");
        r.Status = QStringLiteral("COMPLETED");
        r.TestType = QStringLiteral("DC Voltage test");
        r.NominalVoltage = QStringLiteral("28");
        r.NominalFrequency = QStringLiteral("0");
        f.Open();
        Click(f.w->c->optPowerGroup[GROUP_TAC]);
        f.w->cmdPrint->setEnabled(true);
        Print();
        QCOMPARE(MsgBoxSeam::shown().size(), 0);
        QCOMPARE(f.w->SimpleText(), QStringLiteral("Print processing: Completed."));
        DocxReader doc;
        QVERIFY(ReadReport(doc, QStringLiteral("MS704_TAC-")));
        QCOMPARE(doc.bookmarkText("Bk105"), QStringLiteral("28.0 V DC"));
        QCOMPARE(doc.bookmarkText("Bk106"), QStringLiteral("DC"));
        QCOMPARE(doc.bookmarkText("Bk104"), QStringLiteral("DC Voltage test"));
        QCOMPARE(doc.pictures().size(), 6);
        QCOMPARE(doc.bookmarkText("Bk2m21"), f.w->Meas->txtVoltRMS[1]->text());
        QCOMPARE(doc.bookmarkText("Bk4h13p1"), QString());
    }

    // Reports that cannot be made: the message, the stage the status bar stays at, and no file
    // (nor any part of one) in the report folder. The record is a stored run's, or none yet.
    void reportFails_data()
    {
        QTest::addColumn<bool>("ran");
        QTest::addColumn<QString>("drop");
        QTest::addColumn<QString>("folder");        // under the report folder; empty: itself
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("stage");
        QTest::newRow("before the first run") << false << "" << "" << "Type mismatch" << "Summary Information.";
        QTest::newRow("no spectrum graph bookmark of phase B")
            << true << "Gbkch1" << "" << "This bookmark does not exist." << "Waveform and current spectrum graphs.";
        QTest::newRow("no table bookmark of phase C")
            << true << "Bk4h505p2" << "" << "This bookmark does not exist." << "Harmonic Current Table for Phase 3";
        QTest::newRow("report folder missing")
            << true << "" << "missing" << "Path not found" << "Selected test methods.";
        QTest::newRow("report folder is a file")
            << true << "" << "file.txt/sub" << "Path not found" << "Selected test methods.";
    }
    void reportFails()
    {
        QFETCH(bool, ran);
        QFETCH(QString, drop);
        QFETCH(QString, folder);
        QFETCH(QString, description);
        QFETCH(QString, stage);
        if (!drop.isEmpty())
            QVERIFY(InstallTemplate(QStringLiteral("TAC"), drop));
        QFile marker(out->filePath("file.txt"));
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        if (!folder.isEmpty())
            gReportFolder = out->filePath(folder);
        FirmwareReportRec &r = gMS704Runner.Report;
        r = FirmwareReportRec{};
        if (ran) {
            // The record a completed TAC run leaves.
            r.Title = QStringLiteral("MIL-STD 704 Immunity Test Report");
            r.Status = QStringLiteral("COMPLETED");
            r.TestType = QStringLiteral("TAC - Three Phase AC, Fixed Frequency");
            r.NominalVoltage = QStringLiteral("115");
            r.NominalFrequency = QStringLiteral("400");
            r.StartTime = QStringLiteral("Monday, March 2, 2026 14:20:05");
            r.EndTime = QStringLiteral("Monday, March 2, 2026 14:21:00");
        }
        f.Open();
        Click(f.w->c->optPowerGroup[GROUP_TAC]);
        QCOMPARE(f.w->c->Selection.PowerGroupIndex, short(GROUP_TAC));
        f.w->cmdPrint->setEnabled(true);
        Print();
        QCOMPARE(MsgBoxSeam::shown().size(), 1);
        QCOMPARE(MsgBoxSeam::shown()[0].style, int(vbCritical));
        QCOMPARE(MsgBoxSeam::shown()[0].prompt,
                 QStringLiteral("Error in function Print_MS704_Word of module frmMS704.\r\n") + description);
        QCOMPARE(f.w->SimpleText(), QStringLiteral("Print processing: ") + stage);
        QCOMPARE(Written(), QStringList{QStringLiteral("file.txt")});
        QCOMPARE(f.w->PanelText(), QStringLiteral("Ready..."));
        QVERIFY(f.w->cmdPrint->isEnabled());
        if (!ran)
            QCOMPARE(r.Status, QStringLiteral("User Abort"));
    }
};

QTEST_MAIN(TestMS704Report)
#include "tst_ms704_report.moc"
