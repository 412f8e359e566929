// The last touches a filled report gets before it is saved, on the body of its main part: parts
// of the template the report found no data for are taken out, and tables the template leaves to
// the report are sized to the text typed into them. DocxDocument::DropUnfilledTableParts runs them.
#pragma once

#include <pugixml.hpp>

namespace docxtidy {

// The next node after n in document order, staying inside root; none after the last.
pugi::xml_node NextWithin(pugi::xml_node n, pugi::xml_node root);

// A template marks a part that holds data only some reports have (a measurement, a graph, a
// table) with a bookmark of a name beginning "Section" around its paragraphs and tables. Every
// such part none of whose other bookmarks received text or a picture is removed whole, with its
// headings and labels (the paragraphs and tables from the one the bookmark starts in to the one
// it ends in). Parts may nest. The "Section" bookmarks themselves are then removed.
void DropUnfilledSections(pugi::xml_node body);

// Tables the template lays out as "autofit" get their column widths from the text typed: each
// column at least as wide as its longest word, the room left shared in proportion to the rest of
// its text, the whole no wider than its page's text. When even the longest words do not fit,
// the table's text is made smaller (down to 5 points) until they do. The layout then becomes
// fixed, so every word processor draws the same columns.
void FitColumnsToText(pugi::xml_node body);

} // namespace docxtidy
