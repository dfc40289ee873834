// Feeds random lines to the inline markup of the special set: the style and colour run
// splitters, the formula joiner and the tag readers. The first byte chooses the starting colour.
#include <cstdint>
#include <string>

#include "typeset/InlineMarkup.h"
#include "typeset/MarkupNames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char* const starts[] = {"", "red", "none", "Blue"};
  SpecColourName = starts[data[0] % 4];
  const std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
  TStringList runs, codes, colours;
  SplitStyledRuns(line, runs, codes);
  SplitColourRuns(runs, codes, colours);
  if (runs.Count() != codes.Count() || runs.Count() != colours.Count()) __builtin_trap();
  std::string joined = line;
  JoinTextIntoFormulas(joined);
  (void)ApplyBaseStyle(line, "ib");
  (void)StripStyleTags(line, data[0] & 4);
  (void)CollapseToSpacingTags(ExpandSpacingTags(line, " "), " ", data[0] & 8);
  (void)LeadingBlanksToSpTag(line);
  (void)GetSizeTagValue(line);
  int first = 0, total = 0;
  ReadShiftTag(line, first, total);
  (void)IsValidLinkTag(line);
  (void)IsValidListAttrs(line);
  (void)IsValidImageAttrs(line);
  return 0;
}
