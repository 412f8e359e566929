// "Harmonic Data Display Setup": controls, load from gHarmGraphSettings and the store on close.
#include "measure/HarmonicDisplaySetupDialog.h"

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
#include <QVBoxLayout>
#include <cmath>

#include "link/Globals.h"
#include "platform/Help.h"
#include "station/MeasureGlobals.h"

namespace {

constexpr int kHelpTopic = 295;
// The upper bound for a typed graph maximum, given both to the scale controls and to LimitedScale
// when storing.
constexpr float kMaximumLimit = 1000;

QGroupBox *MakeFrame(QWidget *parent, const char *name, const QString &caption)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

HarmonicDisplaySetupDialog::HarmonicDisplaySetupDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSetup"));
    setWindowTitle(QStringLiteral("Harmonic Data Display Setup"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    BuildControls();
}

void HarmonicDisplaySetupDialog::BuildControls()
{
    // The controls take the record's values as they are when the dialog is built; later changes to
    // the record do not reach an open dialog.
    const HarmGraphSettingsRec &hg = gHarmGraphSettings;
    // Index g selects the absolute (0) or relative (1) graph and is the same index into YScale,
    // YMaximum and mScale.
    const char *scaleFrames[2][2] = {{"fraScale_0", "&Absolute Graph Scaling:"},
                                     {"fraScale_1", "&Relative Graph Scaling:"}};
    auto *scaling = new QVBoxLayout;
    for (int g = 0; g < 2; ++g) {
        QGroupBox *frame = MakeFrame(this, scaleFrames[g][0], QLatin1String(scaleFrames[g][1]));
        // Any non-zero YScale arrives only as true; StoreSettings writes it back as 0 or 2, so
        // another stored value comes back as 2 after closing.
        mScale[g] = MakeScaleControls(frame, g, hg.YScale[g] != 0, QString::number(hg.YMaximum[g]),
                                      kMaximumLimit);
        scaling->addWidget(frame);
    }

    QGroupBox *colours = MakeFrame(this, "fraColor", QStringLiteral("&Bar Colors:"));
    auto *colourForm = new QFormLayout(colours);
    // The label order matches hg.Color indices 0 to 3, which are read back from cmbColor in the
    // same order.
    const char *colourLabels[4] = {"Absolute - Odd:", "Absolute - Even:", "Relative - Odd:",
                                   "Relative - Even:"};
    for (int i = 0; i < 4; ++i) {
        cmbColor[i] = MakeColorList(colours, QStringLiteral("cmbColor_%1").arg(i), hg.Color[i]);
        colourForm->addRow(QLatin1String(colourLabels[i]), cmbColor[i]);
    }

    cmbGrid = MakeGridList(this, hg.Grid);
    auto *gridLabel = new QLabel(QStringLiteral("&Grid:"), this);
    gridLabel->setBuddy(cmbGrid);

    QGroupBox *printing = MakeFrame(this, "fraPrint", QStringLiteral("Graph &Printing:"));
    mPrint = MakePrintModeControls(printing, new QGridLayout(printing), hg.PrintMode);
    mPrint.border->setVisible(false);   // carried, not offered

    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    // With auto-default off, Enter in the maximum fields does not press Help.
    cmdHelp->setAutoDefault(false);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });

    auto *gridRow = new QHBoxLayout;
    gridRow->addWidget(gridLabel);
    gridRow->addWidget(cmbGrid, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(colours);
    right->addLayout(gridRow);
    right->addWidget(printing);
    auto *columns = new QHBoxLayout;
    columns->addLayout(scaling);
    columns->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdHelp);
    auto *top = new QVBoxLayout(this);
    top->addLayout(columns);
    top->addLayout(buttons);
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void HarmonicDisplaySetupDialog::done(int result)
{
    // The record is stored before QDialog::done ends the dialog, so whoever waits on it already
    // sees the new settings.
    StoreSettings();
    QDialog::done(result);
}

void HarmonicDisplaySetupDialog::StoreSettings()
{
    HarmGraphSettingsRec &hg = gHarmGraphSettings;
    // Set for every way of closing, whatever result is passed in.
    gDialogResult = 1;
    for (int i = 0; i < 4; ++i)
        hg.Color[i] = cmbColor[i]->currentIndex();
    for (int g = 0; g < 2; ++g) {
        // A checked autoScale is stored as 0 and anything else as 2.
        hg.YScale[g] = mScale[g].autoScale->isChecked() ? 0 : 2;
        // A maximum typed without Enter is held to the limits Enter would have applied, so its
        // whole part always fits the record.
        hg.YMaximum[g] = int(std::floor(LimitedScale(mScale[g].maximum->text(), kMaximumLimit)));
    }
    hg.Grid = cmbGrid->currentIndex();
    hg.PrintMode = PrintModeBits(mPrint);
}
