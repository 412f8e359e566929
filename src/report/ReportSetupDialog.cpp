// Report Setup dialog: headers, output kind, document naming and destination folder.
#include "report/ReportSetupDialog.h"

#include <QDir>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/DataFolders.h"
#include "platform/FileDialogs.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "station/Globals.h"
#include "station/Settings.h"

namespace {

// The topic that the Help button opens.
constexpr int kHelpTopicReportSetup = 325;
const QString kCrLf = QStringLiteral("\r\n");
// The third format button's label, also read by DocumentReportsOnlyText.
const char *const kDocumentFormat = "Generate MS Word Document:";

// The default destination as the load writes it before the folder chooser takes it.
QString DefaultDestination()
{
    // A trailing separator is added here. FullFolderPath removes it again once the load hands the
    // folder to the chooser.
    return DefaultReportsFolder() + u'/';
}

// The folder's full path as the chooser reports it: absolute, without a final separator
// unless it is the root.
QString FullFolderPath(const QString &folder)
{
    // absolutePath resolves a relative folder against the current directory, and cleanPath drops
    // "." and ".." parts and the final separator. For example, "D:/Tests/../Reports/" becomes
    // "D:/Reports".
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

QString DocumentReportsOnlyText()
{
    // chopped(1) drops the label's final colon, so the message names the option as "Generate MS
    // Word Document", in quotes.
    return QStringLiteral("Selected print format not supported.") + kCrLf
        + QStringLiteral("For a document report choose \"%1\" in Options > Test Report Setup...")
              .arg(QString::fromLatin1(kDocumentFormat).chopped(1));
}

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

ReportSetupDialog::ReportSetupDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmIEC_Report_setup"));
    setWindowTitle(QStringLiteral("Report Setup"));
    // The fixed-size hint, together with the layout's SetFixedSize, keeps the dialog at the size
    // its controls need.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setModal(true);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    setFont(f);
    // FormLoad writes into the controls, so they must be built first.
    BuildControls();
    FormLoad();
}

void ReportSetupDialog::BuildControls()
{
    // Returns the same pointer it is given, so a widget can be created and named in one
    // assignment.
    auto named = [](auto *w, const QString &name) {
        w->setObjectName(name);
        return w;
    };

    fraHeaders = named(new QGroupBox(QStringLiteral("Report Headers:"), this),
                       QStringLiteral("fraHeaders"));
    auto *headers = new QVBoxLayout(fraHeaders);
    for (int i = 0; i < 2; ++i) {
        txtHeader[i] = named(new QLineEdit(fraHeaders), QStringLiteral("txtHeader_%1").arg(i));
        headers->addWidget(txtHeader[i]);
    }

    fraFormat = named(new QGroupBox(QStringLiteral("Report format:"), this),
                      QStringLiteral("fraFormat"));
    auto *format = new QVBoxLayout(fraFormat);
    // The button's index is the value stored in gReportFormat: 0 printer, 1 text file, 2 document.
    const char *formats[] = {"Output directly to the printer", "Direct to ASCII Test File", kDocumentFormat};
    for (int i = 0; i < 3; ++i) {
        optReportFormat[i] = named(new QRadioButton(QString::fromLatin1(formats[i]), fraFormat),
                                   QStringLiteral("optReportFormat_%1").arg(i));
        format->addWidget(optReportFormat[i]);
    }
    // The naming options form a group of their own inside the format frame.
    fraWordPrompt = named(new QGroupBox(fraFormat), QStringLiteral("fraWordPrompt"));
    auto *prompt = new QVBoxLayout(fraWordPrompt);
    const char *naming[] = {"Prompt User for MS Word report filename",
                            "Let program assign random sequence number file name"};
    for (int i = 0; i < 2; ++i) {
        optUserPrompt[i] = named(new QRadioButton(QString::fromLatin1(naming[i]), fraWordPrompt),
                                 QStringLiteral("optUserPrompt_%1").arg(i));
        prompt->addWidget(optUserPrompt[i]);
    }
    format->addWidget(fraWordPrompt);
    // These defaults stay checked when FormLoad stops early on a stored value it cannot show.
    optReportFormat[0]->setChecked(true);
    optUserPrompt[0]->setChecked(true);

    fraDestinationFolder =
        named(new QGroupBox(QStringLiteral("Destination Folder for Word Reports:"), this),
              QStringLiteral("fraDestinationFolder"));
    auto *folder = new QHBoxLayout(fraDestinationFolder);
    txtFolder = named(new QLineEdit(fraDestinationFolder), QStringLiteral("txtFolder"));
    drvDirectory = named(new QPushButton(QStringLiteral("&Browse..."), fraDestinationFolder),
                         QStringLiteral("drvDirectory"));
    // Without this, Enter in the folder box could press Browse instead of the default Close.
    drvDirectory->setAutoDefault(false);
    folder->addWidget(txtFolder, 1);
    folder->addWidget(drvDirectory);

    cmdOK = named(new QPushButton(QStringLiteral("Cl&ose"), this), QStringLiteral("cmdOK"));
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), QStringLiteral("cmdCancel"));
    cmdHelp = named(new QPushButton(QStringLiteral("&Help"), this), QStringLiteral("cmdHelp"));
    cmdOK->setDefault(true);
    cmdCancel->setAutoDefault(false);
    cmdHelp->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraHeaders);
    layout->addWidget(fraFormat);
    layout->addWidget(fraDestinationFolder);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(drvDirectory, &QPushButton::clicked, this, &ReportSetupDialog::drvDirectory_Click);
    connect(cmdOK, &QPushButton::clicked, this, &ReportSetupDialog::cmdOK_Click);
    // Cancel closes the dialog without touching any stored setting.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);   // Escape too
    connect(cmdHelp, &QPushButton::clicked, this, &ReportSetupDialog::cmdHelp_Click);
}

// ---------------------------------------------------------------------------------------------
// Load and the folder chooser
// ---------------------------------------------------------------------------------------------

void ReportSetupDialog::FormLoad()
{
    // The headers are filled before the checks below, so they show even when the load stops early.
    for (int i = 0; i < 2; ++i)
        txtHeader[i]->setText(gReportHeaders[i]);

    // A stored value with no option button to match stops the load, as it always has.
    const auto noElement = [](int index) {
        // For example, a stored format of 3 shows "Control array element '3' doesn't exist". The
        // rest of the load is skipped, and the folder box stays as built.
        MsgBox(QStringLiteral("Control array element '%1' doesn't exist").arg(index) + kCrLf
                   + QStringLiteral("in Report Setup screen."),
               vbCritical);
    };
    // std::array's operator[] does no bounds check, so the index is tested before use.
    if (gReportFormat < 0 || gReportFormat >= int(optReportFormat.size()))
        return noElement(gReportFormat);
    optReportFormat[gReportFormat]->setChecked(true);
    // The same check guards the naming choice, which has two buttons.
    if (gReportAutoName < 0 || gReportAutoName >= int(optUserPrompt.size()))
        return noElement(gReportAutoName);
    optUserPrompt[gReportAutoName]->setChecked(true);

    // An empty stored folder means the default reports folder.
    txtFolder->setText(gReportFolder.isEmpty() ? DefaultDestination() : gReportFolder);
    // A stored folder that no longer exists is replaced by the default, with a notice.
    if (!QDir(txtFolder->text()).exists()) {
        MsgBox(QStringLiteral("Invalid directory selected. Destination directory") + kCrLf
                   + QStringLiteral("will be set to default reports directory."),
               vbInformation);
        txtFolder->setText(DefaultDestination());
    }
    // The default folder is made when it is missing; should it not be made, the dialog still
    // shows its path and says nothing more.
    SetChooserFolder(txtFolder->text());
}

// The chooser takes the folder and writes its full path back into the folder box.
void ReportSetupDialog::SetChooserFolder(const QString &folder)
{
    // Whatever the box held, it now shows the full, cleaned path, so Close stores that form.
    txtFolder->setText(FullFolderPath(folder));
}

void ReportSetupDialog::drvDirectory_Click()
{
    // The chooser opens at the folder in the box, under the frame's title.
    CommonDialog dlg;
    dlg.DialogTitle = fraDestinationFolder->title();
    dlg.FileName = txtFolder->text();
    // Only a confirmed choice replaces the box's folder; otherwise the box keeps its text.
    if (dlg.ShowFolder(this))
        SetChooserFolder(dlg.FileName);
}

// ---------------------------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------------------------

void ReportSetupDialog::cmdOK_Click()
{
    // Close writes all four settings, starting with both header lines as typed.
    for (int i = 0; i < 2; ++i)
        gReportHeaders[i] = txtHeader[i]->text();
    // The checked button's index is stored. If none were checked, the stored format would keep its
    // previous value.
    for (int i = 0; i < int(optReportFormat.size()); ++i)
        if (optReportFormat[i]->isChecked())
            gReportFormat = i;
    // Same for naming: 0 prompts for a file name, 1 lets the program assign one.
    for (int i = 0; i < int(optUserPrompt.size()); ++i)
        if (optUserPrompt[i]->isChecked())
            gReportAutoName = i;
    // Stored as typed: a folder need not exist yet; the report's save says so if it still
    // does not.
    gReportFolder = txtFolder->text();
    // The dialog closes with an accepted result once all four settings are stored.
    accept();
}

void ReportSetupDialog::cmdHelp_Click()
{
    // The help opens without closing the dialog.
    ShowHelpTopic(kHelpTopicReportSetup);
}
