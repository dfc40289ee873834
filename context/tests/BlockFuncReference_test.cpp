// The block functions' reference: the tree of each group, the description pages that lie beside
// the program (one section per tree node, the call form of each group), the call text taken from
// a page, and what choosing a node shows and writes into the reference's page file.
#include "context/BlockFuncReference.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "context/BlockFunctions.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/Translate.h"

namespace {

namespace fs = std::filesystem;

void CopyReferenceIntoProgramFolder() {
  const fs::path target = ToFsPath(ProgramDir() + "DESCBF");
  fs::remove_all(target);
  fs::copy(fs::path(KORVIX_DATA_DIR) / "DESCBF", target, fs::copy_options::recursive);
}

TStringList Lines(const std::string& text) {
  TStringList l;
  l.SetText(text);
  return l;
}

std::string Tmp() {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(ProgramFile(kBlockFuncPageFile), bytes));
  return bytes;
}

TEST(BlockFuncTree, NodesFollowTheParametersOfEachGroup) {
  // Node order: Назначение, Обращение, Параметры, one node per parameter, Примеры.
  const std::vector<TBlockFuncNode> edit = BlockFuncTree(static_cast<int>(BlockGroup::Edit));
  ASSERT_EQ(edit.size(), 7u);
  EXPECT_EQ(edit[0].Label, "Назначение");
  EXPECT_EQ(edit[2].Label, "Параметры");
  EXPECT_EQ(edit[3].Label, "<операция>");
  EXPECT_TRUE(edit[5].Parameter);
  EXPECT_EQ(edit[6].Label, "Примеры");
  EXPECT_FALSE(edit[6].Parameter);
  // The three groups whose examples are pages of their own, at the nodes the reference expects.
  EXPECT_EQ(BlockFuncExamplesNode(static_cast<int>(BlockGroup::Edit)), 6);
  EXPECT_EQ(BlockFuncExamplesNode(static_cast<int>(BlockGroup::List)), 8);
  EXPECT_EQ(BlockFuncExamplesNode(static_cast<int>(BlockGroup::Numb)), 7);
  EXPECT_EQ(BlockFuncPanelWidth(static_cast<int>(BlockGroup::Oper)), 240);
  EXPECT_EQ(BlockFuncParamLabels(static_cast<int>(BlockGroup::File)).size(), 12u);
  EXPECT_TRUE(BlockFuncTree(13).empty());
  EXPECT_TRUE(BlockFuncTree(-1).empty());
}

TEST(BlockFuncCallText, TakenFromTheSectionLines) {
  struct Case {
    std::string page;
    std::string call;
  };
  const Case cases[] = {
      {"<div id=\"1\">\r\n<h3>x</h3><pre>\r\nBlockRepl (&lt;контекст замены&gt;)\r\n</pre>\r\n</div>\r\n",
       "BlockRepl(<контекст замены>)"},
      // Continuation lines begin with a blank; blanks before "(" and "<" go, others stay.
      {"<div id=\"1\">\r\nh\r\nBlockX (&lt;a b&gt;, &lt;c&gt;,\r\n &lt;d&gt;,\r\n  &lt;e&gt;)\r\nnot a call\r\n</div>\r\n",
       "BlockX(<a b>,<c>,<d>,<e>)"},
      // Down to the first character; a continuation needs a blank at its start.
      {"<div id=\"1\">\r\nh\r\n (x)\r\n</div>\r\n", "(x)"},
      {"<div id=\"1\">\r\nh\r\nf(a,\r\nb)\r\n", "f(a,"},
      {"<div id=\"1\">\r\nh\r\n</div>\r\n", "</div>"},
      {"<div id=\"1\">\r\nh\r\n", ""},
  };
  for (const Case& c : cases) {
    const TStringList lines = Lines(c.page);
    EXPECT_EQ(BlockFuncCallText(lines, FindBlockFuncSection(lines, 1)), c.call) << c.page;
  }
  // A section is found only by its exact number at the start of its opening line.
  const TStringList lines = Lines("<p><div id=\"1\"></p>\r\n<div id=\"10\">\r\n<div id=\"1\" style=\"x\">\r\n");
  EXPECT_EQ(FindBlockFuncSection(lines, 1), 2);
  EXPECT_EQ(FindBlockFuncSection(lines, 10), 1);
  EXPECT_EQ(FindBlockFuncSection(lines, 0), -1);
}

TEST(BlockFuncPages, EveryGroupHasASectionPerNodeAndItsCallForm) {
  ASSERT_TRUE(BlockFuncGlossary.LoadFromFile(std::string(KORVIX_DATA_DIR) + "/KorvixBlf.gls"));
  for (int g = 0; g < BlockGroupCount; ++g) {
    const std::string name = GetBlockGroupInfo(static_cast<BlockGroup>(g)).name;
    for (bool english : {false, true}) {
      const std::string file =
          std::string(KORVIX_DATA_DIR) + "/DESCBF/" + name + (english ? "_in.htm" : ".htm");
      std::string bytes;
      ASSERT_TRUE(ReadWholeFile(file, bytes)) << file;
      // The program's own files: Windows-1251 with CR LF, never UTF-8.
      EXPECT_EQ(bytes.find("\xD0\x9D"), std::string::npos) << file;
      EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1) << file;
      EXPECT_NE(bytes.find("charset=windows-1251"), std::string::npos) << file;
      const TStringList lines = Lines(bytes);
      const size_t nodes = BlockFuncTree(g).size();
      for (size_t k = 0; k < nodes; ++k) EXPECT_GE(FindBlockFuncSection(lines, static_cast<int>(k)), 0) << file << k;
      EXPECT_LT(FindBlockFuncSection(lines, static_cast<int>(nodes)), 0) << file;
      // The call form names the group and its parameters in order.
      const std::string call = BlockFuncCallText(lines, FindBlockFuncSection(lines, 1));
      EXPECT_EQ(call.rfind(name + "(", 0), 0u) << call;
      size_t at = 0;
      for (const std::string& label : BlockFuncParamLabels(g)) {
        const std::string shown = english ? LookupGlossary(BlockFuncGlossary, label) : label;
        if (name == "BlockOper" && label == "<позиция доступа>") continue;  // the access operations' form
        at = call.find(shown, at);
        EXPECT_NE(at, std::string::npos) << call << " / " << shown;
        if (at == std::string::npos) break;
      }
    }
  }
}

TEST(BlockFuncPages, TheGlossaryNamesEveryLabelAndPurposeInEnglish) {
  ASSERT_TRUE(BlockFuncGlossary.LoadFromFile(std::string(KORVIX_DATA_DIR) + "/KorvixBlf.gls"));
  std::vector<std::string> texts;
  for (int g = 0; g < BlockGroupCount; ++g) {
    for (const TBlockFuncNode& n : BlockFuncTree(g)) texts.push_back(n.Label);
    texts.push_back(GetBlockGroupInfo(static_cast<BlockGroup>(g)).purpose);
  }
  InterfaceLang = "EN";
  for (const std::string& t : texts) {
    const std::string en = TranslateStrBy(t, BlockFuncGlossary);
    EXPECT_NE(en, t);
    for (char c : en) EXPECT_LT(static_cast<unsigned char>(c), 128u) << en;
  }
  InterfaceLang = "RU";
  EXPECT_EQ(TranslateStrBy("<операция>", BlockFuncGlossary), "<операция>");
  BlockFuncGlossary.Clear();
}

class ChooseTopicTest : public ::testing::Test {
 protected:
  void SetUp() override { CopyReferenceIntoProgramFolder(); }
  const int repl = static_cast<int>(BlockGroup::Repl);
  const int list = static_cast<int>(BlockGroup::List);
};

TEST_F(ChooseTopicTest, ACallTopicShowsItsSectionAndGivesTheCallForm) {
  // The editor's HTML export shown by the desktop's browser stays as it was.
  ASSERT_TRUE(WriteFileAtomic(ProgramFile(kHtmlShowFile), "<html>export</html>"));
  TBlockFuncTopic t = ChooseBlockFuncTopic(repl, 1, false);
  std::string shown;
  ASSERT_TRUE(ReadWholeFile(ProgramFile(kHtmlShowFile), shown));
  EXPECT_EQ(shown, "<html>export</html>");
  ASSERT_TRUE(t.Found);
  EXPECT_EQ(t.CallText, "BlockRepl(<контекст замены>)");
  // Only the chosen section is shown, with the page's head.
  EXPECT_NE(t.Html.find("<div id=\"1\">"), std::string::npos);
  EXPECT_NE(t.Html.find("charset=windows-1251"), std::string::npos);
  EXPECT_EQ(t.Html.find("<div id=\"0\""), std::string::npos);
  EXPECT_EQ(t.Html.find("retblockrepl"), std::string::npos);  // text of the purpose section
  // The page file holds the whole page with the chosen section opened.
  const std::string tmp = Tmp();
  EXPECT_NE(tmp.find("\r\n<div id=\"1\">\r\n"), std::string::npos);
  EXPECT_NE(tmp.find("<div id=\"0\" style=\"display:none\">"), std::string::npos);

  t = ChooseBlockFuncTopic(repl, 0, false);
  ASSERT_TRUE(t.Found);
  EXPECT_TRUE(t.CallText.empty());
  EXPECT_NE(t.Html.find("<div id=\"0\" align=\"justify\">"), std::string::npos);
  EXPECT_NE(t.Html.find("retblockrepl"), std::string::npos);

  // The English page.
  t = ChooseBlockFuncTopic(repl, 1, true);
  ASSERT_TRUE(t.Found);
  EXPECT_EQ(t.CallText, "BlockRepl(<replacement context>)");
}

TEST_F(ChooseTopicTest, ExamplesOfThreeGroupsArePagesOfTheirOwn) {
  std::string example;
  ASSERT_TRUE(ReadWholeFile(ProgramFile("DESCBF/exBlockList.htm"), example));
  TBlockFuncTopic t = ChooseBlockFuncTopic(list, 8, false);
  ASSERT_TRUE(t.Found);
  EXPECT_EQ(t.Html, example);
  ASSERT_TRUE(ReadWholeFile(ProgramFile("DESCBF/exBlockList_in.htm"), example));
  EXPECT_EQ(ChooseBlockFuncTopic(list, 8, true).Html, example);
  // Another group's examples are its own section.
  t = ChooseBlockFuncTopic(repl, 4, false);
  ASSERT_TRUE(t.Found);
  EXPECT_NE(t.Html.find("<div id=\"4\">"), std::string::npos);
}

TEST_F(ChooseTopicTest, AMissingSectionOrFileIsRefusedAndLeavesAnEmptyWorkFile) {
  ASSERT_TRUE(ChooseBlockFuncTopic(repl, 1, false).Found);
  EXPECT_FALSE(ChooseBlockFuncTopic(repl, 5, false).Found);
  EXPECT_EQ(Tmp(), "");
  fs::remove(ToFsPath(ProgramFile("DESCBF/BlockRepl_in.htm")));
  EXPECT_FALSE(ChooseBlockFuncTopic(repl, 0, true).Found);
  EXPECT_FALSE(ChooseBlockFuncTopic(13, 0, false).Found);
}

}  // namespace
