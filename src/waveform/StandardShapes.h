// The standard waveform library's shapes and the rules of its parameter fields: a sine of
// adjustable amplitude and cycle count, a triangle, a twelve-step sine, a noisy sine, a
// clipped sine, and a rectangular step ("Goto") laid over the waveform.
#pragma once

#include <QString>
#include <span>

enum StandardShape { STD_SINE = 0, STD_TRIANGLE, STD_TWELVE_STEP, STD_NOISY, STD_CLIPPED, STD_GOTO, STD_SHAPES };

// The parameter fields of the library, in the order of their text boxes.
enum ShapeField { FIELD_SINE = 0, FIELD_NOISE, FIELD_CLIPPED, FIELD_LEVEL, FIELD_WIDTH, FIELD_ANGLE, SHAPE_FIELDS };

// What the fields hold (as typed) and the multiplier list's choice (0..7: 1 to 128 cycles).
struct ShapeParameters {
    QString sine = QStringLiteral("100");
    QString noise = QStringLiteral("1");
    QString clipped = QStringLiteral("1");
    QString level = QStringLiteral("0");
    QString width = QStringLiteral("1");
    QString angle = QStringLiteral("90");
    int multiplierIndex = 0;
};

// Writes the shape into buffer (normalised points): shapes other than Goto rewrite points
// 0..1023, Goto only its segment (which may run past point 1023, up to slot 1058). False, with
// the run time's text in error, when a field does not convert; the points written before stay.
bool GenerateShape(int shape, const ShapeParameters &p, std::span<float> buffer, QString &error);

// The text a field holds once its change is checked: below or above its range the bound, a
// text that does not convert the field's fallback ("20" for the sine, "1", "1", "0", "1", "90"),
// the level and width always rewritten from their whole number, the others kept as typed when
// in range. The angle's range is 0 to 360 minus width (the width field's whole number).
QString CheckedFieldText(int field, const QString &text, int width);

// The field's text after a spin button: its whole number one up (up true) or one down, held
// within the range.
QString SpunFieldText(int field, const QString &text, bool up, int width);

// The whole number of a field's text (nearest, halves to even), false when it does not convert
// or falls outside a 16-bit whole number.
bool FieldWholeNumber(const QString &text, int &value);
