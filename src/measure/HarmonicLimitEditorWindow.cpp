// "Harmonic Limit Editor": layout, menus, grid edits, files, clearing and printing.
#include "measure/HarmonicLimitEditorWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "platform/Clock.h"
#include "platform/FileDialogs.h"
#include "platform/Globals.h"
#include "platform/GridPrint.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"

namespace {

constexpr int kHelpTopic = 274;
// Grid row n shows entry n of the flag and limit tables; row 0 holds the column headers.
constexpr int kRows = kLastHarmonic;
// Sizes are kept in twips and divided by 15 for pixels: the window is 5730/15 = 382 pixels square
// and the grid 3975/15 = 265 pixels wide.
constexpr int kTwipsPerPixel = 15;
constexpr int kWindowWidthTwips = 5730;
constexpr int kWindowHeightTwips = 5730;
constexpr int kGridWidthTwips = 3975;

// Pairs of description and pattern separated by bars, as CommonDialog takes them.
const QString kFilter = QStringLiteral("Harmonic Limits (*.hlm)|*.HLM|All Files (*.*)|*.*");
const QString kExtension = QStringLiteral(".hlm");

// A chosen name without any point gets the limit files' extension.
QString WithLimitExtension(const QString &path)
{
    // A point anywhere counts, including one in a folder name, so "C:/data.v2/limits" is left
    // without an extension.
    return path.contains(u'.') ? path : path + kExtension;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

HarmonicLimitEditorWindow::HarmonicLimitEditorWindow(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmLimitEdit"));
    setWindowTitle(QStringLiteral("Harmonic Limit Editor"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8.25);
    setFont(font);

    auto *central = new QWidget(this);
    setCentralWidget(central);
    lblCmntLable = new QLabel(QStringLiteral("Comment:"), central);
    lblCmntLable->setObjectName(QStringLiteral("lblCmntLable"));
    txtComment = new QPlainTextEdit(QStringLiteral("Text1"), central);
    txtComment->setObjectName(QStringLiteral("txtComment"));
    // Two text lines plus 10 pixels of frame.
    txtComment->setFixedHeight(txtComment->fontMetrics().lineSpacing() * 2 + 10);
    lblCmntLable->setBuddy(txtComment);

    grdLimits = new SpreadGrid(central);
    grdLimits->setObjectName(QStringLiteral("grdLimits"));
    grdLimits->setToolTip(QStringLiteral("Change harmonic limits"));
    grdLimits->setFixedWidth(kGridWidthTwips / kTwipsPerPixel);

    fraParameter = new QGroupBox(QStringLiteral("Type:"), central);
    fraParameter->setObjectName(QStringLiteral("fraParameter"));
    auto *types = new QVBoxLayout(fraParameter);
    auto *group = new QButtonGroup(this);
    const char *captions[2] = {"Volt", "Current"};
    for (int i = 0; i < 2; ++i) {
        optParam[i] = new QRadioButton(QLatin1String(captions[i]), fraParameter);
        optParam[i]->setObjectName(QStringLiteral("optParam_%1").arg(i));
        // The button id is the type number that ShownType reports and the file stores.
        group->addButton(optParam[i], i);
        types->addWidget(optParam[i]);
        // The checked option is saved as the file's type, so a click is an unsaved change.
        connect(optParam[i], &QRadioButton::clicked, this, [this] { mLimitsChanged = true; });
    }
    optParam[0]->setChecked(true);

    auto *commentRow = new QHBoxLayout;
    commentRow->addWidget(lblCmntLable, 0, Qt::AlignTop);
    commentRow->addWidget(txtComment, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(fraParameter);
    right->addStretch(1);
    auto *body = new QHBoxLayout;
    body->addWidget(grdLimits);
    body->addLayout(right);
    auto *top = new QVBoxLayout(central);
    top->addLayout(commentRow);
    top->addLayout(body, 1);

    // The comment is part of the file: a typed change is unsaved as much as a grid edit.
    connect(txtComment, &QPlainTextEdit::textChanged, this, [this] {
        // OpenLimitFile sets mShowingFile around its own setPlainText, so loading a file does not
        // count as an edit.
        if (!mShowingFile)
            mLimitsChanged = true;
    });
    connect(grdLimits, &SpreadGrid::Change, this, &HarmonicLimitEditorWindow::grdLimits_Change);
    BuildMenus();

    // The width stays at its designed size; the grid takes what the height gives.
    setFixedWidth(kWindowWidthTwips / kTwipsPerPixel);
    // Only the width is fixed; the height can still change from this starting 382 pixels.
    resize(kWindowWidthTwips / kTwipsPerPixel, kWindowHeightTwips / kTwipsPerPixel);
    SetupLimitGrid();
}

void HarmonicLimitEditorWindow::BuildMenus()
{
    // Each menu entry gets its object name and calls one member of this window when triggered.
    auto entry = [this](QMenu *menu, const char *name, const QString &caption, void (HarmonicLimitEditorWindow::*click)()) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, click);
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    entry(file, "mnuFOpen", QStringLiteral("&Open..."), &HarmonicLimitEditorWindow::mnuFOpen_Click);
    entry(file, "mnuFSave", QStringLiteral("&Save"), &HarmonicLimitEditorWindow::mnuFSave_Click);
    entry(file, "mnuFSAs", QStringLiteral("&Save As..."), &HarmonicLimitEditorWindow::mnuFSAs_Click);
    file->addSeparator();
    entry(file, "mnuFPrint", QStringLiteral("&Print"), &HarmonicLimitEditorWindow::PrintLimits);
    file->addSeparator();
    QAction *exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("mnuFExit"));
    // Exit goes through close(), so closeEvent's unsaved-changes question still applies.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("mnuEdiit"));
    entry(edit, "mnuEClear", QStringLiteral("&Clear all"), &HarmonicLimitEditorWindow::mnuEClear_Click);

    QAction *help = menuBar()->addAction(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    connect(help, &QAction::triggered, this, [] { ShowHelpTopic(kHelpTopic); });
}

// ---------------------------------------------------------------------------------------------
// Grid
// ---------------------------------------------------------------------------------------------

void HarmonicLimitEditorWindow::SetupLimitGrid()
{
    grdLimits->SetMaxCols(2);
    grdLimits->SetMaxRows(kRows);
    // w = 3975 / 450 ≈ 8.83, so the flag column gets 2w ≈ 17.67 and the limit column w: a
    // two-to-one split.
    const double w = double(kGridWidthTwips) / (150.0 * 2 + 150);
    grdLimits->SetColWidth(1, 2 * w);
    grdLimits->SetColWidth(2, w);
    grdLimits->SetText(1, 0, QStringLiteral("Flag"));
    grdLimits->SetText(2, 0, QStringLiteral("Limit"));
    // The same first-character-or-point rule as elsewhere, so the grid shows numbers with the
    // locale's decimal character.
    grdLimits->SetDecimalChar(QLocale().decimalPoint().isEmpty() ? QChar(u'.') : QLocale().decimalPoint().at(0));
    // Flags are held to the qint16 range, which the cast in grdLimits_Change relies on.
    grdLimits->SetColFormat(1, CellFormat::Integer(-32768, 32767));
    // A default-built CellFormat supplies the bounds, so limits keep its minimum and maximum and
    // only gain three decimals.
    const CellFormat any;
    grdLimits->SetColFormat(2, CellFormat::Number(3, any.minimum, any.maximum));
}

void HarmonicLimitEditorWindow::FillLimitGrid(const HarmonicFlagTable &flags, const HarmonicLimitTable &limits)
{
    // Only entries 1 to kRows are shown; entry 0 of either table is never put into the grid.
    for (int n = 1; n <= kRows; ++n) {
        grdLimits->SetValue(1, n, flags[n]);
        grdLimits->SetValue(2, n, limits[n]);
    }
}

void HarmonicLimitEditorWindow::grdLimits_Change(int col, int row)
{
    // The header row and any row outside the table are ignored, so no table index outside 1..kRows
    // is written.
    if (row < 1 || row > kRows)
        return;
    grdLimits->SetActiveCell(col, row);
    // The grid gives the value with a point; an emptied cell counts as 0.
    const double value = QLocale::c().toDouble(grdLimits->Value(col, row));
    if (col == 1)
        HarmonicLimitFlags[row] = static_cast<qint16>(std::nearbyint(value));
    else
        HarmonicLimits[row] = static_cast<float>(value);
    mLimitsChanged = true;
}

// ---------------------------------------------------------------------------------------------
// Type options
// ---------------------------------------------------------------------------------------------

int HarmonicLimitEditorWindow::ShownType() const
{
    if (optParam[0]->isChecked())
        return 0;
    if (optParam[1]->isChecked())
        return 1;
    // Neither option is checked only after ShowType got a type other than 0 or 1, so that type is
    // saved back unchanged.
    return mFileType;
}

void HarmonicLimitEditorWindow::ShowType(int type)
{
    mFileType = type;
    if (type == 0 || type == 1) {
        optParam[type]->setChecked(true);
        return;
    }
    // No option stands for another type: neither is shown, and the file's type is kept.
    QButtonGroup *group = optParam[0]->group();
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while both are cleared and restored afterwards.
    group->setExclusive(false);
    optParam[0]->setChecked(false);
    optParam[1]->setChecked(false);
    group->setExclusive(true);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------------------------

void HarmonicLimitEditorWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The file is read when the window is opened, not each time it becomes active again, so
    // unsaved edits survive a visit to another window.
    if (event->spontaneous())
        return;
    // The window is centred on the primary screen's available area each time it is opened.
    if (QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Column formats and headers are set again before the file fills the grid.
    SetupLimitGrid();
    mLimitsChanged = false;
    // Before any limit file was read there is none to open, and nothing to warn about: the
    // editor starts on an empty table.
    if (CurrentLimitFile.isEmpty() || !OpenLimitFile(CurrentLimitFile)) {
        // Nothing was read: the tables are cleared to match the empty grid, so a save writes
        // only what the window shows.
        HarmonicLimitFlags = {};
        HarmonicLimits = {};
        // Only the data block from row 1 is cleared, so the Flag and Limit headers stay.
        grdLimits->ClearBlock(1, 1, 2, kRows);
        mLimitsChanged = false;
    }
}

void HarmonicLimitEditorWindow::closeEvent(QCloseEvent *event)
{
    if (mLimitsChanged) {
        const int answer = MsgBox(QStringLiteral("Changes made to the limit file\r\nhave not been saved yet.\r\n"
                                                 "Do you want to save them\r\nbefore closing this form ?"),
                                  vbYesNo | vbQuestion | vbDefaultButton2);
        // A save that failed keeps the window open, so the edits can still go elsewhere.
        if (answer == vbYes && !SaveLimitGrid(CurrentLimitFile)) {
            event->ignore();
            return;
        }
    }
    // Cleared so a later close event does not ask again.
    mLimitsChanged = false;
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

bool HarmonicLimitEditorWindow::OpenLimitFile(const QString &path)
{
    QString comment;
    int type = 0;
    if (!LoadLimitFile(path, comment, type, HarmonicLimitFlags, HarmonicLimits)) {
        MsgBox(QStringLiteral("Select limit file is invalid."), vbExclamation);
        return false;
    }
    mShowingFile = true;
    // QPlainTextEdit separates lines with "\n", so the file's CR LF pairs are turned into that
    // before showing.
    txtComment->setPlainText(comment.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    mShowingFile = false;
    FillLimitGrid(HarmonicLimitFlags, HarmonicLimits);
    ShowType(type);
    // Set last, after the grid and type options are filled, so the newly opened file counts as
    // saved.
    mLimitsChanged = false;
    return true;
}

bool HarmonicLimitEditorWindow::SaveLimitGrid(const QString &path)
{
    // Grid edits are already written to HarmonicLimitFlags and HarmonicLimits, so the tables are
    // saved together with the comment and the type shown.
    if (!SaveLimitFile(path, txtComment->toPlainText(), ShownType(), HarmonicLimitFlags, HarmonicLimits))
        return false;
    mLimitsChanged = false;
    return true;
}

void HarmonicLimitEditorWindow::mnuFOpen_Click()
{
    CommonDialog dlg;
    dlg.Filter = kFilter;
    dlg.FilterIndex = 1;
    dlg.DialogTitle = QStringLiteral("Open Harmonic Limit File...");
    if (!dlg.ShowOpen(this))
        return;
    OpenLimitFile(WithLimitExtension(dlg.FileName));
}

void HarmonicLimitEditorWindow::mnuFSave_Click()
{
    // Save writes to the current file without asking for a name.
    SaveLimitGrid(CurrentLimitFile);
}

void HarmonicLimitEditorWindow::mnuFSAs_Click()
{
    CommonDialog dlg;
    dlg.Filter = kFilter;
    dlg.FilterIndex = 1;
    dlg.DialogTitle = QStringLiteral("Save Harmonic Limit File...");
    if (!dlg.ShowSave(this))
        return;
    const QString path = WithLimitExtension(dlg.FileName);
    // An existing file is replaced only after a Yes; the question defaults to No.
    if (QFileInfo::exists(path)
        && MsgBox(QStringLiteral("File specified already exists.\r\nDo you want to overwrite this file?"),
                  vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return;
    // The file saved is the one the editor now works on: Save, closing and the printout name it.
    if (SaveLimitGrid(path))
        CurrentLimitFile = path;
}

// ---------------------------------------------------------------------------------------------
// Clear all and printing
// ---------------------------------------------------------------------------------------------

void HarmonicLimitEditorWindow::mnuEClear_Click()
{
    // The question defaults to No, so Enter alone keeps the values.
    if (MsgBox(QStringLiteral("Are your sure you want to clear all limit values?"),
               vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
        return;
    HarmonicLimitFlags = {};
    HarmonicLimits = {};
    // The grid is set up again before the zeroed tables are filled into every row.
    SetupLimitGrid();
    FillLimitGrid(HarmonicLimitFlags, HarmonicLimits);
}

void HarmonicLimitEditorWindow::PrintLimits()
{
    GridPrintSettings s;
    s.jobName = gProgramTitle + QStringLiteral(" Harmonic Limits Definition");
    s.abortMessage = QStringLiteral("Printing Limits - Click Cancel to quit");
    s.header = QStringLiteral("/cHarmonic Limit File Editor/rPage #/p/n") + PrintCodeLiteral(gManufacturer);
    s.footer = QStringLiteral("Limits applied = ") + PrintCodeLiteral(CurrentLimitFile)
               + QStringLiteral("/rPage #/p/nPrinted on: ")
               + QLocale().toString(CurrentDateTime().date(), QLocale::ShortFormat);
    s.marginTop = 1440;
    s.marginBottom = 1440;
    s.marginLeft = 720;
    s.marginRight = 720;
    // Only the used data cells are printed, not the grid's whole range.
    s.range = GridPrintSettings::Range::UsedData;
    QString error;
    // Only a failed print shows a message; any other result stays silent.
    if (PrintGrid(*grdLimits, s, &error) == GridPrintResult::Failed)
        MsgBox(error, vbInformation);
}
