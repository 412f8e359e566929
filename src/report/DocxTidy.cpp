// Unfilled template parts taken out, and tables sized to their text, on a report's body.
#include "report/DocxTidy.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool Is(pugi::xml_node n, const char *name)
{
    return n && std::strcmp(n.name(), name) == 0;
}

QString Attr(pugi::xml_node n, const char *name)
{
    return QString::fromUtf8(n.attribute(name).value());
}

void SetAttr(pugi::xml_node n, const char *name, const QString &value)
{
    pugi::xml_attribute a = n.attribute(name);
    if (!a)
        a = n.append_attribute(name);
    a.set_value(value.toUtf8().constData());
}

// The child of body that holds n.
pugi::xml_node BodyChild(pugi::xml_node n, pugi::xml_node body)
{
    while (n && n.parent() != body)
        n = n.parent();
    return n;
}

bool IsContent(pugi::xml_node n)
{
    if (Is(n, "w:drawing") || Is(n, "w:pict") || Is(n, "w:object"))
        return true;
    return Is(n, "w:t") && !QString::fromUtf8(n.text().get()).trimmed().isEmpty();
}

bool IsSection(pugi::xml_node start)
{
    return Attr(start, "w:name").startsWith(QLatin1String("Section"), Qt::CaseInsensitive);
}

} // namespace

namespace docxtidy {

pugi::xml_node NextWithin(pugi::xml_node n, pugi::xml_node root)
{
    if (n.first_child())
        return n.first_child();
    for (; n && n != root; n = n.parent())
        if (n.next_sibling())
            return n.next_sibling();
    return {};
}

// ---------------------------------------------------------------------------------------------
// Sections without data
// ---------------------------------------------------------------------------------------------

void DropUnfilledSections(pugi::xml_node body)
{
    QList<pugi::xml_node> starts;
    QHash<QString, pugi::xml_node> ends;
    for (pugi::xml_node n = body.first_child(); n; n = NextWithin(n, body)) {
        if (Is(n, "w:bookmarkStart"))
            starts.append(n);
        else if (Is(n, "w:bookmarkEnd") && !ends.contains(Attr(n, "w:id")))
            ends.insert(Attr(n, "w:id"), n);
    }
    // Whether the bookmark starting at start received text or a picture.
    const auto filled = [&](pugi::xml_node start) {
        const pugi::xml_node end = ends.value(Attr(start, "w:id"));
        for (pugi::xml_node n = NextWithin(start, body); n && n != end; n = NextWithin(n, body))
            if (IsContent(n))
                return true;
        return false;
    };

    // All verdicts first: a part nested in one that goes is gone with it.
    QList<pugi::xml_node> doomed;
    QSet<const void *> seen;
    for (pugi::xml_node start : starts) {
        if (!IsSection(start))
            continue;
        const pugi::xml_node first = BodyChild(start, body);
        const pugi::xml_node last = BodyChild(ends.value(Attr(start, "w:id")), body);
        if (!first || !last)
            continue;
        QList<pugi::xml_node> span;
        for (pugi::xml_node n = first; n; n = n.next_sibling()) {
            span.append(n);
            if (n == last)
                break;
        }
        if (span.last() != last)
            continue;   // ends before it starts: not a part
        bool holdsData = false;
        for (pugi::xml_node part : span)
            for (pugi::xml_node n = part; n && !holdsData; n = NextWithin(n, part)) {
                if (Is(n, "w:bookmarkStart") && !IsSection(n) && filled(n))
                    holdsData = true;
            }
        if (holdsData)
            continue;
        for (pugi::xml_node part : span)
            if (!seen.contains(part.internal_object())) {
                seen.insert(part.internal_object());
                doomed.append(part);
            }
    }
    for (pugi::xml_node part : doomed)
        body.remove_child(part);

    // The marks have done their work, and a part that stays may have lost its end with a part
    // inside it: none is left behind.
    QList<pugi::xml_node> marks;
    QSet<QString> ids;
    for (pugi::xml_node n = body.first_child(); n; n = NextWithin(n, body))
        if (Is(n, "w:bookmarkStart") && IsSection(n)) {
            marks.append(n);
            ids.insert(Attr(n, "w:id"));
        }
    for (pugi::xml_node n = body.first_child(); n; n = NextWithin(n, body))
        if (Is(n, "w:bookmarkEnd") && ids.contains(Attr(n, "w:id")))
            marks.append(n);
    for (pugi::xml_node m : marks)
        m.parent().remove_child(m);
}

// ---------------------------------------------------------------------------------------------
// Tables sized to their text
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int kTwipsPerPoint = 20;
constexpr int kSmallestHalfPoints = 10;      // 5 pt
constexpr int kDefaultHalfPoints = 20;       // a run without a size: 10 pt
constexpr int kDefaultCellMargin = 108;      // twips each side, the word processors' default
// What the word processor draws may differ a little from this measure (hinting, kerning).
constexpr double kWidthSlack = 1.08;
constexpr double kSlackPoints = 2.0;

// A run's text and the look it is drawn with.
struct RunText {
    pugi::xml_node run;
    QString text;
    QString family;
    bool bold = false;
    int halfPoints = kDefaultHalfPoints;
};

// Widths of text in the fonts a report uses. The fonts are measured once a tidying pass, and
// given back with it: a measure kept for good would outlive the application that made it.
class TextMeasure
{
public:
    // Width in points of text drawn in the family at halfPoints / 2 points.
    double Points(const QString &text, const QString &family, bool bold, int halfPoints)
    {
        if (text.isEmpty())
            return 0;
        const double points = halfPoints / 2.0;
        // Without a window system there are no fonts to measure: an average letter's width.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return text.size() * points * (bold ? 0.62 : 0.56);
        const QString key = family + (bold ? QStringLiteral("/b") : QStringLiteral("/r"));
        auto it = metrics_.find(key);
        if (it == metrics_.end()) {
            QFont font(family);
            font.setPixelSize(100);     // measured at 100 pixels
            font.setBold(bold);
            font.setKerning(false);
            it = metrics_.insert(key, QFontMetricsF(font));
        }
        return it->horizontalAdvance(text) * points / 100.0;
    }

private:
    QHash<QString, QFontMetricsF> metrics_;
};

QList<RunText> RunsOf(pugi::xml_node cell)
{
    QList<RunText> runs;
    for (pugi::xml_node n = cell.first_child(); n; n = NextWithin(n, cell)) {
        if (!Is(n, "w:r"))
            continue;
        RunText r;
        r.run = n;
        for (pugi::xml_node c : n.children()) {
            if (Is(c, "w:t"))
                r.text += QString::fromUtf8(c.text().get());
            else if (Is(c, "w:tab") || Is(c, "w:br"))
                r.text += QLatin1Char(' ');
        }
        const pugi::xml_node rPr = n.child("w:rPr");
        r.family = Attr(rPr.child("w:rFonts"), "w:ascii");
        if (r.family.isEmpty())
            r.family = QStringLiteral("Times New Roman");
        const pugi::xml_node b = rPr.child("w:b");
        r.bold = b && Attr(b, "w:val") != QLatin1String("0") && Attr(b, "w:val") != QLatin1String("false");
        bool ok = false;
        const int size = Attr(rPr.child("w:sz"), "w:val").toInt(&ok);
        if (ok && size > 0)
            r.halfPoints = size;
        runs.append(r);
    }
    return runs;
}

// What a column needs at least (its longest word) and would like (its longest paragraph).
struct ColumnNeed {
    double least = 0;
    double wanted = 0;
};

// A cell's longest word and its whole text, in points.
ColumnNeed MeasureCell(const QList<RunText> &runs, TextMeasure &measure)
{
    ColumnNeed points;
    for (const RunText &r : runs) {
        for (const QString &word : r.text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            points.least = std::max(points.least, measure.Points(word, r.family, r.bold, r.halfPoints));
        points.wanted += measure.Points(r.text, r.family, r.bold, r.halfPoints);
    }
    return points;
}

// The width of the text of the pages the node lies on, in twips; 0 when unknown.
int TextWidthAt(pugi::xml_node node, pugi::xml_node body)
{
    pugi::xml_node sect;
    for (pugi::xml_node n = BodyChild(node, body); n && !sect; n = n.next_sibling()) {
        if (Is(n, "w:p"))
            sect = n.child("w:pPr").child("w:sectPr");
        else if (Is(n, "w:sectPr"))
            sect = n;
    }
    const int page = Attr(sect.child("w:pgSz"), "w:w").toInt();
    const pugi::xml_node margins = sect.child("w:pgMar");
    return std::max(0, page - Attr(margins, "w:left").toInt() - Attr(margins, "w:right").toInt());
}

int CellMargin(pugi::xml_node tblPr, const char *side)
{
    const pugi::xml_node m = tblPr.child("w:tblCellMar").child(side);
    return m ? Attr(m, "w:w").toInt() : kDefaultCellMargin;
}

void SetWidth(pugi::xml_node cell, int twips)
{
    pugi::xml_node tcPr = cell.child("w:tcPr");
    if (!tcPr)
        tcPr = cell.prepend_child("w:tcPr");
    pugi::xml_node w = tcPr.child("w:tcW");
    if (!w)
        w = tcPr.prepend_child("w:tcW");
    SetAttr(w, "w:w", QString::number(twips));
    SetAttr(w, "w:type", QStringLiteral("dxa"));
}

void FitTable(pugi::xml_node table, pugi::xml_node body, TextMeasure &measure)
{
    const pugi::xml_node tblPr = table.child("w:tblPr");
    QList<QList<pugi::xml_node>> rows;
    for (pugi::xml_node tr : table.children("w:tr")) {
        QList<pugi::xml_node> cells;
        for (pugi::xml_node tc : tr.children("w:tc")) {
            if (tc.child("w:tcPr").child("w:gridSpan") || tc.child("w:tcPr").child("w:vMerge"))
                return;     // merged cells: columns are not the table's to share out
            cells.append(tc);
        }
        if (!rows.isEmpty() && cells.size() != rows.first().size())
            return;
        rows.append(cells);
    }
    const int available = TextWidthAt(table, body);
    if (rows.isEmpty() || rows.first().isEmpty() || available <= 0)
        return;
    const int columns = int(rows.first().size());
    const double margins = CellMargin(tblPr, "w:left") + CellMargin(tblPr, "w:right");

    QList<QList<RunText>> runs;     // cell by cell, row after row
    for (const QList<pugi::xml_node> &row : rows)
        for (pugi::xml_node cell : row)
            runs.append(RunsOf(cell));
    const auto twips = [margins](double points) {
        return (points > 0 ? (points * kWidthSlack + kSlackPoints) * kTwipsPerPoint : 0) + margins;
    };
    QList<ColumnNeed> need;
    double least = 0;
    // Smaller text until the longest words fit (or the text is as small as it goes).
    for (int pass = 0; pass < 24; ++pass) {
        need = QList<ColumnNeed>(columns);
        for (qsizetype i = 0; i < runs.size(); ++i) {
            const ColumnNeed points = MeasureCell(runs[i], measure);
            ColumnNeed &n = need[i % columns];
            n.least = std::max(n.least, twips(points.least));
            n.wanted = std::max(n.wanted, twips(points.wanted));
        }
        least = 0;
        for (const ColumnNeed &n : need)
            least += n.least;
        if (least <= available)
            break;
        bool smaller = false;
        const double ratio = (available - columns * margins) / std::max(1.0, least - columns * margins);
        for (QList<RunText> &cell : runs)
            for (RunText &r : cell) {
                const int size = std::max(kSmallestHalfPoints,
                                          std::min(r.halfPoints - 1, int(std::floor(r.halfPoints * ratio))));
                if (size < r.halfPoints) {
                    r.halfPoints = size;
                    smaller = true;
                }
            }
        if (!smaller)
            break;
    }
    for (QList<RunText> &cell : runs)
        for (RunText &r : cell)
            if (pugi::xml_node sz = r.run.child("w:rPr").child("w:sz"))
                SetAttr(sz, "w:val", QString::number(r.halfPoints));

    double wanted = 0;
    for (const ColumnNeed &n : need)
        wanted += n.wanted;
    QList<int> widths;
    if (wanted <= available) {
        for (const ColumnNeed &n : need)
            widths.append(int(std::ceil(n.wanted)));
    } else if (least >= available) {
        // Even the smallest text does not fit: the table keeps to the page, and the longest
        // words break rather than run off it.
        for (const ColumnNeed &n : need)
            widths.append(int(std::floor(n.least * available / least)));
    } else {
        // The longest words fit; the room left goes to the columns with more to say.
        const double room = available - least;
        const double more = wanted - least;
        for (const ColumnNeed &n : need)
            widths.append(int(std::floor(n.least + room * (n.wanted - n.least) / more)));
    }

    int total = 0;
    for (int w : widths)
        total += w;
    if (pugi::xml_node w = tblPr.child("w:tblW")) {
        SetAttr(w, "w:w", QString::number(total));
        SetAttr(w, "w:type", QStringLiteral("dxa"));
    }
    SetAttr(tblPr.child("w:tblLayout"), "w:type", QStringLiteral("fixed"));
    table.remove_child("w:tblGrid");
    pugi::xml_node grid = table.insert_child_after("w:tblGrid", tblPr);
    for (int w : widths)
        SetAttr(grid.append_child("w:gridCol"), "w:w", QString::number(w));
    for (const QList<pugi::xml_node> &row : rows)
        for (int c = 0; c < columns; ++c)
            SetWidth(row[c], widths[c]);
}

} // namespace

void FitColumnsToText(pugi::xml_node body)
{
    QList<pugi::xml_node> tables;
    for (pugi::xml_node n = body.first_child(); n; n = NextWithin(n, body))
        if (Is(n, "w:tbl") && Attr(n.child("w:tblPr").child("w:tblLayout"), "w:type") == QLatin1String("autofit"))
            tables.append(n);
    TextMeasure measure;
    for (pugi::xml_node t : tables)
        FitTable(t, body, measure);
}

} // namespace docxtidy
