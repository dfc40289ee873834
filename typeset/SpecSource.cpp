#include "typeset/SpecSource.h"

#include <array>

#include "foundation/Fields.h"
#include "foundation/TextHelpers.h"
#include "typeset/InlineMarkup.h"
#include "typeset/SpecLineBreak.h"
#include "typeset/SpecLineKinds.h"
#include "typeset/SpecTextOps.h"
#include "typeset/SpecValues.h"

namespace {

// A code's position is its item number, for lookup and panel text alike, so reordering changes
// what stored items mean.
const std::array<const char*, 3> FontCodes{"Arl", "Cur", "Rom"};
const std::array<const char*, 3> SizeCodes{"L", "M", "S"};

template <size_t N>
int ItemOf(const std::array<const char*, N>& codes, const std::string& code) {
  for (size_t i = 0; i < N; ++i)
    if (code == codes[i]) return static_cast<int>(i);
  return -1;
}

}  // namespace

int SpecFontCodeItem(const std::string& code) { return ItemOf(FontCodes, code); }
int SpecSizeCodeItem(const std::string& code) { return ItemOf(SizeCodes, code); }

std::string SpecFontPanelText(int fontItem, int sizeItem) {
  const auto code = [](const auto& codes, int item) {
    // An item outside the table, such as -1 for an unknown code, shows as "?": items -1 and 1 give
    // " ? # M".
    return item >= 0 && item < static_cast<int>(codes.size()) ? std::string(codes[static_cast<size_t>(item)]) : std::string("?");
  };
  return " " + code(FontCodes, fontItem) + " # " + code(SizeCodes, sizeItem);
}

SpecHeader ReadSpecHeader(const std::string& firstLine) {
  SpecHeader header;
  const int fields = CountFields(firstLine, ";");
  for (int i = 1; i <= fields; ++i) {
    const std::string field = Trim(GetField(firstLine, ";", i));
    if (StartsWith(field, "Font:")) {
      const std::string codes = Trim(field.substr(5));
      const size_t hash = codes.find('#');
      const std::string fontCode = Trim(codes.substr(0, hash));
      const std::string sizeCode = hash == std::string::npos ? std::string() : Trim(codes.substr(hash + 1));
      const int font = SpecFontCodeItem(fontCode);
      if (font < 0) break;
      header.fontItem = font;
      const int size = SpecSizeCodeItem(sizeCode);
      // "Font: Cur" without "#" leaves fontItem 1 and sizeItem -1, and isHeader stays false unless
      // an earlier "Logot:" set it.
      if (size < 0) break;
      header.sizeItem = size;
      header.isHeader = true;
    } else if (StartsWith(field, "Logot:")) {
      header.isHeader = true;
    }
  }
  return header;
}

void FilterSpecSource(const std::vector<std::string>& fileLines, bool header, TStringList& source) {
  source.Clear();
  bool skipping = false;
  for (size_t i = header ? 1 : 0; i < fileLines.size(); ++i) {
    const std::string& line = fileLines[i];
    const std::string_view t = TrimLeftView(line);
    if (t.compare(0, 2, "//") == 0) continue;
    // Blocks do not nest: the first "}" line ends skipping, and an unclosed "{" drops everything
    // after it. Text sharing a line with a leading brace is lost too.
    if (t.compare(0, 1, "{") == 0) {
      skipping = true;
      continue;
    }
    if (t.compare(0, 1, "}") == 0) {
      skipping = false;
      continue;
    }
    if (skipping) continue;
    // The untrimmed line is stored, so indentation survives.
    source.Add(line);
  }
  for (int i = 0; i < source.Count(); ++i) {
    if (Holds(source[i], "[s]")) JoinTextIntoFormulas(source[i]);
    if (Holds(source[i], "[r](")) MarkSpecPageLinks(source[i]);
    if (SpecHoldsAlignMark(source[i])) source[i] = SpecAlignMarksAtLineEnd(source[i], !IsSpecHeadingLine(TrimLeft(source[i])));
  }
}
