// "Waveform Editor": the point grid, its row commands, and storing the rows back on Close.
#include "waveform/WaveformEditorDialog.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "link/Globals.h"
#include "measure/HarmonicData.h"
#include "platform/CommandButton.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "waveform/ArbWaveform.h"

namespace {

constexpr int kHelpTopic = 220;
// One grid row per waveform point: grid row r (1 to kRows) shows gWaveBuffer[r - 1], so the grid
// and the buffer have the same length.
constexpr int kRows = kArbLastPoint + 1;
// Shown in the opening window's status bar while the editor is open, and shown again after Clear
// replaces it with its progress text.
const QString kEditorActive = QStringLiteral("Waveform Editor Active");

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

WaveformEditorDialog::WaveformEditorDialog(QWidget *parent, std::function<void(const QString &)> status)
    : QDialog(parent), mStatus(std::move(status))
{
    setObjectName(QStringLiteral("frmEdit"));
    setWindowTitle(QStringLiteral("Waveform Editor"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    BuildControls();
    // Form_Load runs after BuildControls because it formats and fills grdEdit, which BuildControls
    // creates.
    Form_Load();
}

void WaveformEditorDialog::BuildControls()
{
    auto *fraEdit = new QGroupBox(QStringLiteral("Data grid:"), this);
    fraEdit->setObjectName(QStringLiteral("fraEdit"));
    grdEdit = new SpreadGrid(fraEdit);
    grdEdit->setObjectName(QStringLiteral("grdEdit"));
    auto *gridLayout = new QVBoxLayout(fraEdit);
    gridLayout->addWidget(grdEdit);

    // Creates the button, stores it in the member passed by reference, and connects its click to
    // handler. It returns the button so each call can go straight into addWidget.
    auto button = [this](QPushButton *&b, const char *name, const QString &caption, auto handler) {
        b = CommandButton(caption, QLatin1String(name), this);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(button(cmdOK, "cmdOK", QStringLiteral("Cl&ose"), &WaveformEditorDialog::cmdOK_Click));
    buttons->addWidget(button(cmdCancel, "cmdCancel", QStringLiteral("&Cancel"), &WaveformEditorDialog::cmdCancel_Click));
    buttons->addWidget(button(cmdHelp, "cmdHelp", QStringLiteral("&Help"), [] { ShowHelpTopic(kHelpTopic); }));
    buttons->addSpacing(12);
    buttons->addWidget(button(cmdInsert, "cmdInsert", QStringLiteral("&Insert"), &WaveformEditorDialog::cmdInsert_Click));
    buttons->addWidget(button(cmdDelete, "cmdDelete", QStringLiteral("&Delete"), &WaveformEditorDialog::cmdDelete_Click));
    buttons->addWidget(button(cmdClear, "cmdClear", QStringLiteral("Cl&ear"), &WaveformEditorDialog::cmdClear_Click));
    buttons->addStretch();

    auto *top = new QHBoxLayout(this);
    top->addWidget(fraEdit, 1);
    top->addLayout(buttons);
    resize(300, 360);

    // A click on a data row makes the point column of that row active. Row 0 is not a data row, so
    // a click there is ignored.
    connect(grdEdit, &SpreadGrid::Click, this, [this](int, int row) {
        if (row >= 1)
            grdEdit->SetActiveCell(1, row);
    });
    // Only an edit that changed the text marks the points as changed. Opening a cell and leaving
    // it unchanged therefore does not make Close store the waveform.
    connect(grdEdit, &SpreadGrid::EditEnded, this, [this](int, int, bool changed) {
        if (changed)
            PointsChanged = true;
    });
}

void WaveformEditorDialog::Form_Load()
{
    grdEdit->SetMaxCols(1);
    grdEdit->SetMaxRows(kRows);
    // The buffer holds values relative to PeakVolts, and the grid shows each value times
    // PeakVolts. For example, a point of 0.5 with PeakVolts 170 shows as 85.
    PeakVolts = ArbPeakVolts();
    PointsChanged = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The column accepts only whole numbers between the minimum and maximum volts derived from the
    // same PeakVolts that scales the rows.
    grdEdit->SetColFormat(1, CellFormat::Integer(EditorMinimumVolts(PeakVolts), EditorMaximumVolts(PeakVolts))
                                 .Aligned(Qt::AlignCenter));
    for (int r = 1; r <= kRows; ++r)
        grdEdit->SetText(1, r, GeneralLocaleNumber(gWaveBuffer[size_t(r - 1)] * PeakVolts));
    QApplication::restoreOverrideCursor();
    SetStatus(kEditorActive);
    grdEdit->SetActiveCell(1, 1);
}

// ---------------------------------------------------------------------------------------------
// Row commands
// ---------------------------------------------------------------------------------------------

int WaveformEditorDialog::CurrentRow() const
{
    // With no active cell, ActiveRow may be below 1; Insert and Delete then act on the first
    // point.
    return std::max(1, grdEdit->ActiveRow());
}

void WaveformEditorDialog::cmdInsert_Click()
{
    const int row = CurrentRow();
    // The inserted row pushes the rows below it down and starts at 0 volts.
    grdEdit->InsertRow(row);
    grdEdit->SetText(1, row, QStringLiteral("0"));
    PointsChanged = true;
}

void WaveformEditorDialog::cmdDelete_Click()
{
    const int row = CurrentRow();
    grdEdit->DeleteRow(row);
    // After the rows below move up, the last row is written as 0, so the end of the waveform reads
    // zero volts.
    grdEdit->SetText(1, kRows, QStringLiteral("0"));
    grdEdit->SetActiveCell(1, row);
    PointsChanged = true;
}

void WaveformEditorDialog::cmdClear_Click()
{
    // The button stays disabled while the question is open and while every row is being zeroed.
    cmdClear->setEnabled(false);
    if (MsgBox(QStringLiteral("This operation will set all waveform\r\ndata points to zero!\r\n"
                              "Are you sure you want to continue ?"),
               vbYesNo | vbQuestion | vbDefaultButton2)
        == vbYes) {
        SetStatus(QStringLiteral("Clearing all data points..."));
        QApplication::setOverrideCursor(Qt::WaitCursor);
        for (int r = 1; r <= kRows; ++r)
            grdEdit->SetText(1, r, QStringLiteral("0"));
        QApplication::restoreOverrideCursor();
        SetStatus(kEditorActive);
        PointsChanged = true;
    }
    cmdClear->setEnabled(true);
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void WaveformEditorDialog::cmdOK_Click()
{
    // EndEdit commits an open cell edit first, so its EditEnded can set PointsChanged before the
    // check below.
    grdEdit->EndEdit();
    // When nothing changed, Close behaves like Cancel: gDialogResult is 0 and the buffer is
    // untouched.
    if (!PointsChanged) {
        gDialogResult = 0;
        done(Rejected);
        return;
    }
    QStringList texts;
    texts.reserve(kRows);
    for (int r = 1; r <= kRows; ++r)
        texts << grdEdit->Text(1, r);
    // Every row is converted before any point is stored, so a row in error leaves the
    // waveform whole and a Cancel after it still keeps the waveform as it was.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A nonzero result is the position of the row in error, which is reported to the user.
    const int badRow = StoreEditorPoints(texts, PeakVolts, gWaveBuffer);
    QApplication::restoreOverrideCursor();
    if (badRow != 0) {
        MsgBox(QStringLiteral("Found Data Entry Error at Position %1. Please Correct.").arg(badRow), vbInformation);
        // The dialog stays open so the user can correct the row and press Close again.
        return;
    }
    // A gDialogResult of 1 tells the opening window that gWaveBuffer now holds the edited points.
    gDialogResult = 1;
    done(Accepted);
}

void WaveformEditorDialog::cmdCancel_Click()
{
    gDialogResult = 0;
    done(Rejected);
}

// Escape and the title bar's close button come here, so they also set gDialogResult to 0, as
// Cancel does.
void WaveformEditorDialog::reject()
{
    cmdCancel_Click();
}

void WaveformEditorDialog::SetStatus(const QString &text)
{
    // Without a status callback, status texts are dropped.
    if (mStatus)
        mStatus(text);
}
