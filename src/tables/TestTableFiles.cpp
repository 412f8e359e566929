// The test-table window's libraries, power groups and structure tables, its test-sequence files
// with the File menu, and the step grid's editing with the Edit menu.
#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/DataFolders.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "station/Settings.h"
#include "tables/StepList.h"
#include "tables/TableFiles.h"
#include "tables/TestTableWindow.h"

namespace {

// Column widths are stored in twips in the files and shown in characters: a width of 1500 twips
// becomes 15 characters on load, and 15 characters becomes 1500 twips again on save.
constexpr double kTwipsPerCharacter = 100;   // the grids' column widths are kept in characters

// Light cyan marks step columns 1 and 2, and also 12 and 13 on wider grids. Light yellow marks 6
// to 8, PhsB, and Trig while the strobe function is chosen. White resets every data column before
// these are applied.
const QColor kLightCyan(192, 255, 255);
const QColor kLightYellow(255, 255, 192);
const QColor kWhite(255, 255, 255);

// Paints rows 1 to MaxRows of one column and leaves header row 0 alone. A column outside 1 to
// MaxCols is ignored, so the fixed columns 6, 7 and 8 can be passed even to a narrower grid.
void ColourColumn(SpreadGrid &grid, int col, const QColor &colour)
{
    if (col < 1 || col > grid.MaxCols())
        return;
    for (int r = 1; r <= grid.MaxRows(); ++r)
        grid.SetBackColor(col, r, colour);
}

// Moves the active cell to the row, keeping the current column (at least column 1), then
// highlights the row. selectRow counts from 0, while the grid's own rows count from 1. A row
// outside 1 to MaxRows leaves the selection as it was.
void SelectRow(SpreadGrid &grid, int row)
{
    if (row < 1 || row > grid.MaxRows())
        return;
    grid.SetActiveCell(std::max(1, grid.ActiveCol()), row);
    grid.selectRow(row - 1);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Libraries, power groups and structure tables
// ---------------------------------------------------------------------------------------------

QString TestTableWindow::LibraryFile(const QString &fileName) const
{
    // LibraryFolder is kept with a backslash on each side, as cmbAirFrame_Click builds it ("\X\").
    // Removing them leaves the bare folder name "X", which is used under both the user's and the
    // program's folder.
    QString folder = mState.LibraryFolder;
    folder.remove(QLatin1Char('\\'));
    // The user's own library of that name (in the user's data folder) is read where it has the
    // file; the library shipped in the program folder otherwise.
    const QString own = QDir(UserDataFolder()).filePath(folder);
    // An empty name or a wildcard names no single file to look for. In that case the user's
    // library wins as soon as its folder exists.
    const bool pattern = fileName.isEmpty() || fileName.contains(QLatin1Char('*'));
    const bool ownHasIt = QFileInfo::exists(pattern ? own : QDir(own).filePath(fileName));
    const QString dir = ownHasIt ? own : QDir(ProgramFolder()).filePath(folder);
    // An empty file name returns the chosen library folder itself.
    return fileName.isEmpty() ? dir : QDir(dir).filePath(fileName);
}

// The combo's index is limited to 0 to 2. No selection (-1) gives 0, and any index past 2 gives 2.
int TestTableWindow::Revision() const
{
    return std::clamp(cmbAirFrame->currentIndex(), 0, 2);
}

// Scans from the last button, so if several are checked the highest index wins. With none checked
// the first group is assumed.
int TestTableWindow::SelectedPowerGroup() const
{
    for (int i = int(optTestTable.size()) - 1; i >= 0; --i)
        if (optTestTable[i]->isChecked())
            return i;
    return 0;
}

// The table file is the standard's structurePrefix, then the group's code, then ".ini", looked up
// with LibraryFile. On a failed load the group label and StructureTableShown are left untouched.
void TestTableWindow::LoadStructureTable(int group)
{
    const QString code = StructureTableCode(group);
    if (!LoadGridIni(LibraryFile(mStd.structurePrefix + code + QStringLiteral(".ini")))) {
        MsgBox(QStringLiteral("Load FAILED"), vbOKOnly, QStringLiteral(" "));
        return;
    }
    lblTestGroup->setText(GroupLabel());
    StructureTableShown(group);
}

QString TestTableWindow::StructureTableCode(int group) const
{
    // A group with no code of its own uses its single letter as the code.
    const PowerGroupRow &row = mStd.groups[group];
    return row.code.isEmpty() ? QString(row.letter) : row.code;
}

QString TestTableWindow::GroupLabel() const
{
    const PowerGroupRow &row = mStd.groups[SelectedPowerGroup()];
    // The label is either the group's caption or the standard's table label followed by the group
    // letter, depending on groupCaptionLabel.
    return mStd.groupCaptionLabel ? row.caption : mStd.tableLabel + row.letter;
}

bool TestTableWindow::LoadGridIni(const QString &fileName)
{
    StructureTable t;
    QString error;
    const bool ok = ReadStructureTable(fileName, t, error, mStd.fileStyle);
    // The table's description is shown even when reading failed, so whatever the reader left in it
    // appears.
    lblTableHeader->setText(t.description);
    if (!ok) {
        MsgBox(error, vbCritical);
        // The grid is shown again so a failure never leaves it hidden.
        grdTestNumbers->show();
        return false;
    }
    // The grid stays hidden while its size, headers and cells are rewritten, and is shown once
    // filled.
    grdTestNumbers->hide();
    grdTestNumbers->SetMaxCols(t.cols);
    grdTestNumbers->SetMaxRows(t.rows);
    // Starts at column 0, so the row-header column also gets its header text and width. Widths are
    // scaled to the grid's width in twips, then turned into characters.
    for (int i = 0; i <= t.cols; ++i) {
        grdTestNumbers->SetText(i, 0, t.headers[i]);
        grdTestNumbers->SetColWidth(i, ColumnWidthTwips(mTestTableWidthTwips, t.widths[i]) / kTwipsPerCharacter);
    }
    for (int i = 1; i <= t.cols; ++i)
        grdTestNumbers->SetColFormat(i, CellFormat::Text().Locked().Aligned(i <= 2 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter));
    for (int j = 1; j <= t.rows; ++j)
        for (int i = 1; i <= t.cols; ++i)
            grdTestNumbers->SetText(i, j, t.cells[j - 1][i - 1]);
    SelectRow(*grdTestNumbers, 1);
    grdTestNumbers->show();
    return true;
}

void TestTableWindow::cmbAirFrame_Click()
{
    if (cmbAirFrame->currentIndex() < 0)
        return;
    // Builds the same "\name\" form that LibraryFile strips, so it can be compared directly with
    // the stored folder.
    const QString folder = QLatin1Char('\\') + cmbAirFrame->currentText() + QLatin1Char('\\');
    if (folder == mState.LibraryFolder) {
        // Choosing the library already in use reloads nothing and only reports it with
        // LibraryChosen(false).
        LibraryChosen(false);
        return;
    }
    mState.LibraryFolder = folder;
    // The current power group's table is reloaded from the new library.
    LoadStructureTable(SelectedPowerGroup());
    LibraryChosen(true);
    // The new table shows its first row highlighted: that row's test is the one loaded, as at
    // the window's opening, never the test of the library left.
    ChooseTest(1);
}

void TestTableWindow::optTestTable_Click(int i)
{
    // Clicking the group already in use does nothing at all.
    if (i == mState.PowerGroup)
        return;
    const bool needsDc = mStd.groups[i].needsDc;
    // A group whose DC need differs from the source's present mode is refused. Its button is
    // unchecked by checking the current group's button again.
    if (DcMode() != needsDc) {
        const QString mode = DcMode() ? QStringLiteral("DC") : QStringLiteral("AC");
        const QString other = DcMode() ? QStringLiteral("AC") : QStringLiteral("DC");
        MsgBox(QStringLiteral("WARNING: Power source is in ") + mode + QStringLiteral(" mode.\r\n")
                   + QStringLiteral("The power group selected requires the power\r\n") + QStringLiteral("source to be in ")
                   + other + QStringLiteral(" mode instead.\r\n") + QStringLiteral("Switch output mode from main program\r\n")
                   + QStringLiteral("screen before selecting this test."),
               vbExclamation);
        optTestTable[mState.PowerGroup]->setChecked(true);
        // With refusedGroupKeepsFrequency a refusal stops here. Otherwise the frequency below
        // still follows the refused group.
        if (mStd.refusedGroupKeepsFrequency)
            return;
    } else {
        mState.PowerGroup = i;
        LoadStructureTable(i);
        // As with a library: the test loaded is the one the new table highlights.
        ChooseTest(1);
    }
    // The test frequency follows the clicked group, also after a refusal.
    if (needsDc) {
        // DC groups use frequency entry 0 and lock the choice. AC groups start at entry 2.
        SelectTestFrequency(0);
        cmbTestFrequency->setEnabled(false);
    } else {
        SelectTestFrequency(2);
        const auto &variable = mStd.variableFrequencyGroups;
        // With no list of variable-frequency groups, only the single variableFrequencyGroup lets
        // the frequency be chosen. With a list, any group in it does.
        cmbTestFrequency->setEnabled(variable.empty() ? i == mStd.variableFrequencyGroup
                                                      : std::find(variable.begin(), variable.end(), i) != variable.end());
    }
    // PowerGroup equals i only when the click was accepted above, so PowerGroupChosen is never
    // called after a refusal.
    if (i == mState.PowerGroup)
        PowerGroupChosen(i);
}

void TestTableWindow::grdTestNumbers_Click(int row)
{
    // The last column holds the test's sequence file name. The active cell is moved there on the
    // clicked row.
    const int last = grdTestNumbers->MaxCols();
    grdTestNumbers->SetActiveCell(last, row);
    const QString name = grdTestNumbers->Text(last, row).trimmed();
    // The test and its paragraph apart ("A1 5.1"), then the title.
    QStringList test;
    // Only the non-empty texts of columns 1 and 2 are joined, so a row with one of them empty
    // gives no doubled space.
    for (int c = 1; c <= 2; ++c)
        if (!grdTestNumbers->Text(c, row).isEmpty())
            test << grdTestNumbers->Text(c, row);
    mState.SelectedTestTitle = test.join(QLatin1Char(' ')) + QLatin1Char('\t') + grdTestNumbers->Text(3, row);
    // A row without a file leaves the step grid as one empty column headed "A".
    if (name.isEmpty()) {
        grdSettings->SetMaxCols(1);
        grdSettings->SetMaxRows(1);
        grdSettings->SetText(1, 0, QStringLiteral("A"));
        grdSettings->SetText(1, 1, QString());
        txtTestFileHeader->setText(QStringLiteral("No test sequence file selected, test settings cleared."));
        ShowStatus(QStringLiteral("No test sequence file available for this entry, test settings cleared."));
    } else {
        mState.TableSequencePath = LibraryFile(name + QStringLiteral(".ini"));
        if (LoadTestSequenceFile(mState.TableSequencePath)) {
            // The total test time is rounded to whole seconds.
            mState.TotalTestSeconds = static_cast<qint32>(std::nearbyint(TotalTestTime(*grdSettings)));
            UpdateTestProgressLabel(0);
            // The bar's maximum is kept at least 1, since a QProgressBar whose range is 0 to 0
            // shows a busy indicator instead of progress.
            pgbProgressTest->setMaximum(mState.TotalTestSeconds > 0 ? mState.TotalTestSeconds : 1);
            lblProgressStep->setText(SelectedStepTimeText(*grdSettings, 1));
            if (mStd.testClickClearsChanges)
                mState.GridChanged = false;
        } else {
            MsgBox(QStringLiteral("ERROR: Test file failed to load."), vbCritical);
            ShowStatus(QStringLiteral("Test sequence file load failed."));
        }
    }
    // On a three-phase source, the phase B and C columns open only while the phase display box is
    // checked.
    if (gSteadyState.ThreePhase == 1)
        LockPhaseBCColumns(chkPhaseDisplay->isChecked() ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Test-sequence files
// ---------------------------------------------------------------------------------------------

bool TestTableWindow::LoadTestSequenceFile(const QString &fileName)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SequenceData d;
    QString error;
    // The reader calls back once per record with its number and the count, and each call updates
    // the status line.
    const bool ok = ReadSequenceFile(fileName, mStepGridWidthTwips, d, error, [this](int j, int n) {
        ShowStatus(QStringLiteral("Loading test sequence file record %1 of %2").arg(j).arg(n));
    }, mStd.fileStyle);
    if (!ok) {
        // The wait cursor is removed before the error box, and the grid is shown again in case it
        // was hidden.
        QApplication::restoreOverrideCursor();
        MsgBox(error, vbCritical);
        grdSettings->show();
        return false;
    }
    txtTestFileHeader->setText(d.description);
    // A file with phaseDisplay 0 unchecks the box. Any other value leaves the box as it was.
    if (d.phaseDisplay == 0)
        chkPhaseDisplay->setChecked(false);
    grdSettings->hide();
    grdSettings->SetMaxCols(d.cols);
    grdSettings->SetMaxRows(d.rows);
    // Keeps the file's own widths in twips.
    mStepWidths = d.widthTwips;
    for (int i = 0; i <= d.cols; ++i) {
        grdSettings->SetText(i, 0, d.headers[i]);
        grdSettings->SetColWidth(i, d.widthTwips[i] / kTwipsPerCharacter);
        // Only the last (description) column gets the standard's length limit. 0 on the others
        // means no limit, as EditMenu reads it.
        grdSettings->SetColMaxLength(i, i == d.cols ? mStd.lastStepColumnMaxLength : 0);
        if (i >= 1) {
            // Every data column is first opened and whitened, which clears the locks and colours
            // left by the previous file before this file's columns are coloured.
            OpenStepColumn(i, true);
            ColourColumn(*grdSettings, i, kWhite);
        }
    }
    for (int j = 1; j <= d.rows; ++j)
        for (int i = 1; i <= d.cols; ++i)
            grdSettings->SetText(i, j, d.cells[j - 1][i - 1]);

    for (int c : {1, 2})
        ColourColumn(*grdSettings, c, kLightCyan);
    for (int c : {6, 7, 8})
        ColourColumn(*grdSettings, c, kLightYellow);
    // Columns 12 and 13 are coloured only on grids wider than 12 columns.
    if (d.cols > 12)
        for (int c : {12, 13})
            ColourColumn(*grdSettings, c, kLightCyan);
    const int phsB = FindSettingsColumn(*grdSettings, QStringLiteral("PhsB"));
    // FindSettingsColumn results of 1 or less count as not found, for PhsB as well as for Trig.
    if (phsB > 1)
        ColourColumn(*grdSettings, phsB, kLightYellow);
    // Kept for grdSettings_Change, where edits in this column do not mark the grid changed.
    mState.TrigColumn = FindSettingsColumn(*grdSettings, QStringLiteral("Trig"));
    if (mState.TrigColumn > 1) {
        const bool list = optFuncStrobe->isChecked();
        ColourColumn(*grdSettings, mState.TrigColumn, list ? kLightYellow : kWhite);
        // The Trig column is open and yellow only while the strobe function is chosen. Otherwise
        // it is closed and white.
        OpenStepColumn(mState.TrigColumn, list);
    }
    // In DC mode the frequency columns 1 and 2 are closed.
    LockFrequencyColumns(DcMode() ? 0 : 1);
    LockDescriptionColumns();
    // Shows row 1's description, which is held in the last column.
    txtDescription->setText(grdSettings->Text(d.cols, 1));
    SelectRow(*grdSettings, 1);
    grdSettings->show();
    ShowStatus(QStringLiteral("Test sequence file load completed. - Select Test Control tab to view test program."));
    QApplication::restoreOverrideCursor();
    return true;
}

bool TestTableWindow::SaveTestSequenceFile(const QString &fileName)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Commits a cell still being edited, so its text is included in what is saved.
    grdSettings->EndEdit();
    SequenceData d;
    d.rows = grdSettings->MaxRows();
    d.cols = grdSettings->MaxCols();
    d.description = txtTestFileHeader->text();
    d.phaseDisplay = chkPhaseDisplay->isChecked() ? 1 : 0;
    for (int i = 0; i <= d.cols; ++i) {
        d.headers << grdSettings->Text(i, 0);
        // Widths go back from characters to twips. A column resized in the grid is saved at its
        // new width.
        d.widthTwips << grdSettings->ColWidth(i) * kTwipsPerCharacter;
    }
    for (int j = 1; j <= d.rows; ++j) {
        QStringList row;
        for (int i = 1; i <= d.cols; ++i)
            row << grdSettings->Text(i, j);
        d.cells << row;
    }
    QString error;
    // Records are reported as they are written, as in loading.
    const bool ok = WriteSequenceFile(fileName, mStepGridWidthTwips, d, error, [this](int j, int n) {
        ShowStatus(QStringLiteral("Saving test sequence file record %1 of %2").arg(j).arg(n));
    }, mStd.fileStyle);
    // The cursor is restored before any message box.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        MsgBox(error, vbCritical);
        return false;
    }
    ShowStatus(QStringLiteral("Test sequence file saved as ") + QFileInfo(fileName).fileName());
    return true;
}

namespace {

QString SequenceFilter(const QString &name)
{
    // Filter pairs separated by "|": the standard's sequence files as *.ini, then all files.
    return name + QStringLiteral(" (*.ini)|*.ini|All Files (*.*)|*.*");
}

QString WithIni(const QString &name)
{
    // ".ini" is appended unless the name already contains it anywhere. "step" becomes "step.ini",
    // while "step.ini" is kept as is.
    return name.contains(QLatin1String(".ini")) ? name : name + QStringLiteral(".ini");
}

} // namespace

void TestTableWindow::mnuFNew_Click()
{
    // No is the default button, and anything but Yes keeps the grid.
    if (MsgBox(QStringLiteral("This action will clear all data from the test\r\ndata grid. Are you sure you want to continue?"),
               vbYesNo | vbQuestion | vbDefaultButton2)
        != vbYes)
        return;
    // Only the cell texts are cleared. The grid keeps its row and column counts and its headers.
    ClearGrid(grdSettings);
    lblTestGroup->setText(mStd.newFileGroupLetter ? TestTableWindow::GroupLabel() : GroupLabel());
    txtTestFileHeader->setText(QStringLiteral("Test File Description"));
    // With no file path, the next Save asks for a name.
    mState.SequenceFilePath.clear();
}

void TestTableWindow::mnuFOpen_Click()
{
    // The first Open starts in the library, with a *.ini pattern. Later Opens start from the last
    // name chosen.
    if (dlgTestFile.FileName.isEmpty())
        dlgTestFile.FileName = LibraryFile(QStringLiteral("*.ini"));
    dlgTestFile.Filter = SequenceFilter(mStd.sequenceFilterName);
    dlgTestFile.FilterIndex = 1;
    dlgTestFile.DialogTitle = QStringLiteral("Open Test File...");
    if (!dlgTestFile.ShowOpen(this))
        return;
    const QString name = WithIni(dlgTestFile.FileName);
    // A failed load keeps the previous path and change flag.
    if (!LoadTestSequenceFile(name))
        return;
    // A freshly opened file counts as unchanged and becomes the file that Save writes.
    mState.GridChanged = false;
    mState.SequenceFilePath = name;
    mState.TotalTestSeconds = static_cast<qint32>(std::nearbyint(TotalTestTime(*grdSettings)));
    UpdateTestProgressLabel(0);
    pgbProgressTest->setMaximum(mState.TotalTestSeconds > 0 ? mState.TotalTestSeconds : 1);
}

void TestTableWindow::mnuFSAs_Click()
{
    dlgTestFile.Filter = SequenceFilter(mStd.sequenceFilterName);
    dlgTestFile.FilterIndex = 1;
    dlgTestFile.DialogTitle = QStringLiteral("Save Test File As...");
    if (!dlgTestFile.ShowSave(this))
        return;
    const QString name = WithIni(dlgTestFile.FileName);
    // Overwriting an existing file needs a Yes, and No is the default.
    if (QFileInfo::exists(name)
        && MsgBox(QStringLiteral("WARNING: File specified already exists.\r\nDo you want to overwrite this file?"),
                  vbYesNo | vbQuestion | vbDefaultButton2)
               != vbYes)
        return;
    if (SaveTestSequenceFile(name)) {
        mState.SequenceFilePath = name;
        mState.GridChanged = false;
    } else {
        // SaveTestSequenceFile has already shown the reader's error. This second box follows it.
        MsgBox(QStringLiteral("ERROR: Test file save failed."), vbCritical);
    }
}

void TestTableWindow::mnuFSave_Click()
{
    // A file already named is written again without a dialog.
    if (!mState.SequenceFilePath.isEmpty()) {
        if (SaveTestSequenceFile(mState.SequenceFilePath))
            mState.GridChanged = false;
        else
            MsgBox(QStringLiteral("ERROR: Test file save failed."), vbCritical);
        return;
    }
    // A new test file goes into the user's own folder of the library: the shipped one is not
    // the user's to write.
    if (dlgTestFile.FileName.isEmpty())
        dlgTestFile.FileName = QDir(UserDataFolder(QString(mState.LibraryFolder).remove(QLatin1Char('\\'))))
                                   .filePath(QStringLiteral("*.ini"));
    // Save As gives the same overwrite check and, on success, remembers the name.
    mnuFSAs_Click();
}

// ---------------------------------------------------------------------------------------------
// Step grid editing
// ---------------------------------------------------------------------------------------------

void TestTableWindow::OpenStepColumn(int col, bool open)
{
    // Columns outside 1 to MaxCols are ignored, which covers empty grids.
    if (col < 1 || col > grdSettings->MaxCols())
        return;
    // A standard that does not lock columns hides a closed column instead.
    if (!mStd.locksColumns) {
        grdSettings->SetColHidden(col, !open);
        return;
    }
    // Row 1's format is reused so that only the locked flag changes. A grid without rows starts
    // from a default format.
    CellFormat format = grdSettings->MaxRows() > 0 ? grdSettings->Format(col, 1) : CellFormat();
    format.locked = !open;
    grdSettings->SetColFormat(col, format);
    // With locking in use, a column is never hidden, so one hidden earlier becomes visible again.
    grdSettings->SetColHidden(col, false);
}

void TestTableWindow::LockFrequencyColumns(int show)
{
    // Only 1 opens the columns, and any other value closes them.
    for (int c : {1, 2})
        OpenStepColumn(c, show == 1);
}

void TestTableWindow::LockPhaseBCColumns(int show)
{
    // Columns 6 to 11 are the phase B and C step columns.
    for (int c = 6; c <= 11; ++c)
        OpenStepColumn(c, show == 1);
}

void TestTableWindow::LockDescriptionColumns()
{
    // The second-to-last column opens, and the last (the description shown in txtDescription) is
    // closed. A one-column grid only closes its single column, and with no columns nothing
    // changes.
    const int n = grdSettings->MaxCols();
    if (n >= 2)
        OpenStepColumn(n - 1, true);
    OpenStepColumn(n, false);
}

void TestTableWindow::ClearGrid(SpreadGrid *grid)
{
    // Clears every data cell, leaving header row 0 and the grid's size as they are.
    grid->ClearBlock(1, 1, grid->MaxCols(), grid->MaxRows());
}

void TestTableWindow::grdSettings_Change(int col, int)
{
    // Trig edits are left out of the unsaved-changes flag.
    if (col != mState.TrigColumn)
        mState.GridChanged = true;
}

void TestTableWindow::grdSettings_LeaveCell(int row, int newRow)
{
    // Only a move to another valid row updates the step's time and description.
    if (newRow < 1 || newRow == row)
        return;
    lblProgressStep->setText(SelectedStepTimeText(*grdSettings, newRow));
    txtDescription->setText(grdSettings->Text(grdSettings->MaxCols(), newRow));
}

// action: 0 Cut, 1 Copy, 2 Paste, 3 Insert Row, 4 Delete Row.
void TestTableWindow::EditMenu(int action)
{
    const int tab = tabSections->currentIndex();
    // Only the test table (tab 0) and the step grid (tab 1) take Edit actions.
    if (tab > 1)
        return;
    SpreadGrid *grid = tab == 0 ? grdTestNumbers : grdSettings;
    const bool steps = tab == 1;
    const int cols = grid->MaxCols();
    const int rows = grid->MaxRows();
    // Without a current row, Cut, Copy and Delete have no row to act on; Insert and Paste put
    // the new row first.
    const int active = grid->ActiveRow();
    const int row = std::max(1, active);
    // Each grid has its own clipboard. Indices are clamped to 0 to 25 for steps and 0 to 12 for
    // the table.
    auto store = [&](int i) -> QString & {
        return steps ? mState.StepClipboard[std::clamp(i, 0, 25)] : mState.TableClipboard[std::clamp(i, 0, 12)];
    };
    // At most 25 step columns or 12 table columns are copied and pasted. With 30 step columns,
    // columns 26 to 30 of a pasted row stay empty.
    const int stored = std::min(cols, steps ? 25 : 12);
    auto copy = [&] {
        if (active < 1)
            return;
        for (int c = 1; c <= stored; ++c)
            store(c) = grid->Text(c, row);
    };
    auto deleteRow = [&] {
        if (active < 1 || row > rows)
            return;
        // The row is deleted first, then the count is shrunk by one.
        grid->DeleteRow(row);
        grid->SetMaxRows(rows - 1);
    };
    switch (action) {
    case 0:
        copy();
        // Cut copies the row before deleting it.
        deleteRow();
        break;
    case 1:
        copy();
        // Copy changes no grid, so it returns before the change flag is set.
        return;
    case 2:
        // The grid grows by one row before the insert, so the insert keeps the last row.
        grid->SetMaxRows(rows + 1);
        grid->InsertRow(row);
        // A row copied from a wider grid may bring a longer text than the column takes.
        for (int c = 1; c <= stored; ++c) {
            const int most = grid->ColMaxLength(c);
            grid->SetText(c, row, most > 0 ? store(c).left(most) : store(c));
        }
        break;
    case 3:
        grid->SetMaxRows(rows + 1);
        grid->InsertRow(row);
        break;
    case 4:
        deleteRow();
        break;
    default:
        return;
    }
    // Only step grid edits mark the sequence file as unsaved. Test table edits never do.
    if (steps)
        mState.GridChanged = true;
}
