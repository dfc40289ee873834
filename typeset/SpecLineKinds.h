#pragma once
// The kinds of laid-out lines: pass 1 writes them, every drawing pass (the screen, the printer and
// PDF) tells them apart here, so that the passes can never dispatch a line differently.
#include <string>

enum class LaidOutLineKind {
  Blank,             // an empty line outside lists with no text beside an object: one blank line
  Shift,             // "[sh](J1|J2)": new text borders
  Size,              // "[sz](n)": size correction of the following lines
  Overprint,         // "[po](" X ")": X over the current position, nothing moves down
  Heading,           // "[h]", "[h1]", "[h2]", "[h3]": a heading (optionally with run-in text)
  ListOpen,          // "[l](" shift ":" width ") " font code: a list opens
  ListEnd,           // "[/l]", alone or with "contobj", "vertsep" or text
  ListHeader,        // "[lh](" level ")" text
  ListColumn,        // "[ld](" N ")" or "[ld](" N "%)": the second column of a list
  ListItem,          // a line holding "[li]"
  ListContinuation,  // inside a list, any other line: the current item goes on
  Picture,           // outside lists, "[g](" attributes ")"
  DrawingOpen,       // outside lists, "[o](" attributes ")"
  DrawingClose,      // outside lists, "[/o]"
  Table,             // outside lists, "[t](" file ... ")"
  TextBeside,        // outside lists, after an object: "[pf](" W ")" text
  Paragraph,         // anything else: a paragraph line, plain text, a blank line
};

// Where the drawing pass stands when it reads the line.
struct LaidOutLineContext {
  bool insideList = false;  // a list is open
  bool textBeside = false;  // an object (or a list end "contobj") has text flowing beside it
};

// The kind of a laid-out line, the tests made in the order of the enumeration (the blank line
// first, while no list is open and nothing is beside an object); the first that matches decides.
// The tests are made on the line without its leading blanks, except those of pictures, frames
// and tables, which stand in the first column as pass 1 requires.
LaidOutLineKind ClassifyLaidOutLine(const std::string& line, const LaidOutLineContext& context);

// The line, leading blanks removed, begins with the tag "[name]" (also when its parameter
// "(" ... ")" follows).
bool StartsWithSpecTag(const std::string& trimmed, const char* name);
// The line, leading blanks removed, is a heading's: "[h]", "[h1]", "[h2]" or "[h3]" begins it.
bool IsSpecHeadingLine(const std::string& trimmed);
