// The failure of a document-report step: an error number with its standard description, as
// the writers' error traps show it. Thrown by the steps of WordReport.h and DocxDocument.h.
#pragma once

#include <QString>
#include <exception>

// Error numbers the document steps raise.
enum ReportErrorNumber {
    errTypeMismatch = 13,        // a record's text that is no number where one is needed
    errFileNotFound = 53,        // a template that does not exist
    errPermissionDenied = 70,    // a file that may not be read or written
    errPathFileAccess = 75,      // a destination that cannot be written
    errPathNotFound = 76,        // a destination folder that does not exist
    errNoDocument = 4248,        // a step with no report open
    errDamagedFile = 5792,       // a template that is not a readable document
    errNoBookmark = 5101,        // GoTo a bookmark that the document does not hold
    errPictureFailed = 5152,     // a graph whose picture could not be made
};

class ReportError : public std::exception {
public:
    ReportError(int number, const QString &description);
    int number() const { return m_number; }
    QString description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

// The standard description of an error number ("This bookmark does not exist." for 5101).
QString ReportErrorDescription(int number);

// A ReportError of that number with its standard description.
ReportError MakeReportError(int number);
