// "Standard Waveform Library": the shape options, their fields with spin buttons and checks,
// and generating the chosen shape into the working waveform.
#include "waveform/StandardWaveformLibraryDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "link/Globals.h"
#include "platform/CommandButton.h"
#include "platform/Help.h"
#include "platform/MsgBox.h"
#include "station/Globals.h"

namespace {

constexpr int kHelpTopic = 230;
// The list holds 1 << 0 to 1 << 7, that is 1 to 128 cycles; these indexes match the 0..7 that
// GenerateShape accepts.
constexpr int kMultipliers = 8;   // 1 to 128 cycles

// Indexed by StandardShape; the option's index is the shape number passed to GenerateShape.
const char *const kOptionCaptions[STD_SHAPES] = {"Sine", "Triangle", "Twelve Step Sine", "Noisy Sine :",
                                                  "Clipped Sine :", "Goto:"};
const char *const kFieldNames[SHAPE_FIELDS] = {"Sine", "Noise", "Clipped", "Level", "Width", "Angle"};
// The texts the boxes start with; they match ShapeParameters' defaults but not the check rules'
// fallbacks, where the sine's is "20".
const char *const kFieldDefaults[SHAPE_FIELDS] = {"100", "1", "1", "0", "1", "90"};
// The option whose fields each field is.
constexpr int kFieldShape[SHAPE_FIELDS] = {STD_SINE, STD_NOISY, STD_CLIPPED, STD_GOTO, STD_GOTO, STD_GOTO};

// A QPointer becomes null once the dialog object is deleted, so Instance then builds a new dialog.
QPointer<StandardWaveformLibraryDialog> gLibrary;

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and load
// ---------------------------------------------------------------------------------------------

StandardWaveformLibraryDialog *StandardWaveformLibraryDialog::Instance()
{
    // Built without a parent and kept while it is hidden, so the shape and field texts last from
    // one opening to the next.
    if (!gLibrary)
        gLibrary = new StandardWaveformLibraryDialog;
    return gLibrary;
}

// BuildControls must run first, because Form_Load fills cmbMult and changes lblSine.
StandardWaveformLibraryDialog::StandardWaveformLibraryDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLibrary"));
    setWindowTitle(QStringLiteral("Standard Waveform Library"));
    // A fixed-size dialog with only a title bar and a close box.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    BuildControls();
    Form_Load();
}

void StandardWaveformLibraryDialog::BuildControls()
{
    auto *fraStdwave = new QGroupBox(QStringLiteral("&Standard Waveforms:"), this);
    fraStdwave->setObjectName(QStringLiteral("fraStdwave"));
    auto *grid = new QGridLayout(fraStdwave);
    // The buttons share the group box, so only one can be checked; toggled also fires on the
    // button being unchecked, and only the newly checked one runs optStd_Click.
    for (int i = 0; i < STD_SHAPES; ++i) {
        optStd[size_t(i)] = new QRadioButton(QLatin1String(kOptionCaptions[i]), fraStdwave);
        optStd[size_t(i)]->setObjectName(QStringLiteral("optStd_%1").arg(i));
        grid->addWidget(optStd[size_t(i)], i, 0);
        connect(optStd[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                optStd_Click(i);
        });
    }
    // A field: its text box and its pair of spin buttons (0 up, 1 down).
    auto field = [&](int f) {
        auto *box = new QWidget(fraStdwave);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // The box gets its default text before the textChanged connection below, so the starting
        // text is not checked.
        auto *text = new QLineEdit(QLatin1String(kFieldDefaults[f]), box);
        text->setObjectName(QStringLiteral("txt") + QLatin1String(kFieldNames[f]));
        text->setMaximumWidth(48);
        // The boxes and spin buttons are kept by field index, the same index that FieldChanged,
        // SpinClicked and optStd_Click use.
        mFields[size_t(f)] = text;
        row->addWidget(text);
        auto *arrows = new QVBoxLayout;
        arrows->setSpacing(0);
        for (int b = 0; b < 2; ++b) {
            auto *spin = new QToolButton(box);
            spin->setObjectName(QStringLiteral("spn%1_%2").arg(QLatin1String(kFieldNames[f])).arg(b));
            spin->setArrowType(b == 0 ? Qt::UpArrow : Qt::DownArrow);
            // While a spin button is held down, auto-repeat sends repeated clicks, and each click
            // steps the value by one.
            spin->setAutoRepeat(true);
            spin->setFixedSize(14, 10);
            mSpins[size_t(f)][size_t(b)] = spin;
            arrows->addWidget(spin);
            connect(spin, &QToolButton::clicked, this, [this, f, b] { SpinClicked(f, b); });
        }
        row->addLayout(arrows);
        // textChanged fires for typing and for setText alike, so spun text and corrected text pass
        // through FieldChanged too.
        connect(text, &QLineEdit::textChanged, this, [this, f] { FieldChanged(f); });
        return box;
    };
    auto label = [&](QLabel *&l, const char *name, const QString &caption) {
        l = new QLabel(caption, fraStdwave);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    // Each row goes in column 1 beside its option's row; the triangle and twelve-step rows have no
    // fields.
    auto *sineRow = new QHBoxLayout;
    sineRow->addWidget(field(FIELD_SINE));
    sineRow->addWidget(label(lblSine, "lblSine", QStringLiteral("% of FS. Multiply by")));
    cmbMult = new QComboBox(fraStdwave);
    cmbMult->setObjectName(QStringLiteral("cmbMult"));
    sineRow->addWidget(cmbMult);
    sineRow->addStretch();
    grid->addLayout(sineRow, STD_SINE, 1);
    auto *noiseRow = new QHBoxLayout;
    noiseRow->addWidget(field(FIELD_NOISE));
    noiseRow->addWidget(label(lblNoise, "lblNoise", QStringLiteral("% of Vpeak")));
    noiseRow->addStretch();
    grid->addLayout(noiseRow, STD_NOISY, 1);
    auto *clippedRow = new QHBoxLayout;
    clippedRow->addWidget(field(FIELD_CLIPPED));
    clippedRow->addWidget(label(lblClipped, "lblClipped", QStringLiteral("% of Vpeak")));
    clippedRow->addStretch();
    grid->addLayout(clippedRow, STD_CLIPPED, 1);
    auto *gotoRow = new QHBoxLayout;
    gotoRow->addWidget(field(FIELD_LEVEL));
    gotoRow->addWidget(label(lblfor, "lblfor", QStringLiteral("% Vp for")));
    gotoRow->addWidget(field(FIELD_WIDTH));
    gotoRow->addWidget(label(lblat, "lblat", QStringLiteral("° at")));
    gotoRow->addWidget(field(FIELD_ANGLE));
    gotoRow->addWidget(label(lblPhs, "lblPhs", QStringLiteral("°.")));
    gotoRow->addStretch();
    grid->addLayout(gotoRow, STD_GOTO, 1);

    // The handler can be a member function or a lambda; each button is made by CommandButton with
    // this dialog as its parent.
    auto button = [this](QPushButton *&b, const char *name, const QString &caption, auto handler) {
        b = CommandButton(caption, QLatin1String(name), this);
        connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(button(cmdOK, "cmdOK", QStringLiteral("Cl&ose"), &StandardWaveformLibraryDialog::cmdOK_Click));
    buttons->addWidget(button(cmdCancel, "cmdCancel", QStringLiteral("&Cancel"), &StandardWaveformLibraryDialog::cmdCancel_Click));
    buttons->addWidget(button(cmdHelp, "cmdHelp", QStringLiteral("&Help"), [] { ShowHelpTopic(kHelpTopic); }));
    buttons->addStretch();
    auto *top = new QHBoxLayout(this);
    top->addWidget(fraStdwave, 1);
    // The sine's option is checked only after this, once every field and label exists, because its
    // toggled handler enables and disables them.
    top->addLayout(buttons);

    // As designed: the sine chosen, only its fields live.
    optStd[STD_SINE]->setChecked(true);
}

void StandardWaveformLibraryDialog::Form_Load()
{
    // Item i reads 2 to the power i, and its index is what Parameters passes as multiplierIndex.
    for (int i = 0; i < kMultipliers; ++i)
        cmbMult->addItem(QString::number(1 << i));
    cmbMult->setCurrentIndex(0);
    // A hidden list keeps index 0, so Parameters still passes 0.
    if (!gArbRestriction) {
        // Without the restriction the sine is always one cycle.
        cmbMult->hide();
        lblSine->setText(QStringLiteral("% of FS."));
    }
}

// ---------------------------------------------------------------------------------------------
// Options and fields
// ---------------------------------------------------------------------------------------------

void StandardWaveformLibraryDialog::optStd_Click(int index)
{
    // A field and its two spin buttons are live only when their option is chosen; Goto turns on
    // three fields and six spin buttons.
    for (int f = 0; f < SHAPE_FIELDS; ++f) {
        const bool live = kFieldShape[f] == index;
        mFields[size_t(f)]->setEnabled(live);
        for (QToolButton *spin : mSpins[size_t(f)])
            spin->setEnabled(live);
    }
    lblSine->setEnabled(index == STD_SINE);
    lblNoise->setEnabled(index == STD_NOISY);
    lblClipped->setEnabled(index == STD_CLIPPED);
    for (QLabel *l : {lblfor, lblat, lblPhs})
        l->setEnabled(index == STD_GOTO);
}

// A width text that does not convert counts as 1, because FieldWholeNumber leaves the starting
// value when it fails.
int StandardWaveformLibraryDialog::WidthValue() const
{
    int width = 1;
    FieldWholeNumber(mFields[FIELD_WIDTH]->text(), width);
    return width;
}

// The angle is checked against the width's current value only when the angle's own text changes.
void StandardWaveformLibraryDialog::FieldChanged(int field)
{
    QLineEdit *box = mFields[size_t(field)];
    const QString checked = CheckedFieldText(field, box->text(), WidthValue());
    // Setting the text runs this check again, on a text that then stands.
    if (checked != box->text())
        box->setText(checked);
}

// setText here runs FieldChanged, which checks the spun text like a typed one.
void StandardWaveformLibraryDialog::SpinClicked(int field, int button)
{
    QLineEdit *box = mFields[size_t(field)];
    box->setText(SpunFieldText(field, box->text(), button == 0, WidthValue()));
}

// If no option is checked, the sine is taken.
int StandardWaveformLibraryDialog::SelectedShape() const
{
    for (int i = 0; i < STD_SHAPES; ++i)
        if (optStd[size_t(i)]->isChecked())
            return i;
    return STD_SINE;
}

// The texts are passed as they stand; GenerateShape converts them and reports a text that does not
// convert.
ShapeParameters StandardWaveformLibraryDialog::Parameters() const
{
    ShapeParameters p;
    p.sine = mFields[FIELD_SINE]->text();
    p.noise = mFields[FIELD_NOISE]->text();
    p.clipped = mFields[FIELD_CLIPPED]->text();
    p.level = mFields[FIELD_LEVEL]->text();
    p.width = mFields[FIELD_WIDTH]->text();
    p.angle = mFields[FIELD_ANGLE]->text();
    // currentIndex is -1 for an empty list; it is raised to 0, which is one cycle.
    p.multiplierIndex = std::max(0, cmbMult->currentIndex());
    return p;
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

void StandardWaveformLibraryDialog::cmdOK_Click()
{
    QString error;
    // When generation fails, the message box shows the error and the dialog stays open; points
    // written before the failure stay in gWaveBuffer.
    if (!GenerateShape(SelectedShape(), Parameters(), gWaveBuffer, error)) {
        MsgBox(error, vbInformation);
        return;
    }
    // gDialogResult tells the code that opened the dialog whether Close or Cancel ended it.
    gDialogResult = 1;
    // Hidden, not unloaded: the next opening shows this shape and these fields again.
    done(Accepted);
}

void StandardWaveformLibraryDialog::cmdCancel_Click()
{
    // gLibrary is cleared before deleteLater takes effect, so an Instance call in the meantime
    // builds a new dialog instead of returning this one.
    gDialogResult = 0;
    done(Rejected);
    // Unloaded: the next opening starts from the designed defaults.
    if (gLibrary == this)
        gLibrary = nullptr;
    // Deleted once control returns to the event loop.
    deleteLater();
}

// Escape and the frame's close box come here, so they act exactly like Cancel.
void StandardWaveformLibraryDialog::reject()
{
    cmdCancel_Click();
}
