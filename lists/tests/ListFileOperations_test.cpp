#include "lists/ListFileOperations.h"

#include "FileOperTestSupport.h"
#include "foundation/FileUtils.h"
#include "foundation/ProgramFolder.h"
#include "foundation/UiPort.h"

namespace {

class ListFileOps : public FileOperTest {};

// The trees the copy tests start from: a base with files at two levels and an output that holds
// files of an earlier run.
void MakeBase(TempTree& tree) {
  tree.Write("base/a.txt", "A");
  tree.Write("base/sub/b.txt", "BB");
  tree.Write("base/sub/c.dat", "CCC");
  tree.Mkdir("base/empty");
  tree.Write("out/old.txt", "old");
  tree.Write("out/oldsub/x.txt", "x");
}

// Copy structured by the base: the output tree is emptied (its old files to the trash on the
// user's "Да") and gets the base's folders, every matching file keeps its relative path; the end
// status tells whether rows were passed over.
TEST_F(ListFileOps, CopyKeepsTheBaseStructure) {
  struct Case {
    Lines items;
    std::string masks;
    Lines out;
    std::string status;
  } cases[] = {
      {{"a.txt", "sub/b.txt", "sub/c.dat"}, "*.*",
       {"a.txt", "empty/", "sub/", "sub/b.txt", "sub/c.dat"},
       "Переписаны все файлы левого списка. Старых файлов выходного каталога перенесено в корзину: 2"},
      // The output now holds the three files of the first copy and the two old ones again.
      {{"a.txt", "", "sub/b.txt", "sub/c.dat", "gone.txt"}, "*.txt",
       {"a.txt", "empty/", "sub/", "sub/b.txt"},
       "Переписаны файлы заданного вида по левому списку. Старых файлов выходного каталога перенесено в корзину: 5"},
  };
  for (const Case& c : cases) {
    MakeBase(tree);
    Fill(c.items);
    TFileOperPage page = Page("base", "out", c.masks);
    page.BaseStrc = true;
    TestUi().answers = {UiAnswer::Yes};
    CopyMoveByList(page, false);
    EXPECT_EQ(tree.List("out"), c.out) << c.masks;
    EXPECT_EQ(page.Status, c.status);
    EXPECT_EQ(tree.Read("out/sub/b.txt"), "BB");
    EXPECT_EQ(tree.List("base"), (Lines{"a.txt", "empty/", "sub/", "sub/b.txt", "sub/c.dat"}));
    EXPECT_EQ(page.InpDir, tree("base/"));
    EXPECT_EQ(page.OutDir, tree("out/"));
    EXPECT_TRUE(Messages().empty());
  }
  // Without the structure every file lands flat in the output, which keeps what it had.
  std::filesystem::remove_all(tree("out"));
  MakeBase(tree);
  Fill({"a.txt", "sub/b.txt"});
  TFileOperPage page = Page("base", "out");
  CopyMoveByList(page, false);
  EXPECT_EQ(tree.List("out"), (Lines{"a.txt", "b.txt", "old.txt", "oldsub/", "oldsub/x.txt"}));
}

// The emptying of a structured output is asked first, naming the folder and how many files it
// holds: on "Да" the old files go to the trash whatever "Использовать корзину" says, and the end
// status says how many there were; on "Нет" nothing is copied and the output stays as it was.
TEST_F(ListFileOps, EmptyingTheStructuredOutputIsAskedAndGoesToTheTrash) {
  const std::string important = ToFsPath("важный.txt").string();
  struct Case {
    bool trash;
    UiAnswer answer;
    const char* out;
    Lines listed;  // the output afterwards
    Lines inTrash;
    std::string status;
    Lines messages;
  } cases[] = {
      {true, UiAnswer::Yes, "out1", {"a.txt", "sub/", "sub/b.txt"}, {"deep.txt", important},
       "Переписаны все файлы левого списка. Старых файлов выходного каталога перенесено в корзину: 2", {}},
      {false, UiAnswer::Yes, "out2", {"a.txt", "sub/", "sub/b.txt"}, {"deep.txt", important},
       "Переписаны все файлы левого списка. Старых файлов выходного каталога перенесено в корзину: 2", {}},
      {true, UiAnswer::No, "out3", {"old/", "old/deep.txt", important}, {}, "", {"Каталог записи не очищен\r\n" + tree("out3/")}},
  };
  tree.Write("base/a.txt", "A");
  tree.Write("base/sub/b.txt", "BB");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    std::filesystem::remove_all(tree("xdg"));
    TestUi().Clear();
    tree.Write(std::string(c.out) + "/" + important, "keep me");
    tree.Write(std::string(c.out) + "/old/deep.txt", "deep");
    Fill({"a.txt", "sub/b.txt"});
    TFileOperPage page = Page("base", c.out);
    page.BaseStrc = true;
    page.RecycleBin = c.trash;
    TestUi().answers = {c.answer};
    CopyMoveByList(page, false);
    EXPECT_EQ(TestUi().Texts("ask"),
              Lines{"Каталог " + tree(std::string(c.out) + "/") + "\r\nсодержит файлов: 2\r\nПеренести их в корзину перед записью?"});
    EXPECT_EQ(tree.List(c.out), c.listed);
    EXPECT_EQ(page.Status, c.status);
    EXPECT_EQ(Messages(), c.messages);
    const Lines trashed = tree.Exists("xdg/Trash/files") ? tree.List("xdg/Trash/files") : Lines{};
    EXPECT_EQ(trashed, c.inTrash);
    if (!c.inTrash.empty()) {
      EXPECT_EQ(tree.Read("xdg/Trash/files/важный.txt"), "keep me");
      EXPECT_EQ(tree.Read("xdg/Trash/files/deep.txt"), "deep");
    }
  }
}

// A copy that writes nothing never says it copied and leaves the output as it was: an empty
// list, a list whose files are all missing or of another kind. Nothing is deleted or made in a
// structured output before the first file is copied.
TEST_F(ListFileOps, ACopyThatCopiesNothingSaysSoAndMakesNothing) {
  struct Case {
    const char* what;
    Lines items;
    std::string masks;
    std::string status;
  } cases[] = {
      {"an empty list", {}, "*.*", "Список переписи пуст"},
      {"missing files", {"gone.txt", "sub/gone.txt"}, "*.*", "Ни один файл левого списка не переписан"},
      {"files of another kind", {"a.txt", "sub/b.txt"}, "*.doc", "Ни один файл левого списка не переписан"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(tree("out"));
    MakeBase(tree);
    TestUi().Clear();
    Fill(c.items);
    TFileOperPage page = Page("base", "out", c.masks);
    page.BaseStrc = true;
    CopyMoveByList(page, false);
    EXPECT_EQ(tree.List("out"), (Lines{"old.txt", "oldsub/", "oldsub/x.txt"}));
    EXPECT_EQ(page.Status, c.status);
    EXPECT_TRUE(Messages().empty());
  }
}

// The two pages' defaults work together: the list page builds full paths, the operation page
// bases its items on the input directory; a full path inside the base is taken relative to it.
TEST_F(ListFileOps, FullPathsInsideTheBaseAreBasedOnIt) {
  MakeBase(tree);
  Fill({tree("base/a.txt"), tree("base/sub/b.txt")});
  TFileOperPage page = Page("base", "out");
  page.BaseStrc = true;
  TestUi().answers = {UiAnswer::Yes};
  CopyMoveByList(page, false);
  EXPECT_EQ(tree.List("out"), (Lines{"a.txt", "empty/", "sub/", "sub/b.txt"}));
  EXPECT_EQ(tree.Read("out/sub/b.txt"), "BB");
  EXPECT_EQ(page.Status, "Переписаны все файлы левого списка. Старых файлов выходного каталога перенесено в корзину: 2");
  EXPECT_TRUE(Messages().empty());
}

// Without the structure, files of one name from different folders of the list land on one
// target: the second replaces the first only when the user says so (a script keeps the first).
TEST_F(ListFileOps, SameNamesFromDifferentFoldersAreAskedAbout) {
  struct Case {
    std::vector<UiAnswer> answers;
    std::string x, y;
    size_t asked;
    Lines messages;
  } cases[] = {
      // The unanswered second question takes the default: keep the file written first.
      {{UiAnswer::No}, "1", "Y", 2, {}},
      {{UiAnswer::Yes}, "2", "Y", 2, {}},
      {{UiAnswer::All}, "3", "Y", 1, {}},
      {{UiAnswer::Cancel}, "1", "", 1, {"Операция прервана пользователем"}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(tree("out"));
    tree.Mkdir("out");
    tree.Write("in/a/x.txt", "1");
    tree.Write("in/b/x.txt", "2");
    tree.Write("in/c/x.txt", "3");
    tree.Write("in/c/y.txt", "Y");
    TestUi().Clear();
    TestUi().answers.assign(c.answers.begin(), c.answers.end());
    Fill({tree("in/a/x.txt"), tree("in/b/x.txt"), tree("in/c/x.txt"), tree("in/c/y.txt")});
    TFileOperPage page = Page("", "out");
    CopyMoveByList(page, false);
    EXPECT_EQ(tree.Read("out/x.txt"), c.x);
    if (!c.y.empty()) {
      EXPECT_EQ(tree.Read("out/y.txt"), c.y);
    }
    EXPECT_EQ(TestUi().Texts("ask").size(), c.asked) << c.x;
    EXPECT_EQ(Messages(), c.messages);
  }
  EXPECT_NE(TestUi().Texts("ask")[0].find(tree("in/b/x.txt")), std::string::npos);
}

// An output inside the base, or a base inside the output, is refused before anything is copied
// or deleted, however the paths are written; an output equal to the base is asked about.
TEST_F(ListFileOps, StructureRefusesNestedFolders) {
  MakeBase(tree);
  tree.Write("base/out/keep.txt", "k");
  tree.Write("outer/base2/in.txt", "i");
  tree.Write("outer/keep.txt", "k");
  tree.Link(tree("base"), "linkbase");
  const Lines baseBefore = tree.List("base");
  const Lines outerBefore = tree.List("outer");
  struct Case {
    std::string base, out, message;
  } cases[] = {
      {"base", "base/out", "Выходной каталог является подкаталогом\r\nбазового и не может быть структурирован"},
      {"base", "base/./out/", "Выходной каталог является подкаталогом\r\nбазового и не может быть структурирован"},
      {"base", "linkbase/out", "Выходной каталог является подкаталогом\r\nбазового и не может быть структурирован"},
      {"outer/base2", "outer", "Базовый каталог является подкаталогом\r\nвыходного и не может быть структурирован"},
      {"outer/base2", "outer/base2/..", "Базовый каталог является подкаталогом\r\nвыходного и не может быть структурирован"},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    Fill({"a.txt", "in.txt"});
    TFileOperPage page = Page(c.base, c.out);
    page.BaseStrc = true;
    CopyMoveByList(page, true);
    EXPECT_EQ(Messages(), Lines{c.message}) << c.out;
    EXPECT_EQ(tree.List("base"), baseBefore) << c.out;
    EXPECT_EQ(tree.List("outer"), outerBefore) << c.out;
  }
  // Equal folders: the question; No ends the operation, Yes goes on and every row is its own
  // target, so nothing changes.
  for (UiAnswer answer : {UiAnswer::No, UiAnswer::Yes}) {
    TestUi().Clear();
    TestUi().answers = {answer};
    Fill({"a.txt", "sub/b.txt"});
    TFileOperPage page = Page("base", "linkbase");
    page.BaseStrc = true;
    CopyMoveByList(page, true);
    EXPECT_EQ(TestUi().Texts("ask"),
              Lines{"Выходной каталог совпадает с базовым\r\nПродолжить выполнение операции?"});
    EXPECT_EQ(tree.List("base"), baseBefore);
    EXPECT_EQ(tree.Read("base/a.txt"), "A");
    EXPECT_EQ(page.Status, answer == UiAnswer::Yes ? "Ни один файл левого списка не перемещен" : "");
  }
  // Under a script the equal case goes on without a question.
  TestUi().Clear();
  ScriptRunning = true;
  TFileOperPage page = Page("base", "base");
  page.BaseStrc = true;
  CopyMoveByList(page, false);
  ScriptRunning = false;
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_EQ(tree.List("base"), baseBefore);
}

// A move removes a source only after its copy is in place; a file that cannot be copied stays
// where it was and is reported; an existing target is replaced after the user's "Да"; a row whose
// target is its own source is passed over.
TEST_F(ListFileOps, MoveKeepsSourcesThatCouldNotBeCopied) {
  tree.Write("in/a.txt", "A");
  tree.Write("in/b.txt", "B");
  tree.Write("in/c.txt", "C");
  tree.Write("out/c.txt", "old c");
  tree.Write("out/b.txt/blocker", "a folder where b.txt would go");
  Fill({tree("in/a.txt"), tree("in/b.txt"), tree("in/c.txt")});
  TFileOperPage page = Page("", "out");
  TestUi().answers = {UiAnswer::Yes};
  CopyMoveByList(page, true);
  EXPECT_EQ(TestUi().Texts("ask"), Lines{"Файл " + ShortenPath(tree("out/c.txt"), 50) + "\r\nуже существует. Заменить его?"});
  EXPECT_EQ(tree.List("in"), Lines{"b.txt"});
  EXPECT_EQ(tree.Read("in/b.txt"), "B");
  EXPECT_EQ(tree.Read("out/a.txt"), "A");
  EXPECT_EQ(tree.Read("out/c.txt"), "C");
  EXPECT_EQ(Messages(), Lines{"Не удалось переместить все файлы списка\r\nЧисло файлов: 1"});
  EXPECT_EQ(page.Status, "Перемещены файлы заданного вида по левому списку");

  // Output = the files' own folder: nothing happens to them.
  TestUi().Clear();
  tree.Write("same/s.txt", "S");
  Fill({tree("same/s.txt")});
  TFileOperPage same = Page("", "same");
  CopyMoveByList(same, true);
  EXPECT_EQ(tree.List("same"), Lines{"s.txt"});
  EXPECT_EQ(tree.Read("same/s.txt"), "S");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(same.Status, "Ни один файл левого списка не перемещен");
}

// A move into a structured output keeps what is already there: the files an earlier move put
// there exist nowhere else, so a second move (or a move started again after a stop) only makes
// the base's folders and replaces files of the same names on the user's "Да".
TEST_F(ListFileOps, MoveIntoAStructuredOutputKeepsWhatEarlierMovesPutThere) {
  MakeBase(tree);
  Fill({"a.txt"});
  TFileOperPage first = Page("base", "out");
  first.BaseStrc = true;
  CopyMoveByList(first, true);
  tree.Write("out/sub/b.txt", "an older b");
  Fill({"sub/b.txt", "sub/c.dat"});
  TFileOperPage second = Page("base", "out");
  second.BaseStrc = true;
  TestUi().answers = {UiAnswer::Yes};
  CopyMoveByList(second, true);
  EXPECT_EQ(TestUi().Texts("ask").size(), 1u);
  EXPECT_EQ(tree.List("base"), (Lines{"empty/", "sub/"}));
  EXPECT_EQ(tree.List("out"),
            (Lines{"a.txt", "empty/", "old.txt", "oldsub/", "oldsub/x.txt", "sub/", "sub/b.txt", "sub/c.dat"}));
  EXPECT_EQ(tree.Read("out/a.txt"), "A");
  EXPECT_EQ(tree.Read("out/sub/b.txt"), "BB");
  EXPECT_TRUE(Messages().empty());
}

// Esc between rows: the rows before it are done completely, the others untouched.
TEST_F(ListFileOps, EscStopsBetweenRows) {
  for (bool move : {false, true}) {
    tree.Write("in/a.txt", "A");
    tree.Write("in/b.txt", "B");
    tree.Write("in/c.txt", "C");
    std::filesystem::remove_all(tree("out"));
    tree.Mkdir("out");
    TestUi().Clear();
    TestUi().escAfter = 2;
    Fill({"a.txt", "b.txt", "c.txt"});
    TFileOperPage page = Page("in", "out");
    CopyMoveByList(page, move);
    EXPECT_EQ(tree.List("out"), Lines{"a.txt"});
    EXPECT_EQ(tree.Read("out/a.txt"), "A");
    EXPECT_EQ(tree.List("in"), move ? (Lines{"b.txt", "c.txt"}) : (Lines{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(Messages(), Lines{"Операция прервана по Esc"});
    EXPECT_EQ(page.Status, "");
  }
  // A later operation is not stopped by the spent Esc.
  TestUi().Clear();
  Fill({"b.txt"});
  TFileOperPage page = Page("in", "out");
  CopyMoveByList(page, false);
  EXPECT_EQ(page.Status, "Переписаны все файлы левого списка");
}

// An item of the wrong form refuses the whole operation before anything is made: no file is
// copied, no folder of the structured output is made, and the status is left clear.
TEST_F(ListFileOps, ItemsMustFitTheBaseFlag) {
  tree.Write("in/a.txt", "A");
  tree.Write("in/b.txt", "B");
  tree.Write("in/sub/c.txt", "C");
  tree.Mkdir("out");
  struct Case {
    bool base, structure;
    Lines items;
    std::string message;
  } cases[] = {
      {false, false, {tree("in/a.txt"), "b.txt", tree("in/b.txt")},
       "Список содержит имена с неполным\r\nпутем и нуждается в базировании"},
      // A full path outside the base cannot be based on it.
      {true, false, {"a.txt", tree("other/b.txt"), "b.txt"},
       "Список содержит имена с полным\r\nпутем и не нуждается в базировании"},
      {true, true, {tree("in/a.txt"), tree("in2/sub/c.txt")},
       "Список содержит имена с полным\r\nпутем и не нуждается в базировании"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(tree("out"));
    tree.Mkdir("out");
    TestUi().Clear();
    Fill(c.items);
    TFileOperPage page = Page(c.base ? "in" : "", "out");
    page.BaseStrc = c.structure;
    CopyMoveByList(page, false);
    EXPECT_EQ(tree.List("out"), Lines{});
    EXPECT_EQ(Messages(), Lines{c.message});
    EXPECT_EQ(page.Status, "");
  }
}

// The page's own checks, in their order.
TEST_F(ListFileOps, CommonCheckMessages) {
  tree.Mkdir("in");
  struct Case {
    bool lists;
    std::string base, out;
    int content;
    std::string message;
  } cases[] = {
      {false, "in", "out", 0, "Нет списка файлов"},
      {true, " ", "out", 0, "Не задано имя базового каталога"},
      {true, "in", "", 0, "Не задано имя выходного каталога"},
      {true, "in", "missing", 1, "Неверно задан выходной каталог\r\nдля работы со списком каталогов"},
      {true, "in", "Clipboard", 1, "Неверно задан выходной каталог\r\nдля работы со списком каталогов"},
  };
  for (const Case& c : cases) {
    TestUi().Clear();
    FileLists.reset();
    if (c.lists) Fill({"a.txt"});
    TFileOperPage page = Page("in", c.out);
    page.InpDir = c.base == "in" ? tree("in") : c.base;
    page.OutDir = c.out.empty() || c.out == "Clipboard" ? c.out : tree(c.out);
    page.ListContent = c.content;
    CopyMoveByList(page, false);
    EXPECT_EQ(Messages(), Lines{c.message});
  }
}

// Delete to the trash (inside the test's tree) or for good; directories are asked about one by
// one until "All"; Cancel deletes nothing.
TEST_F(ListFileOps, DeleteFilesAndDirectories) {
  tree.Write("in/a.txt", "A");
  tree.Write("in/b.dat", "B");
  tree.Write("in/c.txt", "C");
  Fill({"a.txt", "b.dat", "c.txt", "none.txt"});
  TFileOperPage page = Page("in", "", "*.txt");
  page.RecycleBin = true;
  DeleteByList(page);
  EXPECT_EQ(tree.List("in"), Lines{"b.dat"});
  EXPECT_EQ(tree.Read("xdg/Trash/files/a.txt"), "A");
  EXPECT_EQ(tree.Read("xdg/Trash/files/c.txt"), "C");
  EXPECT_EQ(page.Status, "Удалены файлы заданного вида по левому списку");

  page.RecycleBin = false;
  Fill({}, {"b.dat"});
  page.RightList = true;
  page.InpMasks = "";
  DeleteByList(page);
  EXPECT_EQ(tree.List("in"), Lines{});
  EXPECT_EQ(tree.List("xdg/Trash/files"), (Lines{"a.txt", "c.txt"}));
  EXPECT_EQ(page.Status, "Удалены все файлы правого списка");

  struct Case {
    std::vector<UiAnswer> answers;
    Lines left;
    int asked;
    std::string status;
  } cases[] = {
      {{UiAnswer::Cancel}, {"d1/", "d2/", "d3/"}, 1, ""},
      {{UiAnswer::No, UiAnswer::All}, {"d2/", "d3/"}, 2, "Удалены найденные каталоги левого списка"},
      {{UiAnswer::Yes, UiAnswer::Yes, UiAnswer::Yes}, {}, 3, "Удалены все каталоги левого списка"},
  };
  for (const Case& c : cases) {
    for (const char* d : {"d1", "d2", "d3"}) tree.Write(std::string("dirs/") + d + "/f.txt", "f");
    TestUi().Clear();
    TestUi().answers.assign(c.answers.begin(), c.answers.end());
    Fill({"d1", "d2/", "d3"});
    TFileOperPage dirs = Page("dirs", "");
    dirs.ListContent = 1;
    DeleteByList(dirs);
    Lines left;
    for (const std::string& e : tree.List("dirs"))
      if (e.size() == 3) left.push_back(e);
    EXPECT_EQ(left, (c.answers[0] == UiAnswer::No ? Lines{"d1/"} : c.answers[0] == UiAnswer::Cancel ? Lines{"d1/", "d2/", "d3/"} : Lines{}));
    EXPECT_EQ(TestUi().Texts("ask").size(), static_cast<size_t>(c.asked));
    EXPECT_EQ(dirs.Status, c.status);
    std::filesystem::remove_all(tree("dirs"));
  }
  EXPECT_EQ(TestUi().Texts("ask")[0], "Удалить каталог \r\n" + tree("dirs/d1") + "  ?");
}

// Join: the existing listed files that match the masks, in list order; the status names the
// output; a list without any existing file leaves the output alone; Esc keeps an existing
// output as it was; "Clipboard" puts the text on the clipboard and leaves no work file.
TEST_F(ListFileOps, JoinListedFiles) {
  tree.Write("in/a.txt", "AAA");
  tree.Write("in/b.dat", "bin");
  tree.Write("in/c.txt", "CC");
  tree.Write("out/all.txt", "OLD");
  Fill({"a.txt", "gone.txt", "b.dat", "", "c.txt"});
  TFileOperPage page = Page("in", "out", "*.txt");
  TestUi().inputs = {"all.txt"};
  TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes};
  JoinByList(page);
  EXPECT_EQ(tree.Read("out/all.txt"), "AAACC");
  EXPECT_EQ(page.Status, "Из файлов левого списка создан объединенный файл: " + tree("out/all.txt") + " , размер 5 байт");
  EXPECT_EQ(TestUi().Texts("ask").size(), 2u);  // the page's question, then the join's own

  // Esc after the first file: the old output stays whole.
  TestUi().Clear();
  tree.Write("out/all.txt", "OLD");
  TestUi().inputs = {"all.txt"};
  TestUi().answers = {UiAnswer::Yes, UiAnswer::Yes};
  TestUi().escAfter = 2;
  JoinByList(page);
  EXPECT_EQ(tree.Read("out/all.txt"), "OLD");
  EXPECT_EQ(Messages(), Lines{"Операция прервана по Esc"});
  EXPECT_EQ(page.Status, "");
  EXPECT_EQ(tree.List("out"), Lines{"all.txt"});

  // Nothing to join.
  TestUi().Clear();
  Fill({}, {"x.txt", "y.txt"});
  page.RightList = true;
  TestUi().inputs = {"none.txt"};
  JoinByList(page);
  EXPECT_FALSE(tree.Exists("out/none.txt"));
  EXPECT_EQ(page.Status, "Правый список содержит недопустимые файловые имена");

  // The clipboard.
  TestUi().Clear();
  Fill({"c.txt", "a.txt"});
  page.RightList = false;
  page.OutDir = "clipboard";
  JoinByList(page);
  EXPECT_EQ(TestUi().clipboard, "CCAAA");
  EXPECT_FALSE(FileExists(ProgramFile("_clip.txt")));
  EXPECT_EQ(page.Status, "Из файлов левого списка создан объединенный файл: Clipboard , размер 5 байт");
}

// A port whose clipboard, like a desktop one, holds text only up to a NUL byte.
class TextClipboardPort : public QueuedUiPort {
 public:
  void SetClipboardText(const std::string& text) override { clipboard = text.substr(0, text.find('\0')); }
};

// Copy or move to the clipboard takes only the first found file; a move deletes it only when the
// clipboard holds its whole text.
TEST_F(ListFileOps, ClipboardTakesTheFirstFile) {
  auto previous = SetUiPort(std::make_unique<TextClipboardPort>());
  auto& port = static_cast<TextClipboardPort&>(Ui());
  tree.Write("in/text.txt", "plain text");
  tree.Write("in/nul.txt", std::string("before\0after", 12));
  tree.Write("in/other.txt", "other");
  struct Case {
    std::string item;
    std::string clipboard;
    bool sourceKept;
    Lines messages;
  } cases[] = {
      {"nul.txt", "before", true,
       {"Буфер обмена не содержит всего текста файла\r\n" + tree("in/nul.txt") + "\r\nФайл не удален"}},
      {"text.txt", "plain text", false, {}},
  };
  for (const Case& c : cases) {
    port.Clear();
    Fill({"missing.txt", c.item, "other.txt"});
    TFileOperPage page = Page("in", "");
    page.OutDir = "Clipboard";
    CopyMoveByList(page, true);
    EXPECT_EQ(port.clipboard, c.clipboard);
    EXPECT_EQ(tree.Exists("in/" + c.item), c.sourceKept) << c.item;
    EXPECT_TRUE(tree.Exists("in/other.txt"));
    EXPECT_EQ(port.Texts("message"), c.messages);
    EXPECT_EQ(page.Status, "Файл " + tree("in/" + c.item) + " помещен в буфер обмена");
  }
  SetUiPort(std::move(previous));
}

// Directories go into the output directory whole; a list without existing directories says so.
TEST_F(ListFileOps, CopyAndMoveDirectories) {
  tree.Write("in/d1/x.txt", "x");
  tree.Write("in/d2/sub/y.txt", "y");
  tree.Mkdir("out");
  Fill({"d1", "missing", "d2/"});
  TFileOperPage page = Page("in", "out");
  page.ListContent = 1;
  CopyMoveByList(page, false);
  EXPECT_EQ(tree.List("out"), (Lines{"d1/", "d1/x.txt", "d2/", "d2/sub/", "d2/sub/y.txt"}));
  EXPECT_EQ(page.Status, "Переписаны каталоги левого списка");
  std::filesystem::remove_all(tree("out"));
  tree.Mkdir("out");
  CopyMoveByList(page, true);
  EXPECT_EQ(tree.List("in"), Lines{});
  EXPECT_EQ(tree.List("out"), (Lines{"d1/", "d1/x.txt", "d2/", "d2/sub/", "d2/sub/y.txt"}));
  EXPECT_EQ(page.Status, "Перемещены каталоги левого списка");
  CopyMoveByList(page, false);
  EXPECT_EQ(page.Status, "Список переписи пуст");
}

// Each operation recorded while a script is created replays to the same result on a fresh tree.
TEST_F(ListFileOps, RecordedOperationsReplay) {
  auto build = [&] {
    std::filesystem::remove_all(tree("base"));
    std::filesystem::remove_all(tree("out"));
    MakeBase(tree);
  };
  build();
  ScriptRecording = true;
  ScriptMacroCounter = 4;
  Fill({"a.txt", "sub/b.txt", "sub/c.dat"});
  TFileOperPage page = Page("base", "out", "*.txt");
  page.BaseStrc = true;
  CopyMoveByList(page, true);
  TestUi().inputs = {"joined.txt"};
  TFileOperPage join = Page("out", "out", "*.txt");
  JoinByList(join);
  Fill({"sub/c.dat"});
  TFileOperPage del = Page("base", "");
  del.RecycleBin = true;
  DeleteByList(del);
  ScriptRecording = false;
  const Lines recorded = Recorded();
  const Lines after = tree.List("out");
  const std::string joined = tree.Read("out/joined.txt");
  EXPECT_EQ(joined, "ABB");
  ASSERT_EQ(recorded.size(), 3u * 14);
  EXPECT_EQ(Lines(recorded.begin(), recorded.begin() + 14),
            (Lines{"#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {5}", "/1/тип операции (индекс): 0",
                   "/2/входной (базовый) каталог: " + tree("base/"), "/3/шаблоны входных файлов: *.txt",
                   "/4/базировать путь к файлу (признак): 1", "/5/выходной каталог: " + tree("out/"),
                   "/6/шаблоны файлов очистки: ", "/7/режим очистки подкаталогов (индекс): 0",
                   "/8/создать структуру базы (признак): 1", "/9/левый список (признак): 1",
                   "/10/правый список (признак): 0", "/11/содержимое списка (индекс): 0",
                   "/12/использовать корзину (признак): 0", ">ПЕРЕМЕСТИТЬ"}));
  EXPECT_EQ(recorded[14], "#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {6}");
  EXPECT_EQ(recorded[27], ">ОБЪЕДИНИТЬ: " + tree("out/joined.txt"));
  EXPECT_EQ(recorded.back(), ">УДАЛИТЬ");
  EXPECT_EQ(ScriptMacroCounter, 7);
  EXPECT_FALSE(tree.Exists("base/sub/c.dat"));

  // The same lines on a fresh tree, with the list loaded by the script itself.
  build();
  std::filesystem::remove_all(tree("xdg"));
  TestUi().Clear();
  const std::string listFile = WriteFile("list.txt", "a.txt\r\nsub/b.txt\r\nsub/c.dat\r\n");
  const std::string cList = WriteFile("clist.txt", "sub/c.dat\r\n");
  Lines script{">ЗАГРУЗИТЬ ЛЕВЫЙ СПИСОК: " + listFile + ",new"};
  script.insert(script.end(), recorded.begin(), recorded.begin() + 14);
  script.push_back(">ЗАГРУЗИТЬ ЛЕВЫЙ СПИСОК: " + listFile + ",new");
  script.insert(script.end(), recorded.begin() + 14, recorded.begin() + 28);
  script.push_back(">ЗАГРУЗИТЬ ЛЕВЫЙ СПИСОК: " + cList + ",new");
  script.insert(script.end(), recorded.begin() + 28, recorded.end());
  FileLists.reset();
  TFileOperScriptState state;
  Replay(script, state);
  EXPECT_EQ(tree.List("out"), after);
  EXPECT_EQ(tree.Read("out/joined.txt"), joined);
  EXPECT_FALSE(tree.Exists("base/sub/c.dat"));
  EXPECT_EQ(tree.Read("xdg/Trash/files/c.dat"), "CCC");
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
