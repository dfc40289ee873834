/*
 * Runs a table of laid-out lines through ClassifyLaidOutLine and compares the kind returned for
 * each, which depends on the line's opening tag and on two flags describing where the line stands.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "typeset/SpecLineKinds.h"

namespace {

using K = LaidOutLineKind;

// The flags matter as much as the text: an empty line is Blank with both false, ListContinuation
// with insideList and Paragraph with textBeside. No row sets both flags, so that combination has
// no expected kind here.
struct Case {
  std::string line;
  bool insideList;
  bool textBeside;
  K kind;
};

}  // namespace

// Tag names must match whole, so "[h3]" is a Heading but "[h4]" and "[gx]" fall back to Paragraph.
// Leading blanks do not hide a tag, and "[li]" counts even in mid-line.
TEST(SpecLineKinds, EachKindInTheOrderOfTheTests) {
  const std::vector<Case> cases{
      {"", false, false, K::Blank},
      {"", true, false, K::ListContinuation},
      {"", false, true, K::Paragraph},
      {"  [sh](3|2)", false, false, K::Shift},
      {"[sh]", true, false, K::Shift},
      {"   [sz](2)", false, false, K::Size},
      {"[sz]()", false, true, K::Size},  // a size line before a text beside an object is still one
      {"[po]([pp]текст)", false, false, K::Overprint},
      {"[po]", false, false, K::Paragraph},
      {"[h]Заголовок", false, false, K::Heading},
      {" [h3]Итоги[/h] текст", true, false, K::Heading},
      {"[h4]нет такого", false, false, K::Paragraph},
      {"[l](402:500) msf", false, false, K::ListOpen},
      {"[l](500) ", true, false, K::ListOpen},
      {"[/l]contobj", true, false, K::ListEnd},
      {"[lh](1)Заголовок списка", true, false, K::ListHeader},
      {"[ld](50%)", true, false, K::ListColumn},
      {"[li](3)1. пункт", true, false, K::ListItem},
      {"текст [li] skipli", false, false, K::ListItem},
      {"[g](src=\"a.bmp\")", true, false, K::ListContinuation},
      {"[sp](2)продолжение", true, false, K::ListContinuation},
      {"[g](src=\"a.bmp\")", false, false, K::Picture},
      {"[o](fgtype=\"rect\")", false, false, K::DrawingOpen},
      {"[/o]", false, false, K::DrawingClose},
      {"[t](tab.tbl R{1#2}=x)", false, false, K::Table},
      {"[pf](1200)текст рядом", false, true, K::TextBeside},
      {"[pf](1200)текст рядом", false, false, K::Paragraph},
      {"[p]абзац", false, false, K::Paragraph},
      {"[pp]", false, false, K::Paragraph},
      {"просто текст", false, false, K::Paragraph},
      // former mix-ups: a tag name that only begins like another
      {"[lhx]", false, false, K::Paragraph},
      {"[gx]", false, false, K::Paragraph},
      {"[shx]", false, false, K::Paragraph},
  };
  // EXPECT_EQ lets the remaining rows run after a mismatch; the streamed text and flags (0 or 1)
  // tell apart rows that share the same line.
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyLaidOutLine(c.line, {c.insideList, c.textBeside}), c.kind)
        << c.line << " list " << c.insideList << " beside " << c.textBeside;
}
