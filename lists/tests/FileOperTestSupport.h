#pragma once
// What the tests of the file operations share: a temporary tree (the trash inside it, never the
// user's), the list tests' fresh lists, the page record, the recorded script lines, and a small
// replay of a recorded section through the functions the script interpreter calls.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "foundation/TextHelpers.h"
#include "foundation/Fields.h"
#include "foundation/Messages.h"
#include "foundation/SharedState.h"
#include "foundation/TextHelpers.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/tests/TempTree.h"
#include "lists/FileOperPage.h"
#include "lists/FileOperScript.h"
#include "lists/ListCommands.h"
#include "pageblock/ScriptWriter.h"

class FileOperTest : public ListTest {
 public:
  void SetUp() override {
    ListTest::SetUp();
    trash_.emplace("XDG_DATA_HOME", tree("xdg"));
    // Recording goes into the script file of the test's tree, through the script writer.
    ScriptFileName = tree("script.txt");
    ListScriptLineWriter = RecordScriptLine;
    TestUi().escAfter = -1;
    // The script protocol a replay writes into, as the interpreter starts it.
    WriteScriptProtocol("test", true);
  }
  void TearDown() override {
    // A replayed operation leaves the hourglass to the end of its script.
    TestUi().BusyCursor(false);
    ListScriptLineWriter = nullptr;
    trash_.reset();
    ListTest::TearDown();
  }

  // A page of the work type "С одним списком" over the tree: base folder and output folder
  // relative to the tree, the left list.
  TFileOperPage Page(const std::string& base, const std::string& out, const std::string& masks = "*.*") {
    TFileOperPage p;
    p.WorkType = WorkOneList;
    p.BasePath = !base.empty();
    p.InpDir = base.empty() ? std::string() : tree(base);
    p.OutDir = out.empty() ? std::string() : tree(out);
    p.InpMasks = masks;
    return p;
  }

  // Replays recorded lines as the script interpreter does: block lines choose the block,
  // parameter lines set the state, commands run (the list window's commands first).
  static void Replay(const Lines& lines, TFileOperScriptState& state) {
    for (const std::string& raw : lines) {
      const std::string line = Trim(raw);
      if (line.rfind("#[", 0) == 0) state.Block = TFileOperBlock::Page;
      if (line.empty() || line.front() == '#') continue;
      if (line.front() == '[') {
        state.Block = FileOperBlockOf(line.substr(1, line.size() - 2));
        continue;
      }
      if (line.front() == '/') {
        const size_t second = line.find('/', 1);
        const size_t colon = line.find(':');
        int n = 0;
        ASSERT_TRUE(ParseIntText(line.substr(1, second - 1), n)) << line;
        ASSERT_TRUE(ApplyFileOperScriptParam(state, n, Trim(line.substr(colon + 1)))) << line;
        continue;
      }
      if (line.front() == '>') {
        const size_t colon = line.find(':');
        const std::string word = Trim(line.substr(1, colon == std::string::npos ? std::string::npos : colon - 1));
        const std::string args = colon == std::string::npos ? std::string() : line.substr(colon + 1);
        if (RunFileListScriptCommand(word, args)) continue;
        ASSERT_TRUE(RunFileOperScriptCommand(state, word, args)) << line;
      }
    }
  }

  // The messages shown (warnings and errors), in order.
  static Lines Messages() { return TestUi().Texts("message"); }

  // The lines recorded so far.
  Lines Recorded() const {
    std::string bytes;
    if (!ReadWholeFile(ScriptFileName, bytes)) return {};
    return SplitLines(bytes);
  }

  TempTree tree;

 private:
  std::optional<ScopedEnv> trash_;
};
