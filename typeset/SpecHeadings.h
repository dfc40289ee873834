#pragma once
// The drawing of the setting lines and headings of the page drawing pass: "[sh](J1|J2)" moves the
// text borders, "[sz](n)" the size correction, "[po](" X ")" writes X over the boundary of the
// lines around it, and a heading line "[h]" ... "[h3]" is drawn with the lines that join it as
// one block: centred when its text follows the tag directly, at the left margin after a blank; a
// run-in title ("[h]" title "[/h]" text) at the heading size followed by its text at the body
// size on the same line.

#include <string>

// One line of a heading block drawn at CurY at the body size + level, centred or at the left
// margin (its leading blanks kept), its links measured; CurY moves down by the line. False
// (the pass's error at the laid-out line lineIndex) for a link or formula it cannot read.
bool DrawSpecHeadingEntry(std::string entry, int level, bool centred, int lineIndex);

// The laid-out line (trimmed) ends the text that joins a heading line: the block stops before it.
bool StopsHeadingBlock(const std::string& trimmed);

// Fills the drawing pass's handlers of the four kinds.
void InstallSpecHeadingDrawing();
