// Runs that meet the user's files where they would write, replayed by the built program
// ("korvix ALL script") and made in the page-block window: a folder emptied for the output gives
// its files to the desktop trash (in the window only after the user's "Да"), and the protocol
// names each, the query file and the running script staying; a replayed file operation never
// replaces a file; the summary file, a backup and a copy of "Сохранить копию" never take the
// place of a user's file or of the run's own input, and a copy that cannot be kept apart from its
// original is refused before anything is written.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CommandLineReplay.h"
#include "PageRunsByHand.h"
#include "context/ContextTableFile.h"
#include "editor/FormShowFile2.h"
#include "foundation/FileIO.h"
#include "foundation/FileUtils.h"
#include "foundation/FormShowFile1.h"
#include "foundation/ProgramFolder.h"
#include "foundation/TextBoundary.h"
#include "foundation/testing/FileSizeLimit.h"
#include "foundation/testing/ModalDriver.h"
#include "foundation/testing/ScopedEnv.h"
#include "foundation/testing/TestSupport.h"
#include "foundation/testing/TypeText.h"
#include "lists/FileOperPage.h"
#include "pageblock/FormEditOutdir.h"
#include "pageblock/OutdirOptions.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

bool Holds(const Lines& lines, const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

// The files of a folder's tree, relative to it, with their bytes ("<dir>" for a folder).
TTree Files(const std::string& folder) { return ReadTree(folder); }

class UsersWordReplay : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  std::string home;  // the program folder, with a trailing "/"

  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    home = tmp.path().toStdString() + "/";
  }
  std::string Path(const std::string& name) const { return home + name; }
  void Write(const std::string& name, const std::string& bytes) { Put(Path(name), bytes); }
  std::string Read(const std::string& name) const { return Get(Path(name)); }

  // The query "кот" -> "пёс" in the file name.
  void Query(const std::string& name) {
    ContextTable query;
    query.Titles = {"", "Поиск", "Замена", ""};
    query.Rows.push_back({"1", "кот", "пёс", ""});
    ASSERT_TRUE(SaveContextTable(query, Path(name), false).Ok());
  }
  // The script written under name and replayed (the desktop's trash in the program folder, on the
  // file system of the test's files).
  TCommandLineReplay Replay(const std::string& name, const Lines& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    Write(name, bytes);
    return RunCommandLineScript(tmp.path(), name);
  }
  // Page 0 over the .txt files of in (subfolders too), its result written as outdir says.
  Lines ContextSection(const std::string& in, const Lines& outdir, const std::string& query = "запрос.txt",
                       const Lines& more = {}) {
    Lines s = {"#[ЗАМЕНА КОНТЕКСТОВ] {1}", "/1/входной текст (индекс): 0", "/2/выходной текст (индекс): 0",
               "/3/входной каталог: " + Path(in), "/4/шаблоны входных файлов: *.txt",
               "/5/искать в подкаталогах (признак): 1", "/13/вид протокола (индекс): 0",
               "/15/файл запроса: " + Path(query)};
    s.insert(s.end(), more.begin(), more.end());
    s.push_back("[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]");
    s.insert(s.end(), outdir.begin(), outdir.end());
    return s;
  }
  Lines InPlace(const std::string& in, bool copies = false, const std::string& work = {}, int copy = 2) {
    return {"/1/запись измененных файлов (индекс): 1", "/2/выходной каталог: " + Path(in),
            std::string("/3/сохранять копии (признак): ") + (copies ? "1" : "0"), "/4/рабочий каталог: " + work,
            "/5/создать дерево исходного каталога (признак): 0",
            "/6/копировать в рабочий каталог (индекс): " + std::to_string(copy),
            "/7/изменить имя файла (признак): 0", "/8/переименовать после редакции (признак): 0"};
  }
  Lines ScriptProtocol() const { return SplitLines(Read("_protscr.txt")); }
};

// "Создать дерево исходного каталога" over an output folder that holds the user's documents, the
// query file and the running script: the documents go to the desktop's trash whole, the run's
// protocol names each, and the query file and the script stay where they are.
TEST_F(UsersWordReplay, TheOutputFolderGivesTheUsersFilesToTheTrashAndSparesTheQueryAndTheScript) {
  Write("tree/a.txt", "кот\r\n");
  Write("tree/sub/b.txt", "кот и кот\r\n");
  const TTree users = {{"Мои заметки.txt", "заметки\r\n"}, {"photos/фото.jpg", "JPEG"}, {"thesis/глава1.doc", "глава"}};
  for (const auto& [name, bytes] : users) Write("Docs/" + name, bytes);
  Query("Docs/запрос.txt");
  const Lines script = ContextSection("tree/",
                                      {"/1/запись измененных файлов (индекс): 0", "/2/выходной каталог: " + Path("Docs/"),
                                       "/4/рабочий каталог: " + Path("Docs/"),
                                       "/5/создать дерево исходного каталога (признак): 1"},
                                      "Docs/запрос.txt", {"/9/выходной каталог: " + Path("Docs/")});
  Lines lines = script;
  lines.insert(lines.end(), {">НАЧАТЬ: 14", ">СОХРАНИТЬ ПРОТОКОЛ: " + Path("protocol.txt")});
  const std::string query = Read("Docs/запрос.txt");
  const TCommandLineReplay r = Replay("Docs/сценарий.txt", lines);
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_EQ(r.rc, 0) << r.err << Read("_protscr.txt");

  // The run's results and the two files it never takes; nothing of the user's is left there.
  const TTree docs = Files(Path("Docs/"));
  EXPECT_EQ(docs.count("Мои заметки.txt") + docs.count("photos/фото.jpg") + docs.count("thesis/глава1.doc"), 0u);
  EXPECT_EQ(Read("Docs/a.txt"), "пёс\r\n");
  EXPECT_EQ(Read("Docs/sub/b.txt"), "пёс и пёс\r\n");
  EXPECT_EQ(Read("Docs/запрос.txt"), query);
  EXPECT_TRUE(Read("Docs/сценарий.txt").rfind("#[ЗАМЕНА КОНТЕКСТОВ]", 0) == 0);
  // Each document whole in the trash, and named in the protocol.
  const Lines protocol = SplitLines(Read("protocol.txt"));
  for (const auto& [name, bytes] : users) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Read("xdg/Trash/files/" + fs::path(name).filename().string()), bytes);
    EXPECT_TRUE(Holds(protocol, "~~Перенесен в корзину: " + Path("Docs/" + name))) << Read("protocol.txt");
  }
}

// The output folder emptied for "Создать дерево исходного каталога" holds a file named in
// Windows-1251 bytes (the native names of the program's material) and the user's hand-edited
// sub/b.txt. Every name the file system holds goes to the desktop's trash as it is. Where the
// trash can take nothing (its folder cannot be made), the files stay as they were, the replay
// says why, and the run does not start: nothing is written over them.
TEST_F(UsersWordReplay, AFileTheTrashCannotTakeIsNeverWrittenOver) {
  Write("tree/a.txt", "кот\r\n");
  Write("tree/sub/b.txt", "кот и кот\r\n");
  Query("запрос.txt");
  // "Отчёт.txt" of the literal is Windows-1251 bytes: the name made so, byte for byte.
  const std::string native = "Отчёт.txt";
  const auto fill = [&] {
    fs::remove_all(ToFsPath(Path("Docs")));
    Write("Docs/sub/b.txt", "МОЯ правка b.txt\r\n");
    std::ofstream(ToFsPath(Path("Docs/")) / native, std::ios::binary) << "отчёт\r\n";
  };
  Lines lines = ContextSection("tree/",
                               {"/1/запись измененных файлов (индекс): 0", "/2/выходной каталог: " + Path("Docs/"),
                                "/4/рабочий каталог: " + Path("Docs/"),
                                "/5/создать дерево исходного каталога (признак): 1"},
                               "запрос.txt", {"/9/выходной каталог: " + Path("Docs/")});
  lines.push_back(">НАЧАТЬ: 14");
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  Write("сценарий.txt", bytes);

  // Both go to the trash whole, the native name as it was; the run writes its results.
  fill();
  TCommandLineReplay r = RunCommandLineScript(tmp.path(), "сценарий.txt");
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_EQ(r.rc, 0) << r.err << Read("_protscr.txt");
  std::string trashed;
  {
    std::ifstream in(ToFsPath(Path("xdg/Trash/files/")) / native, std::ios::binary);
    trashed.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_EQ(trashed, "отчёт\r\n");
  EXPECT_EQ(Read("xdg/Trash/files/b.txt"), "МОЯ правка b.txt\r\n");
  EXPECT_EQ(Read("Docs/sub/b.txt"), "пёс и пёс\r\n");

  // No trash to be had: the files stay, the run does not start.
  fill();
  Write("no-folder", "a file where the data folder would be\r\n");
  QProcess p;
  StartCommandLineScript(p, tmp.path(), "сценарий.txt", [&] {
    QProcessEnvironment more;
    more.insert(QStringLiteral("XDG_DATA_HOME"), ToQt(Path("no-folder/xdg")));
    return more;
  }());
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 1) << Read("_protscr.txt");
  EXPECT_EQ(Read("Docs/sub/b.txt"), "МОЯ правка b.txt\r\n");
  EXPECT_TRUE(fs::exists(ToFsPath(Path("Docs/")) / native));
  EXPECT_FALSE(fs::exists(ToFsPath(Path("Docs/a.txt"))));
  EXPECT_NE(Read("_protscr.txt").find("Не удалось перенести файл в корзину"), std::string::npos) << Read("_protscr.txt");
}

// "Дублировать" and "Создать" of the file operations replayed over the user's file, and
// "Переписать" and "Переместить" of a list's files and of a list's folder into the folder that
// holds it: refused, the file as it was, the reason in the script protocol, and the replay does
// not end as finished. The rest of a list goes on: its new name is written.
TEST_F(UsersWordReplay, AReplayedFileOperationNeverReplacesTheUsersFile) {
  const Lines noLists = {"#[ФАЙЛОВЫЕ ОПЕРАЦИИ] {1}", "/1/тип операции (индекс): " + std::to_string(WorkNoLists),
                         "/2/входной (базовый) каталог: " + Path("d/a.txt")};
  const auto with = [](Lines lines, const std::string& command) {
    lines.push_back(command);
    return lines;
  };
  const struct {
    const char* what;
    Lines script;
    bool listed;  // the list's own new file c.txt is written beside the user's file
    bool moved;   // and gone from the list's folder
  } cases[] = {
      {"\"Дублировать\"", with(noLists, ">ДУБЛИРОВАТЬ ФАЙЛ: b.txt"), false, false},
      {"\"Создать\"", with(noLists, ">СОЗДАТЬ ФАЙЛ: b.txt"), false, false},
      {"\"Переписать\" by a list", ListOperationLines(Path("list/"), Path("d/"), ">ПЕРЕПИСАТЬ", false, false), true, false},
      {"\"Переместить\" by a list", ListOperationLines(Path("list/"), Path("d/"), ">ПЕРЕМЕСТИТЬ", false, false), true, true},
      {"\"Переписать\" of a list's folder", ListOperationLines(Path("dirs/"), Path(""), ">ПЕРЕПИСАТЬ", true, false), true,
       false},
      {"\"Переместить\" of a list's folder", ListOperationLines(Path("dirs/"), Path(""), ">ПЕРЕМЕСТИТЬ", true, false), true,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* d : {"d", "list", "dirs"}) fs::remove_all(ToFsPath(Path(d)));
    Write("d/a.txt", "исходный файл\r\n");
    Write("d/b.txt", "МОЙ b.txt, не трогать\r\n");
    for (const char* d : {"list/", "dirs/d/"}) {
      Write(std::string(d) + "b.txt", "b.txt из списка\r\n");
      Write(std::string(d) + "c.txt", "c.txt из списка\r\n");
    }
    const TCommandLineReplay r = Replay("сценарий.txt", c.script);
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.rc, 1) << r.err;
    EXPECT_EQ(Read("d/b.txt"), "МОЙ b.txt, не трогать\r\n");
    EXPECT_EQ(Read("d/a.txt"), "исходный файл\r\n");
    const Lines protocol = ScriptProtocol();
    EXPECT_TRUE(Holds(protocol, "Файл " + Path("d/b.txt") + " уже существует.")) << Read("_protscr.txt");
    EXPECT_TRUE(Holds(protocol, "Сценарий не заменяет существующие файлы")) << Read("_protscr.txt");
    if (c.listed) {
      EXPECT_EQ(Read("d/c.txt"), "c.txt из списка\r\n");
      const std::string from = std::string(c.script[2]).find("dirs") != std::string::npos ? "dirs/d/" : "list/";
      EXPECT_EQ(Read(from + "b.txt"), "b.txt из списка\r\n");
      EXPECT_EQ(fs::exists(ToFsPath(Path(from + "c.txt"))), !c.moved);
    }
  }
}

// A list's copy into the output tree structured by the base replayed over a folder that holds the
// user's files (a link that leads nowhere among them): they go to the desktop's trash whole, the
// script protocol naming each. ">СОХРАНИТЬ ПРОТОКОЛ" replayed onto the user's file of that name
// gives the earlier file to the trash, the script protocol naming it, and writes the protocol.
TEST_F(UsersWordReplay, AReplayGivesTheUsersFilesToTheTrashBeforeItWritesOverThem) {
  Write("list/a.txt", "a.txt из списка\r\n");
  Write("list/sub/b.txt", "b.txt из списка\r\n");
  const TTree users = {{"Мои заметки.txt", "заметки\r\n"}, {"photos/фото.jpg", "JPEG"}};
  for (const auto& [name, bytes] : users) Write("Docs/" + name, bytes);
  fs::create_symlink("нет такого.txt", ToFsPath(Path("Docs/ссылка")));
  Write("мой протокол.txt", "МОЙ протокол, не терять\r\n");
  Lines lines = ListOperationLines(Path("list/"), Path("Docs/"), ">ПЕРЕПИСАТЬ", false, true);
  lines[4] = "/4/искать в подкаталогах (признак): 1";
  lines.insert(lines.end(), {"#[ЗАМЕНА КОНТЕКСТОВ] {3}", ">СОХРАНИТЬ ПРОТОКОЛ: " + Path("мой протокол.txt")});
  const TCommandLineReplay r = Replay("сценарий.txt", lines);
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_EQ(r.rc, 0) << r.err << Read("_protscr.txt");

  EXPECT_EQ(Files(Path("Docs/")), (TTree{{"a.txt", "a.txt из списка\r\n"}, {"sub", "<dir>"}, {"sub/b.txt", "b.txt из списка\r\n"}}))
      << Read("_protscr.txt");
  const Lines protocol = ScriptProtocol();
  for (const auto& [name, bytes] : users) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Read("xdg/Trash/files/" + fs::path(name).filename().string()), bytes);
    EXPECT_TRUE(Holds(protocol, "~~Перенесен в корзину: " + Path("Docs/" + name))) << Read("_protscr.txt");
  }
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(ToFsPath(Path("xdg/Trash/files/ссылка")))));
  EXPECT_TRUE(Holds(protocol, "~~Перенесен в корзину: " + Path("Docs/ссылка"))) << Read("_protscr.txt");
  // The earlier protocol whole in the trash, named; the new one in its place.
  EXPECT_EQ(Read("xdg/Trash/files/мой протокол.txt"), "МОЙ протокол, не терять\r\n");
  EXPECT_TRUE(Holds(protocol, "~~Перенесен в корзину: " + Path("мой протокол.txt"))) << Read("_protscr.txt");
  EXPECT_NE(Read("мой протокол.txt"), "МОЙ протокол, не терять\r\n");
  EXPECT_TRUE(fs::is_regular_file(ToFsPath(Path("мой протокол.txt"))));
}

// The replayed saves of a list (">ЗАПИСАТЬ СПИСОК") and of the archive (">СОХРАНИТЬ АРХИВ",
// ">СОХРАНИТЬ ЯЧЕЙКУ АРХИВА") onto the user's file treat it as ">СОХРАНИТЬ ПРОТОКОЛ" does: the
// earlier file goes to the desktop's trash whole, the script protocol naming it, and the save
// takes its place. A save the door refuses (a folder of the name) is a failed replay, told with its
// real reason, and nothing further of the script runs.
TEST_F(UsersWordReplay, EveryReplayedSaveGivesTheEarlierFileToTheTrashAndARefusalFailsTheReplay) {
  Write("list/a.txt", "a\r\n");
  // The list of the folder's files, built by its replayed command.
  Lines list = ListOperationLines(Path("list/"), Path("d/"), ">ПЕРЕПИСАТЬ", false, false);
  list.resize(12);
  const struct {
    const char* what;
    std::string command;  // the save, its file "{}"
    bool lists;           // a list is built first
  } cases[] = {
      {"\">ЗАПИСАТЬ СПИСОК\"", ">ЗАПИСАТЬ СПИСОК: {},fNew,fLeft,rAll", true},
      {"\">СОХРАНИТЬ АРХИВ\"", ">СОХРАНИТЬ АРХИВ: {},0", false},
      {"\">СОХРАНИТЬ ЯЧЕЙКУ АРХИВА\"", ">СОХРАНИТЬ ЯЧЕЙКУ АРХИВА: {},0,1", false},
  };
  const auto with = [](std::string command, const std::string& file) { return command.replace(command.find("{}"), 2, file); };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string mine = "мой " + std::to_string(++n) + ".txt";
    Write(mine, "МОЙ файл, не терять\r\n");
    fs::create_directories(ToFsPath(Path("папка " + std::to_string(n) + ".txt")));
    Lines lines = c.lists ? list : Lines{"#[ЗАМЕНА КОНТЕКСТОВ] {1}"};
    lines.push_back(with(c.command, Path(mine)));
    TCommandLineReplay r = Replay("сценарий.txt", lines);
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.rc, 0) << r.err << Read("_protscr.txt");
    EXPECT_EQ(Read("xdg/Trash/files/" + mine), "МОЙ файл, не терять\r\n");
    EXPECT_TRUE(Holds(ScriptProtocol(), "~~Перенесен в корзину: " + Path(mine))) << Read("_protscr.txt");
    EXPECT_NE(Read(mine), "МОЙ файл, не терять\r\n");
    // A folder under the name: refused with the reason, the replay failed before its next line.
    lines.back() = with(c.command, Path("папка " + std::to_string(n) + ".txt"));
    lines.push_back(with(c.command, Path("после отказа.txt")));
    r = Replay("сценарий.txt", lines);
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.rc, 1) << r.err << Read("_protscr.txt");
    EXPECT_TRUE(fs::is_directory(ToFsPath(Path("папка " + std::to_string(n) + ".txt"))));
    EXPECT_FALSE(fs::exists(ToFsPath(Path("после отказа.txt"))));
    EXPECT_NE(Read("_protscr.txt").find("не может быть записан"), std::string::npos) << Read("_protscr.txt");
    EXPECT_EQ(Read("_protscr.txt").find("занят другим Приложением"), std::string::npos) << Read("_protscr.txt");
  }
}

// A list saved by a replay onto the user's file where the disk has no room for it (the list of
// some hundred kilobytes, the room a third of it): the earlier file stays where it was, whole, and
// nothing goes to the trash; the replay fails, saying why.
TEST_F(UsersWordReplay, AReplayedSaveWithoutRoomLeavesTheEarlierFileInItsPlace) {
  for (int i = 0; i < 4000; ++i) Write("list/" + std::string(190, 'n') + std::to_string(10000 + i) + ".txt", "a");
  Write("t.lst", "МОЙ список\r\n");
  Lines lines = ListOperationLines(Path("list/"), Path("d/"), ">ПЕРЕПИСАТЬ", false, false);
  lines.resize(12);
  lines.push_back(">ЗАПИСАТЬ СПИСОК: " + Path("t.lst") + ",fNew,fLeft,rAll");
  TCommandLineReplay r;
  {
    const FileSizeLimit full(300 * 1024);
    r = Replay("сценарий.txt", lines);
  }
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_EQ(r.rc, 1) << r.err << Read("_protscr.txt");
  EXPECT_EQ(Read("t.lst"), "МОЙ список\r\n");
  EXPECT_TRUE(Files(Path("xdg/Trash/files/")).empty());
  EXPECT_FALSE(Holds(ScriptProtocol(), "~~Перенесен в корзину: " + Path("t.lst"))) << Read("_protscr.txt");
  // With room, the same save gives the earlier file to the trash and takes its place.
  r = Replay("сценарий.txt", lines);
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_EQ(r.rc, 0) << r.err << Read("_protscr.txt");
  EXPECT_EQ(Read("xdg/Trash/files/t.lst"), "МОЙ список\r\n");
  EXPECT_GT(Read("t.lst").size(), 300u * 1024);
}

// The summary file written into the input folder takes a free name where the user's file of its
// name stands, or where an input of the run does; the protocol says which name it took. An input
// named like a backup ("a.bak", the backup of an earlier run) gets a backup of its own: run twice
// in place over "*.*", the original text is kept, on the context page and on the case page.
TEST_F(UsersWordReplay, TheSummaryAndABackupNeverTakeTheUsersFileOrTheInput) {
  Query("запрос.txt");
  Write("in3/a.txt", "кот\r\n");
  Write("in3/b.txt", "кот\r\nвторая строка\r\n");
  Write("in3/итог.txt", "МОЙ итог, не трогать\r\n");
  Write("in4/a.txt", "кот\r\n");
  Write("in5/a.txt", "кот\r\n");
  const auto summary = [&](const std::string& name) {
    return ContextSection("in3/", InPlace("in3/"), "запрос.txt",
                          {"/9/выходной каталог: " + Path("in3/"), "/11/сводный файл строк редакции (признак): 1",
                           "/16/выходной сводный файл: " + name});
  };
  Lines lines = summary("итог.txt");
  lines.insert(lines.end(), {">НАЧАТЬ: 14", ">СОХРАНИТЬ ПРОТОКОЛ: " + Path("summary1.txt")});
  const Lines second = summary("b.txt");
  lines.insert(lines.end(), second.begin(), second.end());
  lines.insert(lines.end(), {">НАЧАТЬ: 14", ">СОХРАНИТЬ ПРОТОКОЛ: " + Path("summary2.txt")});
  // Twice in place over every file, on the context page and on the case page.
  for (int run = 1; run <= 2; ++run) {
    Lines page0 = ContextSection("in4/", InPlace("in4/"), "запрос.txt",
                                 {"/9/выходной каталог: " + Path("in4/"), "/11/сводный файл строк редакции (признак): 0"});
    page0[4] = "/4/шаблоны входных файлов: *.*";
    lines.insert(lines.end(), page0.begin(), page0.end());
    lines.insert(lines.end(), {">НАЧАТЬ: 14", ">СОХРАНИТЬ ПРОТОКОЛ: " + Path("bak" + std::to_string(run) + ".txt")});
    const Lines page2 = {"#[ЗАМЕНА РЕГИСТРА] {3}", "/1/входной текст (индекс): 0", "/2/выходной текст (индекс): 0",
                         "/3/входной каталог: " + Path("in5/"), "/4/шаблоны входных файлов: *.*",
                         "/5/искать в подкаталогах (признак): 0", "/6/режим замены (индекс): 1",
                         "/7/выходной каталог: " + Path("in5/"), "/9/только протокол (признак): 0",
                         "/10/вид протокола (индекс): 0", "/12/тип преобразования (индекс): 1",
                         "/13/входная кодировка (индекс): 0"};
    lines.insert(lines.end(), page2.begin(), page2.end());
    const Lines outdir = InPlace("in5/");
    lines.push_back("[ПАРАМЕТРЫ ВЫХОДНОГО КАТАЛОГА]");
    lines.insert(lines.end(), outdir.begin(), outdir.end());
    lines.insert(lines.end(), {">НАЧАТЬ: 14", ">СОХРАНИТЬ ПРОТОКОЛ: " + Path("case" + std::to_string(run) + ".txt")});
  }
  const TCommandLineReplay r = Replay("сценарий.txt", lines);
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_EQ(r.rc, 0) << r.err << Read("_protscr.txt");

  // The user's file and the input stay; each summary under the next free name, which the protocol names.
  EXPECT_EQ(Read("in3/итог.txt"), "МОЙ итог, не трогать\r\n");
  EXPECT_EQ(Read("in3/b.txt"), "кот\r\nвторая строка\r\n");
  EXPECT_NE(Read("in3/итог-2.txt").find("пёс"), std::string::npos) << Read("in3/итог-2.txt");
  EXPECT_NE(Read("in3/b-2.txt").find("пёс"), std::string::npos) << Read("in3/b-2.txt");
  EXPECT_TRUE(Holds(SplitLines(Read("summary1.txt")),
                    "~~Имя " + Path("in3/итог.txt") + " занято: результат записан в " + Path("in3/итог-2.txt")))
      << Read("summary1.txt");
  EXPECT_TRUE(Holds(SplitLines(Read("summary2.txt")),
                    "~~Имя " + Path("in3/b.txt") + " занято: результат записан в " + Path("in3/b-2.txt")))
      << Read("summary2.txt");

  // The second run edits the first run's backup "a.bak" as an input: its original text is kept in a
  // backup of its own.
  EXPECT_EQ(Read("in4/a.txt"), "пёс\r\n");
  EXPECT_EQ(Read("in4/a.bak"), "пёс\r\n");
  EXPECT_EQ(Read("in4/a.bak.bak"), "кот\r\n");
  EXPECT_TRUE(Holds(SplitLines(Read("bak2.txt")),
                    "~~Имя " + Path("in4/a.bak") + " занято: исходный файл сохранен в " + Path("in4/a.bak.bak")))
      << Read("bak2.txt");
  // The case page, to upper case twice: the first run's backup, an input of the second, keeps its
  // original in a backup of its own.
  EXPECT_EQ(Read("in5/a.txt"), "КОТ\r\n");
  EXPECT_EQ(Read("in5/a.bak"), "КОТ\r\n");
  EXPECT_EQ(Read("in5/a.bak.bak"), "кот\r\n") << Read("case2.txt");
}

// "Сохранить копию" of the changed files editing in place, with the working folder the input
// folder itself (by a link to it) or not named at all: the replay refuses the run before anything
// is written, and says so.
TEST_F(UsersWordReplay, ACopyThatCannotBeKeptApartFromItsOriginalIsRefusedFirst) {
  Query("запрос.txt");
  const struct {
    const char* what;
    std::string work;
    std::string said;
  } cases[] = {
      {"the input folder by a link", Path("link-to-in/"), "Выходной и рабочий каталоги совпадают"},
      {"no working folder", "", "Не задано имя рабочего каталога"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(ToFsPath(Path("in")));
    fs::remove(ToFsPath(Path("link-to-in")));
    Write("in/a.txt", "кот\r\n");
    fs::create_directory_symlink("in", ToFsPath(Path("link-to-in")));
    const Lines lines = [&] {
      Lines l = ContextSection("in/", InPlace("in/", true, c.work, 2), "запрос.txt", {"/9/выходной каталог: " + Path("in/")});
      l.push_back(">НАЧАТЬ: 14");
      return l;
    }();
    const TCommandLineReplay r = Replay("сценарий.txt", lines);
    ASSERT_TRUE(r.finished) << r.err;
    EXPECT_EQ(r.rc, 1) << r.err;
    EXPECT_EQ(Files(Path("in/")), (TTree{{"a.txt", "кот\r\n"}}));
    EXPECT_FALSE(fs::exists(ToFsPath(Path("a.txt"))));
    EXPECT_NE(Read("_protscr.txt").find(c.said), std::string::npos) << Read("_protscr.txt");
  }
}

// ---- In the page-block window ----

// "Создать дерево исходного каталога" over a working folder that holds the user's files: the
// window asks first, naming the folder and how many files would go. "Нет" starts nothing and the
// files stay; "Да" moves them to the desktop's trash, the protocol naming each, and the run
// writes its results there. A file of the folder open in the editor is not counted and stays.
// An output folder inside the input folder the run walks, by any spelling (the folder itself, a
// path through another folder, a link to it), with or without "Создать дерево исходного
// каталога": the replay refuses the run before anything is cleared or written, and says why. The
// inputs stay, none goes to the trash.
TEST_F(UsersWordReplay, AnOutputFolderInsideTheInputIsRefusedBeforeAnythingIsTouched) {
  Query("запрос.txt");
  Write("in/a.txt", "кот\r\n");
  Write("in/sub/b.txt", "кот и кот\r\n");
  Write("in/sub/keep.dat", "DATA\r\n");
  fs::create_directories(ToFsPath(Path("out")));
  fs::create_symlink(ToFsPath(Path("in/sub")), ToFsPath(Path("outl")));
  const TTree inputs = Files(Path("in/"));
  for (const std::string& spelling : {Path("in/sub/"), Path("out/../in/sub/"), Path("outl/")}) {
    for (const char* tree : {"0", "1"}) {
      SCOPED_TRACE(spelling + " tree " + tree);
      Lines lines = ContextSection("in/",
                                   {"/1/запись измененных файлов (индекс): 0", "/2/выходной каталог: " + spelling,
                                    "/4/рабочий каталог: " + spelling,
                                    std::string("/5/создать дерево исходного каталога (признак): ") + tree},
                                   "запрос.txt", {"/9/выходной каталог: " + spelling});
      lines.push_back(">НАЧАТЬ: 14");
      const TCommandLineReplay r = Replay("сценарий.txt", lines);
      ASSERT_TRUE(r.finished) << r.err;
      EXPECT_NE(r.rc, 0) << Read("_protscr.txt");
      EXPECT_NE(Read("_protscr.txt").find("Каталог назначения лежит внутри исходного каталога"), std::string::npos)
          << Read("_protscr.txt");
      EXPECT_EQ(Files(Path("in/")), inputs);
      EXPECT_TRUE(Files(Path("xdg/Trash/files/")).empty());
    }
  }
}

// A symbolic link in the output folder ("Создать дерево" off) is an entry of that folder, never a
// way out of it: to the user's file elsewhere, to the run's own input, to no file, and the summary
// file's name too. Each goes to the desktop trash (the protocol names it), the result takes its
// name as a file of its own, and the files the links led to stay as they were.
TEST_F(UsersWordReplay, ALinkInTheOutputFolderIsTheFoldersEntryNeverAWayOut) {
  Query("запрос.txt");
  Write("in/a.txt", "кот\r\n");
  Write("in/b.txt", "кот кот\r\n");
  Write("in/c.txt", "кот\r\n");
  Write("mine/a.txt", "МОЙ важный файл\r\n");
  Write("mine/итог.txt", "МОЙ итог\r\n");
  fs::create_directories(ToFsPath(Path("out")));
  fs::create_symlink("../mine/a.txt", ToFsPath(Path("out/a.txt")));
  fs::create_symlink("../in/b.txt", ToFsPath(Path("out/b.txt")));
  fs::create_symlink("../mine/later.txt", ToFsPath(Path("out/c.txt")));
  fs::create_symlink(ToFsPath("../mine/итог.txt"), ToFsPath(Path("out/итог.txt")));
  const Lines outdir = {"/1/запись измененных файлов (индекс): 0", "/2/выходной каталог: " + Path("out/"),
                        "/4/рабочий каталог: " + Path("out/"), "/5/создать дерево исходного каталога (признак): 0"};
  Lines lines = ContextSection("in/", outdir, "запрос.txt", {"/9/выходной каталог: " + Path("out/")});
  lines.insert(lines.end(), {">НАЧАТЬ: 14", ">СОХРАНИТЬ ПРОТОКОЛ: " + Path("protocol.txt")});
  const Lines summary = ContextSection("in/", outdir, "запрос.txt",
                                       {"/9/выходной каталог: " + Path("out/"), "/11/сводный файл строк редакции (признак): 1",
                                        "/16/выходной сводный файл: итог.txt"});
  lines.insert(lines.end(), summary.begin(), summary.end());
  lines.insert(lines.end(), {">НАЧАТЬ: 14", ">СОХРАНИТЬ ПРОТОКОЛ: " + Path("summary.txt")});
  const TCommandLineReplay r = Replay("сценарий.txt", lines);
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_EQ(r.rc, 0) << r.err << Read("_protscr.txt");

  EXPECT_EQ(Read("mine/a.txt"), "МОЙ важный файл\r\n");
  EXPECT_EQ(Read("mine/итог.txt"), "МОЙ итог\r\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(ToFsPath(Path("mine/later.txt")))));
  EXPECT_EQ(Read("in/b.txt"), "кот кот\r\n");
  for (const auto& [name, result] : {std::pair{"a.txt", "пёс\r\n"}, {"b.txt", "пёс пёс\r\n"}, {"c.txt", "пёс\r\n"}}) {
    SCOPED_TRACE(name);
    const fs::path out = ToFsPath(Path(std::string("out/") + name));
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(out)));
    EXPECT_EQ(Read(std::string("out/") + name), result);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(ToFsPath(Path(std::string("xdg/Trash/files/") + name)))));
    EXPECT_TRUE(Holds(SplitLines(Read("protocol.txt")), "~~Перенесен в корзину: " + Path(std::string("out/") + name)))
        << Read("protocol.txt");
  }
  EXPECT_FALSE(fs::is_symlink(fs::symlink_status(ToFsPath(Path("out/итог.txt")))));
  EXPECT_NE(Read("out/итог.txt").find("пёс"), std::string::npos) << Read("out/итог.txt");
  EXPECT_EQ(fs::read_symlink(ToFsPath(Path("xdg/Trash/files/итог.txt"))), ToFsPath("../mine/итог.txt"));
}

class UsersWordByHand : public TPageBlockRunsTest {
 protected:
  void SetUpPage(const std::string& in, const std::string& work) {
    TypeInputFolderByHand(w, 0, in);
    ModalDriver modal;
    modal.Then([work](QWidget* window) {
      auto* d = qobject_cast<TFormEditOutdir*>(window);
      ASSERT_NE(d, nullptr);
      ChooseItem(d->cmbRegWork, RegWorkToWorkDir);
      TypeOver(d->edRabdir, work);
      if (!d->cbStructDir->isChecked()) QTest::mouseClick(d->cbStructDir, Qt::LeftButton, {}, QPoint(4, d->cbStructDir->height() / 2));
      ASSERT_TRUE(d->cbStructDir->isChecked());
      QTest::mouseClick(d->bbRun, Qt::LeftButton);
    });
    QTest::mouseClick(Named<QPushButton>(w, "bbOutdir_0"), Qt::LeftButton);
    EXPECT_EQ(modal.Left(), 0u);
    ContextTable t = w->TaskTable();
    t.Rows.assign(1, {"1", "кот", "пёс", ""});
    w->SetTaskTable(t);
  }
};

// Where the trash can take none of the folder's files, the window says so and asks whether the run
// goes on: the default ("Нет") starts nothing; "Да" lets the run write its other results, and
// the file that stayed (the user's sub/b.txt) is never written over.
TEST_F(UsersWordByHand, AFileTheTrashCannotTakeIsNeverWrittenOverWhateverTheAnswer) {
  Put(root + "no-folder", "a file where the data folder would be\r\n");
  ScopedEnv trash("XDG_DATA_HOME", root + "no-folder/xdg");
  Put(root + "in/a.txt", "кот\r\n");
  Put(root + "in/sub/b.txt", "кот и кот\r\n");
  Put(root + "Docs/sub/b.txt", "МОЯ правка b.txt\r\n");
  SetUpPage(root + "in/", root + "Docs/");
  const Lines asked = {"Каталог " + root + "Docs/\r\nсодержит файлов: 1\r\nПеренести их в корзину перед записью?",
                       "Очистить каталог записи не удалось\r\nПродолжить процесс редактирования?"};
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Да" : "the default");
    TestUi().Clear();
    // The second question's default: an empty queue.
    TestUi().answers = {UiAnswer::Yes};
    if (yes) TestUi().answers.push_back(UiAnswer::Yes);
    BeginWithPresses(w, 0, [](TFormEditControl2* d) { QTest::mouseClick(d->sbRun4, Qt::LeftButton); });
    EXPECT_EQ(TestUi().Texts("ask"), asked);
    EXPECT_EQ(TestUi().Texts("message").front(), "Не удалось перенести файл в корзину\r\n" + root + "Docs/sub/b.txt");
    EXPECT_EQ(Get(root + "Docs/sub/b.txt"), "МОЯ правка b.txt\r\n");
    EXPECT_EQ(Get(root + "Docs/a.txt"), yes ? "пёс\r\n" : "");
  }
}

// A result of an earlier run open in the editor, fixed by hand and saved, then typed into again:
// the next run into the same folder asks before its result takes that file, naming it. The
// default keeps the user's file; "Да" replaces it, and the editor keeps its text, marked as
// changed ("Модиф."). A replay from the script window refuses it, naming it.
TEST_F(UsersWordByHand, ARunAsksBeforeItReplacesAFileOpenInTheEditor) {
  ScopedEnv trash("XDG_DATA_HOME", root + "xdg");
  Put(root + "in/a.txt", "кот\r\n");
  SetUpPage(root + "in/", root + "Docs/");
  TestUi().Clear();
  ASSERT_TRUE(BeginWithPresses(w, 0, [](TFormEditControl2* d) { QTest::mouseClick(d->sbRun4, Qt::LeftButton); }));
  const std::string result = root + "Docs/a.txt";
  ASSERT_EQ(Get(result), "пёс\r\n");
  ASSERT_TRUE(OpenFileInEditor && OpenFileInEditor(result, false));
  ASSERT_NE(FormShowFile2, nullptr);
  QTest::keyClick(FormShowFile2->pbInfo, Qt::Key_End);
  TypeText(FormShowFile2->pbInfo, "!");
  FormShowFile2->Action("aSave")->trigger();  // "Сохранить" (F2)
  const std::string mine = Get(result);
  ASSERT_EQ(mine, "пёс!\r\n");
  TypeText(FormShowFile2->pbInfo, "?");
  const std::string asked = "Файл " + ShortenPath(result, 50) + "\r\nоткрыт в программе. Заменить его?";

  // The default: the user's file stays.
  TestUi().Clear();
  BeginWithPresses(w, 0, [](TFormEditControl2* d) { QTest::mouseClick(d->sbRun4, Qt::LeftButton); });
  EXPECT_EQ(TestUi().Texts("ask"), Lines{asked});
  EXPECT_EQ(Get(result), mine);

  // Replayed from the script window: refused, naming it.
  const std::string script = root + "script.txt";
  Put(script, "#[ЗАМЕНА КОНТЕКСТОВ] {1}\r\n>НАЧАТЬ: 14\r\n");
  TestUi().Clear();
  ReplayInScriptWindow(w, script, nullptr);
  EXPECT_TRUE(TestUi().Texts("ask").empty());
  EXPECT_TRUE(Holds(TestUi().Texts("message"), "Файл " + result + " открыт в программе.\r\nСценарий не заменяет открытые файлы"))
      << Get(ProgramFile("_protscr.txt"));
  EXPECT_EQ(Get(result), mine);

  // "Да": the result in its place, the editor's text kept and marked.
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Yes};
  BeginWithPresses(w, 0, [](TFormEditControl2* d) { QTest::mouseClick(d->sbRun4, Qt::LeftButton); });
  EXPECT_EQ(TestUi().Texts("ask"), Lines{asked});
  EXPECT_EQ(Get(result), "пёс\r\n");
  EXPECT_EQ(FormShowFile2->PanelText(2), "  Модиф.");
  delete FormShowFile2;
}

TEST_F(UsersWordByHand, TheWindowAsksBeforeTheWorkingFolderGivesItsFilesToTheTrash) {
  ScopedEnv trash("XDG_DATA_HOME", root + "xdg");
  Put(root + "in/a.txt", "кот\r\n");
  const TTree users = {{"Мои заметки.txt", "заметки\r\n"}, {"photos/фото.jpg", "JPEG"}};
  for (const auto& [name, bytes] : users) Put(root + "Docs/" + name, bytes);
  // A file of the folder open in the editor.
  Put(root + "Docs/открытый.txt", "открытый\r\n");
  ASSERT_TRUE(OpenFileInEditor && OpenFileInEditor(root + "Docs/открытый.txt", false));
  SetUpPage(root + "in/", root + "Docs/");
  const std::string question = "Каталог " + root + "Docs/\r\nсодержит файлов: 2\r\nПеренести их в корзину перед записью?";

  // "Нет": the run does not start, the folder as it was.
  TestUi().Clear();
  TestUi().answers = {UiAnswer::No};
  EXPECT_FALSE(BeginWithPresses(w, 0, [](TFormEditControl2* d) { QTest::mouseClick(d->sbRun4, Qt::LeftButton); }));
  EXPECT_EQ(TestUi().Texts("ask"), Lines{question});
  for (const auto& [name, bytes] : users) EXPECT_EQ(Get(root + "Docs/" + name), bytes) << name;
  EXPECT_FALSE(FileExists(root + "Docs/a.txt"));

  // "Да": the files in the trash, each named in the protocol, and the result written.
  TestUi().Clear();
  TestUi().answers = {UiAnswer::Yes};
  EXPECT_TRUE(BeginWithPresses(w, 0, [](TFormEditControl2* d) { QTest::mouseClick(d->sbRun4, Qt::LeftButton); }));
  EXPECT_EQ(TestUi().Texts("ask"), Lines{question});
  const Lines protocol = SplitLines(Get(ProgramFile("_protoc.txt")));
  for (const auto& [name, bytes] : users) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(FileExists(root + "Docs/" + name));
    EXPECT_EQ(Get(root + "xdg/Trash/files/" + fs::path(name).filename().string()), bytes);
    EXPECT_TRUE(Holds(protocol, "~~Перенесен в корзину: " + root + "Docs/" + name)) << Get(ProgramFile("_protoc.txt"));
  }
  EXPECT_EQ(Get(root + "Docs/a.txt"), "пёс\r\n");
  EXPECT_EQ(Get(root + "Docs/открытый.txt"), "открытый\r\n");
  delete FormShowFile2;
}

}  // namespace
