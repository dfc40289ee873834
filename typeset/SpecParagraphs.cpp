// Pass 1 of paragraphs, headings and plain lines: gathering a paragraph's source lines, breaking
// them to the text width, writing the laid-out lines with the marks the drawing pass reads, and
// placing them.
#include <algorithm>

#include "foundation/TextHelpers.h"
#include "typeset/InlineMarkup.h"
#include "typeset/SpecLineBreak.h"
#include "typeset/SpecLineKinds.h"
#include "typeset/SpecMeasure.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

namespace {

// The line begins with one of the tags, named without brackets ("g" for "[g]" and "[g](").
bool BeginsWithAny(const std::string& t, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (StartsWithSpecTag(t, name)) return true;
  return false;
}

// The tags before which an open paragraph ends without its end mark (except "[sz]", see below).
bool EndsParagraph(const std::string& t) {
  return BeginsWithAny(t, {"g", "t", "l", "sz", "sh"}) || StartsWith(t, "[h]") || StartsWith(t, "[h1]") ||
         StartsWith(t, "[h2]") || StartsWith(t, "[h3]");
}
// The tags before which a paragraph ends with its end mark, open or not.
bool ClosesParagraph(const std::string& t) {
  return BeginsWithAny(t, {"o", "po", "m", "pg"}) || StartsWith(t, "[/o]");
}

// The line breaker rewrites the source line it is given as the current one (a run-in title): the
// line quoted by a generation error is kept around it.
void BreakKeepingSourceLine(const QPaintDevice* canvas, const std::string& fontName, int size, int extraSize,
                            bool indent, int width, TStringList& out, TStringList& lines) {
  const std::string source = SpecCurrentSourceLine;
  BreakSpecLines(canvas, fontName, size, extraSize, indent, width, out, lines);
  SpecCurrentSourceLine = source;
}

std::string TextAfterTag(const std::string& t, const char* tag) { return t.substr(std::string(tag).size()); }

// The text of a line that ends a paragraph with "[/p]": without its last four characters.
std::string WithoutEndMark(const std::string& text) {
  const std::string trimmed = TrimRight(text);
  return trimmed.size() >= 4 ? trimmed.substr(0, trimmed.size() - 4) : std::string();
}

}  // namespace

// The walk of step 2 over SpecSourceLines (see the header); mark and endMark are what it found.
//
//   [p]Первая строка          <- opens: mark "[p]", its text the first block line
//   вторая строка             <- added while open
//   последняя[/p]             <- added without "[/p]", end mark set, last line
static void GatherParagraph(int& start, TStringList& block, std::string& mark, bool& endMark) {
  SpecRunState& r = SpecRun();
  TStringList& source = r.SpecSourceLines;
  bool open = false;
  int i = start;
  int last = start;
  for (; i < source.Count(); ++i) {
    const std::string t = Trim(source[i]);  // read as the pass reads lines: no trailing blanks
    const bool bareP = t == "[p]", barePP = t == "[pp]";
    const bool withP = !bareP && StartsWith(t, "[p]"), withPP = !barePP && StartsWith(t, "[pp]");
    if (bareP || barePP) {
      if (open) break;
      mark = bareP ? "" : "[pp]";
      r.SpecOutputLines.Add(bareP ? "[p]" : "[pp]");
      block.Clear();
      block.Add("");
      open = true;
      last = i;
      continue;
    }
    std::string text = t;
    if (withP || withPP) {
      if (open) break;
      mark = withP ? "[p]" : "[pp]";
      text = TextAfterTag(t, withP ? "[p]" : "[pp]");
      block.Clear();
      open = true;
      last = i;
      if (!Holds(text, "[/p]")) {
        block.Add(text);
        continue;
      }
    }
    if (t == "[/p]") {
      endMark = true;
      last = i;
      break;
    }
    if (Holds(text, "[/p]")) {
      endMark = true;
      if (!open) block.Clear();  // a first line that holds no paragraph tag of its own
      block.Add(WithoutEndMark(text));
      open = true;
      last = i;
      break;
    }
    if (open && t.empty()) break;
    if (open && EndsParagraph(t)) {
      if (StartsWithSpecTag(t, "sz")) endMark = i + 1 >= source.Count() || Trim(source[i + 1]).empty();
      break;
    }
    if (ClosesParagraph(t) && i > start) {
      endMark = true;
      break;
    }
    if (!open) {
      // The first line holds a paragraph tag, but not at its start: it opens the paragraph
      // whole, so no line of the document is passed over.
      mark.clear();
      block.Clear();
      open = true;
    }
    block.Add(text);
    last = i;
  }
  if (i >= source.Count()) last = std::max(start, source.Count() - 1);
  start = last;
}

void CollectSpecBlock(const QPaintDevice* canvas, const std::string& fontName, int fontSize, int extraSize, int& start,
                      int width, TStringList& result, TStringList& block) {
  SpecRunState& r = SpecRun();
  std::string mark;
  bool endMark = false;
  if (start == -1) {
    if (!block.Empty()) {
      const size_t close = block[0].find(']');
      mark = close == std::string::npos ? std::string() : block[0].substr(0, close + 1);
      block[0].erase(0, close == std::string::npos ? 0 : close + 1);
    }
  } else {
    GatherParagraph(start, block, mark, endMark);
  }
  result.Clear();
  const bool pp = mark == "[pp]";
  TStringList lines = block;
  BreakKeepingSourceLine(canvas, fontName, fontSize, pp ? extraSize : 0, !pp, width, result, lines);
  // The indent already stands in the text: the line is drawn without another one.
  if (mark == "[p]" && result.Count() > 0 && StartsWith(result[0], "[sp](" + std::to_string(AbzSize) + ")"))
    mark = "[pp]";
  for (int i = 0; i < result.Count(); ++i) {
    std::string line = result[i];
    if (i == 0) line = mark.empty() ? TrimLeft(line) : mark + line;
    if (i == result.Count() - 1 && endMark) line += "[/p]";
    r.SpecOutputLines.Add(line);
  }
}

std::string SpecLastLineToSet(const std::string& line, const std::string& source) {
  const bool centred = Holds(source, "[ml]"), spread = Holds(source, "[fl]");
  if ((!centred && !spread) || SpecHoldsAlignMark(line)) return line;
  std::string text = line;
  const bool endMark = EndsWith(text, "[/p]");
  if (endMark) text.erase(text.size() - 4);
  const std::string pattern = spread ? SpecLeaderPattern(source) : std::string();
  if (Holds(source, "[sp](0)")) {
    // A leader: the copies of its pattern the breaker filled the line with become the leader's
    // tag again, to be filled where the line is drawn.
    const size_t end = pattern.empty() ? std::string::npos : text.rfind(pattern);
    if (end == std::string::npos) return line;
    size_t begin = end;
    while (begin >= pattern.size() && text.compare(begin - pattern.size(), pattern.size(), pattern) == 0)
      begin -= pattern.size();
    text.replace(begin, end + pattern.size() - begin, " [sp](0)" + pattern + " ");
  }
  // The blanks the breaker put in front of the line's first word (after its style tags).
  size_t at = 0;
  while (at < text.size() && (text.compare(at, 3, "[i]") == 0 || text.compare(at, 3, "[b]") == 0 ||
                              text.compare(at, 3, "[u]") == 0))
    at += 3;
  if (text.compare(at, 5, "[sp](") == 0 && text.compare(at, 7, "[sp](0)") != 0) {
    const size_t close = text.find(')', at);
    if (close == std::string::npos || !IsDigits(text.substr(at + 5, close - at - 5))) return line;
    text.erase(at, close + 1 - at);
  } else if (centred) {
    return line;
  }
  // And the blanks it widened the gaps with: one blank a gap, outside formulas and link texts.
  std::string single;
  bool quoted = false;
  int formula = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "[s]") == 0) ++formula;
    if (text.compare(i, 4, "[/s]") == 0 && formula > 0) --formula;
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == ' ' && !quoted && formula == 0 && !single.empty() && single.back() == ' ') continue;
    single += text[i];
  }
  return TrimRight(single) + (centred ? "[ml]" : "") + (spread ? "[fl]" : "") + (endMark ? "[/p]" : "");
}

bool LayOutSpecParagraph(const std::string& trimmed) {
  SpecRunState& r = SpecRun();
  LayoutState& layout = SpecLayout();
  if (StartsWith(trimmed, "[m](")) {
    std::string rest = trimmed;
    if (!TakeLeadingBookmark(rest)) return false;
    r.SpecSourceLines[r.SourceIndex] = rest;
    return LayOutSpecLine(rest);
  }
  layout.ObjectRow = false;
  layout.BlockStartIndex = r.SpecOutputLines.Count();
  const int first = r.SourceIndex;
  int start = r.SourceIndex;
  TStringList laidOut;
  CollectSpecBlock(SpecPrinterCanvas(), SpecDefaultFace(), SpecPrinterFontSize, 0, start, r.TextWidth, laidOut, r.BlockLines);
  const TStringList& block = r.BlockLines;
  if (laidOut.Count() == 1 && start == first && !block.Empty()) {
    const std::string& firstLine = block[0];
    const std::string& lastLine = block[block.Count() - 1];
    // A line with alignment marks (a leader among them) is set where it is drawn, at the width
    // there, as the marks set every line alone, with its links too: they keep the numbers the
    // line breaker gave them here. The source line as the paragraph reads it: a plain line read as
    // a paragraph of its own has its paragraph marks there, and drawn without them it would show
    // its marks.
    const bool leader = Holds(firstLine, "[sp](0)") && Holds(lastLine, "[fl]");
    if (leader || SpecHoldsAlignMark(lastLine)) {
      std::string kept = TrimRight(r.SpecSourceLines[first]);
      if (!NumberSpecLinksAs(kept, laidOut)) return false;
      r.SpecOutputLines[r.SpecOutputLines.Count() - 1] = kept;
    }
  } else if (laidOut.Count() > 1 && !block.Empty() && !r.SpecOutputLines.Empty()) {
    std::string& last = r.SpecOutputLines[r.SpecOutputLines.Count() - 1];
    last = SpecLastLineToSet(last, block[block.Count() - 1]);
  }
  if (block.Count() > 1 && block[0].empty()) laidOut.Insert(0, "");
  r.SourceIndex = start;
  if (!PlaceEmitList(laidOut, 0)) return false;
  NextSpecSourceLine();
  return true;
}

// A plain line wider than the text (the room inside a drawing frame there) is broken as a
// paragraph's text is: its words would otherwise run past the right edge, or be pressed together
// until they do not, and its links' areas with them. broken receives the lines when there are
// several; a line that fits, and lines inside a list (which lays out its own lines), stay as
// written.
//
//   Начало [r](0,"адрес") слово ... слово [r](1,"второй") конец.
//     -> [pp]Начало  [r](0,"адрес")  слово ...      (written as a paragraph: its first line
//        слово ... [r](1,"второй") конец.[/p]        justified, its last one not)
static bool BreakWideLine(const std::string& piece, TStringList& broken) {
  SpecRunState& r = SpecRun();
  broken.Clear();
  if (r.ListLevel >= 0 || Trim(piece).empty()) return false;
  std::string text = piece;
  // A forced break ends the piece anyway; the paragraph's end mark takes its place.
  if (EndsWith(text, "[br]")) text.erase(text.size() - 4);
  TStringList lines;
  lines.Add(text);
  BreakKeepingSourceLine(SpecPrinterCanvas(), SpecDefaultFace(), SpecPrinterFontSize, 0, false, r.TextWidth, broken, lines);
  if (broken.Count() > 1) return true;
  broken.Clear();
  return false;
}

bool SpecAlignMarksAlone(const std::string& text) {
  if (!Holds(text, "[fl]") && !Holds(text, "[ml]")) return false;
  std::string rest = text;
  for (const char* mark : {"[fl]", "[ml]"}) EraseAll(rest, mark);
  return Trim(rest).empty();
}

bool LayOutSpecPlainLine(const std::string& line) {
  SpecRunState& r = SpecRun();
  std::string text = line;
  const size_t lead = text.find_first_not_of(' ');
  if (lead != std::string::npos && text.compare(lead, 4, "[m](") == 0) {
    std::string rest = text.substr(lead);
    if (!TakeLeadingBookmark(rest)) return false;
    if (rest.empty()) {
      NextSpecSourceLine();
      return true;
    }
    text = rest;
  }
  // "[fl]" and "[ml]" align a plain line as they align a paragraph's line, also inside a drawing
  // frame: the line is laid out as a paragraph of its own. Inside a list, whose lines lay out
  // their marks themselves, it stays as written. A line of nothing but the marks has no text to
  // align: an error of the markup, as a malformed tag is, never text of the page.
  if (SpecHoldsAlignMark(text) && r.ListLevel < 0) {
    if (SpecAlignMarksAlone(text)) return false;
    const std::string paragraph = "[pp]" + TrimLeft(text) + (EndsWith(text, "[/p]") ? "" : "[/p]");
    r.SpecSourceLines[r.SourceIndex] = paragraph;
    return LayOutSpecParagraph(paragraph);
  }
  if (!NumberSpecLinks(text)) return false;
  TStringList pieces;
  CutAtForcedBreaks(text, pieces);
  SpecLayout().BlockStartIndex = r.SpecOutputLines.Count();
  TStringList laidOut;
  for (int i = 0; i < pieces.Count(); ++i) {
    TStringList broken;
    if (!BreakWideLine(pieces[i], broken)) {
      r.SpecOutputLines.Add(pieces[i]);
      laidOut.Add(pieces[i]);
      continue;
    }
    for (int k = 0; k < broken.Count(); ++k) {
      r.SpecOutputLines.Add((k == 0 ? "[pp]" : "") + broken[k] + (k + 1 == broken.Count() ? "[/p]" : ""));
      laidOut.Add(broken[k]);
    }
  }
  if (!PlaceEmitList(laidOut, 0)) return false;
  NextSpecSourceLine();
  return true;
}

// ---- Headings ----

namespace {

int HeadingLevelOf(const std::string& t) {
  for (int level = 1; level <= 3; ++level)
    if (StartsWith(t, "[h" + std::to_string(level) + "]")) return level;
  return 0;
}

// A following line that does not go on with a heading's text.
bool EndsHeadingText(const std::string& t) {
  if (t.empty() || EndsWith(t, "[/p]")) return true;
  // A bookmark at a line's start names what follows it (the next heading), never this heading's
  // text: joined to it, it was lost.
  for (const char* tag : {"[pp]", "[p]", "[h]", "[h1]", "[h2]", "[h3]", "[/l]", "[m]("})
    if (StartsWith(t, tag)) return true;
  return BeginsWithAny(t, {"g", "t", "l", "lh", "li", "sh", "sz"});
}

// The parts of a text cut at every "[br]" (a CR LF right after one is dropped with it).
std::vector<std::string> ForcedBreakParts(const std::string& text) {
  std::vector<std::string> parts;
  std::string s = text;
  EraseAll(s, "[br]\r\n");
  size_t from = 0;
  for (size_t at = s.find("[br]"); at != std::string::npos; at = s.find("[br]", from)) {
    parts.push_back(s.substr(from, at - from));
    from = at + 4;
  }
  parts.push_back(s.substr(from));
  return parts;
}

// The block of a heading without run-in text, cut at its forced breaks: the laid-out lines from
// BlockStartIndex and the block lines are rewritten part by part (the heading line keeps its tag
// in front of its first part).
void CutHeadingAtForcedBreaks(TStringList& block) {
  SpecRunState& r = SpecRun();
  const int start = SpecLayout().BlockStartIndex;
  bool any = false;
  for (int i = 0; i < block.Count(); ++i) any = any || Holds(block[i], "[br]");
  if (!any) return;
  TStringList lines, blocks;
  for (int i = 0; i < block.Count(); ++i) {
    const std::vector<std::string> outParts = ForcedBreakParts(r.SpecOutputLines[start + i]);
    const std::vector<std::string> blockParts = ForcedBreakParts(block[i]);
    for (size_t k = 0; k < blockParts.size(); ++k) {
      blocks.Add(blockParts[k]);
      lines.Add(k < outParts.size() ? outParts[k] : blockParts[k]);
    }
  }
  while (r.SpecOutputLines.Count() > start) r.SpecOutputLines.Delete(r.SpecOutputLines.Count() - 1);
  for (int i = 0; i < lines.Count(); ++i) r.SpecOutputLines.Add(lines[i]);
  block = blocks;
}

// A heading (or list header) whose title is wider than the text, at the heading's size, broken
// over lines as a paragraph is: each line a heading line of its own, with the tag and the lead
// (the blank of a heading at the margin, a list header's indent) in front, so that each is drawn
// as the heading is, centred or at its margin, and no title runs off the page. The laid-out
// line at BlockStartIndex and block[0] (its text) become the first line, the others follow.
//
//   [h2]Отчёт о работе лаборатории за год с таблицами     ->  [h2]Отчёт о работе лаборатории
//                                                            [h2]за год с таблицами
void BreakWideHeading(TStringList& block, int level, size_t tagLength) {
  SpecRunState& r = SpecRun();
  const int start = SpecLayout().BlockStartIndex;
  const std::string line = r.SpecOutputLines[start];
  const std::string tag = line.substr(0, std::min(tagLength, line.size()));
  std::string rest = line.substr(tag.size());
  // The lead: the blanks before the title, or a spacing tag standing for them.
  size_t leadEnd = rest.find_first_not_of(' ');
  if (leadEnd != std::string::npos && rest.compare(leadEnd, 5, "[sp](") == 0) {
    const size_t close = rest.find(')', leadEnd);
    leadEnd = close == std::string::npos ? leadEnd : close + 1;
  }
  if (leadEnd == std::string::npos) return;
  const std::string lead = rest.substr(0, leadEnd);
  const std::string title = Trim(rest.substr(leadEnd));
  if (title.empty() || Holds(title, "[fl]")) return;
  const std::string face = SpecDefaultFace();
  const QPaintDevice* canvas = SpecPrinterCanvas();
  const int width = r.TextWidth - CanvasSpecTextWidth(canvas, face, SpecPrinterFontSize, level, 0, Trim(lead));
  if (CanvasSpecTextWidth(canvas, face, SpecPrinterFontSize, level, 0, LinksAsDisplayText(title)) <= width) return;
  TStringList text, broken;
  text.Add(title);
  BreakKeepingSourceLine(canvas, face, SpecPrinterFontSize + level, 0, false, width, broken, text);
  if (broken.Count() < 2) return;
  for (int k = 0; k < broken.Count(); ++k) {
    const std::string part = tag + lead + broken[k];
    if (k == 0) {
      r.SpecOutputLines[start] = part;
      block[0] = Trim(lead + broken[k]);
    } else {
      r.SpecOutputLines.Insert(start + k, part);
      block.Insert(k, Trim(lead + broken[k]));
    }
  }
}

// The first line of a run-in heading, "[hN]" title "[/h]" run-in text: the title's height at the
// heading size, the rest's at the body size, the larger of the two.
bool RunInLineHeight(const std::string& line, int level, int& height) {
  const size_t tagEnd = line.find(']');
  const size_t close = line.find("[/h");
  const size_t closeEnd = close == std::string::npos ? close : line.find(']', close);
  if (tagEnd == std::string::npos || closeEnd == std::string::npos || close < tagEnd)
    return SpecChainHeight(LinksAsDisplayText(line), level, height);
  int title = 0, rest = 0;
  if (!SpecChainHeight(LinksAsDisplayText(line.substr(tagEnd + 1, close - tagEnd - 1)), level, title)) return false;
  if (!SpecChainHeight(LinksAsDisplayText(line.substr(closeEnd + 1)), 0, rest)) return false;
  height = std::max(title, rest);
  return true;
}

}  // namespace

bool LayOutSpecHeading(const std::string& trimmed) {
  return LayOutSpecHeadingBlock(trimmed, HeadingLevelOf(trimmed), trimmed.find(']') + 1);
}

bool LayOutSpecHeadingBlock(const std::string& trimmed, int level, size_t tagLength) {
  SpecRunState& r = SpecRun();
  LayoutState& layout = SpecLayout();
  TStringList& source = r.SpecSourceLines;
  layout.HeadingLevel = level;
  layout.BlockStartIndex = r.SpecOutputLines.Count();
  // The centre mark "[ml]" in a heading's title asks for what a heading whose text follows its
  // tag directly is anyway: centred. It goes, with the blanks before the text, so that the line
  // is never centred as a line of text with its tags in it (they would then be shown).
  std::string line = trimmed;
  const size_t titleEnd = std::min(line.find("[/h]", tagLength), line.size());
  if (line.substr(tagLength, titleEnd - tagLength).find("[ml]") != std::string::npos) {
    std::string title = line.substr(tagLength, titleEnd - tagLength);
    EraseAll(title, "[ml]");
    line = line.substr(0, tagLength) + TrimLeft(title) + line.substr(titleEnd);
  }
  // A bookmark at the start of the heading text is recorded and taken out; the blanks before it
  // stay (a heading that starts with a blank is not centred).
  const size_t textStart = std::min(line.find_first_not_of(' ', tagLength), line.size());
  std::string text = line.substr(textStart);
  if (StartsWith(text, "[m](")) {
    if (!TakeLeadingBookmark(text)) return false;
    line = line.substr(0, textStart) + text;
  }
  if (!NumberSpecLinks(line)) return false;
  text = Trim(line.substr(tagLength));
  TStringList& block = r.BlockLines;
  block.Clear();
  block.Add(text);
  r.SpecOutputLines.Add(line);
  NextSpecSourceLine();
  const bool runIn = Holds(line, "[/h]");
  // The run-in block begins with the heading line itself: the line breaker measures its title at
  // the heading size and gives back its first line beginning with the heading line's text up to
  // "[/h]" in place of the quoted title.
  if (runIn) block[0] = "[pp]" + line;
  for (; r.SourceIndex < source.Count(); ++r.SourceIndex) {
    std::string next = TrimRight(source[r.SourceIndex]);
    const std::string t = TrimLeft(next);
    if (EndsHeadingText(t)) {
      if (EndsWith(t, "[/p]") && !StartsWith(t, "[p]") && !StartsWith(t, "[pp]")) {
        if (!NumberSpecLinks(next)) return false;
        block.Add(Trim(next));
        r.SpecOutputLines.Add(next);
        NextSpecSourceLine();
      } else if (StartsWith(t, "[/l]")) {
        r.ListLevel = -1;
      }
      break;
    }
    // Links on the heading's further lines are numbered like those of its first line.
    if (!NumberSpecLinks(next)) return false;
    block.Add(Trim(next));
    r.SpecOutputLines.Add(next);
  }
  if (runIn) {
    int start = -1;
    TStringList broken;
    CollectSpecBlock(SpecPrinterCanvas(), SpecDefaultFace(), SpecPrinterFontSize, level, start, r.TextWidth, broken, block);
    while (r.SpecOutputLines.Count() > layout.BlockStartIndex) r.SpecOutputLines.Delete(r.SpecOutputLines.Count() - 1);
    for (int i = 0; i < broken.Count(); ++i) r.SpecOutputLines.Add(broken[i]);
    block = broken;
  } else {
    CutHeadingAtForcedBreaks(block);
    BreakWideHeading(block, level, tagLength);
  }
  // Every line of the block is measured at the heading size (the run-in title's line: the title
  // at the heading size, its text at the body size), each placed on its own.
  for (int i = 0; i < block.Count(); ++i) {
    int height = 0;
    const std::string entry = block[i].empty() ? std::string(" ") : block[i];
    const bool ok = runIn && i == 0 ? RunInLineHeight(entry, level, height)
                                    : SpecChainHeight(LinksAsDisplayText(entry), level, height);
    if (!ok) return false;
    PlaceSpecLine(layout.BlockStartIndex + i, height);
  }
  return true;
}
