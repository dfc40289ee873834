/*
 * Sorts a laid-out line into one kind by its tags, keeping no state: the caller tells whether a
 * list is open or text runs beside an object. Tags recognised anywhere are tested first, then an
 * open list claims what remains. Only lines outside lists reach the later tests.
 */
#include "typeset/SpecLineKinds.h"

#include <cstring>

#include "foundation/TextHelpers.h"
#include "typeset/SpecTextOps.h"

bool StartsWithSpecTag(const std::string& trimmed, const char* name) {
  const size_t n = std::strlen(name);
  // The size check makes index n + 1 valid; the bracket there keeps "l" from matching "[li]",
  // where 'i' stands at index 2.
  return trimmed.size() >= n + 2 && trimmed[0] == '[' && trimmed.compare(1, n, name) == 0 && trimmed[n + 1] == ']';
}

bool IsSpecHeadingLine(const std::string& trimmed) {
  for (const char* tag : {"[h]", "[h1]", "[h2]", "[h3]"})
    if (StartsWith(trimmed, tag)) return true;
  return false;
}

LaidOutLineKind ClassifyLaidOutLine(const std::string& line, const LaidOutLineContext& context) {
  using K = LaidOutLineKind;
  // Inside a list an empty line falls through to ListContinuation, beside an object to Paragraph.
  if (line.empty() && !context.insideList && !context.textBeside) return K::Blank;
  const std::string t = TrimLeft(line);
  if (StartsWith(t, "[sh]")) return K::Shift;
  if (StartsWith(t, "[sz]")) return K::Size;
  if (StartsWith(t, "[po](")) return K::Overprint;
  if (IsSpecHeadingLine(t)) return K::Heading;
  if (StartsWithSpecTag(t, "l")) return K::ListOpen;
  if (StartsWith(t, "[/l]")) return K::ListEnd;
  if (StartsWith(t, "[lh](")) return K::ListHeader;
  if (StartsWith(t, "[ld](")) return K::ListColumn;
  // Searched through the whole line, so it must follow the list tags tested by prefix.
  if (Holds(t, "[li]")) return K::ListItem;
  if (context.insideList) return K::ListContinuation;
  // Pictures, frames and tables stand in the first column, as pass 1 took them: a blank in
  // front makes the line text.
  if (StartsWithSpecTag(line, "g")) return K::Picture;
  if (StartsWithSpecTag(line, "o")) return K::DrawingOpen;
  if (StartsWith(line, "[/o]")) return K::DrawingClose;
  if (StartsWithSpecTag(line, "t")) return K::Table;
  if (context.textBeside && StartsWith(t, "[pf](")) return K::TextBeside;
  return K::Paragraph;
}
