// The common open, save, printer and colour dialogs, over QFileDialog, QPrintDialog and
// QColorDialog. A window keeps one CommonDialog as its dialog control (dlgFile, dlgmain, ...), so
// each dialog opens with the file name last chosen in it. Cancel is returned as false; the
// handlers that use a dialog end silently on it.
// Under test the dialogs never show: they are recorded and answered from scripts
// (FileDialogSeam), as the message boxes are.
#pragma once

#include <QColor>
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

class CommonDialog {
public:
    // In: the proposed path; a wildcard name ("C:/Tests/*.seq", "*.txt") only chooses the folder.
    // Out: the path chosen.
    QString FileName;
    // Pairs of description and patterns, all separated by "|":
    // "Setup (*.stp)|*.STP|All Files (*.*)|*.*". Several patterns of one entry are separated by ";".
    QString Filter;
    int FilterIndex = 1;        // 1-based entry of Filter selected; out: the entry in use
    QString DialogTitle;
    QString InitDir;            // folder shown when FileName names none
    QColor Color;               // in and out of ShowColor

    // Each returns true when the user chose, false on Cancel.
    bool ShowOpen(QWidget *parent = nullptr);
    bool ShowSave(QWidget *parent = nullptr);
    // The printer set-up form, titled "Printer Setup" whatever DialogTitle holds: choice of
    // printer, paper size and orientation, collated copies preset; it prints nothing. OK puts
    // the choices into printer (under the seam: the next of FileDialogSeam::printFiles()), with
    // the margins of KeepPrintMargins.
    bool ShowPrinter(QPrinter &printer, QWidget *parent = nullptr);
    bool ShowColor(QWidget *parent = nullptr);
    // A folder chooser opened on FileName (else InitDir); out: FileName is the folder chosen,
    // its full path.
    bool ShowFolder(QWidget *parent = nullptr);
};

// The program's printer: what the printer set-up form last chose there; printing uses it.
QPrinter &ProgramPrinter();

// Points printer at the printer the station prints to without asking (a grid's or a graph's own
// printing): the program's printer when it names one that exists (with its paper size), else
// the system's default; with the margins of KeepPrintMargins.
// Under the seam: the next PDF file of FileDialogSeam::printFiles(), on the program's printer's
// paper size. False, with printer left as it was, when there is no printer.
bool UseDefaultPrinter(QPrinter &printer);

// Widens each of printer's margins to at least 12.7 mm and to the least its printer needs, on
// the page size the printer has; a wider margin stays. Every printout's page area lies inside.
void KeepPrintMargins(QPrinter &printer);

// path with extension appended (".stp", with its point) when the file's own name holds no
// point; a point in a folder's name ("~/.local/...", "my.setups/...") does not count.
QString WithDefaultExtension(const QString &path, const QString &extension);

// The Save As handlers' check of a chosen path: true when no file is there yet, or when the user
// answers Yes to "File specified already exists. Do you want to overwrite this file?" (No is the
// default answer).
bool OverwriteAgreed(const QString &path);

// The Open handlers' check of a chosen file: true when the file's own name holds extension (".mod",
// any letter case); otherwise says "File type selected is not a valid for this test mode." and
// that the file type must be extension, and returns false.
bool CheckOpenedFileType(const QString &path, const QString &extension);

// A dialog shown by CommonDialog (file, printer set-up or colour): handing the focus back from
// one is no return from another window of the program.
bool IsCommonDialog(const QWidget *w);

// The name filters of QFileDialog for a filter text of the form above; patterns match in
// either letter case, "*.*" matches every file.
QStringList NameFiltersFromFilter(const QString &filter);

// Test seam. While active (always under CTest, where TARVO_TEST is set) no dialog is shown:
// each call is recorded with the dialog's settings and answered from the queues. An empty
// queue answers Cancel.
namespace FileDialogSeam {
enum Kind { Open, Save, Printer, Color, Folder };
struct Shown {
    Kind kind = Open;
    QString title;
    QString filter;
    int filterIndex = 1;
    QString fileName;           // the file name as the dialog was opened with it
    QString initDir;
};
bool active();
void setActive(bool on);
QQueue<QString> &answers();         // chosen paths of Open, Save and Folder; a null QString is Cancel
QQueue<bool> &printerAnswers();     // true OK, false Cancel
QQueue<QColor> &colorAnswers();     // an invalid colour is Cancel
// PDF files that print jobs go to, one file a job: an accepted printer form and UseDefaultPrinter
// each take the next. With none queued an accepted form gives a printer that cannot be opened
// and UseDefaultPrinter fails, so a test never reaches a real printer.
QQueue<QString> &printFiles();
QList<Shown> &shown();
void reset();                       // clears the queues and the record of shown dialogs
}
