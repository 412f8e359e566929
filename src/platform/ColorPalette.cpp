// The 16-colour palette: one row an index.
#include "platform/ColorPalette.h"

namespace {

struct PaletteRow {
    const char *name;
    int red, green, blue;
};

// Rows are in index order, and the index is the stored setting, so 9 gives "Lt Blue" drawn as (0,
// 0, 255).
constexpr PaletteRow kPalette[kPaletteSize] = {
    {"Black", 0, 0, 0},          {"Blue", 0, 0, 128},        {"Green", 0, 128, 0},
    {"Cyan", 0, 128, 128},       {"Red", 128, 0, 0},         {"Magenta", 128, 0, 128},
    {"Brown", 128, 128, 0},      {"Lt gray", 192, 192, 192}, {"Dk gray", 128, 128, 128},
    {"Lt Blue", 0, 0, 255},      {"Lt Green", 0, 255, 0},    {"Lt Cyan", 0, 255, 255},
    {"Lt Red", 255, 0, 0},       {"Lt Magenta", 255, 0, 255}, {"Yellow", 255, 255, 0},
    {"White", 255, 255, 255},
};

// The shared bounds check that keeps both lookups inside kPalette.
bool InPalette(int index)
{
    return index >= 0 && index < kPaletteSize;
}

} // namespace

QString PaletteColorName(int index)
{
    return InPalette(index) ? QString::fromLatin1(kPalette[index].name) : QString();
}

QColor PaletteColor(int index)
{
    // Out of range gives black, the same colour as index 0, so only PaletteColorName's empty text
    // shows an index was invalid.
    if (!InPalette(index))
        return QColor(0, 0, 0);
    const PaletteRow &row = kPalette[index];
    return QColor(row.red, row.green, row.blue);
}
