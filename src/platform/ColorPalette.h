// The classic 16-colour palette that graph colour settings index (0 to 15): the names the
// colour lists show, and the colours the graphs draw with.
#pragma once

#include <QColor>
#include <QString>

constexpr int kPaletteSize = 16;

// Name of a palette index as the colour lists show it ("Black", "Blue", ... "White"); an empty
// text outside 0..15.
QString PaletteColorName(int index);

// Colour of a palette index; black outside 0..15.
QColor PaletteColor(int index);
