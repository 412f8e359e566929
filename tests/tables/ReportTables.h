// The tables of a test-table window's written report, read back: the test table and the step
// grid are real tables with a heading row and one row per grid row that holds data.
#pragma once

#include <QFileInfo>
#include <QtTest>

#include "platform/SpreadGrid.h"
#include "support/DocxReader.h"

namespace tabletest {

// The first table of the report whose heading row starts with heads; empty when none does.
inline DocxReader::Table ReportTableStartingWith(const DocxReader &doc, const QStringList &heads)
{
    for (const DocxReader::Table &t : doc.tables())
        if (!t.isEmpty() && t[0].mid(0, heads.size()) == heads)
            return t;
    return {};
}

// No table of the report has a row of empty cells, no paragraph holds "|"-separated cells, the
// test-file line holds the whole path of the file the test table named and the test-sequence
// line its name.
inline void VerifyNoPadding(const DocxReader &doc, const QString &tablePath)
{
    for (const DocxReader::Table &t : doc.tables())
        for (const QStringList &row : t) {
            bool empty = true;
            for (const QString &cell : row)
                empty = empty && cell.trimmed().isEmpty();
            QVERIFY2(!empty, qPrintable("an empty row in the table headed " + t[0].join(" / ")));
        }
    QVERIFY2(!doc.bodyText().contains(" | "), "the step grid as |-separated text");
    QCOMPARE(doc.bookmarkText("Bk103"), tablePath);
    QCOMPARE(doc.bookmarkText("Bk513"), QFileInfo(tablePath).fileName());
}

// The test table as the window's grid shows it: its headings, then each row that holds data;
// and a step table of a heading row and one numbered row for each step that holds data.
inline void VerifyGridTables(const DocxReader &doc, const SpreadGrid &tests, const SpreadGrid &steps)
{
    const auto holdsData = [](const SpreadGrid &grid, int r) {
        for (int c = 1; c <= grid.MaxCols(); ++c)
            if (!grid.Text(c, r).trimmed().isEmpty())
                return true;
        return false;
    };
    // The headings are the grid's, with a unit where the column has one ("Volt (V)").
    QStringList heads;
    DocxReader::Table rows;
    for (int c = 1; c <= tests.MaxCols(); ++c)
        heads.append(tests.Text(c, 0));
    for (int r = 1; r <= tests.MaxRows(); ++r) {
        if (!holdsData(tests, r))
            continue;
        QStringList row;
        for (int c = 1; c <= tests.MaxCols(); ++c)
            row.append(tests.Text(c, r));
        rows.append(row);
    }
    const DocxReader::Table table = ReportTableStartingWith(doc, heads.mid(0, 1));
    QCOMPARE(table.mid(1), rows);
    QCOMPARE(table.value(0).size(), heads.size());
    for (int c = 0; c < heads.size(); ++c)
        QVERIFY2(table[0][c] == heads[c] || table[0][c].startsWith(heads[c] + " ("), qPrintable(table[0][c]));
    const DocxReader::Table sequence = ReportTableStartingWith(doc, {"Step"});
    QStringList numbers{"Step"}, written;
    for (int r = 1; r <= steps.MaxRows(); ++r)
        if (holdsData(steps, r))
            numbers.append(QString::number(r));
    for (const QStringList &row : sequence)
        written.append(row.value(0));
    QCOMPARE(written, numbers);
}

} // namespace tabletest
