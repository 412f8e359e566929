// Reads what a printed PDF says, page by page, so that tests can check a printout by opening
// what was written. Uses pdftotext (poppler-utils, installed by scripts/deps).
#pragma once

#include <QString>
#include <QStringList>

// The text of each page of the PDF at path, in page order, laid out as on the page (columns
// kept apart by blanks). Empty when the file cannot be read.
QStringList PdfPageTexts(const QString &path);

// A word as it stands on a page: its text and box in points from the page's top left.
struct PdfWord {
    int page = 0;               // from 1
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double pageWidth = 0, pageHeight = 0;
};

// Every word of the PDF at path with its box (pdftotext -bbox); empty when it cannot be read.
QList<PdfWord> PdfWords(const QString &path);
