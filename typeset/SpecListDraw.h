#pragma once
// Lists in the page drawing passes (the screen, and the printer and PDF output through the same
// target): the list state (nesting, font, indent, item width, the list's top), headers, second
// columns, vertical separators, list ends, and the item lines. An item line becomes a label
// column of a fixed width (K times the width of "!", the label ending at its right edge) and the
// item's text, justified to the item width when it is a full line; a bullet mark "[x]", "[y]",
// "[z]" is drawn after the line as the formula symbol U+2022, U+22C4 or U+2218; a contents item
// "[%]" gets dots up to the item width before its page number.

// Fills the drawing pass's handlers of the list kinds.
void InstallSpecListDrawing();
