// "Model Configuration" dialog: model buttons of the three families and the phase choice.
#include "link/ModelConfigurationDialog.h"

#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "link/ModelDefaults.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "platform/StringTable.h"

namespace {

constexpr int kHelpTopicModels = 130;
constexpr int kFirstModelStringId = 1383;   // string-table id of model 0's name
// A phase-C angle of exactly this value relabels the multi-phase option "-2 Phase" in FormLoad;
// any other nonzero angle keeps the "-3 Phase" caption.
constexpr int kSplitPhaseAngle = 180;

// The radio button is owned by parent through Qt's parent-child tree, and its object name lets it
// be found by name like the designed controls.
QRadioButton *MakeOption(QWidget *parent, const QString &name, const QString &caption)
{
    auto *opt = new QRadioButton(caption, parent);
    opt->setObjectName(name);
    return opt;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

ModelConfigurationDialog::ModelConfigurationDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmModels"));
    setWindowTitle(QStringLiteral("Model Configuration"));
    // A fixed dialog: no minimise and maximise buttons.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // Child widgets inherit this font unless they set their own; the family headings copy it and
    // only add bold.
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    setFont(f);
    // BuildControls must come first: FormLoad checks entries of optModel and optController, which
    // hold null pointers until the controls are built.
    BuildControls();
    FormLoad();
}

void ModelConfigurationDialog::BuildControls()
{
    fraModel = new QGroupBox(QStringLiteral("Supported Model Numbers:"), this);
    fraModel->setObjectName(QStringLiteral("fraModel"));
    auto *grid = new QGridLayout(fraModel);

    // Family headings: bold buttons that only label their column.
    const struct { const char *name; const char *caption; int first; int last; } families[] = {
        {"cmdZqSeries", "Zq Series", 0, 6},
        {"cmdZrSereis", "Zr Series", 7, 13},
        {"cmdJRTSeries", "JRT Series II", 14, 16},
    };
    // One grid column per family: family k's heading sits in row 0 of column k and its models in
    // the rows below it.
    int column = 0;
    for (const auto &fam : families) {
        auto *heading = new QPushButton(QString::fromLatin1(fam.caption), fraModel);
        heading->setObjectName(QString::fromLatin1(fam.name));
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setAutoDefault(false);
        grid->addWidget(heading, 0, column);
        // A model's row is 1 plus its offset in its family: model 9 is 2 past the Zr Series' first
        // index 7, so it goes to row 3 of column 1. The three ranges 0..6, 7..13 and 14..16 give
        // indexes 0 to 16 exactly one button each.
        for (int i = fam.first; i <= fam.last; ++i) {
            // The designed caption is the table's name; the string table has the last word.
            optModel[i] = MakeOption(fraModel, QStringLiteral("optModel_%1").arg(i),
                                     QString::fromLatin1(kModelTable[i].Name));
            // The tag is the same string id GetModelName looks up for this index (1383 + i, so
            // model 9 gets 1392), which keeps the caption here and the model name elsewhere from
            // the same entry.
            optModel[i]->setProperty(kResTagProperty,
                                     QString::number(kFirstModelStringId + i));
            grid->addWidget(optModel[i], 1 + i - fam.first, column);
        }
        ++column;
    }

    // The model options all have fraModel as parent and the two phase options fraController, so
    // Qt's auto-exclusive radio buttons form two separate groups: checking a phase option never
    // unchecks a model.
    fraController = new QGroupBox(QStringLiteral("Controller:"), this);
    fraController->setObjectName(QStringLiteral("fraController"));
    auto *phaseBox = new QHBoxLayout(fraController);
    optController[0] = MakeOption(fraController, QStringLiteral("optController_0"),
                                  QStringLiteral("-1 Phase"));
    optController[1] = MakeOption(fraController, QStringLiteral("optController_1"),
                                  QStringLiteral("-3 Phase"));
    // Only a starting state; FormLoad always checks one of the two options from
    // gSourceLimits.PhaseCAngle.
    optController[1]->setChecked(true);
    phaseBox->addWidget(optController[0]);
    phaseBox->addWidget(optController[1]);

    cmdOK = new QPushButton(QStringLiteral("Cl&ose"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    // No button becomes an automatic default, so pressing Enter in the dialog presses none of
    // Close, Cancel or Help.
    for (QPushButton *b : {cmdOK, cmdCancel, cmdHelp})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);

    auto *top = new QVBoxLayout(this);
    top->addWidget(fraModel);
    top->addWidget(fraController);
    top->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &ModelConfigurationDialog::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &ModelConfigurationDialog::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &ModelConfigurationDialog::cmdHelp_Click);
}

// ---------------------------------------------------------------------------------------------
// Event handlers
// ---------------------------------------------------------------------------------------------

void ModelConfigurationDialog::FormLoad()
{
    LoadResCaptions(this);
    // The bounds test guards the array index; with gModelIndex out of range no model option starts
    // checked.
    if (gModelIndex >= 0 && gModelIndex < MODEL_COUNT)
        optModel[gModelIndex]->setChecked(true);

    // A zero angle means single-phase; any nonzero angle checks the multi-phase option.
    if (gSourceLimits.PhaseCAngle != 0) {
        optController[1]->setChecked(true);
        if (gSourceLimits.PhaseCAngle == kSplitPhaseAngle)
            optController[1]->setText(QStringLiteral("-2 Phase"));
    } else {
        optController[0]->setChecked(true);
    }
}

void ModelConfigurationDialog::cmdOK_Click()
{
    // The model may change only in simulation mode; otherwise the dialog closes as refused, with
    // gModelIndex and the phase angle left untouched.
    if (gInterfaceType != IF_SIMULATION) {
        MsgBox(QStringLiteral("You are not allowed to change models\r\n"
                              "as actual unit is connected.\r\n"
                              "Switch to simulation mode using\r\n"
                              "Source, Interface menu to simulate\r\n"
                              "other model numbers."),
               vbCritical, gProgramTitle);
        gDialogResult = 0;
        done(QDialog::Rejected);
        return;
    }

    // The first checked option wins; if none is checked, gModelIndex keeps its previous value.
    for (int i = 0; i < MODEL_COUNT; ++i) {
        if (optModel[i]->isChecked()) {
            gModelIndex = i;
            break;
        }
    }

    // Only the second and third families (or any source whose CurrentLimit is above 20) take the
    // phase choice: "-1 Phase" gives angle 0, "-3 Phase" 120. A first-family model always gets 120
    // whatever is checked.
    if (IsSecondFamily(gModelIndex) || IsThirdFamily(gModelIndex))
        gSourceLimits.PhaseCAngle = optController[0]->isChecked() ? 0 : 120;
    else
        gSourceLimits.PhaseCAngle = 120;

    gDialogResult = 1;
    done(QDialog::Accepted);
}

void ModelConfigurationDialog::cmdCancel_Click()
{
    reject();
}

// Esc, the close box and Cancel all pass through here, so each reports gDialogResult 0 before the
// base class closes the dialog.
void ModelConfigurationDialog::reject()
{
    gDialogResult = 0;
    QDialog::reject();
}

void ModelConfigurationDialog::cmdHelp_Click()
{
    ShowHelpTopic(kHelpTopicModels);
}
