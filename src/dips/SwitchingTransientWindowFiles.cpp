// "ABD0100.1.8 Appendix 1: Switching Transients": the File menu and the user test file
// (.ABD0100_1_8, an INI file of the grid's times and the window's settings), and Print.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <array>
#include <cmath>
#include <optional>

#include "dips/SwitchingTransientWindow.h"
#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/DataFolders.h"
#include "platform/IniFile.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "report/ReportSetupDialog.h"
#include "station/Globals.h"
#include "station/Settings.h"

namespace {

// Reads and writes the user test file, an INI document with a Row<n> section for each grid row
// (keys Time1 to Time3), a UserSettings section for the entry boxes and the retrigger flag, and a
// PhaseSelection section for Phase0 to Phase2. Save reads the document at the path, sets every key
// in memory and writes it back once. Load reads and checks every value before it changes the
// window. The File menu handlers keep mDataChanged and mTestFilePath in step, and New and Open
// recompile row 1 into the preview. Print copies the user data boxes into the report record and
// passes the window to the document report.
const QString kExtension = QStringLiteral(".ABD0100_1_8");
const QString kFilter = QStringLiteral(
    "ABD100 Section 1.8 Voltage Dip Test (*.ABD0100_1_8)|*.ABD0100_1_8|All Files (*.*)|*.*");
const QString kUserSettings = QStringLiteral("UserSettings");
const QString kPhaseSelection = QStringLiteral("PhaseSelection");
constexpr int kGridCols = 3;
// Upper bounds for grid columns 1, 2 and 3 in that order, each with a lower bound of 1.
// LoadDipTestFile refuses anything outside them; for example, a Time3 of 150 fails.
constexpr std::array<int, kGridCols> kTimeMaxima = {5000, 5000, 100};   // the grid's column ranges

QString RowSection(int row)
{
    // Rows are numbered from 1, so grid row 3 is stored in section "Row3".
    return QStringLiteral("Row%1").arg(row);
}

QString TimeKey(int col)
{
    // Columns are numbered from 1, which gives the keys Time1, Time2 and Time3.
    return QStringLiteral("Time%1").arg(col);
}

// The whole number a cell holds, halves to even; no value when it holds no number.
std::optional<int> CellInteger(const QString &value)
{
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    // Text that is not a number, infinity, NaN and any magnitude over 32767.5 all give no value.
    // SaveDipTestFile turns that into a "Type mismatch" box.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 32767.5)
        return std::nullopt;
    // Uses the default rounding mode. For example, " 12.5 " trims to 12.5 and becomes 12, while
    // 13.5 becomes 14.
    return int(std::nearbyint(v));
}

// A check box's value as the file holds it: 0 clear, 1 ticked, 2 greyed.
QString CheckValue(const QCheckBox *box)
{
    return QString::number(box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0);
}

void SetCheckValue(QCheckBox *box, int value)
{
    // Any value other than 1 or 2 clears the box. LoadDipTestFile has already refused values
    // outside 0 to 2.
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

void FileError(const QString &text)
{
    // Shows a critical box. Each caller returns false right after it, so file errors end the
    // operation at the first one.
    MsgBox(text, vbCritical);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The user test file
// ---------------------------------------------------------------------------------------------

bool SwitchingTransientWindow::SaveDipTestFile(const QString &path)
{
    // Read once, changed in memory, written whole: other keys stay and a crash during the save
    // never leaves half a file.
    IniDocument file;
    QString error;
    if (!file.Load(path, error)) {
        FileError(error);
        return false;
    }
    // A failed Set shows one box, and the caller returns before Save. The keys already set exist
    // only in the discarded in-memory document.
    auto write = [&file](const QString &section, const QString &key, const QString &value) {
        if (file.Set(section, key, value))
            return true;
        FileError(QStringLiteral("Path/File access error"));
        return false;
    };
    // Every row up to the grid's MaxRows and every column is written, so the file always holds the
    // full grid.
    const int rows = grdSettings->MaxRows();
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= kGridCols; ++c) {
            // A cell is only checked here for being a number. The column ranges are checked when
            // the file is loaded.
            const std::optional<int> time = CellInteger(grdSettings->Value(c, r));
            if (!time) {
                FileError(QStringLiteral("Type mismatch"));
                return false;
            }
            if (!write(RowSection(r), TimeKey(c), QString::number(*time)))
                return false;
        }
    // The boxes are saved as their text, not as parsed numbers, and Load puts that text back into
    // the boxes.
    const std::pair<const char *, QString> settings[] = {
        {"Vnom", txtVNom->text()},       {"Fnom", txtFNom->text()},   {"Delay", txtUserDelay->text()},
        {"Repeat", txtRepeat->text()},   {"RetriggerFlag", CheckValue(chkRetrigger)},
        {"FreqF1", txtFreqF1->text()},   {"FreqF2", txtFreqF2->text()}};
    for (const auto &[key, value] : settings)
        if (!write(kUserSettings, QLatin1String(key), value))
            return false;
    // Phase keys count from 0 (Phase0 is the first phase box), unlike the Row and Time keys, which
    // count from 1.
    for (int j = 0; j < 3; ++j)
        if (!write(kPhaseSelection, QStringLiteral("Phase%1").arg(j), CheckValue(chkPhase[std::size_t(j)])))
            return false;
    if (!file.Save(path, error)) {
        FileError(QStringLiteral("Path/File access error\r\n") + error);
        return false;
    }
    return true;
}

bool SwitchingTransientWindow::LoadDipTestFile(const QString &path)
{
    // Everything is read and checked before anything is applied: a damaged file is refused whole
    // and the grid keeps the test it showed.
    IniDocument file;
    QString error;
    if (!file.Load(path, error)) {
        FileError(error);
        return false;
    }
    // Only a file that exists must look like a test file, meaning it has Row1/Time1 or
    // UserSettings/Vnom. A path with no file goes on to the defaults given to WholeNumber and
    // Value.
    if (file.Exists()) {
        if (!file.Has(RowSection(1), TimeKey(1)) && !file.Has(kUserSettings, QStringLiteral("Vnom"))) {
            FileError(QStringLiteral("%1 is not a switching transient test file.").arg(FileNameFromPath(path)));
            return false;
        }
    }
    const int rows = grdSettings->MaxRows();
    QList<std::array<int, kGridCols>> times;
    for (int r = 1; r <= rows; ++r) {
        std::array<int, kGridCols> row{};
        for (int c = 1; c <= kGridCols; ++c) {
            // Each time must be a whole number from 1 to its column's maximum. The first bad one
            // shows the document's invalid-value text and returns before the grid is touched.
            const std::optional<int> whole = file.WholeNumber(RowSection(r), TimeKey(c), 1);
            const int t = whole.value_or(0);
            if (!whole || t < 1 || t > kTimeMaxima[std::size_t(c - 1)]) {
                FileError(file.InvalidValueText(RowSection(r), TimeKey(c)));
                return false;
            }
            row[std::size_t(c - 1)] = t;
        }
        times << row;
    }
    // The frequency fallback follows the present output mode: "DC" in DC mode, 400 otherwise.
    const QString fnomDefault = gSteadyState.DcMode == 1 ? QStringLiteral("DC") : QStringLiteral("400");
    struct TextKey {
        const char *key;
        QString fallback;
        QLineEdit *box;
        QString value;
    };
    std::array<TextKey, 6> texts = {{{"Vnom", QStringLiteral("5"), txtVNom, {}},
                                     {"Fnom", fnomDefault, txtFNom, {}},
                                     {"Delay", QStringLiteral("1"), txtUserDelay, {}},
                                     {"Repeat", QStringLiteral("1"), txtRepeat, {}},
                                     {"FreqF1", QStringLiteral("400"), txtFreqF1, {}},
                                     {"FreqF2", QStringLiteral("400"), txtFreqF2, {}}}};
    for (TextKey &t : texts)
        t.value = file.Value(kUserSettings, QLatin1String(t.key), t.fallback);
    // Index 0 is the retrigger flag, with a default of 0. Indexes 1 to 3 are phases A to C, with a
    // default of 1. Every flag must be 0, 1 or 2.
    std::array<int, 4> flags{};     // retrigger, phases A to C
    for (int i = 0; i < 4; ++i) {
        const QString section = i == 0 ? kUserSettings : kPhaseSelection;
        const QString key = i == 0 ? QStringLiteral("RetriggerFlag") : QStringLiteral("Phase%1").arg(i - 1);
        const std::optional<int> whole = file.WholeNumber(section, key, i == 0 ? 0 : 1);
        flags[std::size_t(i)] = whole.value_or(-1);
        if (!whole || flags[std::size_t(i)] < 0 || flags[std::size_t(i)] > 2) {
            FileError(file.InvalidValueText(section, key));
            return false;
        }
    }

    // Applying starts only here, once every time and flag has passed its check.
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= kGridCols; ++c)
            grdSettings->SetValue(c, r, times[r - 1][std::size_t(c - 1)]);
    for (const TextKey &t : texts) {
        // A key that is present but empty leaves its box showing what it had.
        if (t.value.isEmpty())
            continue;
        t.box->setText(t.value);
        // The last accepted nominal values follow the file, so a later refused entry restores the
        // loaded values.
        if (t.box == txtVNom)
            mLastNominalVoltage = ParseSingle(t.value);
        else if (t.box == txtFNom)
            mLastNominalFrequency = ParseSingle(t.value);
    }
    SetCheckValue(chkRetrigger, flags[0]);
    for (int j = 0; j < 3; ++j)
        SetCheckValue(chkPhase[std::size_t(j)], flags[std::size_t(j + 1)]);
    // The repeat count reaches the source only as a count the window accepted.
    AcceptRepeatCount();
    return true;
}

// ---------------------------------------------------------------------------------------------
// File menu
// ---------------------------------------------------------------------------------------------

bool SwitchingTransientWindow::AskTestFileName(bool save, QString &path)
{
    // On first use, the dialog opens in the SEQ_Test user folder with a wildcard name carrying the
    // test extension.
    if (dlgTestFile.FileName.isEmpty())
        dlgTestFile.FileName = UserDataFolder(QStringLiteral("SEQ_Test")) + QStringLiteral("/*") + kExtension;
    dlgTestFile.Filter = kFilter;
    dlgTestFile.FilterIndex = 1;
    dlgTestFile.DialogTitle = save ? QStringLiteral("Save User Test File...") : QStringLiteral("Open User Test File...");
    if (!(save ? dlgTestFile.ShowSave(this) : dlgTestFile.ShowOpen(this)))
        return false;
    path = WithDefaultExtension(dlgTestFile.FileName, kExtension);
    return true;
}

void SwitchingTransientWindow::mnuFNew_Click()
{
    const int type = cmbTestNumber->currentIndex() + 1;
    ShowTransientType(type);
    SetupPreviewFor(type, ParseSingle(txtVNom->text()));
    // New shows the selected type's permutations and row 1. Clearing the path makes the next Save
    // ask for a name.
    CompileTransientRow(1, false);
    mDataChanged = true;
    mTestFilePath.clear();
}

void SwitchingTransientWindow::mnuFOpen_Click()
{
    QString path;
    // A cancelled dialog, a wrong file type or a failed load returns with the path and the changed
    // flag as they were.
    if (!AskTestFileName(false, path) || !CheckOpenedFileType(path, kExtension))
        return;
    if (!LoadDipTestFile(path))
        return;
    mDataChanged = false;
    mTestFilePath = path;
    // Type 0 titles the preview after the user test file instead of a type number.
    SetupPreviewFor(0, ParseSingle(txtVNom->text()));
    CompileTransientRow(1, false);
}

void SwitchingTransientWindow::mnuFSave_Click()
{
    if (mTestFilePath.isEmpty()) {
        // Without a file path, Save behaves as Save As.
        mnuFSAs_Click();
        return;
    }
    if (SaveDipTestFile(mTestFilePath))
        mDataChanged = false;
}

void SwitchingTransientWindow::mnuFSAs_Click()
{
    QString path;
    if (!AskTestFileName(true, path))
        return;
    // The overwrite question defaults to No, so pressing Enter keeps the existing file.
    if (QFile::exists(path)
        && MsgBox(QStringLiteral("File specified already exists.\r\nDo you want to overwrite this file?"),
                  vbYesNo + vbQuestion + vbDefaultButton2)
               != vbYes)
        return;
    if (!SaveDipTestFile(path))
        return;
    mDataChanged = false;
    mTestFilePath = path;
}

void SwitchingTransientWindow::mnuFPrint_Click()
{
    mReport.Comment = mUser.txtComment->text();
    // Print and its menu item stay disabled under a wait cursor while the report is built. Both
    // are enabled again on either branch.
    cmdPrint->setEnabled(false);
    mnuFPrint->setEnabled(false);
    ShowStatus(QStringLiteral("Printing Report, please wait..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    mReport.EUT = mUser.txtEUT->text();
    mReport.TestedBy = mUser.txtTestedBy->text();
    mReport.Temperature = mUser.txtTemp->text();
    mReport.Site = mUser.txtSite->text();
    mReport.Humidity = mUser.txtHumidity->text();
    mReport.Pressure = mUser.txtPressure->text();
    mReport.Comment = mUser.txtComment->text();
    QString outcome;
    // Only report format 2 produces a report. Any other format shows a box, and the status returns
    // to "Ready...".
    if (gReportFormat == 2)
        outcome = Print_ABD100_Word(*this);
    else
        MsgBox(DocumentReportsOnlyText(), vbExclamation);
    mnuFPrint->setEnabled(true);
    cmdPrint->setEnabled(true);
    // Where the report went stays in view; without a report, the window is ready again.
    ShowStatus(outcome.isEmpty() ? QStringLiteral("Ready...") : outcome);
    QApplication::restoreOverrideCursor();
}

void SwitchingTransientWindow::ShowStatus(const QString &text)
{
    StatusBar1->showMessage(text);
}

QString SwitchingTransientWindow::FreqF1Text() const
{
    return txtFreqF1->text();
}

QString SwitchingTransientWindow::FreqF2Text() const
{
    return txtFreqF2->text();
}
