// What a filled report loses and how its tables are laid out before it is saved: template parts
// marked "Section..." go when none of their bookmarks was filled, a column goes with its heading
// label when none of its cells was, and tables left to autofit get columns sized to their text,
// smaller text where the page is too narrow, as LibreOffice then prints them.
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "report/Globals.h"
#include "report/WordReport.h"
#include "support/DocxReader.h"
#include "support/PdfText.h"

namespace {

QString Mark(int id, const QString &name)
{
    return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/><w:bookmarkEnd w:id=\"%1\"/>").arg(id).arg(name);
}

QString Text(const QString &text)
{
    return QStringLiteral("<w:r><w:t xml:space=\"preserve\">%1</w:t></w:r>").arg(text);
}

QString Cell(const QString &content)
{
    return QStringLiteral("<w:tc><w:p>%1</w:p></w:tc>").arg(content);
}

// A measurement part (a label and a one-row table) inside an outer part, a second part beside it
// that ends with the outer one, then a closing line outside every part.
const QString kSections = QStringLiteral(
    "<w:p>%1</w:p>"
    "<w:p><w:bookmarkStart w:id=\"2\" w:name=\"SectionOuter\"/>%2</w:p>"
    "<w:p><w:bookmarkStart w:id=\"3\" w:name=\"SectionFirst\"/>%3%4</w:p>"
    "<w:tbl><w:tr>%5%6</w:tr></w:tbl>"
    "<w:p><w:bookmarkEnd w:id=\"3\"/></w:p>"
    "<w:p><w:bookmarkStart w:id=\"5\" w:name=\"SectionSecond\"/>%7%8<w:bookmarkEnd w:id=\"5\"/>"
    "<w:bookmarkEnd w:id=\"2\"/></w:p>"
    "<w:p>%9</w:p>")
    .arg(Mark(1, "Title"), Text("Outer heading"), Text("First label: "), Mark(4, "First"),
         Cell(Text("Row label")), Cell(Mark(7, "FirstCell")), Text("Second label: "), Mark(6, "Second"),
         Text("After"));

// A table of a label column and phases A and B, its first row the columns' labels.
QString PhaseTable(bool headingRow)
{
    const QString heading = headingRow ? QStringLiteral("<w:trPr><w:tblHeader/></w:trPr>") : QString();
    return QStringLiteral("<w:tbl><w:tr>%1%2%3%4</w:tr><w:tr>%5%6%7</w:tr></w:tbl><w:p/>")
        .arg(heading, Cell(Text("Item")), Cell(Text("Phase A")), Cell(Text("Phase B")), Cell(Text("Volts")),
             Cell(Mark(10, "VoltsA")), Cell(Mark(11, "VoltsB")));
}

// A table the report sizes: a heading row and one data row, cols columns, 7 pt Arial, narrow
// cell margins, on a letter page with 0.75 in margins (10080 twips of text).
QString FittedTable(int cols)
{
    QString heads, data;
    for (int c = 1; c <= cols; ++c) {
        const QString run = QStringLiteral("<w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/>%1<w:sz w:val=\"14\"/>"
                                           "</w:rPr><w:t xml:space=\"preserve\"></w:t></w:r>");
        heads += QStringLiteral("<w:tc><w:p><w:bookmarkStart w:id=\"%1\" w:name=\"H%2\"/>%3<w:bookmarkEnd w:id=\"%1\"/></w:p></w:tc>")
                     .arg(100 + c).arg(c).arg(run.arg("<w:b/>"));
        data += QStringLiteral("<w:tc><w:p><w:bookmarkStart w:id=\"%1\" w:name=\"D%2\"/>%3<w:bookmarkEnd w:id=\"%1\"/></w:p></w:tc>")
                    .arg(200 + c).arg(c).arg(run.arg(QString()));
    }
    return QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/><w:tblLayout w:type=\"autofit\"/>"
                          "<w:tblCellMar><w:left w:w=\"28\" w:type=\"dxa\"/><w:right w:w=\"28\" w:type=\"dxa\"/>"
                          "</w:tblCellMar></w:tblPr><w:tr><w:trPr><w:tblHeader/></w:trPr>%1</w:tr><w:tr>%2</w:tr></w:tbl>"
                          "<w:p/><w:sectPr><w:pgSz w:w=\"12240\" w:h=\"15840\"/><w:pgMar w:top=\"1440\" w:right=\"1080\""
                          " w:bottom=\"1440\" w:left=\"1080\" w:header=\"720\" w:footer=\"720\" w:gutter=\"0\"/></w:sectPr>")
        .arg(heads, data);
}

QList<int> Numbers(const QString &xml, const QString &pattern)
{
    QList<int> found;
    auto it = QRegularExpression(pattern).globalMatch(xml);
    while (it.hasNext())
        found << it.next().captured(1).toInt();
    return found;
}

} // namespace

class TestDocxTidy : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString Out(const QString &name) const { return dir.filePath(name); }

    // Fills the template of body with the texts at their bookmarks and saves it as it goes out.
    void Write(const QString &body, const QList<QPair<QString, QString>> &texts, const QString &name)
    {
        QVERIFY(WriteTestTemplate(Out("template.docx"), body));
        OpenTemplate(Out("template.docx"));
        for (const auto &[bookmark, text] : texts)
            FillBookmark(bookmark, text);
        DropUnfilledTableRows();
        SaveReport(Out(name));
        CloseDocuments();
    }

private slots:
    void unfilledSectionsLeaveTheReport_data()
    {
        QTest::addColumn<QString>("filled");        // the bookmark filled, besides the title
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("gone");
        const QStringList all{"Outer heading", "First label", "Row label", "Second label"};
        QTest::newRow("nothing measured: the whole part") << "" << "" << QStringList{} << all;
        QTest::newRow("a blank is no data") << "First" << " " << QStringList{} << all;
        QTest::newRow("the first part's label")
            << "First" << "400 Hz" << QStringList{"Outer heading", "First label", "Row label"}
            << QStringList{"Second label"};
        QTest::newRow("the first part's table")
            << "FirstCell" << "115.0" << QStringList{"Outer heading", "First label", "Row label"}
            << QStringList{"Second label"};
        QTest::newRow("the second part") << "Second" << "Pass" << QStringList{"Outer heading", "Second label"}
                                         << QStringList{"First label", "Row label"};
    }
    void unfilledSectionsLeaveTheReport()
    {
        QFETCH(QString, filled);
        QFETCH(QString, text);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, gone);
        QList<QPair<QString, QString>> texts{{"Title", "Report"}};
        if (!filled.isEmpty())
            texts.append({filled, text});
        Write(kSections, texts, "sections.docx");
        DocxReader doc;
        QVERIFY2(doc.open(Out("sections.docx")), qPrintable(doc.errorText()));
        const QString body = doc.bodyText();
        QVERIFY(body.startsWith("Report"));
        QVERIFY(body.contains("After"));
        for (const QString &t : kept)
            QVERIFY2(body.contains(t), qPrintable(t));
        for (const QString &t : gone)
            QVERIFY2(!body.contains(t), qPrintable(t));
        QCOMPARE(doc.tables().size(), kept.contains("Row label") ? 1 : 0);
        // The parts' marks are gone; the data's stay.
        QVERIFY(doc.bookmarks().filter("Section").isEmpty());
        QCOMPARE(doc.hasBookmark("Second"), kept.contains("Second label"));
    }

    // A column without data goes with the label its heading row gives it; a label outside a
    // heading row keeps its column, as labels always did.
    void headingLabelsGoWithTheirColumn_data()
    {
        QTest::addColumn<bool>("headingRow");
        QTest::addColumn<QStringList>("heads");
        QTest::newRow("heading row") << true << QStringList{"Item", "Phase A"};
        QTest::newRow("plain first row") << false << QStringList{"Item", "Phase A", "Phase B"};
    }
    void headingLabelsGoWithTheirColumn()
    {
        QFETCH(bool, headingRow);
        QFETCH(QStringList, heads);
        Write(PhaseTable(headingRow), {{"VoltsA", "115.0"}}, "labels.docx");
        DocxReader doc;
        QVERIFY2(doc.open(Out("labels.docx")), qPrintable(doc.errorText()));
        QCOMPARE(doc.tables().value(0).value(0), heads);
        QCOMPARE(doc.tables().value(0).value(1).mid(0, 2), (QStringList{"Volts", "115.0"}));
    }

    // Step-grid headings on a portrait page: few columns keep their 7 pt text and take what
    // they need; many are made smaller until their longest words fit the 10080 twips of text.
    // Either way LibreOffice prints every word whole.
    void tablesFitTheirText_data()
    {
        QTest::addColumn<int>("cols");
        QTest::addColumn<bool>("smaller");
        QTest::newRow("5 columns") << 5 << false;
        QTest::newRow("20 columns") << 20 << true;
    }
    void tablesFitTheirText()
    {
        QFETCH(int, cols);
        QFETCH(bool, smaller);
        const QStringList heads{"Freq (Hz)", "F_Slew (Hz/s)", "Volt_A (V)", "VA_Slew (V/s)", "Wave_A", "Volt_B (V)",
                                "VB_Slew (V/s)", "Wave_B", "Volt_C (V)", "VC_Slew (V/s)", "Wave_C", "Dwell (s)",
                                "Loop", "Link", "Trig", "PhsB (deg)", "PhsC (deg)", "Comment", "Description",
                                "Recovery", "Duration", "Function"};
        QList<QPair<QString, QString>> texts;
        for (int c = 1; c <= cols; ++c) {
            texts.append({QStringLiteral("H%1").arg(c), heads[c - 1]});
            texts.append({QStringLiteral("D%1").arg(c), c == 19 ? QStringLiteral("Normal steady state") : "max"});
        }
        Write(FittedTable(cols), texts, "fitted.docx");
        DocxReader doc;
        QVERIFY2(doc.open(Out("fitted.docx")), qPrintable(doc.errorText()));
        const QString xml = QString::fromUtf8(doc.entry("word/document.xml"));
        QVERIFY(xml.contains("<w:tblLayout w:type=\"fixed\"/>"));
        const QList<int> grid = Numbers(xml, "<w:gridCol w:w=\"(\\d+)\"/>");
        QCOMPARE(grid.size(), cols);
        int total = 0;
        for (int w : grid)
            total += w;
        QVERIFY2(total <= 10080, qPrintable(QString::number(total)));
        // Each cell as wide as its grid column.
        const QList<int> cells = Numbers(xml, "<w:tcW w:w=\"(\\d+)\" w:type=\"dxa\"/>");
        QCOMPARE(cells.size(), 2 * cols);
        QCOMPARE(cells.mid(0, cols), grid);
        const QList<int> sizes = Numbers(xml, "<w:sz w:val=\"(\\d+)\"/>");
        for (int s : sizes) {
            QVERIFY2(smaller ? (s < 14 && s >= 10) : s == 14, qPrintable(QString::number(s)));
        }

        QString error;
        const QString pdf = PdfOf(Out("fitted.docx"), dir.path(), &error);
        QVERIFY2(!pdf.isNull(), qPrintable(error));
        QSet<QString> words;
        for (const PdfWord &w : PdfWords(pdf))
            words.insert(w.text);
        for (const auto &[bookmark, text] : texts)
            for (const QString &word : text.split(' '))
                QVERIFY2(words.contains(word), qPrintable("\"" + word + "\" is broken on the page"));
    }
};

QTEST_MAIN(TestDocxTidy)
#include "tst_docx_tidy.moc"
