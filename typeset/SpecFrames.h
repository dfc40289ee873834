#pragma once
// Drawing frames: the lines between an opening line "[o](" attributes ")" and a closing line
// "[/o]", both in the first column, are set narrower by three blanks on each side with three
// blanks of room above and below; at the closing line a rectangle, a rounded rectangle or an
// ellipse is drawn around them.
//
//   attribute  default  accepted
//   fgtype     0        0 rectangle, 1 rounded rectangle, 2 ellipse, 3 and 4 no shape
//   ofline     0        digits: the frame starts this many blanks right of the shifted margin
//   wdline     0        digits: the frame is wdline + 6 blanks wide (0: the text width + 6)
//   penwdh     2        digits: the pen's width in viewer pixels
//   penclr     none     a colour name ("none": the canvas's pen colour, black)
//   penstl     none     psSolid, psDash, psDot, psDashDot, psDashDotDot ("none": solid)
//   brushclr   none     a colour name ("none": the canvas's brush colour, white)
//   brushstl   bsClear  bsSolid, bsCross, bsDiagCross, bsBDiagonal, bsHorizontal, bsFDiagonal,
//                       bsVertical, bsClear
//
// Inside a frame the first line of a paragraph (and a plain line with alignment marks, read as a
// paragraph of its own) is set at the frame's width: a line with alignment marks as they ask,
// any other one spread over the width unless it is the frame's last line or ends in a forced
// break.
//
// A value that is not accepted, an unknown name or a field without "=" is passed over: the slot
// keeps its default. Frames do not nest: an opening line inside an open frame starts the frame
// again at its own line, with the borders the first one found. A closing line without an open
// frame is ignored by both passes.
#include <string>

struct SpecFrameAttrs {
  int fgtype = 0;
  int ofline = 0;
  int wdline = 0;
  int penwdh = 2;
  std::string penclr = "none";
  std::string penstl = "none";
  std::string brushclr = "none";
  std::string brushstl = "bsClear";
};

// The attributes of an opening line: the text after its first "(" up to its last character.
SpecFrameAttrs ReadSpecFrameAttrs(const std::string& line);

// A page of the printer pass that starts inside an open frame: its text borders, set afresh for
// the page, are narrowed as the frame's opening line narrowed them (the closing line restores
// the page's own). Nothing outside a frame.
void KeepSpecFrameBorders();

// Sets the frame handlers of pass 1 and of the drawing passes.
void InstallSpecFrames();
