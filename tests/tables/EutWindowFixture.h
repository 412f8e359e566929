// The EUT page side of a test-table window test: the window fixture with reports and measurement
// files in a folder of the test's own, the page's panel, and the written files read back. Each test
// class adds its own Connect (option words and the source's waveform differ per standard).
#pragma once

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "TableWindowFixture.h"
#include "firmware_tests/EutPanel.h"
#include "platform/MsgBox.h"
#include "report/Globals.h"
#include "station/Globals.h"
#include "support/DocxReader.h"
#include "support/ProgramWindows.h"

namespace tabletest {

// 8 % of the 3rd and 2 % of the 5th harmonic in the emulated source's voltage and current.
inline const QStringList kHarmonics{"--set", "harm.content=3:8:0,5:2:0"};

// The fields of a measurement file's line, without their quotes.
inline QStringList Fields(const QByteArray &line)
{
    QStringList out;
    for (const QByteArray &f : line.split(','))
        out << QString::fromLatin1(f).remove('"');
    return out;
}

// The harmonic queries of an acquisition on the wire: each measured phase's current harmonics
// once, then its voltage harmonics; none of a phase not measured.
inline void VerifyHarmonicQueries(const QStringList &sent, int phases)
{
    for (int p = 1; p <= 3; ++p) {
        const QString curr = QStringLiteral("inst:nsel %1;:fetc:arr:curr:harm?").arg(p);
        const QString volt = QStringLiteral("inst:nsel %1;:fetc:arr:volt:harm?").arg(p);
        QCOMPARE(sent.count(curr), p <= phases ? 1 : 0);
        QCOMPARE(sent.count(volt), p <= phases ? 1 : 0);
        if (p <= phases)
            QVERIFY(sent.indexOf(curr) < sent.indexOf(volt));
    }
}

// Opens the one report written in folder under prefix, named as automatic naming names it.
inline void OpenReport(DocxReader &doc, const QString &folder, const QString &prefix)
{
    const QStringList written = QDir(folder).entryList({prefix + "*.docx"});
    QCOMPARE(written.size(), 1);
    QVERIFY2(QRegularExpression("^" + QRegularExpression::escape(prefix) + "\\d{6}\\.docx$").match(written[0]).hasMatch(),
             qPrintable(written[0]));
    QVERIFY2(doc.open(folder + "/" + written[0]), qPrintable(doc.errorText()));
}

// The bookmarks of a report's graphs, sorted.
inline QStringList Pictures(const DocxReader &doc)
{
    QStringList graphs;
    for (const DocxReader::Picture &p : doc.pictures())
        graphs << p.bookmark;
    graphs.sort();
    return graphs;
}

// The graphs a report holds for a run on one or three phases: a waveform and a spectrum graph a
// measured phase.
inline QStringList PhaseGraphs(bool threePhase)
{
    return threePhase ? QStringList{"Gbkch0", "Gbkch1", "Gbkch2", "Gbkvi0", "Gbkvi1", "Gbkvi2"}
                      : QStringList{"Gbkch0", "Gbkvi0"};
}

// A report template replaced by one of the given body for one test; the original, kept in
// keepIn meanwhile, is back when this goes out of scope, also after a failed check.
class ReplacedTemplate {
public:
    ReplacedTemplate(const QString &templatePath, const QString &keepIn, const QString &bodyXml)
        : path(templatePath), kept(keepIn + "/original.docx")
    {
        replaced = QFile::copy(path, kept) && QFile::remove(path);
        written = replaced && WriteTestTemplate(path, bodyXml);
    }
    ~ReplacedTemplate()
    {
        if (!replaced)
            return;
        QFile::remove(path);
        QFile::copy(kept, path);
    }
    ReplacedTemplate(const ReplacedTemplate &) = delete;
    ReplacedTemplate &operator=(const ReplacedTemplate &) = delete;
    bool ok() const { return written; }

private:
    QString path;
    QString kept;
    bool replaced = false;
    bool written = false;
};

template <typename Form>
class EutWindowFixture : public TableWindowFixture<Form> {
protected:
    // measStem: the window's part of its measurement files' names.
    explicit EutWindowFixture(const QString &measStem) : stem(measStem) {}

    std::unique_ptr<QTemporaryDir> reports;

    // The window fixture's start, with a fresh report folder.
    void StartTest()
    {
        TableWindowFixture<Form>::StartTest();
        reports = std::make_unique<QTemporaryDir>();
        gReportFolder = reports->path();
    }
    void EndTest()
    {
        TableWindowFixture<Form>::EndTest();
        gReportFolder.clear();
    }

    // The link's traffic without the error-queue polls.
    QStringList Traffic()
    {
        QStringList out;
        for (const QString &m : SettledTraffic(*this->emu, IF_LAN))
            if (m.trimmed().compare("syst:err?", Qt::CaseInsensitive) != 0)
                out << m.trimmed();
        return out;
    }
    EutPanel &Panel() { return *this->form->MeasurementPanel(); }
    // The measurement file of a test frequency entry ("400_Hz", "DC").
    QString MeasPath(const QString &name) { return reports->path() + "/MeasData_" + stem + "_" + name + ".txt"; }
    void OpenReport(DocxReader &doc, const QString &prefix) { tabletest::OpenReport(doc, reports->path(), prefix); }
    // The path of the one report written under prefix.
    QString ReportPath(const QString &prefix)
    {
        const QStringList written = QDir(reports->path()).entryList({prefix + "*.docx"});
        return written.size() == 1 ? QDir(reports->path()).filePath(written[0]) : QString();
    }

    // Acquire All on the EUT page, stopped with its Abort button once it runs when abort is set:
    // the frequencies it programmed, in order.
    QStringList AcquireAll(bool abort)
    {
        QPushButton *stop = Child<QPushButton>(this->form, "cmdMeasAbort");
        if (abort)
            QTimer::singleShot(0, this->form.data(), [stop] {
                QVERIFY(stop->isEnabled());
                QTest::mouseClick(stop, Qt::LeftButton);
            });
        QTest::mouseClick(Child<QPushButton>(this->form, "cmdAutoAcquire"), Qt::LeftButton);
        QStringList frequencies;
        for (const QString &t : Traffic())
            if (t.startsWith("freq "))
                frequencies << t;
        return frequencies;
    }
    // What a DC acquisition (28 V) sent and shows: each query of asked, none of the frequency,
    // power factor and current distortion; "DC" for the frequency, the DC voltage, the DC
    // measurement file.
    void VerifyDcAcquisition(const QStringList &sent, const QStringList &asked)
    {
        for (const QString &query : asked)
            QVERIFY2(sent.contains(query), qPrintable(query));
        for (const char *query : {"freq?", "fetc:pow:ac:pfac?", "fetc:curr:harm:thd?"})
            QVERIFY2(!sent.contains(QLatin1String(query)), query);
        QCOMPARE(this->Text("txtFreqMeas"), QStringLiteral("DC"));
        QCOMPARE(this->Text("txtVoltRMS_0"), FormatLocaleNumber(28, "##0.00"));
        QVERIFY(QFile::exists(MeasPath("DC")));
        QCOMPARE(this->SourceErrors(), QStringLiteral("0,\"No error\""));
    }
    // The readings' captions of a DC output.
    void VerifyDcCaptions()
    {
        QCOMPARE(this->Label("lblVoltRMS"), QStringLiteral("Volt DC (V):"));
        QCOMPARE(this->Label("lblCurrRMS"), QStringLiteral("Curr DC (A):"));
        QCOMPARE(this->Label("lblFreqMeas"), QStringLiteral("DC"));
        QCOMPARE(this->Label("lblPowerLev"), QStringLiteral("Power (W):"));
        QCOMPARE(this->Label("lblUnBal"), QStringLiteral("Total W         "));
    }
    // After an acquisition: Acquire All and Update offered again, Abort withdrawn.
    bool AcquisitionIdle()
    {
        return Child<QPushButton>(this->form, "cmdAutoAcquire")->isEnabled()
            && !Child<QPushButton>(this->form, "cmdMeasAbort")->isEnabled() && Panel().cmdUpdateMeas->isEnabled();
    }

private:
    QString stem;
};

} // namespace tabletest
