// Common dialogs over QFileDialog, QPrintDialog and QColorDialog, with the scripted test seam.
#include "platform/FileDialogs.h"

#include <QApplication>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/MsgBox.h"

namespace {

// All scripted-test state, shared by the dialog functions and the FileDialogSeam accessors. Each
// queue is consumed from the front, one entry per dialog call.
struct SeamState {
    // On exactly when TARVO_TEST is set in the environment at first use; FileDialogSeam::setActive
    // can change it later.
    bool active = qEnvironmentVariableIsSet("TARVO_TEST");
    QQueue<QString> answers;
    QQueue<bool> printerAnswers;
    QQueue<QColor> colorAnswers;
    QQueue<QString> printFiles;
    QList<FileDialogSeam::Shown> shown;
};

SeamState &seam()
{
    static SeamState s;
    return s;
}

// Records the dialog's settings as they were on entry, before an answer changes FileName or
// FilterIndex. The title parameter lets the printer form record its fixed title instead of
// DialogTitle.
void Record(FileDialogSeam::Kind kind, const CommonDialog &d, const QString &title)
{
    seam().shown.append({kind, title, d.Filter, d.FilterIndex, d.FileName, d.InitDir});
}

void Record(FileDialogSeam::Kind kind, const CommonDialog &d)
{
    Record(kind, d, d.DialogTitle);
}

// Marks the dialogs this module shows, so that a window coming back from one can tell.
const char *const kCommonDialogProperty = "tarvoCommonDialog";

// IsCommonDialog reads this property, so every dialog this module shows must be marked before it
// runs for focus handling to treat it as transient.
void MarkCommonDialog(QWidget *w)
{
    w->setProperty(kCommonDialogProperty, true);
}

const QString kPrinterSetupTitle = QStringLiteral("Printer Setup");

// Paper sizes offered when the printer names none of its own (or no printer is installed).
const QPageSize::PageSizeId kStandardPaper[] = {QPageSize::A4,     QPageSize::Letter, QPageSize::Legal,
                                                QPageSize::A3,     QPageSize::A5,     QPageSize::B5,
                                                QPageSize::Executive};

// The printer set-up form: the printer, its paper size and the orientation. It has no Print
// button and no output file: it only sets up the printer that later printing uses.
class PrinterSetupForm : public QDialog {
public:
    PrinterSetupForm(QPrinter &printer, QWidget *parent) : QDialog(parent), m_printer(printer)
    {
        setObjectName(QStringLiteral("PrinterSetup"));
        setWindowTitle(kPrinterSetupTitle);
        MarkCommonDialog(this);

        m_printers = new QComboBox(this);
        m_printers->setObjectName(QStringLiteral("cmbPrinter"));
        const QStringList names = QPrinterInfo::availablePrinterNames();
        // With no printer installed the list shows a placeholder and is disabled. Apply then
        // leaves the printer name alone, and FillPaper offers kStandardPaper.
        if (names.isEmpty()) {
            m_printers->addItem(QStringLiteral("(no printer installed)"));
            m_printers->setEnabled(false);
        } else {
            m_printers->addItems(names);
            // Preselects the printer's own name when it is installed, else the system default.
            // When neither is listed, indexOf gives -1 and std::max clamps it to the first entry.
            const QString current = names.contains(printer.printerName()) ? printer.printerName()
                                                                          : QPrinterInfo::defaultPrinterName();
            m_printers->setCurrentIndex(std::max(0, int(names.indexOf(current))));
        }
        m_paper = new QComboBox(this);
        m_paper->setObjectName(QStringLiteral("cmbPaper"));

        auto *orientation = new QGroupBox(QStringLiteral("Orientation"), this);
        m_portrait = new QRadioButton(QStringLiteral("P&ortrait"), orientation);
        m_portrait->setObjectName(QStringLiteral("optPortrait"));
        m_landscape = new QRadioButton(QStringLiteral("&Landscape"), orientation);
        m_landscape->setObjectName(QStringLiteral("optLandscape"));
        auto *row = new QHBoxLayout(orientation);
        row->addWidget(m_portrait);
        row->addWidget(m_landscape);
        (printer.pageLayout().orientation() == QPageLayout::Landscape ? m_landscape : m_portrait)->setChecked(true);

        auto *form = new QFormLayout;
        form->addRow(QStringLiteral("&Printer:"), m_printers);
        form->addRow(QStringLiteral("Paper &size:"), m_paper);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->setObjectName(QStringLiteral("buttons"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto *layout = new QVBoxLayout(this);
        layout->addLayout(form);
        layout->addWidget(orientation);
        layout->addWidget(buttons);

        // Fills the paper list for the printer preselected above, keeping the printer's present
        // size where that printer offers it.
        FillPaper(printer.pageLayout().pageSize());
        // Changing the printer refills the paper list, keeping the size chosen so far when the new
        // printer offers an equivalent one.
        connect(m_printers, &QComboBox::currentIndexChanged, this, [this] { FillPaper(SelectedPaper()); });
    }

    // The choices go into the printer; the copies it makes are collated.
    void Apply()
    {
        // A disabled list holds only the placeholder text, which must never become the printer's
        // name.
        if (m_printers->isEnabled())
            m_printer.setPrinterName(m_printers->currentText());
        m_printer.setPageSize(SelectedPaper());
        m_printer.setPageOrientation(m_landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
        m_printer.setCollateCopies(true);
    }

private:
    // The sizes the chosen printer offers, keeping the present choice where it offers it.
    void FillPaper(const QPageSize &keep)
    {
        QList<QPageSize> sizes;
        if (m_printers->isEnabled())
            sizes = QPrinterInfo::printerInfo(m_printers->currentText()).supportedPageSizes();
        // A printer that reports no sizes of its own is offered the standard list as well.
        if (sizes.isEmpty())
            for (QPageSize::PageSizeId id : kStandardPaper)
                sizes.append(QPageSize(id));
        m_sizes = sizes;
        m_paper->clear();
        // When keep matches no size, the first is selected. When several are equivalent, the last
        // match wins.
        int selected = 0;
        for (int i = 0; i < sizes.size(); ++i) {
            m_paper->addItem(sizes[i].name());
            if (sizes[i].isEquivalentTo(keep))
                selected = i;
        }
        m_paper->setCurrentIndex(selected);
    }

    QPageSize SelectedPaper() const
    {
        const int i = m_paper->currentIndex();
        // Guards index -1 of an empty list, in which case A4 stands as the size.
        return i >= 0 && i < m_sizes.size() ? m_sizes[i] : QPageSize(QPageSize::A4);
    }

    QPrinter &m_printer;
    QComboBox *m_printers = nullptr;
    QComboBox *m_paper = nullptr;
    QRadioButton *m_portrait = nullptr;
    QRadioButton *m_landscape = nullptr;
    QList<QPageSize> m_sizes;
};

// Under the seam a print goes to the next queued PDF file, or to a PDF file that can never be
// opened: one "inside" the program's own executable, a plain file. An empty file name would not
// do: QPrinter turns it back into the system's default printer wherever the machine has one.
void PrintToSeamFile(QPrinter &printer)
{
    // Dequeues only when a file is queued, so each print job takes exactly one entry. The
    // executable is a plain file, so no file can be created beneath it.
    const QString file = seam().printFiles.isEmpty()
                             ? QCoreApplication::applicationFilePath() + QStringLiteral("/nowhere.pdf")
                             : seam().printFiles.dequeue();
    // PDF output makes the printer write the named file rather than send the job to a device.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
}

// Every printout keeps this much paper clear on each side, also where the printer could print
// nearer the edge: half an inch, the side margin of the grids' printouts. Most printers cannot
// print the outer 4 to 5 mm, and a printout drawn there loses its edges.
constexpr double kPrintMarginMm = 12.7;

bool HasWildcard(const QString &name)
{
    return name.contains(u'*') || name.contains(u'?');
}

bool ShowFileDialog(CommonDialog &d, QWidget *parent, bool save)
{
    // Under the seam no dialog is built: the call is recorded, then the next queued answer
    // decides. An empty queue gives a null QString, which counts as Cancel.
    if (seam().active) {
        Record(save ? FileDialogSeam::Save : FileDialogSeam::Open, d);
        const QString answer = seam().answers.isEmpty() ? QString() : seam().answers.dequeue();
        if (answer.isNull())
            return false;
        // An empty but non-null answer counts as a choice and sets FileName to empty.
        d.FileName = answer;
        return true;
    }

    // Paths built the way the station's files have always named them may hold backslashes.
    QString path = d.FileName;
    path.replace(u'\\', u'/');
    QString folder = QString(d.InitDir).replace(u'\\', u'/');
    QString name;
    if (!path.isEmpty()) {
        const QFileInfo fi(path);
        name = fi.fileName();
        // A bare name keeps InitDir as the starting folder; a name with a folder part replaces it.
        // Example: "C:\Tests\*.seq" becomes folder "C:/Tests" and name "*.seq".
        if (path.contains(u'/'))
            folder = fi.path();
    }

    const QString title = d.DialogTitle.isEmpty()
                              ? (save ? QStringLiteral("Save As") : QStringLiteral("Open"))
                              : d.DialogTitle;
    QFileDialog dlg(parent ? parent : QApplication::activeWindow(), title, folder);
    MarkCommonDialog(&dlg);
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Names typed without an extension are completed by the caller, and the caller asks before
    // replacing a file, so the dialog takes any name and asks nothing.
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = NameFiltersFromFilter(d.Filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        // FilterIndex is 1-based and clamped into range: 0 or less selects the first entry, and a
        // value past the end selects the last.
        dlg.selectNameFilter(filters.value(qBound(1, d.FilterIndex, int(filters.size())) - 1));
    }
    // A wildcard name only supplies the folder and is not preselected.
    if (!name.isEmpty() && !HasWildcard(name))
        dlg.selectFile(name);
    // Cancel, or acceptance with no file selected, leaves FileName and FilterIndex unchanged.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    d.FileName = dlg.selectedFiles().constFirst();
    // FilterIndex changes only when the filter in use is one built above, converted back to
    // 1-based.
    const int used = static_cast<int>(filters.indexOf(dlg.selectedNameFilter()));
    if (used >= 0)
        d.FilterIndex = used + 1;
    return true;
}

} // namespace

QPrinter &ProgramPrinter()
{
    // Made on first use, once the application runs; it lives as long as the program.
    static QPrinter *printer = new QPrinter;
    return *printer;
}

QString WithDefaultExtension(const QString &path, const QString &extension)
{
    // Only the last path component is tested. Example: "my.setups/run" with ".stp" gives
    // "my.setups/run.stp", while "run.v2" comes back unchanged.
    if (QFileInfo(path).fileName().contains(u'.'))
        return path;
    return path + extension;
}

bool OverwriteAgreed(const QString &path)
{
    // No box is shown when the file does not exist; otherwise only an explicit Yes agrees.
    return !QFileInfo::exists(path)
           || MsgBox(QStringLiteral("File specified already exists.\r\nDo you want to overwrite this file?"),
                     vbYesNo | vbQuestion | vbDefaultButton2)
                  == vbYes;
}

bool CheckOpenedFileType(const QString &path, const QString &extension)
{
    // The extension may appear anywhere in the file's name, in any letter case; the message box is
    // shown only when it is absent.
    if (QFileInfo(path).fileName().contains(extension, Qt::CaseInsensitive))
        return true;
    MsgBox(QStringLiteral("File type selected is not a valid for this test mode.\r\nEN 61000-4 file type must be ")
               + extension + QLatin1Char('.'),
           vbInformation);
    return false;
}

bool IsCommonDialog(const QWidget *w)
{
    // A null widget, or one without the property, is not a common dialog.
    return w && w->property(kCommonDialogProperty).toBool();
}

QStringList NameFiltersFromFilter(const QString &filter)
{
    QStringList result;
    // Entries come in description and pattern pairs. A trailing description with no pattern part
    // is dropped by the i + 1 bound.
    const QStringList parts = filter.split(u'|');
    // Strips a parenthesised pattern list from the end of a description, because one is rebuilt
    // below from the actual patterns.
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        description.remove(trailingPatterns);
        QStringList patterns;
        for (QString p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            p = p.trimmed();
            // "*.*" is mapped to "*" so that the entry matches every file.
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
            // Each pattern is added as written, lower-cased and upper-cased, skipping duplicates.
            // Example: "*.STP" gives "*.STP *.stp".
            for (const QString &q : {p, p.toLower(), p.toUpper()})
                if (!patterns.contains(q))
                    patterns.append(q);
        }
        // An entry whose pattern part is empty or only semicolons matches every file.
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        // Example: "Setup (*.stp)|*.STP" gives "Setup (*.STP *.stp)".
        result.append(description.trimmed() + QStringLiteral(" (") + patterns.join(u' ')
                      + QStringLiteral(")"));
    }
    return result;
}

bool CommonDialog::ShowOpen(QWidget *parent)
{
    return ShowFileDialog(*this, parent, false);
}

bool CommonDialog::ShowSave(QWidget *parent)
{
    return ShowFileDialog(*this, parent, true);
}

void KeepPrintMargins(QPrinter &printer)
{
    QPageLayout layout = printer.pageLayout();
    // Margins are compared in millimetres, whatever units the layout used before.
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF now = layout.margins();
    const QMarginsF least = layout.minimumMargins();
    // Each side takes the largest of its present margin, the printer's minimum and 12.7 mm.
    // Example: left 5 with minimum 4.2 gives 12.7; a left of 20 stays 20.
    auto side = [](double present, double printerLeast) {
        return std::max({present, printerLeast, kPrintMarginMm});
    };
    printer.setPageMargins(QMarginsF(side(now.left(), least.left()), side(now.top(), least.top()),
                                     side(now.right(), least.right()), side(now.bottom(), least.bottom())),
                           QPageLayout::Millimeter);
}

bool CommonDialog::ShowPrinter(QPrinter &printer, QWidget *parent)
{
    if (seam().active) {
        Record(FileDialogSeam::Printer, *this, kPrinterSetupTitle);
        // An empty queue counts as Cancel. Only an accepted answer points the printer at a seam
        // file and sets margins.
        const bool accepted = !seam().printerAnswers.isEmpty() && seam().printerAnswers.dequeue();
        if (accepted) {
            PrintToSeamFile(printer);
            KeepPrintMargins(printer);
        }
        return accepted;
    }
    // The form changes printer only through Apply, so Cancel leaves it untouched.
    PrinterSetupForm form(printer, parent ? parent : QApplication::activeWindow());
    if (form.exec() != QDialog::Accepted)
        return false;
    form.Apply();
    KeepPrintMargins(printer);
    return true;
}

bool UseDefaultPrinter(QPrinter &printer)
{
    if (seam().active) {
        // With no queued file this returns false before the printer is touched, so a test never
        // reaches a real printer.
        if (seam().printFiles.isEmpty())
            return false;
        PrintToSeamFile(printer);
        // Only the program printer's paper size is copied; its orientation is not.
        printer.setPageSize(ProgramPrinter().pageLayout().pageSize());
        KeepPrintMargins(printer);
        return true;
    }
    const QPrinter &chosen = ProgramPrinter();
    QString name = chosen.printerName();
    // A remembered printer name that is no longer installed falls back to the system default. With
    // no default either, printer is left as it was.
    if (name.isEmpty() || QPrinterInfo::printerInfo(name).isNull())
        name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty())
        return false;
    // Native format undoes any earlier PDF output, so the job goes to the named printer.
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(name);
    printer.setPageSize(chosen.pageLayout().pageSize());
    KeepPrintMargins(printer);
    return true;
}

bool CommonDialog::ShowColor(QWidget *parent)
{
    QColor chosen;
    if (seam().active) {
        Record(FileDialogSeam::Color, *this);
        if (!seam().colorAnswers.isEmpty())
            chosen = seam().colorAnswers.dequeue();
    } else {
        chosen = QColorDialog::getColor(Color, parent ? parent : QApplication::activeWindow(),
                                        DialogTitle);
    }
    // A default QColor is invalid, so an empty colour queue, or a cancelled QColorDialog, leaves
    // Color unchanged.
    if (!chosen.isValid())
        return false;
    Color = chosen;
    return true;
}

bool CommonDialog::ShowFolder(QWidget *parent)
{
    if (seam().active) {
        Record(FileDialogSeam::Folder, *this);
        const QString answer = seam().answers.isEmpty() ? QString() : seam().answers.dequeue();
        if (answer.isNull())
            return false;
        FileName = answer;
        return true;
    }
    // Starts from the current FileName when set, otherwise from InitDir, with backslashes turned
    // into slashes.
    const QString start = QString(FileName.isEmpty() ? InitDir : FileName).replace(u'\\', u'/');
    const QString chosen = QFileDialog::getExistingDirectory(
        parent ? parent : QApplication::activeWindow(), DialogTitle, start);
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}

namespace FileDialogSeam {
bool active() { return seam().active; }
// Turning the seam off makes later calls show real dialogs, even under test.
void setActive(bool on) { seam().active = on; }
QQueue<QString> &answers() { return seam().answers; }
QQueue<bool> &printerAnswers() { return seam().printerAnswers; }
QQueue<QColor> &colorAnswers() { return seam().colorAnswers; }
QQueue<QString> &printFiles() { return seam().printFiles; }
QList<Shown> &shown() { return seam().shown; }
// Leaves active as it was.
void reset()
{
    seam().answers.clear();
    seam().printerAnswers.clear();
    seam().colorAnswers.clear();
    seam().printFiles.clear();
    seam().shown.clear();
}
} // namespace FileDialogSeam
