// Small helpers every window uses: number formatting with digit masks (a point in everything
// sent to the source or written to a file), lenient text-to-number conversions, the file-name
// part of a path, centring a window, the progress window and the output-state indicator.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <concepts>

class QWidget;

// ---------------------------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------------------------

// Formats value with a digit mask ("0" a digit always shown, "#" a digit shown only when
// significant, "." the decimal separator; "##0.0", "0.0###", "000000", "###"), rounded half away
// from zero to the mask's decimals. The decimal separator is always a point, whatever the
// locale. Characters of the mask around the digit placeholders are copied ("000:").
// A whole part without significant digits and without a "0" placeholder is empty ("###" of 0
// gives ""); decimals beyond the last "0" placeholder are dropped when they are zeros.
// Single-precision values are rounded from their 7 significant digits, double-precision
// values from 15, as the masks have always treated them (109.25 "##0.0" gives "109.3").
QString FormatNumber(double value, const QString &mask);
QString FormatNumber(float value, const QString &mask);
template <std::integral T>
QString FormatNumber(T value, const QString &mask)
{
    return FormatNumber(static_cast<double>(value), mask);
}

// The same digit masks for display: the text carries the user's decimal character (QLocale).
QString FormatLocaleNumber(double value, const QString &mask);
QString FormatLocaleNumber(float value, const QString &mask);
template <std::integral T>
QString FormatLocaleNumber(T value, const QString &mask)
{
    return FormatLocaleNumber(static_cast<double>(value), mask);
}

// The shortest fixed-point text that reads back to the same single-precision value, with a
// point and no exponent ("0.1", "-2.5", "400", "0.00001"); what the station's files hold.
QString ShortestSingleText(float value);

// Lenient conversions of what the user typed: blanks around the number are allowed, the user's
// decimal character is accepted and so is a point. Group separators are refused (in a comma
// locale "1.5" is one and a half, never fifteen). Empty text, no number, a value outside the
// type's range or not finite: false / 0, never an error.
bool TryParseSingle(const QString &text, float &value);
float ParseSingle(const QString &text);
double ParseDouble(const QString &text);

// A stored number that stands for no number: not-a-number or infinity as a program prints them
// ("nan", "-inf", "Infinity", "1.#QNAN", "-1.#IND"), or a leading number beyond a double
// ("1e999"). A file that holds one was written from a broken value; read as 0 it would pass.
bool IsNonFiniteNumberText(const QString &text);

// ---------------------------------------------------------------------------------------------
// Text and platform facts
// ---------------------------------------------------------------------------------------------

// The part of path after its last separator (a backslash, or a slash on this platform). A bare
// name comes back unchanged; a path that ends with a separator gives an empty text.
QString FileNameFromPath(const QString &path);

// Columns of a print zone in the station's text files and listings (zones begin at columns 1,
// 15, 29, ...).
constexpr int kPrintZone = 14;

// Appends item at the next print zone of line. An item that would touch the previous one (the
// line ends exactly at a zone boundary) moves on by a whole zone, so items never run together
// and a reader can always split the line into its fields.
void AtNextZone(QString &line, const QString &item);

// False on this platform: text is UTF-8, never a double-byte ANSI code page. Kept so that
// start-up reads as it always has (hexadecimal sample arrays on such a code page).
bool IsDoubleByteCodePage();

// ---------------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------------

// Top-left corner that centres a window frame of the given size on the available area of a
// screen (the screen less its task bars and panels); never above or left of that area.
QPoint CentredPosition(const QRect &available, const QSize &frame);

// Moves window to the centre of the available area of its screen.
void CentreForm(QWidget *window);

// Sets the progress window's bar and percent label (the caller shows the window first).
// Percent outside 0..100 is held at the nearest end.
void ShowProgress(int percent);

// Puts the progress window back to 0 and hides it.
void HideProgress();

// Refreshes the output-state indicator of window: its child "imgOutput" is visible exactly when
// the output relay is closed, its label "lblOutput" reads "Output ON" in red or "Output OFF" in
// black. A window without one of the two controls is left as it is for that control.
void ShowOutputState(QWidget *window);

// A new output indicator in parent: the red lamp "imgOutput" beside the label "lblOutput"
// ("Output ON"), for ShowOutputState to drive.
QWidget *CreateOutputIndicator(QWidget *parent);
