// Report errors and their standard descriptions.
#include "report/ReportError.h"

// The description is held twice: as text for the error box, and as UTF-8 bytes owned by the
// exception. That way what() can hand out a pointer that stays valid as long as the object does.
ReportError::ReportError(int number, const QString &description)
    : m_number(number), m_description(description), m_what(description.toUtf8())
{
}

QString ReportErrorDescription(int number)
{
    // Each number of ReportErrorNumber has its own text. Any other number, 91 for instance, falls
    // to the default "Application-defined or object-defined error".
    switch (number) {
    case errTypeMismatch: return QStringLiteral("Type mismatch");
    case errFileNotFound: return QStringLiteral("File not found");
    case errPermissionDenied: return QStringLiteral("Permission denied");
    case errPathFileAccess: return QStringLiteral("Path/File access error");
    case errPathNotFound: return QStringLiteral("Path not found");
    case errNoDocument: return QStringLiteral("This command is not available because no document is open.");
    case errDamagedFile: return QStringLiteral("The document appears to be damaged and cannot be opened.");
    case errNoBookmark: return QStringLiteral("This bookmark does not exist.");
    case errPictureFailed: return QStringLiteral("The picture of the graph could not be made.");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

ReportError MakeReportError(int number)
{
    // The description always comes from ReportErrorDescription, so the same number always shows
    // the same text.
    return ReportError(number, ReportErrorDescription(number));
}
