// "Waveform Trace Setup": controls, load from gWaveGraphSettings, the buffer sliders and OK.
#include "measure/WaveformTraceSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "link/SampleArrays.h"
#include "platform/Help.h"
#include "station/MeasureGlobals.h"

namespace {

// The topic number passed to ShowHelpTopic by the Help button.
constexpr int kHelpTopic = 285;
// Buffer length in blocks when arrays are not sent as text; BufferBlocks chooses between this and
// the next constant.
constexpr int kTraceBlocks = 16;
constexpr int kHexTraceBlocks = 8;
// Indexed like Color, YScale and YMaximum: entry 2 is power, which allows a larger maximum than
// voltage and current.
constexpr std::array<float, 3> kScaleLimit{1000, 1000, 30000};   // voltage, current, power

QGroupBox *MakeFrame(QWidget *parent, const QString &name, const QString &caption)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    return frame;
}

// The sliders move in blocks, but the labels show samples: for example, 4 blocks shows 4 ×
// kSamplesPerBlock.
QString SamplesText(int blocks)
{
    return QString::number(blocks * kSamplesPerBlock);
}

} // namespace

int WaveformTraceSetupDialog::BufferBlocks()
{
    // Read on every call, so the slider ranges and the clamping follow gArrayAscii as it stands
    // when each of them runs.
    return gArrayAscii ? kHexTraceBlocks : kTraceBlocks;
}

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

WaveformTraceSetupDialog::WaveformTraceSetupDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWaveStp"));
    setWindowTitle(QStringLiteral("Waveform Trace Setup"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // A stored part of the buffer larger than the buffer is lowered in the record at once,
    // whatever the dialog ends with.
    WaveGraphSettingsRec &wg = gWaveGraphSettings;
    // The size and offset are each clamped on their own: the size to at most blocks, and the
    // offset to at most blocks - 1. With 8 blocks, a stored size of 16 becomes 8 and an offset of
    // 10 becomes 7. This changes the record even if the dialog is later cancelled.
    const int blocks = BufferBlocks();
    wg.BufferSize = std::min(wg.BufferSize, blocks);
    wg.BufferOffset = std::min(wg.BufferOffset, blocks - 1);
    // The controls are built after the clamping, so the sliders start from the clamped values.
    BuildControls();
}

void WaveformTraceSetupDialog::BuildControls()
{
    const WaveGraphSettingsRec &wg = gWaveGraphSettings;

    QGroupBox *colours = MakeFrame(this, QStringLiteral("fraColor"), QStringLiteral("&Trace Color:"));
    auto *colourForm = new QFormLayout(colours);
    const char *colourLabels[3] = {"Voltage =", "Current =", "Power = "};
    for (int i = 0; i < 3; ++i) {
        // Unlike the graph settings dialog, a colour outside the palette is not cleared here.
        // Close stores whatever index the list then shows.
        cmbColor[i] = MakeColorList(colours, QStringLiteral("cmbColor_%1").arg(i), wg.Color[i]);
        colourForm->addRow(QLatin1String(colourLabels[i]), cmbColor[i]);
    }
    cmbGrid = MakeGridList(this, wg.Grid);
    auto *gridLabel = new QLabel(QStringLiteral("&Grid:"), this);
    gridLabel->setBuddy(cmbGrid);
    colourForm->addRow(gridLabel, cmbGrid);

    const char *scaleCaptions[3] = {"Voltage scale:", "Current scale:", "Power scale:"};
    auto *scales = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        QGroupBox *frame = MakeFrame(this, QStringLiteral("fraScale_%1").arg(i), QLatin1String(scaleCaptions[i]));
        mScale[i] = MakeScaleControls(frame, i, wg.YScale[i] != 0, FormatNumber(wg.YMaximum[i], QStringLiteral("##0.00")),
                                      kScaleLimit[i]);
        scales->addWidget(frame);
    }

    QGroupBox *printing = MakeFrame(this, QStringLiteral("fraPrint"), QStringLiteral("Graph &Printing:"));
    auto *printGrid = new QGridLayout(printing);
    // mPrint carries the print-mode controls that PrintModeBits reads back on Close. Bit 4 is
    // handled separately by the check box below.
    mPrint = MakePrintModeControls(printing, printGrid, wg.PrintMode);
    chkWhiteBack = new QCheckBox(QStringLiteral("White Background"), printing);
    chkWhiteBack->setObjectName(QStringLiteral("chkWhiteBack"));
    // Bit 4 of PrintMode is the white background; PrintTrace passes it as the second graph print
    // option.
    chkWhiteBack->setChecked(wg.PrintMode & 4);
    printGrid->addWidget(chkWhiteBack, 3, 0);

    cmdOk = new QPushButton(QStringLiteral("Cl&ose"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    // None of the buttons is auto-default, so pressing Enter in a maximum box presses no button.
    for (QPushButton *b : {cmdOk, cmdCancel, cmdHelp})
        b->setAutoDefault(false);
    connect(cmdOk, &QPushButton::clicked, this, &WaveformTraceSetupDialog::cmdOk_Click);
    // Cancel goes through the reject override, which sets gDialogResult to 0.
    connect(cmdCancel, &QPushButton::clicked, this, &WaveformTraceSetupDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });

    auto *upper = new QHBoxLayout;
    upper->addWidget(colours);
    upper->addWidget(printing);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    auto *top = new QVBoxLayout(this);
    top->addLayout(upper);
    top->addLayout(scales);
    top->addWidget(BuildBufferFrame());
    top->addLayout(buttons);
}

QWidget *WaveformTraceSetupDialog::BuildBufferFrame()
{
    const int blocks = BufferBlocks();
    QGroupBox *frame = MakeFrame(this, QStringLiteral("fraBuffer"), QStringLiteral("Trace buffer control:"));
    auto *grid = new QGridLayout(frame);
    // Each row has a caption, a slider, a value label and a "Samples" caption. The label's name is
    // built from the slider's name with its first three letters replaced by "lbl", so
    // "hscBufferSize" gives "lblBufferSize".
    auto makeRow = [&](int row, const QString &caption, const QString &name, int low, int high,
                       QScrollBar *&slider, QLabel *&value) {
        slider = new QScrollBar(Qt::Horizontal, frame);
        slider->setObjectName(name);
        slider->setRange(low, high);
        slider->setSingleStep(1);
        // The page step is 1, so a click on the track moves one block, the same as an arrow.
        slider->setPageStep(1);
        slider->setInvertedControls(false);   // the right arrow key moves right, as on a scroll bar of old
        value = new QLabel(frame);
        value->setObjectName(QStringLiteral("lbl") + name.mid(3));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The label is wide enough for five digits, so the row does not shift as the text changes.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
        grid->addWidget(new QLabel(caption, frame), row, 0);
        grid->addWidget(slider, row, 1);
        grid->addWidget(value, row, 2);
        grid->addWidget(new QLabel(QStringLiteral("Samples"), frame), row, 3);
    };
    // The size ranges from 1 to blocks and the offset from 0 to blocks - 1, matching the
    // constructor's clamping.
    makeRow(0, QStringLiteral("Size:"), QStringLiteral("hscBufferSize"), 1, blocks, hscBufferSize, lblBufferSize);
    makeRow(1, QStringLiteral("Offset:"), QStringLiteral("hscBufferOffset"), 0, blocks - 1, hscBufferOffset,
            lblBufferOffset);
    grid->setColumnStretch(1, 1);

    // The record already fits the buffer: both take their values as they are.
    mBufferSize = gWaveGraphSettings.BufferSize;
    mBufferOffset = gWaveGraphSettings.BufferOffset;
    hscBufferSize->setValue(mBufferSize);
    hscBufferOffset->setValue(mBufferOffset);
    lblBufferSize->setText(SamplesText(mBufferSize));
    lblBufferOffset->setText(SamplesText(mBufferOffset));
    connect(hscBufferSize, &QScrollBar::valueChanged, this, &WaveformTraceSetupDialog::SetBufferSize);
    connect(hscBufferOffset, &QScrollBar::valueChanged, this, &WaveformTraceSetupDialog::SetBufferOffset);
    return frame;
}

// ---------------------------------------------------------------------------------------------
// Trace buffer part
// ---------------------------------------------------------------------------------------------

void WaveformTraceSetupDialog::SetBufferSize(int blocks)
{
    // When size and offset together would pass the end, the offset is lowered first. For example,
    // with 16 blocks and an offset of 10, a size of 8 moves the offset to 8. The nested call
    // checks against the old mBufferSize, because it is assigned only at the end.
    if (blocks + mBufferOffset > BufferBlocks())
        SetBufferOffset(BufferBlocks() - blocks);
    // Blocking stops the slider's valueChanged from calling this method again while it sets its
    // own value.
    const QSignalBlocker quiet(hscBufferSize);
    hscBufferSize->setValue(blocks);
    lblBufferSize->setText(SamplesText(blocks));
    mBufferSize = blocks;
}

void WaveformTraceSetupDialog::SetBufferOffset(int blocks)
{
    // For example, with 16 blocks and a size of 8, an offset of 12 first lowers the size to 4.
    if (blocks + mBufferSize > BufferBlocks())
        SetBufferSize(BufferBlocks() - blocks);
    const QSignalBlocker quiet(hscBufferOffset);
    hscBufferOffset->setValue(blocks);
    lblBufferOffset->setText(SamplesText(blocks));
    mBufferOffset = blocks;
}

// ---------------------------------------------------------------------------------------------
// Close and Cancel
// ---------------------------------------------------------------------------------------------

void WaveformTraceSetupDialog::cmdOk_Click()
{
    WaveGraphSettingsRec &wg = gWaveGraphSettings;
    // Set before accept, so code that runs when the dialog closes already sees 1.
    gDialogResult = 1;
    for (int i = 0; i < 3; ++i) {
        // The list's index is stored as it is, including -1 if no colour is selected.
        wg.Color[i] = cmbColor[i]->currentIndex();
        wg.YScale[i] = mScale[i].autoScale->isChecked() ? 0 : 2;
        wg.YMaximum[i] = LimitedScale(mScale[i].maximum->text(), kScaleLimit[i]);
    }
    wg.Grid = cmbGrid->currentIndex();
    // The print-mode controls give the other bits, and the White Background box adds bit 4.
    wg.PrintMode = PrintModeBits(mPrint) + (chkWhiteBack->isChecked() ? 4 : 0);
    // The working size and offset reach the record only here. Cancel leaves the record with just
    // the constructor's clamping.
    wg.BufferSize = mBufferSize;
    wg.BufferOffset = mBufferOffset;
    accept();
}

void WaveformTraceSetupDialog::reject()
{
    // Cancel, Esc and the close box all come here, set 0 and store nothing.
    gDialogResult = 0;
    QDialog::reject();
}
