#pragma once
// The drawing of the setting lines and headings of the page drawing pass: "[sh](J1|J2)" moves the
// text borders, "[sz](n)" the size correction, "[po](" X ")" writes X over the boundary of the
// lines around it, and a heading line "[h]" ... "[h3]" is drawn with the lines that join it as
// one block: centred when its text follows the tag directly, at the left margin after a blank; a
// run-in title ("[h]" title "[/h]" text) at the heading size followed by its text at the body
// size on the same line.

// Fills the drawing pass's handlers of the four kinds.
void InstallSpecHeadingDrawing();
