// Rules of the main panel that need no window: slider ranges by firmware and limits, the current
// available at a voltage, the low-frequency volts-per-hertz rule and the commands the per-phase
// setters send. MainWindowPanel.cpp turns them into control settings.
#pragma once

#include <QString>

struct SourceLimitsRec;

// Positions of a slider (whole steps) and its tick spacing.
struct SliderRange {
    int Min = 0;
    int Max = 0;
    int Tick = 0;
};

// Furthest a slider position goes either side of 0: any position, and the span between two,
// fits the control's whole numbers.
constexpr int kSliderStepLimit = 0x3FFFFFFF;

// Slider rounding: "rounded to the nearest" (halves away from zero). A value beyond the slider
// positions is held at kSliderStepLimit (with its sign); a value that is no number gives 0.
int RoundToStep(double value);
// Whole steps of value on a slider of that scale, rounded down ("whole part of"); a value that
// is whole hundredths in single precision (13.33 is 13.3299999...) keeps its last step. Held
// within the slider positions as RoundToStep.
int WholeSteps(float value, int scale);

// The panel's design is drawn in twips; this is their size on the screen.
int TwipsToPixels(int twips);

// The lowest frequency (Hz) the source accepts: from firmware 0.97 on, with a source minimum of
// 45 Hz or less, 17 Hz up to firmware 1.69 and 16 Hz above; otherwise the source's minimum.
bool FirmwareFrequencyFloorApplies(float firmware, float minFrequency);
float FrequencyFloor(float firmware, float minFrequency);

// Range of the frequency slider; a fixed-frequency source (max = min) gets one step either side.
SliderRange FrequencySliderRange(float firmware, float minFrequency, float maxFrequency,
                                 int freqScale);
// Texts under the frequency slider's ends.
QString FrequencyMinLabel(float firmware, float minFrequency);
QString FrequencyMaxLabel(float maxFrequency);

// Range of the amplitude slider for the maximum volts of the present range. DC mode (1) runs
// from minus the maximum; AC (0) and AC+DC (2) from 0; any other mode keeps previousMin.
SliderRange AmplitudeSliderRange(float rangeMaxVolts, int dcMode, int previousMin, int voltScale);

// Current (A) available at phaseAVoltage from the model's power curve (c break factor, constant
// current below the break voltage, constant power above), times the model's unit multiplier,
// and times the phase count folded into one output in single-phase mode.
float ModelMaxCurrentAtVoltage(int modelIndex, const SourceLimitsRec &limits, int voltageRange,
                               int threePhase, bool splitPhase, float phaseAVoltage);

// Amperes rounded down to whole hundredths (13.333 -> 13.33; 16.78 stays 16.78).
float FloorToCents(float amps);

// Below 45 Hz the source keeps volts per hertz: the highest voltage at a frequency, and the
// lowest frequency for a voltage, with ampMaxVolts the top of the amplitude slider in volts.
float AmplitudeCapAtFrequency(float frequency, float ampMaxVolts);
float FrequencyFloorForVoltage(float volts, float ampMaxVolts);

// ---------------------------------------------------------------------------------------------
// Commands of the per-phase setters (phase index 0..2; values already formatted by FormatNumber)
// ---------------------------------------------------------------------------------------------

QString CoupledAmplitudeCommand(int dcMode, const QString &volts);
// firstOfCall: the first phase addressed in this call also uncouples the phases.
QString PhaseAmplitudeCommand(bool multiPhase, bool firstOfCall, int phase, const QString &volts);
QString CoupledCurrentCommand(const QString &amps);
QString PhaseCurrentCommand(const QString &amps);
QString CoupledMaxCurrentQuery();
QString PhaseMaxCurrentQuery(bool multiPhase, bool firstOfCall, int phase);
QString PhaseAngleCommand(bool multiPhase, int phase, const QString &degrees);
QString FrequencyCommand(const QString &hertz);
