// "Waveform Graph Settings": load from gWaveGraphSettings, and the store on every close.
#include "measure/WaveformGraphSettingsDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "link/Helpers.h"
#include "platform/ColorPalette.h"
#include "platform/Help.h"
#include "station/MeasureGlobals.h"

namespace {

// The topic number passed to ShowHelpTopic by the Help button.
constexpr int kHelpTopic = 285;
// The same limit is used to build the maximum boxes and, in StoreSettings, to limit what they
// hold.
constexpr float kScaleLimit = 1000;

} // namespace

// Only entries 0 and 1 of gWaveGraphSettings are read and written here. Entry 2 (power) is left to
// the trace setup dialog.
WaveformGraphSettingsDialog::WaveformGraphSettingsDialog(QWidget *parent, const QString &formName) : QDialog(parent)
{
    setObjectName(formName);
    setWindowTitle(QStringLiteral("Waveform Graph Settings"));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    const WaveGraphSettingsRec &wg = gWaveGraphSettings;

    const char *scaleCaptions[2] = {"Voltage waveform scale:", "Current waveform scale:"};
    auto *left = new QVBoxLayout;
    for (int i = 0; i < 2; ++i) {
        auto *frame = new QGroupBox(QLatin1String(scaleCaptions[i]), this);
        frame->setObjectName(QStringLiteral("fraScaling_%1").arg(i));
        // StoreSettings writes YScale as 0 for automatic and 2 otherwise, so any nonzero stored
        // value is passed here as true.
        mScale[i] = MakeScaleControls(frame, i, wg.YScale[i] != 0,
                                      FormatNumber(wg.YMaximum[i], QStringLiteral("###0.00")), kScaleLimit);
        left->addWidget(frame);
    }

    auto *colours = new QGroupBox(QStringLiteral("&Trace Colors:"), this);
    colours->setObjectName(QStringLiteral("fraColors"));
    auto *colourForm = new QFormLayout(colours);
    const char *colourLabels[2] = {"Voltage =", "Current ="};
    for (int i = 0; i < 2; ++i) {
        cmbColor[i] = MakeColorList(colours, QStringLiteral("cmbColor_%1").arg(i), wg.Color[i]);
        // A stored number the palette does not have shows no colour and is kept as it is.
        if (wg.Color[i] < 0 || wg.Color[i] >= kPaletteSize)
            cmbColor[i]->setCurrentIndex(-1);
        auto *label = new QLabel(QLatin1String(colourLabels[i]), colours);
        label->setObjectName(QStringLiteral("lblClr_%1").arg(i));
        label->setBuddy(cmbColor[i]);
        colourForm->addRow(label, cmbColor[i]);
    }
    left->addWidget(colours);

    cmdHelp = new QPushButton(QStringLiteral("&Help"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    // Enter belongs to the maximum boxes; it must never open the help.
    cmdHelp->setAutoDefault(false);
    connect(cmdHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(kHelpTopic); });
    auto *right = new QVBoxLayout;
    right->addWidget(cmdHelp);
    right->addStretch(1);

    auto *top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(right);
    // The dialog takes its layout's size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void WaveformGraphSettingsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show started by the program resets mStored and recentres the dialog; a show from the
    // window system, such as a restore, changes neither.
    if (event->spontaneous())
        return;
    // Cleared on each showing, so every showing stores exactly once however it closes.
    mStored = false;
    const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
    // The dialog is centred over the parent's top-level frame, or else over the primary screen's
    // free area. With neither available, the rectangle is invalid and the dialog stays where it
    // is.
    const QRect area = over ? over->frameGeometry()
                            : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect());
    if (area.isValid())
        move(area.center() - rect().center());
}

void WaveformGraphSettingsDialog::done(int result)
{
    // Every way of closing (close box, Escape, the opener) goes through here.
    StoreSettings();
    QDialog::done(result);
}

void WaveformGraphSettingsDialog::StoreSettings()
{
    // done can run more than once for one showing; only the first call writes the record.
    if (mStored)
        return;
    mStored = true;
    WaveGraphSettingsRec &wg = gWaveGraphSettings;
    for (int i = 0; i < 2; ++i) {
        // An index of -1 (a stored colour outside the palette, left unselected) keeps the stored
        // number unchanged.
        if (cmbColor[i]->currentIndex() >= 0)
            wg.Color[i] = cmbColor[i]->currentIndex();
        wg.YScale[i] = mScale[i].autoScale->isChecked() ? 0 : 2;
        // The box text goes through LimitedScale with the same limit of 1000 used to build the
        // box.
        wg.YMaximum[i] = LimitedScale(mScale[i].maximum->text(), kScaleLimit);
    }
}
