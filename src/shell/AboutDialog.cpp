// About box: branding, version and the system facts.
#include "shell/AboutDialog.h"

#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Globals.h"
#include "platform/TextPicture.h"
#include "shell/SystemFacts.h"
#include "station/Settings.h"

namespace {

// Makes a label owned by parent, with an object name so it can be found with findChild.
QLabel *Label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Sets a fact's label when the system gave the fact; otherwise the label keeps its text.
void SetFact(QLabel *label, const QString &fact)
{
    if (!fact.isEmpty())
        label->setText(fact);
}

} // namespace

// The font is set before BuildControls so every child label inherits bold 8.25-point Arial;
// Form_Load runs last because it overwrites texts and visibility that the build set.
AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    // A title bar with only a close button; together with SetFixedSize on the layout, the box
    // cannot be resized.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);
    BuildControls();
    Form_Load();
}

void AboutDialog::BuildControls()
{
    imgApplicationIcon = Label(this, "imgApplicationIcon", QString());
    imgApplicationIcon->setPixmap(TextPicture(QStringLiteral("TARVO"), QColor(150, 30, 30), 96, 36));
    // The filter routes this label's events to eventFilter, where a mouse release reveals the
    // hidden author details.
    imgApplicationIcon->installEventFilter(this);
    imgPartnerLogo = Label(this, "imgPartnerLogo", QString());
    imgPartnerLogo->setPixmap(TextPicture(QStringLiteral("BELLMOR"), QColor(20, 110, 60), 96, 36));
    // The partner logo, imgMonkey and lblAuthor start hidden; Form_Load and
    // imgApplicationIcon_Click decide when they show.
    imgPartnerLogo->hide();
    lblApplicationName = Label(this, "lblApplicationName", QStringLiteral("AC Power Source Control Program"));
    lblAuthorName = Label(this, "lblAuthorName", QStringLiteral("www.orrelin.example"));
    lblNotice = Label(this, "lblNotice",
                      QStringLiteral("This program is protected by copyright law. Copying or distributing "
                                     "it, or any part of it, without permission is not allowed."));
    lblNotice->setWordWrap(true);
    lblVersion = Label(this, "lblVersion", QStringLiteral("version number"));
    lblWinPlatform = Label(this, "lblWinPlatform", QStringLiteral("Unspecified"));
    lblWinVer = Label(this, "lblWinVer", QStringLiteral("Unspecified"));
    lblWinBuild = Label(this, "lblWinBuild", QStringLiteral("Unspecified"));
    lblPCName = Label(this, "lblPCName", QStringLiteral("Unspecified"));
    lblUserName = Label(this, "lblUserName", QStringLiteral("Unspecified"));
    lblCPU = Label(this, "lblCPU", QStringLiteral("Unspecified"));
    lblNoProcessors = Label(this, "lblNoProcessors", QStringLiteral("Unspecified"));
    imgMonkey = Label(this, "imgMonkey", QString());
    imgMonkey->setPixmap(TextPicture(QStringLiteral(":-)"), QColor(120, 80, 20), 48, 48));
    imgMonkey->hide();
    lblAuthor = Label(this, "lblAuthor", QStringLiteral("Written by the Tarvo station team."));
    lblAuthor->hide();
    Picture1 = Label(this, "Picture1", QString());
    Picture1->setPixmap(TextPicture(QStringLiteral("ORRELIN"), QColor(30, 60, 140), 96, 36));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);   // Enter closes the box; Escape does too

    auto *facts = new QGridLayout;
    // Caption i and values[i] share grid row i, the caption in column 0 and the value in column 1,
    // so both arrays must keep the same eight entries in the same order.
    const std::pair<const char *, const char *> captions[] = {
        {"lblVersionLabel", "Version:"},       {"lblPlatFormLabel", "Operating System:"},
        {"lblWinVersionLabel", "Version:"},    {"lblBuildLabel", "Build number:"},
        {"lblComputerName", "Computer name:"}, {"lblUserNameLabel", "User name:"},
        {"lblCPULabel", "Processor Type:"},    {"lblNoProcessorsLabel", "No of Processors:"}};
    QLabel *const values[] = {lblVersion, lblWinPlatform, lblWinVer, lblWinBuild,
                              lblPCName,  lblUserName,    lblCPU,    lblNoProcessors};
    for (int i = 0; i < 8; ++i) {
        facts->addWidget(Label(this, captions[i].first, QLatin1String(captions[i].second)), i, 0);
        facts->addWidget(values[i], i, 1);
    }

    // Logos go in a left column with a stretch below them, text and facts go to their right taking
    // the spare width, and Picture1 and OK run along the bottom.
    auto *logos = new QVBoxLayout;
    logos->addWidget(imgApplicationIcon);
    logos->addWidget(imgPartnerLogo);
    logos->addWidget(imgMonkey);
    logos->addStretch();
    auto *text = new QVBoxLayout;
    text->addWidget(lblApplicationName);
    text->addWidget(lblAuthorName);
    text->addLayout(facts);
    text->addWidget(lblAuthor);
    text->addWidget(lblNotice);
    auto *top = new QHBoxLayout;
    top->addLayout(logos);
    top->addLayout(text, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Picture1);
    bottom->addStretch();
    bottom->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    // SetFixedSize makes the dialog take its layout's size hint, so it grows to fit long fact
    // texts.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // OK only accepts; nothing is read back from the box.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void AboutDialog::Form_Load()
{
    // The partner edition swaps the application icon for the partner logo and replaces the author
    // line's text.
    if (IsPartnerEdition(gManufacturer)) {
        imgApplicationIcon->hide();
        lblAuthorName->setText(QStringLiteral("Bellmor - www.bellmor.example"));
        imgPartnerLogo->show();
    }
    // Title, name and version come from the program's globals, replacing the designed
    // placeholders.
    setWindowTitle(QStringLiteral("About ") + gProgramTitle);
    lblApplicationName->setText(gProgramTitle);
    lblVersion->setText(gVersionText);

    // Facts are read once per box; an empty fact, or a processor count of zero or less, leaves the
    // label reading Unspecified.
    const SystemFactsRec facts = ReadSystemFacts();
    SetFact(lblWinPlatform, facts.Platform);
    SetFact(lblWinVer, facts.Version);
    SetFact(lblWinBuild, facts.Build);
    SetFact(lblPCName, facts.ComputerName);
    SetFact(lblUserName, facts.UserName);
    SetFact(lblCPU, facts.ProcessorType);
    if (facts.Processors > 0)
        lblNoProcessors->setText(QString::number(facts.Processors));
}

bool AboutDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only a mouse release on the application icon counts; the event is still passed on to
    // QDialog, so nothing is consumed.
    if (watched == imgApplicationIcon && event->type() == QEvent::MouseButtonRelease)
        imgApplicationIcon_Click();
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::imgApplicationIcon_Click()
{
    // Shows the hidden picture and author line; they stay shown until the box closes, and further
    // clicks change nothing.
    imgMonkey->show();
    lblAuthor->show();
}
