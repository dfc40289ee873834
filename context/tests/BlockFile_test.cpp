// BlockFile called as a table calls it (literal arguments through the group's preparation): a
// block of a file put into another file, replaced or inserted before or after the block found
// there; the run's held output as a file; the archive saved and loaded; and the messages.
#include <gtest/gtest.h>

#include <filesystem>

#include "context/BlockFunctions.h"
#include "context/BlockServices.h"
#include "context/ContextLists.h"
#include "context/LineInterpreter.h"
#include "support/TableDriver.h"
#include "foundation/ArchiveFile.h"
#include "foundation/FileIO.h"
#include "foundation/ProgramFolder.h"

#include "BlockTesting.h"

namespace {

bool File(const Lines& literals) {
  std::vector<BlockCallArg> args;
  for (const std::string& a : literals) args.push_back({false, "\"" + a + "\""});
  return CallBlockFunction(BlockGroup::File, args, [](size_t, std::string&) { return false; });
}

class BlockFileTest : public BlockRunTest {
 protected:
  void SetUp() override {
    BlockRunTest::SetUp();
    TestUi().Clear();
    ArchiveCells.Clear();
    HoldOutputLines = false;
    HeldOutputLines.Clear();
  }
  void TearDown() override {
    HoldOutputLines = false;
    HeldOutputLines.Clear();
    ArchiveCells.Clear();
    BlockRunTest::TearDown();
  }
  static std::string Path(const std::string& name) { return ProgramFile(name); }
  static void Write(const std::string& name, const std::string& bytes) { ASSERT_TRUE(WriteFileAtomic(Path(name), bytes)); }
  static std::string Read(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(Path(name), bytes)) << name;
    return bytes;
  }
};

TEST_F(BlockFileTest, ABlockPutIntoAFile) {
  // The block between "<<" and ">>" of src.txt goes into dst.txt, found there between "ОТ" and "ДО".
  const std::string src = "x\r\nhead <<a\r\nb\r\nc>> tail\r\ny\r\n";
  const std::string dst = "1\r\nкрай ОТстарое\r\nещёДО край\r\n2\r\n";
  struct Case {
    const char* op;
    const char* readKind;
    const char* writeKind;
    std::string result;
  };
  const Case cases[] = {
      // Contexts kept in the read block; the write block's boundary parts stay around it.
      {"repl", "true", "true", "1\r\nкрай <<a\r\nb\r\nc>> край\r\n2\r\n"},
      // Whole lines.
      {"repl", "false", "false", "1\r\nhead <<a\r\nb\r\nc>> tail\r\n2\r\n"},
      {"insb", "true", "true", "1\r\n<<a\r\nb\r\nc>>\r\nкрай ОТстарое\r\nещёДО край\r\n2\r\n"},
      {"inse", "true", "true", "1\r\nкрай ОТстарое\r\nещёДО край\r\n<<a\r\nb\r\nc>>\r\n2\r\n"},
      // Write kind "false": inside the line, before the start context or after the end context,
      // nothing of the target lost.
      {"insb", "true", "false", "1\r\nкрай <<a\r\nb\r\nc>>ОТстарое\r\nещёДО край\r\n2\r\n"},
      {"inse", "true", "false", "1\r\nкрай ОТстарое\r\nещёДО<<a\r\nb\r\nc>> край\r\n2\r\n"},
  };
  for (const Case& c : cases) {
    Write("src.txt", src);
    Write("dst.txt", dst);
    // The block is read from the file into cell 1, then written from the cell into dst.txt.
    ASSERT_TRUE(File({"extr", Path("src.txt"), "sysvar1", "<<", ">>", "@", "@", "false", c.readKind}));
    ArchiveCells.Clear();
    ArchiveCells.Add(SysVarValues[1]);
    ASSERT_TRUE(File({c.op, "{{1}}", Path("dst.txt"), "@", "@", "ОТ", "ДО", "false", "true", c.writeKind})) << c.op;
    EXPECT_EQ(Read("dst.txt"), c.result) << c.op << " " << c.readKind << c.writeKind;
  }
  EXPECT_TRUE(TestUi().Texts("message").empty());
}

TEST_F(BlockFileTest, OneLineBlocksAndWholeFiles) {
  struct Case {
    Lines args;
    std::string result;
  };
  Write("one.txt", "альфа бета гамма\r\n");
  ArchiveCells.Add("X\r\nY");
  const Case cases[] = {
      // An empty end context (a blank: an empty literal keeps the default) makes the block the
      // start context's line; "@" both: the whole file.
      {{"insb", "{{1}}", Path("one.txt"), "@", "@", "бета", " ", "false", "true", "false"},
       "альфа X\r\nYбета гамма\r\n"},
      {{"inse", "{{1}}", Path("one.txt"), "@", "@", "альфа", "бета", "false", "true", "false"},
       "альфа бетаX\r\nY гамма\r\n"},
      {{"inse", "{{1}}", Path("one.txt"), "@", "@", "альфа", " ", "false", "true", "false"},
       "альфа бета гаммаX\r\nY\r\n"},
      {{"repl", "{{1}}", Path("one.txt"), "@", "@", "бета", "гам", "false", "true", "true"},
       "альфа X\r\nYма\r\n"},
      {{"repl", "{{1}}", Path("one.txt")}, "X\r\nY\r\n"},
      // Not found: no change, and no failure.
      {{"repl", "{{1}}", Path("one.txt"), "@", "@", "дельта", "@"}, "альфа бета гамма\r\n"},
  };
  for (const Case& c : cases) {
    Write("one.txt", "альфа бета гамма\r\n");
    ASSERT_TRUE(File(c.args)) << c.args[0];
    EXPECT_EQ(Read("one.txt"), c.result) << c.args[0] << " " << c.args[5];
  }
  // A Linux text file keeps its line ends.
  Write("lf.txt", "a\nb\n");
  ASSERT_TRUE(File({"repl", "{{1}}", Path("lf.txt"), "@", "@", "b", " "}));
  EXPECT_EQ(Read("lf.txt"), "a\nX\nY\n");
}

TEST_F(BlockFileTest, ReadContextsRangeAndCase) {
  Write("r.txt", "start 1\r\nBEGIN 2\r\nмимо\r\nEND 3\r\nкраткий START 4\r\nend\r\n");
  struct Case {
    Lines args;
    std::string value;
  };
  const Case cases[] = {
      {{"extr", Path("r.txt"), "sysvar1", "BEGIN::START", "END"}, "BEGIN 2\r\nмимо\r\nEND"},
      // Within lines 4..6 only "START" begins a block; case ignored, "end" ends it.
      {{"extr", Path("r.txt"), "sysvar1", "BEGIN::START", "END", "@", "@", "false", "true", "true", "false", "4..-1"},
       "START 4\r\nend"},
      {{"extr", Path("r.txt"), "sysvar1", "@", "@", "@", "@", "false", "true", "true", "true", "2..3"},
       "BEGIN 2\r\nмимо"},
      {{"extr", Path("r.txt"), "sysvar1", "мимо", " ", "@", "@", "false", "false"}, "мимо"},
  };
  while (SysVarValues.Count() < 2) SysVarValues.Add("");
  for (const Case& c : cases) {
    SysVarValues[1] = "прежнее";
    ASSERT_TRUE(File(c.args)) << c.args[3];
    EXPECT_EQ(SysVarValues[1], c.value) << c.args[3] << " " << (c.args.size() > 11 ? c.args[11] : "");
  }
  // A block that is not there leaves the variable alone.
  SysVarValues[1] = "прежнее";
  ASSERT_TRUE(File({"extr", Path("r.txt"), "sysvar1", "нет такого"}));
  EXPECT_EQ(SysVarValues[1], "прежнее");
}

TEST_F(BlockFileTest, TheHeldOutputOfTheRunIsItsFile) {
  // Output held in memory: "fileres" names the work file that does not exist yet.
  HoldOutputLines = true;
  Fill(HeldOutputLines, {"первая", "метка", "последняя"});
  EDR->WorkFileName = Path(".ququ-test");
  EDR->OutputMark = 1;  // two lines from the end
  ArchiveCells.Add("новая\r\nвставка");
  ASSERT_TRUE(File({"inse", "{{1}}", "fileres", "@", "@", "мет", "ка"}));
  EXPECT_EQ(Items(&HeldOutputLines), (Lines{"первая", "метка", "новая", "вставка", "последняя"}));
  EXPECT_EQ(EDR->OutputMark, 3);
  EXPECT_FALSE(FileExists(EDR->WorkFileName));
  ASSERT_TRUE(File({"extr", "fileres", "sysvar2", "новая", "вставка"}));
  EXPECT_EQ(SysVarValues[2], "новая\r\nвставка");

  // Output written to the work file: the file is rewritten where it stands, the mark moves with
  // its end.
  HoldOutputLines = false;
  Write(".ququ-test", "a\r\nb\r\n");
  EDR->OutputMark = 3;  // "b\r\n" lies behind it
  ASSERT_TRUE(File({"repl", "{{1}}", "fileres", "@", "@", "a", " "}));
  EXPECT_EQ(Read(".ququ-test"), "новая\r\nвставка\r\nb\r\n");
  EXPECT_EQ(EDR->OutputMark, 3 + 13);
}

TEST_F(BlockFileTest, TheArchiveSavedAndLoaded) {
  SetArchiveCellTexts({"a\r\nb", "", "c"});
  ASSERT_TRUE(File({"svarh", "", Path("new.arh")}));
  EXPECT_EQ(Read("new.arh"), "a#13#10b\r\n\r\nc\r\n");
  ArchiveCells.Clear();
  ArchiveCells.Add("прочее");
  ASSERT_TRUE(File({"ldarh", Path("new.arh")}));
  EXPECT_EQ(ArchiveCellTexts(), (Lines{"a\r\nb", "", "c"}));
}

TEST_F(BlockFileTest, ReplacedFilesGoThroughARename) {
  // A second name of the file keeps the old text: the file was replaced, not written over.
  Write("t.txt", "старое\r\n");
  std::filesystem::create_hard_link(Path("t.txt"), Path("t.lnk"));
  ArchiveCells.Add("новое");
  ASSERT_TRUE(File({"repl", "{{1}}", Path("t.txt")}));
  EXPECT_EQ(Read("t.txt"), "новое\r\n");
  EXPECT_EQ(Read("t.lnk"), "старое\r\n");
}

TEST_F(BlockFileTest, Refusals) {
  Write("e.txt", "x\r\n");
  struct Case {
    Lines args;
    std::string message;
  };
  const Case cases[] = {
      {{"copy", "{{1}}", Path("e.txt")}, "Функция BlockFile:\r\nнедопустимая операция> copy"},
      {{"extr", Path("e.txt"), "{10}", "@", "@", "@", "@", "yes"}, "Функция BlockFile:\r\nнедопустимый параметр N7"},
      {{"extr", "{{1}}", "sysvar1"}, "Функция BlockFile:\r\nнет работы с файлом чтения/записи"},
      {{"extr", Path("e.txt"), "{{1}}"}, "Функция BlockFile (extr):\r\nнедопустимый атрибут записи"},
      {{"repl", Path("e.txt"), Path("e.txt")}, "Функция BlockFile (repl):\r\nнедопустимый атрибут чтения"},
      {{"repl", "{{1}}", Path("absent.txt")},
       "Функция BlockFile:\r\nнекорректное имя файла записи> \r\n" + Path("absent.txt") + "\r\nили несуществующий файл"},
      {{"extr", Path("absent.txt"), "sysvar1"},
       "Функция BlockFile:\r\nнекорректное имя файла чтения> \r\n" + Path("absent.txt") + "\r\nили несуществующий файл"},
      {{"extr", Path("e.txt"), "sysvar1", "@", "@", "@", "@", "false", "true", "true", "true", "1..x"},
       "Функция BlockFile:\r\nнедопустимый диапазон строк файла> 1..x"},
      {{"ldarh", Path("absent.arh")},
       "Функция BlockFile:\r\nнекорректное имя файла чтения> \r\n" + Path("absent.arh") + "\r\nили несуществующий файл"},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    EXPECT_FALSE(File(c.args)) << c.args[0];
    EXPECT_EQ(BlockResultStatus(BlockGroup::File), "false");
    EXPECT_EQ(LastMessage(), c.message) << c.args[0];
  }
  // The lists need the file lists of the program.
  SaveFileListSlot = nullptr;
  EXPECT_FALSE(File({"svllist", "", Path("l.txt")}));
  EXPECT_EQ(LastMessage(), "Функция BlockFile:\r\nНе задан какой-либо список");
}

// The reference page's example of a block put into a system variable, written into a table as
// the page writes it (the file's path put in place of the page's), does what the page says: the
// block from the line with "BEGIN" or "START" to the line with "END" goes into system variable 2.
// A quoted argument in the place of the read or write block is the value of the system variables
// it names (a file name kept in one), so the page writes the variable without quotes.
TEST_F(BlockFileTest, TheReferencePagesExampleOfABlockIntoASystemVariableDoesWhatThePageSays) {
  Write("a.txt", "перед\r\nначало START первой\r\nвторая\r\nEND, и дальше\r\nпосле\r\n");
  for (const char* page : {"BlockFile.htm", "BlockFile_in.htm"}) {
    SCOPED_TRACE(page);
    std::string html;
    ASSERT_TRUE(ReadWholeFile(std::string(KORVIX_DATA_DIR) + "/DESCBF/" + page, html));
    const std::string start = "<code>BlockFile(&quot;extr&quot;, &quot;/home/user/a.txt&quot;";
    const size_t at = html.find(start);
    ASSERT_NE(at, std::string::npos);
    std::string call = html.substr(at + 6, html.find("</code>", at) - at - 6);
    for (size_t q = call.find("&quot;"); q != std::string::npos; q = call.find("&quot;", q + 1)) call.replace(q, 6, "\"");
    ASSERT_NE(call.find("sysvar2"), std::string::npos) << call;
    call.replace(call.find("/home/user/a.txt"), 16, Path("a.txt"));
    ContextTable table;
    table.Titles = {"", "Поиск", "Замена", ""};
    table.Rows.push_back({"1", "{строка}", "#[" + call + "]", ""});
    ASSERT_TRUE(Raise(BuildContextLists(table)));
    TestUi().Clear();
    SysVarValues.Clear();
    DriveTableLines([](std::string& shown) { return ApplyContextsToLine(SearchPatList, ReplacePatList, shown, false); },
                    {"строка"});
    EXPECT_EQ(LastMessage(), "");
    EXPECT_EQ(BlockResultStatus(BlockGroup::File), "true");
    ASSERT_GT(SysVarValues.Count(), 2);
    EXPECT_EQ(SysVarValues[2], "START первой\r\nвторая\r\nEND");
    FreeContextLists(SearchPatList, ReplacePatList);
  }
}

}  // namespace
