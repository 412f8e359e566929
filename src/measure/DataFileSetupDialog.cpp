// "Data File Setup": controls, load from gLogSettings, the interval checks, Browse and Close.
#include "measure/DataFileSetupDialog.h"

#include <QCheckBox>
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
#include "link/Helpers.h"
#include "link/ModelDefaults.h"
#include "measure/MeasLog.h"
#include "platform/ClampedInt.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "station/MeasureGlobals.h"

namespace {

// The topic the Help button passes to ShowHelpTopic.
constexpr int kHelpTopic = 290;
// Longest pause between passes of the meter's cycle, and between rounds of the harmonic log.
constexpr int kMaxInterval[2] = {3600, 60};

// The typed interval rounded to whole seconds; a number beyond the integer range ("1e20") is
// held at its end before it converts, so the range check below corrects it like any other.
int TypedSeconds(const QString &text)
{
    // The text goes through ParseSingle, so a box that holds no number counts as 0, and std::round
    // takes halves away from zero: "2.5" gives 3 and "0.4" gives 0, which txtIntvl_Change then
    // raises to 1 for the standard log.
    return ClampedInt(std::round(double(ParseSingle(text))));
}

// Each frame and option gets an object name with the record index or button index appended
// ("fraMode_1" for the harmonic record), so the two copies built by BuildRecordFrame stay apart.
QGroupBox *MakeFrame(QWidget *parent, const QString &name, const QString &caption)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    return frame;
}

QRadioButton *MakeOption(QWidget *parent, const QString &name, const QString &caption)
{
    auto *option = new QRadioButton(caption, parent);
    option->setObjectName(name);
    return option;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

DataFileSetupDialog::DataFileSetupDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogger"));
    setWindowTitle(QStringLiteral("Data File Setup"));
    // Only a title and a close box; closing the window goes through QDialog's reject, which is
    // overridden below to set gDialogResult to 0.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dlgLogger.DialogTitle = QStringLiteral("Select Data Logging File");
    dlgLogger.Filter = QStringLiteral("Tab Delimited Data (*.txt)|*.TXT|CSV Data (*.csv)|*.CSV|All Files (*.*)|*.*");

    auto *top = new QVBoxLayout(this);
    // Record 0 is stacked above record 1; both frames must exist before Load, which uses every
    // control of both, including the harmonic-only phase boxes.
    top->addWidget(BuildRecordFrame(LOG_MEASUREMENT));
    top->addWidget(BuildRecordFrame(LOG_HARMONIC));

    cmdOK = new QPushButton(QStringLiteral("Cl&ose"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {cmdOK, cmdCancel, cmdHelp}) {
        // With no button auto-default, Enter typed in a text box presses neither Close nor Cancel.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &DataFileSetupDialog::cmdOK_Click);
    // This reaches the overridden reject, so Cancel, Esc and the close box all set gDialogResult
    // to 0.
    connect(cmdCancel, &QPushButton::clicked, this, &DataFileSetupDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });

    Load();
}

QGroupBox *DataFileSetupDialog::BuildRecordFrame(int r)
{
    // r must be LOG_MEASUREMENT or LOG_HARMONIC: the arrays hold two records, and the paired
    // buttons use slots 2r and 2r+1 (record 0 uses 0 and 1, record 1 uses 2 and 3).
    fraLog[r] = MakeFrame(this, QStringLiteral("fraLog_%1").arg(r),
                          r == LOG_MEASUREMENT ? QStringLiteral("Standard Measurement Log File Settings")
                                               : QStringLiteral("Harmonic Data Log File Settings"));
    auto *grid = new QGridLayout(fraLog[r]);

    txtLog[r] = new QLineEdit(fraLog[r]);
    txtLog[r]->setObjectName(QStringLiteral("txtLog_%1").arg(r));
    // Room for about 40 characters of file path.
    txtLog[r]->setMinimumWidth(txtLog[r]->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    // The two Browse buttons get different accelerator letters, B and w, so Alt+letter reaches
    // only one of them.
    cmdBrowse[r] = new QPushButton(r == 0 ? QStringLiteral("&Browse...") : QStringLiteral("Bro&wse..."), fraLog[r]);
    cmdBrowse[r]->setObjectName(QStringLiteral("cmdBrowse_%1").arg(r));
    cmdBrowse[r]->setAutoDefault(false);
    grid->addWidget(txtLog[r], 0, 0, 1, 3);
    grid->addWidget(cmdBrowse[r], 0, 3);

    QGroupBox *mode = MakeFrame(fraLog[r], QStringLiteral("fraMode_%1").arg(r), QStringLiteral("File Mo&de:"));
    auto *modeColumn = new QVBoxLayout(mode);
    // Slot 2r is Overwrite and 2r+1 is Append; Load and cmdOK_Click map Mode 0 to slot 2r and
    // anything else to 2r+1.
    optMode[2 * r] = MakeOption(mode, QStringLiteral("optMode_%1").arg(2 * r), QStringLiteral("Overwrite"));
    optMode[2 * r + 1] = MakeOption(mode, QStringLiteral("optMode_%1").arg(2 * r + 1), QStringLiteral("Append"));
    modeColumn->addWidget(optMode[2 * r]);
    modeColumn->addWidget(optMode[2 * r + 1]);

    QGroupBox *stamp = MakeFrame(fraLog[r], QStringLiteral("fraStamp_%1").arg(r), QStringLiteral("Time &Stamp:"));
    auto *stampColumn = new QVBoxLayout(stamp);
    optStamp[2 * r] = MakeOption(stamp, QStringLiteral("optStamp_%1").arg(2 * r), QStringLiteral("Serial number"));
    optStamp[2 * r + 1] = MakeOption(stamp, QStringLiteral("optStamp_%1").arg(2 * r + 1), QStringLiteral("ASCII String"));
    stampColumn->addWidget(optStamp[2 * r]);
    stampColumn->addWidget(optStamp[2 * r + 1]);

    QGroupBox *interval = MakeFrame(fraLog[r], QStringLiteral("fraIntvl_%1").arg(r), QStringLiteral("Inter&val:"));
    auto *intervalRow = new QHBoxLayout(interval);
    txtIntvl[r] = new QLineEdit(interval);
    txtIntvl[r]->setObjectName(QStringLiteral("txtIntvl_%1").arg(r));
    // Six digits wide, enough for the largest interval of 3600.
    txtIntvl[r]->setMaximumWidth(txtIntvl[r]->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    intervalRow->addWidget(txtIntvl[r]);
    intervalRow->addWidget(new QLabel(QStringLiteral("sec"), interval));

    grid->addWidget(mode, 1, 0);
    grid->addWidget(stamp, 1, 1);
    grid->addWidget(interval, 1, 2);

    txtComment[r] = new QLineEdit(fraLog[r]);
    txtComment[r]->setObjectName(QStringLiteral("txtComment_%1").arg(r));
    grid->addWidget(new QLabel(QStringLiteral("Comment:"), fraLog[r]), 2, 0);
    grid->addWidget(txtComment[r], 3, 0, 1, 4);

    // Only the harmonic frame gets phase boxes and chkHmPhs; the constructor always builds this
    // record, so Load and cmdOK_Click can use them without a null check.
    if (r == LOG_HARMONIC) {
        fraPhase = MakeFrame(fraLog[r], QStringLiteral("fraPhase"), QStringLiteral("&Phase:"));
        auto *phases = new QHBoxLayout(fraPhase);
        for (int i = 0; i < 3; ++i) {
            chkPhase[i] = new QCheckBox(QString(QChar(u'A' + i)), fraPhase);
            chkPhase[i]->setObjectName(QStringLiteral("chkPhase_%1").arg(i));
            phases->addWidget(chkPhase[i]);
        }
        chkHmPhs = new QCheckBox(QStringLiteral("Ph&ase"), fraLog[r]);
        chkHmPhs->setObjectName(QStringLiteral("chkHmPhs"));
        grid->addWidget(fraPhase, 1, 3);
        grid->addWidget(chkHmPhs, 2, 3);
        // The design values of the hidden boxes: phase A, with the phase-angle columns.
        chkPhase[0]->setChecked(true);
        chkHmPhs->setChecked(true);
    }

    // textChanged also fires for setText, from Load and from txtIntvl_Change itself; the second
    // call finds the value in range and changes nothing, which ends the chain.
    connect(txtIntvl[r], &QLineEdit::textChanged, this, [this, r] { txtIntvl_Change(r); });
    connect(cmdBrowse[r], &QPushButton::clicked, this, [this, r] { cmdBrowse_Click(r); });
    return fraLog[r];
}

void DataFileSetupDialog::Load()
{
    for (int r = 0; r < 2; ++r) {
        const LogSettingsRec &rec = gLogSettings[r];
        txtLog[r]->setText(rec.FileName);
        txtComment[r]->setText(rec.Comment);
        txtIntvl[r]->setText(QString::number(rec.Interval));
        // Any nonzero Mode, including a stored -1, selects Append.
        optMode[2 * r + (rec.Mode != 0 ? 1 : 0)]->setChecked(true);
        optStamp[2 * r + (rec.Stamp != 0 ? 1 : 0)]->setChecked(true);
    }
    // Without the advanced-features option the harmonic frame is hidden but not cleared; its phase
    // boxes keep the design values set in BuildRecordFrame, and Close stores those into the
    // harmonic record.
    if (gOptions[OPT_ADV] != 1) {
        fraLog[LOG_HARMONIC]->hide();
    } else {
        const LogSettingsRec &harm = gLogSettings[LOG_HARMONIC];
        for (int i = 0; i < 3; ++i)
            chkPhase[i]->setChecked(harm.Phase[i] != 0);
        // Outside multi-phase mode the harmonic log covers phase A only.
        if (gSteadyState.ThreePhase != 0) {
            fraPhase->setEnabled(true);
        } else {
            fraPhase->setEnabled(false);
            if (IsSplitPhase(gModelIndex))
                chkPhase[1]->setEnabled(false);
            chkPhase[1]->setChecked(false);
            chkPhase[2]->setChecked(false);
        }
        chkHmPhs->show();
        chkHmPhs->setChecked(harm.Enabled != 0);
    }
    // Run after the harmonic frame may have been hidden, so the dialog shrinks to the frames that
    // are shown before it is centred.
    adjustSize();
    CentreForm(this);
}

// ---------------------------------------------------------------------------------------------
// Handlers
// ---------------------------------------------------------------------------------------------

// The standard interval stays within 1 to 3600 s (an empty box is 1), the harmonic one within
// 0 to 60 s, while the engineer types.
void DataFileSetupDialog::txtIntvl_Change(int r)
{
    // Example: typing "75" in the harmonic box gives 75 > 60, so the box becomes "60"; emptying
    // the standard box gives 0 < 1, so it becomes "1"; "-3" in the harmonic box becomes "0".
    const int seconds = TypedSeconds(txtIntvl[r]->text());
    const int low = r == LOG_MEASUREMENT ? 1 : 0;
    QString held;
    if (seconds < low)
        held = QString::number(low);
    else if (seconds > kMaxInterval[r])
        held = QString::number(kMaxInterval[r]);
    // If the box already shows the limit, it is not written again.
    if (!held.isEmpty() && held != txtIntvl[r]->text())
        txtIntvl[r]->setText(held);
}

void DataFileSetupDialog::cmdBrowse_Click(int r)
{
    // A name without a folder opens where the log goes: the user's data folder.
    dlgLogger.FileName = MeasLogPath(txtLog[r]->text());
    dlgLogger.FilterIndex = 1;
    if (dlgLogger.ShowOpen(this))
        txtLog[r]->setText(dlgLogger.FileName);
}

void DataFileSetupDialog::cmdOK_Click()
{
    for (int r = 0; r < 2; ++r) {
        LogSettingsRec &rec = gLogSettings[r];
        // Only the two values 0 and 1 are stored back, so a loaded -1 comes back as 1.
        rec.Mode = optMode[2 * r]->isChecked() ? 0 : 1;
        rec.Stamp = optStamp[2 * r]->isChecked() ? 0 : 1;
        // Close stops at the first record with an empty file name and leaves the dialog open; by
        // then this record's Mode and Stamp, and all of any earlier record, have already been
        // written to gLogSettings.
        if (txtLog[r]->text().isEmpty()) {
            MsgBox(QStringLiteral("Data file must be specified."), vbInformation);
            return;
        }
        // A name with no dot at all gets ".txt": "run" becomes "run.txt", but "logs.old/run" is
        // kept because it already contains a dot.
        if (!txtLog[r]->text().contains(QLatin1Char('.')))
            txtLog[r]->setText(txtLog[r]->text() + QStringLiteral(".txt"));
        rec.FileName = txtLog[r]->text();
        rec.Comment = txtComment[r]->text();
        // The box was already held in range while typing, but a fraction is rounded here: a box
        // showing "2.6" is stored as 3.
        rec.Interval = TypedSeconds(txtIntvl[r]->text());
    }
    LogSettingsRec &harm = gLogSettings[LOG_HARMONIC];
    for (int i = 0; i < 3; ++i)
        harm.Phase[i] = chkPhase[i]->isChecked() ? 1 : 0;
    harm.Enabled = chkHmPhs->isChecked() ? 1 : 0;
    // Callers read gDialogResult after exec to tell Close (1) from the other ways out (0).
    gDialogResult = 1;
    accept();
}

void DataFileSetupDialog::reject()
{
    gDialogResult = 0;
    QDialog::reject();
}
