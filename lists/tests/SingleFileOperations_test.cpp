#include "lists/SingleFileOperations.h"

#include "FileOperTestSupport.h"
#include "foundation/FileUtils.h"
#include "foundation/ProgramFolder.h"

namespace {

class SingleOps : public FileOperTest {
 protected:
  // A page of the work type "Без списков" with the two fields.
  TFileOperPage NoListPage(const std::string& file, const std::string& dir) {
    TFileOperPage p;
    p.WorkType = WorkNoLists;
    ChangeFileOperWorkType(p);
    if (!file.empty()) p.InpDir = tree(file);
    if (!dir.empty()) p.OutDir = tree(dir);
    return p;
  }
};

// Rename: the current name as answer brings the query back; the new name is taken in the same
// folder; an existing other file is never replaced.
TEST_F(SingleOps, RenameFile) {
  tree.Write("d/a.txt", "A");
  tree.Write("d/taken.txt", "T");
  TFileOperPage page = NoListPage("d/a.txt", "");
  TestUi().inputs = {"a.txt", "b.txt"};
  RenameFileOper(page);
  EXPECT_EQ(tree.List("d"), (Lines{"b.txt", "taken.txt"}));
  EXPECT_EQ(page.InpDir, tree("d/b.txt"));
  EXPECT_EQ(page.Status, "Файл переименован");
  Lines captions;
  for (const UiRecord& r : TestUi().records)
    if (r.what == "input") captions.push_back(r.caption);
  EXPECT_EQ(captions, (Lines{"Файловые операции", "Измените входное имя файла"}));

  TestUi().Clear();
  TestUi().inputs = {"taken.txt"};
  RenameFileOper(page);
  EXPECT_EQ(tree.Read("d/taken.txt"), "T");
  EXPECT_EQ(tree.Read("d/b.txt"), "A");
  EXPECT_EQ(Messages(), Lines{"Не удалось переименовать файл\r\n" + tree("d/b.txt") + "\r\nФайл " + tree("d/taken.txt") +
                              " уже существует"});
  EXPECT_EQ(page.Status, "");

  struct Case {
    std::string field, message;
  } checks[] = {
      {"", "Не задано имя файла переименования"},
      {"d/", "Не задано имя файла переименования"},
      {"d/none.txt", "Файл не существует\r\n" + tree("d/none.txt")},
  };
  for (const Case& c : checks) {
    TestUi().Clear();
    TFileOperPage p = NoListPage(c.field, "");
    RenameFileOper(p);
    EXPECT_EQ(Messages(), Lines{c.message}) << c.field;
  }
}

// Create: an existing name is asked about and No asks for the name again; Yes replaces it by an
// empty file; a folder that cannot take the file is reported, never "Файл создан".
TEST_F(SingleOps, CreateFile) {
  tree.Write("d/x.txt", "content");
  TFileOperPage page = NoListPage("d/anything", "");
  TestUi().inputs = {"x.txt", "x.txt"};
  TestUi().answers = {UiAnswer::No, UiAnswer::Yes};
  CreateFileOper(page);
  EXPECT_EQ(tree.Read("d/x.txt"), "");
  EXPECT_EQ(page.InpDir, tree("d/x.txt"));
  EXPECT_EQ(page.Status, "Файл создан");
  EXPECT_EQ(TestUi().Texts("ask"), (Lines(2, "Файл x.txt уже существует.\r\nЗаменить его?")));

  TestUi().Clear();
  TFileOperPage missing = NoListPage("nofolder/f", "");
  TestUi().inputs = {"new.txt"};
  CreateFileOper(missing);
  EXPECT_EQ(Messages(), Lines{"Не удалось создать файл\r\n" + tree("nofolder/new.txt")});
  EXPECT_EQ(missing.Status, "");

  TestUi().Clear();
  TFileOperPage placeholder = NoListPage("", "");
  CreateFileOper(placeholder);
  EXPECT_EQ(Messages(), Lines{"Не задан входной каталог"});
}

// Delete (to the trash of the test's tree) and duplicate: a duplicate over an existing file is
// asked about, "Нет" keeps the file and "Да" replaces it.
TEST_F(SingleOps, DeleteAndDuplicateFile) {
  tree.Write("d/a.txt", "A");
  tree.Write("d/old.txt", "old");
  TFileOperPage page = NoListPage("d/a.txt", "");
  const std::string question = "Файл " + ShortenPath(tree("d/old.txt"), 50) + "\r\nуже существует. Заменить его?";
  TestUi().inputs = {"old.txt"};
  TestUi().answers = {UiAnswer::No};
  DuplicateFileOper(page);
  EXPECT_EQ(tree.Read("d/old.txt"), "old");
  EXPECT_EQ(page.InpDir, tree("d/a.txt"));
  EXPECT_EQ(TestUi().Texts("ask"), Lines{question});
  TestUi().Clear();
  TestUi().inputs = {"a.txt", "old.txt"};
  TestUi().answers = {UiAnswer::Yes};
  DuplicateFileOper(page);
  EXPECT_EQ(tree.Read("d/old.txt"), "A");
  EXPECT_EQ(page.InpDir, tree("d/old.txt"));
  EXPECT_EQ(page.Status, "Файл отдублирован");
  EXPECT_EQ(TestUi().Texts("ask"), Lines{question});

  TestUi().Clear();
  TestUi().answers = {UiAnswer::No};
  DeleteFileOper(page);
  EXPECT_TRUE(tree.Exists("d/old.txt"));
  page.RecycleBin = true;
  DeleteFileOper(page);
  EXPECT_FALSE(tree.Exists("d/old.txt"));
  EXPECT_EQ(tree.Read("xdg/Trash/files/old.txt"), "A");
  EXPECT_EQ(page.InpDir, tree("d/"));
  EXPECT_EQ(page.Status, "Файл удален");
  EXPECT_EQ(TestUi().Texts("ask"), (Lines(2, "Удалить файл\r\n" + tree("d/old.txt") + "  ?")));

  // A folder in the file field is not deleted, also under a script.
  TestUi().Clear();
  TFileOperScriptState state;
  state.Page = NoListPage("d", "");
  RunFileOperScriptCommand(state, "УДАЛИТЬ ФАЙЛ", "");
  EXPECT_TRUE(tree.Exists("d/a.txt"));
  EXPECT_EQ(Messages(), Lines{"Не удалось удалить файл\r\n" + tree("d")});
}

// Rename a directory: a field typed without its "/" names the whole directory; the root is left
// alone; an existing target is never replaced. Create makes missing parents.
TEST_F(SingleOps, RenameAndCreateDirectory) {
  tree.Write("top/sub/f.txt", "f");
  tree.Write("top/taken/t.txt", "t");
  TFileOperPage page = NoListPage("", "top/sub");
  TestUi().inputs = {"renamed"};
  RenameDirOper(page);
  EXPECT_EQ(tree.Read("top/renamed/f.txt"), "f");
  EXPECT_EQ(page.OutDir, tree("top/renamed/"));
  EXPECT_EQ(page.Status, "Каталог переименован");

  TestUi().Clear();
  TestUi().inputs = {"taken"};
  RenameDirOper(page);
  EXPECT_EQ(tree.Read("top/renamed/f.txt"), "f");
  EXPECT_EQ(tree.List("top/taken"), Lines{"t.txt"});
  EXPECT_EQ(Messages().size(), 1u);

  TestUi().Clear();
  TFileOperPage root;
  root.WorkType = WorkNoLists;
  root.OutDir = "/";
  TestUi().inputs = {"x"};
  RenameDirOper(root);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(root.Status, "");

  TestUi().inputs = {"a/b"};
  CreateDirOper(page);
  EXPECT_TRUE(DirExists(tree("top/renamed/a/b")));
  EXPECT_EQ(page.OutDir, tree("top/renamed/a/b/"));
  EXPECT_EQ(page.Status, "Каталог создан");
}

// Cleaning by masks and mode: "Не чистить" only the directory itself, "Сохранять при чистке" the
// whole tree keeping folders, "Удалять при чистке" the whole tree removing emptied folders; the
// directory itself always stays. Without masks opened by the picker nothing is cleaned.
TEST_F(SingleOps, CleanDirectory) {
  struct Case {
    int mode;
    std::string masks;
    Lines left;
  } cases[] = {
      {CleanTopOnly, "*.tmp", {"a.txt", "s/", "s/b.tmp", "s/c.txt"}},
      {CleanKeepSubdirs, "*.tmp; *.txt", {"s/"}},
      {CleanRemoveSubdirs, "*", {}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(tree("c"));
    tree.Write("c/a.txt", "a");
    tree.Write("c/x.tmp", "x");
    tree.Write("c/s/b.tmp", "b");
    tree.Write("c/s/c.txt", "c");
    TestUi().Clear();
    TFileOperPage page = NoListPage("", "c");
    page.CleanMasks = c.masks;
    page.CleanMasksOn = true;
    page.CleanMode = c.mode;
    CleanDirOper(page);
    EXPECT_EQ(tree.List("c"), c.left) << c.masks;
    EXPECT_EQ(page.Status, "Удалены все файлы из заданного каталога");
    EXPECT_EQ(TestUi().Texts("ask"),
              Lines{"Удалить файлы выходного каталога\r\n" + tree("c/") + "\r\nпо шаблону " + Trim(c.masks) + " ?"});
  }
  TestUi().Clear();
  tree.Write("c/keep.txt", "k");
  TFileOperPage closed = NoListPage("", "c");
  closed.CleanMasks = "*";
  CleanDirOper(closed);
  EXPECT_EQ(Messages(), Lines{"Не задан шаблон файлов удаления\r\n(открытие доступа по кнопке \"Выбрать\")"});
  EXPECT_TRUE(tree.Exists("c/keep.txt"));
}

// Delete a directory: asked, into the trash or for good; the program folder is refused.
TEST_F(SingleOps, DeleteDirectory) {
  tree.Write("gone/f.txt", "f");
  TFileOperPage page = NoListPage("", "gone");
  page.RecycleBin = true;
  TestUi().answers = {UiAnswer::No};
  DeleteDirOper(page);
  EXPECT_TRUE(tree.Exists("gone/f.txt"));
  EXPECT_EQ(page.Status, "");
  DeleteDirOper(page);
  EXPECT_FALSE(tree.Exists("gone"));
  EXPECT_EQ(tree.Read("xdg/Trash/files/gone/f.txt"), "f");
  EXPECT_EQ(page.Status, "Каталог удален");

  TestUi().Clear();
  DeleteDirOper(page);
  EXPECT_EQ(Messages(), Lines{"Каталог не существует\r\n" + tree("gone/")});

  TestUi().Clear();
  TFileOperPage program;
  program.WorkType = WorkNoLists;
  program.OutDir = ProgramDir();
  DeleteDirOper(program);
  EXPECT_TRUE(DirExists(ProgramDir()));
  EXPECT_EQ(Messages(), Lines{"Не удалось удалить каталог\r\n" + AddBackslash(ProgramDir())});
}

}  // namespace

namespace {

// Each operation recorded while the user works replays on a fresh tree to the same files.
TEST_F(SingleOps, EachOperationRecordsAndReplays) {
  auto build = [&] {
    for (const char* d : {"d", "top", "c", "gone"}) std::filesystem::remove_all(tree(d));
    tree.Write("d/a.txt", "A");
    tree.Mkdir("top");
    tree.Write("c/x.tmp", "x");
    tree.Write("c/keep.txt", "k");
    tree.Write("gone/f.txt", "f");
  };
  build();
  ScriptRecording = true;
  TFileOperPage page = NoListPage("d/a.txt", "top");
  TestUi().inputs = {"b.txt", "c.txt", "new.txt", "sub", "sub2"};
  RenameFileOper(page);
  DuplicateFileOper(page);
  DeleteFileOper(page);
  CreateFileOper(page);
  CreateDirOper(page);
  RenameDirOper(page);
  page.OutDir = tree("c");
  page.CleanMasks = "*.tmp";
  page.CleanMasksOn = true;
  CleanDirOper(page);
  page.OutDir = tree("gone");
  DeleteDirOper(page);
  ScriptRecording = false;
  EXPECT_TRUE(Messages().empty());

  const Lines d = tree.List("d"), top = tree.List("top"), c = tree.List("c");
  EXPECT_EQ(d, (Lines{"b.txt", "new.txt"}));
  EXPECT_EQ(top, (Lines{"sub2/"}));
  EXPECT_EQ(c, (Lines{"keep.txt"}));
  EXPECT_FALSE(tree.Exists("gone"));
  Lines commands;
  for (const std::string& line : Recorded())
    if (line.front() == '>') commands.push_back(line);
  EXPECT_EQ(commands, (Lines{">ПЕРЕИМЕНОВАТЬ ФАЙЛ: b.txt", ">ДУБЛИРОВАТЬ ФАЙЛ: c.txt", ">УДАЛИТЬ ФАЙЛ",
                             ">СОЗДАТЬ ФАЙЛ: new.txt", ">СОЗДАТЬ КАТАЛОГ: sub", ">ПЕРЕИМЕНОВАТЬ КАТАЛОГ: sub2",
                             ">ОЧИСТИТЬ КАТАЛОГ", ">УДАЛИТЬ КАТАЛОГ"}));

  build();
  TestUi().Clear();
  TFileOperScriptState state;
  Replay(Recorded(), state);
  EXPECT_EQ(tree.List("d"), d);
  EXPECT_EQ(tree.List("top"), top);
  EXPECT_EQ(tree.List("c"), c);
  EXPECT_FALSE(tree.Exists("gone"));
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_TRUE(TestUi().Texts("input").empty());
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
