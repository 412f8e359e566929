// Reads what a printed PDF says, page by page, so that tests can check a printout by opening
// what was written. Uses pdftotext (poppler-utils, installed by scripts/deps).
#pragma once

#include <QString>
#include <QStringList>

// The text of each page of the PDF at path, in page order, laid out as on the page (columns
// kept apart by blanks). Empty when the file cannot be read.
QStringList PdfPageTexts(const QString &path);
