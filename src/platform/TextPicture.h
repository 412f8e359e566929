// Toolbar pictures drawn from a short text: the station's image lists hold no bitmaps of their
// own, so each button shows a few letters on a coloured, rounded tile.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// A width x height tile in back with text in white bold letters (smaller for more than three).
QPixmap TextPicture(const QString &text, const QColor &back, int width = 32, int height = 28);
