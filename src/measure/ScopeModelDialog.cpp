// "Select DSO Model": model buttons, the address box with its spin arrows, Verify over the GPIB
// module, and Close.
#include "measure/ScopeModelDialog.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "link/CommandLayer.h"
#include "link/Globals.h"
#include "link/Gpib.h"
#include "link/SourceQueries.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"

namespace {

// kHighestAddress is the top of the address range the box allows. kIdentityBuffer is both the size
// of the reply buffer and the cap on the identity length taken from it.
constexpr int kHelpTopic = 244;
constexpr int kHighestAddress = 30;
constexpr int kIdentityBuffer = 255;

// One row a model: its button's caption, the identity text that names it (none: any reply), the
// identity query, and the start of the warning when the identity lacks that text.
struct ScopeModelRow {
    const char *caption;
    const char *identityText;
    const char *query;
    const char *notFound;
};
// Indexed by the ScopeModel values, so the rows must stay in enum order. A row with a null
// identityText accepts any reply, and its notFound is never read.
constexpr ScopeModelRow kScopeModels[SCOPE_MODELS] = {
    {"TEK TDS Series", "TEK3", "*IDN?", "Unable to Find Tek TDS300 Series at IEEE Address "},
    {"HP 54600 Series", "5460", "*IDN?", "Unable to Find HP54600 Series at IEEE Address "},
    {"LeCroy 9400A", "LECROY 9400", "ID?", "Unable to Find LeCroy 9400A at IEEE Address "},
    {"SCPI Compatible", nullptr, "*IDN?", nullptr},
    {"No Scope", nullptr, "*IDN?", nullptr},
};

const QString kAddressInUse = QStringLiteral(
    "Selected IEEE address already in use by AC Source! Please specify different address value.");

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

ScopeModelDialog::ScopeModelDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDSOmdl"));
    setWindowTitle(QStringLiteral("Select DSO Model"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    BuildControls();
}

void ScopeModelDialog::BuildControls()
{
    auto *models = new QGroupBox(QStringLiteral("&Make and Model:"), this);
    models->setObjectName(QStringLiteral("fraModel"));
    auto *modelColumn = new QVBoxLayout(models);
    // All five buttons exist so a stored model can still be checked. Only the HP 54600 button is
    // shown or clickable.
    for (int i = 0; i < SCOPE_MODELS; ++i) {
        optDSO[i] = new QRadioButton(QLatin1String(kScopeModels[i].caption), models);
        optDSO[i]->setObjectName(QStringLiteral("optDSO_%1").arg(i));
        // Only the HP 54600 series is offered; the others are chosen only by a stored model.
        const bool offered = i == SCOPE_HP54600;
        optDSO[i]->setVisible(offered);
        optDSO[i]->setEnabled(offered);
        modelColumn->addWidget(optDSO[i]);
    }
    // With a stored model outside 0..4 no button is checked. SelectedModel then answers
    // SCOPE_NONE.
    if (gScopeModel >= 0 && gScopeModel < SCOPE_MODELS)
        optDSO[gScopeModel]->setChecked(true);

    auto *ieee = new QGroupBox(QStringLiteral("&IEEE Settings:"), this);
    ieee->setObjectName(QStringLiteral("fraIEEE"));
    // The box is filled before textChanged is connected, so the stored address is not
    // range-checked or reported on opening.
    txtDSOAdr = new QLineEdit(QString::number(gScopeAddress), ieee);
    txtDSOAdr->setObjectName(QStringLiteral("txtDSOAdr"));
    auto *arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    for (int i = 0; i < 2; ++i) {
        spnDSOAdr[i] = new QToolButton(ieee);
        spnDSOAdr[i]->setObjectName(QStringLiteral("spnDSOAdr_%1").arg(i));
        spnDSOAdr[i]->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
        spnDSOAdr[i]->setAutoRepeat(true);
        arrows->addWidget(spnDSOAdr[i]);
        // With auto-repeat, holding an arrow sends repeated clicks, and each one steps the address
        // by one.
        connect(spnDSOAdr[i], &QToolButton::clicked, this, [this, i] { spnDSOAdr_Click(i); });
    }
    auto *addressRow = new QHBoxLayout(ieee);
    addressRow->addWidget(new QLabel(QStringLiteral("Address:"), ieee));
    addressRow->addWidget(txtDSOAdr);
    addressRow->addLayout(arrows);
    connect(txtDSOAdr, &QLineEdit::textChanged, this, &ScopeModelDialog::txtDSOAdr_Change);

    cmdOK = new QPushButton(QStringLiteral("Cl&ose"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdVerify = new QPushButton(QStringLiteral("&Verify..."), this);
    cmdVerify->setObjectName(QStringLiteral("cmdVerify"));
    // With auto-default off, Enter in the address box does not click Close, Verify or the others
    // on its own.
    for (QPushButton *b : {cmdOK, cmdCancel, cmdHelp, cmdVerify})
        b->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &ScopeModelDialog::cmdOK_Click);
    // Cancel leaves gScopeAddress alone. Any gScopeModel a Verify stored earlier in this opening
    // stays stored.
    connect(cmdCancel, &QPushButton::clicked, this, &ScopeModelDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });
    connect(cmdVerify, &QPushButton::clicked, this, &ScopeModelDialog::cmdVerify_Click);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {cmdOK, cmdCancel, cmdHelp, cmdVerify})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *left = new QVBoxLayout;
    left->addWidget(models);
    left->addWidget(ieee);
    auto *top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(buttons);
}

// ---------------------------------------------------------------------------------------------
// Address
// ---------------------------------------------------------------------------------------------

int ScopeModelDialog::Address() const
{
    // The change handler keeps the box within 0..30; the bounds only keep the conversion sound.
    return int(std::clamp(std::floor(LeadingNumber(txtDSOAdr->text())), -1.0, double(kHighestAddress + 1)));
}

// A clash is counted only when the source is itself on GPIB. With any other interface every
// address is accepted.
bool ScopeModelDialog::AddressIsSources(int address) const
{
    return gInterfaceType == IF_GPIB && address == gSourceAddress;
}

// Address() clamps to -1..31, so any out-of-range entry lands on one of these two branches. Typing
// 35 gives 31, which shows the message and sets "30". The rewrite fires textChanged again, and the
// in-range second call does nothing.
void ScopeModelDialog::txtDSOAdr_Change()
{
    const int address = Address();
    if (address < 0) {
        MsgBox(QStringLiteral("IEEE Address cannot be less than 0. Address will be reset to 0 !"), vbInformation);
        txtDSOAdr->setText(QStringLiteral("0"));
    } else if (address > kHighestAddress) {
        MsgBox(QStringLiteral("IEEE Address cannot be higher than 30. Address will be reset to 30"), vbInformation);
        txtDSOAdr->setText(QString::number(kHighestAddress));
    }
}

// At the ends the arrow does nothing: up at 30 stays at 30, and down at 0 stays at 0.
void ScopeModelDialog::spnDSOAdr_Click(int arrow)
{
    const int address = Address();
    if (arrow == 0 && address < kHighestAddress)
        txtDSOAdr->setText(QString::number(address + 1));
    else if (arrow == 1 && address > 0)
        txtDSOAdr->setText(QString::number(address - 1));
    // Pending events, such as the box's repaint, are handled before the next auto-repeated click
    // arrives.
    QCoreApplication::processEvents();
}

// ---------------------------------------------------------------------------------------------
// Verify and Close
// ---------------------------------------------------------------------------------------------

int ScopeModelDialog::SelectedModel() const
{
    // Answers the first checked button. If none is checked, it answers SCOPE_NONE.
    for (int i = 0; i < SCOPE_MODELS; ++i)
        if (optDSO[i]->isChecked())
            return i;
    return SCOPE_NONE;
}

bool ScopeModelDialog::VerifyScope(int address)
{
    // The source's own address is refused before anything is sent on the bus.
    if (AddressIsSources(address)) {
        MsgBox(kAddressInUse, vbInformation);
        return false;
    }
    // SCOPE_NONE still sends *IDN? here, so "No Scope" fails when nothing answers at the address.
    const int model = SelectedModel();
    const ScopeModelRow &row = kScopeModels[model];
    // The interface is cleared first, so the query starts from an idle bus.
    SendIFC(gGpibBoard);
    Send(gGpibBoard, address, QLatin1String(row.query), NLend);
    if (ibsta & ERR) {
        QString prompt = QStringLiteral("Error Sending Identity Command to Oscilloscope!");
        ShowGpibError(prompt);
        return false;
    }
    // The buffer is prefilled to kIdentityBuffer characters for Receive to overwrite. Only the
    // first ibcntl of them, the count received, are kept below.
    QString reply(kIdentityBuffer, QLatin1Char(' '));
    {
        WaitCursor hourglass;
        Receive(gGpibBoard, address, reply, STOPend);
    }
    if (ibsta & ERR) {
        QString prompt = QStringLiteral("Error Getting Identity from Oscilloscope! ");
        ShowGpibError(prompt);
        return false;
    }
    // The identity ends at its line feed; one ended by END alone is whole as it came.
    const QString identity = reply.left(int(qBound(0L, ibcntl, long(kIdentityBuffer)))).section(QLatin1Char('\n'), 0, 0);
    // A model with no identityText passes on any reply that came without a bus error, even an
    // empty one.
    if (row.identityText && !identity.contains(QLatin1String(row.identityText))) {
        MsgBox(QLatin1String(row.notFound) + QString::number(address), vbExclamation);
        return false;
    }
    // No "Found" message is shown for SCOPE_NONE, though it counts as a success.
    if (model != SCOPE_NONE)
        MsgBox(QStringLiteral("Found : ") + identity + QStringLiteral(" at IEEE Address ") + QString::number(address),
               vbInformation);
    return true;
}

// Verify is greyed only for the exchange. It comes back whatever the result.
void ScopeModelDialog::cmdVerify_Click()
{
    cmdVerify->setEnabled(false);
    const bool found = VerifyScope(Address());
    cmdVerify->setEnabled(true);
    const int model = SelectedModel();
    // A success with "No Scope" selected changes neither gScopeModel nor mVerifyFailed.
    if (!found) {
        // Later windows read model 4 as "no oscilloscope".
        gScopeModel = SCOPE_NONE;
        mVerifyFailed = true;
    } else if (model != SCOPE_NONE) {
        gScopeModel = model;
        mVerifyFailed = false;
    }
}

// gScopeModel is stored before the address check. A Close refused for a clashing address has still
// changed the model, and the dialog stays open.
void ScopeModelDialog::cmdOK_Click()
{
    const int model = SelectedModel();
    // After a failed Verify, Close keeps model 4 even though a model button is checked.
    if (!mVerifyFailed && model != SCOPE_NONE)
        gScopeModel = model;
    const int address = Address();
    if (AddressIsSources(address)) {
        MsgBox(kAddressInUse, vbInformation);
        return;
    }
    gScopeAddress = address;
    accept();
}
