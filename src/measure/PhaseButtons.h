// The phase buttons of the measuring windows: which phase a reading is taken from.
#pragma once

#include <QString>
#include <array>
#include <functional>

class QGroupBox;
class QRadioButton;
class QWidget;

using PhaseButtons = std::array<QRadioButton *, 3>;

// The frame "fraPhase" captioned caption, holding the buttons "optPhs_0" to "optPhs_2" lettered
// A to C. chosen(i) runs each time button i is switched on, the first time at once: the first
// button starts switched on.
QGroupBox *BuildPhaseFrame(const QString &caption, QWidget *parent, PhaseButtons &buttons,
                           const std::function<void(int)> &chosen);

// Captions the buttons as the model's front panel names its phases: 1 to 3 on the first family,
// A to C on the others.
void CaptionPhaseButtons(const PhaseButtons &buttons, int modelIndex);
