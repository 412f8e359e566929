// A test-table report as the customer reads it: converted to PDF by LibreOffice and drawn page by
// page (pdftoppm), with the checks every such report must pass. Set TARVO_REPORT_PICTURES to a
// folder to keep the PDF and the pictures of its pages there.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include "support/DocxReader.h"
#include "support/PdfText.h"

namespace tabletest {

struct PrintedReport {
    QString pdf;
    int pages = 0;              // pictures drawn, one a page
    QStringList pageTexts;      // laid out as on the page
    QSet<QString> words;        // every word that stands whole on a page
};

// The path of the one report written in folder under prefix; empty when there is not one.
inline QString WrittenReport(const QString &folder, const QString &prefix)
{
    const QStringList written = QDir(folder).entryList({prefix + "*.docx"});
    return written.size() == 1 ? QDir(folder).filePath(written[0]) : QString();
}

// Converts the report at docx to PDF and to a picture a page in folder.
inline PrintedReport PrintReport(const QString &docx, const QString &folder)
{
    PrintedReport out;
    QString error;
    out.pdf = PdfOf(docx, folder, &error);
    if (out.pdf.isNull()) {
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        return out;
    }
    out.pageTexts = PdfPageTexts(out.pdf);
    for (const PdfWord &w : PdfWords(out.pdf))
        out.words.insert(w.text);
    const QString stem = QDir(folder).filePath(QFileInfo(docx).completeBaseName());
    QProcess draw;
    draw.start(QStringLiteral("pdftoppm"), {"-r", "60", "-png", out.pdf, stem});
    if (!draw.waitForFinished(60000) || draw.exitCode() != 0) {
        QTest::qFail("pdftoppm drew no pages", __FILE__, __LINE__);
        return out;
    }
    const QStringList pictures =
        QDir(folder).entryList({QFileInfo(docx).completeBaseName() + "-*.png"}, QDir::Files, QDir::Name);
    out.pages = int(pictures.size());
    const QString keep = qEnvironmentVariable("TARVO_REPORT_PICTURES");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        const QString name = QString::fromLatin1(QTest::currentTestFunction()) + "_"
            + QString::fromLatin1(QTest::currentDataTag()).replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
        for (const QString &p : pictures + QStringList{QFileInfo(out.pdf).fileName()}) {
            QFile::remove(QDir(keep).filePath(name + "_" + p));
            QFile::copy(QDir(folder).filePath(p), QDir(keep).filePath(name + "_" + p));
        }
    }
    return out;
}

// No table of the report is without data: each has a text beyond its heading row and its label
// column.
inline void VerifyNoEmptyTables(const DocxReader &doc)
{
    for (const DocxReader::Table &t : doc.tables()) {
        bool data = false;
        for (qsizetype r = 1; r < t.size() && !data; ++r)
            for (qsizetype c = 1; c < t[r].size() && !data; ++c)
                data = !t[r][c].trimmed().isEmpty();
        QVERIFY2(data, qPrintable("a table without data, headed " + t.value(0).join(" / ")));
    }
}

// Every word of the table's cells stands whole on the pages: one broken at its column's edge
// reads as two pieces.
inline void VerifyWordsWhole(const PrintedReport &printed, const DocxReader::Table &table)
{
    QVERIFY(!table.isEmpty());
    for (const QStringList &row : table)
        for (const QString &cell : row)
            for (const QString &word : cell.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
                QVERIFY2(printed.words.contains(word), qPrintable("\"" + word + "\" is broken on the page"));
}

// The report's text on the pages, all pages together.
inline QString PrintedText(const PrintedReport &printed)
{
    return printed.pageTexts.join('\f');
}

// What every table report must show its reader: no table without data, no word of a table
// broken at a column's edge, test frequencies as the station writes them ("400 Hz"), and the
// measurement parts (measurements, graphs, harmonic tables) only when the run measured.
inline void VerifyCustomerReport(const DocxReader &doc, const PrintedReport &printed, bool measured)
{
    QVERIFY(printed.pages > 0);
    VerifyNoEmptyTables(doc);
    if (QTest::currentTestFailed())
        return;
    for (const DocxReader::Table &t : doc.tables()) {
        VerifyWordsWhole(printed, t);
        if (QTest::currentTestFailed())
            return;
    }
    const QString text = PrintedText(printed);
    QVERIFY2(!text.contains("_Hz"), "a frequency written as its file-name part");
    for (const char *heading : {"EUT performance measurements", "Waveforms"})
        QVERIFY2(text.contains(QLatin1String(heading)) == measured, heading);
    if (!measured) {
        QVERIFY(!text.contains("Current spectra"));
        QVERIFY(!text.contains("Harmonic currents"));
        QVERIFY(doc.pictures().isEmpty());
    }
}

} // namespace tabletest
