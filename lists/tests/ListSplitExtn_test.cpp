#include "lists/ListSplitExtn.h"

#include "FileOperTestSupport.h"
#include "foundation/IniFile.h"
#include "foundation/ProgramFolder.h"

namespace {

class SplitExtn : public FileOperTest {
 protected:
  void TearDown() override {
    PartListFilesDialog = nullptr;
    ChangeListExtnDialog = nullptr;
    FileOperTest::TearDown();
  }
  // The dialogs answer with the given kind and fields.
  static void SplitDialog(int kind, const TPartListParams& p) {
    PartListFilesDialog = [kind, p](TPartListParams& out) {
      out = p;
      return kind;
    };
  }
  static void ExtnDialog(int kind, const TChangeExtnParams& p) {
    ChangeListExtnDialog = [kind, p](TChangeExtnParams& out) {
      out = p;
      return kind;
    };
  }
  // Sizes of the files of a folder, "name:size".
  Lines Sizes(const std::string& folder) {
    Lines out;
    for (const std::string& e : tree.List(folder))
      if (e.back() != '/') out.push_back(e + ":" + std::to_string(tree.Read(folder + "/" + e).size()));
    return out;
  }
};

// Split by bytes: the size list 100;;50 gives the parts 100, 850 and 50 of a 1000-byte file;
// the parts are named by the pattern (replacing or following the name) and land in the output
// tree by the item's folder when structured.
TEST_F(SplitExtn, SplitByByteSizes) {
  tree.Write("in/data.bin", std::string(1000, 'x'));
  tree.Write("in/sub/small.txt", std::string(120, 'y'));
  Fill({"data.bin", "sub/small.txt", "missing.bin"});
  TPartListParams p;
  p.NameFile = "p";
  p.AddFile = "prt";
  p.Bytes = "100;;50";
  SplitDialog(SplitByBytes, p);
  TFileOperPage page = Page("in", "out");
  page.BaseStrc = true;
  SplitListFiles(page);
  EXPECT_EQ(Sizes("out"), (Lines{"p1.prt:100", "p2.prt:850", "p3.prt:50", "sub/p1.prt:100", "sub/p2.prt:0",
                                "sub/p3.prt:20"}));
  EXPECT_EQ(page.Status, "Файлы списка разбиты на 6 файлов");

  // The pattern after the source's name up to its first ".".
  std::filesystem::remove_all(tree("out"));
  tree.Mkdir("out");
  p.NameMode = 1;
  p.NameFile = "_";
  p.AddFile = "";
  p.Bytes = "$C8";
  SplitDialog(SplitByBytes, p);
  Fill({"data.bin"});
  TFileOperPage flat = Page("in", "out");
  SplitListFiles(flat);
  EXPECT_EQ(Sizes("out"), (Lines{"data_1:200", "data_2:200", "data_3:200", "data_4:200", "data_5:200"}));
}

// A byte size of 0 or below (or not a number) is refused before anything is written.
TEST_F(SplitExtn, BadByteSizesAreRefused) {
  tree.Write("in/data.bin", std::string(10, 'x'));
  tree.Mkdir("out");
  for (const char* sizes : {"0", "$0", "100;0", "-5", "abc", "5;$00"}) {
    TestUi().Clear();
    Fill({"data.bin"});
    TPartListParams p;
    p.Bytes = sizes;
    SplitDialog(SplitByBytes, p);
    TFileOperPage page = Page("in", "out");
    SplitListFiles(page);
    EXPECT_EQ(Messages(), Lines{"Ошибка в числовом параметре"}) << sizes;
    EXPECT_EQ(tree.List("out"), Lines{}) << sizes;
  }
}

// Split by line counts and at a pattern line; the dialog left through "Выйти" splits nothing but
// is recorded with the kind 2.
TEST_F(SplitExtn, SplitTextFiles) {
  tree.Write("in/t.txt", "a\r\n\r\nb\r\nc\r\n--\r\nd\r\n--\r\ne\r\n");
  tree.Mkdir("out");
  Fill({"t.txt"});
  TPartListParams p;
  p.NameFile = "L";
  p.Lines = "2";
  SplitDialog(SplitByLines, p);
  TFileOperPage page = Page("in", "out");
  SplitListFiles(page);
  EXPECT_EQ(tree.Read("out/L1"), "a\r\nb\r\n");
  EXPECT_EQ(tree.Read("out/L2"), "c\r\n--\r\n");
  p.NameFile = "P";
  p.Pattern = " -- ";
  p.IgnoreSpace = true;
  SplitDialog(SplitByPattern, p);
  SplitListFiles(page);
  EXPECT_EQ(tree.Read("out/P1"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(tree.Read("out/P2"), "d\r\n");
  EXPECT_EQ(tree.Read("out/P3"), "e\r\n");

  std::filesystem::remove_all(tree("out"));
  tree.Mkdir("out");
  ScriptRecording = true;
  SplitDialog(OperKindExit, p);
  SplitListFiles(page);
  EXPECT_EQ(tree.List("out"), Lines{});
  const Lines recorded = Recorded();
  ASSERT_EQ(recorded.size(), 13u + 1 + 11 + 2);
  EXPECT_EQ(recorded[13], "[РАЗДЕЛЕНИЕ ФАЙЛОВ СПИСКА НА ЧАСТИ]");
  EXPECT_EQ(recorded[14], "/1/шаблон имени входного файла: P");
  EXPECT_EQ(recorded[20], "/7/разделительная строка-шаблон:  -- ");
  EXPECT_EQ(recorded[25], "/12/тип разделителя: 2");
  EXPECT_EQ(recorded[26], ">РАЗДЕЛИТЬ");
  // Without a registered dialog nothing is split either.
  PartListFilesDialog = nullptr;
  ScriptRecording = false;
  SplitListFiles(page);
  EXPECT_EQ(tree.List("out"), Lines{});
}

TEST_F(SplitExtn, ExtensionForAllAndByType) {
  tree.Write("in/a.txt", "text\r\n");
  tree.Write("in/x.dat", std::string("\x01\x02\x03", 3));
  tree.Write("in/plain", "text\r\n");
  tree.Write("in/skip.doc", "d");
  Fill({"a.txt", "x.dat", "plain", "gone.txt"});
  TChangeExtnParams p;
  p.ExtTxt = "t";
  p.ExtBin = "b";
  ExtnDialog(ExtnByType, p);
  // "*.*" of the list filter takes only names with a "."; "*" takes every name.
  TFileOperPage page = Page("in", "", "*");
  ChangeListExtensions(page);
  EXPECT_EQ(tree.List("in"), (Lines{"a.ttxt", "plain.t", "skip.doc", "x.bdat"}));
  EXPECT_EQ(page.Status, "Изменено расширение файлов списка, удовлетворяющих шаблону: 3");

  Fill({"a.ttxt", "plain.t", "x.bdat"});
  p.ExtAll = " new ";
  ExtnDialog(ExtnAll, p);
  ChangeListExtensions(page);
  EXPECT_EQ(tree.List("in"), (Lines{"a.new", "plain.new", "skip.doc", "x.new"}));
  EXPECT_EQ(page.Status, "Изменено расширение всех файлов списка: 3");

  // Masks pass files over.
  Fill({"a.new", "x.new"});
  page.InpMasks = "a*.*";
  p.ExtAll = "z";
  ExtnDialog(ExtnAll, p);
  ChangeListExtensions(page);
  EXPECT_EQ(tree.List("in"), (Lines{"a.z", "plain.new", "skip.doc", "x.new"}));
  EXPECT_EQ(page.Status, "Изменено расширение файлов списка, удовлетворяющих шаблону: 1");
}

// By size: the first row whose bounds hold the size (both inclusive); a row without bounds ends
// the table for that file, which is passed over; a bound that is no number stops the operation.
TEST_F(SplitExtn, ExtensionBySizeTable) {
  tree.Write("in/f999.dat", std::string(999, 'a'));
  tree.Write("in/f1000.dat", std::string(1000, 'a'));
  tree.Write("in/f5000.dat", std::string(5000, 'a'));
  Fill({"f999.dat", "f1000.dat", "f5000.dat"});
  TChangeExtnParams p;
  p.SizeRows = {{"0", "999", "sml"}, {"1000", "4999", "big"}, {"", "", ""}, {"", "", "never"}};
  ExtnDialog(ExtnBySize, p);
  TFileOperPage page = Page("in", "");
  ChangeListExtensions(page);
  EXPECT_EQ(tree.List("in"), (Lines{"f1000.big", "f5000.dat", "f999.sml"}));
  EXPECT_EQ(page.Status, "Изменено расширение файлов списка, удовлетворяющих шаблону: 2");

  TestUi().Clear();
  Fill({"f5000.dat"});
  p.SizeRows = {{"1k", "", "x"}};
  ExtnDialog(ExtnBySize, p);
  ChangeListExtensions(page);
  EXPECT_EQ(Messages(), Lines{"Ошибка в числовом параметре"});
  EXPECT_TRUE(tree.Exists("in/f5000.dat"));
}

// By pattern: the first row whose input pattern matches the extension; the output is a name
// mask over the old extension. A file that already has its new name stops the batch and says so.
TEST_F(SplitExtn, ExtensionByPatternAndTheSameName) {
  tree.Write("in/a.htm", "h");
  tree.Write("in/b.txt", "t");
  tree.Write("in/c.cpp", "c");
  tree.Write("in/d.htm", "h");
  Fill({"a.htm", "b.txt", "c.cpp", "d.htm"});
  TChangeExtnParams p;
  p.PattRows = {{"", "ignored"}, {"htm", "html"}, {"c*", "?xx"}};
  ExtnDialog(ExtnByPattern, p);
  TFileOperPage page = Page("in", "");
  ChangeListExtensions(page);
  EXPECT_EQ(tree.List("in"), (Lines{"a.html", "b.txt", "c.cxx", "d.html"}));

  Fill({"a.html", "b.txt", "d.html"});
  p.ExtAll = "txt";
  ExtnDialog(ExtnAll, p);
  TestUi().Clear();
  ChangeListExtensions(page);
  EXPECT_EQ(tree.List("in"), (Lines{"a.txt", "b.txt", "c.cxx", "d.html"}));
  EXPECT_EQ(TestUi().Texts("message"),
            Lines{"Файл уже имеет заданное расширение: b.txt.\r\nИзменено расширение файлов до него: 1,\r\n"
                  "остальные файлы списка не обработаны"});
  EXPECT_EQ(page.Status, "");
}

// A file of the new name: Yes/No/All/Cancel ("Нет" by default); an agreed replacement is one
// rename (the source's data under the new name); a replayed script replaces nothing: it asks
// nobody, keeps each file of the new name and says why. A failed rename asks whether to go on.
TEST_F(SplitExtn, ExistingTargets) {
  auto build = [&] {
    std::filesystem::remove_all(tree("in"));
    for (const char* n : {"a", "b", "c"}) {
      tree.Write(std::string("in/") + n + ".txt", std::string("new ") + n);
      tree.Write(std::string("in/") + n + ".bak", std::string("old ") + n);
    }
    Fill({"a.txt", "b.txt", "c.txt"});
  };
  TChangeExtnParams p;
  p.ExtAll = "bak";
  struct Case {
    std::vector<UiAnswer> answers;
    std::string a, b, c;
    size_t asked;
  } cases[] = {
      {{UiAnswer::No, UiAnswer::All}, "old a", "new b", "new c", 2},
      {{UiAnswer::Yes, UiAnswer::Cancel}, "new a", "old b", "old c", 2},
  };
  for (const Case& c : cases) {
    build();
    TestUi().Clear();
    TestUi().answers.assign(c.answers.begin(), c.answers.end());
    ExtnDialog(ExtnAll, p);
    TFileOperPage page = Page("in", "");
    ChangeListExtensions(page);
    EXPECT_EQ(tree.Read("in/a.bak"), c.a);
    EXPECT_EQ(tree.Read("in/b.bak"), c.b);
    EXPECT_EQ(tree.Read("in/c.bak"), c.c);
    EXPECT_EQ(TestUi().Texts("ask").size(), c.asked);
  }
  EXPECT_EQ(TestUi().Texts("ask")[0], "Файл " + tree("in/a.bak") + " уже существует\r\nЗаменить его?");

  build();
  TestUi().Clear();
  TFileOperScriptState state;
  state.Page = Page("in", "");
  state.Extn = p;
  state.OperKind = ExtnAll;
  RunFileOperScriptCommand(state, "ИЗМЕНИТЬ РАСШИРЕНИЕ", "");
  EXPECT_EQ(tree.List("in"), (Lines{"a.bak", "a.txt", "b.bak", "b.txt", "c.bak", "c.txt"}));
  EXPECT_EQ(tree.Read("in/b.bak"), "old b");
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  const auto refused = [this](const char* file) {
    return "Файл " + tree(file) + " уже существует.\r\nСценарий не заменяет существующие файлы";
  };
  EXPECT_EQ(TestUi().Texts("message"), (Lines{refused("in/a.bak"), refused("in/b.bak"), refused("in/c.bak")}));

  // A folder of the new name: the rename fails; No ends the operation.
  std::filesystem::remove_all(tree("in"));
  tree.Write("in/a.txt", "a");
  tree.Write("in/a.bak/inside", "x");
  tree.Write("in/b.txt", "b");
  Fill({"a.txt", "b.txt"});
  TestUi().Clear();
  TestUi().answers = {UiAnswer::All, UiAnswer::No};
  ExtnDialog(ExtnAll, p);
  TFileOperPage page = Page("in", "");
  ChangeListExtensions(page);
  EXPECT_EQ(TestUi().Texts("ask").back(), "Не удалось изменить расширение файла\r\na.txt\r\nПродолжить переименование по списку?");
  EXPECT_EQ(tree.List("in"), (Lines{"a.bak/", "a.bak/inside", "a.txt", "b.txt"}));
  EXPECT_EQ(page.Status, "");
}

// The settings of both dialogs in "Korvix.ini", and their script blocks read back.
TEST_F(SplitExtn, SettingsAndScriptBlocks) {
  const TPartListParams defaults = ReadPartListSettings();
  EXPECT_TRUE(defaults.IgnoreEmpty1);
  EXPECT_TRUE(defaults.IgnoreEmpty2);
  EXPECT_FALSE(defaults.InsertPattern);
  TPartListParams p;
  p.NameFile = "часть";
  p.NameMode = 1;
  p.AddFile = "txt";
  p.Bytes = "$10;;20";
  p.Lines = "5";
  p.IgnoreEmpty1 = false;
  p.Pattern = "=== раздел ===";
  p.InsertPattern = true;
  p.IgnoreCase = true;
  p.IgnoreSpace = true;
  WritePartListSettings(p);
  TIniFile ini(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini.ReadString("PartListFiles", "SizeByte", ""), "$10;;20");
  EXPECT_EQ(ini.ReadString("PartListFiles", "cbInsPattLn", ""), "1");
  const TPartListParams back = ReadPartListSettings();
  EXPECT_EQ(PartListParamLines(back), PartListParamLines(p));
  TFileOperScriptState state;
  Lines block = PartListParamLines(p);
  EXPECT_EQ(block.front(), "[РАЗДЕЛЕНИЕ ФАЙЛОВ СПИСКА НА ЧАСТИ]");
  block.push_back("/12/тип разделителя: 13");
  Replay(block, state);
  EXPECT_EQ(PartListParamLines(state.Part), PartListParamLines(p));
  EXPECT_EQ(state.OperKind, 13);

  TChangeExtnParams e = ReadChangeExtnSettings();
  EXPECT_EQ(e.SizeRows.size(), 2u);
  EXPECT_EQ(e.PattRows.size(), 2u);
  EXPECT_EQ(e.ExtTxt, "");
  ClearChangeExtnParams(e);
  EXPECT_EQ(e.ExtTxt, "t");
  EXPECT_EQ(e.SizeRows.size(), 1u);
  e.SizeRows = {{"0", "10", "txt"}, {"11", "", "doc"}, {"", "", ""}};
  e.PattRows = {{"htm", "html"}};
  WriteChangeExtnSettings(e);
  TIniFile ini2(ProgramFile("Korvix.ini"));
  EXPECT_EQ(ini2.ReadString("ChangeListExtn", "ExtSizeCol2", ""), "РАСШИРЕНИЕ#13#10txt#13#10doc#13#10");
  EXPECT_EQ(ini2.ReadString("ChangeListExtn", "ExtSizeRowCount", ""), "4");
  const TChangeExtnParams eb = ReadChangeExtnSettings();
  EXPECT_EQ(ChangeExtnParamLines(eb), ChangeExtnParamLines(e));
  const Lines lines = ChangeExtnParamLines(e);
  EXPECT_EQ(lines[7], "/7/второй столбец таблицы расширений по диапазонам: РАСШИРЕНИЕ#13#10txt#13#10doc#13#10");
  TFileOperScriptState s2;
  Replay(lines, s2);
  EXPECT_EQ(ChangeExtnParamLines(s2.Extn), lines);
}

}  // namespace
