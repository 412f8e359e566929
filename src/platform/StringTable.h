// The program's string table (ids 1000 to 2521): menu, caption and message texts kept as a
// resource of the program, and the caption pass that puts them into a window whose controls
// hold string ids instead of texts.
#pragma once

#include <QString>
#include <Qt>

class QWidget;

// The text of the string-table entry id; false (and text untouched) when the table has none.
bool TryLoadResString(int id, QString &text);

// The text of the string-table entry id, or an empty text when the table has none.
QString LoadResString(int id);

// Where a control keeps the id of its text when its text itself does not hold it:
// - a widget (the window itself, labels, buttons, frames, ...): the dynamic property "tag";
// - a tab of a tab bar: its tab data; a column header of a tree or table widget: the header
//   item's data under ResTagRole.
constexpr const char *kResTagProperty = "tag";
constexpr int ResTagRole = Qt::UserRole + 1107;

// Sets the window's caption and its controls' captions, tooltips and list items from the
// string table through the ids they hold. A property whose id is missing, not a number or not
// in the table keeps its designed text; nothing is ever reported.
void LoadResCaptions(QWidget *window);
