// "GUI Program Settings" window: load, Reset to Defaults, and the closing that applies.
#include "shell/ProgramSettingsWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "link/Globals.h"
#include "link/Helpers.h"
#include "platform/Help.h"
#include "platform/TextPicture.h"
#include "station/Globals.h"

namespace {

constexpr int kHelpTopicGuiSettings = 700;
// In milliseconds, as the window's labels show; Reset to Defaults only writes these into the
// boxes.
constexpr int kDefaultCmdDelay = 20;
constexpr int kDefaultLanDelay = 100;

// A typed delay: the nearest whole number, or false when the text is no number.
bool WholeEntry(const QString &text, int &value)
{
    float v = 0;
    // 2147483520 is the largest single-precision value below 2^31, so the rounded result always
    // fits an int.
    if (!TryParseSingle(text, v) || std::fabs(v) > 2147483520.0f)
        return false;
    // Halves round away from zero: "12.5" gives 13, "-2.5" gives -3, "0.4" gives 0.
    value = int(std::lround(v));
    return true;
}

} // namespace

// A tool window that stays above its owner; the fixed-size hint matches the layout's fixed size.
ProgramSettingsWindow::ProgramSettingsWindow(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmGuiSettings"));
    setWindowTitle(QStringLiteral("GUI Program Settings"));
    BuildControls();
    // Fills the boxes at creation; showEvent refills them on every later show.
    Form_Load();
}

void ProgramSettingsWindow::BuildControls()
{
    auto *fraInterface = new QGroupBox(QStringLiteral("Interface related:"), this);
    fraInterface->setObjectName(QStringLiteral("fraInterface"));
    auto *grid = new QGridLayout(fraInterface);
    txtCmdDelay = new QLineEdit(fraInterface);
    txtCmdDelay->setObjectName(QStringLiteral("txtCmdDelay"));
    txtLANDelay = new QLineEdit(fraInterface);
    txtLANDelay->setObjectName(QStringLiteral("txtLANDelay"));
    const std::pair<QLineEdit *, const char *> rows[2] = {{txtCmdDelay, "Command delay:"}, {txtLANDelay, "LAN Query delay:"}};
    int row = 0;
    for (const auto &[box, caption] : rows) {
        box->setToolTip(QStringLiteral("Controls bus throughput."));
        grid->addWidget(new QLabel(QLatin1String(caption), fraInterface), row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("ms"), fraInterface), row, 2);
        ++row;
    }
    cmdSetDefaults = new QPushButton(QStringLiteral("Reset to Defaults"), fraInterface);
    cmdSetDefaults->setObjectName(QStringLiteral("cmdSetDefaults"));
    // The button spans all three columns under the two delay rows.
    grid->addWidget(cmdSetDefaults, row, 0, 1, 3);

    auto *fraUserPreferences = new QGroupBox(QStringLiteral("User Preferences:"), this);
    fraUserPreferences->setObjectName(QStringLiteral("fraUserPreferences"));
    auto *prefs = new QVBoxLayout(fraUserPreferences);
    chkDataEntryError = new QCheckBox(
        QStringLiteral("Show Error message popup on invalid data entries on Main GUI screen."), fraUserPreferences);
    chkDataEntryError->setObjectName(QStringLiteral("chkDataEntryError"));
    chkDataEntryError->setToolTip(
        QStringLiteral("Invalid entries will always be ignored. This is to notify operator only."));
    prefs->addWidget(chkDataEntryError);

    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("imgIcon"));
    icon->setPixmap(TextPicture(QStringLiteral("T"), QColor(150, 30, 30)));
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(icon);
    bottom->addStretch();
    bottom->addWidget(cmdHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraInterface);
    layout->addWidget(fraUserPreferences);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdSetDefaults, &QPushButton::clicked, this, &ProgramSettingsWindow::cmdSetDefaults_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &ProgramSettingsWindow::cmdHelp_Click);
}

void ProgramSettingsWindow::Form_Load()
{
    // The boxes show the settings as they are, not the defaults.
    txtCmdDelay->setText(QString::number(gCmdDelay));
    txtLANDelay->setText(QString::number(gLanRecDelay));
    chkDataEntryError->setChecked(gDisplayEntryErrors != 0);
}

// The window is shown again after a close: it shows the settings as they are now.
void ProgramSettingsWindow::showEvent(QShowEvent *event)
{
    // Loaded before the base handler, so any text left from an earlier session is replaced by the
    // current settings.
    Form_Load();
    QWidget::showEvent(event);
}

void ProgramSettingsWindow::closeEvent(QCloseEvent *event)
{
    // Applied before the base handler accepts the close, so the entries reach the settings even
    // though the window only hides.
    ApplyEntries();
    QWidget::closeEvent(event);
}

// Entries that are no number leave their setting as it was; no range is enforced.
void ProgramSettingsWindow::ApplyEntries()
{
    // A failed entry leaves value untouched and its setting unassigned; the next entry overwrites
    // value.
    int value = 0;
    if (WholeEntry(txtCmdDelay->text(), value))
        gCmdDelay = value;
    if (WholeEntry(txtLANDelay->text(), value))
        gLanRecDelay = value;
    // Checked is stored as -1, unchecked as 0; the check box is applied on every close, whatever
    // the delay boxes hold.
    gDisplayEntryErrors = chkDataEntryError->isChecked() ? -1 : 0;
}

void ProgramSettingsWindow::cmdSetDefaults_Click()
{
    // Only the boxes change, and the check box is left as it is; the defaults take effect when the
    // window closes.
    txtCmdDelay->setText(QString::number(kDefaultCmdDelay));
    txtLANDelay->setText(QString::number(kDefaultLanDelay));
}

void ProgramSettingsWindow::cmdHelp_Click()
{
    ShowHelpTopic(kHelpTopicGuiSettings);
}
