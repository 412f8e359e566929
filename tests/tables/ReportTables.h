// The tables of a test-table window's written report, read back: the test table and the step
// grid are real tables with a heading row and one row per grid row that holds data.
#pragma once

#include <QtTest>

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

// No table of the report has a row of empty cells, no paragraph holds "|"-separated cells, and
// the test-file line names the file, not where it lies.
inline void VerifyNoPadding(const DocxReader &doc, const QString &testFile)
{
    for (const DocxReader::Table &t : doc.tables())
        for (const QStringList &row : t) {
            bool empty = true;
            for (const QString &cell : row)
                empty = empty && cell.trimmed().isEmpty();
            QVERIFY2(!empty, qPrintable("an empty row in the table headed " + t[0].join(" / ")));
        }
    QVERIFY2(!doc.bodyText().contains(" | "), "the step grid as |-separated text");
    QCOMPARE(doc.bookmarkText("Bk103"), testFile);
}

} // namespace tabletest
