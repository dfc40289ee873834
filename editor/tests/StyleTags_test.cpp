// The format resource's style tags and codes: a table of lines read and written, the whole file
// shown with styles and saved back, fragments styled by hand with undo, and the tags inserted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/EditOps.h"
#include "editor/StyleTags.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/testing/TestSupport.h"

namespace {

TEST(FormatTags, LinesReadAsCodesAndWrittenBack) {
  struct Case {
    const char* line;
    bool styled;
    const char* text;
    const char* codes;
    const char* written;  // the text with its codes written as tags
  } cases[] = {
      {"[i]abc[/i]", true, "abc", "111", "[i]abc[/i]"},
      {"[i][b]x[/b][/i]", true, "x", "4", "[i][b]x[/b][/i]"},
      // Styles combine: the exports show "b" italic and bold, so the editor does too.
      {"[i]a[b]b[/b]c[/i]", true, "abc", "141", "[i]a[b]b[/b]c[/i]"},
      {"[b][u]q[/u][/b]r", true, "qr", "60", "[b][u]q[/u][/b]r"},
      // Closings in another order than the openings.
      {"[u]a[i]b[/u]c[/i]d", true, "abcd", "3510", "[u]a[i]b[/u]c[/i]d"},
      // A style left open at the line's end is closed there when written.
      {"ab[i]c", true, "abc", "001", "ab[i]c[/i]"},
      // A stray closing tag is dropped on a styled line.
      {"[/b]a[i]b[/i]", true, "ab", "01", "a[i]b[/i]"},
      // An opening of a style already open changes nothing.
      {"[i]a[i]b[/i]c", true, "abc", "110", "[i]ab[/i]c"},
      // All three at once: the oldest is closed.
      {"[i][b][u]z[/u][/b][/i]", true, "z", "6", "[b][u]z[/u][/b]"},
      // Other tags are text in both directions.
      {"[h][b]T[/b] [hp](http://a.b x)", true, "[h]T [hp](http://a.b x)", "00020000000000000000000",
       "[h][b]T[/b] [hp](http://a.b x)"},
      // Lines with no styled character stay as they are, tags included.
      {"[i][/i]x", false, "", "", ""},
      {"x[/i]y", false, "", "", ""},
      {"[p]", false, "", "", ""},
      {"[ib]not a tag[/x]", false, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string text, codes;
    ASSERT_EQ(ReadLineStyleTags(c.line, text, codes), c.styled);
    if (!c.styled) continue;
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(codes, c.codes);
    const std::string written = StyledLineToTags(text, codes);
    EXPECT_EQ(written, c.written);
    // Written and read again: the same codes on the same characters.
    std::string text2, codes2;
    ASSERT_TRUE(ReadLineStyleTags(written, text2, codes2));
    EXPECT_EQ(text2, text);
    EXPECT_EQ(codes2, codes);
  }
}

TEST(FormatTags, EveryPairOfCodesSurvivesTheRoundTrip) {
  // Every transition between two codes, and a style ending on the line's last character.
  for (char a = '0'; a <= '6'; ++a)
    for (char b = '0'; b <= '6'; ++b) {
      const std::string codes{a, b, b, a};
      std::string text, back;
      if (ReadLineStyleTags(StyledLineToTags("wxyz", codes), text, back))
        EXPECT_EQ(back, codes) << codes;
      else
        EXPECT_EQ(codes, "0000");
    }
  EXPECT_EQ(StyledLineToTags("xy", "45"), "[i][b]x[/b][u]y[/u][/i]");
  EXPECT_EQ(StyledLineToTags("", ""), "[p]");
  EXPECT_EQ(StyledLineToTags("plain", ""), "plain");
}

class FormatResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitStrucRec(rec);
    rec.MaxLineSizeOpt = 8;  // lines cut into several pieces
    ClearStyledRange();
  }
  void Open(const std::string& bytes) {
    path = ProgramDir() + "styled.txt";
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
    ResetEditState(rec);
    TPos size = 0;
    ASSERT_TRUE(LoadFileIntoPieces(rec, path, size, false));
    AdvanceIndex(rec, 0);
  }
  std::string Text() const { return rec.Pieces.Read(0, rec.Pieces.Size()); }
  std::vector<std::string> Lists() {
    std::vector<std::string> out;
    for (std::int64_t n = 1; n <= rec.LineCount; ++n) out.push_back(LineStyleList(rec, n));
    return out;
  }
  TStrucRec rec;
  std::string path;
};

TEST_F(FormatResourceTest, OpenedWithStylesAndSavedAsTags) {
  Open("[i]abc[/i]\r\n\r\n[b]d[/b]e\r\n");
  EXPECT_EQ(ConvertTagsToStyles(rec), 2);
  EXPECT_EQ(Text(), "abc\r\n\r\nde\r\n");
  EXPECT_EQ(Lists(), (std::vector<std::string>{"111", "", "20"}));
  EXPECT_TRUE(rec.HasStyles);
  EXPECT_FALSE(rec.Modified);
  EXPECT_FALSE(UndoEdit(rec));  // showing the styles is no edit
  const std::string out = ProgramDir() + "styled.fmt";
  ASSERT_TRUE(WriteFormatResource(rec, out));
  std::string saved;
  ASSERT_TRUE(ReadWholeFile(out, saved));
  EXPECT_EQ(saved, "[i]abc[/i]\r\n[p]\r\n[b]d[/b]e\r\n");
  // The paragraph tag of the empty line becomes an empty line again; long lines over pieces.
  Open("[p]\r\nlong [u]underlined text[/u] over pieces\r\n   \r\nlast");
  ConvertTagsToStyles(rec);
  EXPECT_EQ(Text(), "\r\nlong underlined text over pieces\r\n   \r\nlast");
  EXPECT_EQ(Lists()[1], "00000333333333333333000000000000");
  EXPECT_EQ(FormatResourceText(rec), "[p]\r\nlong [u]underlined text[/u] over pieces\r\n   \r\nlast\r\n");
  // A file that cannot be written: reported with the reason, nothing written.
  TestUi().Clear();
  EXPECT_FALSE(WriteFormatResource(rec, ProgramDir() + "no-such-folder/x.fmt"));
  EXPECT_EQ(TestUi().Texts("message"),
            std::vector<std::string>{"Файл " + ProgramDir() + "no-such-folder/x.fmt\r\nПапка не найдена"});
}

TEST_F(FormatResourceTest, FragmentsStyledByHandAndUndone) {
  Open("one two  three\r\nfour\r\nfive six\r\n");
  // The word before the caret: the caret two blanks after "two" takes "two" and the blanks.
  TPos from = 0, to = 0;
  ASSERT_TRUE(WordBeforeCaret("one two  three", 10, from, to));
  EXPECT_EQ(std::make_pair(from, to), std::make_pair(TPos{5}, TPos{9}));
  ASSERT_TRUE(WordBeforeCaret("word", 9, from, to));  // the caret past the text
  EXPECT_EQ(std::make_pair(from, to), std::make_pair(TPos{1}, TPos{4}));
  EXPECT_FALSE(WordBeforeCaret("   x", 3, from, to));
  EXPECT_FALSE(WordBeforeCaret("abc", 1, from, to));

  ASSERT_TRUE(StyleFragment(rec, {1, 1, 5, 9}, 2));
  EXPECT_EQ(LineStyleList(rec, 1), "00002222200000");
  EXPECT_TRUE(rec.HasStyles);
  // Over three lines: to the first line's end, the middle whole, the last to its column.
  ASSERT_TRUE(StyleFragment(rec, {1, 3, 11, 4}, 5));
  EXPECT_EQ(Lists(), (std::vector<std::string>{"00002222205555", "5555", "55550000"}));
  EXPECT_EQ(LastStyledRange.LastCol, 4);
  // Removing the style of the fragment styled last.
  const TStyledRange last = RestoreStyledRange();
  ASSERT_TRUE(StyleFragment(rec, last, 0));
  EXPECT_EQ(Lists(), (std::vector<std::string>{"00002222200000", "", ""}));
  // Letter spacing: a blank after each character but the last; the blanks take the codes.
  ASSERT_TRUE(StyleFragment(rec, {1, 1, 5, 7}, 1));
  TPos newLast = 0;
  ASSERT_TRUE(StyleFragment(rec, {1, 1, 5, 7}, 7, &newLast));
  EXPECT_EQ(GetLineTextChain(rec, 1, true), "one t w o  three");
  EXPECT_EQ(LineStyleList(rec, 1), "0000111112200000");
  EXPECT_EQ(newLast, 9);
  // Each styling is one undo step, the text of the spacing with it.
  std::vector<std::string> steps;
  while (UndoEdit(rec)) steps.push_back(GetLineTextChain(rec, 1, true) + "/" + LineStyleList(rec, 1));
  EXPECT_EQ(steps, (std::vector<std::string>{"one two  three/00001112200000", "one two  three/00002222200000",
                                             "one two  three/00002222205555", "one two  three/00002222200000",
                                             "one two  three/"}));
  EXPECT_EQ(Text(), "one two  three\r\nfour\r\nfive six\r\n");
  // Nothing to style.
  EXPECT_FALSE(StyleFragment(rec, {}, 1));
  EXPECT_FALSE(StyleFragment(rec, {9, 9, 1, 1}, 1));
}

TEST_F(FormatResourceTest, SelectionsBecomeFragments) {
  Open("abcdef\r\nxyz\r\n");
  TStyledRange r;
  EXPECT_FALSE(SelectionFragment(rec, r));
  rec.SelFirstLine = 1;
  rec.SelLastLine = 2;
  rec.SelFirstCol = 0;
  rec.SelLastCol = -1;
  ASSERT_TRUE(SelectionFragment(rec, r));
  EXPECT_EQ(r.FirstCol, 1);
  EXPECT_EQ(r.LastCol, 3);
}

TEST_F(FormatResourceTest, TagsInsertedAsEdits) {
  EXPECT_EQ(ImageTagText("/p/x.jpg"),
            "[g](src=\"/p/x.jpg\" width=\" \" height=\" \" hspace=\" \" vspace=\" \" align=\" \" border=\" \" "
            "offtitsz=\"-1\" title=\" \")");
  EXPECT_EQ(FixedTagText(15),
            "[l](type=\"1\" lidelim=\" \" lilength=\" \" liurl=\"\" liposit=\" \" lhstyle=\" \" lhsize=\" \")");
  EXPECT_EQ(FixedTagText(3), "");
  EXPECT_EQ(TableTagText("/t/a.tbl"), "[t](/t/a.tbl)");
  struct Link {
    const char* text;
    bool address;
  } links[] = {{"http://x.ru", true}, {"WWW.x.ru", true}, {"../a.htm", true}, {"c:/a", true},
               {"words here", false}, {"", false}, {"h", false}};
  for (const Link& l : links) EXPECT_EQ(IsLinkAddress(l.text), l.address) << l.text;
  EXPECT_EQ(ExternalLinkTagText("http://a.ru", "two\r\nlines"), "[hp](http://a.ru two lines)");
  EXPECT_EQ(BookmarkTagText(false, "n1", "text  "), "[mr](n1 text)");
  EXPECT_EQ(BookmarkTagText(true, "n1", "text"), "[hm](n1 text)");
  EXPECT_EQ(ProposedBookmarkName("Глава 1: начало\r\nдальше"), "Глава1начало");

  Open("[b]bold[/b] text\r\nline\r\n");
  ConvertTagsToStyles(rec);
  ASSERT_TRUE(InsertTagText(rec, 1, 5, "[br]"));
  EXPECT_EQ(GetLineTextChain(rec, 1, true), "bold[br] text");
  EXPECT_EQ(LineStyleList(rec, 1), "2222000000000");
  ASSERT_TRUE(InsertTagText(rec, 2, 1, ImageTagText("/p/x.jpg")));
  EXPECT_EQ(GetLineTextChain(rec, 2, true).rfind("[g](src=\"/p/x.jpg\"", 0), 0u);
  ASSERT_TRUE(UndoEdit(rec));
  ASSERT_TRUE(UndoEdit(rec));
  EXPECT_EQ(Text(), "bold text\r\nline\r\n");
  EXPECT_EQ(LineStyleList(rec, 1), "222200000");
  EXPECT_FALSE(InsertTagText(rec, 1, 1, ""));
}

}  // namespace
