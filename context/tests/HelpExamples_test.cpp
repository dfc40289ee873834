// The examples of the help pages run as the help shows them: each row of an examples table
// (search context, replacement context, line, result) is compiled into a table and the line is
// fed through the line interpreter as a run feeds it; the line must become the result the help
// states, with no error and no message. A row without a line is compiled only.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "context/ContextLists.h"
#include "context/ContextState.h"
#include "context/LineInterpreter.h"
#include "foundation/EditRec.h"
#include "foundation/FileIO.h"
#include "foundation/SharedState.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"
#include "support/TableDriver.h"

namespace {

struct HelpExample {
  std::string search, replace, line, result;  // Windows-1251, as typed into the table
  bool operator==(const HelpExample&) const = default;
};

// The text of a cell: tags dropped, the character references the pages use decoded, converted
// to the program's code page. An unknown reference is kept as it is, so the comparison shows it.
std::string CellText(const std::string& html) {
  std::string plain;
  for (size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      const size_t close = html.find('>', i);
      i = close == std::string::npos ? html.size() : close + 1;
      continue;
    }
    if (html[i] == '&') {
      static const std::pair<const char*, const char*> refs[] = {
          {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}, {"&quot;", "\""}, {"&nbsp;", " "}};
      bool decoded = false;
      for (const auto& [ref, ch] : refs)
        if (html.compare(i, std::char_traits<char>::length(ref), ref) == 0) {
          plain += ch;
          i += std::char_traits<char>::length(ref);
          decoded = true;
          break;
        }
      if (decoded) continue;
    }
    plain += html[i++];
  }
  std::string cp1251;
  EXPECT_TRUE(Utf8ToCp1251(plain, cp1251)) << plain;
  return cp1251;
}

// The rows of every table of the class "examples" in a page; the first four cells of a row of
// data cells.
std::vector<HelpExample> ExamplesOf(const std::string& page) {
  std::string html;
  EXPECT_TRUE(ReadWholeFile(page, html)) << page;
  std::vector<HelpExample> found;
  for (size_t t = html.find("<table class=\"examples\""); t != std::string::npos;
       t = html.find("<table class=\"examples\"", t + 1)) {
    const size_t end = html.find("</table>", t);
    const std::string table = html.substr(t, end - t);
    for (size_t r = table.find("<tr>"); r != std::string::npos; r = table.find("<tr>", r + 1)) {
      const std::string row = table.substr(r, table.find("</tr>", r) - r);
      std::vector<std::string> cells;
      for (size_t c = row.find("<td>"); c != std::string::npos; c = row.find("<td>", c + 1))
        cells.push_back(CellText(row.substr(c + 4, row.find("</td>", c) - c - 4)));
      if (cells.empty()) continue;  // the heading row
      EXPECT_GE(cells.size(), 4u) << page << ": " << row;
      cells.resize(std::max<size_t>(cells.size(), 4));
      found.push_back({cells[0], cells[1], cells[2], cells[3]});
    }
  }
  return found;
}

class HelpExamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitSharedState();
    ResetContextStateForTests();
    CreateEditRec();
  }
  void TearDown() override {
    FreeContextLists(SearchPatList, ReplacePatList);
    FreeEditRec();
  }

  static std::string HelpDir() { return std::string(KORVIX_DATA_DIR) + "/help/"; }

  // Runs one example from a fresh run record; the text names what went wrong, empty when the
  // example gives what the help says.
  static std::string Run(const HelpExample& x) {
    FreeContextLists(SearchPatList, ReplacePatList);
    FreeEditRec();
    ResetContextStateForTests();
    CreateEditRec();
    TestUi().Clear();
    const std::string shown = Cp1251ToUtf8(x.search + "  " + x.replace);
    if (!CompileTableRows({{x.search.c_str(), x.replace.c_str()}})) return shown + ": not compiled";
    std::string fault;
    if (!x.line.empty() || !x.result.empty()) {
      const std::vector<std::string> out = DriveTableLines(
          [](std::string& line) { return ApplyContextsToLine(SearchPatList, ReplacePatList, line, false); }, {x.line});
      const std::string got = out.empty() ? std::string("<the run stopped>") : out[0];
      if (got != x.result)
        fault += shown + " on \"" + Cp1251ToUtf8(x.line) + "\" gives \"" + Cp1251ToUtf8(got) + "\", the help says \"" +
                 Cp1251ToUtf8(x.result) + "\"; ";
      if (ReplaceStatus.find("ERR") != std::string::npos) fault += shown + ": " + Cp1251ToUtf8(ReplaceStatus) + "; ";
      if (EDR->StopRequested) fault += shown + ": the run was stopped; ";
    }
    for (const UiRecord& r : TestUi().records)
      if (r.what == "message" || r.what == "ask") fault += shown + ": shows \"" + Cp1251ToUtf8(r.text) + "\"; ";
    return fault;
  }
};

TEST_F(HelpExamplesTest, EveryExampleOfTheHelpRunsAsShown) {
  std::vector<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(HelpDir()))
    if (entry.path().extension() == ".html") pages.push_back(entry.path().string());
  std::sort(pages.begin(), pages.end());
  int run = 0;
  for (const std::string& page : pages)
    for (const HelpExample& x : ExamplesOf(page)) {
      EXPECT_EQ(Run(x), "") << page;
      ++run;
    }
  EXPECT_GT(run, 0);
}

TEST_F(HelpExamplesTest, BothLanguagesShowTheSameExamples) {
  const std::vector<HelpExample> ru = ExamplesOf(HelpDir() + "Korvix.html");
  const std::vector<HelpExample> en = ExamplesOf(HelpDir() + "Korvix_in.html");
  EXPECT_FALSE(ru.empty());
  EXPECT_TRUE(ru == en) << ru.size() << " examples in Russian, " << en.size() << " in English";
}

// The example the group section gave before it became a table, and the forms the help names
// beside it: the blank rule of "&", the place right after "//", the modes the reference window
// inserts.
TEST_F(HelpExamplesTest, FormsTheHelpDescribes) {
  const HelpExample cases[] = {
      {"{[0-9]+}", "#[ \"<\" & {1} & \">\" //{1} ]", "a 7 b", "a <7> b"},
      {"{[0-9]+}", "#[ {1} & \"x\" ]", "7", "7x"},
      {"{[0-9]+}", "#[ \"!\" //{1}|1..1/ib ]", "x 25", "x !25"},
      {"{[0-9]+}", "#[ \"!\" //{1}|1..1/IB ]", "x 25", "x !25"},
      {"{[0-9]+}", "#[ \"!\" //{1}|1..1/b ]", "x 25", "x !25"},
      {"{[0-9]+}", "#[ \"!\" //{1}|1..1/ie ]", "x 25", "x 2!5"},
      {"{[0-9]+}", "#[ \"!\" //{1}|1..1/e ]", "x 25", "x 2!5"},
      {"{[0-9]+}", "#[ \"!\" //{0}/ie ]", "x 25", "x 25!"},
  };
  for (const HelpExample& x : cases) EXPECT_EQ(Run(x), "");
}

}  // namespace
