// Cutting files into portions for the translation window, and the text transforms around the
// translation library.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "editor/TranslateText.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"
#include "foundation/ProgramWorkFiles.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/TestSupport.h"

namespace {

std::string WriteInput(const std::string& bytes) {
  const std::string path = ProgramFile("вход.txt");
  std::ofstream(ToFsPath(path), std::ios::binary) << bytes;
  return path;
}

TPortionCut Cut(const std::string& bytes, int size, std::size_t block = 36000) {
  TPortionCut cut;
  cut.InputFile = WriteInput(bytes);
  cut.WorkFile = ProgramFile(kTranslatePortionFile);
  cut.PortionSize = size;
  cut.BlockSize = block;
  return cut;
}

std::string WorkFile() {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(ProgramFile(kTranslatePortionFile), bytes));
  return bytes;
}

}  // namespace

TEST(TranslatePortions, CountsAndCutsAtTheLastStopInRange) {
  struct Case {
    const char* name;
    std::string text;
    int size;
    std::vector<std::int64_t> ends;
  } cases[] = {
      {"empty file: one empty portion", "", 10, {0}},
      {"exactly one portion", "abcdefghij", 10, {10}},
      {"one byte over", "abcdefghijk", 10, {10, 11}},
      // The full stop begins the next portion.
      {"full stops", "aaaa.bbbb.cccc", 8, {4, 9, 14}},
      {"line breaks", "ab\r\ncd\r\nef", 5, {2, 6, 10}},
      {"nothing to cut at", "abcdefghijkl", 5, {5, 10, 12}},
      {"stop at the first byte that would not fit", "abcde.fgh", 5, {5, 9}},
      {"stop at the start is not looked at", ".bcdefgh", 5, {5, 8}},
      {"Cyrillic text", "Первое. Второе. Третье.", 10, {6, 14, 23}},
  };
  for (const Case& c : cases) {
    const TPortionResult r = CountPortions(Cut(c.text, c.size));
    EXPECT_EQ(r.Status, PortionStatus::Done) << c.name;
    EXPECT_EQ(r.Count, static_cast<int>(c.ends.size())) << c.name;
    EXPECT_EQ(r.Ends, c.ends) << c.name;
  }
}

// Every portion read back one by one gives the file again, byte for byte, whatever the block
// size, and each portion lies between the ends the count gave.
TEST(TranslatePortions, PortionsPutTogetherGiveTheFile) {
  std::mt19937 random(57);
  const char alphabet[] = "ab. \r\nяЖ";
  for (int round = 0; round < 30; ++round) {
    std::string text(random() % 300, ' ');
    for (char& ch : text) ch = alphabet[random() % (sizeof alphabet - 1)];
    const int size = 5 + static_cast<int>(random() % 40);
    const std::size_t block = 1 + random() % 64;
    const TPortionCut cut = Cut(text, size, block);
    const TPortionResult count = CountPortions(cut);
    ASSERT_EQ(count.Status, PortionStatus::Done);
    std::string joined;
    for (int n = 1; n <= count.Count; ++n) {
      const TPortionResult one = CutPortion(cut, n);
      ASSERT_TRUE(one.Found) << n;
      const std::string portion = WorkFile();
      EXPECT_LE(static_cast<int>(portion.size()), size);
      EXPECT_EQ(static_cast<std::int64_t>(joined.size()), PortionStart(count.Ends, n));
      joined += portion;
      EXPECT_EQ(static_cast<std::int64_t>(joined.size()), count.Ends[static_cast<std::size_t>(n - 1)]);
    }
    EXPECT_EQ(joined, text) << "size " << size << " block " << block;
  }
}

// A portion or block size below 1 is refused before the files are touched: former fault, a
// portion size of 0 cut one-byte portions (a work file written anew for every byte) and a block
// size of 0 never ended.
TEST(TranslatePortions, SizesBelowOneAreRefused) {
  struct Case {
    int size;
    std::size_t block;
  } cases[] = {{0, 36000}, {-1, 36000}, {-500, 16}, {500, 0}};
  for (const Case& c : cases) {
    const TPortionCut cut = Cut("aaaa.bbbb.cccc", c.size, c.block);
    std::ofstream(ToFsPath(cut.WorkFile), std::ios::binary) << "kept";
    for (const TPortionResult& r : {CountPortions(cut), CutPortion(cut, 1)}) {
      EXPECT_EQ(r.Status, PortionStatus::BadSize) << c.size << " " << c.block;
      EXPECT_EQ(r.Count, 0);
      EXPECT_TRUE(r.Ends.empty());
      EXPECT_FALSE(r.Found);
    }
    EXPECT_EQ(WorkFile(), "kept");
  }
}

TEST(TranslatePortions, MissingPortionFileAndStop) {
  const TPortionCut cut = Cut("aaaa.bbbb.cccc", 8);
  TPortionResult r = CutPortion(cut, 2);
  EXPECT_TRUE(r.Found);
  EXPECT_EQ(WorkFile(), ".bbbb");
  r = CutPortion(cut, 7);
  EXPECT_FALSE(r.Found);
  EXPECT_EQ(r.Count, 3);

  TPortionCut missing = cut;
  missing.InputFile = ProgramFile("нет такого.txt");
  EXPECT_EQ(CountPortions(missing).Status, PortionStatus::NoFile);

  TPortionCut stopped = cut;
  int checks = 0;
  stopped.Stopped = [&] { return ++checks == 2; };
  r = CountPortions(stopped);
  EXPECT_EQ(r.Status, PortionStatus::Stopped);
  EXPECT_EQ(r.Count, 0);
  EXPECT_EQ(checks, 2);
}

TEST(TranslateTexts, SanitizeUnescapeAndBytePosition) {
  const std::string curly = std::string("\x93") + "цитата" + "\x94";
  EXPECT_EQ(SanitizeTranslateText("\"a_b\" $5 c\\d/e " + curly), "'a-b' %5 c|d|e 'цитата'");
  struct Case {
    std::string answer, shown;
  } cases[] = {
      {"a \\u003cb\\u003e \\u0026 c", "a <b> & c"},
      {"\\u0026lt;", "&lt;"},
      // A replacement that completes an escape of its own kind is replaced too.
      {"\\u003\\u003cc", "\\u003<c"},
      {"\\\\u003cc", "\\<c"},
      {std::string("a") + static_cast<char>(160) + "b", "a b"},
      {"без замен", "без замен"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnescapeTranslation(c.answer), c.shown) << c.answer;
  EXPECT_EQ(FileBytePosition(""), 0);
  EXPECT_EQ(FileBytePosition("ab\ncd\n"), 8);
  EXPECT_EQ(PortionStart({4, 9, 14}, 1), 0);
  EXPECT_EQ(PortionStart({4, 9, 14}, 3), 9);
}
