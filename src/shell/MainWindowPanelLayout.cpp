// The main panel's controls: frames, sliders, boxes, read-outs and switches with their names,
// captions and places, built once into the main window's panel container, and the wiring of
// the value-entry handlers. Places follow the window's design in twips, scaled to pixels.
#include "shell/MainWindow.h"

#include "shell/PanelSlider.h"
#include "station/PanelLogic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Converts one length from the design's twips to screen pixels, so every place below can be
// written in twips.
int Px(int twips)
{
    return TwipsToPixels(twips);
}

// Each of the four values is scaled on its own, so a right edge is the scaled left plus the scaled
// width and can be off by a pixel from a directly scaled right edge.
void Place(QWidget *w, int left, int top, int width, int height)
{
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// The new widget gets parent as its Qt parent, which owns and deletes it. The object name is set
// as given, so findChild can look the control up by that name.
template <typename W>
W *Make(QWidget *parent, const QString &name, int left, int top, int width, int height)
{
    auto *w = new W(parent);
    w->setObjectName(name);
    Place(w, left, top, width, height);
    return w;
}

// Builds the object name of one element of a control array. For example, Indexed("chkPh", 2) gives
// "chkPh_2".
QString Indexed(const char *name, int index)
{
    return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(index);
}

QGroupBox *MakeFrame(QWidget *parent, const char *name, const QString &caption, int left, int top,
                     int width, int height)
{
    auto *f = Make<QGroupBox>(parent, QString::fromLatin1(name), left, top, width, height);
    f->setTitle(caption);
    return f;
}

// A height of 255 twips is the one-line height used for labels and buttons when no height is
// given.
QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &caption, int left, int top,
                  int width, int height = 255)
{
    auto *l = Make<QLabel>(parent, name, left, top, width, height);
    l->setText(caption);
    return l;
}

template <typename B>
B *MakeButton(QWidget *parent, const QString &name, const QString &caption, int left, int top,
              int width, int height = 255)
{
    auto *b = Make<B>(parent, name, left, top, width, height);
    b->setText(caption);
    return b;
}

// Phase B is drawn in blue and phase C in red wherever a control stands for one phase.
void PaintPhase(QWidget *w, int phase)
{
    // Phase A (index 0) keeps the inherited palette. Index 1 turns blue, and any other index turns
    // red.
    if (phase == 0)
        return;
    QPalette p = w->palette();
    const QColor colour = phase == 1 ? QColor(Qt::blue) : QColor(Qt::red);
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    p.setColor(QPalette::Text, colour);
    w->setPalette(p);
}

// A pair of spin buttons: element 0 up, element 1 down.
std::array<QToolButton *, 2> MakeSpin(QWidget *parent, const char *name, int left, int top)
{
    std::array<QToolButton *, 2> spin{};
    for (int i = 0; i < 2; ++i) {
        // Each button is 160 twips tall, and the down button sits right under the up button.
        // MakeSpin at top 230 gives the up button 230 to 390 and the down button 390 to 550.
        spin[i] = Make<QToolButton>(parent, Indexed(name, i), left, top + i * 160, 255, 160);
        spin[i]->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
        // Auto-repeat makes a held button keep sending clicks, so a value keeps stepping while the
        // button is pressed.
        spin[i]->setAutoRepeat(true);
    }
    return spin;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------------------------

void MainWindow::BuildPanelControls()
{
    // The controls are built once. A second call finds fraFreq already set and returns. Without
    // the panel container there is nothing to build into.
    if (fraFreq || !fraPanel)
        return;
    QWidget *panel = fraPanel;
    // The rightmost frames reach 6600 + 2295 = 8895 twips. The minimum size keeps them inside the
    // panel.
    panel->setMinimumSize(Px(8990), Px(5240));

    // Frequency
    fraFreq = MakeFrame(panel, "fraFreq", QStringLiteral("Frequency:"), 120, 480, 6255, 965);
    // "H&z" makes Alt+Z the mnemonic. The buddy set below sends that key's focus to txtFreq,
    // because a label cannot take focus itself.
    lblFreq = MakeLabel(fraFreq, QStringLiteral("lblFreq"), QStringLiteral("F (H&z)"), 120, 360, 900);
    hscFreq = Make<PanelSlider>(fraFreq, QStringLiteral("hscFreq"), 1080, 300, 3360, 360);
    lblFmin = MakeLabel(fraFreq, QStringLiteral("lblFmin"), QString(), 1080, 660, 900);
    // The slider spans 1080 to 4440, and this label spans 3540 to 4440. With right alignment, the
    // maximum's text ends under the slider's right end.
    lblFMax = MakeLabel(fraFreq, QStringLiteral("lblFMax"), QString(), 3540, 660, 900);
    lblFMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtFreq = Make<QLineEdit>(fraFreq, QStringLiteral("txtFreq"), 5280, 330, 855, 315);
    lblFreq->setBuddy(txtFreq);

    // Output impedance: part of the design, never shown by this panel.
    fraImpedance = MakeFrame(panel, "fraImpedance", QStringLiteral("Output Impedance:"), 120, 1560,
                             4092, 585);
    chkImpedance = MakeButton<QCheckBox>(fraImpedance, QStringLiteral("chkImpedance"),
                                         QStringLiteral("Enabled"), 120, 270, 960);
    lblResistive = MakeLabel(fraImpedance, QStringLiteral("lblResistive"),
                             QStringLiteral("Resistance ="), 1100, 270, 1000);
    txtResistive = Make<QLineEdit>(fraImpedance, QStringLiteral("txtResistive"), 2100, 240, 600, 300);
    spnResistive = MakeSpin(fraImpedance, "spnResistive", 2700, 230);
    lblOhms = MakeLabel(fraImpedance, QStringLiteral("lblOhms"), QStringLiteral("mOhms"), 2990, 270, 520);
    cmdFlickZ = MakeButton<QPushButton>(fraImpedance, QStringLiteral("cmdFlickZ"),
                                        QStringLiteral("Flicker"), 3480, 220, 560, 300);
    // The frame and its children are laid out but kept hidden, so none of them can be seen or
    // clicked.
    fraImpedance->setVisible(false);

    // Regulation
    fraMode = MakeFrame(panel, "fraMode", QStringLiteral("A&uto Level Control:"), 4320, 1560, 2052, 585);
    chkALC = MakeButton<QCheckBox>(fraMode, QStringLiteral("chkALC"), QStringLiteral("Engaged"), 120,
                                   270, 1000);
    chkALTrip = MakeButton<QCheckBox>(fraMode, QStringLiteral("chkALTrip"), QStringLiteral("Trip"),
                                      1200, 270, 780);

    // Amplitude, current limit and phase angle of the phases
    fraOutput = MakeFrame(panel, "fraOutput", QString(), 120, 2160, 6255, 1965);
    lblVolt = MakeLabel(fraOutput, QStringLiteral("lblVolt"), QStringLiteral("Ampl (&V)"), 120, 560, 900);
    lblCLim = MakeLabel(fraOutput, QStringLiteral("lblCLim"), QStringLiteral("&CLim (A)"), 120, 1000, 900);
    lblPhase = MakeLabel(fraOutput, QStringLiteral("lblPhase"), QString::fromUtf8("&Phase (\u00b0)"),
                         120, 1440, 900);
    hscAmp = Make<PanelSlider>(fraOutput, QStringLiteral("hscAmp"), 1020, 500, 1815, 360);
    hscCur = Make<PanelSlider>(fraOutput, QStringLiteral("hscCur"), 1020, 940, 1815, 360);
    hscPhase = Make<PanelSlider>(fraOutput, QStringLiteral("hscPhase"), 1020, 1380, 1815, 360);
    // The box runs from 2800 to 6175 twips. It encloses the phase-angle text box and the three
    // phase columns of the bottom row.
    shpPhaseBox = Make<QFrame>(fraOutput, QStringLiteral("shpPhaseBox"), 2800, 1340, 3375, 440);
    shpPhaseBox->setFrameStyle(QFrame::Box | QFrame::Plain);
    // The box only draws an outline. Mouse events pass through it to the radio buttons and labels
    // it covers.
    shpPhaseBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    txtAmpc = Make<QLineEdit>(fraOutput, QStringLiteral("txtAmpc"), 2880, 520, 735, 315);
    txtCurc = Make<QLineEdit>(fraOutput, QStringLiteral("txtCurc"), 2880, 960, 735, 315);
    txtPhsc = Make<QLineEdit>(fraOutput, QStringLiteral("txtPhsc"), 2880, 1400, 735, 315);
    lblVolt->setBuddy(txtAmpc);
    lblCLim->setBuddy(txtCurc);
    lblPhase->setBuddy(txtPhsc);
    static const char *const kPhaseCaptions[3] = {"PhsA", "PhsB", "PhsC"};
    for (int i = 0; i < 3; ++i) {
        // Phase columns start 840 twips apart: 3720, 4560 and 5400.
        const int left = 3720 + i * 840;
        chkPh[i] = MakeButton<QCheckBox>(fraOutput, Indexed("chkPh", i),
                                         QString::fromLatin1(kPhaseCaptions[i]), left, 180, 800);
        // All three phases start switched on.
        chkPh[i]->setChecked(true);
        lblAmp[i] = MakeLabel(fraOutput, Indexed("lblAmp", i), QString(), left, 560, 780);
        lblCur[i] = MakeLabel(fraOutput, Indexed("lblCur", i), QString(), left, 1000, 780);
        optPhaseSelect[i] = MakeButton<QRadioButton>(fraOutput, Indexed("optPhaseSelect", i),
                                                     QString(), left, 1440, 200);
        // The label starts 150 twips in, so it sits beside the 200-twip radio button and overlaps
        // its right part.
        lblPhs[i] = MakeLabel(fraOutput, Indexed("lblPhs", i), QString(), left + 150, 1440, 640);
        lblPhs[i]->setIndent(6);   // clear of the selector's circle beside it
        for (QWidget *w : {static_cast<QWidget *>(chkPh[i]), static_cast<QWidget *>(lblAmp[i]),
                           static_cast<QWidget *>(lblCur[i]), static_cast<QWidget *>(lblPhs[i])})
            PaintPhase(w, i);
    }
    // These three are the only radio buttons with fraOutput as parent, so Qt's auto-exclusivity
    // makes them one group. Phase A starts selected.
    optPhaseSelect[0]->setChecked(true);
    // The box was made before the text boxes and labels, so they were stacked above it. Raising it
    // draws its outline on top, and the mouse transparency keeps clicks going to the controls
    // beneath.
    shpPhaseBox->raise();

    // Waveforms
    fraWave = MakeFrame(panel, "fraWave", QStringLiteral("Wav&eforms:"), 120, 4440, 6255, 735);
    static const char *const kWaveLabels[3] = {"A:", "B:", "C:"};
    for (int i = 0; i < 3; ++i) {
        // Waveform columns are 1980 twips apart: 120, 2100 and 4080. Each list starts 280 twips
        // after its label.
        const int left = 120 + i * 1980;
        lblWave[i] = MakeLabel(fraWave, Indexed("lblWave", i), QString::fromLatin1(kWaveLabels[i]),
                               left, 330, 260);
        cmbWave[i] = Make<QComboBox>(fraWave, Indexed("cmbWave", i), left + 280, 300, 1575, 315);
        PaintPhase(lblWave[i], i);
        PaintPhase(cmbWave[i], i);
    }

    // Output relay, voltage range, phase mode, overload, sense lines
    auto pair = [](QGroupBox *frame, const char *name, const QString &first, const QString &second,
                   int secondLeft) {
        // The first button's width is secondLeft - 160. The second button fills the 2295-twip
        // frame width up to a 60-twip margin. With secondLeft 1200, the buttons span 120 to 1160
        // and 1200 to 2235. Each frame is its own parent, so each pair is exclusive on its own.
        std::array<QRadioButton *, 2> b{};
        b[0] = MakeButton<QRadioButton>(frame, Indexed(name, 0), first, 120, 270, secondLeft - 160);
        b[1] = MakeButton<QRadioButton>(frame, Indexed(name, 1), second, secondLeft, 270,
                                        2295 - secondLeft - 60);
        return b;
    };
    fraRelay = MakeFrame(panel, "fraRelay", QStringLiteral("Ou&tput Relay:"), 6600, 600, 2295, 615);
    optRelay = pair(fraRelay, "optRelay", QStringLiteral("Open"), QStringLiteral("Closed"), 1200);
    fraRange = MakeFrame(panel, "fraRange", QStringLiteral("Voltage &Range:"), 6600, 1320, 2295, 615);
    // The range buttons get no captions here.
    optRange = pair(fraRange, "optRange", QString(), QString(), 1200);
    fraPhase = MakeFrame(panel, "fraPhase", QStringLiteral("Phase Mo&de:"), 6600, 2040, 2295, 585);
    optPhase = pair(fraPhase, "optPhase", QStringLiteral("1 Phs"), QStringLiteral("3 Phs"), 1200);

    fraProt = MakeFrame(panel, "fraProt", QStringLiteral("Over&load Mode/Dly:"), 6600, 2620, 2295, 830);
    // Both overload choices share fraProt as parent, so they are exclusive with each other only.
    // They are stacked at 240 and 480 twips, with the delay box beside them.
    optProt[0] = MakeButton<QRadioButton>(fraProt, Indexed("optProt", 0), QStringLiteral("CC"), 120,
                                          240, 700);
    optProt[1] = MakeButton<QRadioButton>(fraProt, Indexed("optProt", 1), QStringLiteral("CV"), 120,
                                          480, 700);
    txtCLDelay = Make<QLineEdit>(fraProt, QStringLiteral("txtCLDelay"), 960, 330, 900, 315);
    spnCLDelay = MakeSpin(fraProt, "spnCLDelay", 1880, 320);

    fraSense = MakeFrame(panel, "fraSense", QStringLiteral("Se&nse Lines:"), 6600, 3480, 2295, 615);
    optSense = pair(fraSense, "optSense", QStringLiteral("Intern."), QStringLiteral("Extern."), 1200);

    // Clipped sine: one distortion list per phase, shown only for phases on the clipped sine.
    fraClip = MakeFrame(panel, "fraClip", QStringLiteral("Cl&ipped Sine:"), 6600, 4100, 2295, 735);
    lblTHD = MakeLabel(fraClip, QStringLiteral("lblTHD"), QStringLiteral("THD:"), 1960, 180, 330, 200);
    for (int i = 0; i < 3; ++i) {
        // The three lists start 640 twips apart: 120, 760 and 1400.
        cmbClip[i] = Make<QComboBox>(fraClip, Indexed("cmbClip", i), 120 + i * 640, 380, 600, 315);
        PaintPhase(cmbClip[i], i);
    }
    // Hidden from the start, as fraImpedance is.
    fraClip->setVisible(false);

    // Impedance-network option
    fraIvra = MakeFrame(panel, "fraIvra", QStringLiteral("Ivra Option:"), 6600, 4880, 2295, 615);
    optIvra = pair(fraIvra, "optIvra", QStringLiteral("Bypass"), QStringLiteral("Flicker"), 1200);
    fraIvra->setVisible(false);

    // Toolbar1 is repainted once the window's size has settled (see resizeEvent).
    mToolbarRepaint = new QTimer(this);
    // The timer is single-shot, so each start gives one update 2000 ms later. Starting it again
    // before it fires restarts the count, so a burst of starts ends in a single repaint.
    mToolbarRepaint->setSingleShot(true);
    mToolbarRepaint->setInterval(2000);
    connect(mToolbarRepaint, &QTimer::timeout, this, [this] {
        // The toolbar may not exist when the timer fires, so it is checked first.
        if (Toolbar1)
            Toolbar1->update();
    });

    // Wiring comes last because connect needs every sender to exist. Since the build runs only
    // once, each signal is connected once and no handler runs twice per event.
    ConnectPanelHandlers();
}

// ---------------------------------------------------------------------------------------------
// Wiring of the value-entry handlers
// ---------------------------------------------------------------------------------------------

void MainWindow::ConnectPanelHandlers()
{
    // The text boxes send their value only on Return. Editing the text alone calls no handler.
    connect(txtFreq, &QLineEdit::returnPressed, this, &MainWindow::txtFreq_Enter);
    connect(txtAmpc, &QLineEdit::returnPressed, this, &MainWindow::txtAmpc_Enter);
    connect(txtCurc, &QLineEdit::returnPressed, this, &MainWindow::txtCurc_Enter);
    connect(txtPhsc, &QLineEdit::returnPressed, this, &MainWindow::txtPhsc_Enter);

    // BuildPanelControls made all four sliders as PanelSlider, so these casts match the real type.
    // They hold only after the build has run.
    auto *amp = static_cast<PanelSlider *>(hscAmp);
    auto *cur = static_cast<PanelSlider *>(hscCur);
    auto *phase = static_cast<PanelSlider *>(hscPhase);
    auto *freq = static_cast<PanelSlider *>(hscFreq);
    // Amplitude and current limit react to every value change, including changes set from code.
    // Phase angle and frequency react only to PanelSlider's Scroll signal (and, for frequency,
    // MouseUp and StepEnd), so setting their values from code triggers none of these handlers.
    connect(amp, &QSlider::valueChanged, this, &MainWindow::hscAmp_Change);
    connect(amp, &PanelSlider::Scroll, this, &MainWindow::hscAmp_Scroll);
    connect(cur, &QSlider::valueChanged, this, &MainWindow::hscCur_Change);
    connect(cur, &PanelSlider::Scroll, this, &MainWindow::hscCur_Scroll);
    connect(phase, &PanelSlider::Scroll, this, &MainWindow::hscPhase_Scroll);
    connect(freq, &PanelSlider::Scroll, this, &MainWindow::hscFreq_Scroll);
    connect(freq, &PanelSlider::MouseUp, this, &MainWindow::hscFreq_MouseUp);
    // A key or wheel step of the frequency thumb ends its move as letting it go does: the
    // frequency is sent and shown, as the other sliders send at each step.
    connect(freq, &PanelSlider::StepEnd, this, &MainWindow::hscFreq_MouseUp);
}
