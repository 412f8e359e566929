// Page texts of a PDF through pdftotext, and where its ink lies through pdftoppm.
#include "PdfText.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>

QStringList PdfPageTexts(const QString &path)
{
    QProcess pdftotext;
    // "-layout" keeps the page's columns in the text, and "-" sends the text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                     QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitStatus() != QProcess::NormalExit
        || pdftotext.exitCode() != 0)
        return {};
    // Pages end with a form feed; the text after the last one is not a page.
    QStringList pages = QString::fromUtf8(pdftotext.readAllStandardOutput()).split(u'\f');
    // For example, "p1\fp2\f" splits into "p1", "p2", "", and the last, empty piece is dropped.
    if (!pages.isEmpty())
        pages.removeLast();
    return pages;
}

QList<PdfWord> PdfWords(const QString &path)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitStatus() != QProcess::NormalExit
        || pdftotext.exitCode() != 0)
        return {};
    // The -bbox output lists a page tag, then that page's word tags, so one alternation walks them
    // in order. Page sizes take no minus sign; word coordinates may.
    static const QRegularExpression tag(QStringLiteral(
        "<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">|"
        "<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    PdfWord page;
    auto it = tag.globalMatch(QString::fromUtf8(pdftotext.readAllStandardOutput()));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            // The running page struct is incremented from its default at each page tag. Its number
            // and size are copied into every word that follows.
            ++page.page;
            page.pageWidth = m.captured(1).toDouble();
            page.pageHeight = m.captured(2).toDouble();
            continue;
        }
        PdfWord w = page;
        w.xMin = m.captured(3).toDouble();
        w.yMin = m.captured(4).toDouble();
        w.xMax = m.captured(5).toDouble();
        w.yMax = m.captured(6).toDouble();
        // The word's text is kept exactly as in the markup.
        w.text = m.captured(7);
        words << w;
    }
    return words;
}

namespace {

// A binary grey map (P5) as pdftoppm writes it: width, height, the largest value, then the pixels.
bool ReadGreyMap(const QString &path, int &width, int &height, QByteArray &pixels)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    QList<QByteArray> fields;
    qsizetype at = 0;
    // Reads the four header tokens (magic, width, height, largest value), skipping blanks and "#"
    // comments up to the line end.
    while (fields.size() < 4 && at < data.size()) {
        while (at < data.size() && QChar::isSpace(uchar(data[at])))
            ++at;
        if (at < data.size() && data[at] == '#') {
            while (at < data.size() && data[at] != '\n')
                ++at;
            continue;
        }
        const qsizetype start = at;
        while (at < data.size() && !QChar::isSpace(uchar(data[at])))
            ++at;
        fields << data.mid(start, at - start);
    }
    // Only a largest value of 255 is accepted, so each pixel is exactly one byte.
    if (fields.size() < 4 || fields[0] != "P5" || fields[3].toInt() != 255)
        return false;
    width = fields[1].toInt();
    height = fields[2].toInt();
    // A single whitespace byte follows the largest value, so the pixels start one byte after it.
    pixels = data.mid(at + 1);
    // Bytes beyond width*height are ignored.
    return width > 0 && height > 0 && pixels.size() >= qsizetype(width) * height;
}

} // namespace

QList<PdfInk> PdfPageInk(const QString &path)
{
    // At 72 dpi one pixel is 25.4/72, about 0.353 mm.
    constexpr int kDpi = 72;
    constexpr uchar kInk = 230;     // darker than this is ink; anti-aliased fringes are lighter
    // The rendered pages live in this temporary folder, which is removed when the function
    // returns.
    QTemporaryDir dir;
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(kDpi),
                                                path, dir.filePath(QStringLiteral("page"))});
    if (!pdftoppm.waitForFinished(60000) || pdftoppm.exitStatus() != QProcess::NormalExit || pdftoppm.exitCode() != 0)
        return {};
    // "page-1.pgm" ... or "page-01.pgm" ...: the page number is the number in the name.
    QList<PdfInk> pages;
    QStringList files = QDir(dir.path()).entryList({QStringLiteral("page-*.pgm")}, QDir::Files);
    // Pages are sorted by the number in the name, because a plain name sort would put
    // "page-10.pgm" before "page-2.pgm". Page numbers are then given by position in this order.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return a.section(u'-', 1).section(u'.', 0, 0).toInt() < b.section(u'-', 1).section(u'.', 0, 0).toInt();
    });
    const double mmPerPixel = 25.4 / kDpi;
    for (const QString &name : files) {
        int width = 0, height = 0;
        QByteArray pixels;
        // One unreadable map makes the whole result empty.
        if (!ReadGreyMap(dir.filePath(name), width, height, pixels))
            return {};
        PdfInk ink;
        ink.page = int(pages.size()) + 1;
        ink.pageWidth = width * mmPerPixel;
        ink.pageHeight = height * mmPerPixel;
        // The extremes start out of range, so the first ink pixel sets all four. A page with no
        // ink keeps maxX at -1.
        int minX = width, minY = height, maxX = -1, maxY = -1;
        for (int y = 0; y < height; ++y) {
            const uchar *row = reinterpret_cast<const uchar *>(pixels.constData()) + qsizetype(y) * width;
            for (int x = 0; x < width; ++x) {
                if (row[x] >= kInk)
                    continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        if (maxX >= 0) {
            ink.blank = false;
            ink.left = minX * mmPerPixel;
            ink.top = minY * mmPerPixel;
            // Right and bottom margins are counted from the last pixel. For example, width 595
            // with ink up to column 560 gives (595-1-560) = 34 px, about 12.0 mm.
            ink.right = (width - 1 - maxX) * mmPerPixel;
            ink.bottom = (height - 1 - maxY) * mmPerPixel;
        }
        pages << ink;
    }
    return pages;
}
