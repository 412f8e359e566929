// Reads what a printed PDF says, page by page, and where its ink lies, so that tests can check a
// printout by opening what was written. Uses pdftotext and pdftoppm (poppler-utils, installed by
// scripts/deps).
#pragma once

#include <QList>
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

// Where a page's ink lies: its distance from each edge of the page, in millimetres, found by
// rendering the page (pdftoppm, 72 dpi, grey) and taking the box of every pixel darker than a
// faint grey. A page with no ink has blank set.
struct PdfInk {
    int page = 0;               // from 1
    bool blank = true;
    double left = 0, top = 0, right = 0, bottom = 0;
    double pageWidth = 0, pageHeight = 0;   // the page's size in millimetres
};

// The ink of each page of the PDF at path, in page order; empty when it cannot be rendered.
QList<PdfInk> PdfPageInk(const QString &path);
