// The parts the firmware test windows share.
#include "firmware_tests/FirmwareWindowParts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "link/Globals.h"
#include "link/ModelDefaults.h"
#include "platform/CommandButton.h"
#include "platform/ResControls.h"

// Creates the menu bar as a child of window and copies the File entries that AddResFileMenu
// returns into the struct, so a window reaches each of them through a named member. The Run menu
// and the Help caption are given the string-table keys "1051" and "1090" as their text, and the
// Run entries are given the numeric keys 1055 and 1062. The separator sets mnuRStop apart from
// mnuRAll.
FirmwareWindowMenus BuildFirmwareMenus(QWidget *window, const QString &newName)
{
    FirmwareWindowMenus m;
    m.menuBar = new QMenuBar(window);
    m.menuBar->setObjectName(QStringLiteral("menuBar"));
    const FileMenuEntries file = AddResFileMenu(m.menuBar, newName);
    m.mnuFile = file.menu;
    m.mnuFNew = file.newFile;
    m.mnuFOpen = file.open;
    m.mnuFSave = file.save;
    m.mnuFSAs = file.saveAs;
    m.mnuFPrint = file.print;
    m.mnuFExit = file.exit;
    m.mnuRun = m.menuBar->addMenu(QStringLiteral("1051"));
    m.mnuRun->setObjectName(QStringLiteral("mnuRun"));
    m.mnuRAll = AddResMenuEntry(m.mnuRun, QStringLiteral("mnuRAll"), 1055);
    m.mnuRun->addSeparator();
    m.mnuRStop = AddResMenuEntry(m.mnuRun, QStringLiteral("mnuRStop"), 1062);
    // Help is a bare action on the bar, not a menu, so clicking it triggers the action directly.
    m.mnuHelp = m.menuBar->addAction(QStringLiteral("1090"));
    m.mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    return m;
}

// Every control is a child of c.column, which is itself a child of window. Qt's parent chain
// therefore owns them all, and the caller only has to place the returned column in its layout.
FirmwareRunColumn BuildFirmwareRunColumn(QWidget *window)
{
    FirmwareRunColumn c;
    c.column = new QWidget(window);
    auto *layout = new QVBoxLayout(c.column);
    c.cmdStart = CommandButton(QStringLiteral("S&tart"), QStringLiteral("cmdStart"), c.column);
    c.cmdAbort = CommandButton(QStringLiteral("&Abort"), QStringLiteral("cmdAbort"), c.column);
    c.lblTestTime = new QLabel(QStringLiteral("Times: hh:mm:ss"), c.column);
    c.lblTestTime->setObjectName(QStringLiteral("lblTestTime"));
    c.lblTestTime->setFrameShape(QFrame::Box);
    // The label has room for three text lines plus 6 pixels: with a line spacing of 15 pixels it
    // is at least 51 pixels high.
    c.lblTestTime->setMinimumHeight(c.lblTestTime->fontMetrics().lineSpacing() * 3 + 6);
    c.lblTestTime->setAutoFillBackground(true);
    // The tooltip palette roles give the estimate label a tooltip's colours in any style.
    c.lblTestTime->setBackgroundRole(QPalette::ToolTipBase);
    c.lblTestTime->setForegroundRole(QPalette::ToolTipText);
    c.cmdPrint = CommandButton(QStringLiteral("Print Report"), QStringLiteral("cmdPrint"), c.column);
    c.imgOutput = new QLabel(c.column);
    c.imgOutput->setObjectName(QStringLiteral("imgOutput"));
    // The 8-pixel radius is half of the 16-pixel side, so the label draws a red dot. The dot
    // starts hidden while lblOutput's text stays visible.
    c.imgOutput->setFixedSize(16, 16);
    c.imgOutput->setStyleSheet(QStringLiteral("background-color: red; border-radius: 8px;"));
    c.imgOutput->hide();
    c.lblOutput = new QLabel(QStringLiteral("Output ON"), c.column);
    c.lblOutput->setObjectName(QStringLiteral("lblOutput"));
    QFont bold = c.lblOutput->font();
    bold.setBold(true);
    c.lblOutput->setFont(bold);
    c.lblFType = new QLabel(QStringLiteral("Fnom:"), c.column);
    c.lblFType->setObjectName(QStringLiteral("lblFType"));
    c.lblFNom = new QLabel(QStringLiteral("400 Hz"), c.column);
    c.lblFNom->setObjectName(QStringLiteral("lblFNom"));
    c.lblFNom->setFont(QFont(QStringLiteral("Arial"), 10));
    c.lblFNom->setStyleSheet(QStringLiteral("color: yellow; background-color: black;"));

    layout->addWidget(c.cmdStart);
    layout->addWidget(c.cmdAbort);
    layout->addWidget(c.lblTestTime);
    layout->addWidget(c.cmdPrint);
    auto *output = new QHBoxLayout;
    output->addWidget(c.imgOutput);
    output->addWidget(c.lblOutput);
    layout->addLayout(output);
    auto *fnom = new QHBoxLayout;
    fnom->addWidget(c.lblFType);
    fnom->addWidget(c.lblFNom);
    layout->addLayout(fnom);
    // The trailing stretch keeps the rows packed at the top when the column is taller than its
    // contents.
    layout->addStretch();
    return c;
}

// The progress bar is added to outer before the status bar, so it always sits directly above it,
// wherever in outer the caller makes this call.
FirmwareStatusArea BuildFirmwareStatusArea(QWidget *window, QVBoxLayout *outer)
{
    FirmwareStatusArea s;
    s.ProgressBar1 = new QProgressBar(window);
    s.ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar starts empty, shows no text and takes 0 to 100, so callers set a percentage.
    s.ProgressBar1->setRange(0, 100);
    s.ProgressBar1->setValue(0);
    s.ProgressBar1->setTextVisible(false);
    outer->addWidget(s.ProgressBar1);

    s.StatusBar1 = new QStatusBar(window);
    s.StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    s.StatusBar1->setSizeGripEnabled(false);
    s.StatusPanel1 = new QLabel(QStringLiteral("Status"), s.StatusBar1);
    s.StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    s.StatusPanel1->setToolTip(QStringLiteral("Status"));
    // Stretch 1 lets the panel take the bar's whole width. Because it is a normal widget, not a
    // permanent one, it is hidden whenever a temporary message is shown.
    s.StatusBar1->addWidget(s.StatusPanel1, 1);
    outer->addWidget(s.StatusBar1);
    return s;
}

QString FirmwareStatusArea::SimpleText() const
{
    return StatusBar1->currentMessage();
}

QString FirmwareStatusArea::PanelText() const
{
    return StatusPanel1->text();
}

void FirmwareStatusArea::ShowPanelText(const QString &text)
{
    // Clearing the temporary message first is what makes the panel visible again. Without it, a
    // message left by ShowSimpleText would keep covering the new panel text.
    StatusBar1->clearMessage();
    StatusPanel1->setText(text);
}

void FirmwareStatusArea::ShowSimpleText(const QString &text)
{
    // The message has no timeout, so it stays, covering the panel, until ShowPanelText clears it
    // or another message replaces it.
    StatusBar1->showMessage(text);
}

QGroupBox *FirmwareOptionFrame(QWidget *column, const QString &frameName, const QString &title,
                               const QString &optionName, std::span<const QString> captions,
                               std::span<QRadioButton *> options)
{
    auto *frame = new QGroupBox(title, column);
    frame->setObjectName(frameName);
    auto *layout = new QVBoxLayout(frame);
    // Precondition: options has at least as many slots as captions. Each radio button's parent is
    // the frame, so Qt keeps them mutually exclusive within it.
    for (std::size_t i = 0; i < captions.size(); ++i) {
        auto *o = new QRadioButton(captions[i], frame);
        // The index follows an underscore, so the fourth phase option is named "optPhase_3".
        o->setObjectName(QStringLiteral("%1_%2").arg(optionName).arg(i));
        layout->addWidget(o);
        options[i] = o;
    }
    return frame;
}

QGroupBox *FirmwarePhaseFrame(QWidget *column, std::array<QRadioButton *, 4> &optPhase)
{
    // The four captions fill optPhase in order, so index 3 is All, the last index that
    // OfferPhaseOptions treats as All.
    const std::array<QString, 4> captions = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                             QStringLiteral("All")};
    return FirmwareOptionFrame(column, QStringLiteral("fraPhase"), QStringLiteral("Select &Phase:"),
                               QStringLiteral("optPhase"), captions, optPhase);
}

// In an exclusive set, toggled fires both for the button turned off and for the one turned on;
// acting only on true runs selected once per change. The connections end when context is
// destroyed, and each lambda holds its own copy of selected.
void OnOptionSelected(QObject *context, std::span<QRadioButton *const> options, const std::function<void()> &selected)
{
    for (QRadioButton *o : options)
        QObject::connect(o, &QRadioButton::toggled, context, [selected](bool on) {
            if (on)
                selected();
        });
}

// Scans every option and keeps the highest checked index. With none checked the result is 0, the
// same as when only the first is checked.
int LastCheckedOption(const QList<QRadioButton *> &options)
{
    int index = 0;
    for (int i = 0; i < options.size(); ++i)
        if (options[i]->isChecked())
            index = i;
    return index;
}

void NamePhaseOptions(const QList<QRadioButton *> &optPhase)
{
    // Only indexes 0 to 2 are renamed, so the All entry keeps its caption. With lettering, u'A' +
    // 2 gives C.
    const bool numbered = IsFirstFamily(gModelIndex);
    for (int i = 0; i < 3; ++i)
        optPhase[i]->setText(numbered ? QString::number(i + 1) : QString(QChar(u'A' + i)));
}

void OfferPhaseOptions(QGroupBox *fraPhase, const QList<QRadioButton *> &optPhase)
{
    // all is the last index: with the four phase options it is 3, the All entry.
    const int all = int(optPhase.size()) - 1;
    if (gSteadyState.ThreePhase == 1) {
        fraPhase->setEnabled(true);
        for (QRadioButton *o : optPhase)
            o->setEnabled(true);
        // B is disabled only after everything was enabled, so this order matters. On a split-phase
        // model only A, C and All stay selectable.
        if (IsSplitPhase(gModelIndex))
            optPhase[1]->setEnabled(false);
        optPhase[all]->setChecked(true);
    } else {
        fraPhase->setEnabled(false);
        // Checking A before the others are disabled unchecks whichever phase was selected, so a
        // single-phase source never keeps B, C or All checked.
        optPhase[0]->setChecked(true);
        optPhase[0]->setEnabled(true);
        for (int i = 1; i <= all; ++i)
            optPhase[i]->setEnabled(false);
    }
}
