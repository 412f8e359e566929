// Controls that the harmonic-graph and trace settings dialogs share: the palette colour lists,
// the grid list, a graph's "Auto" / "Max =" pair with its maximum box, and the print-mode
// buttons. Each control is named as the dialogs' own controls are.
#pragma once

#include <QString>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class QWidget;

// A drop-down list of the 16 palette names in index order, showing index.
QComboBox *MakeColorList(QWidget *parent, const QString &name, int index);

// "cmbGrid": "Both", "Horizontal", "Vertical", "None", showing grid.
QComboBox *MakeGridList(QWidget *parent, int grid);

// A scale box's value: the text converted leniently (not a number is 0), limited to at most
// upper and raised to 0.01 when below it.
float LimitedScale(const QString &text, float upper);

// One graph's scaling: "Auto" (optScale_<2g>) and "Max =" (optScale_<2g+1>) with the maximum box
// txtScale_<g>, which is enabled only while "Max =" is selected. Enter in the box is swallowed
// and writes its value back limited (LimitedScale) with the mask "###0.00"; other keys are
// typed normally and nothing is tested.
struct ScaleControls {
    QRadioButton *autoScale = nullptr;
    QRadioButton *maxScale = nullptr;
    QLineEdit *maximum = nullptr;
};
ScaleControls MakeScaleControls(QWidget *frame, int graph, bool fixedMaximum, const QString &text,
                                float upper);

// "Black & White" (optGP_0), "Color/Greyscale" (optGP_1) and "Pr&int Border" (chkBorder), set
// from bits 0 and 1 of printMode, in the frame's grid layout.
struct PrintModeControls {
    QRadioButton *blackWhite = nullptr;
    QRadioButton *colour = nullptr;
    QCheckBox *border = nullptr;
};
PrintModeControls MakePrintModeControls(QWidget *frame, QGridLayout *layout, int printMode);
// Bit 0 colour, bit 1 border.
int PrintModeBits(const PrintModeControls &controls);
