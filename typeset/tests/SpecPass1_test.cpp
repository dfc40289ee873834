#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/FileIO.h"
#include "foundation/testing/TestSupport.h"
#include "support/SpecTestFont.h"
#include "typeset/SpecGenerate.h"
#include "typeset/SpecPass1.h"
#include "typeset/SpecRunState.h"
#include "typeset/SpecValues.h"

namespace {

class SpecPass1 : public ::testing::Test {
 protected:
  void SetUp() override {
    UseSpecTestFont();
    ResetSpecRun();
    AbzSize = 0;
    NoHyphenation = true;
    SpecEventIntervalMs = 0;
  }
  static std::string SourcePath() { return std::string(std::getenv("KORVIX_HOME")) + "/_tmp.txt"; }
  static bool Typeset(const std::string& text) {
    EXPECT_TRUE(WriteFileAtomic(SourcePath(), text));
    return RunSpecPass1(SourcePath());
  }
};

}  // namespace

TEST_F(SpecPass1, Explore) {
  Typeset("[h1]Заголовок\r\n[p]Первая строка абзаца и ещё слова\r\nвторая строка[/p]\r\n\r\n[m](x)просто строка [r](bmark:x,\"ссылка\")\r\n[sz](100)\r\n[pp]один два три четыре пять шесть семь восемь девять десять одиннадцать двенадцать\r\n[h2]Run[/h] in text that goes on and on and on and on and on and on and on and on and on and on and on and on\r\nmore text\r\n\r\n");
  std::cout << DumpSpecRunState(true);
  std::cout << "blank " << SpecRun().BlankWidth << " lh " << SpecRun().LineHeight << " slack " << SpecRun().SpecPageSlack << "\n";
  for (auto& r : TestUi().records) std::cout << r.what << " " << r.text << "\n";
}
