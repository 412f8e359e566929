// The calibration coefficient report window: construction, activation (the coefficients, the
// equipment, temperature and date), the calibration files, the printed report and closing.
#include "calibration/CalibrationCoefficientsWindow.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "calibration/CalibrationWindowParts.h"
#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/SourceQueries.h"
#include "platform/Clock.h"
#include "platform/CommandButton.h"
#include "platform/DataFile.h"
#include "platform/FormActivation.h"
#include "platform/Globals.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/StringTable.h"
#include "platform/TextPrint.h"
#include "station/Globals.h"
#include "station/Passwords.h"

namespace {

// Passed to ShowHelpTopic by the Help button's handler.
constexpr int kHelpTopic = 168;
// Timeout in seconds handed to every QuerySource call here: the temperature, the date and the
// "*opt?" options query.
constexpr int kQuerySeconds = 2;
constexpr float kDateFirmware = 1.2f;   // the source keeps its calibration date from here
constexpr float kSimulatedTemperature = 23;
// Passed to PrintTextLines for the report, paired with 0.
constexpr double kReportPoints = 10;
const QString kFilter = QStringLiteral("VQ Calibration Data (*.cal)|*.cal|All Files (*.*)|*.*");
// Joins the parts of multi-line message texts.
const QString kCrLf = QStringLiteral("\r\n");

// The parent owns the label, so Qt deletes it with the window; the object name makes each control
// findable by that name.
QLabel *NamedLabel(const QString &text, QWidget *parent, const QString &name)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// Same as NamedLabel, for an editable box owned by parent.
QLineEdit *NamedBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    return box;
}

// Two string-table texts on two lines, for message boxes whose question is built from a pair of
// entries.
QString Strings(int first, int second)
{
    return LoadResString(first) + kCrLf + LoadResString(second);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

CalibrationCoefficientsWindow::CalibrationCoefficientsWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRZqs"));
    // Setting the flags replaces Qt's defaults, so the title bar asks only for a title and a close
    // button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Every coefficient text starts as "0", so the labels show zeros until a read from the source
    // or a loaded file replaces them.
    for (QString &t : mCoefficients.OutCoef)
        t = QStringLiteral("0");
    for (QString &t : mCoefficients.MeasCoef)
        t = QStringLiteral("0");
    for (QString &t : mCoefficients.PhaseCal)
        t = QStringLiteral("0");
    mCoefficients.MeasCurrSPhase = QStringLiteral("0");
    // The controls must exist before Form_Load writes into them; the first activation, and with it
    // the first read of the source, waits until the window is shown.
    BuildControls();
    Form_Load();
    WatchFormActivation(this, [this] { Form_Activate(); }, FirstActivation::WhenShown);
}

// Stores every label, box and button pointer that the later methods fill or read, so it must run
// before any of them.
void CalibrationCoefficientsWindow::BuildControls()
{
    auto *top = new QVBoxLayout(this);

    auto *output = new QGroupBox(QStringLiteral("&Output Cal Coefficients:"), this);
    output->setObjectName(QStringLiteral("fraOutput_0"));
    auto *outGrid = new QGridLayout(output);
    outGrid->addWidget(NamedLabel(QStringLiteral("Full Scale:"), output, QStringLiteral("lblOutputCal")), 1, 0);

    auto *meas = new QGroupBox(QStringLiteral("&Measurement Cal Coefficients:"), this);
    meas->setObjectName(QStringLiteral("fraMeas"));
    auto *measGrid = new QGridLayout(meas);
    measGrid->addWidget(NamedLabel(QStringLiteral("Volt AC Full Scale:"), meas, QStringLiteral("lblMeas_0")), 1, 0);
    measGrid->addWidget(NamedLabel(QStringLiteral("Curr AC Full Scale:"), meas, QStringLiteral("lblMeas_1")), 2, 0);
    measGrid->addWidget(NamedLabel(QStringLiteral("1 Phase Mode:"), meas, QStringLiteral("lblMeasSPhase")), 3, 0);
    lblMeasCurrSPhase = NamedLabel(QString(), meas, QStringLiteral("lblMeasCurrSPhase"));
    measGrid->addWidget(lblMeasCurrSPhase, 3, 1);

    auto *phase = new QGroupBox(QStringLiteral("&Phase Offset Coefficients."), this);
    phase->setObjectName(QStringLiteral("fraPhsCal"));
    auto *phaseGrid = new QGridLayout(phase);

    // For each phase p: a heading and a coefficient in the output box, a heading and two
    // coefficients in the measurement box, and a heading and an offset in the phase box.
    for (int p = 0; p < 3; ++p) {
        lblOutPhase[p] = NamedLabel(QString(), output, QStringLiteral("lblOutPhase_%1").arg(p));
        lblOutCoef[p] = NamedLabel(QString(), output, QStringLiteral("lblOutCoef_%1").arg(p));
        outGrid->addWidget(lblOutPhase[p], 0, p + 1);
        outGrid->addWidget(lblOutCoef[p], 1, p + 1);
        lblMeasPhase[p] = NamedLabel(QString(), meas, QStringLiteral("lblMeasPhase_%1").arg(p));
        measGrid->addWidget(lblMeasPhase[p], 0, p + 1);
        for (int kind = 0; kind < 2; ++kind) {
            // Measurement coefficients index as p + 3 * kind: 0 to 2 are the voltage row (grid row
            // 1), 3 to 5 the current row (grid row 2); for example, phase 2's current coefficient
            // is index 5.
            const int i = p + 3 * kind;
            lblMeasCoef[i] = NamedLabel(QString(), meas, QStringLiteral("lblMeasCoef_%1").arg(i));
            measGrid->addWidget(lblMeasCoef[i], kind + 1, p + 1);
        }
        lblPhC[p] = NamedLabel(QString(), phase, QStringLiteral("lblPhC_%1").arg(p));
        lblPhaseCal[p] = NamedLabel(QString(), phase, QStringLiteral("lblPhaseCal_%1").arg(p));
        phaseGrid->addWidget(lblPhC[p], 0, p);
        phaseGrid->addWidget(lblPhaseCal[p], 1, p);
    }
    auto *coefficients = new QHBoxLayout;
    coefficients->addWidget(output);
    coefficients->addWidget(meas);
    coefficients->addWidget(phase);
    top->addLayout(coefficients);

    auto *facts = new QHBoxLayout;
    facts->addWidget(new QLabel(QStringLiteral("T controller ="), this));
    lblTambientC = NamedLabel(QString(), this, QStringLiteral("lblTambientC"));
    facts->addWidget(lblTambientC);
    facts->addStretch();
    lblCalDateLbl = NamedLabel(QStringLiteral("Last Cal Date ="), this, QStringLiteral("lblCalDateLbl"));
    lblCalDate = NamedLabel(QString(), this, QStringLiteral("lblCalDate"));
    facts->addWidget(lblCalDateLbl);
    facts->addWidget(lblCalDate);
    top->addLayout(facts);

    auto *equipment = new QGroupBox(QStringLiteral("Calibration data:"), this);
    equipment->setObjectName(QStringLiteral("fraCalEquipment"));
    auto *eqGrid = new QGridLayout(equipment);
    // Column heads 1 to 4 come from the string table; column 5 is the shunt value.
    const int heads[] = {1800, 1801, 1802, 1803};
    for (int c = 0; c < 4; ++c)
        eqGrid->addWidget(new QLabel(LoadResString(heads[c]), equipment), 0, c + 1);
    eqGrid->addWidget(new QLabel(QStringLiteral("Shunt R Value"), equipment), 0, 5);
    const int rowLabels[] = {1634, 1635, 1636, 1637};
    for (int row = 0; row < 4; ++row) {
        eqGrid->addWidget(new QLabel(LoadResString(rowLabels[row]), equipment), row + 1, 0);
        txtMake[row] = NamedBox(equipment, QStringLiteral("txtMake_%1").arg(row));
        txtModel[row] = NamedBox(equipment, QStringLiteral("txtModel_%1").arg(row));
        txtSerial[row] = NamedBox(equipment, QStringLiteral("txtSerial_%1").arg(row));
        txtCalDate[row] = NamedBox(equipment, QStringLiteral("txtCalDate_%1").arg(row));
        eqGrid->addWidget(txtMake[row], row + 1, 1);
        eqGrid->addWidget(txtModel[row], row + 1, 2);
        eqGrid->addWidget(txtSerial[row], row + 1, 3);
        eqGrid->addWidget(txtCalDate[row], row + 1, 4);
    }
    // Grid row 3 is the third equipment row (row index 2), the only row with a shunt box.
    txtShuntFactor = NamedBox(equipment, QStringLiteral("txtShuntFactor"));
    eqGrid->addWidget(txtShuntFactor, 3, 5);
    // The technician row sits below the four equipment rows (grid rows 1 to 4), its box spanning
    // columns 1 and 2.
    eqGrid->addWidget(new QLabel(LoadResString(1639), equipment), 5, 0);
    txtCalTech = NamedBox(equipment, QStringLiteral("txtCalTech"));
    eqGrid->addWidget(txtCalTech, 5, 1, 1, 2);
    top->addWidget(equipment);

    auto *buttons = new QHBoxLayout;
    // Buttons are appended in call order, so Help lands after the stretch at the right end of the
    // row.
    auto button = [this, buttons](const QString &text, const QString &name) {
        auto *b = CommandButton(text, name, this);
        buttons->addWidget(b);
        return b;
    };
    cmdLoadCalData = button(QStringLiteral("Load"), QStringLiteral("cmdLoadCalData"));
    cmdSaveCalData = button(QStringLiteral("Save"), QStringLiteral("cmdSaveCalData"));
    cmdPrint = button(QStringLiteral("&Print"), QStringLiteral("cmdPrint"));
    buttons->addStretch();
    cmdHelp = button(QStringLiteral("&Help"), QStringLiteral("cmdHelp"));
    top->addLayout(buttons);
    connect(cmdLoadCalData, &QPushButton::clicked, this, [this] { cmdLoadCalData_Click(); });
    connect(cmdSaveCalData, &QPushButton::clicked, this, [this] { cmdSaveCalData_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });
}

void CalibrationCoefficientsWindow::Form_Load()
{
    setWindowTitle(CalibrationCaption() + QStringLiteral(" - ") + gModelName + QStringLiteral(" S/N: ") + gSerialNumber
                   + QStringLiteral(" [FW = ") + ShortestSingleText(gFirmwareRevision) + QLatin1Char(']'));
    // The phase box labels matter beyond display: ReportFacts reads the phase names back from
    // lblPhC for the file and the report.
    for (int p = 0; p < 3; ++p) {
        lblOutPhase[p]->setText(PhaseName(p));
        lblMeasPhase[p]->setText(PhaseName(p));
        lblPhC[p]->setText(PhaseName(p));
    }
    // A newly opened window counts as unsaved, so closing it asks whether to save unless a save or
    // load succeeds first.
    mCalDataSaved = false;
    // Firmware below kDateFirmware keeps no calibration date, so its label pair is hidden and
    // Form_Activate shows "n/a" instead of asking.
    const bool dated = gFirmwareRevision >= kDateFirmware;
    lblCalDateLbl->setVisible(dated);
    lblCalDate->setVisible(dated);
    // Shows the constructor's "0" texts until the first activation reads the source.
    ShowCoefficients();
}

// Each activation reads the source again: its coefficients, temperature and date.
void CalibrationCoefficientsWindow::Form_Activate()
{
    // The queries let window events run: an activation that comes meanwhile (the window taking
    // the focus from another) must not start a second read inside the first.
    if (mActivating)
        return;
    mActivating = true;
    // The guard clears the flag on every way out, so a later activation can read again.
    const auto done = qScopeGuard([this] { mActivating = false; });
    WaitCursor hourglass;
    // A read that lost a reply leaves mCoefficientsRead false. The labels still show whatever
    // mCoefficients holds, but save and print are refused through CoefficientsComplete.
    mCoefficientsRead = ReadCalCoefficients(mCoefficients);
    ShowCoefficients();
    // The equipment stored under the report-window keys is reloaded on each activation and
    // overwrites the boxes; Form_QueryUnload stores it on closing.
    LoadCalEquipment(CalEquipment, CalEquipmentKeys::ReportWindow);
    FillEquipmentFields();
    if (gInterfaceType != IF_SIMULATION) {
        // Only the number at the start of the reply is kept as the temperature.
        ControllerTemperature = float(LeadingNumber(QuerySource(0, QStringLiteral("syst:temp?"), kQuerySeconds)));
        mLastCalDate = gFirmwareRevision < kDateFirmware ? QStringLiteral("n/a")
                                                         : QuerySource(0, QStringLiteral("cal:date?"), kQuerySeconds);
    } else {
        ControllerTemperature = kSimulatedTemperature;
        // In simulation, today's date stands in as the last calibration date.
        mLastCalDate = CalDateText(CurrentDateTime().date());
    }
    // One decimal place with the locale's number format, followed by the degree sign.
    lblTambientC->setText(FormatLocaleNumber(ControllerTemperature, QStringLiteral("##0.0")) + QStringLiteral(" \u00B0C"));
    lblCalDate->setText(mLastCalDate);
}

// ---------------------------------------------------------------------------------------------
// Labels and equipment boxes
// ---------------------------------------------------------------------------------------------

void CalibrationCoefficientsWindow::ShowCoefficients()
{
    // Each coefficient's text is put into its label as it is, without reformatting.
    for (int p = 0; p < 3; ++p) {
        lblOutCoef[p]->setText(mCoefficients.OutCoef[p]);
        lblPhaseCal[p]->setText(mCoefficients.PhaseCal[p]);
    }
    for (int i = 0; i < 6; ++i)
        lblMeasCoef[i]->setText(mCoefficients.MeasCoef[i]);
    lblMeasCurrSPhase->setText(mCoefficients.MeasCurrSPhase);
}

// Copies CalEquipment into the boxes; CollectEquipmentFields below copies the other way.
void CalibrationCoefficientsWindow::FillEquipmentFields()
{
    for (int row = 0; row < 4; ++row) {
        txtMake[row]->setText(CalEquipment.Make[row]);
        txtModel[row]->setText(CalEquipment.Model[row]);
        txtSerial[row]->setText(CalEquipment.Serial[row]);
        txtCalDate[row]->setText(CalEquipment.CalDate[row]);
    }
    txtShuntFactor->setText(CalEquipment.ShuntFactor);
    txtCalTech->setText(CalEquipment.Technician);
}

// Runs before save, print and close, so whatever is typed reaches the file, the report and the
// stored settings.
void CalibrationCoefficientsWindow::CollectEquipmentFields()
{
    for (int row = 0; row < 4; ++row) {
        CalEquipment.Make[row] = txtMake[row]->text();
        CalEquipment.Model[row] = txtModel[row]->text();
        CalEquipment.Serial[row] = txtSerial[row]->text();
        CalEquipment.CalDate[row] = txtCalDate[row]->text();
    }
    CalEquipment.ShuntFactor = txtShuntFactor->text();
    CalEquipment.Technician = txtCalTech->text();
}

// Snapshots the window's state, with the phase names taken from the phase box labels and the
// moment taken at the time of the call.
CalReportFacts CalibrationCoefficientsWindow::ReportFacts(const QString &optionLabels) const
{
    CalReportFacts facts;
    facts.coefficients = mCoefficients;
    for (int p = 0; p < 3; ++p)
        facts.phaseNames[p] = lblPhC[p]->text();
    facts.controllerTemperature = ControllerTemperature;
    facts.lastCalDate = mLastCalDate;
    facts.equipment = CalEquipment;
    facts.optionLabels = optionLabels;
    facts.moment = CurrentDateTime();
    return facts;
}

// ---------------------------------------------------------------------------------------------
// Calibration files
// ---------------------------------------------------------------------------------------------

void CalibrationCoefficientsWindow::cmdSaveCalData_Click()
{
    // All dialog settings are set again on each click because the load button reuses the same
    // dialog with another title.
    dlgCalDataFile.Filter = kFilter;
    dlgCalDataFile.FilterIndex = 1;
    dlgCalDataFile.DialogTitle = QStringLiteral("Save Calibration Data As...");
    dlgCalDataFile.InitDir = gCalSaveDirectory;
    if (!dlgCalDataFile.ShowSave(this))
        return;
    // The overwrite check and the write both use the path after WithDefaultExtension, so the
    // question concerns the file that is actually written.
    const QString path = WithDefaultExtension(dlgCalDataFile.FileName, QStringLiteral(".cal"));
    // The default button is No, so pressing Enter keeps an existing file.
    if (QFileInfo::exists(path) && MsgBox(Strings(1488, 1489), vbYesNo + vbQuestion + vbDefaultButton2) == vbNo)
        return;
    // Only a file that was written counts as saved: a failed write keeps the close question.
    if (!SaveCalDataFile(path))
        return;
    mCalDataSaved = true;
    // The folder is remembered for the next save or load dialog, but only after a successful
    // write.
    gCalSaveDirectory = QFileInfo(path).absolutePath();
}

bool CalibrationCoefficientsWindow::SaveCalDataFile(const QString &path)
{
    CollectEquipmentFields();
    // A file of coefficients that were never read would later be written into the source.
    if (!CoefficientsComplete(QStringLiteral("The file was not written.")))
        return false;
    // In simulation there is no source to ask, so the option labels come from the gOptions flags.
    const QString options = gInterfaceType != IF_SIMULATION
                                ? OptionLabelsFromReply(QuerySource(0, QStringLiteral("*opt?"), kQuerySeconds))
                                : OptionLabelsFromFlags();
    QString error;
    if (!WriteCalFile(path, CalFileLines(ReportFacts(options), path), error)) {
        MsgBox(error, vbCritical);
        return false;
    }
    return true;
}

void CalibrationCoefficientsWindow::cmdLoadCalData_Click()
{
    // The button stays disabled for the whole click; the guard re-enables it on every return path,
    // so a second click cannot start another load meanwhile.
    cmdLoadCalData->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { cmdLoadCalData->setEnabled(true); });
    // The password is asked only on a real interface; simulation skips it.
    if (gInterfaceType != IF_SIMULATION && !CheckPassword(kCalFilePassword, AskAuthorizationPassword())) {
        MsgBox(Strings(1556, 1557), vbExclamation);
        return;
    }
    dlgCalDataFile.Filter = kFilter;
    dlgCalDataFile.FilterIndex = 1;
    dlgCalDataFile.DialogTitle = QStringLiteral("Load Calibration Data from...");
    dlgCalDataFile.InitDir = gCalSaveDirectory;
    if (!dlgCalDataFile.ShowOpen(this))
        return;
    if (!LoadCalDataFile(WithDefaultExtension(dlgCalDataFile.FileName, QStringLiteral(".cal"))))
        return;
    // A loaded set counts as saved because it came from a file. This is set before the write
    // question, so declining to write still skips the close question.
    mCalDataSaved = true;
    if (MsgBox(Strings(1484, 1485), vbYesNo + vbQuestion + vbDefaultButton2) == vbNo)
        return;
    // The date sent is mLastCalDate from the last activation; the file's own date only reaches the
    // lblCalDate label.
    if (WriteCalCoefficients(mCoefficients, mLastCalDate))
        MsgBox(QStringLiteral("Calibration Data written to AC Source.") + kCrLf + LoadResString(1487), vbInformation);
    else
        MsgBox(LoadResString(1486), vbExclamation);
}

bool CalibrationCoefficientsWindow::LoadCalDataFile(const QString &path)
{
    QByteArray bytes;
    QString error;
    CalFileContents contents;
    // Parsing runs only after a successful read, and both share one error text; on either failure
    // mCoefficients is untouched.
    if (!ReadDataFile(path, bytes, error) || !ParseCalFile(bytes, contents, error)) {
        MsgBox(QStringLiteral("The calibration file could not be read:") + kCrLf + path + kCrLf + error + kCrLf
                   + QStringLiteral("No coefficient was changed."),
               vbExclamation);
        return false;
    }
    // A model or serial number that differs from the connected source needs an explicit Yes (No is
    // the default) before loading goes on.
    if (contents.model != gModelName && MsgBox(Strings(1558, 1559), vbYesNo + vbQuestion + vbDefaultButton2) == vbNo)
        return false;
    if (contents.serial != gSerialNumber && MsgBox(Strings(1560, 1559), vbYesNo + vbQuestion + vbDefaultButton2) == vbNo)
        return false;
    // Coefficients go to the source as commands: only plain numbers may.
    QString unsafe;
    // Checked before anything is copied, so a refused file changes neither the labels nor the set.
    if (FindUnsafeCoefficient(contents, unsafe)) {
        MsgBox(QStringLiteral("The calibration file holds a coefficient that is not a plain number:") + kCrLf
                   + QLatin1Char('"') + unsafe + QLatin1Char('"') + kCrLf
                   + QStringLiteral("The file was not loaded and nothing was written to the source."),
               vbExclamation);
        return false;
    }
    // A loaded set counts as complete, so save and print work even after an activation whose read
    // failed.
    mCoefficients = contents.coefficients;
    mCoefficientsRead = true;
    ShowCoefficients();
    // The file's date is shown only when its date line holds a TAB.
    if (contents.hasCalDate)
        lblCalDate->setText(contents.calDate);
    return true;
}

// Shared gate for save and print; only mCoefficientsRead decides it.
bool CalibrationCoefficientsWindow::CoefficientsComplete(const QString &consequence)
{
    if (mCoefficientsRead)
        return true;
    MsgBox(QStringLiteral("The calibration coefficients could not be read from the source (no valid reply).")
               + kCrLf + consequence,
           vbExclamation);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Printed report
// ---------------------------------------------------------------------------------------------

void CalibrationCoefficientsWindow::cmdPrint_Click()
{
    cmdPrint->setEnabled(false);
    PrintReport();
    cmdPrint->setEnabled(true);
}

bool CalibrationCoefficientsWindow::PrintReport()
{
    CollectEquipmentFields();
    if (!CoefficientsComplete(QStringLiteral("The report was not printed.")))
        return false;
    // Prints on the default printer with no printer dialog.
    QPrinter printer(QPrinter::HighResolution);
    QString error;
    bool printed = UseDefaultPrinter(printer);
    if (!printed)
        error = QStringLiteral("No printer is available.");
    else
        printed = PrintTextLines(printer, CalReportLines(ReportFacts(OptionLabelsFromFlags())), {kReportPoints, 0}, error);
    if (!printed) {
        MsgBox(error, vbInformation);
        cmdPrint->setEnabled(true);
        MsgBox(LoadResString(1565));
    }
    return printed;
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void CalibrationCoefficientsWindow::reject()
{
    // Only the first close stores the equipment and asks about saving; later calls go straight to
    // QDialog::reject.
    if (!mClosed) {
        mClosed = true;
        Form_QueryUnload();
    }
    QDialog::reject();
}

void CalibrationCoefficientsWindow::Form_QueryUnload()
{
    CollectEquipmentFields();
    // The equipment is stored before the question, so it is kept even when no file is saved.
    SaveCalEquipment(CalEquipment, CalEquipmentKeys::ReportWindow);
    // Yes opens the same save dialog as the Save button; the window closes whether or not that
    // save completes.
    if (!mCalDataSaved && MsgBox(Strings(1562, 1563), vbYesNo + vbQuestion + vbDefaultButton2) == vbYes)
        cmdSaveCalData_Click();
}
