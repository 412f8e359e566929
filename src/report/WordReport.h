// The steps every document report is made of, in the order a writer uses them:
// StartWordProcessor, ReportFileName, OpenTemplate, WriteHeaderFooter, FillBookmark,
// PasteGraphAtBookmark, SaveReport, CloseDocuments; WordClosedError in the writer's error trap.
// The steps work on the one report that OpenTemplate opens (the active document) and throw
// ReportError when they fail; a writer catches it and calls WordClosedError, so a failure
// abandons the report and writes nothing.
#pragma once

#include <QString>

#include "report/ReportError.h"

class DocxDocument;
class QCustomPlot;
class QWidget;

// Marks the document writer ready (gWordStarted) when reports go to documents; the last step of
// a test window's load. Starts nothing and reports nothing.
void StartWordProcessor(QWidget *window);

// The destination folder of document reports: gReportFolder, or the default reports folder
// among the user's documents (DataFolders.h) when it is empty; never ends in a separator
// (except the root).
QString ReportFolder();

// The path of a template in the program's Reports folder ("DO160.docx" ->
// <program folder>/Reports/DO160.docx), whatever gReportFolder says.
QString TemplatePath(const QString &templateFile);

// The full path the report is saved under: <folder>/<prefix><six digits>.docx with numbered
// names (a name no file in the folder has), or <folder>/<typed name>.docx after the input box.
// Returns an empty text when the report is to be abandoned: Cancel, an empty name, or no free
// number found (which is said in a message box).
QString ReportFileName(const QString &prefix);

// Opens the template at templatePath as the active document, with the insertion point at the
// start of its body. The template file is only read. Throws ReportError (53 missing, 5792 not a
// document).
void OpenTemplate(const QString &templatePath);

// Writes the page header and footer that page 1 shows (made when there is none): line1, a line
// break, line2; footer "Printed:", TAB, mm-dd-yyyy HH:mm:ss from the clock, TAB, a PAGE field,
// " of ", a NUMPAGES field. Leaves the insertion point behind the NUMPAGES field.
void WriteHeaderFooter(const QString &line1, const QString &line2);

// What FillBookmark does when the active document has no bookmark of that name.
enum class MissingBookmark {
    Raise,                  // throw ReportError 5101 (the writer's error trap takes it)
    Skip,                   // type nothing, go on
    TypeAtInsertionPoint,   // type the text where the last step left the insertion point
};

// Selects bookmark name (any letter case) and types text there, replacing what the bookmark
// held and keeping the bookmark around the new text; TAB gives a tab, CR LF (CR, LF) a line
// break, an empty text types nothing. Returns false when the bookmark is missing and the
// policy did not raise.
bool FillBookmark(const QString &name, const QString &text,
                  MissingBookmark missing = MissingBookmark::Raise);

// The two halves of FillBookmark, for writers that type several pieces at one place.
// GoToBookmark throws ReportError 5101 and leaves the insertion point when name is missing.
void GoToBookmark(const QString &name);
void TypeText(const QString &text);

// The paper colours a writer asks for when it pastes a graph. Backgrounds always become white;
// the traces keep their own colours.
struct PaperColours {
    bool blackText = true;     // titles, axis labels, tick labels and legend text
    bool blackLines = true;    // axis lines, ticks and grid lines
};

// The picture width of a pasted graph, in hundredths of a millimetre (15.24 cm).
constexpr int kGraphPictureWidth = 15240;

// Places a PNG picture of graph in line at bookmark, kGraphPictureWidth wide and heightHmm
// (hundredths of a millimetre) high, drawn in paper colours; the graph on screen keeps its own.
// Throws ReportError 5101 for a missing bookmark (nothing is drawn), 5152 when no picture
// could be made.
void PasteGraphAtBookmark(QCustomPlot *graph, const QString &bookmark, int heightHmm,
                          const PaperColours &paper = {});

// Takes out of the active document's tables the rows and columns whose bookmarks the report
// left empty (DocxDocument::DropUnfilledTableParts): a template's table sized for the longest
// list shows only the rows that hold data. The last step before SaveReport.
void DropUnfilledTableRows();

// Writes the active document to path: a temporary file in the destination folder renamed onto
// path, so a report of that name is replaced whole or not at all. Throws ReportError 76 when
// the folder does not exist, 75 when it cannot be written.
void SaveReport(const QString &path);

// Ends the active document (saved or not). Touches no file.
void CloseDocuments();

// The active document, or nullptr when no report is open (for writers that need more than the
// steps above).
DocxDocument *ActiveReport();

// The general failure message of a writer's error trap, critical, titled gProgramTitle:
// "Error in function <proc> of module <module>." CR LF and the error's description. The writer
// then ends the report; the active document is closed and nothing is written.
void WordClosedError(const QString &proc, const QString &module, const ReportError &error);
